// The desktop's commands and tavrin-cli on the same inputs and the same
// options write the same bytes: one engine behind two front ends. Each case
// draws its inputs and options from its seed; the desktop takes the options
// from its profile and its files through the scripted user, tavrin-cli from
// its arguments alone.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "app/play/cardfile_bytes.h"
#include "app/play/scripted_run.h"
#include "tests/cli/cli_run.h"
#include "tests/directory/script_text.h"
#include "tests/support/file_tree.h"

namespace {

using random_bits = std::mt19937;

// Gives 0 to count - 1, so count must be above zero. The generator's sequence is fixed by the
// standard and no library distribution is used, so a seed draws the same numbers everywhere.
// Adding or moving a draw changes everything the same seed draws after it.
int pick(random_bits& bits, int count) { return int(bits() % unsigned(count)); }

// Titles and lines that meet each other under every criterion: the same
// word in other cases, shared first lines, bytes above 127.
std::string random_title(random_bits& bits) {
    static const char* words[] = {"Adams",  "adams",  "ADAMS",    "Baker",    "baker", "Clark", "Zo\xEB",
                                  "zo\xCB", "_under", "[bracket", "\xC9mile", "Evans", "Frank", ""};
    std::string title = words[pick(bits, 13)];
    // One title in three gets a number from 0 to 4, which makes titles that share a beginning but
    // are not equal.
    if (pick(bits, 3) == 0) title += " " + std::to_string(pick(bits, 5));
    return title;
}

// Joins none to three lines with CR LF and puts no break after the last. With no lines, or with
// the empty line alone, the text is empty.
std::string random_text(random_bits& bits) {
    static const char* lines[] = {"Tel 1", "tel 1", "TEL 1", "Main Street", "caf\xE9", "\x80 5", "x", ""};
    std::string text;
    int count = pick(bits, 4);
    for (int i = 0; i < count; ++i) {
        if (i > 0) text += "\r\n";
        text += lines[pick(bits, 8)];
    }
    return text;
}

play_cards random_cards(random_bits& bits, int count) {
    play_cards cards;
    // Braces evaluate from left to right, so the title is drawn before the text on every compiler.
    for (int i = 0; i < count; ++i) cards.push_back({random_title(bits), random_text(bits)});
    return cards;
}

// Many cards of their own titles, so that a save goes past 1,260.
play_cards many_cards(random_bits& bits, int count) {
    play_cards cards;
    for (int i = 0; i < count; ++i) cards.push_back({"Card " + std::to_string(bits() % 100000), random_text(bits)});
    return cards;
}

// Windows-1252 bytes as the profile keeps them: UTF-8.
std::string profile_text(const std::string& bytes) {
    std::string out;
    for (unsigned char c : bytes) {
        if (c < 0x80) {
            out += char(c);
        } else {
            // Takes the byte as the code point of the same number and writes it as two bytes. For
            // E9 the top two bits give C0 | 3 = C3 and the low six give 80 | 29 = A9.
            out += char(0xC0 | (c >> 6));
            out += char(0x80 | (c & 0x3F));
        }
    }
    return out;
}

// Declared ahead because the fixture's compare_save calls it. The default name belongs here alone;
// the definition further down may not repeat it.
std::string save_steps(int files, const char* name = "desk");

// Runs both front ends in the one folder of the scripted run, so they read the very same inputs. A
// test writes the inputs, sets profile and the matching arguments, and calls compare, or
// compare_save where the result may be empty. The desktop writes files named desk, tavrin-cli
// files named cli.
struct same_bytes : testing::Test {
    scripted_run run;
    std::string profile;  // the desktop's options, as win.ini lines

    std::string path(const std::string& name) const { return run.folder + "/" + name; }

    // Plays the desktop command, whose script ends in saving desk.crd (and
    // desk2.crd ... past 1,260 cards), then runs tavrin-cli with the
    // arguments, writing cli.crd ...; then both wrote the same files.
    // A command whose selection comes out empty saves nothing on either
    // side: the desktop says so in dialog 5020, tavrin-cli with status 1.
    void compare_save(const std::string& command_steps, const std::vector<std::string>& args, int files = 1) {
        ::unlink(path("cli.crd").c_str());
        // tavrin-cli goes first because the desktop's script has to be complete before it starts:
        // whether it ends in the save prompt or in dialog 5020 depends on whether anything was
        // selected. Any other failure falls through to compare, which runs the command again and
        // reports it.
        cli_result result = run_cli(run.folder, args);
        if (result.status != 0 && result.err.find("The resulting Cardfile is empty") != std::string::npos) {
            EXPECT_EQ(result.status, 1);
            prepare();
            ASSERT_TRUE(run.play(command_steps + "dialog 5020\n  press 2\n")) << run.failure();
            EXPECT_TRUE(read_bytes(path("cli.crd")).empty());
            empty_cases++;
            return;
        }
        compare(command_steps + save_steps(files), args, files);
    }

    // Has to run before each play. It writes win.ini whole from profile, so no option of an
    // earlier seed lingers, and it clears the numbered outputs, so a file found afterwards was
    // written by this case.
    void prepare() {
        ::mkdir((run.folder + "/config/tavrin").c_str(), 0700);
        write_bytes(run.folder + "/config/tavrin/win.ini", "[tavrin]\n" + profile);
        // Each case writes its files anew; the desktop would ask to replace them.
        for (int n = 1; n <= 3; ++n)
            for (const char* base : {"desk", "cli"})
                for (const char* extension : {".crd", ".txt"})
                    ::unlink(path(base + (n == 1 ? std::string() : std::to_string(n)) + extension).c_str());
    }
    int empty_cases = 0;

    // Plays the desktop's script, runs tavrin-cli and compares the outputs pair by pair. A failed
    // ASSERT leaves only this function; the test's loop goes on with its next seed, and the trace
    // in the report says which one failed.
    void compare(const std::string& script, const std::vector<std::string>& args, int files = 1,
                 const char* desk = "desk.crd", const char* cli = "cli.crd") {
        prepare();
        ASSERT_TRUE(run.play(script)) << run.failure();
        cli_result result = run_cli(run.folder, args);
        ASSERT_EQ(result.status, 0) << result.err;
        for (int n = 1; n <= files; ++n) {
            // The first file has no number and later ones get theirs before the extension: for n =
            // 2, cli.crd becomes cli2.crd.
            auto numbered = [n](std::string name) {
                return n == 1 ? name : name.insert(name.rfind('.'), std::to_string(n));
            };
            std::string a = read_bytes(path(numbered(desk))), b = read_bytes(path(numbered(cli)));
            // Missing files read as empty, so without this check two outputs that were never
            // written would count as equal.
            ASSERT_FALSE(a.empty()) << numbered(desk) << " was not written";
            // Compares with == so that a failure does not print raw bytes. What follows is
            // evaluated only on failure: the options in force, then both files as tavrin-cli shows
            // them.
            EXPECT_TRUE(a == b) << numbered(desk) << " and " << numbered(cli) << " differ:\n"
                                << profile << "---\n"
                                << run_cli(run.folder, {"cat", numbered(desk)}).out << "---\n"
                                << run_cli(run.folder, {"cat", numbered(cli)}).out;
        }
    }
};

// Scripts the end of a save that makes the given number of files. For files = 2 it saves desk.crd,
// answers dialog 5010, saves desk2.crd under the title for continued files, and finishes in dialog
// 5001. The count must match what the command really writes, as each prompt has its own step.
std::string save_steps(int files, const char* name) {
    std::string steps = std::string("save \"Output Cardfile\" ") + name + ".crd\n";
    for (int n = 2; n <= files; ++n)
        steps += std::string("dialog 5010\n  press 2\nsave \"Output Cardfile (Continued)\" ") + name +
                 std::to_string(n) + ".crd\n";
    return steps + "dialog 5001\n  press 3\n";
}

// The position of a word is the number the profile keeps for it, so the order here, and in
// test_words, may not change.
const char* match_words[] = {"title", "first-line", "text"};
const char* test_words[] = {"match", "start", "contain"};

// Seven seeds merge small files full of near duplicates. The eighth brings 900 + 700 = 1,600
// cards, enough to carry the result into a second file on both sides.
TEST_F(same_bytes, merge) {
    for (unsigned seed = 1; seed <= 8; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        random_bits bits(seed);
        bool large = seed == 8;
        write_bytes(path("first.crd"), cardfile_bytes(large ? many_cards(bits, 900) : random_cards(bits, 12)));
        write_bytes(path("second.crd"), cardfile_bytes(large ? many_cards(bits, 700) : random_cards(bits, 12)));
        int match = pick(bits, 4);  // 3: none
        bool with_case = pick(bits, 2) == 1;
        // The desktop keeps the choice in two settings: none is MergeNoDup=0, with the criterion
        // set to 0 as a filler. MergeNoCase says the opposite of --case, hence the swapped digits.
        profile = "MergeNoDup=" + std::string(match == 3 ? "0" : "1") +
                  "\nMergeCriteria=" + std::to_string(match == 3 ? 0 : match) +
                  "\nMergeNoCase=" + (with_case ? "0" : "1") + "\n";
        std::vector<std::string> args{"merge", "first.crd", "second.crd", "-o",
                                      "cli",   "--force",   "--match",    match == 3 ? "none" : match_words[match]};
        if (with_case) args.push_back("--case");
        int files = large ? 2 : 1;
        compare("command 21501\nopen \"First Cardfile\" first.crd\nopen \"Second Cardfile\" second.crd\n" +
                    save_steps(files),
                args, files);
    }
}

// Draws a pattern, a test and a negation for title and for text, and gives them to the desktop as
// one string of flags and to tavrin-cli as separate options.
TEST_F(same_bytes, extract) {
    for (unsigned seed = 1; seed <= 8; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        random_bits bits(seed);
        play_cards cards = random_cards(bits, 30);
        write_bytes(path("source.crd"), cardfile_bytes(cards));
        // Cut to at most three bytes, so that the beginning of a random title has a fair chance to
        // meet several cards.
        std::string title = random_title(bits).substr(0, size_t(pick(bits, 4)));
        std::string text = pick(bits, 2) ? random_text(bits).substr(0, size_t(pick(bits, 5))) : "";
        int title_test = pick(bits, 3), text_test = pick(bits, 3);
        bool title_not = pick(bits, 4) == 0, text_not = pick(bits, 4) == 0, with_case = pick(bits, 2) == 1;
        // A text's pattern holds no line break, which neither front end takes.
        if (text.find('\r') != std::string::npos) text.erase(text.find('\r'));
        // Five digits: title negated, title test, text negated, text test, and case ignored. A
        // negated title with contain, a plain text with match and no --case give 12001.
        profile = "ExtractFlags=" + std::to_string(title_not) + std::to_string(title_test) + std::to_string(text_not) +
                  std::to_string(text_test) + (with_case ? "0" : "1") + "\nExtractTitle=" + profile_text(title) +
                  "\nExtractText=" + profile_text(text) + "\n";
        // The patterns go in as UTF-8, just as in the profile, although the cards hold single
        // bytes.
        std::vector<std::string> args{"extract",
                                      "source.crd",
                                      "-o",
                                      "cli",
                                      "--force",
                                      "--title",
                                      profile_text(title),
                                      "--title-test",
                                      test_words[title_test],
                                      "--text",
                                      profile_text(text),
                                      "--text-test",
                                      test_words[text_test]};
        if (title_not) args.push_back("--title-not");
        if (text_not) args.push_back("--text-not");
        if (with_case) args.push_back("--case");
        // The patterns may select no card at all, so this goes through compare_save and not
        // straight to compare.
        compare_save("command 21502\nopen \"Source Cardfile\" source.crd\n", args);
    }
}

// A delimited text file of random lines: delimiters where they split, bytes
// of Windows-1252 and of UTF-8 both, and lines past the title's room.
std::string random_text_file(random_bits& bits) {
    static const char* pieces[] = {"Smith",
                                   "|",
                                   ";",
                                   "\t",
                                   "caf\xE9",
                                   "caf\xC3\xA9",
                                   "\xE2\x82\xAC",
                                   "\r",
                                   "Jones and Sons of the Long Name Street Company Limited",
                                   " ",
                                   "\x1A"};
    std::string text;
    int lines = 1 + pick(bits, 20);
    for (int i = 0; i < lines; ++i) {
        int count = pick(bits, 8);
        // The last piece, 1A, can come up only when the inner draw is 0, in one draw of six, and
        // then as one of eleven: about one piece in 66. DOS text files used this byte as an end
        // mark, so it is kept rare.
        for (int j = 0; j < count; ++j) text += pieces[pick(bits, pick(bits, 6) == 0 ? 11 : 10)];
        text += "\n";
    }
    return text;
}

// Tab, bar, semicolon and space. Each is also among the pieces of random_text_file, so whichever
// is chosen has places to split at.
const int delimiters[] = {9, 124, 59, 32};

// The charset is drawn apart from the file, whose lines mix both encodings. So each choice also
// meets bytes that do not fit it, and the two sides have to treat those alike.
TEST_F(same_bytes, import_text) {
    for (unsigned seed = 1; seed <= 8; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        random_bits bits(seed);
        write_bytes(path("in.txt"), random_text_file(bits));
        int delimiter = delimiters[pick(bits, 4)];
        bool utf8 = pick(bits, 2) == 1;
        profile =
            "ConvertType=0\nTextDelimiter=" + std::to_string(delimiter) + "\nTextCharset=" + (utf8 ? "1" : "0") + "\n";
        compare("command 21001\ndialog 1010\n  press 2\nopen \"File to Convert\" in.txt\n" + save_steps(1),
                {"import", "text", "in.txt", "-o", "cli", "--force", "--delimiter", std::to_string(delimiter),
                 "--charset", utf8 ? "utf-8" : "codepage"});
    }
}

// Low byte first: 23 becomes 17 00, and the file's opening FFFE is stored as FE FF.
std::string u16(int v) { return std::string{char(v & 0xFF), char((v >> 8) & 0xFF)}; }

// A PhoneBook file of random entries: names, numbers and addresses of every
// length, some empty.
std::string random_phonebook(random_bits& bits) {
    // After a short header each entry is a byte 1, the length of its body in two bytes, and the
    // body. A byte 2 with length zero closes the file.
    std::string file = u16(0xFFFE) + u16(1) + std::string(1, char(3));
    int entries = 1 + pick(bits, 10);
    for (int i = 0; i < entries; ++i) {
        std::string name = random_title(bits), number = pick(bits, 3) ? "555-" + std::to_string(pick(bits, 9999)) : "";
        // The length is given because the address has a zero byte between its two lines, where a
        // plain literal would end: 11 + 1 + 11 = 23.
        std::string address = pick(bits, 2) ? std::string("Main Street\0Springfield", 23) : "";
        // The longest name this makes is 10 + 46 = 56 bytes, which still fits the single length
        // byte below.
        if (pick(bits, 5) == 0) name += " with a name that is longer than a title holds";
        // Three lengths come first and then the three strings with nothing between them. Baker
        // with 555-12 and no address takes 4 + 5 + 6 = 15 bytes.
        std::string body = std::string(1, char(name.size())) + std::string(1, char(number.size())) +
                           u16(int(address.size())) + name + number + address;
        file += std::string(1, char(1)) + u16(int(body.size())) + body;
    }
    return file + std::string(1, char(2)) + u16(0);
}

TEST_F(same_bytes, import_phonebook) {
    for (unsigned seed = 1; seed <= 6; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        random_bits bits(seed);
        write_bytes(path("in.pbk"), random_phonebook(bits));
        bool name_and_number = pick(bits, 2) == 1;
        profile = "ConvertType=1\nPbkFormat=" + std::string(name_and_number ? "1" : "0") + "\n";
        std::vector<std::string> args{"import", "phonebook", "in.pbk", "-o", "cli", "--force"};
        if (name_and_number) args.push_back("--name-and-number");
        compare("command 21001\ndialog 1010\n  press 2\nopen \"File to Convert\" in.pbk\n" + save_steps(1), args);
    }
}

// The field names of a dBASE file, from its descriptors.
std::vector<std::string> dbf_field_names(const std::string& bytes) {
    std::vector<std::string> names;
    // Descriptors are 32 bytes each and follow a header of 32; a byte 0D stands in place of the
    // next one at the end of the list. The size check stops at a cut file before a partial
    // descriptor is read. Names are padded with zeros to 11 bytes, and strnlen also copes with one
    // that fills them all.
    for (size_t at = 32; at + 32 <= bytes.size() && bytes[at] != '\x0D'; at += 32)
        names.push_back(std::string(bytes.c_str() + at, strnlen(bytes.c_str() + at, 11)));
    return names;
}

TEST_F(same_bytes, import_dbase) {
    const char* fixtures[] = {"people.dbf", "members.dbf", "long_fields.dbf", "polish.dbf"};
    for (unsigned seed = 1; seed <= 8; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        random_bits bits(seed);
        // Seeds 1 to 8 take each of the four fixtures twice.
        std::string bytes = read_bytes(std::string(TAVRIN_CONVERT_FIXTURES) + "/" + fixtures[seed % 4]);
        write_bytes(path("in.dbf"), bytes);
        std::vector<std::string> names = dbf_field_names(bytes);
        // Every field in order, as tavrin-cli takes them without --fields,
        // or a random choice of them in a random order.
        bool all = seed % 3 == 0;
        std::vector<std::string> chosen = names;
        if (!all) {
            std::shuffle(chosen.begin(), chosen.end(), bits);
            // After the shuffle the first one to all of the names are kept, so there is at least
            // one field and no field comes twice.
            chosen.resize(1 + size_t(pick(bits, int(chosen.size()))));
        }
        std::string list;
        for (const std::string& n : chosen) list += (list.empty() ? "" : ",") + n;
        // The desktop is given the full list even when all fields are wanted, while tavrin-cli
        // then gets no --fields and has to arrive at the same order from the file itself.
        profile = "ConvertType=2\nDBFFields=" + list + "\n";
        std::vector<std::string> args{"import", "dbase", "in.dbf", "-o", "cli", "--force"};
        if (!all) args.insert(args.end(), {"--fields", list});
        compare("command 21001\ndialog 1010\n  press 2\nopen \"File to Convert\" in.dbf\n" + save_steps(1), args);
    }
}

TEST_F(same_bytes, export_text) {
    for (unsigned seed = 1; seed <= 8; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        random_bits bits(seed);
        write_bytes(path("source.crd"), cardfile_bytes(random_cards(bits, 20)));
        int delimiter = delimiters[pick(bits, 4)];
        bool utf8 = pick(bits, 2) == 1;
        profile = "TextDelimiter=" + std::to_string(delimiter) + "\nTextCharset=" + (utf8 ? "1" : "0") + "\n";
        std::vector<std::string> args{"export",      "text",
                                      "source.crd",  "-o",
                                      "cli.txt",     "--force",
                                      "--delimiter", std::to_string(delimiter),
                                      "--charset",   utf8 ? "utf-8" : "codepage"};
        // The script does its own save, since text export has a prompt of its own and none of the
        // dialogs that save_steps answers. The last two arguments name the text files to compare.
        compare(
            "command 21002\ndialog 1020\n    press 2\nopen \"Cardfile to Convert\" source.crd\nsave \"Text file to "
            "create\" desk.txt\n",
            args, 1, "desk.txt", "cli.txt");
        // Standard output gets the same bytes.
        args[4] = "-";
        // Only the output name, the fifth argument, has changed to a dash. The desktop's desk.txt
        // from the comparison above is still in the folder to compare with.
        cli_result result = run_cli(run.folder, args);
        EXPECT_EQ(result.status, 0) << result.err;
        EXPECT_TRUE(result.out == read_bytes(path("desk.txt")));
    }
}

// A tree of files and folders of random names, sizes and times.
void random_tree(random_bits& bits, const std::string& root) {
    static const char* names[] = {"README",          "a.txt",    "B.TXT",       "notes.doc", "run.exe", "x.obj",
                                  "caf\xC3\xA9.txt", "Makefile", "data.tar.gz", ".hidden",   "z.crd"};
    file_tree::make_dir(root);
    std::vector<std::string> folders{root};
    for (int i = 0; i < 3; ++i) {
        // The parent is any folder made so far, so the three may lie side by side or up to three
        // deep.
        std::string folder = folders[size_t(pick(bits, int(folders.size())))] + "/sub" + std::to_string(i);
        file_tree::make_dir(folder);
        folders.push_back(folder);
    }
    int files = 5 + pick(bits, 15);
    for (int i = 0; i < files; ++i) {
        std::string folder = folders[size_t(pick(bits, int(folders.size())))];
        char when[32];
        // Days stop at 28 so that the date exists in every month. The text takes 19 characters and
        // its closing zero, well within the buffer.
        std::snprintf(when, sizeof when, "20%02d-%02d-%02d %02d:%02d:%02d", pick(bits, 30), 1 + pick(bits, 12),
                      1 + pick(bits, 28), pick(bits, 24), pick(bits, 60), pick(bits, 60));
        file_tree::make_file(folder + "/" + names[pick(bits, 11)], std::string(size_t(pick(bits, 3000)), 'x'), when);
    }
}

const char* include_lists[] = {"*.*", "*.*,*", "*.txt,README", "*"};
const char* exclude_lists[] = {"*.exe,*.com,*.obj,*.sym", "", "*.doc", "a*"};

TEST_F(same_bytes, catalogue_new_and_update) {
    for (unsigned seed = 1; seed <= 6; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        random_bits bits(seed);
        // The scripted run's folder lasts through all seeds, so each seed gets a tree of its own
        // and finds no files of the one before.
        std::string tree = path("tree" + std::to_string(seed));
        random_tree(bits, tree);
        bool subdirs = pick(bits, 3) != 0;
        const char* include = include_lists[pick(bits, 4)];
        const char* exclude = exclude_lists[pick(bits, 4)];
        profile = std::string("DirSubdir=") + (subdirs ? "1" : "0") + "\nDirInclude=" + include +
                  "\nDirExclude=" + exclude + "\n";
        std::vector<std::string> args{"catalogue", "new",       tree,    "-o",        "cli",
                                      "--force",   "--include", include, "--exclude", exclude};
        if (!subdirs) args.push_back("--no-subdirs");
        compare_save("command 22001\ndialog 2000\n  type 10 " + as_text(tree) + "\n  press 2\n", args);
        // After an empty result there is no desk.crd, as prepare removed the old one and nothing
        // was saved. Without a catalogue there is nothing to update.
        if (read_bytes(path("desk.crd")).empty()) continue;

        // The tree changes, and Update brings the same catalogue up to date
        // on both sides. Update takes no options of its own: tavrin-cli
        // takes the desktop's from the profile, as --settings asks.
        random_tree(bits, tree);
        std::string old = read_bytes(path("desk.crd"));
        // The copy is needed because prepare deletes desk.crd before the second comparison. Both
        // sides then update the same old.crd and leave it as input.
        write_bytes(path("old.crd"), old);
        // Added to the profile and not put in its place: the include, exclude and subfolder
        // choices that made the catalogue have to hold for its update too.
        profile += "DirPath=" + tree + "/\n";
        compare_save("command 22002\nopen \"Existing Directory Cardfile\" old.crd\ndialog 2000\n  type 10 " +
                         as_text(tree + "/") + "\n  press 2\n",
                     {"--settings", "catalogue", "update", "old.crd", tree, "-o", "cli", "--force"});
    }
}

}  // namespace
