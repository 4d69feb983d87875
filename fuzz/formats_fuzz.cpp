// The readers of today's formats on any bytes: CSV, vCard and JSON, the
// first byte choosing the reader and its options. Every card they give is
// within the Cardfile's limits; a JSON document that rebuilds a Cardfile
// gives one that its own export rebuilds again to the same bytes.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "convert/csv_format.h"
#include "convert/json_format.h"
#include "convert/vcard_format.h"
#include "fuzz/fuzz_check.h"

namespace {

void check_cards(const std::vector<imported_card>& cards) {
    for (const imported_card& card : cards) {
        FUZZ_CHECK(card.title.size() <= IMPORT_TITLE_CHARS);
        FUZZ_CHECK(card.text.size() <= IMPORT_TEXT_BYTES);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const unsigned choice = data[0];
    const std::string bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
    import_tally tally;
    switch (choice % 3) {
    case 0: {
        csv_read_options options;
        options.separator = "\0,;\t"[(choice >> 2) % 4];
        options.encoding = static_cast<text_encoding>((choice >> 4) % 3);
        options.header = (choice >> 6) & 1;
        options.title_column = (choice >> 7) & 1;
        const csv_table table = csv_parse(bytes, options);
        FUZZ_CHECK(table.rows.size() <= bytes.size() + 1);
        csv_header_guess(table);
        check_cards(csv_cards(table, options, &tally));
        break;
    }
    case 1: {
        vcard_read_options options;
        options.encoding = static_cast<text_encoding>((choice >> 2) % 3);
        check_cards(vcard_import(bytes, options, &tally));
        break;
    }
    case 2: {
        cardfile_document document;
        const json_import_result got = json_import(bytes, &document);
        if (got.ok) {
            cardfile_document again;
            FUZZ_CHECK(json_import(json_export(document, {}), &again).ok);
            FUZZ_CHECK(again.bytes() == document.bytes());
        }
        break;
    }
    }
    return 0;
}
