/*
 * Spawns a program under an environment rebuilt around the preloaded library and takes the wall
 * time until it has been waited for; a helper picks the middle of several times.
 */
#include "bench/process_timing.h"

#include <algorithm>
#include <chrono>
#include <cstring>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

extern char** environ;

double process_seconds(const std::string& program, const std::vector<std::string>& arguments, closed_at when) {
    std::vector<std::string> words{program};
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    // argv points into the strings of words, so words must not change after this; envp depends on
    // environment in the same way.
    for (std::string& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);
    std::vector<std::string> environment{std::string("LD_PRELOAD=") + CLOSE_AFTER_FIRST_PAINT};
    if (when == closed_at::loop_start) environment.emplace_back("CLOSE_AT_LOOP_START=1");
    // Inherited settings of both variables are dropped, so a first_paint run cannot pick up
    // CLOSE_AT_LOOP_START from the caller; 11 and 20 are the prefix lengths including the equals
    // sign.
    for (char** e = environ; *e != nullptr; ++e)
        if (std::strncmp(*e, "LD_PRELOAD=", 11) != 0 && std::strncmp(*e, "CLOSE_AT_LOOP_START=", 20) != 0)
            environment.emplace_back(*e);
    std::vector<char*> envp;
    for (std::string& e : environment) envp.push_back(e.data());
    envp.push_back(nullptr);
    // The offscreen platform's messages among what goes nowhere.
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    const auto start = std::chrono::steady_clock::now();
    pid_t child = 0;
    // No PATH search is made, so program must be a path.
    const int failed = posix_spawn(&child, program.c_str(), &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (failed != 0) return 0;
    int status = 0;
    waitpid(child, &status, 0);
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Sorts its own copy; an even count gives the upper middle, so 4, 1, 3, 2 yields 3. At least one
// time is required.
double median(std::vector<double> times) {
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}
