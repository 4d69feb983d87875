// WinExec on this platform: the command line is split once, at its first
// blank, into the program and its one argument, and the program is started
// directly with posix_spawn. No shell ever sees the line, so no character of
// a file name in it can change what runs.
#include "platform/win_exec.h"

#include "bytes/ascii_fold.h"

#include <pthread.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include <string>
#include <vector>

extern char** environ;

namespace {

// WinExec's error codes.
constexpr uint16_t exec_out_of_memory = 0;
constexpr uint16_t exec_file_not_found = 2;
constexpr uint16_t exec_path_not_found = 3;
constexpr uint16_t exec_access_denied = 5;
constexpr uint16_t exec_bad_format = 11;
constexpr uint16_t exec_other_failure = 31;
constexpr uint16_t exec_started = 33;

bool is_executable_file(const std::string& path) {
    struct stat st {};
    return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(path.c_str(), X_OK) == 0;
}

bool ends_with_exe(const std::string& name) {
    if (name.size() < 4) return false;
    std::string tail = name.substr(name.size() - 4);
    for (char& c : tail) c = ascii_fold(c);
    return tail == ".exe";
}

std::string search_path() {
    const char* path = std::getenv("PATH");
    if (path != nullptr) return path;
    size_t n = confstr(_CS_PATH, nullptr, 0);
    std::string fallback(n, '\0');
    if (n > 0) confstr(_CS_PATH, fallback.data(), n);
    fallback.resize(std::strlen(fallback.c_str()));
    return fallback;
}

// The program's file: a name with a slash as it stands, any other name in the
// folders of PATH in order (an empty entry is the current folder).
std::string find_on_path(const std::string& name) {
    if (name.find('/') != std::string::npos) return is_executable_file(name) ? name : std::string();
    std::string dirs = search_path();
    size_t start = 0;
    for (;;) {
        size_t colon = dirs.find(':', start);
        std::string dir = dirs.substr(start, colon == std::string::npos ? std::string::npos : colon - start);
        std::string candidate = (dir.empty() ? std::string(".") : dir) + "/" + name;
        if (is_executable_file(candidate)) return candidate;
        if (colon == std::string::npos) break;
        start = colon + 1;
    }
    return std::string();
}

uint16_t code_for(int error) {
    switch (error) {
    case ENOENT: return exec_file_not_found;
    case ENOTDIR: return exec_path_not_found;
    case EACCES:
    case EPERM: return exec_access_denied;
    case ENOEXEC: return exec_bad_format;
    case ENOMEM:
    case EAGAIN: return exec_out_of_memory;
    default: return exec_other_failure;
    }
}

void* reap(void* child) {
    pid_t pid = static_cast<pid_t>(reinterpret_cast<intptr_t>(child));
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return nullptr;
}

// The started program runs on by itself; a thread of its own collects its
// exit so that it does not stay behind as a zombie. Without a thread (the
// system has none to give) the program has started all the same, and only
// its exit status waits until this program ends.
void reap_later(pid_t pid) {
    pthread_attr_t attr;
    if (pthread_attr_init(&attr) != 0) return;
    pthread_attr_setdetachstate(&attr, PTHREAD_CREATE_DETACHED);
    pthread_t thread;
    pthread_create(&thread, &attr, reap, reinterpret_cast<void*>(static_cast<intptr_t>(pid)));
    pthread_attr_destroy(&attr);
}

// The command line split once, at its first blank, into the program and its
// one argument, kept whole.
struct split_line {
    std::string program;
    bool has_argument = false;
    std::string argument;
};

split_line split(const char* command_line) {
    split_line out;
    std::string line = command_line;
    size_t blank = line.find(' ');
    out.program = line.substr(0, blank);
    out.has_argument = blank != std::string::npos && blank + 1 < line.size();
    if (out.has_argument) out.argument = line.substr(blank + 1);
    for (char& c : out.program)
        if (c == '\\') c = '/';
    return out;
}

// Starts file directly, with the signal state of a fresh process.
uint16_t spawn(const std::string& file, std::string program, split_line& line) {
    std::vector<char*> argv;
    argv.push_back(program.data());
    if (line.has_argument) argv.push_back(line.argument.data());
    argv.push_back(nullptr);

    posix_spawnattr_t attr;
    if (posix_spawnattr_init(&attr) != 0) return exec_out_of_memory;
    sigset_t none, all;
    sigemptyset(&none);
    sigfillset(&all);
    posix_spawnattr_setsigmask(&attr, &none);
    posix_spawnattr_setsigdefault(&attr, &all);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

    pid_t pid = 0;
    int error = posix_spawn(&pid, file.c_str(), nullptr, &attr, argv.data(), environ);
    posix_spawnattr_destroy(&attr);
    if (error != 0) return code_for(error);
    reap_later(pid);
    return exec_started;
}

// The folder of the running program's file; empty when the system does not
// say.
std::string program_folder() {
    std::vector<char> path(PATH_MAX + 1);
    const ssize_t n = readlink("/proc/self/exe", path.data(), path.size() - 1);
    if (n <= 0 || size_t(n) >= path.size() - 1) return std::string();
    std::string file(path.data(), size_t(n));
    const size_t slash = file.rfind('/');
    return slash == std::string::npos ? std::string() : file.substr(0, slash);
}

}  // namespace

uint16_t WinExec(const char* command_line, uint16_t show_command) {
    // A started program gets no window commands from here; every show
    // command starts it the same way.
    (void)show_command;
    if (command_line == nullptr) return exec_file_not_found;

    // The program is the text before the first blank, the argument all of
    //    the text after it, kept whole.
    split_line line = split(command_line);
    if (line.program.empty()) return exec_file_not_found;

    // Find it on PATH; a Windows program name is also tried without ".exe".
    std::string file = find_on_path(line.program);
    if (file.empty() && ends_with_exe(line.program)) {
        line.program.resize(line.program.size() - 4);
        file = find_on_path(line.program);
    }
    if (file.empty()) return exec_file_not_found;

    // Start it directly.
    return spawn(file, line.program, line);
}

uint16_t WinExecBeside(const char* name, const char* command_line, uint16_t show_command) {
    (void)show_command;
    if (name == nullptr || command_line == nullptr) return exec_file_not_found;
    split_line line = split(command_line);
    const std::string folder = program_folder();
    if (folder.empty()) return exec_file_not_found;
    const std::string file = folder + "/" + name;
    if (!is_executable_file(file)) return exec_file_not_found;
    return spawn(file, file, line);
}
