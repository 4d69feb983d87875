// The help file that ships with the program, and the help window that
// HELP::SHOW opens on it.
#include <gtest/gtest.h>

#include <QApplication>
#include <QPushButton>
#include <QTextBrowser>
#include <QUrl>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "help_window/win_help.h"
#include "platform/help_file.h"
#include "quarn/quarn.h"
#include "tests/quarn/dialog_test_support.h"
#include "tests/quarn/file_bytes.h"

namespace fs = std::filesystem;

namespace {

// Every context id of the program's dialogs, with the texts of the options
// that its topic must explain.
struct topic_case {
    uint32_t id;
    const char* title;
    // Searched for literally in the topic's markup, so the spelling must match the help file
    // exactly, and a tag inside an option's text would hide it.
    std::vector<const char*> options;
};

// Both the file test and the window test walk this table. A topic added to the help file needs a
// row here too, because the number of topics is compared with the number of rows. The table is
// static, so the returned reference stays valid.
const std::vector<topic_case>& topics() {
    static const std::vector<topic_case> table = {
        {4096, "About Tavrin", {"OK", "Help"}},
        {8192, "Directory Search Path", {"Search path", "Include Sub-directories", "OK", "Cancel", "Help"}},
        {8200,
         "File Card Layout Options",
         {"Files to Include", "Files to Exclude", "Add", "Del", "Title", "1st Line", "2nd Line", "Drive", "Path",
          "Name", "Size", "Date", "Time", "Card Layout", "OK", "Cancel", "Help"}},
        {8224,
         "Directory Options Requirements",
         {"Force options to Defaults", "Use Current Settings", "Cancel", "Help"}},
        {12304,
         "Cardfile Merge Options",
         {"Remove matching cards", "Card title", "Card title and first line of card", "Card title and card text",
          "Ignore Case", "OK", "Cancel", "Help"}},
        {12544,
         "Extraction Criteria",
         {"Title string", "Do", "Do Not", "Match string", "Start with string", "Contain string", "Text string", "Does",
          "Does Not", "Ignore Case", "OK", "Cancel", "Help"}},
        {13312,
         "Conversion Type",
         {"Delimited ASCII Text", "HP-95 PhoneBook", "DBF File", "CSV (Spreadsheet)", "vCard (Address Book)",
          "JSON (Tavrin Cardfile)", "OK", "Cancel", "Help"}},
        {13320,
         "Conversion Target",
         {"Delimited ASCII Text", "CSV (Spreadsheet)", "vCard (Address Book)", "JSON (Tavrin Cardfile)", "HTML Page",
          "Pictures", "UTF-8 byte-order mark", "Text lines in columns of their own",
          "vCard 3.0 for older address books", "OK", "Cancel", "Help"}},
        {13632,
         "CSV Import",
         {"Separator", "Character Set", "First row names the columns", "Index line from column",
          "Text lines from columns", "Preview"}},
        {13584, "Conversion Options", {"Text File Delimiter (ASCII Code)", "OK", "Cancel", "Help"}},
        {13600, "PhoneBook Conversion Options", {"Title contains", "Name", "Name and Number", "OK", "Cancel", "Help"}},
        {13616, "DBF Conversion Options", {"DBF File Fields", "Add", "Del", "OK", "Cancel", "Help"}},
        {16640, "Cardfile Execution", {"Yes", "No", "Help"}},
        {16672, "Windows Cardfile Limits Error", {"1,260", "Yes", "No", "Help"}},
        {16688, "Empty Cardfile Error", {"OK", "Help"}},
    };
    return table;
}

// On Linux this link names the running executable, so the result does not depend on the current
// directory.
fs::path program_directory() { return fs::read_symlink("/proc/self/exe").parent_path(); }

// Goes through all top-level widgets instead of stopping at the first match, so that a second help
// window fails the test. Gives null when there is none.
QWidget* help_window() {
    QWidget* found = nullptr;
    int count = 0;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == "tavrin_help") {
            found = w;
            ++count;
        }
    EXPECT_LE(count, 1) << "more than one help window";
    return found;
}

// 0 is the id of the index, so "no topic" needs a value of its own: 0xFFFFFFFF.
uint32_t shown_topic() {
    uint32_t topic = 0xFFFFFFFF;
    if (!help_window_topic(&topic)) return 0xFFFFFFFF;
    return topic;
}

TEST(HelpFile, HasATopicForEveryContextIdAndExplainsEveryOption) {
    help_file file;
    ASSERT_TRUE(parse_help_file(read_bytes(TAVRIN_HELP_SOURCE), &file));
    // Must hold before the loop, which reads topics[0]; indexing a missing key would insert an
    // empty topic instead of failing.
    ASSERT_EQ(file.topics.count(0), 1u);
    // The extra one is the index, topic 0, which has no row in the table.
    EXPECT_EQ(file.topics.size(), topics().size() + 1);
    for (const topic_case& t : topics()) {
        auto it = file.topics.find(t.id);
        ASSERT_NE(it, file.topics.end()) << "no topic " << t.id;
        EXPECT_NE(it->second.find(t.title), std::string::npos) << "topic " << t.id << " lacks its title";
        for (const char* option : t.options)
            EXPECT_NE(it->second.find(option), std::string::npos) << "topic " << t.id << " does not explain " << option;
        // The index leads to every topic, and every topic back to the index.
        EXPECT_NE(file.topics[0].find("href=\"#" + std::to_string(t.id) + "\""), std::string::npos)
            << "the index does not link to " << t.id;
        EXPECT_NE(it->second.find("href=\"#0\""), std::string::npos) << "topic " << t.id;
    }
}

// Compares the content, not just the presence, so a copy left over from an earlier state of the
// source fails.
TEST(HelpFile, IsInstalledBesideTheProgram) {
    EXPECT_EQ(read_bytes(program_directory() / "tavrin.hlp"), read_bytes(TAVRIN_HELP_SOURCE));
}

TEST(HelpFile, FormRules) {
    help_file file;
    // Comments are not topics; a topic id must be a number; the first of two
    // topics with one id counts; the style applies to all.
    EXPECT_TRUE(
        parse_help_file("<style>h1{}</style><!-- <section id=\"1\">x</section> -->"
                        "<section id=\"2\">two</section><section id=\"x\">no</section>"
                        "<SECTION ID='3'>three</SECTION><section id=\"2\">again</section>",
                        &file));
    EXPECT_EQ(file.style, "<style>h1{}</style>");
    // Of the five sections, the one with id 1 stands in a comment, "x" is no number and the second
    // 2 is a repeat. That leaves 2 and 3, the latter written with capital tags and single quotes.
    ASSERT_EQ(file.topics.size(), 2u);
    EXPECT_EQ(file.topics[2], "two");
    EXPECT_EQ(file.topics[3], "three");
    EXPECT_FALSE(parse_help_file("<html>no topics</html>", &file));
}

TEST(HelpViewer, ShowOpensTheIndexAndEveryTopicInOneWindow) {
    // The watch answers an error box by itself, so a topic that fails to open ends in a failed
    // check and not in a box waiting for OK.
    window_watch watch;
    HELP help("tavrin.hlp");
    // SHOW gives 0 for problems as well, as the message test below expects. Success is therefore
    // judged by the topic shown and by the empty list of errors.
    EXPECT_EQ(help.SHOW(0, 0), 0);
    EXPECT_EQ(shown_topic(), 0u);
    QWidget* window = help_window();
    ASSERT_NE(window, nullptr);
    for (const topic_case& t : topics()) {
        EXPECT_EQ(help.SHOW(0, t.id), 0);
        EXPECT_EQ(shown_topic(), t.id);
        // The same widget must serve each topic; a window closed and opened anew would fail here
        // even though only one exists.
        EXPECT_EQ(help_window(), window);
        auto* browser = window->findChild<QTextBrowser*>();
        ASSERT_NE(browser, nullptr);
        // Looks in the rendered text, whereas the file test searches the markup, so this also
        // shows that the browser was given the topic's content.
        EXPECT_TRUE(browser->toPlainText().contains(QString::fromUtf8(t.title))) << t.id;
    }
    EXPECT_TRUE(watch.errors.empty());
}

TEST(HelpViewer, LinksContentsAndBack) {
    HELP help("tavrin.hlp");
    help.SHOW(0, 0);
    QWidget* window = help_window();
    ASSERT_NE(window, nullptr);
    auto* browser = window->findChild<QTextBrowser*>();
    ASSERT_NE(browser, nullptr);
    // Emitting the browser's signal drives the window's link handling without having to find the
    // link's place on the screen.
    emit browser->anchorClicked(QUrl("#8192"));
    EXPECT_EQ(shown_topic(), 8192u);
    emit browser->anchorClicked(QUrl("http://example.invalid/"));  // not a topic: stays
    EXPECT_EQ(shown_topic(), 8192u);
    QPushButton* back = nullptr;
    QPushButton* contents = nullptr;
    for (QPushButton* b : window->findChildren<QPushButton*>()) {
        // The ampersand marks the keyboard shortcut and is part of the text that Qt returns, so
        // the label must be compared with it.
        if (b->text() == "&Back") back = b;
        if (b->text() == "&Contents") contents = b;
    }
    ASSERT_NE(back, nullptr);
    ASSERT_NE(contents, nullptr);
    // One step back from 8192 must reach the index. Had the refused link been entered in the
    // history, this step would land on 8192 again.
    back->click();
    EXPECT_EQ(shown_topic(), 0u);
    // Back has already returned to the index, so another topic is shown first; otherwise Contents
    // would have nothing to change.
    help.SHOW(0, 12304);
    contents->click();
    EXPECT_EQ(shown_topic(), 0u);
}

TEST(HelpViewer, ProblemsGiveAClearMessage) {
    char pattern[] = "/tmp/quarn-help-XXXXXX";
    // mkdtemp replaces the X characters in place, which is why the pattern is a writable array and
    // not a pointer to a literal.
    ASSERT_NE(mkdtemp(pattern), nullptr);
    fs::path dir = pattern;
    // The stream is a temporary that closes at the end of the statement, so the file is complete
    // before SHOW reads it.
    std::ofstream(dir / "empty.hlp") << "<html>no topics here</html>";

    // The first two messages expect a bare file name to be looked up beside the executable and
    // reported with its full path. The third has no name at all, and its topic number plays no
    // part in the message.
    struct {
        const char* file;
        uint32_t topic;
        std::string message;
    } cases[] = {
        {"no-such-file.hlp", 0,
         "The help file " + (program_directory() / "no-such-file.hlp").string() + " cannot be found."},
        {"tavrin.hlp", 12345,
         "The help file " + (program_directory() / "tavrin.hlp").string() + " has no topic 12345."},
        {nullptr, 4096, "No help file is named."},
    };
    for (const auto& c : cases) {
        // A new watch for each case starts with an empty list, so a count of 1 means exactly one
        // box for this call.
        window_watch watch;
        HELP help(c.file);
        EXPECT_EQ(help.SHOW(0, c.topic), 0);
        ASSERT_EQ(watch.errors.size(), 1u);
        EXPECT_EQ(watch.errors[0], c.message);
    }
    // Made only after the loop, whose watches have cleared the hooks as they went; one made
    // earlier would no longer be told of anything.
    window_watch watch;
    // Kept in a variable so that the characters passed to HELP stay valid for as long as the
    // object is used.
    std::string empty = (dir / "empty.hlp").string();
    HELP not_help(empty.c_str());
    not_help.SHOW(0, 0);
    ASSERT_EQ(watch.errors.size(), 1u);
    EXPECT_EQ(watch.errors[0], "The file " + empty + " is not a help file: it holds no topic.");
    fs::remove_all(dir);
}

// The same file is named twice, once as "/tmp/.../own.hlp" and once as "\tmp\...\own.hlp". Both
// must count as absolute and open topic 7, without the program's directory put in front.
TEST(HelpViewer, AbsoluteNamesWithEitherSeparator) {
    char pattern[] = "/tmp/quarn-help-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    fs::path dir = pattern;
    // Holds a topic 7, which the shipped file lacks, so showing it proves that this file was
    // opened.
    std::ofstream(dir / "own.hlp") << "<section id=\"0\">index</section><section id=\"7\"><h1>Seven</h1></section>";
    std::string forward = (dir / "own.hlp").string();
    std::string backward = forward;
    // Turns each slash, including the first, so that the name has no forward separator left to be
    // recognized by.
    for (char& c : backward)
        if (c == '/') c = '\\';
    for (const std::string& name : {forward, backward}) {
        window_watch watch;
        HELP help(name.c_str());
        help.SHOW(0, 7);
        EXPECT_TRUE(watch.errors.empty()) << name;
        EXPECT_EQ(shown_topic(), 7u) << name;
    }
    fs::remove_all(dir);
}

}  // namespace
