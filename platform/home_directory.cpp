#include "platform/home_directory.h"

#include <cstdlib>
#include <vector>

#include <pwd.h>
#include <unistd.h>

namespace {

std::string home_of(const char* user) {
    std::vector<char> buffer(16384);
    struct passwd entry;
    struct passwd* found = nullptr;
    int result = user != nullptr ? getpwnam_r(user, &entry, buffer.data(), buffer.size(), &found)
                                 : getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found);
    if (result != 0 || found == nullptr || found->pw_dir == nullptr || found->pw_dir[0] != '/') return std::string();
    return found->pw_dir;
}

// A home directory to put a path after: without its final '/', so "/" is "".
std::string base_of(std::string home) {
    while (!home.empty() && home.back() == '/') home.pop_back();
    return home;
}

}  // namespace

std::string home_directory() {
    const char* home = std::getenv("HOME");
    if (home != nullptr && home[0] == '/') return home;
    std::string own = home_of(nullptr);
    return own.empty() ? std::string("/") : own;
}

std::string path_from_home(const std::string& typed) {
    if (!typed.empty() && typed[0] == '/') return typed;
    std::string path;
    if (!typed.empty() && typed[0] == '~') {
        size_t end = typed.find('/');
        if (end == std::string::npos) end = typed.size();
        std::string user = typed.substr(1, end - 1);
        std::string home = user.empty() ? home_directory() : home_of(user.c_str());
        if (!home.empty()) path = base_of(home) + typed.substr(end);
    }
    if (path.empty()) path = base_of(home_directory()) + "/" + typed;
    return path.empty() ? std::string("/") : path;
}
