// The Cardfile reader on any bytes, without duplicate test and under one
// mix of the duplicate flags that the input picks (over a campaign every mix
// is taken many times; reading under all of them in every run made each run
// several times slower). The list it fills stays in title order under the
// flags' comparer and within the format's limits; what it read saves as a
// file of the format's own layout, and that file reads back as the same
// cards.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "bytes/little_endian.h"
#include "cards/card_list.h"
#include "cards/cardfile.h"
#include "fuzz/fuzz_check.h"
#include "fuzz/memory_streams.h"

namespace {

using cards = std::vector<std::pair<std::string, std::string>>;

cards listed() {
    cards out;
    for (const CARD* c = first_card; c; c = c->next) out.emplace_back(CARD_TITLE(c), CARD_TEXT(c));
    return out;
}

int16_t read_into_list(const char* path, int16_t flags) {
    CARDFILE* file = OPEN_CARDFILE(path, 0);
    const int16_t result = READ_CARDFILE(file, flags);
    CLOSE_CARDFILE(file);
    return result;
}

int16_t write_list(const char* path) {
    CARDFILE* file = OPEN_CARDFILE(path, 1);
    const int16_t result = WRITE_CARDFILE(file);
    CLOSE_CARDFILE(file);
    return result;
}

// The duplicate flags the program reads with: none, and the duplicate test
// with every mix of case and of what is compared.
std::vector<int16_t> all_flags() {
    std::vector<int16_t> flags = {0};
    for (int mix = 0; mix < 16; ++mix) flags.push_back(static_cast<int16_t>(IC_DUPLICATE_TEST | mix << 1));
    return flags;
}

uint16_t le16(const std::string& bytes, size_t at) { return ::le16(bytes.data() + at); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::vector<int16_t> mixes = all_flags();
    memory_files disk;
    disk.put("in.crd", std::string(reinterpret_cast<const char*>(data), size));
    uint32_t hash = 2166136261u;  // FNV-1a: any change of the input may pick another mix
    for (size_t i = 0; i < size; ++i) hash = (hash ^ data[i]) * 16777619u;
    const int16_t flags[] = {0, mixes[1 + hash % (mixes.size() - 1)]};
    for (int16_t f : flags) {
        CLEAR_CARDS();
        const int16_t result = read_into_list("in.crd", f);
        FUZZ_CHECK(result == 0 || result == -1);
        const auto compare = (f & IC_CASE) ? LINE_COMPARE : LINE_COMPARE_NO_CASE;
        for (const CARD* c = first_card; c && c->next; c = c->next)
            FUZZ_CHECK(compare(CARD_TITLE(c), CARD_TITLE(c->next)) <= 0);
        cards read = listed();
        for (const auto& [title, text] : read) {
            FUZZ_CHECK(title.size() <= CARDFILE_TITLE_CHARS);
            FUZZ_CHECK(text.size() <= static_cast<size_t>(CARDFILE_MAX_TEXT));
        }

        // Saved as the program saves: at most 1,260 cards to the first file.
        const int16_t written = write_list("out.crd");
        FUZZ_CHECK(written == 0 || written == -2);
        FUZZ_CHECK((written == -2) == (read.size() > static_cast<size_t>(CARDFILE_MAX_CARDS)));
        read.resize(std::min(read.size(), static_cast<size_t>(CARDFILE_MAX_CARDS)));
        const std::string& out = *disk.get("out.crd");
        size_t expected_size = 5 + 52 * read.size();
        for (const auto& card : read) expected_size += 4 + card.second.size();
        FUZZ_CHECK(out.size() == expected_size);
        FUZZ_CHECK(out.compare(0, 3, "MGC") == 0 && le16(out, 3) == read.size());

        // Read back with the same comparer and no duplicate test, the file
        // gives the same cards; equal titles may come back in another order.
        CLEAR_CARDS();
        FUZZ_CHECK(read_into_list("out.crd", static_cast<int16_t>(f & IC_CASE)) == 0);
        cards back = listed();
        std::sort(back.begin(), back.end());
        std::sort(read.begin(), read.end());
        FUZZ_CHECK(back == read);
    }
    CLEAR_CARDS();
    return 0;
}
