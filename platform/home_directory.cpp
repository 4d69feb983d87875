#include "platform/home_directory.h"

#include <cstdlib>
#include <vector>

#include <pwd.h>
#include <unistd.h>

namespace {

std::string home_of(const char* user)
{
    std::vector<char> buffer(16384);
    struct passwd entry;
    struct passwd* found = nullptr;
    int result = user != nullptr ? getpwnam_r(user, &entry, buffer.data(), buffer.size(), &found)
                                 : getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found);
    if (result != 0 || found == nullptr || found->pw_dir == nullptr || found->pw_dir[0] != '/')
        return std::string();
    return found->pw_dir;
}

std::string joined(const std::string& directory, const std::string& rest)
{
    if (rest.empty())
        return directory;
    if (!directory.empty() && directory.back() == '/')
        return directory + rest;
    return directory + "/" + rest;
}

}  // namespace

std::string home_directory()
{
    const char* home = std::getenv("HOME");
    if (home != nullptr && home[0] == '/')
        return home;
    std::string own = home_of(nullptr);
    return own.empty() ? std::string("/") : own;
}

std::string path_from_home(const std::string& typed)
{
    if (!typed.empty() && typed[0] == '/')
        return typed;
    if (!typed.empty() && typed[0] == '~') {
        size_t slash = typed.find('/');
        std::string user = typed.substr(1, slash == std::string::npos ? std::string::npos : slash - 1);
        std::string rest = slash == std::string::npos ? std::string() : typed.substr(slash + 1);
        if (user.empty())
            return joined(home_directory(), rest);
        std::string home = home_of(user.c_str());
        if (!home.empty())
            return joined(home, rest);
    }
    return joined(home_directory(), typed);
}
