// The scripted user against a small task window handler: runs that pass,
// and runs that fail with the message naming the step.
#include "test_dialogs.h"

#include "app/play/script_player.h"
#include "app/play/script_steps.h"
#include "toolkit/xvt_qt.h"

#include <QApplication>
#include <QLineEdit>
#include <QMainWindow>
#include <QMessageBox>

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <sstream>

using namespace test_ui;

namespace {

class ScriptedRun : public ::testing::Test {
protected:
    void SetUp() override {
        events.clear();
        refuse_close = false;
        commands.clear();
        commands[1] = [](WINDOW) {
            events.push_back("100 opening");
            CREATE_RES_DIALOG(WD_MODAL, main_dialog, -1, main_dialog_eh, 0);
            events.push_back("100 returned");
        };
        commands[5] = [](WINDOW) { XVT_ERROR("Bad \x93news\x94"); };
        commands[6] = [](WINDOW) {
            char buffer[8] = "*.*";
            char* answer = GET_STR_RESPONSE("File to include", buffer, 8);
            events.push_back(answer != nullptr ? std::string("answer ") + answer : "cancelled");
        };
        commands[7] = [](WINDOW) { CLOSE_WINDOW(GET_VALUE(0, ATTR_TASK_WINDOW)); };
    }
};

}  // namespace

TEST_F(ScriptedRun, ModalFromModalHandler) {
    std::string failure;
    bool passed = run_script(R"(
# the nested dialog opens from the outer one's handler
command 1
dialog 100
    type 10 "abc"
    click 11
    press 4
dialog 200
    press 2
dialog 100
    expect 10 text "abc"
    expect 11 checked 1
    press 2
)",
                             &failure);
    EXPECT_TRUE(passed) << failure;
    // The inner dialog's CREATE_RES_DIALOG returned only after it closed, and
    // the outer dialog went on after that.
    int inner_closed = index_of("200 15 2");
    int inner_returned = index_of("200 returned");
    int outer_ok = index_of("100 15 2");
    ASSERT_GE(inner_closed, 0);
    EXPECT_LT(inner_closed, inner_returned);
    EXPECT_LT(inner_returned, outer_ok);
    EXPECT_LT(outer_ok, index_of("100 returned"));
    EXPECT_LT(index_of("100 returned"), index_of("task 1 0"));  // destroy after the script
    // The task window had the focus before the command, lost it to the dialog.
    EXPECT_LT(index_of("task 2 1"), index_of("task 13 1"));
    EXPECT_GT(index_of("task 2 0"), index_of("task 13 1"));
}

// The scripted user types as a user does: what the field refuses (past its
// limit, or a character whose bytes do not fit a path field) is not taken.
TEST_F(ScriptedRun, TypingKeepsToTheFieldsLimits) {
    commands[41] = [](WINDOW) {
        auto eh = [](WINDOW win, S_EVENT* ep) -> int32_t {
            if (ep->type == E_CREATE) {
                qobject_cast<QLineEdit*>(xvt_widget(GET_CTL_WINDOW(win, 10)))->setMaxLength(3);
                qobject_cast<QLineEdit*>(xvt_widget(GET_CTL_WINDOW(win, 12)))->setMaxLength(5);
            }
            return main_dialog_eh(win, ep);
        };
        CREATE_RES_DIALOG(WD_MODAL, main_dialog, -1, eh, 0);
    };
    std::string failure;
    EXPECT_TRUE(
        run_script("command 41\ndialog 100\n"
                   "    type 10 \"abcdef\"\n    expect 10 text \"abc\"\n"
                   "    type 12 \"abcd\xC3\xA9\"\n    expect 12 text \"abcd\"\n"
                   "    type 12 \"ab\xC3\xA9z\"\n    expect 12 text \"ab\xC3\xA9z\"\n"
                   "    press 2\n",
                   &failure))
        << failure;
}

TEST_F(ScriptedRun, PromptErrorAndEcho) {
    script_player player;
    std::ostringstream echo;
    player.set_echo(&echo);
    std::string error;
    ASSERT_TRUE(
        player.load_text("command 5\nerror \"Bad \\x93news\\x94\"\ncommand 6\nprompt \"File to include\" answer "
                         "\"abcdefghij\"\ncommand 6\nprompt \"File to include\" cancel\n",
                         ".", &error))
        << error;
    register_all();
    player.install();
    run_task_window();
    player.uninstall();
    EXPECT_TRUE(player.passed()) << player.failure();
    EXPECT_TRUE(contains("answer abcdefg"));  // cut to the 8-byte buffer
    EXPECT_TRUE(contains("cancelled"));
    EXPECT_NE(echo.str().find("line 4: prompt \"File to include\" answer \"abcdefghij\""), std::string::npos)
        << echo.str();
}

TEST_F(ScriptedRun, FailuresNameTheStep) {
    struct row {
        const char* script;
        const char* failure;
    };
    const row rows[] = {
        {"command 1\ndialog 100\n    type 10 \"abc\"\n    expect 10 text \"abd\"\n",
         "line 4: dialog 100: expect 10 text \"abd\": control 10 reads \"abc\""},
        {"command 1\n", "after the last step: dialog 100 appeared, which the script does not expect"},
        {"command 99\ndialog 100\n    press 2\n", "line 2: dialog 100: expected dialog 100, which never came"},
        {"command 1\ndialog 200\n", "line 2: dialog 200: expected dialog 200, but dialog 100 is open"},
        {"command 1\ndialog 100\n    press 4\ndialog 100\n    press 2\n",
         "line 4: dialog 100: expected dialog 100, but dialog 200 is open"},
        {"command 1\ndialog 100\n    press 77\n", "line 3: dialog 100: press 77: the dialog has no control 77"},
        {"command 5\nerror \"Good news\"\n",
         "line 2: error \"Good news\": expected the error box \"Good news\", but the error box \"Bad \\x93news\\x94\" "
         "is open"},
        {"command 7\ncommand 1\n", "line 2: command 1: not played: the program ended first"},
        {"command 6\ncommand 1\n",
         "line 2: command 1: the prompt \"File to include\" is open, which the script does not expect"},
        {"menu \"&Edit\" \"&Nothing\"\n", "line 1: menu \"&Edit\" \"&Nothing\": no menu item \"&Nothing\""},
    };
    for (const row& r : rows) {
        events.clear();
        std::string failure;
        EXPECT_FALSE(run_script(r.script, &failure)) << r.script;
        EXPECT_EQ(failure, r.failure) << r.script;
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    }
}

TEST_F(ScriptedRun, ParseErrorsNameTheLine) {
    struct row {
        const char* script;
        const char* error;
    };
    const row rows[] = {
        {"    press 2\n", "line 1: an indented step outside a dialog block"},
        {"command 1\nfly away\n", "line 2: unknown step: fly away"},
        {"clipboard set \"abc\n", "line 1: text without its closing quote"},
        {"dialog 5\n    type 2 \"\\q\"\n", "line 2: unknown escape \\q"},
        {"expect file a bytes 0G\n", "line 1: not a hex digit in the bytes: expect file a bytes 0G"},
    };
    for (const row& r : rows) {
        script_player player;
        std::string error;
        EXPECT_FALSE(player.load_text(r.script, ".", &error));
        EXPECT_EQ(error, r.error);
    }
}

// A script saved on Windows, or with blank lines of other white space (a
// form feed, a vertical tab, blanks before a CR), reads as the same steps as
// the plain one: blank lines are skipped wherever they stand.
TEST_F(ScriptedRun, LineEndsAndBlankLinesOfAnyWhiteSpaceParseAlike) {
    const std::string plain_lines[] = {
        "# a comment",
        "command 1",
        "",
        "dialog 100",
        "    type 10 \"a b\"",
        "",
        "    press 2",
        "",
        "expect file a.crd bytes 4D 47",
    };
    const struct {
        const char* end;
        const char* blank;
    } variants[] = {
        {"\r\n", ""}, {"\r\n", "    "}, {"\n", "\x0c "}, {"\n", "\v"}, {"\r\n", "\t\v\r"}, {"\n", "  \r"},
    };
    auto parse = [](const std::string& text) {
        std::vector<script::step> steps;
        std::string error;
        EXPECT_TRUE(script::parse_script(text, {}, &steps, &error)) << error;
        std::vector<std::string> seen;
        for (const script::step& s : steps) {
            std::string one = std::to_string(s.line) + "|" + s.source + "|" + std::to_string(static_cast<int>(s.kind)) +
                              "|" + std::to_string(s.dialog) + "|" + std::to_string(s.control) + "|" + s.path;
            for (const std::string& t : s.texts) one += "|" + t;
            seen.push_back(one);
        }
        return seen;
    };
    std::string plain;
    for (const std::string& l : plain_lines) plain += l + "\n";
    const std::vector<std::string> expected = parse(plain);
    ASSERT_EQ(expected.size(), 5u);
    for (const auto& v : variants) {
        std::string text;
        for (const std::string& l : plain_lines) text += (l.empty() ? std::string(v.blank) : l) + v.end;
        EXPECT_EQ(parse(text), expected) << testing::PrintToString(text);
    }
}

TEST_F(ScriptedRun, ProgramVerbs) {
    script_player player;
    std::vector<std::string> seen;
    player.add_verb("expect profile", [&](const std::vector<std::string>& args, std::string* why) {
        seen = args;
        if (args.size() == 2 && args[1] == "x\ty") return true;
        *why = "no such value";
        return false;
    });
    std::string error;
    ASSERT_TRUE(player.load_text("expect profile Key \"x\\ty\"\n", ".", &error)) << error;
    register_all();
    player.install();
    run_task_window();
    player.uninstall();
    EXPECT_TRUE(player.passed()) << player.failure();
    EXPECT_EQ(seen, (std::vector<std::string>{"Key", "x\ty"}));
}

TEST_F(ScriptedRun, ClipboardAndFileChecks) {
    char pattern[] = "/tmp/xvt-script-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    std::string dir = pattern;
    FILE* f = std::fopen((dir + "/a.bin").c_str(), "wb");
    std::fwrite("MGC\x01", 1, 4, f);
    std::fclose(f);
    std::string failure;
    EXPECT_TRUE(
        run_script("clipboard set \"caf\\xE9\\r\\n\"\nclipboard expect \"caf\\xE9\\r\\n\"\n"
                   "expect file a.bin bytes 4D 47 43 01\nexpect file a.bin same-as a.bin\n"
                   "expect file b.bin missing\nsnapshot task.png\n",
                   &failure, dir))
        << failure;
    EXPECT_EQ(::access((dir + "/task.png").c_str(), R_OK), 0);
    EXPECT_FALSE(run_script("expect file a.bin bytes 4D4743\n", &failure, dir));
    EXPECT_EQ(failure, "line 1: expect file a.bin bytes 4D4743: " + dir +
                           "/a.bin differs at byte 3 (4 bytes, expected 3 bytes): 01");
    std::filesystem::remove_all(dir);
}

TEST_F(ScriptedRun, ModelessWindowAboveAModalDialog) {
    // A platform window (as the help viewer) announced above the modal
    // dialog that opened it does not hide that dialog from the user.
    static std::unique_ptr<QWidget> viewer;
    commands[1] = [](WINDOW) {
        auto eh = [](WINDOW win, S_EVENT* ep) -> int32_t {
            if (ep->type == E_CONTROL && ep->word == 4) {
                viewer = std::make_unique<QWidget>();
                viewer->setWindowTitle("Help");
                viewer->show();
                xvt_modal info;
                info.widget = viewer.get();
                info.modal = false;
                info.title = "Help";
                xvt_announce_opened(info);
            }
            if (ep->type == E_CONTROL && ep->word == 2) CLOSE_WINDOW(win);
            return 0;
        };
        CREATE_RES_DIALOG(WD_MODAL, main_dialog, -1, eh, 0);
    };
    std::string failure;
    EXPECT_TRUE(run_script("command 1\ndialog 100\n    press 4\n    expect 10 text \"\"\n    press 2\n", &failure))
        << failure;
    viewer.reset();
}

TEST_F(ScriptedRun, UnannouncedModalIsClosedNotWaitedFor) {
    commands[8] = [](WINDOW) {
        QMessageBox box(QMessageBox::Information, "Surprise", "Nobody said", QMessageBox::Ok);
        box.exec();
        events.push_back("surprise over");
    };
    std::string failure;
    EXPECT_FALSE(run_script("command 8\n", &failure));
    EXPECT_EQ(failure, "after the last step: the window \"Surprise\" appeared, which the script does not expect");
    EXPECT_TRUE(contains("surprise over"));
}

TEST_F(ScriptedRun, ChecksAfterTheProgramEndedRunAfterDestroy) {
    script_player player;
    bool destroyed_first = false;
    player.add_verb("expect destroyed", [&](const std::vector<std::string>&, std::string*) {
        destroyed_first = contains("task 1 0");
        return true;
    });
    std::string error;
    ASSERT_TRUE(player.load_text("command 7\nexpect destroyed\nexpect file /nonexistent/x missing\n", ".", &error))
        << error;
    register_all();
    player.install();
    run_task_window();
    EXPECT_FALSE(player.passed());
    EXPECT_EQ(player.failure(), "line 2: expect destroyed: not played: the run was not finished");
    player.finish_after_run();
    player.uninstall();
    EXPECT_TRUE(player.passed()) << player.failure();
    EXPECT_TRUE(destroyed_first);
}

TEST_F(ScriptedRun, TaskWindowHasTheFocusBackForTheNextCommand) {
    commands[40] = [](WINDOW) { events.push_back("command 40"); };
    std::string failure;
    EXPECT_TRUE(run_script("command 1\ndialog 100\n    press 2\ncommand 40\n", &failure)) << failure;
    int closed = index_of("100 1 0");
    int command = index_of("command 40");
    ASSERT_GE(closed, 0);
    auto regained = std::find(events.begin() + closed, events.end(), "task 2 1");
    ASSERT_NE(regained, events.end());
    EXPECT_LT(regained - events.begin(), command);
}
