// Runs the real program in this process with a scripted user, in a folder of
// its own with a fresh profile, and gives the verbs the card tests share:
//   cardfile PATH "TITLE" "TEXT" ...        write a fixture Cardfile
//   file PATH "BYTES"                        write any other file
//   expect cards PATH "TITLE" "TEXT" ...    the Cardfile holds exactly these
//   expect profile KEY "VALUE"              section "tavrin" of the profile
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
    std::string path(const std::string& name) const { return folder + "/" + name; }

    std::string folder;  // the script's folder, also the configuration directory's parent
    std::string failure_text;
};
