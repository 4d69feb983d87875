// The INSERT_CARD flags with which a merge reads its second Cardfile.
#include <gtest/gtest.h>

#include "operations/merge_extract.h"

namespace {

struct flags_case {
    int16_t no_dup, criteria, no_case, flags;
};

TEST(merge_flags, follow_the_three_options) {
    const flags_case cases[] = {
        {0, 0, 1, 0}, {0, 2, 0, 0},                  // nothing removed: no duplicate test at all
        {1, 0, 1, 5}, {1, 1, 1, 13}, {1, 2, 1, 21},  // ignoring case
        {1, 0, 0, 7}, {1, 1, 0, 15}, {1, 2, 0, 23},  // with case
        {1, 3, 1, 5}, {1, -1, 0, 7},                 // a hand-edited criterion counts as the title
    };
    for (const flags_case& c : cases)
        EXPECT_EQ(merge_second_flags(c.no_dup, c.criteria, c.no_case), c.flags)
            << "no_dup " << c.no_dup << ", criteria " << c.criteria << ", no_case " << c.no_case;
}

}  // namespace
