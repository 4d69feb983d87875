// The menu bar 31000, the accelerator table 9001 and the string table,
// against their tables, and as the toolkit finds them once registered.
#include <gtest/gtest.h>

#include <QKeySequence>
#include <QString>

#include <set>
#include <string>
#include <vector>

#include "resources/accelerators.h"
#include "resources/menu_bar.h"
#include "resources/resources.h"
#include "resources/string_table.h"
#include "toolkit/xvt.h"

namespace {

// One node of a menu tree. The toolkit's table is read into these nodes by read_menu, and the
// expected bar is written out as the same nodes, so one recursive comparison covers every depth.
struct item {
    int id;            // a command id; 0 for a menu; XVT_MENU_SEPARATOR
    std::string text;  // empty for a separator
    // A vector of the type still being declared is allowed since C++17, as the type is complete
    // before any member of the vector is used.
    std::vector<item> children;
};

item separator() { return {XVT_MENU_SEPARATOR, "", {}}; }

// The menu bar's table, in bar order. The separator on the bar asks for
// "&Help" at its right end.
const std::vector<item>& expected_menu_bar() {
    static const std::vector<item> bar = {
        {0, "&File", {{4001, "&Run Cardfile", {}}, separator(), {32265, "E&xit", {}}}},
        {0, "&Edit", {{32515, "&Copy Cardfile to Clipboard...", {}}, {32516, "&Paste Clipboard to a Cardfile", {}}}},
        {0,
         "&Convert",
         {{21001, "&To Cardfile...", {}},
          {21002, "&From Cardfile...", {}},
          separator(),
          {0, "&Options", {{21120, "&Text...", {}}, {21130, "&PhoneBook...", {}}, {21140, "&DBF...", {}}}}}},
        {0,
         "&Merge/Extract",
         {{21501, "&Merge...", {}},
          {21502, "&Extract...", {}},
          separator(),
          {0, "&Options", {{21503, "&Merge", {}}, {21504, "&Extract", {}}}}}},
        {0, "&Directory", {{22001, "&New...", {}}, {22002, "&Update...", {}}, separator(), {22003, "&Options...", {}}}},
        separator(),
        {0, "&Help", {{23001, "&Index", {}}, separator(), {23010, "&About", {}}}},
    };
    return bar;
}

// An id of 0 alone does not end a list, because a menu such as "&File" also has id 0. Only an
// entry with null text and null children as well is the terminator.
bool is_end(const XVT_MENU_ITEM& entry) { return entry.id == 0 && entry.text == nullptr && entry.children == nullptr; }

// Walks one list up to its terminator and calls itself for each entry's children. A null list
// gives an empty vector, which ends the recursion at plain items.
std::vector<item> read_menu(const XVT_MENU_ITEM* entries) {
    std::vector<item> items;
    for (; entries != nullptr && !is_end(*entries); ++entries) {
        // Null text becomes an empty string, since a std::string must not be built from a null
        // pointer.
        items.push_back({entries->id, entries->text ? entries->text : "", read_menu(entries->children)});
    }
    return items;
}

// Compares in order, depth first. The path grows with each level, as in "menu bar / &File /
// separator", so a failure names the entry at fault.
void expect_same_menu(const std::vector<item>& found, const std::vector<item>& expected, const std::string& path) {
    // Stops this call before the loop could index past the end of found. It returns from this
    // level only, and the caller goes on with its next entry.
    ASSERT_EQ(found.size(), expected.size()) << "items of " << path;
    for (std::size_t i = 0; i < expected.size(); ++i) {
        const std::string where = path + " / " + (expected[i].text.empty() ? "separator" : expected[i].text);
        EXPECT_EQ(found[i].text, expected[i].text) << where;
        EXPECT_EQ(found[i].id, expected[i].id) << where;
        expect_same_menu(found[i].children, expected[i].children, where);
    }
}

TEST(menu_bar, holds_the_menus_items_separators_and_command_ids_of_its_table) {
    expect_same_menu(read_menu(menu_bar_31000), expected_menu_bar(), "menu bar");
}

// Each text has one mnemonic, and no two entries of one menu share a letter,
// or Alt and the letter would pick the first of them only.
void expect_usable_mnemonics(const std::vector<item>& menu, const std::string& path) {
    // Each call has its own set, so "&Options" may appear under both "&Convert" and
    // "&Merge/Extract" without a clash.
    std::set<QChar> letters;
    for (const item& entry : menu) {
        if (entry.id == XVT_MENU_SEPARATOR) continue;
        const QString text = QString::fromLatin1(entry.text.c_str());
        const qsizetype amp = text.indexOf(QLatin1Char('&'));
        ASSERT_GE(amp, 0) << path << " / " << entry.text << " has no mnemonic";
        // An ampersand at the very end has no letter after it, and the text[amp + 1] below would
        // be out of range. For "E&xit" amp is 1 and the letter is x.
        ASSERT_LT(amp + 1, text.size()) << entry.text;
        EXPECT_EQ(text.indexOf(QLatin1Char('&'), amp + 1), -1) << entry.text << " has two";
        // Letters are compared in lower case, and insert reports false when the letter is already
        // in the set.
        EXPECT_TRUE(letters.insert(text[amp + 1].toLower()).second)
            << path << ": the mnemonic of " << entry.text << " is taken";
        expect_usable_mnemonics(entry.children, path + " / " + entry.text);
    }
}

TEST(menu_bar, gives_every_menu_and_item_its_own_mnemonic) {
    expect_usable_mnemonics(read_menu(menu_bar_31000), "menu bar");
}

TEST(menu_bar, uses_each_command_id_once) {
    std::set<int> seen;
    const std::vector<item> found = read_menu(menu_bar_31000);
    // A work list of pointers into found, which stays unchanged during the walk, so the pointers
    // remain valid.
    std::vector<const std::vector<item>*> pending{&found};
    while (!pending.empty()) {
        const std::vector<item>* menu = pending.back();
        pending.pop_back();
        for (const item& entry : *menu) {
            // Menus have id 0 and may repeat. Separators repeat too, so the check relies on
            // XVT_MENU_SEPARATOR not being positive.
            if (entry.id > 0) {
                EXPECT_TRUE(seen.insert(entry.id).second) << entry.id << " twice";
            }
            pending.push_back(&entry.children);
        }
    }
    // The commands number 2, 2, 5, 4, 3 and 2 from "&File" to "&Help", 18 in all. An added or
    // removed command must change this figure as well as the expected table.
    EXPECT_EQ(seen.size(), 18u);
}

struct accelerator {
    const char* key;
    QKeyCombination combination;
    int command_id;
};

const std::vector<accelerator>& expected_accelerators() {
    static const std::vector<accelerator> table = {
        {"Alt+Backspace", Qt::ALT | Qt::Key_Backspace, 32513},   {"Shift+Del", Qt::SHIFT | Qt::Key_Delete, 32514},
        {"Ctrl+Ins", Qt::CTRL | Qt::Key_Insert, 32515},          {"Shift+Ins", Qt::SHIFT | Qt::Key_Insert, 32516},
        {"Ctrl+Backspace", Qt::CTRL | Qt::Key_Backspace, 32517},
    };
    return table;
}

TEST(accelerator_table, maps_the_five_keys_to_their_command_ids) {
    std::size_t count = 0;
    // The entry with a null key ends the table and is not counted.
    for (const XVT_ACCEL* entry = accelerators_9001; entry->key != nullptr; ++entry) ++count;
    ASSERT_EQ(count, expected_accelerators().size());
    for (std::size_t i = 0; i < count; ++i) {
        const accelerator& expected = expected_accelerators()[i];
        EXPECT_STREQ(accelerators_9001[i].key, expected.key);
        EXPECT_EQ(accelerators_9001[i].command_id, expected.command_id) << expected.key;
        // Qt reads the text as that very key, on any keyboard layout.
        const QKeySequence sequence(QString::fromLatin1(accelerators_9001[i].key), QKeySequence::PortableText);
        // A text with several chords separated by commas would give a count above 1. The check
        // also guards sequence[0] below.
        ASSERT_EQ(sequence.count(), 1) << expected.key;
        EXPECT_EQ(sequence[0], expected.combination) << expected.key;
    }
}

// Relies on positions: "&Edit" is second on the bar, and entries 2 and 3 of the accelerator table
// are Ctrl+Ins with 32515 and Shift+Ins with 32516. Reordering either table breaks this test.
TEST(accelerator_table, reaches_the_copy_and_paste_items_of_the_edit_menu) {
    const std::vector<item> edit = read_menu(menu_bar_31000)[1].children;
    ASSERT_EQ(edit.size(), 2u);
    EXPECT_EQ(edit[0].id, accelerators_9001[2].command_id);
    EXPECT_EQ(edit[1].id, accelerators_9001[3].command_id);
}

struct message {
    int32_t id;
    const char* text;
};

const std::vector<message>& expected_strings() {
    static const std::vector<message> table = {
        {18002, "Out of Memory"},
        {18003, "Too many .dbf fields specified."},
        {18004, "Field not found in .dbf file."},
        {18005, "Error reading dbf file."},
        {18006, "Error opening dbf file."},
        {18007, "No .dbf fields selected, see 'Options'."},
    };
    return table;
}

TEST(string_table, holds_the_messages_18002_to_18007) {
    std::size_t count = 0;
    // Here a null text marks the end, whatever the id beside it.
    for (const XVT_STRING* entry = string_table; entry->text != nullptr; ++entry) ++count;
    ASSERT_EQ(count, expected_strings().size());
    for (std::size_t i = 0; i < count; ++i) {
        EXPECT_EQ(string_table[i].id, expected_strings()[i].id);
        EXPECT_STREQ(string_table[i].text, expected_strings()[i].text);
    }
}

TEST(registered_resources, are_what_the_toolkit_finds) {
    // Registration has to come before the lookups below. They compare addresses, so the toolkit
    // must hand back the very tables and not copies.
    register_resources();
    EXPECT_EQ(xvt_find_menubar(31000), menu_bar_31000);
    EXPECT_EQ(xvt_find_accelerators(9001), accelerators_9001);
    for (const message& expected : expected_strings()) {
        // Starts with a text that is no message, so a call that reports success without writing to
        // the buffer fails the comparison.
        char buffer[200] = "untouched";
        ASSERT_NE(GET_RES_STR(expected.id, buffer, sizeof buffer), nullptr) << expected.id;
        EXPECT_STREQ(buffer, expected.text);
    }
    char buffer[8];
    // 18001 is just below the first id, 18002, and an id without a string must give null.
    EXPECT_EQ(GET_RES_STR(18001, buffer, sizeof buffer), nullptr);
}

}  // namespace
