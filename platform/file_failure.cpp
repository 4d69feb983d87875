#include "platform/file_failure.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>

#include "bytes/ascii_fold.h"

std::string read_failure_reason(const char* path, int error) {
    // The readers refuse what is no regular file after the open succeeded,
    // so the error number alone would not say why.
    struct stat st {};
    if (path != nullptr && stat(path, &st) == 0) {
        if (S_ISDIR(st.st_mode)) return std::strerror(EISDIR);
        if (!S_ISREG(st.st_mode)) return "Not a regular file";
    }
    return read_error_reason(error);
}

std::string read_error_reason(int error) { return std::strerror(error != 0 ? error : EIO); }

std::string reason_in_sentence(const std::string& reason) {
    std::string out = reason;
    // Only the system's own capital: "I/O error" and the like keep theirs.
    if (out.size() > 1 && out[1] >= 'a' && out[1] <= 'z') out[0] = ascii_fold(out[0]);
    return out;
}
