// The viewer's Cardfile document on any bytes. A file it loads it writes
// back byte for byte while untouched; once a card is added it lays the file
// out anew, and that file loads again as the same cards, every other card's
// entry, picture or object and text byte for byte.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "cards/cardfile_document.h"
#include "fuzz/fuzz_check.h"

namespace {

// The document reads real files (it compares what it read with the file's
// size), so the input goes to a file in memory-backed /dev/shm when there is
// one.
std::string scratch_path() {
    const char* dir = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
    return std::string(dir) + "/tavrin-document-fuzz-" + std::to_string(getpid()) + ".crd";
}

void put(const std::string& path, const uint8_t* data, size_t size) {
    FILE* f = std::fopen(path.c_str(), "wb");
    FUZZ_CHECK(f != nullptr);
    FUZZ_CHECK(std::fwrite(data, 1, size, f) == size);
    FUZZ_CHECK(std::fclose(f) == 0);
}

bool same_card(const document_card& a, const document_card& b) {
    // The offset of the data block (bytes 6 to 9 of the entry) is the one
    // thing a new layout changes.
    return a.entry.size() == b.entry.size() && a.entry.compare(0, 6, b.entry, 0, 6) == 0 &&
           a.entry.compare(10, std::string::npos, b.entry, 10, std::string::npos) == 0 && a.object == b.object &&
           a.text == b.text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string path = scratch_path();
    put(path, data, size);
    cardfile_document document;
    if (document.load(path.c_str()) != document_load::loaded) return 0;
    FUZZ_CHECK(document.bytes() == std::string(reinterpret_cast<const char*>(data), size));
    if (document.size() >= DOCUMENT_MAX_CARDS) return 0;

    const size_t added = document.add_card("Fuzz", "a card\r\nof two lines");
    const std::string laid_out = document.bytes();
    put(path, reinterpret_cast<const uint8_t*>(laid_out.data()), laid_out.size());
    cardfile_document again;
    FUZZ_CHECK(again.load(path.c_str()) == document_load::loaded);
    FUZZ_CHECK(again.size() == document.size());
    for (size_t i = 0; i < document.size(); ++i) FUZZ_CHECK(same_card(again.card(i), document.card(i)));
    FUZZ_CHECK(again.title(added) == "Fuzz");
    FUZZ_CHECK(again.bytes() == laid_out);
    unlink(path.c_str());
    return 0;
}
