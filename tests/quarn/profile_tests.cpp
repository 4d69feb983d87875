// The profile services and INITFILE on a configuration folder of the test's
// own: what is written reads back exactly, everything else in the file
// survives, and no write by two processes, no crash and no damaged file
// loses a key.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "platform/profile.h"
#include "platform/profile_testing.h"
#include "quarn/quarn.h"
#include "tests/quarn/file_bytes.h"
#include "tests/support/file_faults.h"

namespace fs = std::filesystem;

namespace {

// Runs the profile calls against a win.ini in a temporary folder that the Profile fixture makes
// the configuration root through XDG_CONFIG_HOME. A typical test seeds the file with write_bytes,
// lets the profile functions or an INITFILE act on it, then checks the value through get and the
// raw form through read_bytes. Tests of crashes, pipes and simultaneous writers fork children,
// which inherit the variable and so work on the same folder. The environment and the write hook
// outlast a test body, so TearDown has to put them back.
void write_bytes(const fs::path& path, const std::string& bytes) {
    fs::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// The default "<absent>" tells a missing key from an empty value. The string is built from the
// returned length, so embedded NULs in a list of names would survive; values of up to 1023
// characters fit.
std::string get(const char* section, const char* key, const char* dflt = "<absent>") {
    char buffer[1024];
    int n = GetProfileString(section, key, dflt, buffer, sizeof buffer);
    return std::string(buffer, static_cast<size_t>(n));
}

class Profile : public ::testing::Test {
protected:
    void SetUp() override {
        // A writable array, because mkdtemp replaces the X's in place.
        char pattern[] = "/tmp/quarn-profile-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        root = pattern;
        const char* old = std::getenv("XDG_CONFIG_HOME");
        // Copied at once, since the setenv below may invalidate the pointer that getenv returned.
        // had_config keeps an unset variable apart from one set to an empty string.
        if (old != nullptr) saved_config = old;
        had_config = old != nullptr;
        setenv("XDG_CONFIG_HOME", root.c_str(), 1);
        ASSERT_TRUE(quarn_bind(nullptr));
    }
    void TearDown() override {
        profile_set_write_hook(nullptr);
        if (had_config)
            setenv("XDG_CONFIG_HOME", saved_config.c_str(), 1);
        else
            unsetenv("XDG_CONFIG_HOME");
        std::error_code ignored;
        // A test that took the file's permissions away may have stopped before restoring them. The
        // error code absorbs the case where there is no win.ini, which would otherwise throw out
        // of TearDown.
        fs::permissions(win_ini(), fs::perms::owner_all, ignored);
        fs::remove_all(root, ignored);
    }
    fs::path win_ini() const { return root / "tavrin" / "win.ini"; }

    fs::path root;
    std::string saved_config;
    bool had_config = false;
};

TEST_F(Profile, MainProfileIsWinIniInTheConfigurationFolder) {
    EXPECT_EQ(profile_directory(), (root / "tavrin").string());
    ASSERT_NE(WriteProfileString("tavrin", "DirSubdir", "1"), 0);
    // Neither the folder nor the file existed before, so the first write has to create both.
    EXPECT_EQ(read_bytes(win_ini()), "[tavrin]\nDirSubdir=1\n");

    // Without XDG_CONFIG_HOME the folder is under the home directory.
    std::string home = std::getenv("HOME") != nullptr ? std::getenv("HOME") : "";
    unsetenv("XDG_CONFIG_HOME");
    setenv("HOME", root.c_str(), 1);
    EXPECT_EQ(profile_directory(), (root / ".config" / "tavrin").string());
    setenv("HOME", home.c_str(), 1);
}

TEST_F(Profile, ValuesReadBackExactly) {
    const std::string values[] = {
        "plain",
        "",
        "  blanks at both ends  ",
        "\tleading tab",
        "trailing tab\t",
        " ",
        "\"quoted\"",
        "\"",
        "a\"b",
        "back\\slash",
        "C:\\",
        "\\x41 stays as typed",
        "semi;colon # hash",
        "equals=sign",
        "line\r\nbreak",
        "\n[windows]\nload=evil",
        "bytes \x80\xE9\xFF",
        "control \x01\x1F\x7F",
        std::string(255, 'z'),
        " " + std::string(253, 'y') + " ",
    };
    // A new profile, and one that an editor saved with a byte-order mark
    // and CR LF line ends.
    const std::string starts[] = {"", "\xEF\xBB\xBF[tavrin]\r\nOld=1\r\n"};
    // Both starts run the same values; the first also shows that a missing file is no obstacle.
    for (const std::string& start : starts) {
        std::error_code ignored;
        fs::remove(win_ini(), ignored);
        if (!start.empty()) write_bytes(win_ini(), start);
        int i = 0;
        for (const std::string& value : values) {
            std::string key = "Key" + std::to_string(i++);
            ASSERT_NE(WriteProfileString("tavrin", key.c_str(), value.c_str()), 0) << key;
            char buffer[300];
            int n = GetProfileString("tavrin", key.c_str(), "<absent>", buffer, sizeof buffer);
            EXPECT_EQ(std::string(buffer, static_cast<size_t>(n)), value) << key;
            // The check above relies on the returned length, this one on the terminator, so the
            // two must agree on where the value ends.
            EXPECT_EQ(std::string(buffer), value) << key;
        }
        // Written one after another, each is still there.
        i = 0;
        // A second pass over the whole list catches a write that damaged a key stored earlier,
        // which the check right after each write would miss.
        for (const std::string& value : values) {
            std::string key = "Key" + std::to_string(i++);
            EXPECT_EQ(get("tavrin", key.c_str()), value) << key;
        }
        if (!start.empty()) {
            EXPECT_EQ(get("tavrin", "Old"), "1");
            std::string bytes = read_bytes(win_ini());
            // The search begins after the original bytes: 3 for the mark, 10 for the header line
            // and 7 for Old=1 make 20. A match from there on means that the keys went into a
            // duplicate section.
            EXPECT_EQ(bytes.find("[tavrin]", start.size()), std::string::npos) << "a second section";
            EXPECT_EQ(bytes.compare(0, start.size(), start), 0) << "the file's start changed";
            // Every line the writes added ends as the editor's lines do.
            for (size_t lf = bytes.find('\n'); lf != std::string::npos; lf = bytes.find('\n', lf + 1))
                EXPECT_EQ(bytes[lf - 1], '\r') << "a line end other than CR LF at " << lf;
        }
    }
}

TEST_F(Profile, SectionsAndKeysIgnoreCase) {
    ASSERT_NE(WriteProfileString("tavrin", "DirPath", "one"), 0);
    EXPECT_EQ(get("TAVRIN", "dirpath"), "one");
    // The differently spelled names find the existing line, and just its value is replaced.
    ASSERT_NE(WriteProfileString("Tavrin", "DIRPATH", "two"), 0);
    EXPECT_EQ(get("tavrin", "DirPath"), "two");
    // One section, one key line, keeping the spelling it was first given.
    EXPECT_EQ(read_bytes(win_ini()), "[tavrin]\nDirPath=two\n");
}

TEST_F(Profile, EverythingElseInTheFileSurvives) {
    write_bytes(win_ini(),
                "; my profile\n"
                "[windows]\n"
                "load=\n"
                "\n"
                "[tavrin]\n"
                "DirPath=C:\\\n"
                "; keep me\n"
                "MergeNoDup=1\n"
                "\n"
                "[other]\n"
                "x = y\n"
                "not a key line\n");
    // The key exists, so its value changes in place and the comment line above it stays where it
    // was.
    ASSERT_NE(WriteProfileString("tavrin", "MergeNoDup", "0"), 0);
    // A new key goes under the last key of its section, ahead of the blank line that separates it
    // from [other].
    ASSERT_NE(WriteProfileString("tavrin", "NewKey", "v"), 0);
    // A new section goes to the end of the file, set off by a blank line.
    ASSERT_NE(WriteProfileString("fresh", "k", "v"), 0);
    EXPECT_EQ(read_bytes(win_ini()),
              "; my profile\n"
              "[windows]\n"
              "load=\n"
              "\n"
              "[tavrin]\n"
              "DirPath=C:\\\n"
              "; keep me\n"
              "MergeNoDup=0\n"
              "NewKey=v\n"
              "\n"
              "[other]\n"
              "x = y\n"
              "not a key line\n"
              "\n"
              "[fresh]\n"
              "k=v\n");
    // The blanks around the equals sign are still in the file but belong to neither the key nor
    // the value.
    EXPECT_EQ(get("other", "x"), "y");
}

// What a user's editor left keeps its form: a write changes the one key and
// adds lines in the file's own line end, with the UTF-8 byte-order mark that
// some editors put in front still in front, and values never keep a CR.
TEST_F(Profile, FilesKeepTheFormTheirEditorGaveThem) {
    const std::string bom = "\xEF\xBB\xBF";
    struct {
        const char* what;
        std::string before;
        const char* a;  // A and B as read before the writes
        const char* b;
        // Each name ends with a NUL that the returned length counts, so "tavrin" takes 7 and the
        // three names take 8 + 7 + 6 = 21. The lengths are spelled out because a string built from
        // the bare literal would stop at the first NUL.
        std::string sections;  // as GetProfileString lists them
        // A is replaced where it stands and C is added. A last line without an end gets one first,
        // as B=2 does in the first case, and a file without line ends, such as the lone mark, gets
        // LF.
        std::string after;     // once A=3 and C=4 are written
    } cases[] = {
        {"CR LF, last line without one", "[tavrin]\r\nA=1\r\nB=2", "1", "2", std::string("tavrin\0", 7),
         "[tavrin]\r\nA=3\r\nB=2\r\nC=4\r\n"},
        {"CR LF, a lone CR ends the file", "[tavrin]\r\nA=1\r\nB=2\r", "1", "2", std::string("tavrin\0", 7),
         "[tavrin]\r\nA=3\r\nB=2\r\nC=4\r\n"},
        {"CR LF, blanks around values", "[tavrin]\r\nA = 1 \r\nB=\"2 \"\r\n", "1", "2 ", std::string("tavrin\0", 7),
         "[tavrin]\r\nA=3\r\nB=\"2 \"\r\nC=4\r\n"},
        {"mark, LF", bom + "[tavrin]\nA=1\nB=2\n", "1", "2", std::string("tavrin\0", 7),
         bom + "[tavrin]\nA=3\nB=2\nC=4\n"},
        {"mark, blanks before the first header", bom + "  [tavrin]\nA=1\nB=2\n", "1", "2", std::string("tavrin\0", 7),
         bom + "  [tavrin]\nA=3\nB=2\nC=4\n"},
        {"mark, CR LF, other sections and comments",
         bom + "; mine\r\n[windows]\r\nload=\r\n\r\n[tavrin]\r\nA=1\r\nB=2\r\n\r\n[other]\r\nx=y\r\n", "1", "2",
         std::string("windows\0tavrin\0other\0", 21),
         bom + "; mine\r\n[windows]\r\nload=\r\n\r\n[tavrin]\r\nA=3\r\nB=2\r\nC=4\r\n\r\n[other]\r\nx=y\r\n"},
        {"mark, CR LF, section added after another", bom + "[other]\r\nx=y", "<absent>", "<absent>",
         std::string("other\0", 6), bom + "[other]\r\nx=y\r\n\r\n[tavrin]\r\nA=3\r\nC=4\r\n"},
        {"nothing but the mark", bom, "<absent>", "<absent>", "", bom + "[tavrin]\nA=3\nC=4\n"},
    };
    for (const auto& c : cases) {
        write_bytes(win_ini(), c.before);
        EXPECT_EQ(get("tavrin", "A"), c.a) << c.what;
        // Other spellings of the section and key than the file has, so the mark and the line ends
        // are tried together with the case rule.
        EXPECT_EQ(get("TAVRIN", "b"), c.b) << c.what;
        char names[256];
        // A null section with a null key asks for the list of section names.
        int n = GetProfileString(nullptr, nullptr, "", names, sizeof names);
        EXPECT_EQ(std::string(names, static_cast<size_t>(n)), c.sections) << c.what;
        ASSERT_NE(WriteProfileString("tavrin", "A", "3"), 0) << c.what;
        ASSERT_NE(WriteProfileString("tavrin", "C", "4"), 0) << c.what;
        EXPECT_EQ(read_bytes(win_ini()), c.after) << c.what;
        EXPECT_EQ(get("tavrin", "A"), "3") << c.what;
        EXPECT_EQ(get("tavrin", "C"), "4") << c.what;
    }
}

// A write that adds lines at the end of the file keeps every byte of the
// line that ended it, however many CRs stand at its end.
TEST_F(Profile, AWriteAtTheEndKeepsTheLastLineWhole) {
    const struct {
        std::string before;
        // Just an LF is added after the CRs already there, even in a CR LF file: "value\r\r"
        // becomes "value\r\r\n". The separating blank line then uses the file's own line end. In
        // the last case the section is already the final one, so no blank line comes between.
        std::string after;  // once tavrin/A=3 is written
    } cases[] = {
        {"[other]\nkey=value\r\r", "[other]\nkey=value\r\r\n\n[tavrin]\nA=3\n"},
        {"[other]\r\nkey=value\r\r", "[other]\r\nkey=value\r\r\n\r\n[tavrin]\r\nA=3\r\n"},
        {"[other]\nkey=value\r", "[other]\nkey=value\r\n\n[tavrin]\nA=3\n"},
        {"[other]\nkey=value\r\r\r", "[other]\nkey=value\r\r\r\n\n[tavrin]\nA=3\n"},
        {"[tavrin]\nB=x\r\r", "[tavrin]\nB=x\r\r\nA=3\n"},
    };
    for (const auto& c : cases) {
        write_bytes(win_ini(), c.before);
        // Read before the write and compared after it, because ending the last line must not
        // change how its trailing CRs are read. Where a case lacks the key, both reads give
        // "<absent>".
        const std::string other = get("other", "key");
        const std::string b = get("tavrin", "B");
        ASSERT_NE(WriteProfileString("tavrin", "A", "3"), 0);
        EXPECT_EQ(read_bytes(win_ini()), c.after) << testing::PrintToString(c.before);
        EXPECT_EQ(get("other", "key"), other) << testing::PrintToString(c.before);
        EXPECT_EQ(get("tavrin", "B"), b) << testing::PrintToString(c.before);
    }
}

// Each call a write makes on the profile's folder (the lock's open, the
// reading of the file, the temporary file's open, each write, the sync, the
// close, the rename) failing in turn: the write reports the failure and the
// file stays byte for byte, with nothing of the write left beside it. A read
// whose call fails gives the caller's default.
TEST_F(Profile, EveryFileCallFailingInTurnLosesNothing) {
    // The two texts differ in one character, the value of A, so a partial or misplaced change
    // would show.
    const std::string before = "; mine\r\n[windows]\r\nload=\r\n\r\n[tavrin]\r\nA=1\r\n[other]\r\nx=y\r\n";
    const std::string after = "; mine\r\n[windows]\r\nload=\r\n\r\n[tavrin]\r\nA=3\r\n[other]\r\nx=y\r\n";
    auto left_beside = [&] {
        std::vector<std::string> names;  // the lock file aside, which stays by design
        for (const auto& e : fs::directory_iterator(root / "tavrin"))
            if (e.path().filename() != "win.ini.lock") names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    };
    std::set<std::string> failed;
    for (int n = 1;; ++n) {
        write_bytes(win_ini(), before);
        // Made after the seeding, so that the countdown to the n-th call starts with the write
        // under test.
        file_faults faults(root.string(), n);
        const int written = WriteProfileString("tavrin", "A", "3");
        // No failure was triggered, so the write needed fewer than n calls: each earlier position
        // has been tried, and this undisturbed run has to succeed.
        if (faults.failed_call().empty()) {
            EXPECT_NE(written, 0);
            EXPECT_EQ(read_bytes(win_ini()), after);
            break;
        }
        SCOPED_TRACE("call " + std::to_string(n) + ": " + faults.failed_call());
        failed.insert(faults.failed_call());
        EXPECT_EQ(written, 0);
        EXPECT_EQ(read_bytes(win_ini()), before);
        // A temporary file left by the failed write would appear as a second name.
        EXPECT_EQ(left_beside(), std::vector<std::string>{"win.ini"});
    }
    // Guards the loop itself: if the write stopped making one of these kinds of call, or the
    // faults missed it, the loop would still pass while testing less.
    EXPECT_EQ(failed, (std::set<std::string>{"close", "open", "open_temporary", "read", "rename", "sync", "write"}));

    write_bytes(win_ini(), before);
    // The same walk for a read, which ends at the first n that the read does not reach.
    for (int n = 1;; ++n) {
        file_faults faults(root.string(), n);
        const std::string value = get("tavrin", "A");
        if (faults.failed_call().empty()) {
            EXPECT_EQ(value, "1");
            break;
        }
        EXPECT_EQ(value, "<absent>") << "call " << n << ": " << faults.failed_call();
        EXPECT_EQ(read_bytes(win_ini()), before);
    }
}

TEST_F(Profile, ALineBreakCannotInjectAKeyOrASection) {
    ASSERT_NE(WriteProfileString("tavrin", "Title", "1\n[windows]\nload=evil\r\nTitle=2"), 0);
    EXPECT_EQ(get("windows", "load"), "<absent>");
    // The value has to come back with its breaks intact, so dropping or cutting them would not
    // pass either.
    EXPECT_EQ(get("tavrin", "Title"), "1\n[windows]\nload=evil\r\nTitle=2");
    char names[256];
    int n = GetProfileString(nullptr, nullptr, "", names, sizeof names);
    // One name in the list shows that the "[windows]" inside the value was not taken for a header.
    EXPECT_EQ(std::string(names, static_cast<size_t>(n)), std::string("tavrin\0", 7));

    // Names that would start a line of their own are refused, and the file
    // stays as it was.
    std::string before = read_bytes(win_ini());
    EXPECT_EQ(WriteProfileString("tavrin", "a\nb", "1"), 0);
    // Written out, this would be the line "a=b=1", which reads as key a with the value "b=1".
    EXPECT_EQ(WriteProfileString("tavrin", "a=b", "1"), 0);
    EXPECT_EQ(WriteProfileString("tavrin", "[x]", "1"), 0);
    // The bracket inside the name could close the header early.
    EXPECT_EQ(WriteProfileString("tav]rin", "k", "1"), 0);
    EXPECT_EQ(WriteProfileString("tav\nrin", "k", "1"), 0);
    EXPECT_EQ(read_bytes(win_ini()), before);
}

TEST_F(Profile, HandWrittenValues) {
    write_bytes(win_ini(),
                "[tavrin]\n"
                "Spaced =  around the value  \n"
                "Quoted=\"C:\\dir\"\n"
                "Number=12abc\n"
                "Negative=-5\n"
                "Word=x\n"
                "Empty=\n");
    EXPECT_EQ(get("tavrin", "Spaced"), "around the value");
    EXPECT_EQ(get("tavrin", "Quoted"), "\"C:\\dir\"");  // not what the writer makes: kept as it stands
    // Reading stops at the first character that is not part of the number, so "12abc" gives 12.
    EXPECT_EQ(GetProfileInt("tavrin", "Number", 7), 12);
    EXPECT_EQ(GetProfileInt("tavrin", "Negative", 7), -5);
    // The key is there but holds no digits, which gives 0; the default 7 is for a key or section
    // that is missing.
    EXPECT_EQ(GetProfileInt("tavrin", "Word", 7), 0);
    EXPECT_EQ(GetProfileInt("tavrin", "Empty", 7), 0);
    EXPECT_EQ(GetProfileInt("tavrin", "Absent", 7), 7);
    EXPECT_EQ(GetProfileInt("nosection", "Number", 7), 7);
}

TEST_F(Profile, ADamagedProfileReadsAsMissingAndIsNeverReplaced) {
    // The length is given because the text contains a NUL: 9 bytes of header line, 10 of key line
    // and 3 of damage make 22.
    const std::string damaged = std::string("[tavrin]\nDirPath=x\n\0\x01\x02", 22);
    write_bytes(win_ini(), damaged);
    EXPECT_EQ(get("tavrin", "DirPath"), "<absent>");
    EXPECT_EQ(GetProfileInt("tavrin", "DirPath", 3), 3);
    // The write reports failure, because a new file built from a profile that reads as missing
    // would lose what the old one still holds.
    EXPECT_EQ(WriteProfileString("tavrin", "DirPath", "new"), 0);
    EXPECT_EQ(read_bytes(win_ini()), damaged);
}

TEST_F(Profile, AProfileThatIsNotAFileIsLeftAlone) {
    // Makes a folder with the profile's own name, so that opening it as a file cannot work.
    fs::create_directories(win_ini());
    EXPECT_EQ(get("tavrin", "DirPath"), "<absent>");
    EXPECT_EQ(WriteProfileString("tavrin", "DirPath", "new"), 0);
    EXPECT_TRUE(fs::is_directory(win_ini()));
}

TEST_F(Profile, APipeInPlaceOfTheProfileNeitherBlocksNorIsReplaced) {
    fs::create_directories(win_ini().parent_path());
    ASSERT_EQ(mkfifo(win_ini().c_str(), 0600), 0);
    // In a process of its own, so that a read that waits on the pipe ends
    // in a failure here rather than in a test that never finishes.
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        // Opening a pipe for reading can wait for a writer that does not exist. The alarm then
        // ends the child by a signal, which the parent sees as WIFEXITED being false.
        alarm(10);
        bool ok = get("tavrin", "DirPath") == "<absent>" && GetProfileInt("tavrin", "DirSubdir", 7) == 7 &&
                  WriteProfileString("tavrin", "DirPath", "new") == 0;
        // _exit leaves without running the exit handlers and flushing the buffers that the child
        // copied from the test process.
        _exit(ok ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status)) << "the profile calls waited on the pipe";
    EXPECT_EQ(WIFEXITED(status) ? WEXITSTATUS(status) : -1, 0);
    // The child's write must not have renamed an ordinary file over the pipe.
    EXPECT_EQ(fs::status(win_ini()).type(), fs::file_type::fifo);
}

TEST_F(Profile, AnUnreadableProfileIsLeftAlone) {
    if (geteuid() == 0) GTEST_SKIP() << "file permissions do not bind root";
    write_bytes(win_ini(), "[tavrin]\nDirPath=x\n");
    fs::permissions(win_ini(), fs::perms::none);
    EXPECT_EQ(get("tavrin", "DirPath"), "<absent>");
    // The folder is still writable, so a rename over the file would go through; the write has to
    // refuse by itself, or DirPath would be lost.
    EXPECT_EQ(WriteProfileString("tavrin", "Other", "y"), 0);
    // Read permission has to come back before the bytes can be compared.
    fs::permissions(win_ini(), fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(read_bytes(win_ini()), "[tavrin]\nDirPath=x\n");
}

TEST_F(Profile, NullValueRemovesTheKeyAndNullKeyTheSection) {
    write_bytes(win_ini(), "[a]\nk=1\nj=2\n\n[b]\nk=3\n");
    ASSERT_NE(WriteProfileString("a", "k", nullptr), 0);
    EXPECT_EQ(read_bytes(win_ini()), "[a]\nj=2\n\n[b]\nk=3\n");
    // The header, the remaining key and the blank line after them go together, so the file now
    // starts with [b].
    ASSERT_NE(WriteProfileString("a", nullptr, nullptr), 0);
    EXPECT_EQ(read_bytes(win_ini()), "[b]\nk=3\n");
}

// Each write reads the file, changes it and replaces it, so two writers without a common lock
// could overwrite each other's keys. Four children with 40 keys each must leave 160.
TEST_F(Profile, TwoProcessesWritingAtOnceKeepEachOthersKeys) {
    constexpr int writers = 4;
    constexpr int keys = 40;
    int gate[2];
    ASSERT_EQ(pipe(gate), 0);
    std::vector<pid_t> children;
    for (int w = 0; w < writers; ++w) {
        pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            // The child drops its own copy of the write end; while a copy stays open somewhere,
            // the read below cannot reach end of file.
            close(gate[1]);
            char go;
            // The byte never comes: once the last write end is closed, read returns 0 and the
            // child goes on. A negative result alone is an error.
            if (read(gate[0], &go, 1) < 0) _exit(2);  // all start together
            for (int k = 0; k < keys; ++k) {
                std::string key = "w" + std::to_string(w) + "k" + std::to_string(k);
                if (WriteProfileString("tavrin", key.c_str(), key.c_str()) == 0) _exit(1);
            }
            _exit(0);
        }
        children.push_back(pid);
    }
    close(gate[0]);
    close(gate[1]);  // opens the gate
    for (pid_t pid : children) {
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    // Checked after the children have finished, so a key lost to a later writer's replacement
    // shows as "<absent>".
    for (int w = 0; w < writers; ++w)
        for (int k = 0; k < keys; ++k) {
            std::string key = "w" + std::to_string(w) + "k" + std::to_string(k);
            EXPECT_EQ(get("tavrin", key.c_str()), key);
        }
}

// Global because the hook receives nothing but the stage's name. The child sets it after the fork,
// so the parent's copy stays null.
const char* kill_stage = nullptr;

// SIGKILL cannot be caught, so no destructor or handler gets to tidy up, as in a real crash.
void kill_at_stage(const char* stage) {
    if (std::string(stage) == kill_stage) raise(SIGKILL);
}

TEST_F(Profile, AWriterKilledMidWriteLeavesTheOldFileWhole) {
    // Both stages come before the new file takes the old one's place, so the profile must be
    // unchanged after either. In the second round it also holds the After key from the first.
    for (const char* stage : {"half-written", "written"}) {
        ASSERT_NE(WriteProfileString("tavrin", "Kept", std::string(800, 'k').c_str()), 0);
        const std::string before = read_bytes(win_ini());
        pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            kill_stage = stage;
            profile_set_write_hook(kill_at_stage);
            WriteProfileString("tavrin", "New", std::string(800, 'n').c_str());
            _exit(0);
        }
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        // Proves that the stage was reached: a child whose hook did not fire would leave through
        // _exit(0), and the comparison below would mean little.
        ASSERT_TRUE(WIFSIGNALED(status)) << stage;
        EXPECT_EQ(read_bytes(win_ini()), before) << stage;
        // The dead writer's lock went with it: the next write goes through.
        ASSERT_NE(WriteProfileString("tavrin", "After", "1"), 0) << stage;
        EXPECT_EQ(get("tavrin", "After"), "1");
        // ... and takes away what the dead one left beside the profile.
        for (const auto& entry : fs::directory_iterator(win_ini().parent_path()))
            EXPECT_TRUE(entry.path().filename() == "win.ini" || entry.path().filename() == "win.ini.lock")
                << entry.path().filename();
        EXPECT_EQ(get("tavrin", "Kept"), std::string(800, 'k'));
    }
}

TEST_F(Profile, OtherFilesBesideTheProfileAreLeftAlone) {
    write_bytes(root / "tavrin" / "win.ini.backup", "mine");
    // Close to the name a leftover of the writer's own might have. The write that follows clears
    // away such leftovers and must not take a user's file for one.
    write_bytes(root / "tavrin" / "win.ini.new-abc", "mine too");
    ASSERT_NE(WriteProfileString("tavrin", "Key", "v"), 0);
    EXPECT_EQ(read_bytes(root / "tavrin" / "win.ini.backup"), "mine");
    EXPECT_EQ(read_bytes(root / "tavrin" / "win.ini.new-abc"), "mine too");
}

TEST_F(Profile, PrivateProfilesLiveInTheSameFolder) {
    ASSERT_NE(WritePrivateProfileString("sec", "k", "v", "other.ini"), 0);
    EXPECT_EQ(read_bytes(root / "tavrin" / "other.ini"), "[sec]\nk=v\n");
    EXPECT_FALSE(fs::exists(win_ini()));
    char buffer[16];
    // The result is the length of the value without its terminator, 1 for "v".
    EXPECT_EQ(GetPrivateProfileString("SEC", "K", "", buffer, sizeof buffer, "other.ini"), 1);
    EXPECT_STREQ(buffer, "v");
    // The key exists but "v" has no digits, so the answer is 0 and not the default 5.
    EXPECT_EQ(GetPrivateProfileInt("sec", "k", 5, "other.ini"), 0);
    // The backslash in the name separates folders, and the missing folder is created by the write.
    ASSERT_NE(WritePrivateProfileString("sec", "k", "v", "sub\\deeper.ini"), 0);
    EXPECT_TRUE(fs::exists(root / "tavrin" / "sub" / "deeper.ini"));
}

// ---- INITFILE, as the program uses it ---------------------------------------

TEST_F(Profile, InitfileGetintAndPutint) {
    INITFILE ini("tavrin");
    // The key does not exist yet, so this is the default coming back.
    EXPECT_EQ(ini.GETINT("MergeNoDup", 1), 1);
    EXPECT_NE(ini.PUTINT("MergeNoDup", 9), 0);
    EXPECT_EQ(ini.GETINT("MergeNoDup", 1), 9);
}

TEST_F(Profile, PutintWritesPlainDecimal) {
    struct {
        int16_t value;
        const char* text;
    } cases[] = {{-5, "-5"}, {32767, "32767"}, {-32768, "-32768"}, {0, "0"}, {9, "9"}, {100, "100"}};
    INITFILE ini("tavrin");
    for (const auto& c : cases) {
        ASSERT_NE(ini.PUTINT("Value", c.value), 0);
        // Each round overwrites the same key, so the whole file can be compared and a leftover
        // digit of a longer value would show, as when 0 follows -32768.
        EXPECT_EQ(read_bytes(win_ini()), std::string("[tavrin]\nValue=") + c.text + "\n");
        EXPECT_EQ(ini.GETINT("Value", 1), c.value);
    }
}

TEST_F(Profile, GetstringCutsToTheBuffer) {
    INITFILE ini("tavrin");
    ASSERT_NE(ini.PUTSTRING("Long", "abcdefgh"), 0);
    // The size counts the terminator: 6 leaves room for "abcde", 9 just holds the eight
    // characters, and 1 yields an empty string. A default is cut the same way, so "defaultvalue"
    // with 4 becomes "def".
    struct {
        const char* key;
        const char* dflt;
        int16_t size;
        const char* expected;
    } cases[] = {
        {"Long", "", 6, "abcde"}, {"Long", "", 9, "abcdefgh"},          {"Long", "", 100, "abcdefgh"},
        {"Long", "", 1, ""},      {"Absent", "defaultvalue", 4, "def"}, {"Absent", "dflt", 80, "dflt"},
    };
    for (const auto& c : cases) {
        char buffer[128];
        // Filling the buffer makes a write beyond the given size visible at buffer[c.size]. The
        // largest size, 100, keeps that index inside the 128 bytes.
        std::memset(buffer, 'X', sizeof buffer);
        int16_t n = ini.GETSTRING(c.key, buffer, c.dflt, c.size);
        EXPECT_STREQ(buffer, c.expected) << c.key << " size " << c.size;
        EXPECT_EQ(n, static_cast<int16_t>(std::strlen(c.expected)));
        EXPECT_EQ(buffer[c.size], 'X') << "written past the buffer";
    }
}

TEST_F(Profile, InitfileValuesRoundTrip) {
    INITFILE ini("tavrin");
    for (std::string value : {std::string("  a b  "), std::string(""), std::string(255, 'q')}) {
        ASSERT_NE(ini.PUTSTRING("ExtractTitle", value.c_str()), 0);
        // Just large enough for the longest value, 255 characters and the terminator.
        char buffer[256];
        ini.GETSTRING("ExtractTitle", buffer, "<absent>", sizeof buffer);
        EXPECT_EQ(std::string(buffer), value);
    }
}

TEST_F(Profile, TwoArgumentFormWithoutFileIsWinIni) {
    INITFILE one("tavrin");
    INITFILE two("tavrin", nullptr);
    ASSERT_NE(two.PUTSTRING("Key", "v"), 0);
    char buffer[8];
    one.GETSTRING("Key", buffer, "", sizeof buffer);
    EXPECT_STREQ(buffer, "v");
    EXPECT_EQ(read_bytes(win_ini()), "[tavrin]\nKey=v\n");

    // The same section and key in a named file are a separate value, so p must not replace the v
    // in win.ini.
    INITFILE priv("tavrin", "private.ini");
    ASSERT_NE(priv.PUTSTRING("Key", "p"), 0);
    priv.GETSTRING("Key", buffer, "", sizeof buffer);
    EXPECT_STREQ(buffer, "p");
    one.GETSTRING("Key", buffer, "", sizeof buffer);
    EXPECT_STREQ(buffer, "v");
}

// How many profile rewrites reached the rename since the count was reset.
int rewrites = 0;
void count_rewrite(const char* stage) {
    // Counts one stage of the several a rewrite passes through, so that each rewrite adds one.
    if (std::string(stage) == "written") ++rewrites;
}

TEST_F(Profile, TextIsUtf8OnDiskAndWindows1252InTheProgram) {
    struct row {
        const char* what;
        std::string file;      // the profile before the program reads it
        std::string expected;  // ExtractTitle as the program reads it
    };
    // Text that is valid UTF-8 is converted: C3 BC becomes FC, and E2 82 AC becomes 80. A bare FC
    // followed by n is not valid UTF-8, so those bytes are taken as they stand. The arrow has no
    // counterpart and reads as a question mark.
    const row rows[] = {
        {"UTF-8", "[tavrin]\nExtractTitle=M\xC3\xBCnchen \xE2\x82\xAC\n", "M\xFCnchen \x80"},
        {"Windows-1252 from before", "[tavrin]\nExtractTitle=M\xFCnchen \x80\n", "M\xFCnchen \x80"},
        {"a character Windows-1252 lacks", "[tavrin]\nExtractTitle=\xE2\x86\x92 \xC3\xBC\n", "? \xFC"},
        {"undefined bytes as their controls", "[tavrin]\nExtractTitle=\xC2\x81\xC2\x9D\n", "\x81\x9D"},
        {"ASCII either way", "[tavrin]\nExtractTitle=plain\n", "plain"},
    };
    for (const row& r : rows) {
        write_bytes(win_ini(), r.file);
        EXPECT_EQ(get("tavrin", "ExtractTitle"), r.expected) << r.what;
    }

    // Every byte the program may hold comes back from the file as it was.
    std::string all;
    // Starts at 1 because a NUL would end the string, and leaves out CR and LF, which
    // ValuesReadBackExactly covers; that makes 253 bytes.
    for (int b = 1; b < 256; ++b)
        if (b != '\r' && b != '\n') all += static_cast<char>(b);
    fs::remove(win_ini());
    ASSERT_NE(WriteProfileString("tavrin", "All", all.c_str()), 0);
    EXPECT_EQ(get("tavrin", "All"), all);

    // What is written is UTF-8; lines written before in Windows-1252 keep
    // their bytes and still read as they did.
    write_bytes(win_ini(),
                "[other]\nold=gr\xFC\xDF"
                "e\n[tavrin]\n");
    ASSERT_NE(WriteProfileString("tavrin", "ExtractTitle", "Z\xFCrich \x80"), 0);
    EXPECT_EQ(read_bytes(win_ini()),
              "[other]\nold=gr\xFC\xDF"
              "e\n[tavrin]\nExtractTitle=Z\xC3\xBCrich \xE2\x82\xAC\n");
    EXPECT_EQ(get("tavrin", "ExtractTitle"), "Z\xFCrich \x80");
    // The file now holds both encodings, so a reader that chose one for the whole file would get
    // this value or the one above wrong.
    EXPECT_EQ(get("other", "old"),
              "gr\xFC\xDF"
              "e");
}

TEST_F(Profile, ABatchIsOneRewriteAndNoneWhenNothingChanged) {
    // Set before the batch opens; TearDown removes it again.
    profile_set_write_hook(count_rewrite);
    write_bytes(win_ini(), "; mine\n[tavrin]\nA=1\n[other]\nkept=yes\n");
    rewrites = 0;
    {
        // Writes are held back until the object goes out of scope, so the brace that closes this
        // block is where the file changes.
        profile_batch batch;
        for (int i = 0; i < 15; ++i)
            ASSERT_NE(WriteProfileString("tavrin", ("K" + std::to_string(i)).c_str(), std::to_string(i).c_str()), 0);
        ASSERT_NE(WriteProfileString("tavrin", "A", nullptr), 0);
        // Inside the batch, reads see its writes; the file does not yet.
        EXPECT_EQ(get("tavrin", "K7"), "7");
        EXPECT_EQ(get("tavrin", "A"), "<absent>");
        EXPECT_EQ(rewrites, 0);
        EXPECT_EQ(read_bytes(win_ini()), "; mine\n[tavrin]\nA=1\n[other]\nkept=yes\n");
    }
    // Fifteen new keys and one removal together cost a single rewrite.
    EXPECT_EQ(rewrites, 1);
    EXPECT_EQ(get("tavrin", "K14"), "14");
    EXPECT_EQ(get("tavrin", "A"), "<absent>");
    EXPECT_EQ(get("other", "kept"), "yes");

    // The same values again, in a batch or alone: the file is not touched.
    struct stat before {};
    // A rewrite renames a new file into place, which changes the inode, so an equal inode at the
    // end shows that the file was not replaced even with the same bytes.
    ASSERT_EQ(stat(win_ini().c_str(), &before), 0);
    rewrites = 0;
    {
        profile_batch batch;
        for (int i = 0; i < 15; ++i)
            WriteProfileString("tavrin", ("K" + std::to_string(i)).c_str(), std::to_string(i).c_str());
        {
            // Ending the inner batch must not flush the outer one, which the check after this
            // block confirms by the count.
            profile_batch nested;
            WriteProfileString("tavrin", "K0", "0");
        }
        EXPECT_EQ(rewrites, 0) << "a nested batch ends with the outer one";
    }
    // Outside a batch the same rule holds: writing the value that is already stored causes no
    // rewrite.
    WriteProfileString("tavrin", "K1", "1");
    EXPECT_EQ(rewrites, 0);
    struct stat after {};
    ASSERT_EQ(stat(win_ini().c_str(), &after), 0);
    EXPECT_EQ(before.st_ino, after.st_ino);
}

TEST_F(Profile, ABatchKeepsWhatAnotherCopyWroteMeanwhile) {
    ASSERT_NE(WriteProfileString("tavrin", "Mine", "old"), 0);
    {
        profile_batch batch;
        // Reads before the other process writes, so that the batch has already seen a state of the
        // file that will be out of date when it ends.
        EXPECT_EQ(get("tavrin", "Mine"), "old");
        ASSERT_NE(WriteProfileString("tavrin", "Mine", "new"), 0);
        // Another running copy writes its keys while this batch is open.
        pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            // The fork copied the open batch too. Unless it is ended, the child's writes would
            // stay pending, and _exit runs no destructor that would flush them.
            profile_end_batch();  // the child's copy of this batch
            _exit(WriteProfileString("tavrin", "Theirs", "1") != 0 && WriteProfileString("other", "x", "2") != 0 ? 0
                                                                                                                 : 1);
        }
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    // Closing the batch has to apply its own changes to the file as it is now; writing back what
    // it read at the start would drop Theirs and x.
    EXPECT_EQ(get("tavrin", "Mine"), "new");
    EXPECT_EQ(get("tavrin", "Theirs"), "1");
    EXPECT_EQ(get("other", "x"), "2");
}

TEST_F(Profile, PathsKeepTheirBytesAndTheFileStaysUtf8) {
    // A path is a string of bytes and need not be valid UTF-8, so these get no Windows-1252
    // conversion: one valid name, one with stray high bytes, one with a blank and a closing slash,
    // and an empty one.
    const std::string paths[] = {"/home/u/M\xC3\xBCnchen", "/home/u/latin1-\xFC\xE9", "/tmp/a b/", ""};
    for (const std::string& path : paths) {
        ASSERT_TRUE(profile_write_path("dialogs", "Folder", path)) << path;
        EXPECT_EQ(profile_read_path("dialogs", "Folder"), path);
    }
    ASSERT_TRUE(profile_write_path("dialogs", "Folder", "/home/u/latin1-\xFC"));
    // The byte FC is not valid UTF-8 here, so the file holds the four characters \xFC inside
    // quotes, and the quotes mark the value as one to decode.
    EXPECT_EQ(read_bytes(win_ini()), "[dialogs]\nFolder=\"/home/u/latin1-\\xFC\"\n");
    ASSERT_TRUE(profile_write_path("dialogs", "Folder", "/home/u/M\xC3\xBCnchen"));
    // Valid UTF-8 is stored as it is, and the quotes of the earlier value are gone.
    EXPECT_EQ(read_bytes(win_ini()), "[dialogs]\nFolder=/home/u/M\xC3\xBCnchen\n");
}

TEST_F(Profile, EveryReadSeesTheLastWrite) {
    INITFILE writer("tavrin");
    // A second object with the section spelled differently, so a value cached inside one object
    // would show up as stale. The default -1 lies outside the written range 0 to 4.
    INITFILE reader("TAVRIN");
    for (int i = 0; i < 5; ++i) {
        ASSERT_NE(writer.PUTINT("Count", static_cast<int16_t>(i)), 0);
        EXPECT_EQ(reader.GETINT("Count", -1), i);
    }
}

}  // namespace
