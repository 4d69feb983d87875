// Radio groups kept by the program, and full paths from file-spec records.
#include <gtest/gtest.h>

#include <QRadioButton>

#include <cstring>
#include <string>

#include "quarn/quarn.h"
#include "tests/quarn/dialog_test_support.h"

namespace {

// The tests read button states directly and need nothing from events, so each one is answered with
// 0.
int32_t no_handler(WINDOW, S_EVENT*) { return 0; }

// Each test gets its own dialog 900. It is modeless, so the test goes on while the dialog stays
// open.
class RadioGroup : public ::testing::Test {
protected:
    void SetUp() override {
        dialog = CREATE_RES_DIALOG(WD_MODELESS, 900, -1, no_handler, 0);
        ASSERT_NE(dialog, 0);
    }
    void TearDown() override {
        CLOSE_WINDOW(dialog);
        // Closing may leave the deletion pending; it is finished here so that no dialog lingers
        // into the next test.
        flush_deletions();
    }
    // Any nonzero state counts as checked and becomes 1, so that the tests can compare with plain
    // numbers.
    int checked(int16_t id) { return GET_CHECKED_STATE(GET_CTL_WINDOW(dialog, id)) != 0 ? 1 : 0; }
    // Goes past UPDATE_RADIO_BUTTONS to the Qt widget, which allows states that a call to it would
    // not leave, such as two buttons set in one group.
    void set_directly(int16_t id, bool on) {
        qobject_cast<QRadioButton*>(xvt_widget(GET_CTL_WINDOW(dialog, id)))->setChecked(on);
    }
    WINDOW dialog = 0;
};

// GET_RADIO_BUTTON gives a position in the group, not an id: with first id 15 and three buttons,
// 16 gives 16 - 15 = 1. With none set it gives -1.
TEST_F(RadioGroup, UpdateSetsOneAndClearsTheOthers) {
    EXPECT_EQ(GET_RADIO_BUTTON(dialog, 15, 3), -1);
    UPDATE_RADIO_BUTTONS(dialog, 15, 3, 16);
    EXPECT_EQ(checked(15), 0);
    EXPECT_EQ(checked(16), 1);
    EXPECT_EQ(checked(17), 0);
    EXPECT_EQ(GET_RADIO_BUTTON(dialog, 15, 3), 1);

    UPDATE_RADIO_BUTTONS(dialog, 15, 3, 17);
    EXPECT_EQ(checked(16), 0);
    EXPECT_EQ(GET_RADIO_BUTTON(dialog, 15, 3), 2);

    // Another group is another matter.
    UPDATE_RADIO_BUTTONS(dialog, 20, 2, 21);
    EXPECT_EQ(GET_RADIO_BUTTON(dialog, 20, 2), 1);
    EXPECT_EQ(GET_RADIO_BUTTON(dialog, 15, 3), 2);
}

TEST_F(RadioGroup, TwoSetGivesTheLowerId) {
    set_directly(15, true);
    set_directly(17, true);
    EXPECT_EQ(GET_RADIO_BUTTON(dialog, 15, 3), 0);
    set_directly(15, false);
    EXPECT_EQ(GET_RADIO_BUTTON(dialog, 15, 3), 2);
    // A group of one that holds only 16. Button 17 is still set but lies outside it, so the answer
    // is -1.
    EXPECT_EQ(GET_RADIO_BUTTON(dialog, 16, 1), -1);
}

TEST(FilespecToStr, Table) {
    const std::string dir72 = "/" + std::string(71, 'd');  // with "/a.crd": 78 characters
    struct {
        std::string dir;
        std::string name;
        int16_t size;
        // Only null or not null counts here. The path itself is compared through the buffer field,
        // so a row that succeeds may leave this text empty.
        const char* result;  // the path, or null
        std::string buffer;  // what the buffer holds afterwards
    } cases[] = {
        {"/cards", "a.crd", 80, "/cards/a.crd", "/cards/a.crd"},
        {"/", "a.crd", 80, "/a.crd", "/a.crd"},
        {"/x/", "a.crd", 80, "/x/a.crd", "/x/a.crd"},
        {"", "a.crd", 80, "a.crd", "a.crd"},
        // 79 characters fit in 80 bytes; 80 do not, and the buffer keeps the
        // directory and its separator.
        {dir72 + "d", "a.crd", 80, "", dir72 + "d/a.crd"},
        {dir72 + "dd", "a.crd", 80, nullptr, dir72 + "dd/"},
        // A directory text of 79 characters leaves no room for the separator.
        {"/" + std::string(78, 'e'), "a.crd", 80, nullptr, "/" + std::string(78, 'e')},
        // A directory that does not fit at all.
        {"/" + std::string(90, 'f'), "a.crd", 80, nullptr, ""},
        {"/cards", "a.crd", 1, nullptr, ""},
    };
    for (const auto& c : cases) {
        S_FILESPEC file_spec;
        file_spec.dir.path = c.dir;
        file_spec.type = "crd";
        file_spec.name = c.name;
        char buffer[200];
        // The filler marks bytes that were never written; those from size onward must still hold
        // 0x55 after the call.
        std::memset(buffer, 0x55, sizeof buffer);
        char* result = FILESPEC_TO_STR(&file_spec, buffer, c.size);
        if (c.result == nullptr) {
            EXPECT_EQ(result, nullptr) << c.dir.size() << " " << c.name;
        } else {
            EXPECT_EQ(result, buffer) << c.dir.size() << " " << c.name;
            EXPECT_EQ(std::strlen(buffer), c.buffer.size());
        }
        // The read stops at size, so a missing terminator shows up as a wrong text instead of
        // running on into the filler.
        EXPECT_EQ(std::string(buffer, strnlen(buffer, static_cast<size_t>(c.size))), c.buffer) << c.dir.size();
        for (size_t i = static_cast<size_t>(c.size); i < sizeof buffer; ++i)
            ASSERT_EQ(static_cast<unsigned char>(buffer[i]), 0x55) << "written past the size at " << i;
    }
}

TEST(FilespecToStr, SeventyNineAndEightyCharacters) {
    for (size_t length : {79u, 80u}) {
        S_FILESPEC file_spec;
        file_spec.name = "a.crd";
        // Takes off the leading slash, the separator and the five characters of the name. For 79
        // that leaves 72 letters: 1 + 72 + 1 + 5 = 79, which with the terminator fills the 80
        // bytes exactly. For 80 it leaves 73, one byte too many.
        file_spec.dir.path = "/" + std::string(length - 1 - 1 - file_spec.name.size(), 'p');
        char buffer[80];
        char* result = FILESPEC_TO_STR(&file_spec, buffer, sizeof buffer);
        if (length == 79) {
            ASSERT_EQ(result, buffer);
            EXPECT_EQ(std::strlen(buffer), 79u);
        } else {
            EXPECT_EQ(result, nullptr);
        }
    }
}

}  // namespace
