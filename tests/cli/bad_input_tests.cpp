// tavrin-cli on inputs it cannot read and outputs it may not write: the exit
// status, and a message that names the file and says why.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>
#include <filesystem>
#include <string>
#include <vector>

#include "app/play/cardfile_bytes.h"
#include "tests/cli/cli_run.h"
#include "tests/support/file_tree.h"

namespace {

// One row of the table: the arguments for tavrin-cli, and the exit status and message expected
// back. The paths in args are relative to the fixture's folder, where run_cli starts the program,
// so a row names what SetUp creates there, or on purpose a file it does not create, like
// missing.crd.
struct bad_case {
    // Part of the scratch folder's name as well as the label in a failure report, so it has to be
    // usable in a path and differ from row to row.
    const char* name;
    std::vector<std::string> args;
    int status;
    const char* message;  // a line of standard error
    // Set on the rows whose error comes from file permissions. Root passes those checks whatever
    // the mode bits say, so run_cli has to drop that power for the error to appear.
    bool as_user = false;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// bad_case. Without it a failing row would be printed as raw bytes.
void PrintTo(const bad_case& c, std::ostream* os) { *os << c.name; }

// Builds a fresh folder for each row and removes it afterwards. It holds inputs, some whole and
// some spoilt, and files with known contents at places where an output would go, which the test
// reads back.
class bad_input : public testing::TestWithParam<bad_case> {
protected:
    void SetUp() override {
        folder = (std::filesystem::temp_directory_path() /
                  ("tavrin-cli-" + std::string(GetParam().name) + "-" + std::to_string(::getpid())))
                     .string();
        // A run that was killed may have left a folder under the same process number. Clearing it
        // first keeps old outputs from disturbing the checks.
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder + "/a-folder");
        std::filesystem::create_directories(folder + "/read-only");
        std::filesystem::create_directories(folder + "/outputs");
        std::filesystem::create_directories(folder + "/dotted.d");
        // The folder's name has a dot while the output name dotted.d/taken has no extension of its
        // own, so this file is met only if .crd is added by the last part of the path.
        write_bytes(folder + "/dotted.d/taken.crd", "kept as it was");
        write_bytes(folder + "/good.crd", cardfile_bytes({{"Adams", "Tel 1"}, {"Baker", "Tel 2"}}));
        write_bytes(folder + "/other.crd", cardfile_bytes({{"Clark", "Tel 3"}}));
        write_bytes(folder + "/outputs/good.crd", "an earlier output");
        write_bytes(folder + "/taken.crd", "kept as it was");
        write_bytes(folder + "/secret.crd", cardfile_bytes({{"Secret", ""}}));
        ::chmod((folder + "/secret.crd").c_str(), 0);
        ::chmod((folder + "/read-only").c_str(), 0555);
        // A whole file of two cards less its last four bytes: the beginning is intact, and the
        // fault shows only when the end is reached.
        std::string damaged = cardfile_bytes({{"Adams", "Tel 1"}, {"Baker", "Tel 2"}});
        write_bytes(folder + "/damaged.crd", damaged.substr(0, damaged.size() - 4));
        write_bytes(folder + "/people.dbf", read_bytes(std::string(TAVRIN_CONVERT_FIXTURES) + "/people.dbf"));
        // Opening a pipe to read normally waits for a writer, and there is none here. A program
        // that opened it without looking would hang, and the test with it, as run_cli waits
        // without a time limit.
        file_tree::make_fifo(folder + "/pipe.txt");
    }
    // Write permission goes back on first: should a row have managed to create a file in
    // read-only, an ordinary user could not delete it otherwise.
    void TearDown() override {
        ::chmod((folder + "/read-only").c_str(), 0755);
        std::filesystem::remove_all(folder);
    }
    std::string folder;
};

// Runs one row and then checks the whole set of existing outputs, not just the one the row aims
// at, so a command that writes to the wrong place is caught too.
TEST_P(bad_input, says_which_file_and_why) {
    const bad_case& c = GetParam();
    cli_result result = run_cli(folder, c.args, c.as_user);
    EXPECT_EQ(result.status, c.status) << result.err;
    // The line break pins the message to the end of its line, so extra words after the reason fail
    // the row. Text before the message is let through.
    EXPECT_NE(result.err.find(std::string(c.message) + "\n"), std::string::npos) << result.err;
    // Nothing is left half-done: what was there stays as it was.
    EXPECT_EQ(read_bytes(folder + "/taken.crd"), "kept as it was");
    EXPECT_EQ(read_bytes(folder + "/dotted.d/taken.crd"), "kept as it was");
    // A file of this bare name would mean that the dot in dotted.d had been taken for the output's
    // extension.
    EXPECT_FALSE(std::filesystem::exists(folder + "/dotted.d/taken"));
    EXPECT_EQ(read_bytes(folder + "/outputs/good.crd"), "an earlier output");
    // The row exists_in_folder extracts two inputs and only good.crd is in the way. The other
    // output must not appear either: one refusal stops the whole command.
    EXPECT_FALSE(std::filesystem::exists(folder + "/outputs/other.crd"));
}

// Status 1 stands for a command that was understood but failed on a file, status 2 for arguments
// that make no valid command. The rows with status 2 look just for the hint about --help, so the
// wording of the complaint itself may change freely.
INSTANTIATE_TEST_SUITE_P(
    table, bad_input,
    testing::Values(
        bad_case{"missing", {"cat", "missing.crd"}, 1, "tavrin-cli: missing.crd: No such file or directory"},
        bad_case{"folder", {"merge", "a-folder", "good.crd", "-o", "out"}, 1, "tavrin-cli: a-folder: Is a directory"},
        bad_case{"fifo", {"import", "text", "pipe.txt", "-o", "out"}, 1, "tavrin-cli: pipe.txt: Not a regular file"},
        bad_case{
            "unreadable", {"extract", "secret.crd", "-o", "out"}, 1, "tavrin-cli: secret.crd: Permission denied", true},
        bad_case{"damaged",
                 {"merge", "good.crd", "damaged.crd", "-o", "out"},
                 1,
                 "tavrin-cli: damaged.crd: Error reading Cardfile"},
        bad_case{"dbase_field",
                 {"import", "dbase", "people.dbf", "--fields", "NAME,FAX", "-o", "out"},
                 1,
                 "tavrin-cli: people.dbf: Field not found in .dbf file: FAX"},
        bad_case{"exists",
                 {"merge", "good.crd", "other.crd", "-o", "taken"},
                 1,
                 "tavrin-cli: taken.crd: File exists; use --force to replace it"},
        bad_case{"exists_in_a_dotted_folder",
                 {"merge", "good.crd", "other.crd", "-o", "dotted.d/taken"},
                 1,
                 "tavrin-cli: dotted.d/taken.crd: File exists; use --force to replace it"},
        bad_case{"exists_in_folder",
                 {"extract", "good.crd", "other.crd", "-o", "outputs"},
                 1,
                 "tavrin-cli: outputs/good.crd: File exists; use --force to replace it"},
        bad_case{"unwritable_folder",
                 {"merge", "good.crd", "other.crd", "-o", "read-only/out"},
                 1,
                 "tavrin-cli: read-only/out.crd: Error writing Cardfile: Permission denied",
                 true},
        bad_case{"unwritable_text",
                 {"export", "text", "good.crd", "-o", "read-only/out.txt"},
                 1,
                 "tavrin-cli: read-only/out.txt: Error writing text file: Permission denied",
                 true},
        bad_case{
            "not_a_folder", {"catalogue", "new", "good.crd", "-o", "out"}, 1, "tavrin-cli: good.crd: Not a directory"},
        bad_case{"unknown_option",
                 {"merge", "--bogus", "good.crd", "other.crd", "-o", "out"},
                 2,
                 "Try 'tavrin-cli --help' for more information."},
        bad_case{"bad_choice",
                 {"merge", "--match", "some", "good.crd", "other.crd", "-o", "out"},
                 2,
                 "Try 'tavrin-cli --help' for more information."},
        bad_case{"no_output", {"merge", "good.crd", "other.crd"}, 2, "Try 'tavrin-cli --help' for more information."},
        bad_case{"bad_delimiter",
                 {"export", "text", "good.crd", "-o", "-", "--delimiter", "300"},
                 2,
                 "Try 'tavrin-cli --help' for more information."}));

// A relative folder is taken from the working directory, as the shell's
// paths are.
TEST(catalogue_paths, relative_folder_is_the_working_directory) {
    std::string folder = (std::filesystem::temp_directory_path() / "tavrin-cli-relative").string();
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder + "/tree/below");
    write_bytes(folder + "/tree/below/note.txt", "x");
    cli_result result = run_cli(folder, {"catalogue", "new", "tree", "-o", "out"});
    EXPECT_EQ(result.status, 0) << result.err;
    cli_result shown = run_cli(folder, {"cat", "out.crd"});
    // The card holds the file's name and then its full folder with a closing slash, although the
    // command was given only the relative name tree.
    EXPECT_NE(shown.out.find("note.txt\n" + folder + "/tree/below/\n"), std::string::npos) << shown.out;
    std::filesystem::remove_all(folder);
}

// Two inputs into one folder whose outputs meet: the continued file of one
// (big2.crd) is the first file of the other. Whichever job comes second
// writes nothing and says why; no file of the run is replaced.
TEST(parallel_outputs, a_file_of_this_run_is_never_replaced) {
    std::string folder = (std::filesystem::temp_directory_path() / "tavrin-cli-claims").string();
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder + "/out");
    play_cards many;
    // 1,300 cards are more than the 1,260 one output takes, so this input continues into big2.crd.
    // Counting from 10000 keeps five digits in each title, so that order by text is also order by
    // number.
    for (int i = 0; i < 1300; ++i) many.push_back({"Card " + std::to_string(10000 + i), "x"});
    write_bytes(folder + "/big.crd", cardfile_bytes(many));
    write_bytes(folder + "/big2.crd", cardfile_bytes({{"Other", "y"}}));
    // The first round is without --force and --quiet merely fills its place; the second shows that
    // --force does not lift the rule for files of the same run.
    for (const char* force : {"--quiet", "--force"}) {
        cli_result result = run_cli(folder, {force, "extract", "big.crd", "big2.crd", "-o", "out"});
        EXPECT_EQ(result.status, 1) << result.err;
        EXPECT_NE(result.err.find("big2.crd: Written earlier in this run; it is not replaced\n"), std::string::npos)
            << result.err;
        // Either the one job wrote both its files or the other its one file.
        std::string second = read_bytes(folder + "/out/big2.crd");
        // The file big.crd comes from the big job alone, so its presence tells which job got its
        // outputs written.
        bool big_won = std::filesystem::exists(folder + "/out/big.crd");
        // Exactly one of the two must hold: big2.crd has the single card of the small input, or
        // the big job won and it has the continued cards.
        EXPECT_EQ(second == cardfile_bytes({{"Other", "y"}}), !big_won);
        // Outputs of the first round would otherwise still be there in the second, and big.crd
        // would name the wrong winner.
        std::filesystem::remove_all(folder + "/out");
        std::filesystem::create_directories(folder + "/out");
    }
    std::filesystem::remove_all(folder);
}

// An empty selection writes nothing, and says so.
TEST(bad_input_more, empty_selection_writes_nothing) {
    std::string folder =
        (std::filesystem::temp_directory_path() / ("tavrin-cli-empty-" + std::to_string(::getpid()))).string();
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    write_bytes(folder + "/good.crd", cardfile_bytes({{"Adams", "Tel 1"}}));
    // The one card is titled Adams, so the pattern Nobody selects nothing from an input that is
    // itself in order.
    cli_result result = run_cli(folder, {"extract", "good.crd", "--title", "Nobody", "-o", "out"});
    EXPECT_EQ(result.status, 1);
    EXPECT_NE(result.err.find("tavrin-cli: out.crd: The resulting Cardfile is empty, there is nothing to save\n"),
              std::string::npos)
        << result.err;
    EXPECT_FALSE(std::filesystem::exists(folder + "/out.crd"));
    std::filesystem::remove_all(folder);
}

}  // namespace
