/*
 * Plays a script against the whole program inside the calling process, in a temporary folder. The
 * constructor makes the folder and points the environment at it, which must happen before play
 * starts the program. play then loads the script, hooks the player in, runs tavrin_main to its end
 * and collects the result, and the destructor removes the folder.
 */
#include "app/play/scripted_run.h"

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <vector>

#include "app/play/play_verbs.h"
#include "app/play/script_player.h"
#include "app/tavrin_main.h"

scripted_run::scripted_run() {
    std::string pattern = (std::filesystem::temp_directory_path() / "tavrin-run-XXXXXX").string();
    // mkdtemp overwrites the X characters in place, so it needs a writable, null-terminated copy.
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    if (const char* made = mkdtemp(name.data())) folder = std::filesystem::canonical(made).string();
    std::filesystem::create_directories(folder + "/config");
    setenv("XDG_CONFIG_HOME", (folder + "/config").c_str(), 1);
    setenv("TAVRIN_VIEWER_RECORD", (folder + "/viewer.log").c_str(), 1);
}

scripted_run::~scripted_run() {
    // With an error code, remove_all reports a failed removal there instead of throwing out of the
    // destructor.
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
}

bool scripted_run::play(const std::string& script, const std::function<void(script_player&)>& add_verbs) {
    script_player player;
    std::ostringstream log;
    player.set_echo(&log);
    // The verbs come first: the script is checked against them as it loads.
    add_program_verbs(&player);
    if (add_verbs) add_verbs(player);
    std::string error;
    if (!player.load_text(script, folder, &error)) {
        failure_text = error;
        return false;
    }
    player.install();
    char program[] = "tavrin";
    char* argv[] = {program, nullptr};
    tavrin_main(1, argv);
    // Has to come after the program returns and before uninstall, so that leftover checks count in
    // passed().
    player.finish_after_run();
    player.uninstall();
    if (!player.passed()) failure_text = player.failure() + "\n--- steps played:\n" + log.str();
    return player.passed();
}
