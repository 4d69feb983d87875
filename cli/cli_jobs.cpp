// Several inputs into a folder: one job per input, each in a process of its
// own, since the card list, the settings and the current directory of the
// commands are the process's. The children are this program itself, started
// without a shell, at most as many at once as there are cores.
#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "cli/cli_context.h"
#include "cli/cli_output.h"
#include "cli/cli_report.h"
#include "common/output_series.h"

extern char** environ;

namespace {

bool is_folder(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// The output that an input gives in a folder: its name, its extension
// replaced by the output's.
std::string output_in_folder(const std::string& folder, const std::string& input, const char* extension) {
    size_t slash = input.rfind('/');
    std::string name = slash == std::string::npos ? input : input.substr(slash + 1);
    size_t dot = name.rfind('.');
    if (dot != std::string::npos && dot > 0) name.erase(dot);
    return path_in(folder, name + extension);
}

void print_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    std::string s = text.str();
    if (s.empty()) return;
    cli_progress_clear();
    size_t done = 0;
    while (done < s.size()) {
        ssize_t n = ::write(STDERR_FILENO, s.data() + done, s.size() - done);
        if (n <= 0) break;
        done += size_t(n);
    }
}

struct child {
    std::string errors;  // the file that holds what the child told
};

int core_count() {
    long n = ::sysconf(_SC_NPROCESSORS_ONLN);
    return n > 0 ? int(n) : 1;
}

}  // namespace

int run_jobs(const cli_run& run, const std::vector<std::string>& words, const std::vector<std::string>& inputs,
             const std::string& output, const char* extension, const std::vector<std::string>& argv_tail,
             const cli_work& work) {
    const bool to_folder = output != "-" && is_folder(output);
    if (!to_folder || (inputs.size() == 1 && !run.claims.empty())) return work(cli_job{inputs, output});
    if (inputs.size() == 1) return work(cli_job{inputs, output_in_folder(output, inputs[0], extension)});

    // Every first output is checked before any child starts, so that a run
    // that would replace a file, or give two inputs one output, writes
    // nothing at all.
    std::vector<std::string> outputs;
    std::set<std::string> seen;
    bool refused = false;
    for (const std::string& input : inputs) {
        std::string out = output_in_folder(output, input, extension);
        std::string checked = std::string(extension) == ".crd" ? cli_cardfile_path(out) : out;
        struct stat st {};
        if (!seen.insert(checked).second) {
            cli_error(checked, "Two inputs would be written to this one file; nothing was written");
            refused = true;
        } else if (!run.force && ::lstat(checked.c_str(), &st) == 0) {
            cli_error(checked, "File exists; use --force to replace it");
            refused = true;
        }
        outputs.push_back(out);
    }
    if (refused) return EXIT_FAILED;

    std::string pattern =
        std::string(std::getenv("TMPDIR") != nullptr ? std::getenv("TMPDIR") : "/tmp") + "/tavrin-cli-XXXXXX";
    std::vector<char> claims(pattern.begin(), pattern.end());
    claims.push_back('\0');
    if (::mkdtemp(claims.data()) == nullptr) {
        cli_error(pattern, "Cannot make the run's folder: " + cli_system_reason(errno));
        return EXIT_FAILED;
    }
    const std::string claims_dir = claims.data();

    const int most = run.jobs > 0 ? run.jobs : core_count();
    std::map<pid_t, child> running;
    size_t next = 0;
    long done = 0;
    int status = EXIT_OK;
    auto start = [&](size_t i) {
        std::vector<std::string> args{run.program};
        args.insert(args.end(), words.begin(), words.end());
        args.insert(args.end(), argv_tail.begin(), argv_tail.end());
        args.insert(args.end(), {"--claims", claims_dir, "-o", outputs[i], "--", inputs[i]});
        std::vector<char*> argv;
        for (std::string& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        child c;
        c.errors = claims_dir + "/messages-" + std::to_string(i);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, c.errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
        pid_t pid = 0;
        int error = posix_spawn(&pid, run.program.c_str(), &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        if (error != 0) {
            cli_error(inputs[i], "Cannot start " + run.program + ": " + cli_system_reason(error));
            status = EXIT_FAILED;
            ++done;
            return;
        }
        running[pid] = c;
    };
    while (next < inputs.size() || !running.empty()) {
        while (next < inputs.size() && int(running.size()) < most) start(next++);
        if (running.empty()) continue;
        int child_status = 0;
        pid_t pid = ::waitpid(-1, &child_status, 0);
        if (pid < 0) {
            if (errno == EINTR) continue;
            break;
        }
        auto found = running.find(pid);
        if (found == running.end()) continue;
        print_file(found->second.errors);
        ::unlink(found->second.errors.c_str());
        running.erase(found);
        ++done;
        if (!WIFEXITED(child_status) || WEXITSTATUS(child_status) != EXIT_OK) status = EXIT_FAILED;
        cli_progress_bar(done, long(inputs.size()));
    }
    cli_progress_clear();
    // The claims go with the run.
    std::error_code ignored;
    std::filesystem::remove_all(claims_dir, ignored);
    return status;
}
