// libquarn's windows through the scripted user: a small task window whose
// commands call the library as the program's commands do, and scripts of
// what the user sees and does.
#include <gtest/gtest.h>

#include <QMainWindow>

#include <chrono>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "app/play/script_player.h"
#include "help_window/win_help.h"
#include "quarn/quarn.h"
#include "tests/quarn/dialog_test_support.h"
#include "toolkit/xvt_resources.h"

namespace {

// Runs the library inside a real event loop while a script plays the user. A script's "command N"
// arrives in task_eh as E_COMMAND, which calls the library and leaves the answer in result or a
// note in events; later script lines press buttons and check what was left. run_script ties this
// together: it clears the shared state, loads the script, installs the player, runs
// REAL_XVT_SYSTEM until it returns and hands back the player's verdict.
std::string result;               // what the last command gave
std::vector<std::string> events;  // what the task window saw
HELP* app_help = nullptr;

void run_progress() {
    PROGRESS_DIALOG progress(1101, 10);
    // Works until cancelled, for at most ten seconds.
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // The time limit keeps a Cancel that is never reported from hanging the run: result then
    // becomes "not cancelled" and the script's expectation fails.
    for (int step = 1; std::chrono::steady_clock::now() < end; ++step) {
        if (progress.UPDATE(std::to_string(step).c_str()) != 0) {
            result = "cancelled";
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    result = "not cancelled";
}

int32_t task_eh(WINDOW win, S_EVENT* ep) {
    switch (ep->type) {
    // The help object lives exactly as long as the task window, from its creation to E_DESTROY, so
    // the commands in between can use it.
    case E_CREATE: app_help = new HELP("tavrin.hlp"); break;
    case E_DESTROY:
        events.push_back("destroy");
        delete app_help;
        app_help = nullptr;
        break;
    case E_CLOSE: CLOSE_WINDOW(win); break;
    case E_COMMAND:
        switch (ep->word) {
        // The answer is the id of the button that ended the box, 2 or 3 in the scripts. 16672 is
        // the topic that its Help button opens.
        case 1: result = std::to_string(RES_MESSAGE_BOX(5010, app_help, 16672)); break;
        case 2:
            FATAL_ERROR(18002);
            // Noted to show that FATAL_ERROR comes back to its caller, and that this happens
            // before the task window is destroyed.
            events.push_back("returned");
            break;
        case 3: run_progress(); break;
        case 4: app_help->SHOW(win, 12304); break;
        default: break;
        }
        break;
    default: break;
    }
    return 0;
}

// Plays the script on the task window; the failure names the step.
bool run_script(const std::string& script, std::string* failure) {
    static const XVT_STRING strings[] = {{18002, "Out of Memory"}, {0, nullptr}};
    xvt_register_strings(strings);
    result.clear();
    events.clear();

    script_player player;
    std::ostringstream log;
    player.set_echo(&log);
    // Compares against result as text, so a script must quote an answer that it expects. On a
    // mismatch the reason carries the real answer into the failure message.
    player.add_verb("expect result", [](const std::vector<std::string>& args, std::string* why) {
        if (args.size() == 1 && args[0] == result) return true;
        *why = "the command gave \"" + result + "\"";
        return false;
    });
    player.add_verb("expect help", [](const std::vector<std::string>& args, std::string* why) {
        uint32_t topic = 0;
        bool shown = help_window_topic(&topic);
        if (args.size() == 1 && shown && std::to_string(topic) == args[0]) return true;
        *why = shown ? "the help window shows topic " + std::to_string(topic) : "no help window is open";
        return false;
    });
    // A script that does not load ends here, before the player is installed, so there is nothing
    // to uninstall.
    if (!player.load_text(script, "/tmp", failure)) return false;
    player.install();
    XVT_CONFIG config{0, 0, "Tavrin", "Tavrin", "Tavrin"};
    REAL_XVT_SYSTEM(&config, task_eh, 0, test_argc, test_argv);
    // The player is a local object, so it is taken out before the function returns and destroys
    // it.
    player.uninstall();
    if (!player.passed()) *failure = player.failure() + "\n--- steps played:\n" + log.str();
    return player.passed();
}

TEST(Scripted, MessageBoxEndedByEitherButton) {
    for (const char* button : {"2", "3"}) {
        std::string failure;
        EXPECT_TRUE(run_script(std::string("command 1\n"
                                           "dialog 5010\n"
                                           "    press ") +
                                   button + "\n" + "expect result \"" + button + "\"\n",
                               &failure))
            << failure;
    }
}

TEST(Scripted, MessageBoxHelpThenYes) {
    std::string failure;
    // Help must leave the box open: button 2 is still enabled after button 9 and is then the one
    // that ends the box.
    EXPECT_TRUE(
        run_script("command 1\n"
                   "dialog 5010\n"
                   "    press 9\n"
                   "    expect 2 enabled 1\n"
                   "    press 2\n"
                   "expect help 16672\n"
                   "expect result \"2\"\n",
                   &failure))
        << failure;
}

TEST(Scripted, FatalErrorShowsItsMessageThenClosesTheTaskWindow) {
    std::string failure;
    EXPECT_TRUE(
        run_script("command 2\n"
                   "error \"Out of Memory\"\n",
                   &failure))
        << failure;
    // The exact order matters: the command finishes first, and the window is destroyed after it.
    EXPECT_EQ(events, (std::vector<std::string>{"returned", "destroy"}));
}

TEST(Scripted, ProgressCancelIsReportedByTheNextUpdate) {
    std::string failure;
    EXPECT_TRUE(
        run_script("command 3\n"
                   "dialog 1101\n"
                   "    press 3\n"
                   "expect result \"cancelled\"\n",
                   &failure))
        << failure;
}

TEST(Scripted, HelpOpensTheRightTopic) {
    std::string failure;
    EXPECT_TRUE(
        run_script("command 4\n"
                   "expect help 12304\n",
                   &failure))
        << failure;
}

TEST(Scripted, AWrongTopicIsCaught) {
    std::string failure;
    // Checks the "expect help" verb itself: a verb that accepted any topic would make the test
    // above pass for nothing.
    EXPECT_FALSE(
        run_script("command 4\n"
                   "expect help 8192\n",
                   &failure));
    EXPECT_NE(failure.find("the help window shows topic 12304"), std::string::npos) << failure;
}

}  // namespace
