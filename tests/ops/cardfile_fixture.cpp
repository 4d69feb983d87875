/*
 * Builds the bytes of a Cardfile from title and text pairs, and reads such bytes back into pairs
 * with bounds checks. Both directions share one layout: a 5-byte header, one 52-byte index entry
 * for each card, then the texts, which the entries point to by offset from the start of the file.
 * Numbers are stored low byte first.
 */
#include "tests/ops/cardfile_fixture.h"

#include <cstdint>
#include <fstream>
#include <iterator>

namespace {

void put16(std::string& out, unsigned value)
{
    out += char(value & 0xFF);
    out += char((value >> 8) & 0xFF);
}

void put32(std::string& out, uint32_t value)
{
    put16(out, value & 0xFFFF);
    put16(out, value >> 16);
}

// Does no bounds check: the caller makes sure that at + 1 is inside the string. The uint8_t casts
// stop a byte such as 0xE9 from being sign-extended where char is signed.
unsigned get16(const std::string& in, size_t at)
{
    return uint8_t(in[at]) | (unsigned(uint8_t(in[at + 1])) << 8);
}

}  // namespace

std::string cardfile_bytes(const fixture_cards& cards)
{
    std::string out = "MGC";
    put16(out, unsigned(cards.size()));
    // The first text follows the whole index: two cards start at 5 + 104 = 109, and if the first
    // text has 7 bytes the second starts at 109 + 4 + 7 = 120.
    uint32_t offset = uint32_t(5 + 52 * cards.size());
    for (const auto& [title, text] : cards) {
        out.append(6, '\0');
        put32(out, offset);
        out += '\0';
        // Cutting at 40 leaves the 41st byte as the closing zero.
        std::string field = title.substr(0, 40);
        field.resize(41, '\0');
        out += field;
        offset += uint32_t(4 + text.size());
    }
    for (const auto& card : cards) {
        put16(out, 0);
        put16(out, unsigned(card.second.size()));
        out += card.second;
    }
    return out;
}

bool write_cardfile_fixture(const std::string& path, const fixture_cards& cards)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << cardfile_bytes(cards);
    // A failed open also ends up here as false, since the stream keeps its error state.
    return bool(out.flush());
}

bool read_cardfile_fixture(const std::string& path, fixture_cards* cards)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (bytes.size() < 5 || bytes.compare(0, 3, "MGC") != 0)
        return false;
    size_t count = get16(bytes, 3);
    // From here on a false return leaves the cards read so far in the list.
    cards->clear();
    for (size_t k = 0; k < count; ++k) {
        size_t entry = 5 + 52 * k;
        if (entry + 52 > bytes.size())
            return false;
        size_t data = get16(bytes, entry + 6) | (size_t(get16(bytes, entry + 8)) << 16);
        std::string title(bytes.data() + entry + 11, 41);
        title.resize(title.find('\0'));
        // The bounds test must come first, as it guards both get16 calls on the card's data.
        if (data + 4 > bytes.size() || get16(bytes, data) != 0)
            return false;
        size_t length = get16(bytes, data + 2);
        if (data + 4 + length > bytes.size())
            return false;
        cards->emplace_back(title, bytes.substr(data + 4, length));
    }
    return true;
}

std::string describe(const fixture_cards& cards)
{
    std::string out;
    for (const auto& [title, text] : cards) {
        out += "  [" + title + "] \"";
        for (char c : text)
            out += c == '\r' ? std::string("\\r") : c == '\n' ? std::string("\\n") : std::string(1, c);
        out += "\"\n";
    }
    return out.empty() ? "  (no card)\n" : out;
}
