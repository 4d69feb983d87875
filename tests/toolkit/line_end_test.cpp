// FIND_EOL: lines of a text with CR LF, LF and CR endings.
#include "toolkit/xvt.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct line_seen {
    std::string text;
    int eol;
    bool operator==(const line_seen&) const = default;
};

std::vector<line_seen> lines_of(std::string text, int32_t size) {
    std::vector<line_seen> lines;
    int32_t length = 0;
    int eol = 0;
    for (char* line = FIND_EOL(text.data(), size, &length, &eol); line != nullptr;
         line = FIND_EOL(nullptr, size, &length, &eol))
        lines.push_back({std::string(line, static_cast<std::size_t>(length)), eol});
    return lines;
}

}  // namespace

TEST(FindEol, LineEnds) {
    struct row {
        std::string text;
        std::vector<line_seen> lines;
    };
    const row rows[] = {
        {"", {}},
        {"abc", {{"abc", 0}}},
        {"a\r\nb\r\n", {{"a", 2}, {"b", 2}}},
        {"a\nb", {{"a", 1}, {"b", 0}}},
        {"a\rb\r", {{"a", 1}, {"b", 1}}},
        {"a\r\n\r\nb", {{"a", 2}, {"", 2}, {"b", 0}}},
        {"a\n\rb", {{"a", 1}, {"", 1}, {"b", 0}}},
        {"\r\n", {{"", 2}}},
        {"x\ty\r\n", {{"x\ty", 2}}},
    };
    for (const row& r : rows)
        EXPECT_EQ(lines_of(r.text, static_cast<int32_t>(r.text.size())), r.lines)
            << "text of " << r.text.size() << " bytes";
}

TEST(FindEol, SizeWithTheZeroByteEndsAtIt) {
    // The clipboard's block counts its terminating zero.
    std::string text("Jones\t\r\nSmith\t555-1234\tMain St\r\n", 32);
    text.push_back('\0');
    EXPECT_EQ(lines_of(text, 33), (std::vector<line_seen>{{"Jones\t", 2}, {"Smith\t555-1234\tMain St", 2}}));
}

TEST(FindEol, SizeLimitsTheText) { EXPECT_EQ(lines_of("ab\r\ncd", 3), (std::vector<line_seen>{{"ab", 1}})); }

TEST(FindEol, AFreshTextRestartsTheWalk) {
    std::string first = "a\nb\n";
    int32_t length = 0;
    int eol = 0;
    FIND_EOL(first.data(), 4, &length, &eol);
    std::string second = "z";
    char* line = FIND_EOL(second.data(), 1, &length, &eol);
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(std::string(line, length), "z");
    EXPECT_EQ(FIND_EOL(nullptr, 1, &length, &eol), nullptr);
    EXPECT_EQ(FIND_EOL(nullptr, 1, &length, &eol), nullptr);
}
