// The open and save steps under faults that no script can make on its own:
// a write that fails half-way through a file, a file that cannot be opened,
// and where exactly each file is opened. The byte-stream seam of the card
// store hands out the failing streams.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <unistd.h>

#include "app/play/script_player.h"
#include "app/play/scripted_run.h"
#include "cards/byte_stream.h"
#include "cards/card_list.h"
#include "tests/support/file_faults.h"

namespace {

// What the opener was asked for, and how it is to fail.
struct opener_plan {
    int fail_write_open = 0;          // the Nth stream opened for writing fails (0: none)
    size_t fail_after = 0;            // ... after this many bytes
    bool refuse_reads = false;        // every stream for reading fails to open
    std::vector<std::string> opened;  // "path in cwd" of each open
    int write_opens = 0;
};
opener_plan plan;

class failing_stream final : public byte_stream {
public:
    failing_stream(std::unique_ptr<byte_stream> inner, size_t left) : inner_(std::move(inner)), left_(left) {}
    size_t read(void* buffer, size_t size) override { return inner_->read(buffer, size); }
    size_t write(const void* data, size_t size) override {
        size_t taken = size < left_ ? size : left_;
        left_ -= taken;
        return taken == 0 ? 0 : inner_->write(data, taken);
    }
    bool seek(uint64_t offset) override { return inner_->seek(offset); }
    uint64_t tell() override { return inner_->tell(); }
    bool commit() override { return left_ > 0 && inner_->commit(); }
    void discard() override { inner_->discard(); }

private:
    std::unique_ptr<byte_stream> inner_;
    size_t left_;
};

std::string current_dir() {
    std::vector<char> buffer(4096);
    return getcwd(buffer.data(), buffer.size()) != nullptr ? buffer.data() : "";
}

std::unique_ptr<byte_stream> planned_opener(const char* path, int16_t mode) {
    plan.opened.push_back(std::string(path) + " in " + current_dir());
    if (mode == BYTE_STREAM_READ && plan.refuse_reads) return nullptr;
    std::unique_ptr<byte_stream> stream = open_file_stream(path, mode);
    if (mode == BYTE_STREAM_WRITE && ++plan.write_opens == plan.fail_write_open && stream)
        return std::make_unique<failing_stream>(std::move(stream), plan.fail_after);
    return stream;
}

class save_faults : public testing::Test {
protected:
    void SetUp() override {
        plan = opener_plan{};
        ASSERT_FALSE(run.folder.empty());
        folder = run.folder;
        std::filesystem::create_directories(folder + "/sub");
        start_dir = current_dir();
        previous = set_byte_stream_opener(planned_opener);
    }
    void TearDown() override {
        set_byte_stream_opener(previous);
        CLEAR_CARDS();
    }

    // Plays the script on a whole run of the program; the failure, or "".
    std::string play(const std::string& script) {
        bool passed = run.play(script, [this](script_player& player) {
            player.add_verb("expect cwd-restored", [this](const std::vector<std::string>&, std::string* failure) {
                if (current_dir() == start_dir) return true;
                *failure = "the current directory is " + current_dir();
                return false;
            });
        });
        return passed ? "" : run.failure();
    }

    scripted_run run;
    std::string folder;
    std::string start_dir;
    byte_stream_opener previous = nullptr;
};

TEST_F(save_faults, a_write_failing_in_the_second_file_keeps_the_first_whole_and_offers_nothing) {
    plan.fail_write_open = 2;
    plan.fail_after = 1000;
    EXPECT_EQ(play(R"play(
cards fill 1300
file second.crd "an older file"
cards save
save "Output Cardfile" first.crd
dialog 5010
    press 2
save "Output Cardfile (Continued)" second.crd
confirm "second.crd already exists.\nDo you want to replace it?" yes
error "Error writing Cardfile\nsecond.crd: the file stopped short of its end"
expect cardfile first.crd fill 1 1260
expect file second.crd bytes 616E206F6C6465722066696C65
expect viewer none
expect cwd-restored
)play"),
              "");
    EXPECT_EQ(plan.write_opens, 2);
}

TEST_F(save_faults, a_write_failing_in_the_first_file_ends_the_save_at_once) {
    plan.fail_write_open = 1;
    plan.fail_after = 5;
    EXPECT_EQ(play(R"play(
cards fill 1300
cards save
save "Output Cardfile" first.crd
error "Error writing Cardfile\nfirst.crd: the file stopped short of its end"
expect file first.crd missing
expect viewer none
expect cwd-restored
)play"),
              "");
    EXPECT_EQ(plan.write_opens, 1);
}

// With the remaining files named the same way, a write that fails in a later
// part ends the save there as a failure in a named part does: the files
// before it stay whole, an older file of its name keeps its bytes, and the
// status line says what was saved.
TEST_F(save_faults, a_write_failing_in_a_part_named_the_same_way_keeps_the_parts_before_it) {
    plan.fail_write_open = 3;
    plan.fail_after = 1000;
    EXPECT_EQ(play(R"play(
cards fill 5000
file o3.crd "an older file"
cards save
save "Output Cardfile" o.crd
dialog 5010
    click 11
    press 2
error "Error writing Cardfile\no4.crd: the file stopped short of its end"
expect cardfile o.crd fill 1 1260
expect cardfile o2.crd fill 1261 2520
expect file o3.crd bytes 616E206F6C6465722066696C65
expect file o4.crd missing
expect status "2,520 cards saved in o.crd and o2.crd; o4.crd could not be written: the file stopped short of its end"
expect viewer none
expect cwd-restored
)play"),
              "");
    EXPECT_EQ(plan.write_opens, 3);
}

TEST_F(save_faults, a_cardfile_that_cannot_be_opened_leaves_the_card_list_as_it_was) {
    plan.refuse_reads = true;
    EXPECT_EQ(play(R"play(
cardfile in.crd "Smith" "Tel 1"
cards add "Kept" "card"
cards load 0 "Source Cardfile"
open "Source Cardfile" in.crd
error "Unable to open Cardfile"
expect loaded -1
expect card-list "Kept" "card"
expect cwd-restored
)play"),
              "");
}

// Each file goes by its bare name with its own directory current, and the
// directory the program had comes back after every step.
TEST_F(save_faults, files_are_opened_by_name_in_the_chosen_directory) {
    EXPECT_EQ(play(R"play(
cardfile sub/in.crd "Smith" "Tel 1"
cards load 0 "Source Cardfile"
open "Source Cardfile" sub/in.crd
expect loaded 0
expect cwd-restored
cards fill 1261
cards save
save "Output Cardfile" sub/first.crd
dialog 5010
    press 2
save "Output Cardfile (Continued)" second.crd
dialog 5001
    press 3
expect cwd-restored
)play"),
              "");
    const std::vector<std::string> expected = {
        "in.crd in " + folder + "/sub",
        "first.crd in " + folder + "/sub",
        "second.crd in " + folder,
    };
    EXPECT_EQ(plan.opened, expected);
}

// Each call of the save on the file layer failing in turn (the temporary
// file's open, each write, the flush at the end, the sync, the close, the
// rename): the user is told, the viewer is not offered, and the older file
// keeps every byte with nothing left beside it.
TEST(save_file_calls, each_failing_in_turn_tells_the_user_and_keeps_the_older_file) {
    const std::string steps =
        "cards fill 300\n"
        "cards save\n"
        "save \"Output Cardfile\" sub/out.crd\n"
        "confirm \"out.crd already exists.\\nDo you want to replace it?\" yes\n";
    std::set<std::string> failed;
    for (int n = 1;; ++n) {
        CLEAR_CARDS();  // the list outlives a run, as a save leaves it for checks
        scripted_run run;
        const std::string sub = run.folder + "/sub";
        std::filesystem::create_directories(sub);
        {
            std::ofstream older(sub + "/out.crd", std::ios::binary);
            older << "an older file";
        }
        std::string call;
        bool played = false;
        {
            file_faults faults(sub, n);
            played = run.play(steps +
                              "error \"Error writing Cardfile\\nout.crd: Input/output error\"\n"
                              "expect file sub/out.crd bytes 616E206F6C6465722066696C65\n"
                              "expect viewer none\n");
            call = faults.failed_call();
        }
        std::vector<std::string> left;
        for (const auto& entry : std::filesystem::directory_iterator(sub))
            left.push_back(entry.path().filename().string());
        EXPECT_EQ(left, std::vector<std::string>{"out.crd"});
        if (call.empty()) {
            // Nothing failed: the save went through, and the script that
            // expected the error stopped there.
            EXPECT_FALSE(played);
            EXPECT_NE(std::filesystem::file_size(sub + "/out.crd"), 13u);
            break;
        }
        SCOPED_TRACE("call " + std::to_string(n) + ": " + call);
        failed.insert(call);
        EXPECT_TRUE(played) << run.failure();
    }
    EXPECT_EQ(failed, (std::set<std::string>{"close", "open", "rename", "sync", "write"}));
    CLEAR_CARDS();
}

// A disk that fills up in the third part: the system's reason reaches the
// error box and the status line, whether the part was named in the dialog or
// by the series, and the two files before it stay whole with nothing left
// beside them.
TEST(save_file_calls, a_full_disk_in_the_third_part_is_told_with_its_reason) {
    // The writes that the first two parts take, counted on a save of just
    // their cards: the next write is the third part's first.
    int two_parts = 0;
    {
        CLEAR_CARDS();
        scripted_run run;
        file_faults counting(run.folder, 0, EIO, "write");
        ASSERT_TRUE(
            run.play("cards fill 2520\n"
                     "cards save\n"
                     "save \"Output Cardfile\" big.crd\n"
                     "dialog 5010\n"
                     "    press 2\n"
                     "save \"Output Cardfile (Continued)\" proposed big2.crd\n"
                     "dialog 5001\n"
                     "    press 3\n"))
            << run.failure();
        two_parts = counting.calls_made();
    }
    ASSERT_GT(two_parts, 0);
    const std::string start =
        "cards fill 3000\n"
        "cards save\n"
        "save \"Output Cardfile\" big.crd\n";
    const std::string told =
        "error \"Error writing Cardfile\\nbig3.crd: No space left on device\"\n"
        "expect cardfile big.crd fill 1 1260\n"
        "expect cardfile big2.crd fill 1261 2520\n"
        "expect file big3.crd missing\n"
        "expect viewer none\n"
        "expect status \"2,520 cards saved in big.crd and big2.crd; big3.crd could not be "
        "written: No space left on device\"\n";
    const struct {
        const char* name;
        std::string steps;
    } cases[] = {
        {"named in the dialog",
         "dialog 5010\n"
         "    press 2\n"
         "save \"Output Cardfile (Continued)\" proposed big2.crd\n"
         "dialog 5010\n"
         "    press 2\n"
         "save \"Output Cardfile (Continued)\" proposed big3.crd\n"},
        {"named the same way",
         "dialog 5010\n"
         "    click 11\n"
         "    press 2\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CLEAR_CARDS();
        scripted_run run;
        std::string failed;
        {
            file_faults faults(run.folder, two_parts + 1, ENOSPC, "write");
            EXPECT_TRUE(run.play(start + c.steps + told)) << run.failure();
            failed = faults.failed_call();
        }
        EXPECT_EQ(failed, "write");
        std::set<std::string> left;
        for (const auto& entry : std::filesystem::directory_iterator(run.folder))
            if (entry.is_regular_file()) left.insert(entry.path().filename().string());
        EXPECT_EQ(left.count("big.crd") + left.count("big2.crd"), 2u);
        for (const auto& name : left)
            EXPECT_TRUE(name == "big.crd" || name == "big2.crd" || name.find(".crd") == std::string::npos)
                << "left beside the parts: " << name;
    }
    CLEAR_CARDS();
}

}  // namespace
