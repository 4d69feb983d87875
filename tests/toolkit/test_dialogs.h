// Small dialogs and a task window handler for the toolkit's tests, built in
// code so the tests need none of the program's resources.
#pragma once

#include "toolkit/xvt.h"

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace test_ui {

// Dialog 100: edit 10, path edit 12, check box 11, radio buttons 20 to 22,
// list box 30, buttons 2 "OK", 3 "Cancel", 4 "Nested" (opens 200 modally).
// Its handler closes on 2 and 3, toggles 11 and sets the radio group itself,
// and closes on a close event unless refuse_close is set.
constexpr int16_t main_dialog = 100;
// Dialog 200: text 50 and button 2 "OK", which closes it.
constexpr int16_t nested_dialog = 200;
constexpr int16_t menu_bar = 900;
constexpr int16_t accelerators = 901;

extern std::vector<std::string> events;  // what the handlers saw, in order
extern bool refuse_close;
// Commands of the task window's handler, by id; set by each test.
extern std::map<int, std::function<void(WINDOW task)>> commands;

void register_all();
int32_t main_dialog_eh(WINDOW win, S_EVENT* ep);
int32_t task_eh(WINDOW win, S_EVENT* ep);

// One run of the test task window with its menu bar, ended when the
// handler (task_eh unless given) closes it.
void run_task_window(EVENT_HANDLER handler = task_eh);

// One run of the task window with a script; true when the script passed,
// else failure holds its message.
bool run_script(const std::string& script, std::string* failure, const std::string& base_dir = ".");

bool contains(const std::string& event);
int index_of(const std::string& event);  // -1 when missing

}  // namespace test_ui
