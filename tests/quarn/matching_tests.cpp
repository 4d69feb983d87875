// STRING_MATCH, FILENAME_WILDCARD_MATCH and STRRTRIM, called as the program
// calls them: through the entries bound by ordinal.
#include <gtest/gtest.h>

#include <string>

#include "quarn/quarn.h"

namespace {

struct string_case {
    const char* pattern;
    const char* text;
    int16_t type;
    int16_t expected;
};

TEST(StringMatch, Table) {
    const string_case cases[] = {
        // Types 0 and 1: equal, with and without case.
        {"abc", "ABC", 1, 1},
        {"abc", "ABC", 0, 0},
        {"abc", "abc", 0, 1},
        {"abc", "abcd", 1, 0},
        {"abcd", "abc", 1, 0},
        {"", "", 0, 1},
        {"", "x", 0, 0},
        {"a", "a\r\nb", 0, 0},
        // Types 2 and 3: the text begins with the pattern.
        {"ab", "abc", 2, 1},
        {"abc", "ab", 2, 0},
        {"", "x", 2, 1},
        {"", "", 2, 1},
        {"AB", "abc", 2, 0},
        {"AB", "abc", 3, 1},
        // Types 4 to 7: the text contains the pattern.
        {"BC", "abcd", 5, 1},
        {"BC", "abcd", 4, 0},
        {"bc", "abcd", 4, 1},
        {"cd", "abcd", 4, 1},
        {"cde", "abcd", 4, 0},
        {"", "", 4, 0},
        {"", "x", 4, 1},
        {"BC", "abcd", 6, 0},
        {"BC", "abcd", 7, 1},
        {"", "", 5, 0},
        // Types outside 0 to 7.
        {"abc", "abc", 8, 0},
        {"abc", "abc", -1, 0},
        {"abc", "abc", 100, 0},
        // Only A to Z fold: bytes 32 apart elsewhere stay different.
        {"\xC4", "\xE4", 1, 0},
        {"\xE9", "\xE9", 1, 1},
        {"[", "{", 1, 0},
        {"@", "`", 3, 0},
        {"\xFF", "\xFF", 5, 1},
        {"z", "Z", 1, 1},
    };
    for (const string_case& c : cases)
        EXPECT_EQ(STRING_MATCH(c.pattern, c.text, c.type), c.expected)
            << "pattern \"" << c.pattern << "\" text \"" << c.text << "\" type " << c.type;
}

struct wildcard_case {
    const char* pattern;
    const char* name;
    int16_t expected;
};

TEST(FilenameWildcardMatch, Table) {
    const wildcard_case cases[] = {
        {"*.TXT", "readme.txt", 0},
        {"*.TXT", "README.TX", -1},
        {"*.*", "README", -1},
        {"*", "README", 0},
        {"*", "README.TXT", -1},
        {"*.*", "README.TXT", 0},
        {"R?ADME.*", "README.DOC", 0},
        {"readme.txt", "README.TXT", 0},
        // Characters after a "*" in its part are ignored: A*B takes every A name.
        {"A*B", "ACCC", 0},
        {"A*B", "A", 0},
        {"A*B", "BA", -1},
        {"A*B.*", "AZZZ.C", 0},
        // The name part is cut to eight characters, the extension to a dot and three.
        {"LONGNAME9*", "LONGNAME", 0},
        {"LONGNAME9*", "LONGNAMEXYZ", 0},
        {"LONGNAME9*", "LONGNAM", -1},
        {"ABCDEFGH.TXT", "ABCDEFGHIJ.TXT", 0},
        {"*.TEX", "paper.text", 0},
        {"*.TEXT", "paper.tex", 0},
        {"*.GZ", "backup.tar.gz", 0},
        // The directory up to the last '/' and leading spaces are dropped;
        // a backslash and a colon are characters of a name like any other.
        {"*.TXT", "C:\\DOCS\\README.TXT", 0},
        {"*.txt", "/home/user/readme.txt", 0},
        {"C:\\X\\*.TXT", "a.txt", -1},
        {"C:\\X\\*.TXT", "C:\\X\\a.txt", 0},
        {"A\\B", "A\\B", 0},
        {"B", "A\\B", -1},
        {"*.B", "A.\\B", -1},
        {"  *.TXT", "a.txt", 0},
        {"*.TXT", "   a.txt", 0},
        {"*", "C:\\DIR.X\\README", -1},
        {"*.X", "/home/dir.x/readme", -1},
        {"c:*.TXT", "d:a.txt", -1},
        {"c:*.TXT", "c:a.txt", 0},
        {"A", "b:a", -1},
        {"A", "1:A", -1},
        // Case folds for A to Z only.
        {"\xC4*.TXT", "\xE4x.txt", -1},
        {"\xC4*.TXT", "\xC4x.txt", 0},
        {"[.TXT", "{.txt", -1},
        // In the file name "*" and "?" are plain characters.
        {"A.TXT", "*.TXT", -1},
        {"*.TXT", "*.TXT", 0},
        {"A?", "A?", 0},
        // A "?" at the end of the name matches nothing there.
        {"R???", "R", 0},
        {"R?", "RX", 0},
        {"R?", "RXY", -1},
        {"R?X", "R", -1},
        {"", "", 0},
        {"", "a", -1},
        {"a", "", -1},
    };
    for (const wildcard_case& c : cases)
        EXPECT_EQ(FILENAME_WILDCARD_MATCH(c.pattern, c.name), c.expected)
            << "pattern \"" << c.pattern << "\" name \"" << c.name << "\"";
}

TEST(FilenameWildcardMatch, FindsTheLastDotOfANameOfAnyLength) {
    // A long name keeps its extension wherever its last dot stands.
    for (size_t length : {70u, 80u, 81u, 300u, 5000u}) {
        std::string long_name = std::string(length, 'd') + ".txt";
        EXPECT_EQ(FILENAME_WILDCARD_MATCH("*.TXT", long_name.c_str()), 0) << length;
        EXPECT_EQ(FILENAME_WILDCARD_MATCH("*.*", long_name.c_str()), 0) << length;
        EXPECT_EQ(FILENAME_WILDCARD_MATCH("*", long_name.c_str()), -1) << length;
        EXPECT_EQ(FILENAME_WILDCARD_MATCH("D*.TX", long_name.c_str()), -1) << length;
    }
}

struct trim_case {
    std::string input;
    std::string expected;
};

TEST(Strrtrim, Table) {
    const trim_case cases[] = {
        {"ab \t\r\n", "ab"},  {"ab\v\f", "ab"},      {"   ", ""},    {"", ""},
        {"ab\xA0", "ab\xA0"}, {"ab\xA0 ", "ab\xA0"}, {" ab", " ab"}, {"a b ", "a b"},
        {"ab\x1C", "ab\x1C"}, {"ab\x85", "ab\x85"},  {"\t", ""},
    };
    for (const trim_case& c : cases) {
        std::string buffer = c.input;
        buffer.push_back('\0');
        char* result = STRRTRIM(buffer.data());
        EXPECT_EQ(result, buffer.data());
        EXPECT_EQ(std::string(result), c.expected) << "input of " << c.input.size() << " bytes";
    }
}

}  // namespace
