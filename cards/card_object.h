// The three kinds of Windows Cardfile, and the part of a card's data block
// that comes before its text: a picture (MGC) or an OLE 1.0 object (RRG).
// Everything that reads a Cardfile steps over that part through here, so the
// layouts are known in one place.
//
// All numbers are little-endian; offsets count bytes from the start of the
// file. u16/u32 are unsigned 16/32-bit numbers.
//
// MGC (Windows 3.0), header of 5 bytes:
//   0   3  signature "MGC"
//   3   2  u16 card count N
// RRG (Windows 3.1), header of 9 bytes:
//   0   3  signature "RRG"
//   3   4  u32 ID of the last object made in the file
//   7   2  u16 card count N
//
// Index, MGC and RRG alike: N entries of 52 bytes right after the header,
// entry k at header size + 52 * k:
//   0   6  reserved, zero
//   6   4  u32 offset of the card's data block
//  10   1  flag byte, zero
//  11  41  title: at most 40 characters, then zero bytes up to 41
//
// Data block of an MGC card, at the offset in its entry:
//   2      u16 picture size P; 0 when the card has no picture
//          only when P is not 0:
//   2        u16 picture width, in pixels
//   2        u16 picture height, in pixels
//   2        u16 x of the picture on the card
//   2        u16 y of the picture on the card
//   P        the picture's bitmap bits
//   2      u16 text length L, in bytes
//   L      the text, Windows-1252, lines separated by CR LF, no terminator
//
// Data block of an RRG card:
//   2      u16 object flag; 0 when the card has no object
//          only when the flag is not 0:
//   4        u32 object ID
//   ...      the OLE 1.0 object, below
//   2        u16 character width   } the card's font when the object
//   2        u16 character height  } was placed, which scales its rectangle
//   8        4 x u16 the object's rectangle: left, top, right, bottom
//   2        u16 object kind: 0 embedded, 1 linked, 2 static
//   2      u16 text length L, in bytes
//   L      the text, as in MGC
//
// The OLE 1.0 object, as stepped over here ("string" is a u32 length that
// counts the terminating zero byte, 0 for an empty string, then that many
// bytes):
//   u32 OLE version (any value), u32 format ID, then by the format ID:
//   1 linked:   class string, topic string (the linked file), item string,
//               network name string, u32 reserved, u32 link update option,
//               presentation
//   2 embedded: class string, topic string, item string, u32 native data
//               size S, S bytes of native data, presentation
//   3 static:   class string, presentation body (a picture of its own)
//   any other format ID: malformed.
// presentation: u32 OLE version, u32 format ID; 0: none, nothing follows;
//   5: class string, presentation body; any other: malformed.
// presentation body, by the class string just read:
//   "METAFILEPICT", "BITMAP", "DIB": u32 width, u32 height, u32 data size D,
//       D bytes (for METAFILEPICT the first 8 of them are the picture's
//       mapping mode, extents and a handle, then the Windows metafile)
//   any other class: u32 clipboard format C; when C is 0, a u32 size F and F
//       bytes naming a registered clipboard format; then u32 data size D and
//       D bytes.
//
// DKO (Windows NT): "DKO", then as RRG with every character 16 bits wide
// (UTF-16LE). That much is all that public documentation says: not which
// fields widen, how long an index entry is, nor whether a text length counts
// bytes or characters. DKO files are therefore recognised and refused, with a
// message that names them, rather than read by guesswork.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

enum class cardfile_kind : uint8_t { mgc, rrg, dko };

// The kind named by a file's first bytes; false when it is none of the three.
bool cardfile_kind_of(const uint8_t* bytes, size_t size, cardfile_kind* kind);

// Bytes of the header before the first index entry, and of one index entry,
// for that kind. An index entry of DKO is not established: 0.
size_t cardfile_header_size(cardfile_kind kind);
size_t cardfile_index_entry_size(cardfile_kind kind);

// Size of the part of a card's data block before its text length (MGC:
// picture size and picture; RRG: object flag, object ID, OLE object, the 14
// bytes), given the `size` bytes left in the file from the data block's
// start; -1 when it runs past `size` or is malformed, and always -1 for DKO.
int64_t card_object_size(cardfile_kind kind, const uint8_t* data, size_t size);

// The text length that a card's 16-bit length field gives, for a text that
// starts at text_start in a card whose data ends at data_end (where the next
// card's data begins, or the end of the file for the last card). Some
// programs wrote a length below 256 with its high byte set to 0xFF; such a
// field is told apart from a real length by its low byte ending the text
// exactly at data_end while the whole field runs past it, and gives its low
// byte. Any other field gives itself.
uint16_t cardfile_text_length(uint16_t field, uint64_t text_start, uint64_t data_end);

// The length field of that form for a text of that length (below 256), for
// writing a card back untouched as it was read.
constexpr uint16_t cardfile_short_length_field(uint16_t length) { return static_cast<uint16_t>(0xFF00 | length); }

// Offset of the 16-bit card count in the header: 3 for MGC, 7 for RRG and DKO.
size_t cardfile_count_offset(cardfile_kind kind);

// Whether the cards of that kind are read: MGC and RRG yes, DKO no.
bool cardfile_kind_readable(cardfile_kind kind);

// What the user knows the kind as, for messages: "Windows NT Cardfile (DKO)".
const char* cardfile_kind_name(cardfile_kind kind);

// A source of a data block's bytes for step_over_card_object: a file, or
// bytes in memory (card_object_size).
class card_object_source {
public:
    // All size bytes into dest, or false.
    virtual bool read(void* dest, size_t size) = 0;
    // Moves size bytes on; false when the source can tell that they run
    // past its end. A source that cannot tell must make its next read fail
    // instead.
    virtual bool skip(uint64_t size) = 0;
    // Bytes read and skipped so far, for a source that can tell; only the
    // picture's place (card_picture_of) needs it.
    virtual uint64_t position() const { return 0; }

protected:
    ~card_object_source() = default;
};

// Steps over the part of a data block before its text length, starting at
// the data block's first byte; false when it is malformed or runs short.
bool step_over_card_object(cardfile_kind kind, card_object_source& in);

// The OLE format ID of a static object: a picture and nothing more.
constexpr uint32_t OLE_FORMAT_STATIC = 3;

// Where a card's picture lies in the part of its data block before the text,
// for showing it: an MGC card's bitmap, or the picture of an RRG object (a
// static object's own, a linked or embedded object's presentation).
struct card_picture_place {
    enum class picture_format {
        none,        // the card has no picture or object
        mgc_bitmap,  // monochrome bits, rows padded to 16 bits
        bitmap,      // OLE "BITMAP": a 10-byte 16-bit bitmap record, then its bits
        dib,         // OLE "DIB": a BITMAPINFO and its bits
        metafile,    // OLE "METAFILEPICT"
        other,       // an object without a picture of a standard class
    } format = picture_format::none;
    std::string class_name;          // the OLE object's class, when short enough to keep
    uint32_t ole_format = 0;         // RRG: the object's format ID (1 linked, 2 embedded, 3 static)
    uint32_t width = 0, height = 0;  // as the picture gives them
    size_t data_offset = 0;          // the picture's bytes, counted from the data block's start
    size_t data_size = 0;
    // Its place on the card, in pixels of a screen whose characters were
    // char_width x char_height pixels (MGC: the 8 x 16 of the system font).
    int left = 0, top = 0, right = 0, bottom = 0;
    int char_width = 8, char_height = 16;
};

// The picture of the data block's first size bytes; false when the card has
// none or the part before the text is malformed.
bool card_picture_of(cardfile_kind kind, const uint8_t* data, size_t size, card_picture_place* place);

// Puts the picture of a card's bytes before its text (as card_picture_of
// reads them) with its top-left corner at left, top, in the pixels that
// card_picture_of gives: an MGC picture's place, an RRG object's rectangle,
// which keeps its size. False, with object unchanged, when there is no
// picture or the place does not fit the fields (16 bits, signed for RRG).
bool place_card_picture(cardfile_kind kind, std::string& object, int left, int top);
