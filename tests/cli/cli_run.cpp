/*
 * Starts the built tavrin-cli with posix_spawn, waits for it and hands back its exit status and
 * both output streams. The streams go through two hidden files in the working folder, which are
 * read after the program ends and then deleted, so no pipe can fill up and block it. The byte
 * helpers here also serve the tests for their own files.
 */
#include "tests/cli/cli_run.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <fstream>
#include <sstream>

extern char** environ;

// A file that cannot be opened gives an empty string, the same as an empty file.
std::string read_bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void write_bytes(const std::string& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }

cli_result run_cli(const std::string& folder, const std::vector<std::string>& args, bool as_user) {
    // As root, setpriv takes away the capabilities that let root read and
    // write every file, so permissions count as they do for a user.
    std::vector<std::string> words;
    if (as_user && ::geteuid() == 0)
        words = {"/usr/bin/setpriv", "--inh-caps=-all", "--bounding-set=-dac_override,-dac_read_search", "--"};
    words.push_back(TAVRIN_CLI);
    words.insert(words.end(), args.begin(), args.end());
    std::vector<char*> argv;
    // These pointers lead into the strings of words, which must not change from here until the
    // spawn.
    for (std::string& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);

    const std::string out_path = folder + "/.cli-out", err_path = folder + "/.cli-err";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The folder changes before the two output files are opened, so folder has to be an absolute
    // path.
    posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    pid_t pid = 0;
    cli_result result;
    if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) == 0) {
        int status = 0;
        if (::waitpid(pid, &status, 0) == pid && WIFEXITED(status)) result.status = WEXITSTATUS(status);
    }
    posix_spawn_file_actions_destroy(&actions);
    result.out = read_bytes(out_path);
    result.err = read_bytes(err_path);
    ::unlink(out_path.c_str());
    ::unlink(err_path.c_str());
    return result;
}
