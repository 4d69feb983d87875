// The options' writes to the profile failing as a full disk, a read-only
// folder or any other failed call makes them fail: the user is told once,
// with the system's reason, the profile keeps its older text whole, and no
// new text is left beside it.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "app/play/script_player.h"
#include "app/play/scripted_run.h"
#include "platform/file_calls.h"

namespace {

// Which call on the profile's folder fails, and with which reason; "" while
// the faults are off.
struct fault_plan {
    std::string folder;
    std::string call;
    int error = 0;
    bool on = false;
    // Descriptors opened under the folder while the faults are on. Write and sync receive no path,
    // so this set is how they know the file is a watched one.
    std::set<int> fds;
};
// Global because the table of calls holds plain functions, which can carry no state of their own.
fault_plan plan;

bool watched(const char* path) { return plan.on && std::string(path).compare(0, plan.folder.size(), plan.folder) == 0; }

// Sets errno as a failing system call would. It does not count: every matching call fails until
// the plan is switched off.
bool fails(const char* call) {
    if (!plan.on || plan.call != call) return false;
    errno = plan.error;
    return true;
}

const file_calls& real() { return system_file_calls(); }

int open_call(const char* path, int flags, mode_t mode) {
    // Only what makes a file: the profile itself still reads.
    if (watched(path) && (flags & O_CREAT) != 0 && fails("open")) return -1;
    int fd = real().open(path, flags, mode);
    if (fd >= 0 && watched(path)) plan.fds.insert(fd);
    return fd;
}
int open_temporary_call(char* pattern) {
    if (watched(pattern) && fails("open_temporary")) return -1;
    int fd = real().open_temporary(pattern);
    if (fd >= 0 && watched(pattern)) plan.fds.insert(fd);
    return fd;
}
ssize_t write_call(int fd, const void* data, size_t size) {
    // The descriptor is tested first because fails() changes errno, which must stay untouched for
    // files outside the folder.
    if (plan.fds.count(fd) && fails("write")) return -1;
    return real().write(fd, data, size);
}
int sync_call(int fd) {
    if (plan.fds.count(fd) && fails("sync")) return -1;
    return real().sync(fd);
}
int close_call(int fd) {
    // Forgotten before the real close, since the system may give the same number to an unrelated
    // file next.
    plan.fds.erase(fd);
    return real().close(fd);
}
int rename_call(const char* from, const char* to) {
    if (watched(from) && fails("rename")) return -1;
    return real().rename(from, to);
}

// The entries are matched by position, so their order must follow the fields of file_calls.
// Reading and seeking go straight to the system.
const file_calls faulty = {open_call,   open_temporary_call, real().read, real().read_at, write_call,
                           real().seek, sync_call,           close_call,  rename_call};

struct fault_case {
    const char* call;
    int error;
};

// Found by GoogleTest through its name, so a failing case prints its call and reason instead of
// raw bytes.
void PrintTo(const fault_case& c, std::ostream* out) { *out << c.call << " " << std::strerror(c.error); }

class options_write_faults : public testing::TestWithParam<fault_case> {
protected:
    // The table is in place before the run is built, but passes everything through until the
    // script turns the plan on.
    void SetUp() override { previous = set_file_calls(&faulty); }
    void TearDown() override {
        // Clears the descriptors too, so that none left open by one case is taken for a watched
        // file in the next.
        plan = fault_plan{};
        set_file_calls(previous);
    }
    const file_calls* previous = nullptr;
};

TEST_P(options_write_faults, are_told_once_with_the_reason_and_lose_nothing_on_disk) {
    const fault_case& c = GetParam();
    scripted_run run;
    const std::string profile_folder = run.folder + "/config/tavrin";
    // The faults stay on through both dialogs, yet only the first has an error step, which is how
    // "told once" is checked. The path in the message depends on the case: "open" fails on
    // win.ini.lock, the others are reported against win.ini.
    const std::string script = R"(
profile-faults on
command 21503
dialog 1410
    click 11
    press 2
error "The options could not be saved in the profile.\n)" +
                               profile_folder + "/win.ini" + (c.call == std::string("open") ? ".lock" : "") + ": " +
                               std::strerror(c.error) + R"("
command 21130
dialog 1440
    click 12
    press 2
command 32265
expect profile MergeNoDup "1"
expect profile PbkFormat "0"
)";
    bool passed = run.play(script, [&](script_player& player) {
        player.add_verb("profile-faults on", [&](const std::vector<std::string>&, std::string*) {
            // The closing slash limits the prefix to what is inside the folder; a sibling whose
            // name merely starts the same does not match.
            plan.folder = profile_folder + "/";
            plan.call = c.call;
            plan.error = c.error;
            plan.on = true;
            return true;
        });
    });
    // Switched off here because run is destroyed before TearDown, and its remaining file work
    // should reach the system.
    plan.on = false;
    EXPECT_TRUE(passed) << run.failure();
    std::vector<std::string> left;
    for (const auto& entry : std::filesystem::directory_iterator(profile_folder))
        left.push_back(entry.path().filename().string());
    std::sort(left.begin(), left.end());
    // A temporary file left behind would be a third name. In the "open" case the lock file must
    // date from before the faults, as no creating open succeeds after them.
    EXPECT_EQ(left, (std::vector<std::string>{"win.ini", "win.ini.lock"}));
}

INSTANTIATE_TEST_SUITE_P(calls, options_write_faults,
                         testing::Values(fault_case{"open_temporary", ENOSPC}, fault_case{"write", ENOSPC},
                                         fault_case{"sync", EIO}, fault_case{"rename", EROFS},
                                         fault_case{"open", EACCES}),
                         [](const testing::TestParamInfo<fault_case>& info) { return std::string(info.param.call); });

}  // namespace
