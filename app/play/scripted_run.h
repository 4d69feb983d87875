// Runs the real program in this process with a scripted user, in a folder of
// its own with a fresh profile, with the verbs of tavrin-play (cardfile,
// expect cards, expect profile ...) and any a test adds.
#pragma once

#include <functional>
#include <string>

class script_player;

struct scripted_run {
    scripted_run();
    ~scripted_run();
    scripted_run(const scripted_run&) = delete;
    scripted_run& operator=(const scripted_run&) = delete;

    // Plays the script against a full run of the program; true when every
    // step went as scripted. failure() then says what did not, with the
    // steps played. add_verbs, when given, adds the test's own verbs.
    bool play(const std::string& script, const std::function<void(script_player&)>& add_verbs = {});
    const std::string& failure() const { return failure_text; }

    std::string folder;  // the script's folder; the profile lives in folder/config
    std::string failure_text;
};
