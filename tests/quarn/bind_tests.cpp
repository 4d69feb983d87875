// The program's binding: every ordinal is looked up in the library's export
// table and checked before use; a table that lacks one, or holds an entry of
// another form, is refused with a message, and nothing is called through it.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "quarn/quarn.h"
#include "quarn/quarn_bind.h"

namespace {

class Bind : public ::testing::Test {
protected:
    void SetUp() override {
        const QUARN_EXPORT_TABLE* real = quarn_export_table();
        rows.assign(real->exports, real->exports + real->count);
        table = *real;
    }
    void TearDown() override {
        std::string message;
        EXPECT_TRUE(quarn_bind(&message)) << message;
    }
    QUARN_EXPORT& row(int16_t ordinal) {
        for (QUARN_EXPORT& r : rows)
            if (r.ordinal == ordinal) return r;
        ADD_FAILURE() << "the table has no ordinal " << ordinal;
        return rows.front();
    }
    std::string bind_changed() {
        table.exports = rows.data();
        table.count = static_cast<int16_t>(rows.size());
        std::string message;
        EXPECT_FALSE(quarn_bind_table(&table, &message));
        return message;
    }

    std::vector<QUARN_EXPORT> rows;
    QUARN_EXPORT_TABLE table{};
};

TEST_F(Bind, TheLibrarysTableBinds) {
    std::string message = "unchanged";
    EXPECT_TRUE(quarn_bind(&message));
    EXPECT_EQ(message, "");
    EXPECT_EQ(STRING_MATCH("a", "A", 1), 1);
    EXPECT_EQ(WEP(0), 1);
}

TEST_F(Bind, AMissingOrdinalIsRefused) {
    for (size_t i = 0; i < rows.size(); ++i)
        if (rows[i].ordinal == 9) rows.erase(rows.begin() + static_cast<std::ptrdiff_t>(i));
    EXPECT_EQ(bind_changed(), "libquarn export 9 (INITFILE::GETSTRING) is missing.");
}

TEST_F(Bind, AnEntryOfAnotherFormIsRefused) {
    // Ordinal 18 pointing at STRRTRIM's entry, with its signature.
    row(18).entry = row(17).entry;
    row(18).signature = row(17).signature;
    EXPECT_EQ(bind_changed(),
              "libquarn export 18 (STRING_MATCH) does not fit: the library has char*(char*), "
              "the program calls int16_t(const char*,const char*,int16_t).");
}

TEST_F(Bind, AnotherExportOfTheSameFormIsRefused) {
    // ERROR and FATAL_ERROR have one form; only the name tells them apart.
    QUARN_EXPORT& fatal = row(25);
    fatal = row(26);
    fatal.ordinal = 25;
    EXPECT_EQ(bind_changed(), "libquarn export 25 (FATAL_ERROR) does not fit: the library's ordinal 25 is ERROR.");
}

TEST_F(Bind, ALibraryThatDidNotStartIsRefused) {
    table.load_status = 0;
    EXPECT_EQ(bind_changed(), "libquarn did not start: its load-time entry reported 0.");
    std::string message;
    EXPECT_FALSE(quarn_bind_table(nullptr, &message));
    EXPECT_EQ(message, "libquarn has no export table.");
}

TEST_F(Bind, NothingIsCalledWhileUnbound) {
    row(10).signature = "int16_t(void*)";
    bind_changed();
    // Every call gives its failure value and crashes nothing.
    EXPECT_EQ(STRING_MATCH("a", "a", 0), 0);
    EXPECT_EQ(FILENAME_WILDCARD_MATCH("*", "a"), -1);
    EXPECT_EQ(RUN_TASK("true", 0), -1);
    EXPECT_EQ(GET_RADIO_BUTTON(0, 10, 3), -1);
    char text[] = "ab  ";
    EXPECT_EQ(STRRTRIM(text), text);
    INITFILE ini("tavrin");
    EXPECT_EQ(ini.GETINT("Anything", 42), 42);
    char buffer[8];
    EXPECT_EQ(ini.GETSTRING("Anything", buffer, "default", sizeof buffer), 7);
    EXPECT_STREQ(buffer, "default");
    EXPECT_EQ(ini.PUTINT("Anything", 1), 0);
    EXPECT_EQ(RES_MESSAGE_BOX(5010, nullptr, 0), 0);
}

}  // namespace
