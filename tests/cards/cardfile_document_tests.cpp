// The lossless Cardfile document: every fixture comes back byte for byte,
// edits change exactly the bytes they must and keep the rest of every card,
// and a save that fails leaves the file as it was.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "cards/cardfile_document.h"
#include "tests/cards/faulty_stream.h"

namespace fs = std::filesystem;

namespace {

std::string le16(uint16_t v) { return {static_cast<char>(v & 0xFF), static_cast<char>(v >> 8)}; }
std::string le32(uint32_t v) { return le16(static_cast<uint16_t>(v)) + le16(static_cast<uint16_t>(v >> 16)); }

std::string read_file(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void write_file(const fs::path& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }

// An MGC index entry as Cardfile writes it, with the given reserved and flag
// bytes, and a data block.
std::string entry(uint32_t offset, const std::string& title, char reserved = 0, char flag = 0) {
    std::string field = title;
    field.resize(41, '\0');
    return std::string(6, reserved) + le32(offset) + std::string(1, flag) + field;
}

std::string block(const std::string& text, const std::string& picture = {}) {
    return picture.empty() ? le16(0) + le16(uint16_t(text.size())) + text
                           : picture + le16(uint16_t(text.size())) + text;
}

// A 16 x 2 monochrome picture at (3, 4): its size, place and bitmap.
const std::string small_picture = le16(4) + le16(16) + le16(2) + le16(3) + le16(4) + "\xF0\x0F\x0F\xF0";

class document_test : public ::testing::Test {
protected:
    void SetUp() override {
        folder_ = fs::temp_directory_path() / ("tavrin-document-" + std::to_string(::getpid()) + "-" +
                                               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(folder_);
        fs::create_directories(folder_);
    }
    void TearDown() override { fs::remove_all(folder_); }

    fs::path file(const std::string& name, const std::string& bytes) {
        const fs::path path = folder_ / name;
        write_file(path, bytes);
        return path;
    }

    fs::path folder_;
};

TEST_F(document_test, every_readable_fixture_comes_back_byte_for_byte) {
    // The fixtures that are no readable Cardfile, and what they are.
    const std::map<std::string, document_load> refused = {
        {"truncated.crd", document_load::damaged},
        {"bad_signature.crd", document_load::not_a_cardfile},
        {"dko.crd", document_load::unreadable_kind},
    };
    int read = 0;
    for (const auto& item : fs::directory_iterator(TAVRIN_CARD_FIXTURES)) {
        if (item.path().extension() != ".crd") continue;
        SCOPED_TRACE(item.path().filename().string());
        const std::string original = read_file(item.path());
        cardfile_document document;
        const document_load status = document.load(item.path().c_str());
        const auto refusal = refused.find(item.path().filename().string());
        if (refusal != refused.end()) {
            EXPECT_EQ(status, refusal->second);
            continue;
        }
        ASSERT_EQ(status, document_load::loaded);
        ++read;
        EXPECT_EQ(document.bytes(), original);
        const fs::path copy = folder_ / item.path().filename();
        ASSERT_TRUE(document.save(copy.c_str()));
        EXPECT_EQ(read_file(copy), original);
        // Saved again, from what it wrote, still the same bytes.
        cardfile_document again;
        ASSERT_EQ(again.load(copy.c_str()), document_load::loaded);
        EXPECT_EQ(again.bytes(), original);
    }
    EXPECT_GT(read, 0);
}

TEST_F(document_test, refuses_what_it_cannot_read) {
    const std::string one = "MGC" + le16(1) + entry(57, "A") + block("B");
    struct refusal {
        const char* what;
        std::string bytes;
        document_load status;
    } const cases[] = {
        {"empty file", "", document_load::not_a_cardfile},
        {"other signature", "XYZ" + one.substr(3), document_load::not_a_cardfile},
        {"header cut", "MGC\x01", document_load::damaged},
        {"index cut", one.substr(0, 30), document_load::damaged},
        {"offset beyond the end", "MGC" + le16(1) + entry(5000, "A") + block("B"), document_load::damaged},
        {"text runs past the end", one.substr(0, one.size() - 1), document_load::damaged},
        {"picture runs past the end", "MGC" + le16(1) + entry(57, "A") + small_picture.substr(0, 12),
         document_load::damaged},
        {"RRG header cut", "RRG" + le32(1), document_load::damaged},
    };
    for (const refusal& c : cases) {
        SCOPED_TRACE(c.what);
        cardfile_document document;
        ASSERT_EQ(document.add_card("Kept", "as it was"), 0u);
        EXPECT_EQ(document.load(file("bad.crd", c.bytes).c_str()), c.status);
        ASSERT_EQ(document.size(), 1u);
        EXPECT_EQ(document.title(0), "Kept");
    }
    cardfile_document document;
    EXPECT_EQ(document.load((folder_ / "missing.crd").c_str()), document_load::cannot_open);
    EXPECT_EQ(document.load(folder_.c_str()), document_load::cannot_open);
}

// Two cards, the first with a picture, odd reserved and flag bytes and bytes
// after its title's terminator; each edit below must give exactly the bytes
// of its line.
TEST_F(document_test, edits_write_exactly_what_changed) {
    std::string first_entry = entry(0, "Apple", '\x11', '\x80');
    first_entry[11 + 6] = 'j';  // after the terminator of "Apple"
    const std::string first_block = block("red\r\nround", small_picture);
    const std::string second_block = block("long and yellow");
    const uint32_t data = 5 + 2 * 52;
    std::string apple = first_entry;
    apple.replace(6, 4, le32(data));
    const std::string original =
        "MGC" + le16(2) + apple + entry(data + uint32_t(first_block.size()), "Banana") + first_block + second_block;

    struct edit {
        const char* what;
        void (*apply)(cardfile_document&);
        std::string expected;
    };
    const uint32_t data3 = 5 + 3 * 52;
    const edit edits[] = {
        {"text of the second card", [](cardfile_document& d) { d.set_text(1, "curved"); },
         "MGC" + le16(2) + apple + entry(data + uint32_t(first_block.size()), "Banana") + first_block +
             block("curved")},
        {"text of the card with the picture", [](cardfile_document& d) { d.set_text(0, "green"); },
         "MGC" + le16(2) + apple + entry(data + uint32_t(block("green", small_picture).size()), "Banana") +
             block("green", small_picture) + second_block},
        {"a new card goes in title order", [](cardfile_document& d) { EXPECT_EQ(d.add_card("apricot", "soft"), 1u); },
         "MGC" + le16(3) + first_entry.replace(6, 4, le32(data3)) +
             entry(data3 + uint32_t(first_block.size()), "apricot") +
             entry(data3 + uint32_t(first_block.size() + block("soft").size()), "Banana") + first_block +
             block("soft") + second_block},
        {"a new title moves the card and clears its field",
         [](cardfile_document& d) { EXPECT_EQ(d.set_title(0, "Cherry"), 1u); },
         "MGC" + le16(2) + entry(data, "Banana") +
             [&] {
                 std::string e = entry(data + uint32_t(second_block.size()), "Cherry", '\x11', '\x80');
                 return e;
             }() +
             second_block + first_block},
        {"a deleted card", [](cardfile_document& d) { d.remove_card(0); },
         "MGC" + le16(1) + entry(5 + 52, "Banana") + second_block},
        {"a duplicate keeps the picture", [](cardfile_document& d) { EXPECT_EQ(d.duplicate_card(0), 1u); },
         [&] {
             std::string e0 = entry(0, "Apple", '\x11', '\x80');
             e0[11 + 6] = 'j';
             std::string e1 = e0;
             e0.replace(6, 4, le32(data3));
             e1.replace(6, 4, le32(data3 + uint32_t(first_block.size())));
             return "MGC" + le16(3) + e0 + e1 + entry(data3 + 2 * uint32_t(first_block.size()), "Banana") +
                    first_block + first_block + second_block;
         }()},
    };
    for (const edit& e : edits) {
        SCOPED_TRACE(e.what);
        cardfile_document document;
        const fs::path path = file("two.crd", original);
        ASSERT_EQ(document.load(path.c_str()), document_load::loaded);
        e.apply(document);
        ASSERT_TRUE(document.save(path.c_str()));
        EXPECT_EQ(read_file(path), e.expected);
        // What was saved is what an unchanged save writes again.
        EXPECT_EQ(document.bytes(), e.expected);
    }
}

TEST_F(document_test, an_edit_taken_back_writes_the_file_as_it_was) {
    // Blocks out of order with a gap: only an untouched document keeps them.
    const std::string b = block("second"), a = block("first");
    const uint32_t data = 5 + 2 * 52;
    const std::string original = "MGC" + le16(2) + entry(data + uint32_t(b.size()) + 3, "A") + entry(data, "B") + b +
                                 "\xAA\xAA\xAA" + a + "trailing";
    cardfile_document document;
    ASSERT_EQ(document.load(file("odd.crd", original).c_str()), document_load::loaded);
    EXPECT_EQ(document.text(0), "first");
    const document_card before = document.card(1);
    document.set_text(1, "changed");
    EXPECT_NE(document.bytes(), original);
    document.replace_card(1, before);
    EXPECT_EQ(document.bytes(), original);
    document_card removed = document.remove_card(0);
    document.insert_card(0, removed);
    EXPECT_EQ(document.bytes(), original);
}

TEST_F(document_test, the_cards_as_read_follow_each_save) {
    // Blocks out of order with a gap, saved untouched: written as read, and
    // still so after the save, and each card as read is the one on disk.
    const std::string b = block("second"), a = block("first");
    const uint32_t data = 5 + 2 * 52;
    const std::string original = "MGC" + le16(2) + entry(data + uint32_t(b.size()) + 3, "A") + entry(data, "B") + b +
                                 "\xAA\xAA\xAA" + a + "trailing";
    const fs::path path = file("odd.crd", original);
    cardfile_document document;
    ASSERT_EQ(document.load(path.c_str()), document_load::loaded);
    const uint64_t first = document.card(0).id;
    ASSERT_TRUE(document.save(path.c_str()));
    EXPECT_EQ(read_file(path), original);
    EXPECT_EQ(document.bytes(), original);
    document.set_text(0, "changed");
    auto read = document.card_as_read(first);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->text, "first");
    EXPECT_EQ(read->entry, document.card(0).entry);
    document.replace_card(0, *read);
    EXPECT_EQ(document.bytes(), original);

    // Saved edited: the cards as read are those just written.
    document.set_text(0, "changed");
    ASSERT_TRUE(document.save(path.c_str()));
    const std::string saved = read_file(path);
    EXPECT_NE(saved, original);
    EXPECT_EQ(document.bytes(), saved);
    read = document.card_as_read(first);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->text, "changed");
    EXPECT_EQ(read->entry, document.card(0).entry);
    document.set_text(0, "again");
    document.replace_card(0, *read);
    EXPECT_EQ(document.bytes(), saved);
    EXPECT_FALSE(document.card_as_read(document.card(document.add_card("C", "new")).id));
}

// A reading stream that fails after its first 100 bytes, as a disk that
// stops answering would.
class failing_read final : public byte_stream {
public:
    explicit failing_read(std::unique_ptr<byte_stream> inner) : inner_(std::move(inner)) {}
    size_t read(void* buffer, size_t size) override {
        const size_t got = inner_->read(buffer, std::min(size, 100 - std::min<size_t>(100, given_)));
        given_ += got;
        return got;
    }
    size_t write(const void*, size_t) override { return 0; }
    bool seek(uint64_t offset) override { return inner_->seek(offset); }
    uint64_t tell() override { return inner_->tell(); }
    bool commit() override { return inner_->commit(); }
    void discard() override { inner_->discard(); }

private:
    std::unique_ptr<byte_stream> inner_;
    size_t given_ = 0;
};

TEST_F(document_test, a_read_that_fails_on_the_way_opens_nothing) {
    // The cards lie in the first 100 bytes; the rest is bytes that the file
    // holds after them, which an unchanged save must not lose.
    const std::string bytes = "MGC" + le16(1) + entry(57, "A") + block("B") + std::string(200, 'z');
    const fs::path path = file("long.crd", bytes);
    const byte_stream_opener previous = set_byte_stream_opener([](const char* p, int16_t mode) {
        std::unique_ptr<byte_stream> inner = open_file_stream(p, mode);
        return inner ? std::unique_ptr<byte_stream>(std::make_unique<failing_read>(std::move(inner))) : nullptr;
    });
    cardfile_document document;
    EXPECT_EQ(document.load(path.c_str()), document_load::cannot_open);
    set_byte_stream_opener(previous);
    EXPECT_EQ(document.size(), 0u);
    ASSERT_EQ(document.load(path.c_str()), document_load::loaded);
    EXPECT_EQ(document.bytes(), bytes);
}

TEST_F(document_test, a_failed_save_leaves_the_file_as_it_was) {
    const std::string original = "MGC" + le16(1) + entry(57, "A") + block("B");
    const fault_plan plans[] = {
        {.bytes_stored = 10},
        {.fail_commit = true},
        {.fail_open = true},
    };
    for (const fault_plan& plan : plans) {
        const fs::path path = file("kept.crd", original);
        cardfile_document document;
        ASSERT_EQ(document.load(path.c_str()), document_load::loaded);
        document.set_text(0, "a new text");
        {
            faulty_streams faults(plan);
            EXPECT_FALSE(document.save(path.c_str()));
        }
        EXPECT_EQ(read_file(path), original);
        EXPECT_EQ(std::distance(fs::directory_iterator(folder_), fs::directory_iterator()), 1);
        // The edit is still there to be saved once the fault is gone.
        ASSERT_TRUE(document.save(path.c_str()));
        EXPECT_EQ(read_file(path), "MGC" + le16(1) + entry(57, "A") + block("a new text"));
    }
}

// RRG: objects are kept byte for byte through edits of other cards and of
// their own card's text; a duplicate's object gets an ID of its own, which
// the header's last object ID follows.
TEST_F(document_test, rrg_objects_survive_edits_and_duplicates) {
    const fs::path fixture = fs::path(TAVRIN_CARD_FIXTURES) / "rrg_static.crd";
    cardfile_document original;
    ASSERT_EQ(original.load(fixture.c_str()), document_load::loaded);
    ASSERT_EQ(original.kind(), cardfile_kind::rrg);
    ASSERT_EQ(original.size(), 3u);
    const std::string photo = original.card(1).object;
    const std::string zeta = original.card(2).object;
    ASSERT_GT(photo.size(), 20u);

    cardfile_document document = original;
    document.set_text(0, "edited");
    document.set_text(1, "new text beside the picture");
    EXPECT_EQ(document.duplicate_card(1), 2u);
    const fs::path path = folder_ / "edited.crd";
    ASSERT_TRUE(document.save(path.c_str()));

    cardfile_document saved;
    ASSERT_EQ(saved.load(path.c_str()), document_load::loaded);
    ASSERT_EQ(saved.kind(), cardfile_kind::rrg);
    ASSERT_EQ(saved.size(), 4u);
    const std::string bytes = read_file(path);
    EXPECT_EQ(bytes.substr(0, 3), "RRG");
    EXPECT_EQ(bytes.substr(3, 4), le32(4));  // the copy's object is number 4
    EXPECT_EQ(saved.text(0), "edited");
    EXPECT_EQ(saved.card(1).object, photo);
    EXPECT_EQ(saved.text(1), "new text beside the picture");
    std::string copy = photo;
    copy.replace(2, 4, le32(4));
    EXPECT_EQ(saved.card(2).object, copy);
    EXPECT_EQ(saved.title(2), "Photo");
    EXPECT_EQ(saved.card(3).object, zeta);
    for (size_t k = 0; k < 3; ++k) {
        // Index bytes other than the data offset are as they were.
        std::string was = original.card(k).entry, now = saved.card(k == 2 ? 3 : k).entry;
        was.replace(6, 4, "");
        now.replace(6, 4, "");
        EXPECT_EQ(now, was) << k;
    }
}

// The place of a card's picture lies inside the bytes before its text, and a
// cut picture or object has none.
TEST_F(document_test, pictures_are_found_inside_their_bytes) {
    for (const char* name :
         {"picture.crd", "picture_only.crd", "rrg_static.crd", "rrg_linked.crd", "rrg_embedded.crd"}) {
        cardfile_document document;
        ASSERT_EQ(document.load((fs::path(TAVRIN_CARD_FIXTURES) / name).c_str()), document_load::loaded);
        int pictures = 0;
        for (size_t k = 0; k < document.size(); ++k) {
            SCOPED_TRACE(std::string(name) + " card " + std::to_string(k));
            const std::string& object = document.card(k).object;
            const auto* bytes = reinterpret_cast<const uint8_t*>(object.data());
            card_picture_place place;
            if (!card_picture_of(document.kind(), bytes, object.size(), &place)) {
                EXPECT_EQ(object, std::string(2, '\0'));
                continue;
            }
            ++pictures;
            EXPECT_NE(place.format, card_picture_place::picture_format::none);
            EXPECT_LE(place.data_offset + place.data_size, object.size());
            EXPECT_FALSE(card_picture_of(document.kind(), bytes, object.size() - 1, &place));
        }
        EXPECT_GT(pictures, 0) << name;
    }
}

// A document made RRG writes an RRG file, even when no card's bytes differ
// between the kinds; made MGC again with its cards as they were, it writes
// the file it read.
TEST_F(document_test, a_change_of_kind_writes_that_kind_and_back) {
    for (const bool with_picture : {true, false}) {
        SCOPED_TRACE(with_picture ? "with a picture" : "without pictures");
        const std::string first = with_picture ? block("pictured", small_picture) : block("plain");
        const std::string mgc =
            "MGC" + le16(2) + entry(109, "A") + entry(uint32_t(109 + first.size()), "B") + first + block("second");
        cardfile_document document;
        ASSERT_EQ(document.load(file("kinds.crd", mgc).c_str()), document_load::loaded);
        std::vector<document_card> read, rrg;
        for (size_t k = 0; k < document.size(); ++k) read.push_back(document.card(k));
        rrg = read;
        // An object of ID 0, for the document to give one.
        const std::string object =
            le16(1) + le32(0) + le32(0x0501) + le32(3) + le32(4) + std::string("DIB", 4) + std::string(26, '\0');
        if (with_picture) rrg[0].object = object;
        document.change_kind(cardfile_kind::rrg, rrg);
        EXPECT_EQ(document.kind(), cardfile_kind::rrg);
        EXPECT_EQ(document.read_kind(), cardfile_kind::mgc);
        const std::string written = document.bytes();
        const std::string first_rrg =
            with_picture ? le16(1) + le32(1) + object.substr(6) + le16(8) + "pictured" : block("plain");
        EXPECT_EQ(written, "RRG" + le32(with_picture ? 1 : 0) + le16(2) + entry(113, "A") +
                               entry(uint32_t(113 + first_rrg.size()), "B") + first_rrg + block("second"));
        document.change_kind(cardfile_kind::mgc, read);
        EXPECT_EQ(document.bytes(), mgc);
    }
}

TEST_F(document_test, a_new_document_is_an_mgc_file) {
    cardfile_document document;
    EXPECT_EQ(document.bytes(), "MGC" + le16(0));
    EXPECT_EQ(document.add_card("B", "2"), 0u);
    EXPECT_EQ(document.add_card("a", "1"), 0u);
    EXPECT_EQ(document.add_card("b", "3"), 2u);  // after the equal title
    EXPECT_EQ(document.bytes(), "MGC" + le16(3) + entry(161, "a") + entry(166, "B") + entry(171, "b") + block("1") +
                                    block("2") + block("3"));
}

}  // namespace

// A short text length stored with a high byte of 0xFF is read by where the
// card's data ends, and an untouched card is written back with it; an edited
// card gets a plain length.
TEST_F(document_test, short_lengths_with_a_high_byte_of_0xff_are_kept) {
    struct card_field {
        const char* title;
        uint16_t length;
        std::string text;
    };
    auto file_of = [](const std::vector<card_field>& cards) {
        std::string index, data;
        uint32_t offset = 5 + 52 * uint32_t(cards.size());
        for (const card_field& c : cards) {
            index += entry(offset, c.title);
            const std::string b = le16(0) + le16(c.length) + c.text;
            data += b;
            offset += uint32_t(b.size());
        }
        return "MGC" + le16(uint16_t(cards.size())) + index + data;
    };
    struct short_case {
        const char* what;
        std::vector<card_field> cards;
        document_load result;
        std::vector<std::string> texts;
    };
    const short_case cases[] = {
        {"before the next card", {{"A", 0xFF05, "hello"}, {"B", 3, "xyz"}}, document_load::loaded, {"hello", "xyz"}},
        {"at the end of the file", {{"A", 3, "xyz"}, {"B", 0xFF04, "tail"}}, document_load::loaded, {"xyz", "tail"}},
        // Read as an unsigned length, as any other: the following card's bytes.
        {"short of the next card", {{"A", 0xFF03, "hello"}, {"B", 3, "xyz"}}, document_load::damaged, {}},
        {"short of the end of the file", {{"A", 0xFF02, "abc"}}, document_load::damaged, {}},
    };
    for (const short_case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string original = file_of(c.cards);
        cardfile_document document;
        ASSERT_EQ(document.load(file("short.crd", original).c_str()), c.result);
        if (c.result != document_load::loaded) continue;
        ASSERT_EQ(document.size(), c.texts.size());
        for (size_t k = 0; k < c.texts.size(); ++k) EXPECT_EQ(document.text(k), c.texts[k]);
        EXPECT_EQ(document.bytes(), original);
        // An edit of the other card keeps this one's field; a new card
        // before it moves its data but not its form.
        std::vector<card_field> other_edited = c.cards;
        const size_t other = c.cards[0].length >> 8 == 0xFF ? 1 : 0;
        other_edited[other].text = "other";
        other_edited[other].length = 5;
        cardfile_document edited = document;
        edited.set_text(other, "other");
        EXPECT_EQ(edited.bytes(), file_of(other_edited));
        // The card's own edit stores its length plainly.
        std::vector<card_field> own_edited = c.cards;
        own_edited[1 - other].text += "!";
        own_edited[1 - other].length = uint16_t(own_edited[1 - other].text.size());
        edited = document;
        edited.set_text(1 - other, own_edited[1 - other].text);
        EXPECT_EQ(edited.bytes(), file_of(own_edited));
        // A card added behind it leaves the short form where it was.
        edited = document;
        edited.add_card("Z", "new");
        std::vector<card_field> added = c.cards;
        added.push_back({"Z", 3, "new"});
        EXPECT_EQ(edited.bytes(), file_of(added));
    }
}

// An RRG header's last object ID changes only when an object is added, also
// in a file whose header is behind its own objects.
TEST_F(document_test, the_last_object_id_changes_only_when_an_object_is_added) {
    std::string bytes = read_file(fs::path(TAVRIN_CARD_FIXTURES) / "rrg_static.crd");
    ASSERT_EQ(bytes.substr(0, 3), "RRG");
    bytes.replace(3, 4, le32(0));
    cardfile_document document;
    ASSERT_EQ(document.load(file("behind.crd", bytes).c_str()), document_load::loaded);
    document.set_text(0, "edited");
    document.remove_card(document.add_card("New", "card"));
    EXPECT_EQ(document.bytes().substr(3, 4), le32(0));
    // A duplicate's object takes an ID above every one in the file.
    uint32_t highest = 0;
    for (size_t k = 0; k < document.size(); ++k)
        if (document.card(k).object.size() >= 6)
            highest = std::max<uint32_t>(
                highest, uint8_t(document.card(k).object[2]) | uint8_t(document.card(k).object[3]) << 8);
    ASSERT_GT(highest, 0u);
    const size_t copy = document.duplicate_card(1);
    EXPECT_EQ(document.bytes().substr(3, 4), le32(highest + 1));
    document.remove_card(copy);
    EXPECT_EQ(document.bytes().substr(3, 4), le32(0));
}

// A file past the size that any Cardfile can have is refused from its size:
// no stream is opened on it, so none of its bytes is read.
TEST_F(document_test, a_file_too_large_is_refused_before_it_is_read) {
    const fs::path path = folder_ / "huge.crd";
    write_file(path, "MGC" + le16(0));
    fs::resize_file(path, (uint64_t(512) << 20) + 1);  // sparse: no disk space taken
    static int opened = 0;
    opened = 0;
    const byte_stream_opener previous = set_byte_stream_opener([](const char* p, int16_t mode) {
        ++opened;
        return open_file_stream(p, mode);
    });
    cardfile_document document;
    EXPECT_EQ(document.load(path.c_str()), document_load::too_large);
    set_byte_stream_opener(previous);
    EXPECT_EQ(opened, 0);
    EXPECT_EQ(document.size(), 0u);
}

// The file read is told from one that another program put in its place.
TEST_F(document_test, tells_when_another_program_changed_the_file) {
    const std::string original = "MGC" + le16(1) + entry(57, "A") + block("B");
    const std::string same_size = "MGC" + le16(1) + entry(57, "A") + block("C");
    struct change {
        const char* what;
        void (*apply)(const fs::path&, const std::string& original, const std::string& other);
        bool changed;
    };
    const change changes[] = {
        {"nothing", [](const fs::path&, const std::string&, const std::string&) {}, false},
        {"written again as it was, later",
         [](const fs::path& p, const std::string& o, const std::string&) {
             write_file(p, o);
             fs::last_write_time(p, fs::last_write_time(p) + std::chrono::seconds(5));
         },
         false},
        {"other bytes of the same size, same time",
         [](const fs::path& p, const std::string&, const std::string& other) {
             const auto time = fs::last_write_time(p);
             write_file(p, other);
             fs::last_write_time(p, time);
         },
         true},
        {"longer", [](const fs::path& p, const std::string& o, const std::string&) { write_file(p, o + "x"); }, true},
        {"removed", [](const fs::path& p, const std::string&, const std::string&) { fs::remove(p); }, true},
    };
    for (const change& c : changes) {
        SCOPED_TRACE(c.what);
        const fs::path path = file("watched.crd", original);
        cardfile_document document;
        EXPECT_FALSE(document.changed_on_disk(path.c_str()));  // never read
        ASSERT_EQ(document.load(path.c_str()), document_load::loaded);
        c.apply(path, original, same_size);
        EXPECT_EQ(document.changed_on_disk(path.c_str()), c.changed);
        // Its own save is the version on disk from then on.
        ASSERT_TRUE(document.save(path.c_str()));
        EXPECT_FALSE(document.changed_on_disk(path.c_str()));
    }
}
