// Merge and Extract on Cardfiles as the programs of the time wrote them: MGC
// with pictures, Windows 3.1's RRG with OLE objects, and Windows NT's DKO,
// which is refused by name. What is written is always MGC, without pictures.
#include <gtest/gtest.h>

#include <string>

#include "app/play/scripted_run.h"

namespace {

std::string fixture(const char* name) { return std::string(TAVRIN_CARD_FIXTURES) + "/" + name; }

struct extract_case {
    const char* name;
    const char* dialog_steps;  // played in dialog 1500 before OK
    const char* expected;      // the expect cards step for out.crd
};

TEST(real_cardfiles, extract_of_an_rrg_file_with_picture_objects_writes_the_mgc_file_of_its_cards) {
    const extract_case cases[] = {
        {"every card", "", R"(expect cards out.crd "Alpha" "no object" "Photo" "static\r\npicture" "Zeta" "")"},
        {"the card of a title", "  type 30 \"photo\"\n", R"(expect cards out.crd "Photo" "static\r\npicture")"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        scripted_run run;
        const std::string script = std::string("command 21504\ndialog 1500\n") + c.dialog_steps +
                                   "  press 2\n"
                                   "command 21502\n"
                                   "open \"Source Cardfile\" " +
                                   fixture("rrg_static.crd") +
                                   "\n"
                                   "save \"Output Cardfile\" out.crd\n"
                                   "dialog 5001\n"
                                   "  press 3\n" +
                                   c.expected + "\nexpect card-list\n";
        EXPECT_TRUE(run.play(script)) << run.failure();
    }
}

struct merge_case {
    const char* name;
    std::string first, second;
    const char* expected;
};

TEST(real_cardfiles, merge_reads_rrg_and_mgc_files_in_either_place) {
    // With the default options a card of the second file whose title matches,
    // ignoring case, is not added; with a longer text it takes the card over.
    const merge_case cases[] = {
        {"RRG first, MGC second", fixture("rrg_embedded.crd"), "plain.crd",
         R"(expect cards out.crd "Adams" "Tel 1" "Logo" "embedded\r\npicture" "ZETA" "after the object, and more")"},
        {"MGC with a picture first, RRG second", fixture("picture.crd"), fixture("rrg_linked.crd"),
         R"(expect cards out.crd "Map" "linked picture" "Picture" "after the picture" "Zebra" "plain" "Zeta" "after the object")"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        scripted_run run;
        const std::string script =
            std::string(R"(cardfile plain.crd "Adams" "Tel 1" "ZETA" "after the object, and more")") +
            "\ncommand 21501\n"
            "open \"First Cardfile\" " +
            c.first +
            "\n"
            "open \"Second Cardfile\" " +
            c.second +
            "\n"
            "save \"Output Cardfile\" out.crd\n"
            "dialog 5001\n"
            "  press 3\n" +
            c.expected + "\nexpect card-list\n";
        EXPECT_TRUE(run.play(script)) << run.failure();
    }
}

TEST(real_cardfiles, a_windows_nt_cardfile_is_refused_by_name_and_nothing_is_saved) {
    scripted_run run;
    EXPECT_TRUE(run.play(std::string(R"(cardfile plain.crd "Adams" "Tel 1")") +
                         "\ncommand 21501\n"
                         "open \"First Cardfile\" plain.crd\n"
                         "open \"Second Cardfile\" " +
                         fixture("dko.crd") +
                         "\n"
                         "error \"This Windows NT Cardfile (DKO) cannot be read\"\n"
                         "expect file out.crd missing\n"
                         "expect card-list\n"))
        << run.failure();
}

}  // namespace
