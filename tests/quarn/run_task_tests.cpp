// RUN_TASK and WinExec: the command line reaches the named program as the
// program and one argument, byte for byte, and never passes through a shell.
#include <gtest/gtest.h>

#include <unistd.h>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/win_exec.h"
#include "quarn/quarn.h"

namespace fs = std::filesystem;

namespace {

// Starts programs through RUN_TASK, WinExecBeside and WinExec and checks their return codes and,
// by way of a probe program, the arguments that arrive. SetUp moves into a fresh temporary
// directory, names the probe's output file in QUARN_PROBE_OUT and puts this binary's own directory
// first in PATH, so that a bare quarn_argv_probe is found there. After a start, wait_for_probe
// polls for that file, decodes it and removes it, which keeps one run's output from being taken
// for the next one's. TearDown puts back the working directory and PATH before it deletes the
// temporary directory.
fs::path program_directory() { return fs::read_symlink("/proc/self/exe").parent_path(); }

// What the probe program received, or nothing when it did not run in time.
struct probe_result {
    // Tells a probe that ran without arguments (true, empty list) from one that did not run in
    // time (false, empty list).
    bool ran = false;
    std::vector<std::string> arguments;
};

class RunTask : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/quarn-run-XXXXXX";
        // mkdtemp replaces the X's in place, so the pattern must be a writable array, and work can
        // be set only after the call.
        ASSERT_NE(mkdtemp(pattern), nullptr);
        work = pattern;
        out = work / "probe.out";
        setenv("QUARN_PROBE_OUT", out.c_str(), 1);
        const char* path = std::getenv("PATH");
        saved_path = path != nullptr ? path : "";
        setenv("PATH", (program_directory().string() + ":" + saved_path).c_str(), 1);
        saved_cwd = fs::current_path();
        fs::current_path(work);
        ASSERT_TRUE(quarn_bind(nullptr));
    }
    void TearDown() override {
        // The process leaves the directory before it is removed. The error code overload keeps a
        // failed removal from throwing out of TearDown.
        fs::current_path(saved_cwd);
        setenv("PATH", saved_path.c_str(), 1);
        unsetenv("QUARN_PROBE_OUT");
        std::error_code ignored;
        fs::remove_all(work, ignored);
    }

    probe_result wait_for_probe(std::chrono::milliseconds limit = std::chrono::seconds(20)) {
        probe_result result;
        auto end = std::chrono::steady_clock::now() + limit;
        while (!fs::exists(out) && std::chrono::steady_clock::now() < end)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        // Existence is looked at once more, since the loop also ends when the time is up.
        if (!fs::exists(out)) return result;
        std::ifstream in(out, std::ios::binary);
        std::ostringstream bytes;
        bytes << in.rdbuf();
        std::string text = bytes.str();
        size_t newline = text.find('\n');
        // The output is a decimal count, a newline, then the arguments, each ended by a zero byte.
        // For "1\nhello\0" the count is 1, pos starts at 2, the zero is found at 7 and the
        // argument is the 5 bytes between.
        int count = std::stoi(text.substr(0, newline));
        size_t pos = newline + 1;
        for (int i = 0; i < count; ++i) {
            size_t zero = text.find('\0', pos);
            result.arguments.push_back(text.substr(pos, zero - pos));
            pos = zero + 1;
        }
        result.ran = true;
        fs::remove(out);
        return result;
    }

    fs::path work;
    fs::path out;
    fs::path saved_cwd;
    std::string saved_path;
};

TEST_F(RunTask, TheArgumentArrivesWholeAndByteForByte) {
    const std::string arguments[] = {
        "two  blanks 'single' \"double\" $HOME `id` $(touch made_by_shell) ; touch made_by_shell2 | cat & > x < y",
        "* ? [a-z] ~ \\back\\slash \t tab # hash %PATH% !",
        " leading blank",
        "trailing blank ",
        "bytes \x80\xE9\xFF",
        "/home/user/My Cards/list.crd",
    };
    for (const std::string& argument : arguments) {
        std::string line = "quarn_argv_probe " + argument;
        ASSERT_EQ(RUN_TASK(line.c_str(), 0), 0) << argument;
        probe_result got = wait_for_probe();
        ASSERT_TRUE(got.ran) << argument;
        // Exactly one argument, however many blanks the line holds after the program's name.
        ASSERT_EQ(got.arguments.size(), 1u) << argument;
        EXPECT_EQ(got.arguments[0], argument);
    }
    // The first argument above holds two touch commands and a redirection to x. A shell would have
    // left these files in the working directory, which is work.
    EXPECT_FALSE(fs::exists(work / "made_by_shell"));
    EXPECT_FALSE(fs::exists(work / "made_by_shell2"));
    EXPECT_FALSE(fs::exists(work / "x"));
}

TEST_F(RunTask, ProgramForms) {
    struct {
        std::string line;
        std::vector<std::string> arguments;
    } cases[] = {
        {"quarn_argv_probe", {}},
        {"quarn_argv_probe ", {}},
        {"quarn_argv_probe.exe hello", {"hello"}},
        {"QUARN_ARGV_PROBE.EXE x", {}},  // names are case-sensitive here: not found
        {(program_directory() / "quarn_argv_probe").string() + " absolute", {"absolute"}},
    };
    for (const auto& c : cases) {
        int16_t result = RUN_TASK(c.line.c_str(), 0);
        // rfind from position 0 is a test for the prefix. The upper-case line starts nothing, so
        // there is no probe output to wait for.
        if (c.line.rfind("QUARN", 0) == 0) {
            EXPECT_EQ(result, -3) << c.line;
            continue;
        }
        ASSERT_EQ(result, 0) << c.line;
        probe_result got = wait_for_probe();
        ASSERT_TRUE(got.ran) << c.line;
        EXPECT_EQ(got.arguments, c.arguments) << c.line;
    }
}

// The children of this process that have ended and not been collected.
int zombie_children() {
    int count = 0;
    for (const auto& entry : fs::directory_iterator("/proc")) {
        std::ifstream in(entry.path() / "stat");
        std::string line;
        if (!std::getline(in, line)) continue;
        // The process name stands in parentheses and may itself hold blanks or a ')', so the
        // fields are read after the last one: "12 (a) b) Z 7" leaves " Z 7", state Z and parent 7.
        size_t close = line.rfind(')');
        if (close == std::string::npos) continue;
        std::istringstream rest(line.substr(close + 1));
        char state = 0;
        long parent = 0;
        rest >> state >> parent;
        if (state == 'Z' && parent == static_cast<long>(getpid())) ++count;
    }
    return count;
}

TEST_F(RunTask, AStartedProgramThatEndsIsCollected) {
    ASSERT_EQ(RUN_TASK("quarn_argv_probe done", 0), 0);
    ASSERT_TRUE(wait_for_probe().ran);
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // The probe's output can appear before the process has ended and been collected, so the count
    // is polled and not read once.
    while (zombie_children() > 0 && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(zombie_children(), 0);
}

TEST_F(RunTask, EveryShowModeStartsTheProgram) {
    for (int16_t mode : {0, 1, 2}) {
        ASSERT_EQ(RUN_TASK("quarn_argv_probe m", mode), 0) << mode;
        EXPECT_TRUE(wait_for_probe().ran) << mode;
    }
    // A show mode without a show command starts nothing.
    EXPECT_EQ(RUN_TASK("quarn_argv_probe m", 3), -1);
    EXPECT_EQ(RUN_TASK("quarn_argv_probe m", -1), -1);
    // Nothing is expected here, so the wait would run to its limit; 300 ms replaces the usual
    // twenty seconds.
    EXPECT_FALSE(wait_for_probe(std::chrono::milliseconds(300)).ran);
}

TEST_F(RunTask, FailuresGiveMinusOneMinusTheCode) {
    // WinExec answers 2 for a program it cannot find, and -1 - 2 is -3.
    EXPECT_EQ(RUN_TASK("no-such-program-of-tavrin x", 0), -3);
    EXPECT_EQ(RUN_TASK("no-such-program-of-tavrin.exe", 0), -3);
    EXPECT_EQ(RUN_TASK("", 0), -3);
    EXPECT_EQ(RUN_TASK(" leading", 0), -3);
    // A file that is there but may not be run is not a program to start.
    std::ofstream(work / "not_executable") << "#!/bin/sh\n";
    EXPECT_EQ(RUN_TASK("./not_executable", 0), -3);
}

TEST_F(RunTask, AFileThatIsNoProgramIsNeverHandedToAShell) {
    // Shell commands without a "#!" line: a shell would run them, exec
    // refuses the file as of a bad format (WinExec's code 11).
    {
        std::ofstream script(work / "commands");
        script << "touch made_by_shell\n";
    }
    // With the execute permission set, the refusal comes from the file's format and not from its
    // mode as in the test before.
    fs::permissions(work / "commands", fs::perms::owner_all);
    EXPECT_EQ(RUN_TASK("./commands argument", 0), -12);
    // Gives a shell, had one been started, time to create the file before its absence is checked.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_FALSE(fs::exists(work / "made_by_shell"));
}

// The program's own viewer is started from beside the program, whatever the
// command line names and whatever PATH holds, with the argument whole.
TEST_F(RunTask, AProgramBesideThisOneStartsOnTheArgument) {
    setenv("PATH", "/nonexistent", 1);
    const struct {
        std::string line;
        std::vector<std::string> arguments;
    } cases[] = {
        {"cardfile.exe /home/user/My Cards/list.crd", {"/home/user/My Cards/list.crd"}},
        {"cardfile.exe", {}},
    };
    for (const auto& c : cases) {
        // A result above 32 means that the program was started; the failures below give small
        // codes such as 2.
        ASSERT_GT(WinExecBeside("quarn_argv_probe", c.line.c_str(), SW_SHOW), 32) << c.line;
        probe_result got = wait_for_probe();
        ASSERT_TRUE(got.ran) << c.line;
        EXPECT_EQ(got.arguments, c.arguments) << c.line;
    }
    EXPECT_EQ(WinExecBeside("no-such-program-of-tavrin", "cardfile.exe x", SW_SHOW), 2);
    EXPECT_EQ(WinExecBeside("../bin", "cardfile.exe x", SW_SHOW), 2);
}

TEST(WinExec, Results) {
    EXPECT_GT(WinExec("true", SW_SHOW), 32);
    EXPECT_EQ(WinExec("no-such-program-of-tavrin", SW_SHOW), 2);
    EXPECT_EQ(WinExec(nullptr, SW_SHOW), 2);
}

}  // namespace
