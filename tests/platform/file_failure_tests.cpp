// The reasons the readers give when a file does not open: the system's words,
// and the kinds of file that open but are refused named for what they are.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>

#include "platform/file_failure.h"

namespace {

namespace fs = std::filesystem;

TEST(FileFailure, ReasonsByWhatIsAtThePath) {
    const fs::path folder = fs::temp_directory_path() / ("tavrin-file-failure-" + std::to_string(getpid()));
    fs::create_directories(folder / "sub");
    std::ofstream(folder / "plain") << "x";
    ASSERT_EQ(mkfifo((folder / "pipe").c_str(), 0600), 0);
    const struct {
        const char* name;
        int error;
        const char* reason;
        const char* in_sentence;
    } cases[] = {
        {"missing", ENOENT, "No such file or directory", "no such file or directory"},
        {"plain", EACCES, "Permission denied", "permission denied"},
        // A folder opens for reading here; the error left is no reason.
        {"sub", 0, "Is a directory", "is a directory"},
        {"pipe", 0, "Not a regular file", "not a regular file"},
        // No error recorded: a failure still has a reason.
        {"plain", 0, "Input/output error", "input/output error"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string reason = read_failure_reason((folder / c.name).c_str(), c.error);
        EXPECT_EQ(reason, c.reason);
        EXPECT_EQ(reason_in_sentence(reason), c.in_sentence);
    }
    // A reason that starts with a capitalised word keeps it.
    EXPECT_EQ(reason_in_sentence("I/O error"), "I/O error");
    fs::remove_all(folder);
}

}  // namespace
