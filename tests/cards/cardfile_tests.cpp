// The Cardfile format: the bytes written, what the reader makes of the
// fixtures and of hostile files, the 1,260-card continuation, and writes that
// fail without losing the file they were to replace.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "cards/byte_stream.h"
#include "cards/cardfile.h"
#include "tests/cards/card_bytes.h"
#include "tests/cards/faulty_stream.h"
#include "tests/support/file_faults.h"

namespace fs = std::filesystem;

namespace {

using card_texts = std::vector<std::pair<std::string, std::string>>;

using card_bytes::le16;
using card_bytes::le32;

// The file the writer must produce for these cards, built independently of it.
std::string expected_file(const card_texts& cards) {
    std::string index, data;
    uint32_t offset = 5 + 52 * static_cast<uint32_t>(cards.size());
    for (const auto& [title, text] : cards) {
        std::string field = title.substr(0, 40);
        field.resize(41, '\0');
        index += std::string(6, '\0') + le32(offset) + '\0' + field;
        data += le16(0) + le16(static_cast<uint16_t>(text.size())) + text;
        offset += 4 + static_cast<uint32_t>(text.size());
    }
    return "MGC" + le16(static_cast<uint16_t>(cards.size())) + index + data;
}

std::string file_bytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void put_file(const fs::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

card_texts listed_cards() {
    card_texts out;
    for (const CARD* c = first_card; c; c = c->next)
        out.emplace_back(c->title ? c->title.get() : "<none>", c->text ? c->text.get() : "");
    return out;
}

std::vector<std::string> entries(const fs::path& dir) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

std::string fixture(const char* name) { return file_bytes(fs::path(TAVRIN_CARD_FIXTURES) / name); }

int16_t read_file(const fs::path& path, int16_t flags, int16_t* card_count = nullptr, long* texts_cut = nullptr) {
    CARDFILE* file = OPEN_CARDFILE(path.c_str(), 0);
    const int16_t result = READ_CARDFILE(file, flags);
    if (card_count) *card_count = file->card_count;
    if (texts_cut) *texts_cut = file->texts_cut;
    CLOSE_CARDFILE(file);
    return result;
}

int16_t read_bytes(const fs::path& path, const std::string& bytes, int16_t flags = 0) {
    put_file(path, bytes);
    return read_file(path, flags);
}

// error, given, gets the error number that the card store kept, and fault
// its own reason ("" when it kept none).
int16_t write_file(const fs::path& path, int* error = nullptr, std::string* fault = nullptr) {
    CARDFILE* file = OPEN_CARDFILE(path.c_str(), 1);
    const int16_t result = WRITE_CARDFILE(file);
    if (error != nullptr) *error = file->error;
    if (fault != nullptr) *fault = file->fault != nullptr ? file->fault : "";
    CLOSE_CARDFILE(file);
    return result;
}

// Cards "Card 0001" onwards, each with a text of its own length, added in
// title order.
card_texts add_numbered_cards(int count) {
    card_texts cards;
    for (int k = 1; k <= count; ++k) {
        char title[16];
        std::snprintf(title, sizeof title, "Card %04d", k);
        const std::string text = "Text of " + std::string(title) + std::string(k % 7, '+') + "\r\nline 2";
        ADD_CARD(title, text.c_str());
        cards.emplace_back(title, text);
    }
    return cards;
}

class Cardfile : public testing::Test {
protected:
    void SetUp() override {
        CLEAR_CARDS();
        char name[] = "/tmp/tavrin-cards-XXXXXX";
        ASSERT_NE(mkdtemp(name), nullptr);
        dir_ = name;
    }
    void TearDown() override {
        CLEAR_CARDS();
        std::error_code ignored;
        fs::permissions(dir_, fs::perms::owner_all, ignored);
        fs::remove_all(dir_, ignored);
    }
    fs::path at(const char* name) const { return dir_ / name; }

    fs::path dir_;
};

// ---- The bytes written -------------------------------------------------------

TEST_F(Cardfile, ExampleCardIsTheSixtyTwoBytesBothWays) {
    const std::string example = std::string("MGC\x01\x00", 5) + std::string(6, '\0') +
                                std::string("\x39\x00\x00\x00\x00\x41", 6) + std::string(40, '\0') +
                                std::string("\x00\x00\x01\x00\x42", 5);
    ASSERT_EQ(example.size(), 62u);
    EXPECT_EQ(fixture("example.crd"), example);

    ADD_CARD("A", "B");
    EXPECT_EQ(write_file(at("written.crd")), 0);
    EXPECT_EQ(file_bytes(at("written.crd")), example);
    CLEAR_CARDS();

    int16_t count = 0;
    put_file(at("example.crd"), example);
    EXPECT_EQ(read_file(at("example.crd"), 0, &count), 0);
    EXPECT_EQ(count, 1);
    EXPECT_EQ(listed_cards(), (card_texts{{"A", "B"}}));
    EXPECT_EQ(write_file(at("again.crd")), 0);
    EXPECT_EQ(file_bytes(at("again.crd")), example);
}

TEST_F(Cardfile, NoSelectedCardGivesTheBareHeader) {
    EXPECT_EQ(write_file(at("empty.crd")), 0);
    EXPECT_EQ(file_bytes(at("empty.crd")), std::string("MGC\0\0", 5));
    ADD_CARD("unselected", "x")->selected = 0;
    EXPECT_EQ(write_file(at("empty.crd")), 0);
    EXPECT_EQ(file_bytes(at("empty.crd")), std::string("MGC\0\0", 5));
}

TEST_F(Cardfile, TitlesAreCutAtFortyAndTextsWrittenWhole) {
    const std::string title45(45, 'T');
    const std::string text500(500, 'x');
    ADD_CARD(title45.c_str(), text500.c_str());
    ADD_CARD(std::string(40, 'U').c_str(), nullptr);
    ADD_CARD("V", "\xE9\r\n\xFF");
    EXPECT_EQ(write_file(at("cut.crd")), 0);
    const std::string bytes = file_bytes(at("cut.crd"));
    EXPECT_EQ(bytes, expected_file({{title45, text500}, {std::string(40, 'U'), ""}, {"V", "\xE9\r\n\xFF"}}));
    EXPECT_EQ(bytes.substr(5 + 11, 41), std::string(40, 'T') + '\0');
}

// A card given a picture (an import's) writes it before its text, as MGC
// holds it; the offsets of the cards after it follow.
TEST_F(Cardfile, AGivenPictureIsWrittenBeforeItsText) {
    const std::string picture = std::string("\x04\x00\x10\x00\x02\x00\x0A\x00\x14\x00", 10) + "\xF0\x0F\x0F\xF0";
    CARD* card = ADD_CARD("Picture", "after the picture");
    card->picture.reset(new uint8_t[picture.size()]);
    std::memcpy(card->picture.get(), picture.data(), picture.size());
    card->picture_size = uint16_t(picture.size());
    ADD_CARD("Zebra", "plain");
    EXPECT_EQ(write_file(at("picture.crd")), 0);
    EXPECT_EQ(file_bytes(at("picture.crd")), fixture("picture.crd"));
}

struct continuation_case {
    int cards;
    int unselected_every;  // 0: every card selected
    std::vector<int> cards_per_file;
};

TEST_F(Cardfile, MoreThan1260CardsContinueInFurtherFiles) {
    const continuation_case cases[] = {
        {1260, 0, {1260}},
        {1261, 0, {1260, 1}},
        {2600, 0, {1260, 1260, 80}},
        {1900, 3, {1260, 6}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cards);
        card_texts all = add_numbered_cards(c.cards);
        card_texts selected;
        int k = 0;
        for (CARD* card = first_card; card; card = card->next, ++k) {
            if (c.unselected_every && k % c.unselected_every == 0)
                card->selected = 0;
            else
                selected.push_back(all[k]);
        }
        CARD* last_selected = nullptr;
        for (CARD* card = first_card; card; card = card->next)
            if (card->selected) last_selected = card;

        size_t done = 0;
        CARD* start = nullptr;
        for (size_t n = 0; n < c.cards_per_file.size(); ++n) {
            const fs::path path = dir_ / ("part" + std::to_string(n) + ".crd");
            CARDFILE* file = n == 0 ? OPEN_CARDFILE(path.c_str(), 1) : OPEN_CONTINUATION(path.c_str(), start);
            ASSERT_EQ(file->status, 0);
            const bool last = n + 1 == c.cards_per_file.size();
            EXPECT_EQ(WRITE_CARDFILE(file), last ? 0 : -2);
            start = file->next_card;
            if (last) {
                EXPECT_EQ(start, nullptr);
            }
            if (c.cards == 1261 && n == 0) {
                EXPECT_EQ(start, last_selected);
            }
            CLOSE_CARDFILE(file);

            const size_t here = static_cast<size_t>(c.cards_per_file[n]);
            const card_texts slice(selected.begin() + static_cast<long>(done),
                                   selected.begin() + static_cast<long>(done + here));
            EXPECT_EQ(file_bytes(path), expected_file(slice));
            done += here;
        }
        EXPECT_EQ(done, selected.size());
        CLEAR_CARDS();
    }
}

TEST_F(Cardfile, SuccessfulWriteReplacesTheFileAndKeepsItsPermissions) {
    put_file(at("out.crd"), "an older and longer file that is to be replaced");
    chmod(at("out.crd").c_str(), 0640);
    ADD_CARD("A", "B");
    EXPECT_EQ(write_file(at("out.crd")), 0);
    EXPECT_EQ(file_bytes(at("out.crd")), expected_file({{"A", "B"}}));
    struct stat st {};
    ASSERT_EQ(stat(at("out.crd").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    EXPECT_EQ(entries(dir_), std::vector<std::string>{"out.crd"});

    // A new file gets the permissions that the user's umask gives.
    const mode_t old_mask = umask(027);
    EXPECT_EQ(write_file(at("new.crd")), 0);
    umask(old_mask);
    ASSERT_EQ(stat(at("new.crd").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    fs::remove(at("new.crd"));

    // Through a link: the file it names is replaced and the link stays.
    fs::create_symlink("out.crd", at("link.crd"));
    ADD_CARD("C", "D");
    EXPECT_EQ(write_file(at("link.crd")), 0);
    EXPECT_TRUE(fs::is_symlink(at("link.crd")));
    EXPECT_EQ(file_bytes(at("out.crd")), expected_file({{"A", "B"}, {"C", "D"}}));
}

// ---- Reading the fixtures ----------------------------------------------------

struct fixture_case {
    const char* file;
    int16_t flags;
    int16_t result;
    card_texts cards;
};

TEST_F(Cardfile, FixturesReadAsTheFormatSays) {
    const std::string long_text = fixture("long_text.crd").substr(5 + 52 * 2 + 4, 440);
    const fixture_case cases[] = {
        {"example.crd", 0, 0, {{"A", "B"}}},
        {"out_of_order.crd", 0, 0, {{"First", "one"}, {"Second", "two\r\nlines"}, {"Third", "three"}}},
        {"picture.crd", 0, 0, {{"Picture", "after the picture"}, {"Zebra", "plain"}}},
        {"picture_only.crd", 0, 0, {{"Drawing", ""}, {"Notes", "after a card without text"}}},
        {"long_text.crd", 0, 0, {{"Long", long_text}, {"Next", "still here"}}},
        {"truncated.crd", 0, -1, {{"Alpha", "first text"}}},
        {"bad_signature.crd", 0, -1, {}},
        {"title_no_zero.crd", 0, 0, {{"ABCDEFGHIJKLMNOPQRSTUVWXYZABCDEFGHIJKLMN", "text"}}},
        // The longer text brings its title along; of equal lengths the first wins.
        {"equal_titles.crd", 1, 0, {{"SMITH", "abc"}}},
        // Without the duplicate test the last of equal titles comes first.
        {"equal_titles.crd", 0, 0, {{"Smith", "xyz"}, {"SMITH", "abc"}, {"smith", "a"}}},
        {"rrg_plain.crd", 0, 0, {{"Adams", "Tel 1\r\nMain St"}, {"Blank", ""}, {"Clark", "Tel 3"}}},
        {"rrg_embedded.crd", 0, 0, {{"Logo", "embedded\r\npicture"}, {"Zeta", "after the object"}}},
        {"rrg_linked.crd", 0, 0, {{"Map", "linked picture"}, {"Zeta", "after the object"}}},
        {"rrg_static.crd", 0, 0, {{"Alpha", "no object"}, {"Photo", "static\r\npicture"}, {"Zeta", ""}}},
        {"dko.crd", 0, -1, {}},
    };
    ASSERT_EQ(long_text.size(), 440u);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        EXPECT_EQ(read_file(fs::path(TAVRIN_CARD_FIXTURES) / c.file, c.flags), c.result);
        EXPECT_EQ(listed_cards(), c.cards);
        CLEAR_CARDS();
    }
}

TEST_F(Cardfile, TextsReadBackUpTo440Bytes) {
    const std::pair<size_t, size_t> lengths[] = {{439, 439}, {440, 440}, {441, 440}, {500, 440}, {32767, 440}};
    for (const auto& [written, read] : lengths) {
        SCOPED_TRACE(written);
        std::string text(written, 'x');
        for (size_t k = 0; k < written; ++k) text[k] = static_cast<char>('a' + k % 26);
        ADD_CARD("Long", text.c_str());
        ADD_CARD("Next", "still here");
        ASSERT_EQ(write_file(at("long.crd")), 0);
        CLEAR_CARDS();
        long cut = -1;
        EXPECT_EQ(read_file(at("long.crd"), 0, nullptr, &cut), 0);
        EXPECT_EQ(listed_cards(), (card_texts{{"Long", text.substr(0, read)}, {"Next", "still here"}}));
        // Each text kept in part is counted, for the user to be told.
        EXPECT_EQ(cut, written > read ? 1 : 0);
        CLEAR_CARDS();
    }
}

TEST_F(Cardfile, PicturesAndObjectsAreDroppedAndWrittenBackAsMgc) {
    const std::pair<const char*, card_texts> cases[] = {
        {"picture.crd", {{"Picture", "after the picture"}, {"Zebra", "plain"}}},
        {"rrg_static.crd", {{"Alpha", "no object"}, {"Photo", "static\r\npicture"}, {"Zeta", ""}}},
    };
    for (const auto& [name, cards] : cases) {
        SCOPED_TRACE(name);
        ASSERT_EQ(read_file(fs::path(TAVRIN_CARD_FIXTURES) / name, 0), 0);
        for (const CARD* c = first_card; c; c = c->next) {
            EXPECT_EQ(c->picture, nullptr);
            EXPECT_EQ(c->picture_size, 0);
        }
        EXPECT_EQ(write_file(at("back.crd")), 0);
        EXPECT_EQ(file_bytes(at("back.crd")), expected_file(cards));
        CLEAR_CARDS();
    }
}

TEST_F(Cardfile, WindowsNtCardfileIsRefusedByName) {
    for (const std::string& bytes : {fixture("dko.crd"), std::string("DKO"), std::string("DKO\0\0\0\0\x01\0", 9)}) {
        put_file(at("nt.crd"), bytes);
        CARDFILE* file = OPEN_CARDFILE(at("nt.crd").c_str(), 0);
        EXPECT_EQ(READ_CARDFILE(file, 0), -1);
        EXPECT_EQ(file->kind, cardfile_kind::dko);
        EXPECT_TRUE(file->kind_refused);
        EXPECT_EQ(file->card_count, 0);
        CLOSE_CARDFILE(file);
        EXPECT_EQ(first_card, nullptr);
    }
    // A damaged or foreign file is not refused by kind, only failed.
    for (const char* name : {"truncated.crd", "bad_signature.crd", "rrg_static.crd"}) {
        SCOPED_TRACE(name);
        CARDFILE* file = OPEN_CARDFILE((fs::path(TAVRIN_CARD_FIXTURES) / name).c_str(), 0);
        READ_CARDFILE(file, 0);
        EXPECT_FALSE(file->kind_refused);
        CLOSE_CARDFILE(file);
        CLEAR_CARDS();
    }
}

// ---- Hostile files -------------------------------------------------------------

// A one-card file with its fields given raw, so that each can be made wrong.
std::string one_card(uint16_t count, uint32_t offset, const std::string& block) {
    std::string field = "Title";
    field.resize(41, '\0');
    return "MGC" + le16(count) + std::string(6, '\0') + le32(offset) + '\0' + field + block;
}

struct hostile_case {
    const char* name;
    std::string bytes;
    int16_t result;
    card_texts cards;
};

TEST_F(Cardfile, HostileFilesAreReadSafely) {
    const hostile_case cases[] = {
        {"empty file", "", -1, {}},
        {"signature cut short", "MG", -1, {}},
        {"count cut short", "MGC\x01", -1, {}},
        {"index entry cut short", one_card(1, 57, "").substr(0, 30), -1, {}},
        {"data offset past the end", one_card(1, 5000, le16(0) + le16(1) + "B"), -1, {}},
        {"data offset of 0xFFFFFFFF", one_card(1, 0xFFFFFFFF, le16(0) + le16(1) + "B"), -1, {}},
        {"count with the top bit set reads no card", one_card(0x8000, 57, le16(0) + le16(1) + "B"), 0, {}},
        {"count of 0xFFFF reads no card", one_card(0xFFFF, 57, le16(0) + le16(1) + "B"), 0, {}},
        {"length with the top bit set is an empty text",
         one_card(1, 57, le16(0) + le16(0x8001) + "B"),
         0,
         {{"Title", ""}}},
        {"length of 0xFFFF is an empty text", one_card(1, 57, le16(0) + le16(0xFFFF)), 0, {{"Title", ""}}},
        {"length past the end", one_card(1, 57, le16(0) + le16(300) + "short"), -1, {}},
        // Only the first 440 bytes are read, so a file that ends after them is whole.
        {"length of 500 in a file that ends after 440 bytes",
         one_card(1, 57, le16(0) + le16(500) + std::string(440, 't')),
         0,
         {{"Title", std::string(440, 't')}}},
        {"length of 500 in a file that ends after 439 bytes",
         one_card(1, 57, le16(0) + le16(500) + std::string(439, 't')),
         -1,
         {}},
        {"picture running past the end", one_card(1, 57, le16(0xFFFF) + "junk"), -1, {}},
        {"picture whose 8 + P bytes run past the end", one_card(1, 57, le16(4) + std::string(8 + 3, 'p')), -1, {}},
        {"picture size cut short", one_card(1, 57, "\x01"), -1, {}},
        // Taken as signed, 0xFFF8 would move nowhere and find "B".
        {"picture size is unsigned", one_card(1, 57, le16(0xFFF8) + le16(1) + "B"), -1, {}},
        {"picture of 32,768 bytes",
         one_card(1, 57, le16(0x8000) + std::string(0x8000 + 8, '\x07') + le16(1) + "B"),
         0,
         {{"Title", "B"}}},
        {"text length cut short after the picture", one_card(1, 57, le16(1) + std::string(9, 'p') + "\x01"), -1, {}},
        {"text ends at its first zero byte",
         one_card(1, 57, le16(0) + le16(5) + std::string("ab\0cd", 5)),
         0,
         {{"Title", "ab"}}},
        {"title ends at its first zero byte",
         "MGC" + le16(1) + std::string(6, '\0') + le32(57) + '\0' + std::string("Ti\0tle junk", 11) +
             std::string(30, 'j') + le16(0) + le16(1) + "B",
         0,
         {{"Ti", "B"}}},
        {"offset into the header", one_card(1, 1, ""), -1, {}},
        {"offset into the zeros of the title field", one_card(1, 52, ""), 0, {{"Title", ""}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(read_bytes(at("hostile.crd"), c.bytes), c.result);
        EXPECT_EQ(listed_cards(), c.cards);
        CLEAR_CARDS();
    }
}

// Cards whose data blocks follow the index in its order, each given as its
// title, its text length field and the text bytes.
struct raw_text {
    const char* title;
    uint16_t length_field;
    std::string text;
};

std::string with_length_fields(const std::vector<raw_text>& cards) {
    std::string index, data;
    uint32_t offset = 5 + 52 * static_cast<uint32_t>(cards.size());
    for (const raw_text& c : cards) {
        std::string field = c.title;
        field.resize(41, '\0');
        index += std::string(6, '\0') + le32(offset) + '\0' + field;
        const std::string block = le16(0) + le16(c.length_field) + c.text;
        data += block;
        offset += static_cast<uint32_t>(block.size());
    }
    return "MGC" + le16(static_cast<uint16_t>(cards.size())) + index + data;
}

// Some programs stored a short text's length with a high byte of 0xFF: the
// low byte alone is the length when it ends the text exactly where the card's
// data ends. Every other length with its top bit set is an empty text.
TEST_F(Cardfile, ShortLengthsWithAHighByteOf0xFFAreReadByWhereTheTextEnds) {
    const hostile_case cases[] = {
        {"before the next card's data",
         with_length_fields({{"A", 0xFF05, "hello"}, {"B", 3, "xyz"}}),
         0,
         {{"A", "hello"}, {"B", "xyz"}}},
        {"of the last card, at the end of the file",
         with_length_fields({{"A", 3, "xyz"}, {"B", 0xFF04, "tail"}}),
         0,
         {{"A", "xyz"}, {"B", "tail"}}},
        {"of a lone card", with_length_fields({{"A", 0xFF02, "ok"}}), 0, {{"A", "ok"}}},
        {"zero at the end of the file", with_length_fields({{"A", 0xFF00, ""}}), 0, {{"A", ""}}},
        {"low byte short of the next card",
         with_length_fields({{"A", 0xFF03, "hello"}, {"B", 3, "xyz"}}),
         0,
         {{"A", ""}, {"B", "xyz"}}},
        {"low byte past the next card",
         with_length_fields({{"A", 0xFF06, "hello"}, {"B", 3, "xyz"}}),
         0,
         {{"A", ""}, {"B", "xyz"}}},
        {"low byte short of the end of the file", with_length_fields({{"A", 0xFF02, "abc"}}), 0, {{"A", ""}}},
        {"high byte 0x80 is no short length",
         with_length_fields({{"A", 0x8005, "hello"}, {"B", 3, "xyz"}}),
         0,
         {{"A", ""}, {"B", "xyz"}}},
        {"high byte 0xFE is no short length",
         with_length_fields({{"A", 0xFE05, "hello"}, {"B", 3, "xyz"}}),
         0,
         {{"A", ""}, {"B", "xyz"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(read_bytes(at("short.crd"), c.bytes), c.result);
        EXPECT_EQ(listed_cards(), c.cards);
        CLEAR_CARDS();
    }
}

// A file of each kind laid out as its program writes it: the data blocks
// right after the index, in index order. Card k is whole once its index
// entry and its data block are in the file.
struct laid_out_file {
    const char* name;
    std::string bytes;
    card_texts cards;  // as read, in file order
    std::vector<size_t> card_end;
    bool refused = false;  // a kind that is not read at all
};

laid_out_file lay_out(const char* name, const std::string& header,
                      const std::vector<std::pair<std::string, std::string>>& titled_blocks, const card_texts& cards) {
    laid_out_file file{name, {}, cards, {}};
    std::string index, blocks;
    size_t offset = header.size() + 52 * titled_blocks.size();
    for (const auto& [title, block] : titled_blocks) {
        std::string field = title;
        field.resize(41, '\0');
        index += std::string(6, '\0') + le32(static_cast<uint32_t>(offset)) + '\0' + field;
        blocks += block;
        offset += block.size();
        file.card_end.push_back(offset);
    }
    file.bytes = header + index + blocks;
    return file;
}

std::vector<laid_out_file> files_of_every_kind() {
    using namespace card_bytes;
    std::vector<laid_out_file> files;
    files.push_back(
        lay_out("MGC as written", "MGC" + le16(3),
                {{"A", mgc_block("", "first")}, {"B", mgc_block("", "")}, {"C", mgc_block("", "third text")}},
                {{"A", "first"}, {"B", ""}, {"C", "third text"}}));
    files.push_back(lay_out("MGC with pictures", "MGC" + le16(3),
                            {{"A", mgc_block(mono_bits(), "under a picture")},
                             {"B", mgc_block(mono_bits(), "")},
                             {"C", mgc_block("", "plain")}},
                            {{"A", "under a picture"}, {"B", ""}, {"C", "plain"}}));
    files.push_back(lay_out(
        "RRG with objects", "RRG" + le32(3) + le16(4),
        {{"A", rrg_block(0, "", 0, "no object")},
         {"B",
          rrg_block(1, embedded_object("PBrush", "BM" + dib16(), standard_presentation("METAFILEPICT", metafile16())),
                    0, "embedded")},
         {"C", rrg_block(2, static_object("BITMAP", bitmap16()), 2, "")},
         {"D", rrg_block(3, linked_object("PBrush", "C:\\MAP.BMP", "0 0 16 2", standard_presentation("DIB", dib16())),
                         1, "linked\r\ntext")}},
        {{"A", "no object"}, {"B", "embedded"}, {"C", ""}, {"D", "linked\r\ntext"}}));
    laid_out_file nt{"DKO", fixture("dko.crd"), {}, {}};
    nt.refused = true;
    files.push_back(nt);
    return files;
}

// A one-card RRG file with its data block given raw; the block is at 61.
std::string one_rrg_card(uint16_t count, const std::string& block) {
    std::string field = "Title";
    field.resize(41, '\0');
    return "RRG" + le32(1) + le16(count) + std::string(6, '\0') + le32(61) + '\0' + field + block;
}

TEST_F(Cardfile, HostileRrgFilesAreReadSafely) {
    using card_bytes::embedded_object;
    using card_bytes::no_presentation;
    using card_bytes::OLE_VERSION;
    const std::string trailer(14, '\0');
    const std::string object = embedded_object("PBrush", "native", no_presentation());
    const hostile_case cases[] = {
        {"header cut inside the last object's ID", one_rrg_card(1, "").substr(0, 6), -1, {}},
        {"count cut short", one_rrg_card(1, "").substr(0, 8), -1, {}},
        {"count with the top bit set reads no card", one_rrg_card(0x8001, le16(0) + le16(1) + "B"), 0, {}},
        {"card without an object", one_rrg_card(1, le16(0) + le16(1) + "B"), 0, {{"Title", "B"}}},
        {"any non-zero flag means an object",
         one_rrg_card(1, le16(0x8000) + le32(1) + object + trailer + le16(1) + "B"),
         0,
         {{"Title", "B"}}},
        {"object ID cut short", one_rrg_card(1, le16(1) + "\x01\x00"), -1, {}},
        {"unknown OLE format",
         one_rrg_card(1, le16(1) + le32(1) + le32(OLE_VERSION) + le32(9) + trailer + le16(1) + "B"),
         -1,
         {}},
        {"native data past the end",
         one_rrg_card(1, le16(1) + le32(1) + le32(OLE_VERSION) + le32(2) + le32(0) + le32(0) + le32(0) +
                             le32(0xFFFFFFF0) + "x" + trailer + le16(1) + "B"),
         -1,
         {}},
        {"the 14 bytes after the object cut short",
         one_rrg_card(1, le16(1) + le32(1) + object + std::string(13, '\0')),
         -1,
         {}},
        {"text length cut short after the object",
         one_rrg_card(1, le16(1) + le32(1) + object + trailer + "\x01"),
         -1,
         {}},
        {"text past the end after the object",
         one_rrg_card(1, le16(1) + le32(1) + object + trailer + le16(9) + "B"),
         -1,
         {}},
        {"text of 500 bytes after the object reads its first 440",
         one_rrg_card(1, le16(1) + le32(1) + object + trailer + le16(500) + std::string(500, 't')),
         0,
         {{"Title", std::string(440, 't')}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(read_bytes(at("hostile.crd"), c.bytes), c.result);
        EXPECT_EQ(listed_cards(), c.cards);
        CLEAR_CARDS();
    }
}

TEST_F(Cardfile, FileCutAnywhereKeepsTheCardsBeforeTheCut) {
    for (const laid_out_file& file : files_of_every_kind()) {
        SCOPED_TRACE(file.name);
        const std::string& whole = file.bytes;
        for (size_t n = 0; n <= whole.size(); ++n) {
            SCOPED_TRACE(n);
            const int16_t result = read_bytes(at("cut.crd"), whole.substr(0, n));
            EXPECT_EQ(result, n == whole.size() && !file.refused ? 0 : -1);
            size_t kept = 0;
            while (kept < file.card_end.size() && file.card_end[kept] <= n) ++kept;
            EXPECT_EQ(listed_cards(), card_texts(file.cards.begin(), file.cards.begin() + static_cast<long>(kept)));
            CLEAR_CARDS();
        }
    }
}

TEST_F(Cardfile, DamagedBytesNeverUpsetTheReader) {
    std::mt19937 random(20261220);
    for (const laid_out_file& file : files_of_every_kind()) {
        SCOPED_TRACE(file.name);
        const std::string& whole = file.bytes;
        for (int round = 0; round < 1500; ++round) {
            std::string damaged = whole;
            const int changes = 1 + static_cast<int>(random() % 6);
            for (int k = 0; k < changes; ++k)
                damaged[3 + random() % (damaged.size() - 3)] = static_cast<char>(random());
            const int16_t result = read_bytes(at("damaged.crd"), damaged.substr(0, random() % (damaged.size() + 1)));
            EXPECT_TRUE(result == 0 || result == -1);
            if (file.refused) {
                EXPECT_EQ(result, -1);
            }
            size_t listed = 0;
            for (const CARD* c = first_card; c; c = c->next, ++listed) {
                ASSERT_NE(c->title, nullptr);
                EXPECT_LE(std::strlen(c->title.get()), 40u);
                EXPECT_LE(c->text ? std::strlen(c->text.get()) : 0, 440u);
            }
            EXPECT_LE(listed, file.cards.size());
            CLEAR_CARDS();
        }
    }
}

TEST_F(Cardfile, FileThatDoesNotOpenReadsNothing) {
    fs::create_directory(at("folder.crd"));
    // A pipe with no writer: opening it must neither wait nor read.
    ASSERT_EQ(mkfifo(at("pipe.crd").c_str(), 0600), 0);
    for (const char* name : {"missing.crd", "folder.crd", "pipe.crd"}) {
        SCOPED_TRACE(name);
        CARDFILE* file = OPEN_CARDFILE(at(name).c_str(), 0);
        EXPECT_EQ(file->status, -1);
        EXPECT_EQ(file->stream, nullptr);
        EXPECT_EQ(READ_CARDFILE(file, 0), -1);
        CLOSE_CARDFILE(file);
        EXPECT_EQ(first_card, nullptr);
    }
}

// ---- Writes that fail --------------------------------------------------------

const std::string precious = "the user's existing Cardfile, which no failed write may touch";

class FailedWrite : public Cardfile {
protected:
    void SetUp() override {
        Cardfile::SetUp();
        put_file(at("out.crd"), precious);
        ADD_CARD("A", "B");
        ADD_CARD("Second", "a longer text\r\nwith two lines");
    }
    // The file of that name as it was, and nothing else left in the folder.
    void expect_nothing_lost() {
        EXPECT_EQ(file_bytes(at("out.crd")), precious);
        EXPECT_EQ(entries(dir_), std::vector<std::string>{"out.crd"});
    }
};

TEST_F(FailedWrite, StreamFailingAfterAnyByteLeavesTheOldFile) {
    const size_t size = expected_file(listed_cards()).size();
    for (size_t stored : {size_t{0}, size_t{2}, size_t{3}, size_t{5}, size_t{57}, size_t{109}, size_t{112}, size - 1}) {
        SCOPED_TRACE(stored);
        fault_plan plan;
        plan.bytes_stored = stored;
        faulty_streams faults(plan);
        EXPECT_EQ(write_file(at("out.crd")), -1);
        expect_nothing_lost();
    }
    // The same write with room for every byte goes through.
    fault_plan roomy;
    roomy.bytes_stored = size;
    faulty_streams faults(roomy);
    EXPECT_EQ(write_file(at("out.crd")), 0);
    EXPECT_EQ(file_bytes(at("out.crd")), expected_file(listed_cards()));
}

TEST_F(FailedWrite, FailureAtFlushOrCloseLeavesTheOldFile) {
    fault_plan plan;
    plan.fail_commit = true;
    faulty_streams faults(plan);
    EXPECT_EQ(write_file(at("out.crd")), -1);
    expect_nothing_lost();
}

TEST_F(FailedWrite, FileThatCannotBeCreatedLeavesTheOldFile) {
    fault_plan plan;
    plan.fail_open = true;
    faulty_streams faults(plan);
    CARDFILE* file = OPEN_CARDFILE(at("out.crd").c_str(), 1);
    EXPECT_EQ(file->status, -1);
    EXPECT_EQ(WRITE_CARDFILE(file), -1);
    CLOSE_CARDFILE(file);
    expect_nothing_lost();
}

TEST_F(FailedWrite, TextTooLongForItsLengthFieldFailsTheWrite) {
    ADD_CARD("Huge", std::string(65536, 'h').c_str());
    int error = -1;
    std::string fault;
    EXPECT_EQ(write_file(at("out.crd"), &error, &fault), -1);
    EXPECT_EQ(error, 0);
    EXPECT_EQ(fault, "a card's text is longer than a Cardfile holds");
    expect_nothing_lost();
    CLEAR_CARDS();
    ADD_CARD("Largest", std::string(65535, 'h').c_str());
    EXPECT_EQ(write_file(at("out.crd")), 0);
    EXPECT_EQ(file_bytes(at("out.crd")), expected_file({{"Largest", std::string(65535, 'h')}}));
}

TEST_F(FailedWrite, ClosingWithoutWritingLeavesNoTemporaryFile) {
    CARDFILE* file = OPEN_CARDFILE(at("out.crd").c_str(), 1);
    ASSERT_EQ(file->status, 0);
    EXPECT_EQ(entries(dir_).size(), 2u);  // the target and its temporary neighbour
    CLOSE_CARDFILE(file);
    expect_nothing_lost();
}

TEST_F(FailedWrite, TargetThatIsAFolderDoesNotOpen) {
    fs::create_directory(at("folder.crd"));
    CARDFILE* file = OPEN_CARDFILE(at("folder.crd").c_str(), 1);
    EXPECT_EQ(file->status, -1);
    EXPECT_EQ(WRITE_CARDFILE(file), -1);
    CLOSE_CARDFILE(file);
    EXPECT_TRUE(fs::is_directory(at("folder.crd")));
    EXPECT_EQ(entries(dir_), (std::vector<std::string>{"folder.crd", "out.crd"}));
}

TEST_F(FailedWrite, ContinuationThatFailsKeepsTheFilesBeforeIt) {
    CLEAR_CARDS();
    const card_texts cards = add_numbered_cards(1300);
    fault_plan plan;
    plan.streams_before = 1;
    plan.bytes_stored = 100;
    faulty_streams faults(plan);
    CARDFILE* file = OPEN_CARDFILE(at("first.crd").c_str(), 1);
    ASSERT_EQ(WRITE_CARDFILE(file), -2);
    CARD* start = file->next_card;
    CLOSE_CARDFILE(file);
    file = OPEN_CONTINUATION(at("out.crd").c_str(), start);
    EXPECT_EQ(WRITE_CARDFILE(file), -1);
    CLOSE_CARDFILE(file);
    EXPECT_EQ(file_bytes(at("first.crd")), expected_file(card_texts(cards.begin(), cards.begin() + 1260)));
    EXPECT_EQ(file_bytes(at("out.crd")), precious);
    EXPECT_EQ(entries(dir_), (std::vector<std::string>{"first.crd", "out.crd"}));
}

// Runs body in a child process and returns its exit code; the child ends
// with _exit so that nothing of the test runner runs twice.
template <typename Body>
int in_child(Body body) {
    fflush(nullptr);
    const pid_t pid = fork();
    if (pid == 0) _exit(body());
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 100 + WTERMSIG(status);
}

TEST_F(FailedWrite, FolderWithoutWriteAccessLeavesTheOldFile) {
    // Root may write anywhere, so the child gives that up first; the target
    // itself stays writable, only its folder is not.
    chmod(dir_.c_str(), 0755);
    chmod(at("out.crd").c_str(), 0666);
    ASSERT_EQ(chmod(dir_.c_str(), 0555), 0);
    const int code = in_child([&] {
        if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) return 10;
        CARDFILE* file = OPEN_CARDFILE(at("out.crd").c_str(), 1);
        const int status = file->status;
        CLOSE_CARDFILE(file);
        return status == -1 ? 0 : 1;
    });
    EXPECT_EQ(code, 0);
    chmod(dir_.c_str(), 0700);
    expect_nothing_lost();
}

TEST_F(FailedWrite, FullDiskMidwayLeavesTheOldFile) {
    // A file size limit makes the real file system refuse bytes past it, as a
    // full disk would: in a large file at one of the writes, in a small one
    // only when the buffered bytes are flushed at the end.
    const std::pair<int, rlim_t> cases[] = {{0, 100}, {300, 4096}};
    for (const auto& [cards, size_limit] : cases) {
        SCOPED_TRACE(cards);
        if (cards > 0) {
            CLEAR_CARDS();
            add_numbered_cards(cards);
        }
        ASSERT_GT(expected_file(listed_cards()).size(), size_limit);
        const int code = in_child([&, size_limit = size_limit] {
            signal(SIGXFSZ, SIG_IGN);
            const rlimit limit{size_limit, size_limit};
            if (setrlimit(RLIMIT_FSIZE, &limit) != 0) return 10;
            return write_file(at("out.crd")) == -1 ? 0 : 1;
        });
        EXPECT_EQ(code, 0);
        expect_nothing_lost();
    }
}

size_t open_descriptors() {
    return static_cast<size_t>(std::distance(fs::directory_iterator("/proc/self/fd"), fs::directory_iterator()));
}

// Each call of a save on the file layer failing in turn: the temporary
// file's open, every write (in the middle and at the flush at the end), the
// sync, the close and the rename. The save reports the failure, the file it
// was to replace stays byte for byte and nothing is left beside it.
TEST_F(FailedWrite, EveryFileCallFailingInTurnLosesNothing) {
    for (int cards : {2, 400}) {  // all bytes in one flush; several writes
        SCOPED_TRACE(cards);
        if (cards > 2) {
            CLEAR_CARDS();
            add_numbered_cards(cards);
        }
        const std::string expected = expected_file(listed_cards());
        const size_t descriptors = open_descriptors();
        std::set<std::string> failed;
        for (int n = 1;; ++n) {
            put_file(at("out.crd"), precious);
            file_faults faults(dir_.string(), n, ENOSPC);
            int error = 0;
            const int16_t result = write_file(at("out.crd"), &error);
            if (faults.failed_call().empty()) {
                EXPECT_EQ(result, 0);
                EXPECT_EQ(file_bytes(at("out.crd")), expected);
                break;
            }
            SCOPED_TRACE("call " + std::to_string(n) + ": " + faults.failed_call());
            failed.insert(faults.failed_call());
            EXPECT_EQ(result, -1);
            // The reason of the failing call reaches the caller, past the
            // close and the removal of the temporary file.
            EXPECT_EQ(error, ENOSPC);
            expect_nothing_lost();
            EXPECT_EQ(open_descriptors(), descriptors);
        }
        EXPECT_EQ(failed, (std::set<std::string>{"close", "open", "rename", "sync", "write"}));
    }
}

int consents_asked = 0;
bool consent_yes(const char*) {
    ++consents_asked;
    return true;
}
bool consent_no(const char*) {
    ++consents_asked;
    return false;
}

// There the file is written in place once the user agrees: each call of
// that write failing in turn (the open, the read of the old bytes, every
// move and write, the sync) leaves the old bytes, longer or shorter than
// the new ones, and nothing beside them; the write that no call fails gives
// the new file, as does one whose close fails after the sync.
TEST_F(FailedWrite, InPlaceWriteInAClosedFolderLosesNothingWhateverCallFails) {
    const std::string longer_old = precious + std::string(5000, '#');
    for (int cards : {2, 400}) {
        if (cards > 2) {
            CLEAR_CARDS();
            add_numbered_cards(cards);
        }
        const std::string expected = expected_file(listed_cards());
        for (const std::string& old : {precious, longer_old}) {
            SCOPED_TRACE(std::to_string(cards) + " cards over " + std::to_string(old.size()) + " bytes");
            std::set<std::string> failed;
            const in_place_consent previous = set_in_place_consent(consent_yes);
            for (int n = 1;; ++n) {
                put_file(at("out.crd"), old);
                file_faults faults(dir_.string(), n, ENOSPC);
                closed_folder closed;
                int error = 0;
                const int16_t result = write_file(at("out.crd"), &error);
                if (faults.failed_call().empty()) {
                    EXPECT_EQ(result, 0);
                    EXPECT_EQ(file_bytes(at("out.crd")), expected);
                    break;
                }
                SCOPED_TRACE("call " + std::to_string(n) + ": " + faults.failed_call());
                failed.insert(faults.failed_call());
                const bool synced = faults.failed_call() == "close";
                EXPECT_EQ(result, synced ? 0 : -1);
                EXPECT_EQ(error, synced ? 0 : ENOSPC);
                EXPECT_EQ(file_bytes(at("out.crd")), synced ? expected : old);
            }
            set_in_place_consent(previous);
            EXPECT_EQ(entries(dir_), std::vector<std::string>{"out.crd"});
            EXPECT_EQ(failed, (std::set<std::string>{"close", "open", "read", "seek", "sync", "write"}));
        }
    }
}

// Writing in place is asked about, and only where the folder refuses a new
// file: "No" and any other failure to make the file beside it refuse the
// save and leave the file as it was; no consent installed refuses it too.
TEST_F(FailedWrite, InPlaceWriteOnlyWithConsentAndOnlyForAClosedFolder) {
    struct refusal {
        int error;
        in_place_consent consent;
        int asked;
    };
    for (const refusal& r : {refusal{EACCES, consent_no, 1}, refusal{EPERM, consent_no, 1}, refusal{EACCES, nullptr, 0},
                             refusal{EIO, consent_yes, 0}, refusal{ENOSPC, consent_yes, 0}}) {
        SCOPED_TRACE(std::strerror(r.error));
        consents_asked = 0;
        const in_place_consent previous = set_in_place_consent(r.consent);
        {
            closed_folder closed(r.error);
            EXPECT_EQ(write_file(at("out.crd")), -1);
        }
        set_in_place_consent(previous);
        EXPECT_EQ(consents_asked, r.asked);
        expect_nothing_lost();
    }
}

// The same for the reader: any call failing reads as a damaged file (-1,
// only cards of the file in the list), never as a whole one with cards
// missing, and the file is left as it was.
TEST_F(Cardfile, EveryFileCallFailingInTurnReadsAsAnError) {
    const card_texts cards = add_numbered_cards(150);
    ASSERT_EQ(write_file(at("in.crd")), 0);
    const std::string bytes = file_bytes(at("in.crd"));
    const size_t descriptors = open_descriptors();
    std::set<std::string> failed;
    for (int n = 1;; ++n) {
        CLEAR_CARDS();
        file_faults faults(dir_.string(), n);
        const int16_t result = read_file(at("in.crd"), 0);
        const card_texts read = listed_cards();
        if (faults.failed_call().empty()) {
            EXPECT_EQ(result, 0);
            EXPECT_EQ(read, cards);
            break;
        }
        SCOPED_TRACE("call " + std::to_string(n) + ": " + faults.failed_call());
        failed.insert(faults.failed_call());
        if (result == 0)
            EXPECT_EQ(read, cards);
        else
            for (const auto& card : read) EXPECT_NE(std::find(cards.begin(), cards.end(), card), cards.end());
        EXPECT_EQ(file_bytes(at("in.crd")), bytes);
        EXPECT_EQ(open_descriptors(), descriptors);
    }
    EXPECT_TRUE(failed.count("open") && failed.count("read_at")) << failed.size();
}

// What a save killed before its rename left beside the target goes at the
// next save in that folder, but only files of the writer's own naming whose
// process is gone and whose lock nobody holds.
TEST_F(FailedWrite, LeftoversOfDeadWritersGoAtTheNextSave) {
    const pid_t dead = fork();
    if (dead == 0) _exit(0);
    waitpid(dead, nullptr, 0);
    const std::string gone = std::to_string(dead);
    const std::string alive = std::to_string(getppid());
    const std::string removed[] = {
        ".tavrin-" + gone + "-1-0badcafe.tmp",
        ".tavrin-" + gone + "-27-00000000.tmp",
    };
    const std::string kept[] = {
        ".tavrin-" + alive + "-1-0badcafe.tmp",     // its writer still runs
        ".tavrin-" + gone + "-1-0badcafe.tmp.crd",  // not the pattern
        ".tavrin-" + gone + "-1-0BADCAFE.tmp",      ".tavrin-" + gone + "-1-badcafe.tmp",
        ".tavrin-" + gone + "-x-0badcafe.tmp",      "tavrin-" + gone + "-1-0badcafe.tmp",
        ".tavrin-" + gone + "-2-0badcafe.tmp.lock", ".tavrin--1-0badcafe.tmp",
    };
    // The open save of this very process keeps its file.
    CARDFILE* open_save = OPEN_CARDFILE(at("other.crd").c_str(), 1);
    ASSERT_EQ(open_save->status, 0);
    for (const std::string& name : removed) put_file(dir_ / name, "half a file");
    for (const std::string& name : kept) put_file(dir_ / name, "someone else's");
    // A writer of that name that still holds its lock, as one on another
    // machine sharing the folder does, keeps its file too.
    const std::string locked = ".tavrin-" + gone + "-3-12345678.tmp";
    put_file(dir_ / locked, "being written");
    const int lock_fd = open((dir_ / locked).c_str(), O_RDONLY);
    ASSERT_EQ(flock(lock_fd, LOCK_EX), 0);
    std::vector<std::string> expected = entries(dir_);
    for (const std::string& name : removed) expected.erase(std::find(expected.begin(), expected.end(), name));

    ASSERT_EQ(write_file(at("out.crd")), 0);
    EXPECT_EQ(entries(dir_), expected);
    for (const std::string& name : kept) EXPECT_EQ(file_bytes(dir_ / name), "someone else's") << name;
    close(lock_fd);
    CLOSE_CARDFILE(open_save);
    // A folder given only through the current directory is cleaned too.
    put_file(dir_ / removed[0], "half a file");
    const fs::path before = fs::current_path();
    fs::current_path(dir_);
    EXPECT_EQ(write_file("out.crd"), 0);
    fs::current_path(before);
    EXPECT_FALSE(fs::exists(dir_ / removed[0]));
    EXPECT_FALSE(fs::exists(dir_ / locked));  // its lock is gone now
}

}  // namespace
