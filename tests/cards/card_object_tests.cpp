// The kinds of Cardfile and the part of a data block before its text: how far
// a picture or an OLE 1.0 object reaches, and that nothing malformed or cut
// short is ever stepped over as if it were whole.
#include <gtest/gtest.h>

#include <string>

#include "cards/card_object.h"
#include "tests/cards/card_bytes.h"

namespace {

using namespace card_bytes;

// Passes the string's own length along with its bytes, so zero bytes inside an object count like
// any others. The result is signed because -1 stands for a refused object, while 0 and up are
// sizes.
int64_t object_size(cardfile_kind kind, const std::string& bytes) {
    return card_object_size(kind, reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
}

TEST(CardfileKind, SignatureNamesTheKind) {
    struct signature_case {
        std::string bytes;
        bool known;
        // Compared only when known is true; the {} in the other rows just fills the place.
        cardfile_kind kind;
    };
    // Three bytes settle the kind: "RRG" alone is known, "MG" is too short, and "mgc" and "MGD"
    // show that case and the last letter both count.
    const signature_case cases[] = {
        {"MGC\x01\x00", true, cardfile_kind::mgc},
        {"RRG", true, cardfile_kind::rrg},
        {"DKO\0\0", true, cardfile_kind::dko},
        {"MG", false, {}},
        {"mgc", false, {}},
        {"MGD", false, {}},
        {"", false, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bytes);
        // Starts as dko so that the mgc and rrg rows can pass only if the call really writes the
        // kind it found.
        cardfile_kind kind = cardfile_kind::dko;
        EXPECT_EQ(cardfile_kind_of(reinterpret_cast<const uint8_t*>(c.bytes.data()), c.bytes.size(), &kind), c.known);
        if (c.known) {
            EXPECT_EQ(kind, c.kind);
        }
    }
    // A null pointer with a length of 3 has to be turned down before any byte is read or any kind
    // is written.
    EXPECT_FALSE(cardfile_kind_of(nullptr, 3, nullptr));

    EXPECT_EQ(cardfile_header_size(cardfile_kind::mgc), 5u);
    EXPECT_EQ(cardfile_header_size(cardfile_kind::rrg), 9u);
    EXPECT_EQ(cardfile_index_entry_size(cardfile_kind::mgc), 52u);
    EXPECT_EQ(cardfile_index_entry_size(cardfile_kind::rrg), 52u);
    // DKO is recognised and has a name to show, but it is not readable, and its index entry size
    // of 0 goes with that.
    EXPECT_EQ(cardfile_index_entry_size(cardfile_kind::dko), 0u);
    // The count starts at 7 in a header of 9 bytes, so it takes up the last two.
    EXPECT_EQ(cardfile_count_offset(cardfile_kind::rrg), 7u);
    EXPECT_FALSE(cardfile_kind_readable(cardfile_kind::dko));
    EXPECT_STREQ(cardfile_kind_name(cardfile_kind::dko), "Windows NT Cardfile (DKO)");
}

// Shared by the tables of whole and of malformed objects; the expected result is not stored here
// but follows from the table a row stands in.
struct object_case {
    const char* name;
    cardfile_kind kind;
    std::string object;  // the part before the text length
};

// Each well-formed part, followed by a text length and text that are not
// part of it.
const object_case whole_objects[] = {
    {"MGC without a picture", cardfile_kind::mgc, le16(0)},
    {"MGC 16 x 2 picture: width, height, x, y, then the bits", cardfile_kind::mgc,
     mgc_block(mono_bits(), "").substr(0, 2 + 8 + 4)},
    {"RRG without an object", cardfile_kind::rrg, le16(0)},
    {"RRG embedded object with a metafile", cardfile_kind::rrg,
     le16(1) + le32(1) +
         embedded_object("PBrush", "BM" + dib16(), standard_presentation("METAFILEPICT", metafile16())) +
         std::string(14, '\0')},
    {"RRG embedded object without a presentation", cardfile_kind::rrg,
     le16(1) + le32(7) + embedded_object("Package", std::string(300, 'n'), no_presentation()) + std::string(14, '\1')},
    {"RRG linked object with a DIB", cardfile_kind::rrg,
     le16(1) + le32(2) +
         linked_object("PBrush", "C:\\WINDOWS\\ARCHES.BMP", "0 0 16 2", standard_presentation("DIB", dib16())) +
         std::string(14, '\2')},
    {"RRG static bitmap", cardfile_kind::rrg,
     le16(1) + le32(3) + static_object("BITMAP", bitmap16()) + std::string(14, '\3')},
    {"RRG static metafile", cardfile_kind::rrg,
     le16(1) + le32(3) + static_object("METAFILEPICT", metafile16()) + std::string(14, '\3')},
    {"RRG embedded object shown in a standard clipboard format", cardfile_kind::rrg,
     le16(1) + le32(4) + embedded_object("SoundRec", "RIFF", generic_presentation("SoundRec", 2, "", bitmap16())) +
         std::string(14, '\0')},
    {"RRG embedded object shown in a registered clipboard format", cardfile_kind::rrg,
     le16(1) + le32(5) +
         embedded_object("Equation", "eqn",
                         generic_presentation("Equation", 0, ole_string("Rich Text Format"), "{\\rtf1}")) +
         std::string(14, '\0')},
    {"RRG class named without its zero", cardfile_kind::rrg,
     le16(1) + le32(6) + le32(OLE_VERSION) + le32(3) + le32(3) + "DIB" + picture_body(1, 1, dib16()) +
         std::string(14, '\0')},
};

TEST(CardObject, WholeObjectsReachTheTextLength) {
    for (const auto& c : whole_objects) {
        SCOPED_TRACE(c.name);
        // Six more bytes that must not be counted: an MGC block without a picture is 8 bytes long
        // here, yet its size stays 2.
        const std::string followed = c.object + le16(4) + "text";
        EXPECT_EQ(object_size(c.kind, followed), static_cast<int64_t>(c.object.size()));
        // The part alone fits exactly; one byte less is a short read.
        EXPECT_EQ(object_size(c.kind, c.object), static_cast<int64_t>(c.object.size()));
        // Cuts run from nothing at all to one byte less than the part, so the 14-byte MGC picture
        // is tried at 0 to 13 bytes. ASSERT ends the test at the first wrong answer, where EXPECT
        // could report hundreds of cuts for the object with 300 bytes of data.
        for (size_t cut = 0; cut < c.object.size(); ++cut)
            ASSERT_EQ(object_size(c.kind, c.object.substr(0, cut)), -1) << "cut at " << cut;
    }
}

TEST(CardObject, MalformedObjectsAreRefused) {
    // The same 14 bytes that end a whole RRG object, added so that a refusal comes from the fault
    // in the row and not from a missing end.
    const std::string trailer(14, '\0');
    // The sizes are picked to catch careless arithmetic: 0xFFFFFFFF added to an offset in 32 bits
    // wraps to a small number, and 0x80000000 turns negative in a signed one. The MGC picture one
    // byte short claims 4 bytes of bits, so it needs 8 + 4 after its length and gets 8 + 3. The
    // DKO row's bytes would pass as an empty MGC picture, so the kind alone must refuse them.
    const object_case cases[] = {
        {"OLE format ID 4", cardfile_kind::rrg,
         le16(1) + le32(1) + le32(OLE_VERSION) + le32(4) + ole_string("X") + trailer},
        {"OLE format ID 5 at the top", cardfile_kind::rrg,
         le16(1) + le32(1) + standard_presentation("DIB", dib16()) + trailer},
        {"presentation format ID 3", cardfile_kind::rrg,
         le16(1) + le32(1) +
             embedded_object("PBrush", "x", le32(OLE_VERSION) + le32(3) + ole_string("DIB") + picture_body(1, 1, "")) +
             trailer},
        {"native data size past the end", cardfile_kind::rrg,
         le16(1) + le32(1) + le32(OLE_VERSION) + le32(2) + ole_string("PBrush") + le32(0) + le32(0) + le32(0xFFFFFFFF) +
             trailer},
        {"class string past the end", cardfile_kind::rrg,
         le16(1) + le32(1) + le32(OLE_VERSION) + le32(3) + le32(0x80000000) + "DIB" + trailer},
        {"presentation data past the end", cardfile_kind::rrg,
         le16(1) + le32(1) + le32(OLE_VERSION) + le32(3) + ole_string("DIB") + le32(1) + le32(1) + le32(1000) +
             dib16() + trailer},
        {"picture past the end", cardfile_kind::mgc, le16(0xFFFF) + std::string(100, 'p')},
        {"picture one byte short", cardfile_kind::mgc, le16(4) + std::string(8 + 3, 'p')},
        {"DKO, whose layout is not known", cardfile_kind::dko, le16(0) + le16(0)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(object_size(c.kind, c.object), -1);
    }
    // The length claims 10 bytes, so the null pointer itself has to be the reason for the refusal.
    EXPECT_EQ(card_object_size(cardfile_kind::mgc, nullptr, 10), -1);
}

// A picture moved on the card: the place is written where the kind keeps
// it (an MGC picture's x and y, an RRG object's rectangle, which keeps its
// size), and a place that its fields cannot hold changes nothing.
TEST(CardObject, APictureIsPlacedWhereItsKindKeepsIt) {
    // The leading 4 counts the bits alone, not the 8 bytes of width, height, x and y after it. The
    // x of 3 lies at offset 6 and the y of 4 at offset 8.
    const std::string mgc = le16(4) + le16(16) + le16(2) + le16(3) + le16(4) + mono_bits();
    const std::string object = le16(1) + le32(7) + static_object("DIB", dib16());
    // The seven values after the object make up its 14-byte end. The middle four are left 10, top
    // 20, right 26 and bottom 22, a rectangle 16 wide and 2 high.
    const std::string rrg = object + le16(8) + le16(16) + le16(10) + le16(20) + le16(26) + le16(22) + le16(2);
    struct place_case {
        const char* name;
        cardfile_kind kind;
        std::string before;
        // Signed, since a place may lie past the left edge: RRG stores -5 as 0xFFFB, while MGC
        // refuses -1.
        int left, top;
        std::string after;  // empty: refused, unchanged
    };
    // Moving an RRG object rewrites all four edges: at 200, 7 the right edge becomes 200 + 16 =
    // 216 and the bottom 7 + 2 = 9. A left of 32760 would fit by itself, but its right edge of
    // 32776 is over the signed 16-bit limit of 32767. The block cut short still holds its whole
    // rectangle and lacks just the last byte, yet it is refused too.
    const place_case cases[] = {
        {"MGC", cardfile_kind::mgc, mgc, 300, 170, le16(4) + le16(16) + le16(2) + le16(300) + le16(170) + mono_bits()},
        {"RRG", cardfile_kind::rrg, rrg, 200, 7,
         object + le16(8) + le16(16) + le16(200) + le16(7) + le16(216) + le16(9) + le16(2)},
        {"RRG past the left edge", cardfile_kind::rrg, rrg, -5, 0,
         object + le16(8) + le16(16) + le16(0xFFFB) + le16(0) + le16(11) + le16(2) + le16(2)},
        {"MGC past the left edge", cardfile_kind::mgc, mgc, -1, 0, ""},
        {"RRG right edge past 16 bits", cardfile_kind::rrg, rrg, 32760, 0, ""},
        {"no picture", cardfile_kind::mgc, le16(0), 1, 1, ""},
        {"cut short", cardfile_kind::rrg, rrg.substr(0, rrg.size() - 1), 1, 1, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A copy, because the call edits the bytes in place and the row's before is needed again
        // for the comparison.
        std::string bytes = c.before;
        EXPECT_EQ(place_card_picture(c.kind, bytes, c.left, c.top), !c.after.empty());
        // After a refusal the bytes must equal before exactly, so both edges have to be checked
        // before the first one is written.
        EXPECT_EQ(bytes, c.after.empty() ? c.before : c.after);
    }
}

}  // namespace
