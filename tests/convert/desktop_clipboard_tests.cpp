// The clipboard of a real desktop: the program runs on an X server, another
// X client (xclip) reads what its copy put on the clipboard, and text that
// xclip put there pastes into a Cardfile. run_desktop.sh starts the server.
//
// xclip runs beside the program, never through a shell; while it runs, the
// program's events are handled, since it is the program that answers
// xclip's request for the clipboard's text.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QGuiApplication>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "app/play/script_player.h"
#include "app/play/scripted_run.h"
#include "convert/charset.h"
#include "tests/convert/convert_test_support.h"

extern char** environ;

namespace {

std::string utf8_of(const std::string& ansi) {
    std::string out;
    for (unsigned char c : ansi) append_utf8(c, &out);
    return out;
}

// Runs xclip with args, handing it input and gathering what it writes, while
// the program's events go on. false with a reason when it did not end well.
bool run_xclip(const std::vector<std::string>& args, const std::string& input, std::string* output,
               std::string* failure) {
    int to_child[2], from_child[2];
    if (pipe2(to_child, O_CLOEXEC) != 0 || pipe2(from_child, O_CLOEXEC) != 0) {
        *failure = "no pipe for xclip";
        return false;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, to_child[0], 0);
    // When xclip serves the clipboard it stays behind after this call; it
    // must not hold the test's own output open.
    if (output != nullptr)
        posix_spawn_file_actions_adddup2(&actions, from_child[1], 1);
    else
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    std::vector<char*> argv;
    std::string program = "xclip";
    argv.push_back(program.data());
    std::vector<std::string> copies = args;
    for (std::string& a : copies) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    int spawned = posix_spawnp(&pid, "xclip", &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(to_child[0]);
    close(from_child[1]);
    if (spawned != 0) {
        close(to_child[1]);
        close(from_child[0]);
        *failure = "xclip cannot be started; scripts/install-deps.sh installs it";
        return false;
    }
    if (!input.empty() && write(to_child[1], input.data(), input.size()) != ssize_t(input.size()))
        *failure = "xclip did not take its input";
    close(to_child[1]);
    fcntl(from_child[0], F_SETFL, O_NONBLOCK);
    int status = 0;
    bool ended = false;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (std::chrono::steady_clock::now() < deadline) {
        QCoreApplication::processEvents();
        char buffer[4096];
        ssize_t got;
        while ((got = read(from_child[0], buffer, sizeof buffer)) > 0)
            if (output != nullptr) output->append(buffer, size_t(got));
        if (waitpid(pid, &status, WNOHANG) == pid) {
            ended = true;
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    if (ended && output != nullptr) {
        char buffer[4096];
        ssize_t got;
        while ((got = read(from_child[0], buffer, sizeof buffer)) > 0) output->append(buffer, size_t(got));
    }
    close(from_child[0]);
    if (!ended) {
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
        *failure = "xclip did not end";
        return false;
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        *failure = "xclip failed";
        return false;
    }
    return failure->empty();
}

// "xclip expect TEXT": the clipboard, as xclip reads it, holds TEXT (given as
// the cards' Windows-1252 bytes) in UTF-8. "xclip give TEXT": xclip puts TEXT
// on the clipboard in UTF-8 and keeps it there for the program.
void add_xclip_verbs(script_player& player) {
    player.add_verb("xclip expect", [](const std::vector<std::string>& args, std::string* failure) {
        std::string have;
        if (!run_xclip({"-o", "-selection", "clipboard"}, "", &have, failure)) return false;
        if (have == utf8_of(args.at(0))) return true;
        *failure = "xclip reads " + ::quoted(have);
        return false;
    });
    player.add_verb("xclip give", [](const std::vector<std::string>& args, std::string* failure) {
        return run_xclip({"-i", "-selection", "clipboard"}, utf8_of(args.at(0)), nullptr, failure);
    });
}

TEST(desktop_clipboard, runs_on_a_real_x_server) { ASSERT_NE(getenv("DISPLAY"), nullptr); }

TEST(desktop_clipboard, another_client_reads_what_the_copy_put_there) {
    scripted_run run;
    EXPECT_TRUE(
        run.play("cardfile in.crd \"Jones\" \"\" \"M\\xFCller \\x80\" \"Stra\\xDF"
                 "e 5\\r\\nK\\xF6ln\"\n"
                 "command 32515\n"
                 "open \"Cardfile to copy to Clipboard\" in.crd\n"
                 "xclip expect \"Jones\\t\\r\\nM\\xFCller \\x80\\tStra\\xDF"
                 "e 5\\tK\\xF6ln\\r\\n\"\n",
                 add_xclip_verbs))
        << run.failure();
}

TEST(desktop_clipboard, what_another_client_put_there_pastes_into_a_cardfile) {
    scripted_run run;
    EXPECT_TRUE(
        run.play("xclip give \"Jones\\r\\nM\\xFCller \\x80\\tStra\\xDF"
                 "e 5\\tK\\xF6ln \\x93ok\\x94\\r\\n\"\n"
                 "activate\n"
                 "expect menu \"&Edit\" \"&Paste Clipboard to a Cardfile\" enabled 1\n"
                 "command 32516\n"
                 "save \"Output Cardfile\" out.crd\n"
                 "dialog 5001\n"
                 "    press 3\n"
                 "expect cards out.crd \"Jones\" \"\" \"M\\xFCller \\x80\" \"Stra\\xDF"
                 "e 5\\r\\nK\\xF6ln \\x93ok\\x94\"\n",
                 add_xclip_verbs))
        << run.failure();
}

}  // namespace
