// tavrin-play [--profile DIR] SCRIPT: runs the program on Qt's offscreen
// platform with a scripted user playing SCRIPT, printing each step, and
// exits non-zero naming the first step that did not go as scripted.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include <unistd.h>

#include <QApplication>

#include "app/play/play_verbs.h"
#include "app/play/script_player.h"
#include "app/tavrin_main.h"
#include "cards/card_list.h"
#include "platform/gnu_options.h"

namespace {

constexpr int exit_passed = 0;
constexpr int exit_failed = 1;
constexpr int exit_usage = 2;
constexpr int exit_no_program = 3;

int usage() {
    std::fprintf(stderr,
                 "usage: tavrin-play [--profile DIR] SCRIPT\n"
                 "Try 'tavrin-play --help' for more information.\n");
    return exit_usage;
}

void print_help() {
    std::printf(
        "Usage: tavrin-play [--profile DIR] SCRIPT\n"
        "Run Tavrin on Qt's offscreen platform while a scripted user plays SCRIPT,\n"
        "printing each step as it plays it.\n"
        "\n"
        "      --profile DIR  use DIR as the configuration directory (the profile is\n"
        "                     DIR/tavrin/win.ini); without it a fresh empty one is\n"
        "                     used and removed afterwards\n"
        "      --help         display this help and exit\n"
        "      --version      output version information and exit\n"
        "\n"
        "Exit status: 0 when every step went as scripted, 1 on a failed step, 2 for\n"
        "bad usage or a script that cannot be read or parsed, 3 when the program\n"
        "cannot start. The script language is described in tavrin-play(1).\n");
}

// A configuration directory of the run's own, removed when the run ends.
struct temporary_folder {
    std::string path;
    temporary_folder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "tavrin-play-XXXXXX").string();
        std::vector<char> name(pattern.begin(), pattern.end());
        name.push_back('\0');
        if (mkdtemp(name.data()) != nullptr) path = name.data();
    }
    ~temporary_folder() {
        std::error_code ignored;
        if (!path.empty()) std::filesystem::remove_all(path, ignored);
    }
    temporary_folder(const temporary_folder&) = delete;
    temporary_folder& operator=(const temporary_folder&) = delete;
};

int play(const std::string& profile, const std::string& script) {
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    setenv("XDG_CONFIG_HOME", profile.c_str(), 1);

    // The run's own application, which the toolkit then runs on: it ends
    // with the run and takes Qt's font caches with it.
    int qt_argc = 1;
    char qt_name[] = "tavrin-play";
    char* qt_argv[] = {qt_name, nullptr};
    QApplication application(qt_argc, qt_argv);

    // The program's verbs first: the script is parsed knowing them.
    script_player player;
    add_program_verbs(&player);
    std::string error;
    if (!player.load_file(script, &error)) {
        std::fprintf(stderr, "tavrin-play: %s\n", error.c_str());
        return exit_usage;
    }
    player.set_echo(&std::cout);
    player.install();
    char program[] = "tavrin";
    char* argv[] = {program, nullptr};
    int status = tavrin_main(1, argv);
    // Checks scripted after the program ended play now, on what it left.
    player.finish_after_run();
    player.uninstall();
    // What a script left in the card list goes with the run.
    CLEAR_CARDS();
    std::cout.flush();

    if (status != 0) {
        std::fprintf(stderr, "tavrin-play: the program did not start\n");
        return exit_no_program;
    }
    if (!player.passed()) {
        std::fprintf(stderr, "tavrin-play: FAILED: %s\n", player.failure().c_str());
        return exit_failed;
    }
    std::printf("tavrin-play: passed\n");
    return exit_passed;
}

}  // namespace

int main(int argc, char** argv) {
    std::string profile;
    std::string script;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--help") == 0) {
            print_help();
            return exit_passed;
        }
        if (std::strcmp(argv[i], "--version") == 0) {
            print_version(stdout, "tavrin-play");
            return exit_passed;
        }
        if (std::strcmp(argv[i], "--profile") == 0) {
            if (i + 1 == argc) {
                std::fprintf(stderr, "tavrin-play: option '--profile' requires an argument\n");
                return usage();
            }
            profile = argv[++i];
        } else if (argv[i][0] == '-' || !script.empty())
            return refuse_argument("tavrin-play", argv[i]);
        else
            script = argv[i];
    }
    if (script.empty()) return usage();

    if (!profile.empty()) {
        std::error_code error;
        std::filesystem::create_directories(profile, error);
        return play(std::filesystem::absolute(profile).string(), script);
    }
    temporary_folder fresh;
    if (fresh.path.empty()) {
        std::fprintf(stderr, "tavrin-play: cannot make a temporary configuration directory\n");
        return exit_usage;
    }
    return play(fresh.path, script);
}
