// tavrin-cli under another Cardfile code page: the cards' bytes are read and
// written in it, and a number that names no Cardfile code page is refused.
#include <gtest/gtest.h>

#include <unistd.h>
#include <filesystem>
#include <string>

#include "app/play/cardfile_bytes.h"
#include "tests/cli/cli_run.h"

namespace {

// Gives each test a folder of its own, named after the test and the process, so that tests running
// side by side do not meet.
struct code_page_run : testing::Test {
    void SetUp() override {
        folder =
            (std::filesystem::temp_directory_path() /
             ("tavrin-cli-code-page-" + std::string(testing::UnitTest::GetInstance()->current_test_info()->name()) +
              "-" + std::to_string(::getpid())))
                .string();
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
    }
    void TearDown() override { std::filesystem::remove_all(folder); }
    std::string folder;
};

// Moscow in Windows-1251 and in UTF-8.
const char* const moscow_1251 = "\xCC\xEE\xF1\xEA\xE2\xE0";
// Six letters of two bytes each, against six single bytes in Windows-1251.
const char* const moscow_utf8 = "\xD0\x9C\xD0\xBE\xD1\x81\xD0\xBA\xD0\xB2\xD0\xB0";

TEST_F(code_page_run, cat_shows_the_cards_in_their_code_page) {
    write_bytes(folder + "/ru.crd", cardfile_bytes({{moscow_1251, "\xD3\xEB"}}));
    const cli_result cyrillic = run_cli(folder, {"--codepage", "1251", "cat", "ru.crd"});
    ASSERT_EQ(cyrillic.status, 0) << cyrillic.err;
    EXPECT_NE(cyrillic.out.find(moscow_utf8), std::string::npos) << cyrillic.out;
    // The card's text, bytes D3 EB, is converted as well as its title: two Cyrillic letters, D0 A3
    // and D0 BB in UTF-8.
    EXPECT_NE(cyrillic.out.find("\xD0\xA3\xD0\xBB"), std::string::npos) << cyrillic.out;
    // The same bytes as Western European letters, as before the choice.
    const cli_result western = run_cli(folder, {"cat", "ru.crd"});
    ASSERT_EQ(western.status, 0) << western.err;
    // The title's first three bytes CC EE F1 read as Windows-1252 are accented Latin letters, each
    // two bytes in UTF-8.
    EXPECT_NE(western.out.find("\xC3\x8C\xC3\xAE\xC3\xB1"), std::string::npos) << western.out;
}

TEST_F(code_page_run, utf8_text_imports_into_the_code_page_and_back) {
    // The tab parts title from text. The literal is split before the d because a hex escape takes
    // in every hex digit that follows, and d is one.
    write_bytes(folder + "/in.txt", std::string(moscow_utf8) +
                                        "\t\xC5\x81\xC3\xB3"
                                        "d\xC5\xBA\n");
    const cli_result imported = run_cli(folder, {"--codepage", "1251", "import", "text", "in.txt", "-o", "ru.crd"});
    ASSERT_EQ(imported.status, 0) << imported.err;
    // Automatic finds UTF-8; Windows-1251 holds none of the Polish letters.
    EXPECT_EQ(read_bytes(folder + "/ru.crd"), cardfile_bytes({{moscow_1251, "??d?"}}));
    const cli_result exported =
        run_cli(folder, {"--codepage", "1251", "export", "text", "ru.crd", "-o", "out.txt", "--charset", "utf-8"});
    ASSERT_EQ(exported.status, 0) << exported.err;
    // The question marks stay, since the import has already lost the letters, and the line now
    // ends in CR LF where the input had LF alone.
    EXPECT_EQ(read_bytes(folder + "/out.txt"), std::string(moscow_utf8) + "\t??d?\r\n");
}

TEST_F(code_page_run, a_number_of_no_cardfile_code_page_is_bad_usage) {
    write_bytes(folder + "/a.crd", cardfile_bytes({{"A", ""}}));
    // These cover a real code page that Cardfile does not use, zero, no number at all, a value one
    // past 16 bits, which would wrap to 0, and a good number with a letter after it.
    for (const char* page : {"866", "0", "abc", "65536", "1251x"}) {
        const cli_result r = run_cli(folder, {"--codepage", page, "cat", "a.crd"});
        EXPECT_EQ(r.status, 2) << page;
        EXPECT_NE(r.err.find("no Cardfile code page"), std::string::npos) << page << ": " << r.err;
    }
}

}  // namespace
