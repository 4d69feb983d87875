// Runs the real program in this process with a scripted user, in a folder of
// its own with a fresh profile, with the verbs of tavrin-play (cardfile,
// expect cards, expect profile ...).
#pragma once

#include <string>

struct scripted_run {
    scripted_run();
    ~scripted_run();
    scripted_run(const scripted_run&) = delete;
    scripted_run& operator=(const scripted_run&) = delete;

    // Plays the script against a full run of the program; true when every
    // step went as scripted. failure() then says what did not.
    bool play(const std::string& script);
    const std::string& failure() const { return failure_text; }

    std::string folder;  // the script's folder; the profile lives in folder/config
    std::string failure_text;
};
