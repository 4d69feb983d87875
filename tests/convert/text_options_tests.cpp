// The delimiter typed in dialog 1430 is read as the standard atoi reads a
// number, kept in 16 bits: leading blanks skipped, an optional sign, the
// digits up to the first other character, and 0 without digits.
#include <gtest/gtest.h>

#include <string>

#include "app/play/scripted_run.h"
#include "tests/convert/convert_test_support.h"

namespace {

struct typed_case {
    const char* typed;
    const char* stored;
};

void PrintTo(const typed_case& c, std::ostream* os) { *os << '"' << c.typed << '"'; }

class typed_delimiter : public testing::TestWithParam<typed_case> {};

TEST_P(typed_delimiter, is_stored_as_atoi_reads_it) {
    scripted_run run;
    EXPECT_TRUE(
        run.play("command 21120\n"
                 "dialog 1430\n"
                 "    type 10 " +
                 quoted(GetParam().typed) +
                 "\n"
                 "    press 2\n"
                 "command 32265\n"
                 "expect profile TextDelimiter " +
                 quoted(GetParam().stored) + "\n"))
        << run.failure();
}

INSTANTIATE_TEST_SUITE_P(cases, typed_delimiter,
                         testing::Values(typed_case{"63", "63"}, typed_case{"abc", "0"}, typed_case{"", "0"},
                                         typed_case{"  42", "42"}, typed_case{"+124", "124"}, typed_case{"-5x", "-5"},
                                         typed_case{"1e3", "1"}, typed_case{"9 9", "9"}, typed_case{"300", "300"},
                                         typed_case{"70000", "4464"}, typed_case{"99999999999999999999", "-1"}));

}  // namespace
