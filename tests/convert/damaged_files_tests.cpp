// Thousands of damaged copies of each fixture: cut at every length, single
// bytes set to telling values, the lengths and counts set to extremes, and
// random damage from a fixed seed. Each one must end, without reading
// outside a buffer (the sanitizer build checks that), in a refusal or in
// cards within the limits of the format.
#include <gtest/gtest.h>

#include <string>

#include "tests/convert/damaged_copies.h"

namespace {

struct dbf_fixture {
    const char* name;
    std::vector<std::string> fields;
};

void PrintTo(const dbf_fixture& f, std::ostream* os) { *os << f.name; }

class damaged_dbf : public testing::TestWithParam<dbf_fixture> {};

TEST_P(damaged_dbf, ends_in_a_refusal_or_in_cards_the_file_holds) {
    const dbf_fixture& f = GetParam();
    const std::string bytes = fixture_bytes(f.name);
    ASSERT_GT(bytes.size(), 32u);
    const dbf_result whole = import_dbf(bytes, f.fields);
    ASSERT_EQ(whole.end, dbf_end::cards);
    int refused = 0;
    for (const std::string& v : variants(bytes, dbf_numbers(bytes))) {
        const dbf_result r = import_dbf(v, f.fields);
        // Every record takes at least one byte of the file.
        EXPECT_LE(r.cards, v.size());
        if (r.end != dbf_end::cards) ++refused;
    }
    // The cuts alone leave most copies unreadable.
    EXPECT_GT(refused, static_cast<int>(bytes.size()) / 2);
}

INSTANTIATE_TEST_SUITE_P(fixtures, damaged_dbf,
                         testing::Values(dbf_fixture{"people.dbf", {"NAME", "PHONE", "CITY", "AGE"}},
                                         dbf_fixture{"members.dbf", {"NAME", "JOINED", "ACTIVE", "NOTES"}},
                                         dbf_fixture{"dos_names.dbf", {"NAME", "CITY"}},
                                         dbf_fixture{"long_fields.dbf", {"KEY", "A", "B", "C"}}));

TEST(damaged_pbk, ends_at_the_end_record_or_says_it_cannot_be_read) {
    const std::string bytes = fixture_bytes("phone.pbk");
    ASSERT_EQ(import_pbk(bytes, 0).end, PBK_END);
    ASSERT_EQ(import_pbk(bytes, 0).cards, 4u);
    ASSERT_EQ(pbk_numbers(bytes).size(), 16u);
    for (int16_t format : {0, 1}) {
        for (const std::string& v : variants(bytes, pbk_numbers(bytes))) {
            const pbk_result r = import_pbk(v, format);
            // Every entry takes at least seven bytes of the file.
            EXPECT_LE(r.cards * 7, v.size());
            if (v.size() < bytes.size() && v == bytes.substr(0, v.size()) && v.size() >= 5) {
                EXPECT_EQ(r.end, PBK_UNREADABLE) << "cut at " << v.size();
            }
        }
    }
}

}  // namespace
