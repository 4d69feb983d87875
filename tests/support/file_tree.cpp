#include "tests/support/file_tree.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>

#include <dirent.h>
#include <fcntl.h>
#include <linux/capability.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/un.h>
#include <unistd.h>

namespace file_tree {

namespace {

bool make_parent(const std::string& path) {
    std::error_code error;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), error);
    return !error;
}

// The effective capabilities that read any directory, on or off.
bool set_dac_capabilities(bool on) {
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct data[2] = {};
    if (syscall(SYS_capget, &header, data) != 0) return false;
    const uint32_t dac = (1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH);
    if (on)
        data[0].effective |= data[0].permitted & dac;
    else
        data[0].effective &= ~dac;
    return syscall(SYS_capset, &header, data) == 0;
}

bool can_list(const std::string& path) {
    DIR* dir = opendir(path.c_str());
    if (dir != nullptr) closedir(dir);
    return dir != nullptr;
}

}  // namespace

time_t local_time(const char* text) {
    struct tm t = {};
    std::sscanf(text, "%d-%d-%d %d:%d:%d", &t.tm_year, &t.tm_mon, &t.tm_mday, &t.tm_hour, &t.tm_min, &t.tm_sec);
    t.tm_year -= 1900;
    t.tm_mon -= 1;
    t.tm_isdst = -1;
    return mktime(&t);
}

bool set_mtime(const std::string& path, const char* local_mtime) {
    struct timespec times[2];
    times[0].tv_sec = local_time(local_mtime);
    times[0].tv_nsec = 0;
    times[1] = times[0];
    return utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW) == 0;
}

bool make_file(const std::string& path, const std::string& bytes, const char* local_mtime) {
    if (!make_parent(path)) return false;
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        if (!(out << bytes).flush()) return false;
    }
    return local_mtime == nullptr || set_mtime(path, local_mtime);
}

bool make_sparse(const std::string& path, uint64_t size, const char* local_mtime) {
    if (!make_parent(path)) return false;
    int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0) return false;
    bool ok = ftruncate(fd, off_t(size)) == 0;
    close(fd);
    return ok && (local_mtime == nullptr || set_mtime(path, local_mtime));
}

bool make_dir(const std::string& path) {
    std::error_code error;
    std::filesystem::create_directories(path, error);
    return !error;
}

bool make_fifo(const std::string& path) { return make_parent(path) && mkfifo(path.c_str(), 0644) == 0; }

bool make_socket(const std::string& path) {
    sockaddr_un address = {};
    if (!make_parent(path) || path.size() >= sizeof address.sun_path) return false;
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    if (fd < 0) return false;
    bool ok = bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    close(fd);
    return ok;
}

bool make_symlink(const std::string& path, const std::string& target) {
    return make_parent(path) && symlink(target.c_str(), path.c_str()) == 0;
}

bool make_unreadable_dir(const std::string& path) {
    if (!make_dir(path) || chmod(path.c_str(), 0) != 0) return false;
    if (can_list(path)) set_dac_capabilities(false);
    return !can_list(path);
}

bool make_closed_dir(const std::string& path) {
    if (chmod(path.c_str(), 0555) != 0) return false;
    const std::string probe = path + "/.probe";
    auto can_create = [&probe] {
        int fd = open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0600);
        if (fd < 0) return false;
        close(fd);
        unlink(probe.c_str());
        return true;
    };
    if (can_create()) set_dac_capabilities(false);
    return !can_create();
}

void restore_access(const std::string& path) {
    set_dac_capabilities(true);
    chmod(path.c_str(), 0755);
}

}  // namespace file_tree
