/*
 * Tests a path before a command reads it, telling the first obstacle through cli_error and
 * returning false; a path that passes prints nothing. Both tests go by stat, so a symbolic link is
 * judged by its target.
 */
#include "cli/cli_input.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>

#include "cli/cli_report.h"

bool cli_input_readable(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) {
        cli_error(path, cli_system_reason(errno));
        return false;
    }
    if (S_ISDIR(st.st_mode)) {
        cli_error(path, cli_system_reason(EISDIR));
        return false;
    }
    if (!S_ISREG(st.st_mode)) {
        cli_error(path, "Not a regular file");
        return false;
    }
    // Opening shows whether this process may read the file. O_NONBLOCK keeps the call from waiting
    // if the path has become a FIFO since the stat.
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        cli_error(path, cli_system_reason(errno));
        return false;
    }
    ::close(fd);
    return true;
}

bool cli_folder_readable(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) {
        cli_error(path, cli_system_reason(errno));
        return false;
    }
    if (!S_ISDIR(st.st_mode)) {
        cli_error(path, cli_system_reason(ENOTDIR));
        return false;
    }
    if (::access(path.c_str(), R_OK | X_OK) != 0) {
        cli_error(path, cli_system_reason(errno));
        return false;
    }
    return true;
}
