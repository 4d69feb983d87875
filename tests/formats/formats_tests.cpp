// The formats of today's programs: a table of hard cards through every
// format and back, the readers on the hard inputs of real files, and the
// JSON document rebuilding every readable Cardfile fixture byte for byte.
#include <gtest/gtest.h>

#include <zlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "bytes/cardfile_code_page.h"
#include "bytes/little_endian.h"
#include "cards/card_bitmap.h"
#include "cards/card_pixels.h"
#include "cards/cardfile_document.h"
#include "convert/base64.h"
#include "convert/csv_format.h"
#include "convert/format_files.h"
#include "convert/html_format.h"
#include "convert/json_format.h"
#include "convert/json_value.h"
#include "convert/picture_export.h"
#include "convert/png_encoder.h"
#include "convert/vcard_format.h"
#include "tests/cards/card_bytes.h"

namespace fs = std::filesystem;

namespace {

// Sends cards through the CSV, vCard, JSON, HTML and picture code and compares the results byte by
// byte with what went in or with written-out expectations. The round trips share one table of
// awkward cards, which hard_document turns into a document; other tests load Cardfile fixtures or
// build their input in place. Importers return cards in the code page's bytes and count in an
// import_tally what they skipped, cut or changed, and tally_text turns those counts into the
// sentence shown to a person. The tests stand alone, but one changes the program-wide code page
// and has to put it back.
std::string read_file(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// One row serves several formats. CSV and JSON must give back title and text as they stand, while
// the vCard test compares the title with vcard_title. The strings end at their first zero byte, so
// a row cannot hold one.
struct hard_card {
    const char* title;  // Windows-1252 bytes
    const char* text;
    const char* vcard_title;  // the index line a vCard gives back: FN cannot be empty, and names are trimmed
};

// Each line is a card that breaks a careless writer or reader.
const hard_card hard_cards[] = {
    {"Smith, John", "Tel: +49 30 1234567\r\nE-mail: john@example.com\r\nhttp://example.com/a?b=c&d", "Smith, John"},
    {"Comma, \"quoted\"; semi", "a,b;c\r\n\"q\" and \\back\\slash\r\n", "Comma, \"quoted\"; semi"},
    {"=SUM(A1:A2)", "=1+1\r\n-5\r\n@cmd\r\n+y\r\n\tTab", "=SUM(A1:A2)"},
    {"M\xFCller \x80 \xE9t\xE9", "na\xEFve \x93quotes\x94 \x85 \x81\x8D", "M\xFCller \x80 \xE9t\xE9"},
    {"", "", "Card 5"},
    {"", "only text\r\nsecond", "only text"},
    {"only title", "", "only title"},
    {"'=apostrophe", "''+two\r\n'plain", "'=apostrophe"},
    {"Lines", "one\r\n\r\nthree\r\n\r\n", "Lines"},
    {"<b>&amp;</b>", "<script>alert(1)</script>", "<b>&amp;</b>"},
    {"1234567890123456789012345678901234567890", "x", "1234567890123456789012345678901234567890"},
};

cardfile_document hard_document() {
    cardfile_document document;
    for (const hard_card& c : hard_cards) {
        // Kept in the table's order, so that each card can be found again by its place.
        document.insert_card(document.size(), document_card{});
        document_card card;
        // The index entry gets its full 52 bytes before write_title puts the title into it. A
        // Cardfile index entry has that fixed size, with room for a title of 40 characters.
        card.entry.assign(52, '\0');
        document.write_title(card, c.title);
        // Two zero bytes are a bitmap length of 0 in the Cardfile format: a card without a
        // picture.
        card.object.assign(2, '\0');
        card.text = c.text;
        document.replace_card(document.size() - 1, std::move(card));
    }
    return document;
}

TEST(formats_round_trip, csv_title_and_text_in_every_layout) {
    const cardfile_document document = hard_document();
    // Three separators, two encodings and the byte-order mark on or off make 12 layouts, and the
    // same cards must survive each of them.
    for (char separator : {',', ';', '\t'})
        for (bool utf8 : {true, false})
            for (bool bom : {false, true}) {
                SCOPED_TRACE(std::string("separator ") + separator + (utf8 ? " utf-8" : " code page") +
                             (bom ? " bom" : ""));
                csv_write_options out;
                out.separator = separator, out.utf8 = utf8, out.bom = bom;
                const std::string csv = csv_export(document, out);
                csv_read_options in;
                in.header = true;
                // A code-page file carries nothing that names its encoding, so the reader is told.
                // The round trip then does not hang on a guess, which csv_reading tests by itself.
                in.encoding = utf8 ? text_encoding::automatic : text_encoding::code_page;
                const csv_table table = csv_parse(csv, in);
                EXPECT_EQ(table.separator, separator);
                // The empty card still takes a row in the file: 11 cards and the header make 12
                // rows. It is csv_cards that drops it afterwards, leaving 10 cards.
                ASSERT_EQ(table.rows.size(), document.size() + 1);
                EXPECT_EQ(table.rows[0], (std::vector<std::string>{"Title", "Text"}));
                import_tally tally;
                const std::vector<imported_card> cards = csv_cards(table, in, &tally);
                // Only the all-empty card gives no card.
                ASSERT_EQ(cards.size(), document.size() - 1);
                EXPECT_EQ(tally.entries_skipped, 1u);
                // Counts the imported cards apart from the table, because the all-empty row has no
                // counterpart. After that fifth row is passed over, cards[4] belongs to the sixth
                // row, the one with text and no title.
                size_t k = 0;
                for (const hard_card& c : hard_cards) {
                    if (!*c.title && !*c.text) continue;
                    // The table holds Windows-1252 bytes, and the comparison is the same for a
                    // UTF-8 file, so this also checks the way back from Unicode to the code page.
                    EXPECT_EQ(cards[k].title, c.title);
                    EXPECT_EQ(cards[k].text, c.text);
                    ++k;
                }
                EXPECT_EQ(tally_text(tally), "1 entry that gave no card");
            }
}

// Options made without a code page take the program's Cardfile code page,
// so the desktop's and the shell's choice reaches every format.
TEST(formats_round_trip, options_take_the_cardfile_code_page) {
    // The code page is a setting of the whole program. An ASSERT leaves the test at once, so this
    // one stands before anything has been changed.
    ASSERT_TRUE(SET_CARDFILE_CODE_PAGE(1251));
    cardfile_document document;
    document.insert_card(0, document_card{});
    document_card card;
    card.entry.assign(52, '\0');
    document.write_title(card, "\xCC\xEE\xF1\xEA\xE2\xE0");
    card.object.assign(2, '\0');
    document.replace_card(0, std::move(card));
    const std::string csv = csv_export(document, csv_write_options{});
    // Put back before the checks, so that a failing one cannot leave 1251 behind for later tests.
    // The export has to come before this line, since its options take the code page at the moment
    // they are made.
    SET_CARDFILE_CODE_PAGE(1252);
    // The title's six bytes as Cyrillic letters in UTF-8: 0xCC is U+041C in code page 1251 and
    // becomes D0 9C. Read as 1252 the same byte would be a Latin letter and come out as C3 8C.
    EXPECT_NE(csv.find("\xD0\x9C\xD0\xBE\xD1\x81\xD0\xBA\xD0\xB2\xD0\xB0"), std::string::npos) << csv;
    EXPECT_EQ(csv_write_options{}.code_page, 1252);
}

TEST(formats_round_trip, csv_formula_guard_and_quoting) {
    // A field that begins with =, +, -, @ or a tab gets an apostrophe in front, so a spreadsheet
    // takes it as text. A text that already has an apostrophe before such a character gets a
    // second one, or the reader would strip the person's own. An apostrophe before a plain letter
    // needs no guard. Quotes are for separators, quotes, line breaks and outer spaces.
    struct {
        const char* text;
        const char* field;
    } cases[] = {
        {"=1+1", "'=1+1"},
        {"+49 30", "'+49 30"},
        {"-5", "'-5"},
        {"@SUM", "'@SUM"},
        {"'=x", "''=x"},
        {"'plain", "'plain"},
        {"a,b", "\"a,b\""},
        {"say \"hi\"", "\"say \"\"hi\"\"\""},
        {"two\r\nlines", "\"two\r\nlines\""},
        {" pad ", "\" pad \""},
        {"", ""},
        {"\tx", "'\tx"},
    };
    for (const auto& c : cases) EXPECT_EQ(csv_field(c.text, ','), c.field) << c.text;
    // Guarded, and quoted for its tab where the tab separates.
    EXPECT_EQ(csv_field("\tx", '\t'), "\"'\tx\"");
}

TEST(formats_round_trip, csv_lines_as_columns) {
    const cardfile_document document = hard_document();
    csv_write_options out;
    out.lines_as_columns = true;
    const csv_table table = csv_parse(csv_export(document, out), {});
    // Every row has as many cells as the longest card has lines, plus its title.
    for (const auto& row : table.rows) EXPECT_EQ(row.size(), 6u);
    EXPECT_EQ(table.rows[0][0], "Title");
    EXPECT_EQ(table.rows[0][5], "Line 5");
    // Row 0 is the header, so row 3 is the third card. csv_parse leaves the guarding apostrophes
    // in the cells; csv_cards takes them off, as the text of cards[2] shows below.
    EXPECT_EQ(table.rows[3], (std::vector<std::string>{"'=SUM(A1:A2)", "'=1+1", "'-5", "'@cmd", "'+y", "'\tTab"}));
    csv_read_options in;
    in.header = true;
    import_tally tally;
    const auto cards = csv_cards(table, in, &tally);
    ASSERT_EQ(cards.size(), document.size() - 1);
    EXPECT_EQ(cards[2].text, "=1+1\r\n-5\r\n@cmd\r\n+y\r\n\tTab");
    // Empty cells give no lines, as in any spreadsheet's rows.
    EXPECT_EQ(cards[7].text, "one\r\nthree");
}

TEST(formats_round_trip, vcard_both_versions) {
    const cardfile_document document = hard_document();
    for (int version : {4, 3}) {
        SCOPED_TRACE(version);
        const std::string vcf = vcard_export(document, {version, DEFAULT_CODE_PAGE});
        // Folded at 75 bytes, CR LF everywhere.
        size_t start = 0;
        // Steps from one CR LF to the next and measures the bytes between them, without the line
        // end itself. A last line without CR LF fails the assertion, which also keeps the loop
        // from running past the end.
        while (start < vcf.size()) {
            const size_t end = vcf.find("\r\n", start);
            ASSERT_NE(end, std::string::npos);
            EXPECT_LE(end - start, 75u);
            start = end + 2;
        }
        EXPECT_EQ(vcf.find('\n', 0) - 1, vcf.find("\r\n"));
        import_tally tally;
        const auto cards = vcard_import(vcf, {}, &tally);
        // Unlike CSV, a vCard keeps the all-empty card, because a name is made up for it: it is
        // the fifth card and comes back as Card 5. A card with text but no title takes its first
        // text line as its name.
        ASSERT_EQ(cards.size(), document.size());
        for (size_t k = 0; k < cards.size(); ++k) {
            EXPECT_EQ(cards[k].title, hard_cards[k].vcard_title) << k;
            EXPECT_EQ(cards[k].text, hard_cards[k].text) << k;
        }
        EXPECT_EQ(tally_text(tally), "");
    }
    const std::string vcf = vcard_export(document, {4, DEFAULT_CODE_PAGE});
    // Checks the properties themselves, which the round trip alone would not show. The title
    // splits at its comma into family and given name, and a line with a telephone, mail or web
    // address becomes a property with its label left out. The full line, label included, still
    // came back above.
    EXPECT_NE(vcf.find("N:Smith;John;;;\r\n"), std::string::npos);
    EXPECT_NE(vcf.find("TEL;VALUE=text:+49 30 1234567\r\n"), std::string::npos);
    EXPECT_NE(vcf.find("EMAIL:john@example.com\r\n"), std::string::npos);
    EXPECT_NE(vcf.find("URL:http://example.com/a?b=c&d\r\n"), std::string::npos);
    // Comma and semicolon separate values in a vCard, so they are escaped with a backslash within
    // a name, while double quotes stay as they are.
    EXPECT_NE(vcf.find("FN:Comma\\, \"quoted\"\\; semi\r\n"), std::string::npos);
    EXPECT_NE(vcf.find("FN:M\xC3\xBCller \xE2\x82\xAC \xC3\xA9t\xC3\xA9\r\n"), std::string::npos);
}

TEST(formats_round_trip, json_is_exact_and_unicode) {
    const cardfile_document document = hard_document();
    const std::string json = json_export(document, {});
    json_value root;
    std::string error;
    ASSERT_TRUE(json_parse(json, &root, &error)) << error;
    // The readable fields are Unicode: the code-page byte 0x80 appears as the euro sign, E2 82 AC
    // in UTF-8.
    EXPECT_EQ(root.get("cards")->items[3].get("title")->string, "M\xC3\xBCller \xE2\x82\xAC \xC3\xA9t\xC3\xA9");
    EXPECT_EQ(root.get("cards")->items[1].get("text")->string, "a,b;c\r\n\"q\" and \\back\\slash\r\n");
    cardfile_document back;
    const json_import_result got = json_import(json, &back);
    ASSERT_TRUE(got.ok) << got.error;
    // No card may count as edited when the JSON comes back untouched. The fourth card is the hard
    // one, as its bytes 0x81 and 0x8D have no character in Windows-1252, and yet the documents
    // must agree in every byte.
    EXPECT_EQ(got.cards_edited, 0u);
    EXPECT_EQ(back.bytes(), document.bytes());
}

TEST(formats_round_trip, html_escapes_every_text) {
    const std::string html = html_export(hard_document(), {"<cards> & \"more\"", DEFAULT_CODE_PAGE});
    EXPECT_EQ(html.find("<script>"), std::string::npos);
    EXPECT_NE(html.find("&lt;script&gt;alert(1)&lt;/script&gt;"), std::string::npos);
    EXPECT_NE(html.find("<title>&lt;cards&gt; &amp; &quot;more&quot;</title>"), std::string::npos);
    // The card's text is already the five characters of an escaped ampersand. Its ampersand is
    // escaped once more, so that the page shows what the card says and not a bare ampersand.
    EXPECT_NE(html.find("&lt;b&gt;&amp;amp;&lt;/b&gt;"), std::string::npos);
    EXPECT_NE(html.find("M\xC3\xBCller"), std::string::npos);
    EXPECT_EQ(html.find('\r'), std::string::npos);
    // The count includes the all-empty card, which the CSV reader would skip.
    EXPECT_NE(html.find("11 cards"), std::string::npos);
}

TEST(csv_reading, hard_inputs) {
    struct {
        const char* what;
        std::string bytes;
        // Cells are expected in UTF-8 whatever the input was: in the last row the single byte FC
        // comes out as C3 BC. Conversion to the code page waits until csv_cards.
        std::vector<std::vector<std::string>> rows;
        char separator;
    } cases[] = {
        {"quoted line breaks and quotes",
         "a,\"b\r\nc\",\"say \"\"x\"\"\"\r\nd,e,f\r\n",
         {{"a", "b\r\nc", "say \"x\""}, {"d", "e", "f"}},
         ','},
        {"LF and CR line ends, no end at the last", "a;b\nc;d\re;f", {{"a", "b"}, {"c", "d"}, {"e", "f"}}, ';'},
        {"tabs win the guess", "a\tb,c\td\n", {{"a", "b,c", "d"}}, '\t'},
        {"a quote inside an unquoted field", "ab\"c,d\n", {{"ab\"c", "d"}}, ','},
        {"empty fields and a blank line", ",,\n\n,x\n", {{"", "", ""}, {""}, {"", "x"}}, ','},
        {"unterminated quote", "a,\"b\nc", {{"a", "b\nc"}}, ','},
        {"UTF-8 byte-order mark", "\xEF\xBB\xBFM\xC3\xBCller,x\n", {{"M\xC3\xBCller", "x"}}, ','},
        {"Windows-1252 bytes", "M\xFCller,\x80\n", {{"M\xC3\xBCller", "\xE2\x82\xAC"}}, ','},
    };
    for (const auto& c : cases) {
        // With default options the reader has to find both separator and encoding from the bytes.
        // A blank line is a row of one empty cell, whereas two commas alone make three cells.
        const csv_table table = csv_parse(c.bytes, {});
        EXPECT_EQ(table.rows, c.rows) << c.what;
        EXPECT_EQ(table.separator, c.separator) << c.what;
    }
    // A quote that stays open takes in the rest of the input as its cell, and the table is marked
    // so that the caller can tell.
    EXPECT_TRUE(csv_parse("a,\"b", {}).unterminated_quote);
}

TEST(csv_reading, columns_header_and_limits) {
    const std::string csv = "Name,Phone,Email,Notes\r\nM\xC3\xBCller,555 1234,,\xE2\x98\x83 snow\r\n" +
                            std::string(50, 'T') + "," + std::string(500, 'x') + "\r\n";
    csv_table table = csv_parse(csv, {});
    // Column names over real data are taken for a header, but two rows of single letters are not.
    // The guess does not set the option, which is switched on by hand below.
    EXPECT_TRUE(csv_header_guess(table));
    EXPECT_FALSE(csv_header_guess(csv_parse("a,b\r\nc,d\r\n", {})));
    csv_read_options in;
    in.header = true;
    import_tally tally;
    auto cards = csv_cards(table, in, &tally);
    ASSERT_EQ(cards.size(), 2u);
    EXPECT_EQ(cards[0].title, "M\xFCller");
    // The empty Email cell adds no line to the text. The snowman is not in Windows-1252 and
    // becomes a question mark, which the tally reports.
    EXPECT_EQ(cards[0].text, "555 1234\r\n? snow");
    // A title holds 40 characters and an imported text 440 bytes. Of 50 and 500 given, 10 and 60
    // are left out, the numbers that the tally's sentence must name.
    EXPECT_EQ(cards[1].title, std::string(40, 'T'));
    EXPECT_EQ(cards[1].text, std::string(440, 'x'));
    EXPECT_EQ(
        tally_text(tally),
        "1 index line cut to 40 characters (10 characters left out); 1 text cut to 440 bytes (60 bytes left out); "
        "1 character that the code page cannot hold written as ?");
    // Columns count from 0, so the title now comes from Email, which is empty in the first row.
    // The text columns are joined in the order given, Notes before Name, and not in the order of
    // the file.
    in.title_column = 2;
    in.text_columns = {3, 0};
    tally = {};
    cards = csv_cards(table, in, &tally);
    EXPECT_EQ(cards[0].title, "");
    EXPECT_EQ(cards[0].text, "? snow\r\nM\xFCller");
}

TEST(vcard_reading, real_contacts) {
    // vCard 2.1 as older phones wrote it: quoted-printable with soft line
    // breaks, a character set, grouped properties.
    const std::string v21 =
        "BEGIN:VCARD\r\nVERSION:2.1\r\nN;CHARSET=ISO-8859-1;ENCODING=QUOTED-PRINTABLE:M=FCller;J=FCrgen\r\n"
        "FN:J\xFCrgen M\xFCller\r\nitem1.TEL;WORK;VOICE:+49 (30) 123-456\r\n"
        "NOTE;ENCODING=QUOTED-PRINTABLE;CHARSET=UTF-8:Zeile eins=0D=0AZeile =\r\nzwei =E2=82=AC\r\n"
        "PHOTO;ENCODING=BASE64;TYPE=JPEG:/9j/4AAQ\r\n\r\nEND:VCARD\r\n";
    // A vCard 4.0 with folded lines, escapes, an address, and a contact with FN only.
    const std::string v40 =
        "BEGIN:VCARD\r\nVERSION:4.0\r\nFN:Anna Berg\r\nN:Berg;Anna;;;\r\nEMAIL;TYPE=work:anna@ex\r\n ample.org\r\n"
        "TEL;VALUE=uri;TYPE=cell:tel:+1-555-0100\r\nADR;TYPE=home:;;12 Main St\\, Apt 4;Springfield;IL;62701;USA\r\n"
        "NOTE:first\\nsecond\\, with\\; marks\r\nEND:VCARD\r\n"
        "BEGIN:VCARD\nVERSION:3.0\nFN:Only FN\nEND:VCARD\n"
        "BEGIN:VCARD\r\nVERSION:4.0\r\nEND:VCARD\r\n";
    import_tally tally;
    auto cards = vcard_import(v21, {}, &tally);
    ASSERT_EQ(cards.size(), 1u);
    // The title comes from N, family name first, and not from FN. Each property is decoded by its
    // own character set: FC is ISO-8859-1 in the name, while E2 82 AC in the note is UTF-8 and
    // ends as the code page's 0x80.
    EXPECT_EQ(cards[0].title, "M\xFCller, J\xFCrgen");
    EXPECT_EQ(cards[0].text, "+49 (30) 123-456\r\nZeile eins\r\nZeile zwei \x80");
    // The photo's few bytes are valid base64 but no whole JPEG, so the picture is dropped and
    // counted while the contact itself stays.
    EXPECT_EQ(tally.pictures_dropped, 1u);
    tally = {};
    // Three contacts give two cards, since the last has neither name nor text and is counted as
    // skipped. The folded mail address is joined again, the tel: prefix goes, and the address is
    // laid out as street, then postal code with town and region, then country.
    cards = vcard_import(v40, {}, &tally);
    ASSERT_EQ(cards.size(), 2u);
    EXPECT_EQ(cards[0].title, "Berg, Anna");
    EXPECT_EQ(cards[0].text,
              "anna@example.org\r\n+1-555-0100\r\n12 Main St, Apt 4\r\n62701 Springfield IL\r\nUSA\r\nfirst\r\nsecond, "
              "with; marks");
    EXPECT_EQ(cards[1].title, "Only FN");
    EXPECT_EQ(tally.entries_skipped, 1u);
}

// ---- Photos of contacts coming in as the cards' pictures ----

// A picture of w x h pixels, black where (x + y) % 3 == 0, else white or,
// in the right half, a light colour; the left half is opaque, the right
// half's last column transparent.
rgba_image photo_pixels(uint32_t w, uint32_t h) {
    rgba_image image;
    image.width = w, image.height = h;
    image.rgba.resize(size_t(w) * h * 4);
    for (uint32_t y = 0; y < h; ++y)
        for (uint32_t x = 0; x < w; ++x) {
            uint8_t* p = image.rgba.data() + (size_t(y) * w + x) * 4;
            const bool black = (x + y) % 3 == 0;
            // The pixel at 0,0 is black at any size, which lets the photo cases expect a grey of 0
            // there. With w = 21 the white half is x 0 to 10 and the light colour begins at x 11.
            p[0] = black ? 0 : x * 2 < w ? 255 : 230, p[1] = black ? 0 : 255, p[2] = black ? 0 : x * 2 < w ? 255 : 200;
            // A picture one pixel wide stays opaque; otherwise its single column would be
            // transparent and nothing would be left to see.
            p[3] = x + 1 == w && w > 1 ? 0 : 255;
        }
    return image;
}

// A PNG whose header claims w x h pixels and whose data holds one row.
std::string png_claiming(uint32_t w, uint32_t h) {
    auto be32 = [](std::string& out, uint32_t v) {
        for (int k = 3; k >= 0; --k) out.push_back(char(v >> (8 * k)));
    };
    std::string png = "\x89PNG\r\n\x1A\n";
    // A PNG chunk's length counts the data without the four letters of its type, hence the minus
    // 4, but its checksum covers both. IEND is the type alone and gets length 0.
    auto chunk = [&](const std::string& type_and_data) {
        be32(png, uint32_t(type_and_data.size() - 4));
        png += type_and_data;
        be32(png, uint32_t(crc32(0, reinterpret_cast<const Bytef*>(type_and_data.data()), uInt(type_and_data.size()))));
    };
    std::string ihdr = "IHDR";
    be32(ihdr, w);
    be32(ihdr, h);
    // Eight bits a sample, red-green-blue-alpha, not interlaced. The length 5 is given because the
    // literal contains zero bytes, at which a plain conversion to a string would stop.
    chunk(ihdr + std::string("\x08\x06\x00\x00\x00", 5));
    const std::string row(5, '\0');
    std::string data(64, '\0');
    // compress reads the room available from size and writes the length used back into it, so data
    // is trimmed to that length afterwards. The chunk is thus well formed, and just the claimed
    // dimensions are out of proportion.
    uLongf size = uLongf(data.size());
    compress(reinterpret_cast<Bytef*>(data.data()), &size, reinterpret_cast<const Bytef*>(row.data()),
             uLong(row.size()));
    data.resize(size);
    chunk("IDAT" + data);
    chunk("IEND");
    return png;
}

// Folds a content line as vCard writers do, 75 bytes a line.
std::string folded(const std::string& line) {
    std::string out;
    // A continuation line begins with a space, which counts towards its length: 74 bytes of
    // content and the space make 75. The first line has no space and is 74 long.
    for (size_t at = 0; at < line.size(); at += 74) out += (at ? "\r\n " : "") + line.substr(at, 74);
    return out + "\r\n";
}

// A 16 x 8 JPEG, its left half black and its right half white.
const char* const jpeg_16x8 =
    "/9j/4AAQSkZJRgABAQEAZABkAAD/2wBDAAMCAgMCAgMDAwMEAwMEBQgFBQQEBQoHBwYIDAoMDAsKCwsNDhIQDQ4RDgsLEBYQERMUFRUVDA8X"
    "GBYUGBIUFRT/2wBDAQMEBAUEBQkFBQkUDQsNFBQUFBQUFBQUFBQUFBQUFBQUFBQUFBQUFBQUFBQUFBQUFBQUFBQUFBQUFBQUFBQUFBT/wAAR"
    "CAAIABADASIAAhEBAxEB/8QAHwAAAQUBAQEBAQEAAAAAAAAAAAECAwQFBgcICQoL/8QAtRAAAgEDAwIEAwUFBAQAAAF9AQIDAAQRBRIhMUEG"
    "E1FhByJxFDKBkaEII0KxwRVS0fAkM2JyggkKFhcYGRolJicoKSo0NTY3ODk6Q0RFRkdISUpTVFVWV1hZWmNkZWZnaGlqc3R1dnd4eXqDhIWG"
    "h4iJipKTlJWWl5iZmqKjpKWmp6ipqrKztLW2t7i5usLDxMXGx8jJytLT1NXW19jZ2uHi4+Tl5ufo6erx8vP09fb3+Pn6/8QAHwEAAwEBAQEB"
    "AQEBAQAAAAAAAAECAwQFBgcICQoL/8QAtREAAgECBAQDBAcFBAQAAQJ3AAECAxEEBSExBhJBUQdhcRMiMoEIFEKRobHBCSMzUvAVYnLRChYk"
    "NOEl8RcYGRomJygpKjU2Nzg5OkNERUZHSElKU1RVVldYWVpjZGVmZ2hpanN0dXZ3eHl6goOEhYaHiImKkpOUlZaXmJmaoqOkpaanqKmqsrO0"
    "tba3uLm6wsPExcbHyMnK0tPU1dbX2Nna4uPk5ebn6Onq8vP09fb3+Pn6/9oADAMBAAIRAxEAPwD8qq/qooooA//Z";

// A 1 x 1 GIF of one black pixel.
const char* const gif_1x1 = "R0lGODlhAQABAIAAAAAAAP///yH5BAEAAAAALAAAAAABAAEAAAIBRAA7";

// The photo lines must bring their own line ends, as END:VCARD follows directly. The name is
// fixed, so every contact built here has the title Person, Photo.
std::string contact_with(const std::string& version, const std::string& photo_lines) {
    return "BEGIN:VCARD\r\nVERSION:" + version + "\r\nFN:Photo Person\r\nN:Person;Photo;;;\r\n" + photo_lines +
           "END:VCARD\r\n";
}

TEST(vcard_reading, photos_become_the_cards_pictures) {
    // A width of 21 is no multiple of 8, so rows packed at one bit a pixel end within a byte and
    // the padding is tested too.
    const std::string png = base64_encode(png_encode(photo_pixels(21, 5)));
    // Twice as wide as the card's picture may be. It is expected back as 320 x 50, halved in both
    // directions so that its shape is kept.
    const std::string wide = base64_encode(png_encode(photo_pixels(640, 100)));
    struct {
        const char* name;
        std::string vcard;
        cardfile_kind kind;
        uint32_t width, height;  // of the picture the card holds; 0 for none
        size_t dropped;
        const char* problem;
        int first_pixel = 0;                   // its grey, or -1 where dithering decides it
        bool already_black_and_white = false;  // so that nothing of it is lost on MGC
    } cases[] = {
        {"4.0 data: address", contact_with("4.0", folded("PHOTO:data:image/png;base64," + png)), cardfile_kind::mgc, 21,
         5, 0, ""},
        {"3.0 ENCODING=b", contact_with("3.0", folded("PHOTO;ENCODING=b;TYPE=PNG:" + png)), cardfile_kind::mgc, 21, 5,
         0, ""},
        {"3.0 lower case", contact_with("3.0", folded("photo;encoding=b;type=png:" + png)), cardfile_kind::mgc, 21, 5,
         0, ""},
        {"2.1 ENCODING=BASE64, a JPEG, a blank line after",
         contact_with("2.1", folded(std::string("PHOTO;ENCODING=BASE64;TYPE=JPEG:") + jpeg_16x8) + "\r\n"),
         cardfile_kind::mgc, 16, 8, 0, "", 0, true},
        {"2.1 bare BASE64 parameter, a transparent GIF",
         contact_with("2.1", std::string("PHOTO;GIF;BASE64:") + gif_1x1 + "\r\n"), cardfile_kind::mgc, 1, 1, 0, "",
         255},
        {"larger than the card", contact_with("4.0", folded("PHOTO:data:image/png;base64," + wide)), cardfile_kind::mgc,
         320, 50, 0, "", -1},
        {"colour on RRG", contact_with("4.0", folded("PHOTO:data:image/png;base64," + png)), cardfile_kind::rrg, 21, 5,
         0, ""},
        {"two photos",
         contact_with("4.0",
                      folded("PHOTO:data:image/png;base64," + png) + "PHOTO:data:image/gif;base64," + gif_1x1 + "\r\n"),
         cardfile_kind::mgc, 21, 5, 1, "a card holds one picture"},
        {"a link", contact_with("4.0", "PHOTO;MEDIATYPE=image/jpeg:http://example.com/me.jpg\r\n"), cardfile_kind::mgc,
         0, 0, 1, "a link to a picture elsewhere"},
        {"a 3.0 link", contact_with("3.0", "PHOTO;VALUE=uri:https://example.com/me.png\r\n"), cardfile_kind::mgc, 0, 0,
         1, "a link to a picture elsewhere"},
        {"damaged base64", contact_with("3.0", "PHOTO;ENCODING=b;TYPE=PNG:iVBOR!w0K\r\n"), cardfile_kind::mgc, 0, 0, 1,
         "its base64 is damaged"},
        {"not a picture", contact_with("4.0", "PHOTO:data:image/png;base64," + base64_encode("hello, world") + "\r\n"),
         cardfile_kind::mgc, 0, 0, 1, "not a picture that can be read"},
        {"cut short", contact_with("4.0", "PHOTO:data:image/png;base64," + png.substr(0, 60) + "\r\n"),
         cardfile_kind::mgc, 0, 0, 1, "not a picture that can be read"},
        {"claims 30000 x 30000 pixels",
         contact_with("4.0", "PHOTO:data:image/png;base64," + base64_encode(png_claiming(30000, 30000)) + "\r\n"),
         cardfile_kind::mgc, 0, 0, 1, "30000 x 30000 pixels"},
        {"a Cardfile kind without pictures", contact_with("4.0", folded("PHOTO:data:image/png;base64," + png)),
         cardfile_kind::dko, 0, 0, 1, "holds no pictures"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        vcard_read_options options;
        // The kind of Cardfile decides how a photo is stored: black and white bits on MGC, a
        // colour bitmap on RRG, and none at all on DKO, where the picture is dropped with a
        // reason.
        options.picture_kind = c.kind;
        import_tally tally;
        const auto cards = vcard_import(c.vcard, options, &tally);
        ASSERT_EQ(cards.size(), 1u);
        EXPECT_EQ(cards[0].title, "Person, Photo");
        EXPECT_EQ(tally.pictures_dropped, c.dropped);
        EXPECT_NE(tally.picture_problem.find(c.problem), std::string::npos) << tally.picture_problem;
        EXPECT_NE(tally_text(tally).find(c.dropped ? "not kept" : ""), std::string::npos);
        // Width 0 marks the rows whose photo is refused. The contact must still give a card, but
        // with an empty object, and there are no pixels left to look at.
        if (c.width == 0) {
            EXPECT_TRUE(cards[0].object.empty());
            continue;
        }
        card_picture_place place;
        ASSERT_TRUE(card_picture_of(c.kind, reinterpret_cast<const uint8_t*>(cards[0].object.data()),
                                    cards[0].object.size(), &place));
        EXPECT_EQ(place.format, c.kind == cardfile_kind::mgc ? card_picture_place::picture_format::mgc_bitmap
                                                             : card_picture_place::picture_format::dib);
        rgba_image pixels;
        ASSERT_TRUE(card_picture_pixels(cards[0].object, place, &pixels));
        EXPECT_EQ(pixels.width, c.width);
        EXPECT_EQ(pixels.height, c.height);
        // Reducing to black and white is reported when it happened: not for RRG, which keeps
        // colour, and not for the JPEG, which has black and white pixels to begin with. The
        // transparent GIF does count, its black pixel having turned white.
        const bool made_mono = c.kind == cardfile_kind::mgc && !c.already_black_and_white;
        EXPECT_EQ(tally.pictures_made_mono, made_mono ? 1u : 0u);
        if (made_mono) {
            EXPECT_NE(tally_text(tally).find("1 picture made black and white"), std::string::npos) << tally_text(tally);
        }
        EXPECT_EQ(tally.pictures_made_smaller, c.width == 320 ? 1u : 0u);
        if (c.first_pixel >= 0) {
            EXPECT_EQ(pixels.rgba[0], c.first_pixel);
        }
    }
}

// A card's picture goes out as PHOTO and comes back as the same bits: the
// pixels of a black and white picture need no dithering.
TEST(vcard_reading, a_cards_picture_out_and_back) {
    cardfile_document document;
    ASSERT_EQ(document.load((fs::path(TAVRIN_CARD_FIXTURES) / "picture.crd").c_str()), document_load::loaded);
    import_tally tally;
    const auto cards = vcard_import(vcard_export(document, {}), {}, &tally);
    ASSERT_EQ(cards.size(), document.size());
    size_t pictures = 0;
    for (size_t k = 0; k < document.size(); ++k) {
        card_picture_place before, after;
        const std::string& object = document.card(k).object;
        // Cards without a picture are passed over here, and the count after the loop makes sure
        // that a picture was compared at all.
        if (!card_picture_of(cardfile_kind::mgc, reinterpret_cast<const uint8_t*>(object.data()), object.size(),
                             &before))
            continue;
        ++pictures;
        ASSERT_TRUE(card_picture_of(cardfile_kind::mgc, reinterpret_cast<const uint8_t*>(cards[k].object.data()),
                                    cards[k].object.size(), &after));
        // Compares the pixel bits alone, each from its own offset, as the bytes in front of them
        // are not part of this check.
        EXPECT_EQ(cards[k].object.substr(after.data_offset), object.substr(before.data_offset, before.data_size));
        EXPECT_EQ(after.width, before.width);
        EXPECT_EQ(after.height, before.height);
    }
    EXPECT_EQ(pictures, 1u);
    // Nothing of it was changed, so nothing is told.
    EXPECT_EQ(tally_text(tally), "");
}

// The cards of a document for the card list, whose files are MGC (a JSON
// document of more cards than one file holds goes that way): an MGC picture
// as it is, an RRG object's picture in black and white, an object with none
// counted.
TEST(document_cards, for_the_card_list) {
    struct {
        const char* fixture;
        std::vector<bool> pictures;  // whether each card has a 16 x 2 picture, as every fixture's picture is
        size_t made_mono, dropped;
    } cases[] = {
        {"picture.crd", {true, false}, 0, 0},      {"rrg_plain.crd", {false, false, false}, 0, 0},
        {"rrg_linked.crd", {true, false}, 1, 0},   {"rrg_static.crd", {false, true, true}, 2, 0},
        {"rrg_embedded.crd", {true, false}, 1, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fixture);
        cardfile_document document;
        ASSERT_EQ(document.load((fs::path(TAVRIN_CARD_FIXTURES) / c.fixture).c_str()), document_load::loaded);
        import_tally tally;
        const auto cards = document_cards_for_mgc(document, &tally);
        ASSERT_EQ(cards.size(), document.size());
        ASSERT_EQ(cards.size(), c.pictures.size());
        for (size_t k = 0; k < cards.size(); ++k) {
            EXPECT_EQ(cards[k].title, document.title(k));
            EXPECT_EQ(cards[k].text, document.text(k));
            card_picture_place place;
            rgba_image pixels;
            // The second call runs only if the first found a picture, so place is filled in before
            // it is used. A picture that is found but cannot be turned into pixels counts as none.
            const bool has =
                card_picture_of(cardfile_kind::mgc, reinterpret_cast<const uint8_t*>(cards[k].object.data()),
                                cards[k].object.size(), &place) &&
                card_picture_pixels(cards[k].object, place, &pixels);
            EXPECT_EQ(has, c.pictures[k]) << k;
            if (has) {
                EXPECT_EQ(pixels.width, 16u) << k;
                EXPECT_EQ(pixels.height, 2u) << k;
            }
        }
        EXPECT_EQ(tally.pictures_made_mono, c.made_mono);
        EXPECT_EQ(tally.pictures_dropped, c.dropped);
    }
    // An object that shows nothing cannot go onto an MGC card: counted, with why.
    cardfile_document rrg(cardfile_kind::rrg);
    ASSERT_EQ(rrg.load((fs::path(TAVRIN_CARD_FIXTURES) / "rrg_plain.crd").c_str()), document_load::loaded);
    document_card card = rrg.card(0);
    const std::string block =
        card_bytes::rrg_block(1, card_bytes::embedded_object("Package", "xyz", card_bytes::no_presentation()), 0, "");
    // The object is the block without its last two bytes, which lie outside the object.
    card.object = block.substr(0, block.size() - 2);
    card_picture_place place;
    // Makes sure that the built object is recognised as one. The drop expected below is then due
    // to its having no presentation, and not to bytes that could not be read.
    ASSERT_TRUE(card_picture_of(cardfile_kind::rrg, reinterpret_cast<const uint8_t*>(card.object.data()),
                                card.object.size(), &place));
    rrg.replace_card(0, card);
    import_tally tally;
    const auto cards = document_cards_for_mgc(rrg, &tally);
    EXPECT_TRUE(cards[0].object.empty());
    EXPECT_EQ(tally.pictures_dropped, 1u);
    EXPECT_EQ(tally.picture_problem, "an object without a picture, which an MGC card cannot hold");
}

TEST(vcard_writing, line_kinds) {
    // Kind is T for a telephone number, E for a mail address, U for a web address and 0 for an
    // ordinary line. Digits alone do not make a telephone number: a year and a street address stay
    // ordinary. So does an @ without a dot in the part after it, as in a@b.
    struct {
        const char* line;
        char kind;
        const char* value;
    } cases[] = {
        {"Tel: 0171 / 555 12 34", 'T', "0171 / 555 12 34"},
        {"+1 (555) 010-0100", 'T', "+1 (555) 010-0100"},
        {"1994", 0, ""},
        {"12 Main St", 0, ""},
        {"E-mail: a.b@c.de", 'E', "a.b@c.de"},
        {"a@b", 0, ""},
        {"www.example.com", 'U', "www.example.com"},
        {"https://x.org/p", 'U', "https://x.org/p"},
        {"Call me @ home", 0, ""},
    };
    for (const auto& c : cases) {
        std::string value;
        EXPECT_EQ(vcard_line_kind(c.line, &value), c.kind) << c.line;
        // For an ordinary line the value is not compared, as there is no property to carry it.
        if (c.kind) {
            EXPECT_EQ(value, c.value) << c.line;
        }
    }
}

std::vector<fs::path> fixture_cardfiles() {
    std::vector<fs::path> files;
    for (const char* folder : {TAVRIN_CARD_FIXTURES, TAVRIN_VIEWER_SAMPLES})
        for (const auto& e : fs::directory_iterator(folder))
            if (e.path().extension() == ".crd") files.push_back(e.path());
    // A directory is listed in no defined order, so sorting makes runs and their failure messages
    // follow the same sequence on every machine.
    std::sort(files.begin(), files.end());
    return files;
}

TEST(json_document, rebuilds_every_readable_fixture_byte_for_byte) {
    size_t read = 0;
    for (const fs::path& path : fixture_cardfiles()) {
        cardfile_document document;
        // Fixtures that the loader refuses are passed over, as there is no document to rebuild.
        if (document.load(path.c_str()) != document_load::loaded) continue;
        ++read;
        const std::string json = json_export(document, {});
        cardfile_document back;
        const json_import_result got = json_import(json, &back);
        ASSERT_TRUE(got.ok) << path << ": " << got.error;
        EXPECT_EQ(got.cards_edited, 0u) << path;
        // Compared with == inside EXPECT_TRUE, so a failure names the file instead of printing two
        // binary files.
        EXPECT_TRUE(back.bytes() == read_file(path)) << path;
    }
    // Without a lower bound the test would pass even if the loader refused every fixture and
    // nothing had been compared.
    EXPECT_GE(read, 12u);
}

TEST(json_document, edited_unicode_wins_within_the_limits) {
    cardfile_document document;
    ASSERT_EQ(document.load((fs::path(TAVRIN_CARD_FIXTURES) / "long_text.crd").c_str()), document_load::loaded);
    json_value root;
    ASSERT_TRUE(json_parse(json_export(document, {}), &root, nullptr));
    // The second card's title and the first's text, as a person edits them.
    std::string json = json_export(document, {});
    // The old title is sought as the JSON writer spells it, with its quotes and escapes. Were it
    // not found, replace would throw for a position out of range, so the edit cannot silently fail
    // to happen.
    const std::string old_title = json_string(utf8_from_code_page(document.title(1), DEFAULT_CODE_PAGE));
    json.replace(json.find(old_title), old_title.size(),
                 json_string("Caf\xC3\xA9 \xE2\x98\x83 " + std::string(40, 'L')));
    cardfile_document back;
    json_import_result got = json_import(json, &back);
    ASSERT_TRUE(got.ok) << got.error;
    EXPECT_EQ(got.cards_edited, 1u);
    // The new title has 47 characters: seven up to and including the second space, then 40 times
    // L. Cut to 40 it keeps 33 of them and 7 are left out. The snowman becomes a question mark.
    EXPECT_EQ(back.title(1), "Caf\xE9 ? " + std::string(33, 'L'));
    EXPECT_EQ(back.text(0), document.text(0));  // 500 bytes, untouched, stay whole
    EXPECT_EQ(back.card(1).object, document.card(1).object);
    EXPECT_EQ(tally_text(got.tally),
              "1 index line cut to 40 characters (7 characters left out); "
              "1 character that the code page cannot hold written as ?");
    // A hand-written card without bytes, and broken documents.
    got = json_import(R"({"format": "tavrin-cardfile", "kind": "RRG", "cards": [{"title": "New", "text": "a\nb"}]})",
                      &back);
    ASSERT_TRUE(got.ok) << got.error;
    ASSERT_EQ(back.size(), 1u);
    EXPECT_EQ(back.kind(), cardfile_kind::rrg);
    // A line feed typed by hand becomes the CR LF that Cardfile text uses, and the card is built
    // from title and text as it has no stored bytes.
    EXPECT_EQ(back.text(0), "a\r\nb");
    struct {
        const char* json;
        const char* error;
    } bad[] = {
        {"{", "not JSON: line 1: expected a member name"},
        {"[]", "not a Cardfile in JSON (\"format\" is not \"tavrin-cardfile\")"},
        {R"({"format": "tavrin-cardfile", "kind": "DKO", "cards": []})", "\"kind\" is neither \"MGC\" nor \"RRG\""},
        {R"({"format": "tavrin-cardfile", "kind": "MGC", "cards": [{"bytes": {"entry": "AA==", "object": "", "text": ""}}]})",
         "card 1: \"entry\" is not an index entry"},
        {R"({"format": "tavrin-cardfile", "kind": "MGC", "code_page": 7, "cards": []})", "code page 7 is not known"},
    };
    // Each broken document must be refused with its exact message, which names the place or the
    // field at fault.
    for (const auto& b : bad) {
        got = json_import(b.json, &back);
        EXPECT_FALSE(got.ok);
        EXPECT_EQ(got.error, b.error);
    }
    // A hundred thousand open brackets would exhaust the stack of a parser that recurses without a
    // limit, so the nesting has to be refused as an ordinary error.
    std::string deep(100000, '[');
    EXPECT_FALSE(json_import(deep, &back).ok);
}

// The pixels of a PNG written by the encoder, read back with zlib.
std::vector<uint8_t> png_rows(const std::string& png, uint32_t* width, uint32_t* height, int* depth) {
    // PNG numbers have their high byte first. Each byte goes through uint8_t, since a negative
    // char would otherwise spread its sign over the higher bits.
    auto u32 = [&](size_t at) {
        return uint32_t(uint8_t(png[at])) << 24 | uint32_t(uint8_t(png[at + 1])) << 16 |
               uint32_t(uint8_t(png[at + 2])) << 8 | uint8_t(png[at + 3]);
    };
    *width = u32(16), *height = u32(20), *depth = uint8_t(png[24]);
    std::string idat;
    // A chunk is four bytes of length, four of type, the data and four of checksum, so the next
    // begins 12 + length further on. The walk starts at 8, after the signature, and joins the data
    // of all IDAT chunks, which form one zlib stream.
    for (size_t at = 8; at + 8 <= png.size();) {
        const uint32_t length = u32(at);
        if (png.compare(at + 4, 4, "IDAT") == 0) idat += png.substr(at + 8, length);
        at += 12 + length;
    }
    // The unpacked rows must fit in this one mebibyte, or uncompress reports an error. The result
    // keeps the filter byte before each row and undoes no filtering.
    std::vector<uint8_t> raw(1 << 20);
    uLongf size = raw.size();
    EXPECT_EQ(uncompress(raw.data(), &size, reinterpret_cast<const Bytef*>(idat.data()), idat.size()), Z_OK);
    raw.resize(size);
    return raw;
}

TEST(pictures, monochrome_card_picture_as_png_and_files) {
    cardfile_document document;
    ASSERT_EQ(document.load((fs::path(TAVRIN_CARD_FIXTURES) / "picture.crd").c_str()), document_load::loaded);
    const picture_export_result got = picture_export(document, DEFAULT_CODE_PAGE, nullptr);
    ASSERT_EQ(got.files.size(), 1u);
    EXPECT_EQ(got.files[0].name, safe_file_stem(document.title(got.files[0].card)) + ".png");
    uint32_t w = 0, h = 0;
    int depth = 0;
    // The bits F0 0F / 0F F0, a 0 bit black: one bit a pixel, the bits as stored after each row's filter byte.
    const auto raw = png_rows(got.files[0].bytes, &w, &h, &depth);
    EXPECT_EQ(w, 16u);
    EXPECT_EQ(h, 2u);
    EXPECT_EQ(depth, 1);
    EXPECT_EQ(raw, (std::vector<uint8_t>{0, 0xF0, 0x0F, 0, 0x0F, 0xF0}));
}

// A metafile picture gives its drawing as a PNG at its own size (the
// fixture's extents, 423 x 53 hundredths of a millimetre: 16 x 2 pixels)
// beside its .wmf bytes, and the HTML page shows that drawing.
TEST(pictures, metafile_as_png_and_wmf) {
    cardfile_document document;
    ASSERT_EQ(document.load((fs::path(TAVRIN_CARD_FIXTURES) / "rrg_static.crd").c_str()), document_load::loaded);
    const picture_export_result got = picture_export(document, DEFAULT_CODE_PAGE, nullptr);
    std::vector<std::string> names;
    for (const picture_file& f : got.files) names.push_back(f.name);
    // The bitmap on the first card gives one file and the metafile on the second gives two with
    // the same stem.
    EXPECT_EQ(names, (std::vector<std::string>{"Photo.png", "Zeta.png", "Zeta.wmf"}));
    EXPECT_EQ(got.objects_skipped, 0u);
    ASSERT_EQ(got.files.size(), 3u);
    uint32_t w = 0, h = 0;
    int depth = 0;
    png_rows(got.files[1].bytes, &w, &h, &depth);
    // At 96 dots an inch, 423 hundredths of a millimetre are 423 x 96 / 2540 = 15.99 pixels,
    // rounded to 16, and 53 give 2.
    EXPECT_EQ(w, 16u);
    EXPECT_EQ(h, 2u);
    EXPECT_EQ(got.files[2].bytes.substr(0, 6), std::string("\1\0\x09\0\0\x03", 6));
    const std::string html = html_export(document, {"static", DEFAULT_CODE_PAGE});
    EXPECT_EQ(html.find("Picture (metafile)"), std::string::npos);
    size_t images = 0;
    // One image for the bitmap and one for the metafile. The search moves on by one character
    // after each hit, so the same tag is not counted twice.
    for (size_t at = html.find("<img"); at != std::string::npos; at = html.find("<img", at + 1)) ++images;
    EXPECT_EQ(images, 2u);
    // The JSON document and the contacts carry the same drawing as every
    // other picture: a PNG for each of the two cards.
    const auto count = [](const std::string& text, const std::string& what) {
        size_t n = 0;
        for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
        return n;
    };
    EXPECT_EQ(count(json_export(document, {DEFAULT_CODE_PAGE}), "\"png\": "), 2u);
    EXPECT_EQ(count(vcard_export(document, {4, DEFAULT_CODE_PAGE}), "PHOTO:data:image/png;base64,"), 2u);
}

// What an export of pictures says: the pictures, the files where a metafile
// gave two, and what was left out or drawn only in part.
TEST(pictures, what_the_export_says) {
    struct {
        size_t files, pictures, skipped, damaged;
        const char* said;
    } cases[] = {
        {1, 1, 0, 0, "1 picture written to out"},
        {1260, 1260, 0, 0, "1,260 pictures written to out"},
        {3, 2, 0, 0, "2 pictures written to out as 3 files"},
        {1, 1, 1, 0, "1 picture written to out; 1 object without a picture that can be written"},
        {2, 2, 0, 1, "2 pictures written to out; 1 picture damaged, written as far as its bits reach"},
        {0, 0, 2, 0, "0 pictures written to out; 2 objects without a picture that can be written"},
        {4, 3, 0, 2, "3 pictures written to out as 4 files; 2 pictures damaged, written as far as their bits reach"},
    };
    for (const auto& c : cases) {
        picture_files_result result;
        // The sentence needs the number of files and not their names, so one name repeated is
        // enough. Files are mentioned where their number differs from that of the pictures: 3
        // files for 2 pictures are named, 1 for 1 are not.
        result.written.assign(c.files, "out/x.png");
        result.pictures = c.pictures;
        result.objects_skipped = c.skipped;
        result.pictures_damaged = c.damaged;
        EXPECT_EQ(pictures_written_text(result, "out"), c.said);
    }
}

TEST(pictures, safe_unique_names) {
    // Characters that Windows forbids in names, and control characters, become underscores; outer
    // dots and spaces go. If nothing is left the name is card. Device names get an underscore in
    // front, in either case and even with an extension, as Windows reserves those too.
    struct {
        const char* title;
        const char* stem;
    } cases[] = {
        {"a/b\\c:d*e?f\"g<h>i|j", "a_b_c_d_e_f_g_h_i_j"},
        {"  .hidden. ", "hidden"},
        {"", "card"},
        {"...", "card"},
        {"CON", "_CON"},
        {"com1.txt", "_com1.txt"},
        {"tab\there", "tab_here"},
        {"Caf\xC3\xA9", "Caf\xC3\xA9"},
    };
    for (const auto& c : cases) EXPECT_EQ(safe_file_stem(c.title), c.stem) << c.title;
    std::string long_title(59, 'a');
    long_title += "\xC3\xA9\xC3\xA9";
    // The title is cut between characters: the result ends after 59 bytes, where a cut one byte
    // later would leave half of a two-byte letter.
    EXPECT_EQ(safe_file_stem(long_title), std::string(59, 'a'));

    cardfile_document document;
    ASSERT_EQ(document.load((fs::path(TAVRIN_VIEWER_SAMPLES) / "people.crd").c_str()), document_load::loaded);
    const auto got =
        picture_export(document, DEFAULT_CODE_PAGE, [](const std::string& name) { return name == "taken.png"; });
    std::set<std::string> names;
    for (const auto& f : got.files) {
        // Names are compared in lower case, because two that differ only in case would be the same
        // file on Windows and one picture would overwrite the other.
        std::string folded = f.name;
        for (char& c : folded) c = char(std::tolower(static_cast<unsigned char>(c)));
        EXPECT_TRUE(names.insert(folded).second) << f.name;
    }
}

TEST(pictures, base64_both_ways) {
    // Lengths 0 to 3 cover the endings of base64: nothing, two padding signs, one and none. The
    // last value holds a zero byte and therefore states its length.
    for (std::string bytes :
         {std::string(), std::string("f"), std::string("fo"), std::string("foo"), std::string("\0\xFF\x80", 3)}) {
        std::string back;
        ASSERT_TRUE(base64_decode(base64_encode(bytes), &back));
        EXPECT_EQ(back, bytes);
    }
    std::string out;
    // Line breaks and spaces within the data are skipped, as folded photo lines contain them. A
    // group of three characters without its padding, or a character outside the alphabet, makes
    // the whole text invalid.
    EXPECT_TRUE(base64_decode("Zm9v\r\n YmE=", &out));
    EXPECT_EQ(out, "fooba");
    EXPECT_FALSE(base64_decode("Zm9", &out));
    EXPECT_FALSE(base64_decode("Zm9v!", &out));
}

}  // namespace
