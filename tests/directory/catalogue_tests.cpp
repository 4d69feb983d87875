// Directory New and Update, end to end: trees built with known sizes and
// modification times, the scripted user answering the dialogs, and the bytes
// of the catalogues written.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <sys/mount.h>
#include <unistd.h>

#include "app/play/cardfile_bytes.h"
#include "app/play/scripted_run.h"
#include "platform/directory_search.h"
#include "tests/directory/script_text.h"
#include "tests/support/file_tree.h"

namespace {

class catalogue : public testing::Test {
protected:
    std::string root() const { return run.folder + "/tree"; }
    std::string at(const std::string& relative) const { return root() + "/" + relative; }
    void play(const std::string& script) { EXPECT_TRUE(run.play(script)) << run.failure(); }

    scripted_run run;
};

struct card_case {
    const char* name;
    const char* directory;  // below the tree, the search path
    const char* file;       // the file system's bytes
    uint64_t size;
    const char* mtime;  // local time
    const char* title;  // Windows-1252
    const char* first;  // the first line after the tree's path
    std::string second;
};

void PrintTo(const card_case& c, std::ostream* os) { *os << c.name; }

class card_of_a_file : public catalogue, public testing::WithParamInterface<card_case> {};

TEST_P(card_of_a_file, in_the_default_layout) {
    const card_case& c = GetParam();
    std::string directory = root() + "/" + c.directory;
    ASSERT_TRUE(file_tree::make_sparse(directory + c.file, c.size, c.mtime));
    play(new_catalogue(directory, {{c.title, root() + "/" + c.first + "\r\n" + c.second}}));
}

const std::string long_name = "a_file_name_that_is_longer_than_forty_characters.txt";

INSTANTIATE_TEST_SUITE_P(
    rows, card_of_a_file,
    testing::Values(card_case{"known_file", "", "readme.txt", 1234, "1992-03-05 14:07:32", "readme.txt", "",
                              "      1234 03/05/92 14:07:32"},
                    card_case{"year_2000", "", "y2k.txt", 0, "2000-02-29 08:00:01", "y2k.txt", "",
                              size_date_time("0", "02/29/00", "08:00:00")},
                    card_case{"year_2005", "", "y.txt", 7, "2005-12-31 23:59:59", "y.txt", "",
                              size_date_time("7", "12/31/05", "23:59:58")},
                    card_case{"year_2038", "", "y.txt", 1, "2038-01-19 04:14:08", "y.txt", "",
                              size_date_time("1", "01/19/38", "04:14:08")},
                    card_case{"before_1980", "", "old.txt", 1, "1975-06-01 12:00:00", "old.txt", "",
                              size_date_time("1", "01/01/80", "00:00:00")},
                    card_case{"size_of_4_gib", "", "disk.img", 4294967296ull, "2010-10-10 10:10:10", "disk.img", "",
                              size_date_time("4294967296", "10/10/10", "10:10:10")},
                    card_case{"size_below_4_gib", "", "disk.img", 4294967295ull, "2010-10-10 10:10:10", "disk.img", "",
                              size_date_time("4294967295", "10/10/10", "10:10:10")},
                    card_case{"case_kept", "", "README.TXT", 3, "1999-09-09 09:09:09", "README.TXT", "",
                              size_date_time("3", "09/09/99", "09:09:08")},
                    card_case{"e_acute", "", "caf\xC3\xA9.txt", 3, "1999-09-09 09:09:09", "caf\xE9.txt", "",
                              size_date_time("3", "09/09/99", "09:09:08")},
                    card_case{"outside_windows_1252", "", "\xE4\xB8\xAD\xE6\x96\x87.txt", 3, "1999-09-09 09:09:09",
                              "??.txt", "", size_date_time("3", "09/09/99", "09:09:08")},
                    card_case{"name_longer_than_a_title", "", long_name.c_str(), 3, "1999-09-09 09:09:09",
                              "a_file_name_that_is_longer_than_forty_ch", "",
                              size_date_time("3", "09/09/99", "09:09:08")},
                    card_case{"line_breaks_in_a_name", "", "a\rb\nc\x7F.txt", 3, "1999-09-09 09:09:09", "a?b?c?.txt",
                              "", size_date_time("3", "09/09/99", "09:09:08")},
                    card_case{"directory_e_acute", "d\xC3\xA9j\xC3\xA0/", "a.txt", 3, "1999-09-09 09:09:09", "a.txt",
                              "d\xE9j\xE0/", size_date_time("3", "09/09/99", "09:09:08")}),
    [](const testing::TestParamInfo<card_case>& info) { return std::string(info.param.name); });

// A name's characters meet the Cardfile code page: under Windows-1252 the
// Polish letters show as '?' and the status line counts them; chosen as
// Central European (1250) in the text options, they keep their letters.
TEST_F(catalogue, names_meet_the_cardfile_code_page) {
    const char* when = "2003-03-03 03:03:02";
    ASSERT_TRUE(file_tree::make_file(at("\xC5\x81\xC3\xB3"
                                        "d\xC5\xBA.txt"),
                                     "ab", when));
    const std::string line1 = root() + "/\r\n" + size_date_time("2", "03/03/03", "03:03:02");
    play(new_catalogue(root() + "/", {{"?\xF3"
                                       "d?.txt",
                                       line1}}) +
         "expect status \"1 card saved in out.crd; 2 characters that the code page cannot hold became ?\"\n"
         "command 21120\ndialog 1430\n  select 30 1\n  press 2\n" +
         new_catalogue(root() + "/",
                       {{"\xA3\xF3"
                         "d\x9F.txt",
                         line1}},
                       "", "central.crd") +
         "expect status \"1 card saved in central.crd\"\n");
}

TEST_F(catalogue, new_appends_a_slash_that_stays_in_the_settings) {
    ASSERT_TRUE(file_tree::make_file(at("a.txt"), "abc", "2001-01-01 01:01:01"));
    play(new_catalogue(root(), {{"a.txt", root() + "/\r\n" + size_date_time("3", "01/01/01", "01:01:00")}}) +
         "command 22001\ndialog 2000\n  expect 10 text " + as_text(root() + "/") +
         "\n  press 3\ncommand 32265\nexpect profile DirPath " + as_text(root() + "/") + "\n");
}

TEST_F(catalogue, sub_directories_on_and_off) {
    using file_tree::make_file;
    const char* when = "2020-02-02 20:20:20";
    ASSERT_TRUE(make_file(at("b.txt"), "1", when));
    ASSERT_TRUE(make_file(at("sub/a.txt"), "22", when));
    ASSERT_TRUE(make_file(at("sub/deeper/c.txt"), "333", when));
    ASSERT_TRUE(make_file(at("sub.txt/d.txt"), "4444", when));  // a directory with an extension
    ASSERT_TRUE(file_tree::set_mtime(at("sub.txt"), when));
    auto second = [](const char* size) { return size_date_time(size, "02/02/20", "20:20:20"); };
    play(new_catalogue(root() + "/", {{"a.txt", root() + "/sub/\r\n" + second("2")},
                                      {"b.txt", root() + "/\r\n" + second("1")},
                                      {"c.txt", root() + "/sub/deeper/\r\n" + second("3")},
                                      {"d.txt", root() + "/sub.txt/\r\n" + second("4")}}) +
         // Off: directory entries are passed over; no card for them either.
         new_catalogue(root() + "/", {{"b.txt", root() + "/\r\n" + second("1")}}, "  click 11\n  expect 11 checked 0\n",
                       "out2.crd") +
         "command 32265\nexpect profile DirSubdir \"0\"\n");
}

TEST_F(catalogue, include_and_exclude_patterns) {
    using file_tree::make_file;
    const char* when = "2011-11-11 11:11:10";
    for (const char* name : {"a.txt", "b.exe", "c", "d.DOC", "e.Com", "f.sym.txt"})
        ASSERT_TRUE(make_file(at(name), "", when));
    std::string line1 = root() + "/\r\n" + size_date_time("0", "11/11/11", "11:11:10");
    // The defaults: "*.*" takes names with an extension and "*" those
    // without, and the executables and objects stay out, whatever their case.
    play(new_catalogue(root() + "/", {{"a.txt", line1}, {"c", line1}, {"d.DOC", line1}, {"f.sym.txt", line1}}) +
         "command 22003\ndialog 2100\n  press 111\nprompt \"File to include\" answer \"*\"\n"
         "dialog 2100\n  press 113\nprompt \"File to exclude\" answer \"*.txt\"\ndialog 2100\n  press 2\n" +
         new_catalogue(root() + "/", {{"c", line1}, {"d.DOC", line1}}, "", "out2.crd"));
}

// A profile of an earlier version that holds its own include list keeps it:
// only a new profile takes names without an extension.
TEST_F(catalogue, a_profile_with_an_include_list_keeps_it) {
    ASSERT_TRUE(file_tree::make_file(run.folder + "/config/tavrin/win.ini", "[tavrin]\nDirInclude=*.*\n"));
    for (const char* name : {"a.txt", "Makefile"})
        ASSERT_TRUE(file_tree::make_file(at(name), "", "2011-11-11 11:11:10"));
    play(new_catalogue(root() + "/", {{"a.txt", root() + "/\r\n" + size_date_time("0", "11/11/11", "11:11:10")}}) +
         "command 32265\nexpect profile DirInclude \"*.*\"\n");
}

TEST_F(catalogue, update_refreshes_found_files_keeps_user_text_and_adds_new_ones) {
    using file_tree::make_file;
    const std::string dir = root() + "/";
    ASSERT_TRUE(make_file(at("readme.txt"), std::string(2000, 'r'), "2005-06-07 08:09:10"));
    ASSERT_TRUE(make_file(at(long_name), "12", "2006-01-02 03:04:06"));
    ASSERT_TRUE(make_file(at("plain.txt"), "1", "2007-01-01 00:00:00"));
    ASSERT_TRUE(make_file(at("new.txt"), "123", "2008-01-01 00:00:00"));
    ASSERT_TRUE(make_file(at("other.txt"), "1", "2008-01-01 00:00:00"));
    std::string old_second = size_date_time("1", "01/01/92", "12:00:00");
    const std::string long_title = long_name.substr(0, 40);
    std::string old_cards = card_list({{long_title, dir + "\r\n" + old_second + "\r\nuser note"},
                                       {"gone.txt", dir + "\r\n" + old_second + "\r\nkept as it was"},
                                       {"other.txt", "/elsewhere/\r\n" + old_second + "\r\nanother directory's"},
                                       {"plain.txt", dir + "\r\n" + old_second},
                                       {"readme.txt", dir + "\r\n" + old_second + "\r\nTel 555\r\nMain St"}});
    play("cardfile old.crd" + old_cards +
         // A layout that Update does not work with: it puts the default back.
         "\ncommand 22003\ndialog 2100\n  click 33\n  press 2\n"
         "command 22002\nopen \"Existing Directory Cardfile\" old.crd\ndialog 2000\n  type 10 " +
         as_text(dir) + "\n  press 2\nsave \"Output Cardfile\" out.crd\ndialog 5001\n  press 3\nexpect cards out.crd" +
         card_list({
             {long_title, dir + "\r\n" + size_date_time("2", "01/02/06", "03:04:06") + "\r\nuser note"},
             {"gone.txt", dir + "\r\n" + old_second + "\r\nkept as it was"},
             {"new.txt", dir + "\r\n" + size_date_time("3", "01/01/08", "00:00:00")},
             // A first line that differs is another file's card: a new one.
             {"other.txt", dir + "\r\n" + size_date_time("1", "01/01/08", "00:00:00")},
             {"other.txt", "/elsewhere/\r\n" + old_second + "\r\nanother directory's"},
             {"plain.txt", dir + "\r\n" + size_date_time("1", "01/01/07", "00:00:00") + "\r\n"},
             {"readme.txt", dir + "\r\n" + size_date_time("2000", "06/07/05", "08:09:10") + "\r\nTel 555\r\nMain St"},
         }) +
         "\nexpect card-list\ncommand 32265\nexpect profile DirCardFormat \"001000110000000111\"\n");
}

TEST_F(catalogue, a_line_longer_than_a_card_holds_is_cut_the_same_way_so_update_still_matches) {
    const std::string deep = root() + "/" + std::string(120, 'd') + "/" + std::string(120, 'e') + "/";
    ASSERT_TRUE(file_tree::make_file(deep + "a.txt", "1", "2004-04-04 04:04:04"));
    const std::string first = deep.substr(0, 200);
    play(new_catalogue(deep, {{"a.txt", first + "\r\n" + size_date_time("1", "04/04/04", "04:04:04")}}) +
         "cardfile old.crd" + card_list({{"a.txt", first + "\r\nold second line\r\nnote"}}) +
         "\ncommand 22002\nopen \"Existing Directory Cardfile\" old.crd\ndialog 2000\n  type 10 " + as_text(deep) +
         "\n  press 2\nsave \"Output Cardfile\" out2.crd\ndialog 5001\n  press 3\nexpect cards out2.crd" +
         card_list({{"a.txt", first + "\r\n" + size_date_time("1", "04/04/04", "04:04:04") + "\r\nnote"}}) + "\n");
}

// Two cards of one title, for files of two directories: each keeps its
// card and its user's text.
TEST_F(catalogue, update_of_a_catalogue_with_one_title_twice) {
    ASSERT_TRUE(file_tree::make_file(at("a.txt"), "1", "2009-09-09 09:09:08"));
    const std::string dir = root() + "/";
    const std::string other = "/elsewhere/\r\n old line\r\nthe longer of the two user texts";
    play("cardfile old.crd" + card_list({{"a.txt", other}, {"a.txt", dir + "\r\n old line\r\nmine"}}) +
         "\ncommand 22002\nopen \"Existing Directory Cardfile\" old.crd\ndialog 2000\n  type 10 " + as_text(dir) +
         "\n  press 2\nsave \"Output Cardfile\" out.crd\ndialog 5001\n  press 3\nexpect cards out.crd" +
         card_list(
             {{"a.txt", dir + "\r\n" + size_date_time("1", "09/09/09", "09:09:08") + "\r\nmine"}, {"a.txt", other}}) +
         "\n");
}

// A catalogue that New wrote in the file system's order, capitals first:
// a deleted file's card stays, and the others are refreshed in place.
TEST_F(catalogue, update_keeps_the_card_of_a_deleted_file_in_a_catalogue_sorted_with_case) {
    using file_tree::make_file;
    const char* when = "2012-12-12 12:12:12";
    ASSERT_TRUE(make_file(at("M.doc"), "1", when));
    ASSERT_TRUE(make_file(at("a.txt"), "22", when));
    ASSERT_TRUE(make_file(at("s/c.txt"), "333", when));
    const std::string dir = root() + "/";
    auto second = [](const char* size) { return size_date_time(size, "12/12/12", "12:12:12"); };
    play(new_catalogue(dir, {{"M.doc", dir + "\r\n" + second("1")},
                             {"a.txt", dir + "\r\n" + second("2")},
                             {"c.txt", dir + "s/\r\n" + second("3")}}) +
         "cardfile old.crd" +
         card_list({{"M.doc", dir + "\r\n" + second("1") + "\r\nnote on M"},
                    {"a.txt", dir + "\r\n" + second("2") + "\r\nnote on a"},
                    {"c.txt", dir + "s/\r\n" + second("3")}}) +
         "\n");
    ASSERT_EQ(std::remove(at("M.doc").c_str()), 0);
    play("command 22002\nopen \"Existing Directory Cardfile\" old.crd\ndialog 2000\n  type 10 " + as_text(dir) +
         "\n  press 2\nsave \"Output Cardfile\" out2.crd\ndialog 5001\n  press 3\nexpect cards out2.crd" +
         card_list({{"M.doc", dir + "\r\n" + second("1") + "\r\nnote on M"},
                    {"a.txt", dir + "\r\n" + second("2") + "\r\nnote on a"},
                    {"c.txt", dir + "s/\r\n" + second("3") + "\r\n"}}) +
         "\n");
}

// Files of one name in several directories: Update finds each one's card
// among the cards of that title, gives none of them a second card, and
// writes them in the order New writes them.
TEST_F(catalogue, update_of_files_of_one_name_in_several_directories) {
    using file_tree::make_file;
    const char* when = "2013-03-03 13:13:13";
    for (const char* path : {"a/read.me", "b/read.me", "c/read.me"}) ASSERT_TRUE(make_file(at(path), "1", when));
    const std::string dir = root() + "/";
    const std::string second = size_date_time("1", "03/03/13", "13:13:12");
    auto card = [&](const char* sub, const char* rest) { return dir + sub + "\r\n" + second + rest; };
    play(new_catalogue(dir, {{"read.me", card("c/", "")}, {"read.me", card("b/", "")}, {"read.me", card("a/", "")}}) +
         "cardfile old.crd" +
         card_list({{"read.me", card("c/", "\r\nnote c")},
                    {"read.me", card("b/", "\r\nnote b")},
                    {"read.me", card("a/", "\r\nnote a")}}) +
         "\ncommand 22002\nopen \"Existing Directory Cardfile\" old.crd\ndialog 2000\n  type 10 " + as_text(dir) +
         "\n  press 2\nsave \"Output Cardfile\" out2.crd\ndialog 5001\n  press 3\nexpect cards out2.crd" +
         card_list({{"read.me", card("c/", "\r\nnote c")},
                    {"read.me", card("b/", "\r\nnote b")},
                    {"read.me", card("a/", "\r\nnote a")}}) +
         "\n");
}

TEST_F(catalogue, update_of_a_catalogue_that_cannot_be_read_ends_with_an_empty_list) {
    // The first card whole, the second card's text cut short: the first is
    // in the list when the read fails, and the command empties it.
    std::string bytes = cardfile_bytes({{"a.txt", "/x/\r\n line"}, {"b.txt", "/x/\r\n line"}});
    ASSERT_TRUE(file_tree::make_file(run.folder + "/bad.crd", bytes.substr(0, bytes.size() - 3)));
    play(
        "command 22002\nopen \"Existing Directory Cardfile\" bad.crd\nerror \"Error reading Cardfile\"\n"
        "expect card-list\n");
}

// Update adds no '/' of its own: the path of a directory, with or without
// one, scans that directory; the path of a file, the directory that holds it.
TEST_F(catalogue, update_scans_the_directory_that_its_path_names) {
    using file_tree::make_file;
    ASSERT_TRUE(make_file(at("docs/inside.txt"), "1", "2001-01-01 00:00:00"));
    ASSERT_TRUE(make_file(at("top.txt"), "1", "2001-01-01 00:00:00"));
    const std::string second = size_date_time("1", "01/01/01", "00:00:00");
    const card_row inside{"inside.txt", root() + "/docs/\r\n" + second};
    const card_row top{"top.txt", root() + "/\r\n" + second};
    const struct {
        std::string typed;
        card_rows cards;
    } cases[] = {
        {root() + "/docs", {inside}},
        {root() + "/docs/", {inside}},
        {root() + "/top.txt", {top}},
        {root() + "/missing", {top}},
    };
    std::string script = "cardfile empty.crd\n";
    int n = 0;
    for (const auto& c : cases) {
        std::string out = "out" + std::to_string(++n) + ".crd";
        script += "command 22002\nopen \"Existing Directory Cardfile\" empty.crd\ndialog 2000\n  type 10 " +
                  as_text(c.typed) + "\n" + (n == 1 ? "  click 11\n" : "") + "  press 2\nsave \"Output Cardfile\" " +
                  out + "\ndialog 5001\n  press 3\nexpect cards " + out + card_list(c.cards) + "\n";
    }
    // The path stays as typed.
    play(script + "command 32265\nexpect profile DirPath " + as_text(cases[3].typed) + "\n");
}

TEST_F(catalogue, links_loops_pipes_sockets_and_unreadable_directories) {
    using file_tree::make_file;
    const char* when = "2012-12-12 12:12:12";
    ASSERT_TRUE(make_file(at("a.txt"), "abc", when));
    ASSERT_TRUE(file_tree::make_symlink(at("link.lnk"), "a.txt"));
    ASSERT_TRUE(file_tree::make_symlink(at("loop.lnk"), "."));
    ASSERT_TRUE(file_tree::make_symlink(at("up/back.lnk"), ".."));
    ASSERT_TRUE(file_tree::set_mtime(at("link.lnk"), when));
    ASSERT_TRUE(file_tree::set_mtime(at("loop.lnk"), when));
    ASSERT_TRUE(file_tree::set_mtime(at("up/back.lnk"), when));
    ASSERT_TRUE(file_tree::make_fifo(at("pipe.fifo")));
    ASSERT_TRUE(file_tree::make_socket(at("sock.sock")));
    ASSERT_TRUE(make_file(at("closed/hidden.txt"), "x", when));
    ASSERT_TRUE(make_file(at("open/y.txt"), "yy", when));
    ASSERT_TRUE(file_tree::make_unreadable_dir(at("closed")));
    std::string second3 = size_date_time("3", "12/12/12", "12:12:12");
    play(new_catalogue(root() + "/", {{"a.txt", root() + "/\r\n" + second3},
                                      {"back.lnk", root() + "/up/\r\n" + size_date_time("2", "12/12/12", "12:12:12")},
                                      {"link.lnk", root() + "/\r\n" + size_date_time("5", "12/12/12", "12:12:12")},
                                      {"loop.lnk", root() + "/\r\n" + size_date_time("1", "12/12/12", "12:12:12")},
                                      {"y.txt", root() + "/open/\r\n" + size_date_time("2", "12/12/12", "12:12:12")}}));
    file_tree::restore_access(at("closed"));
}

TEST_F(catalogue, cancel_during_the_scan_saves_nothing) {
    for (int i = 0; i < 50; ++i)
        ASSERT_TRUE(file_tree::make_file(at("d" + std::to_string(i % 5) + "/f" + std::to_string(i) + ".txt"), "x"));
    play("command 22001\ndialog 2000\n  type 10 " + as_text(root() + "/") +
         "\n  press 2\ndialog 2010\n  expect 10 text " + as_text(root() + "/") + "\n  press 3\nexpect card-list\n");
}

TEST_F(catalogue, a_search_path_that_does_not_exist_gives_the_empty_result) {
    play("command 22001\ndialog 2000\n  type 10 " + as_text(root() + "/missing/") +
         "\n  press 2\ndialog 5020\n  press 2\nexpect card-list\n");
}

TEST_F(catalogue, more_than_1260_files_go_on_in_further_files) {
    card_rows first, rest;
    for (int i = 0; i < 1300; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "f%04d.txt", i);
        ASSERT_TRUE(file_tree::make_file(at(name), "", "1995-05-05 05:05:04"));
        (i < 1260 ? first : rest).emplace_back(name, root() + "/\r\n" + size_date_time("0", "05/05/95", "05:05:04"));
    }
    play("command 22001\ndialog 2000\n  type 10 " + as_text(root() + "/") +
         "\n  press 2\nsave \"Output Cardfile\" out.crd\ndialog 5010\n  press 2\n"
         "save \"Output Cardfile (Continued)\" out2.crd\ndialog 5001\n  press 3\n"
         "expect cards out.crd" +
         card_list(first) + "\nexpect cards out2.crd" + card_list(rest) + "\n");
}

}  // namespace

namespace {

// Files whose cards read the same: names that agree in their first 40
// characters, names that differ only where a card shows '?', and one name in
// two folders whose paths agree in their first 200 characters. Each has a
// size of its own, so its card shows which file it is.
struct same_reading_tree {
    std::string root;
    std::string deep;                                // the 200 characters that both folders' paths begin with
    std::vector<std::pair<std::string, int>> files;  // path below root, size

    explicit same_reading_tree(const std::string& at) : root(at) {
        const std::string common = std::string(40, 'n');
        deep = root + "/" + std::string(200, 'p');
        deep.resize(200);
        const std::string below = deep.substr(root.size() + 1);
        files = {{common + "_one.txt", 1}, {common + "_two.txt", 2}, {"caf\xFE.txt", 3},
                 {"caf\xFF.txt", 4},       {below + "1/x.txt", 5},   {below + "2/x.txt", 6}};
    }
    bool make(int extra) const {
        for (const auto& [path, size] : files)
            if (!file_tree::make_file(root + "/" + path, std::string(size_t(size + extra), 'x'), "2014-04-14 14:14:14"))
                return false;
        return true;
    }
    // The cards in the order New writes them: the cards of one title in the
    // opposite order of the scan, which meets names in byte order.
    card_rows cards(int extra, const std::vector<std::string>& notes) const {
        const std::string title40 = std::string(40, 'n');
        const std::string dir = root + "/";
        auto text = [&](const std::string& first, int size, int file) {
            std::string t =
                first + "\r\n" + size_date_time(std::to_string(size + extra).c_str(), "04/14/14", "14:14:14");
            if (!notes.empty()) t += "\r\n" + notes[size_t(file)];
            return t;
        };
        return {{"caf?.txt", text(dir, 4, 3)}, {"caf?.txt", text(dir, 3, 2)}, {title40, text(dir, 2, 1)},
                {title40, text(dir, 1, 0)},    {"x.txt", text(deep, 6, 5)},   {"x.txt", text(deep, 5, 4)}};
    }
};

}  // namespace

TEST_F(catalogue, files_whose_cards_read_the_same_each_keep_their_own_card_and_text_across_updates) {
    same_reading_tree tree(root());
    ASSERT_TRUE(tree.make(0));
    const std::vector<std::string> notes = {"note 1", "note 2", "note 3", "note 4", "note 5", "note 6"};
    auto update = [&](const std::string& from, const std::string& to) {
        return "command 22002\nopen \"Existing Directory Cardfile\" " + from + "\ndialog 2000\n  type 10 " +
               as_text(root() + "/") + "\n  press 2\nsave \"Output Cardfile\" " + to + "\ndialog 5001\n  press 3\n";
    };
    // New gives every file its card; the user then writes a note on each.
    play(new_catalogue(root() + "/", tree.cards(0, {})) + "cardfile noted.crd" + card_list(tree.cards(0, notes)) +
         "\n" + update("noted.crd", "u1.crd") + "expect cards u1.crd" + card_list(tree.cards(0, notes)) + "\n");
    // Every file changes: no card reads as its file now, and each still
    // goes to its own file, Update after Update.
    ASSERT_TRUE(tree.make(10));
    play(update("u1.crd", "u2.crd") + "expect cards u2.crd" + card_list(tree.cards(10, notes)) + "\n");
    ASSERT_TRUE(tree.make(20));
    play(update("u2.crd", "u3.crd") + "expect cards u3.crd" + card_list(tree.cards(20, notes)) + "\n");
}

// A catalogue that holds two cards that read the same keeps both, also when
// only one file is left for them.
TEST_F(catalogue, update_keeps_every_card_of_a_catalogue_that_reads_the_same) {
    ASSERT_TRUE(file_tree::make_file(at("a.txt"), "1", "2009-09-09 09:09:08"));
    const std::string dir = root() + "/";
    const std::string now = dir + "\r\n" + size_date_time("1", "09/09/09", "09:09:08");
    play("cardfile old.crd" + card_list({{"a.txt", dir + "\r\n old\r\nsecond"}, {"a.txt", dir + "\r\n old\r\nfirst"}}) +
         "\ncommand 22002\nopen \"Existing Directory Cardfile\" old.crd\ndialog 2000\n  type 10 " + as_text(dir) +
         "\n  press 2\nsave \"Output Cardfile\" out.crd\ndialog 5001\n  press 3\nexpect cards out.crd" +
         card_list({{"a.txt", now + "\r\nfirst"}, {"a.txt", dir + "\r\n old\r\nsecond"}}) + "\n");
}

TEST_F(catalogue, an_empty_search_path_is_refused_and_the_dialog_stays) {
    for (const char* typed : {"", "   "})
        play(std::string("command 22001\ndialog 2000\n  type 10 ") + as_text(typed) +
             "\n  press 2\nerror \"Type the folder to catalogue, or choose it with Browse.\"\ndialog 2000\n"
             "  press 3\nexpect card-list\n");
}

// A path typed without a leading '/' starts at home, as a shell takes it.
TEST_F(catalogue, a_relative_path_and_a_tilde_start_at_home) {
    const std::string home = run.folder + "/home";
    ASSERT_TRUE(file_tree::make_file(home + "/docs/a.txt", "1", "2003-03-03 03:03:02"));
    ASSERT_TRUE(file_tree::make_file(home + "/top.txt", "1", "2003-03-03 03:03:02"));
    const char* old_home = std::getenv("HOME");
    const std::string kept = old_home != nullptr ? old_home : "";
    setenv("HOME", home.c_str(), 1);
    const std::string second = size_date_time("1", "03/03/03", "03:03:02");
    const card_rows docs = {{"a.txt", home + "/docs/\r\n" + second}};
    play(new_catalogue("docs", docs) + new_catalogue("~/docs/", docs, "", "out2.crd") +
         new_catalogue("  ~", {{"a.txt", home + "/docs/\r\n" + second}, {"top.txt", home + "/\r\n" + second}}, "",
                       "out3.crd") +
         // What was typed stays as typed, with New's '/'.
         "command 32265\nexpect profile DirPath \"  ~/\"\n");
    if (old_home != nullptr)
        setenv("HOME", kept.c_str(), 1);
    else
        unsetenv("HOME");
}

TEST_F(catalogue, the_systems_own_file_systems_are_not_catalogued) {
    for (const char* path : {"/proc/", "/sys/", "/proc/self/"})
        play("command 22001\ndialog 2000\n  type 10 " + as_text(path) + "\n  press 2\nerror " +
             as_text(std::string(path) + " holds the system's own state, not files: it is not catalogued.") +
             "\ndialog 5020\n  press 2\nexpect card-list\n");
    // One mounted inside a tree is passed over, where this process may mount.
    ASSERT_TRUE(file_tree::make_file(at("a.txt"), "1", "2003-03-03 03:03:02"));
    ASSERT_TRUE(file_tree::make_dir(at("p")));
    if (mount("proc", at("p").c_str(), "proc", 0, nullptr) != 0) return;
    play(new_catalogue(root() + "/", {{"a.txt", root() + "/\r\n" + size_date_time("1", "03/03/03", "03:03:02")}}));
    umount2(at("p").c_str(), MNT_DETACH);
}

namespace {

std::string swap_target;  // the folder a swapped-in link points to

// Between the listing of a directory and its descent, the directory named
// "swap" becomes a link to a folder outside the tree.
void swap_for_a_link(int directory_fd, const char* name) {
    if (std::string(name) != "swap") return;
    renameat(directory_fd, "swap", directory_fd, "swapped");
    symlinkat(swap_target.c_str(), directory_fd, "swap");
}

}  // namespace

TEST_F(catalogue, a_directory_swapped_for_a_link_during_the_scan_is_not_followed) {
    ASSERT_TRUE(file_tree::make_file(at("swap/inside.txt"), "1", "2003-03-03 03:03:02"));
    ASSERT_TRUE(file_tree::make_file(run.folder + "/outside/secret.txt", "1", "2003-03-03 03:03:02"));
    swap_target = run.folder + "/outside";
    directory_walk::set_descent_hook(swap_for_a_link);
    play("command 22001\ndialog 2000\n  type 10 " + as_text(root() + "/") +
         "\n  press 2\ndialog 5020\n  press 2\nexpect card-list\n");
    directory_walk::set_descent_hook(nullptr);
}

namespace {

// A chain of directories one below the other, made and removed through
// descriptors, since its path is longer than any system call takes.
bool make_chain(const std::string& top, const std::string& name, int levels, const std::string& file) {
    int fd = open(top.c_str(), O_RDONLY | O_DIRECTORY);
    for (int i = 0; i < levels && fd >= 0; ++i) {
        int below = mkdirat(fd, name.c_str(), 0755) == 0 ? openat(fd, name.c_str(), O_RDONLY | O_DIRECTORY) : -1;
        close(fd);
        fd = below;
    }
    if (fd < 0) return false;
    int out = openat(fd, file.c_str(), O_WRONLY | O_CREAT, 0644);
    bool made = out >= 0 && write(out, "abc", 3) == 3;
    if (out >= 0) close(out);
    close(fd);
    return made;
}

void remove_chain(int fd) {
    DIR* dir = fdopendir(fd);
    if (dir == nullptr) return;
    std::vector<std::pair<std::string, bool>> names;
    while (const dirent* d = readdir(dir))
        if (std::strcmp(d->d_name, ".") != 0 && std::strcmp(d->d_name, "..") != 0)
            names.emplace_back(d->d_name, d->d_type == DT_DIR);
    for (const auto& [name, is_dir] : names) {
        if (is_dir) {
            // Iteratively would be kinder to the stack; 5,000 frames of this
            // size are well within it.
            int below = openat(dirfd(dir), name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW);
            if (below >= 0) remove_chain(below);
        }
        unlinkat(dirfd(dir), name.c_str(), is_dir ? AT_REMOVEDIR : 0);
    }
    closedir(dir);
}

}  // namespace

// 5,000 levels of long names: a path far longer than a system call takes.
// The walk keeps the path once and a bounded number of open directories.
TEST_F(catalogue, a_tree_five_thousand_levels_deep_is_walked_to_its_bottom) {
    const std::string name(255, 'd');
    ASSERT_TRUE(file_tree::make_dir(root()));
    ASSERT_TRUE(make_chain(root(), name, 5000, "bottom.txt"));
    ASSERT_TRUE(make_chain(root(), "e", 3, "top.txt"));
    const std::string first = (root() + "/" + name).substr(0, 200);
    play("command 22001\ndialog 2000\n  type 10 " + as_text(root() + "/") +
         "\n  press 2\nsave \"Output Cardfile\" out.crd\ndialog 5001\n  press 3\n");
    std::string bytes;
    {
        std::FILE* f = std::fopen((run.folder + "/out.crd").c_str(), "rb");
        ASSERT_NE(f, nullptr);
        char buffer[4096];
        for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, f)) > 0;) bytes.append(buffer, n);
        std::fclose(f);
    }
    EXPECT_NE(bytes.find("bottom.txt"), std::string::npos);
    EXPECT_NE(bytes.find(first + "\r\n"), std::string::npos);
    EXPECT_NE(bytes.find(root() + "/e/e/e/\r\n"), std::string::npos);
    remove_chain(open(root().c_str(), O_RDONLY | O_DIRECTORY));
}

TEST_F(catalogue, browse_picks_the_folder_with_the_desktops_folder_dialog) {
    ASSERT_TRUE(file_tree::make_file(at("picked/a.txt"), "1", "2003-03-03 03:03:02"));
    play(
        "command 22001\ndialog 2000\n  type 10 \"/nowhere\"\n  press 12\nfolder \"Directory to Catalogue\" cancel\n"
        "dialog 2000\n  expect 10 text \"/nowhere\"\n  press 12\nfolder \"Directory to Catalogue\" " +
        as_text(at("picked")) + "\ndialog 2000\n  expect 10 text " + as_text(at("picked") + "/") +
        "\n  press 2\nsave \"Output Cardfile\" out.crd\ndialog 5001\n  press 3\nexpect cards out.crd" +
        card_list({{"a.txt", at("picked") + "/\r\n" + size_date_time("1", "03/03/03", "03:03:02")}}) + "\n");
}

// Under "*.*" the extension is what follows the name's real last dot, and
// a backslash is a character of the name.
TEST_F(catalogue, a_long_name_keeps_its_extension_and_a_backslash_is_part_of_a_name) {
    const std::string long_name = std::string(120, 'l') + ".txt";
    for (const std::string& name : {long_name, std::string("back\\slash.txt"), std::string("a.b\\c")})
        ASSERT_TRUE(file_tree::make_file(at(name), "", "2003-03-03 03:03:02"));
    // Only "*.*": the name without an extension stays out.
    const std::string line = root() + "/\r\n" + size_date_time("0", "03/03/03", "03:03:02");
    play("command 22003\ndialog 2100\n  select 101 1\n  press 112\n  expect 101 items \"*.*\"\n  press 2\n" +
         new_catalogue(root() + "/", {{"a.b\\c", line}, {"back\\slash.txt", line}, {long_name.substr(0, 40), line}}));
}
