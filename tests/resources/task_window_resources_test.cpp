// The menu bar 31000 and the accelerator table 9001 on a running task
// window: every item and every key reaches its command id.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/play/script_player.h"
#include "resources/accelerators.h"
#include "resources/menu_bar.h"
#include "resources/resources.h"
#include "toolkit/xvt.h"

namespace {

std::vector<int> commands_seen;

int32_t recording_eh(WINDOW win, S_EVENT* ep) {
    if (ep->type == E_COMMAND) commands_seen.push_back(ep->word);
    if (ep->type == E_CLOSE) CLOSE_WINDOW(win);
    return 0;
}

struct pick {
    std::string step;
    int command_id;
};

const std::vector<pick>& picks() {
    static const std::vector<pick> table = {
        {"menu \"&File\" \"&Run Cardfile\"", 4001},
        {"menu \"&File\" \"E&xit\"", 32265},
        {"menu \"&Edit\" \"&Copy Cardfile to Clipboard...\"", 32515},
        {"menu \"&Edit\" \"&Paste Clipboard to a Cardfile\"", 32516},
        {"menu \"&Convert\" \"&To Cardfile...\"", 21001},
        {"menu \"&Convert\" \"&From Cardfile...\"", 21002},
        {"menu \"&Convert\" \"&Options\" \"&Text...\"", 21120},
        {"menu \"&Convert\" \"&Options\" \"&PhoneBook...\"", 21130},
        {"menu \"&Convert\" \"&Options\" \"&DBF...\"", 21140},
        {"menu \"&Merge/Extract\" \"&Merge...\"", 21501},
        {"menu \"&Merge/Extract\" \"&Extract...\"", 21502},
        {"menu \"&Merge/Extract\" \"&Options\" \"&Merge\"", 21503},
        {"menu \"&Merge/Extract\" \"&Options\" \"&Extract\"", 21504},
        {"menu \"&Directory\" \"&New...\"", 22001},
        {"menu \"&Directory\" \"&Update...\"", 22002},
        {"menu \"&Directory\" \"&Options...\"", 22003},
        {"menu \"&Help\" \"&Index\"", 23001},
        {"menu \"&Help\" \"&About\"", 23010},
        {"key \"Alt+Backspace\"", 32513},
        {"key \"Shift+Del\"", 32514},
        {"key \"Ctrl+Ins\"", 32515},
        {"key \"Shift+Ins\"", 32516},
        {"key \"Ctrl+Backspace\"", 32517},
    };
    return table;
}

TEST(task_window_resources, every_menu_item_and_key_sends_its_command_id) {
    register_resources();
    std::string script;
    std::vector<int> expected;
    for (const pick& p : picks()) {
        script += p.step + "\n";
        expected.push_back(p.command_id);
    }
    script_player player;
    std::string error;
    ASSERT_TRUE(player.load_text(script, ".", &error)) << error;
    player.install();
    static char name[] = "Tavrin";
    XVT_CONFIG config{MENU_BAR_RID, 0, name, name, name};
    commands_seen.clear();
    REAL_XVT_SYSTEM(&config, recording_eh, 0, 0, nullptr);
    player.uninstall();
    EXPECT_TRUE(player.passed()) << player.failure();
    EXPECT_EQ(commands_seen, expected);
}

}  // namespace
