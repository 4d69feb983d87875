// Writing every part of a save without a dialog, as the command line does:
// the series' names, what each policy does with a name already taken, and a
// first part that a later one must never replace.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "cards/card_list.h"
#include "common/cardfile_parts.h"
#include "tests/support/file_faults.h"

namespace {

namespace fs = std::filesystem;

std::string bytes_of(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The card count of a Cardfile as its header gives it; -1 when it is none.
long cards_in(const std::string& path) {
    std::string bytes = bytes_of(path);
    if (bytes.size() < 5 || bytes.compare(0, 3, "MGC") != 0) return -1;
    return static_cast<unsigned char>(bytes[3]) | static_cast<unsigned char>(bytes[4]) << 8;
}

// The title of the first card, which says where the part begins.
std::string first_title(const std::string& path) {
    std::string bytes = bytes_of(path);
    return bytes.size() < 5 + 52 ? "" : std::string(bytes.c_str() + 5 + 11);
}

int16_t every_third_unselected(CARD* card) {
    int k = 0;
    std::sscanf(card->title.get(), "Card %d", &k);
    return k % 3 == 0 ? 0 : 1;
}

class all_parts : public testing::Test {
protected:
    void SetUp() override {
        folder = testing::TempDir() + "cardfile_parts_" +
                 testing::UnitTest::GetInstance()->current_test_info()->name() + "_" + std::to_string(getpid());
        fs::remove_all(folder);
        fs::create_directories(folder);
    }
    void TearDown() override {
        CLEAR_CARDS();
        fs::remove_all(folder);
    }
    void fill(int n) {
        for (int k = 1; k <= n; ++k) {
            char title[16];
            std::snprintf(title, sizeof title, "Card %05d", k);
            ADD_CARD(title, "text");
        }
    }
    std::string at(const std::string& name) const { return folder + "/" + name; }
    std::vector<std::string> files() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    std::string folder;
    parts_report report;
};

TEST_F(all_parts, every_part_goes_under_the_series_names) {
    struct series_case {
        const char* first;
        std::vector<std::string> names;
    };
    const series_case cases[] = {
        {"OUT", {"OUT.crd", "OUT2.crd", "OUT3.crd"}},
        {"o1.crd", {"o1.crd", "o1-2.crd", "o1-3.crd"}},
        {"list.txt", {"list.txt", "list2.txt", "list3.txt"}},
    };
    fill(2600);
    for (const series_case& c : cases) {
        EXPECT_TRUE(WRITE_ALL_PARTS(at(c.first), existing_files::refuse, &report)) << report.reason;
        EXPECT_EQ(report.names, c.names);
        EXPECT_EQ(report.saved, 2600);
        EXPECT_EQ(report.not_saved, 0);
        EXPECT_EQ(cards_in(at(c.names[0])), 1260);
        EXPECT_EQ(cards_in(at(c.names[1])), 1260);
        EXPECT_EQ(cards_in(at(c.names[2])), 80);
        EXPECT_EQ(first_title(at(c.names[1])), "Card 01261");
        EXPECT_EQ(first_title(at(c.names[2])), "Card 02521");
    }
}

TEST_F(all_parts, only_the_selected_cards_are_written_and_counted) {
    fill(3000);
    MARK_CARDS(every_third_unselected);
    EXPECT_TRUE(WRITE_ALL_PARTS(at("sel.crd"), existing_files::refuse, &report));
    EXPECT_EQ(report.saved, 2000);
    EXPECT_EQ(report.names, (std::vector<std::string>{"sel.crd", "sel2.crd"}));
    EXPECT_EQ(cards_in(at("sel2.crd")), 740);
}

// The progress hears of each file before it is written, with the cards saved
// so far; asked to stop, the save ends between two files with every file it
// wrote whole and the rest counted as not saved.
TEST_F(all_parts, the_progress_hears_of_each_file_and_can_stop_between_two) {
    fill(4000);
    std::vector<std::pair<std::string, long>> heard;
    const auto stop_at_third = [&heard](const std::string& name, long saved) {
        heard.emplace_back(name, saved);
        return heard.size() == 3;
    };
    EXPECT_FALSE(WRITE_ALL_PARTS(at("OUT"), existing_files::refuse, &report, stop_at_third));
    EXPECT_EQ(heard,
              (std::vector<std::pair<std::string, long>>{{"OUT.crd", 0}, {"OUT2.crd", 1260}, {"OUT3.crd", 2520}}));
    EXPECT_TRUE(report.cancelled);
    EXPECT_EQ(report.stopped_at, "");
    EXPECT_EQ(report.names, (std::vector<std::string>{"OUT.crd", "OUT2.crd"}));
    EXPECT_EQ(report.saved, 2520);
    EXPECT_EQ(report.not_saved, 1480);
    EXPECT_EQ(files(), (std::vector<std::string>{"OUT.crd", "OUT2.crd"}));
    EXPECT_EQ(cards_in(at("OUT2.crd")), 1260);

    // Stopped before the first file, nothing is written.
    EXPECT_FALSE(
        WRITE_ALL_PARTS(at("NEW"), existing_files::refuse, &report, [](const std::string&, long) { return true; }));
    EXPECT_TRUE(report.cancelled);
    EXPECT_TRUE(report.names.empty());
    EXPECT_EQ(report.not_saved, 4000);
    EXPECT_EQ(files(), (std::vector<std::string>{"OUT.crd", "OUT2.crd"}));
}

TEST_F(all_parts, a_taken_name_is_refused_replaced_or_passed_over_as_asked) {
    struct policy_case {
        existing_files policy;
        bool complete;
        std::vector<std::string> names;
        long cards_in_out2;  // -1: the older file is kept
        std::string stopped_at;
    };
    const policy_case cases[] = {
        {existing_files::refuse, false, {"OUT.crd"}, -1, "OUT2.crd"},
        {existing_files::replace, true, {"OUT.crd", "OUT2.crd", "OUT3.crd"}, 1260, ""},
        {existing_files::pass_over, true, {"OUT.crd", "OUT3.crd", "OUT4.crd"}, -1, ""},
    };
    fill(2600);
    for (const policy_case& c : cases) {
        fs::remove_all(folder);
        fs::create_directories(folder);
        std::ofstream(at("OUT2.crd")) << "older";
        EXPECT_EQ(WRITE_ALL_PARTS(at("OUT.crd"), c.policy, &report), c.complete);
        EXPECT_EQ(report.names, c.names);
        EXPECT_EQ(report.stopped_at, c.stopped_at);
        if (c.cards_in_out2 < 0)
            EXPECT_EQ(bytes_of(at("OUT2.crd")), "older");
        else
            EXPECT_EQ(cards_in(at("OUT2.crd")), c.cards_in_out2);
        if (!c.complete) {
            EXPECT_EQ(report.reason, "already exists");
            EXPECT_EQ(report.saved, 1260);
            EXPECT_EQ(report.not_saved, 1340);
        }
    }
}

TEST_F(all_parts, a_taken_first_file_is_replaced_only_when_asked) {
    fill(10);
    std::ofstream(at("OUT.crd")) << "older";
    EXPECT_FALSE(WRITE_ALL_PARTS(at("OUT"), existing_files::refuse, &report));
    EXPECT_FALSE(WRITE_ALL_PARTS(at("OUT"), existing_files::pass_over, &report));
    EXPECT_EQ(report.stopped_at, "OUT.crd");
    EXPECT_EQ(report.not_saved, 10);
    EXPECT_TRUE(report.names.empty());
    EXPECT_EQ(bytes_of(at("OUT.crd")), "older");
    EXPECT_TRUE(WRITE_ALL_PARTS(at("OUT"), existing_files::replace, &report));
    EXPECT_EQ(cards_in(at("OUT.crd")), 10);
}

TEST_F(all_parts, a_later_part_never_replaces_an_earlier_one) {
    // OUT2.crd leads to the first part: replacing it would lose cards 1 to 1,260.
    fill(2600);
    fs::create_symlink("OUT.crd", at("OUT2.crd"));
    EXPECT_FALSE(WRITE_ALL_PARTS(at("OUT.crd"), existing_files::replace, &report));
    EXPECT_EQ(report.stopped_at, "OUT2.crd");
    EXPECT_EQ(report.reason, "was written earlier in this save");
    EXPECT_EQ(cards_in(at("OUT.crd")), 1260);
    EXPECT_EQ(first_title(at("OUT.crd")), "Card 00001");
    EXPECT_EQ(report.not_saved, 1340);
}

TEST_F(all_parts, a_path_that_cannot_be_written_says_so_and_writes_nothing) {
    fill(10);
    EXPECT_FALSE(WRITE_ALL_PARTS(folder + "/", existing_files::replace, &report));
    EXPECT_EQ(report.reason, "names a folder, not a file");
    EXPECT_FALSE(WRITE_ALL_PARTS(at("missing/OUT.crd"), existing_files::replace, &report));
    EXPECT_EQ(report.stopped_at, "OUT.crd");
    EXPECT_EQ(report.reason, "could not be written: No such file or directory");
    EXPECT_FALSE(report.refused);
    EXPECT_TRUE(files().empty());
}

// The parts after the first are written ahead and put in place a few at a
// time. A part whose sync fails as it is put in place ends the save there,
// exactly as if each part had been put in place at once: the parts before it
// stay whole and are reported, an older file of its name keeps its bytes,
// and neither it nor any part written after it is left on disk.
TEST_F(all_parts, a_part_that_fails_as_it_is_put_in_place_ends_the_save_with_the_parts_before_it) {
    fill(6000);
    const std::vector<std::string> names = {"OUT.crd", "OUT2.crd", "OUT3.crd", "OUT4.crd", "OUT5.crd"};
    for (existing_files policy : {existing_files::pass_over, existing_files::replace}) {
        for (size_t failing = 1; failing <= names.size(); ++failing) {
            SCOPED_TRACE(std::to_string(int(policy)) + ": sync " + std::to_string(failing));
            fs::remove_all(folder);
            fs::create_directories(folder);
            const std::string older = names[failing - 1];
            if (policy == existing_files::replace) std::ofstream(at(older)) << "older";
            {
                file_faults faults(fs::absolute(folder).string(), int(failing), EIO, "sync");
                EXPECT_FALSE(WRITE_ALL_PARTS(at("OUT"), policy, &report));
                EXPECT_EQ(faults.failed_call(), "sync");
            }
            const std::vector<std::string> before(names.begin(), names.begin() + std::ptrdiff_t(failing - 1));
            EXPECT_EQ(report.names, before);
            EXPECT_EQ(report.stopped_at, older);
            EXPECT_EQ(report.reason, "could not be written: Input/output error");
            EXPECT_FALSE(report.refused);
            EXPECT_EQ(report.saved, long(failing - 1) * 1260);
            EXPECT_EQ(report.not_saved, 6000 - report.saved);
            std::vector<std::string> left = before;
            if (policy == existing_files::replace) {
                left.push_back(older);
                std::sort(left.begin(), left.end());
                EXPECT_EQ(bytes_of(at(older)), "older");
            }
            EXPECT_EQ(files(), left);
            for (size_t k = 1; k + 1 < failing; ++k) {
                char title[16];
                std::snprintf(title, sizeof title, "Card %05zu", k * 1260 + 1);
                EXPECT_EQ(first_title(at(names[k])), title);
            }
        }
    }
}

}  // namespace
