#include "viewer/code_page_guess.h"

#include <uchardet.h>

#include <cstring>
#include <memory>

#include "bytes/code_pages.h"

namespace {

// Below this many bytes beyond ASCII the detector names a page from a word
// or two, which is a toss-up between pages with letters at the same bytes.
constexpr size_t MIN_EVIDENCE = 8;

// The detector reads a sample, not a whole large file.
constexpr size_t MAX_SAMPLE = 64 * 1024;

// The detector's names, with the Cardfile code page each stands for. A
// Cardfile is written in a Windows code page, so an ISO page that the
// detector cannot tell from the Windows page of its language (their letters
// share bytes) stands for that Windows page; other families of the same
// script (KOI8-R, DOS 866, Mac) are no Cardfile's and stay unnamed.
struct detector_name {
    const char* name;
    uint16_t code_page;
};
const detector_name NAMES[] = {
    {"WINDOWS-1250", 1250}, {"WINDOWS-1251", 1251}, {"WINDOWS-1252", 1252}, {"WINDOWS-1253", 1253},
    {"WINDOWS-1254", 1254}, {"WINDOWS-1255", 1255}, {"WINDOWS-1256", 1256}, {"WINDOWS-1257", 1257},
    {"WINDOWS-1258", 1258}, {"ISO-8859-1", 1252},   {"ISO-8859-15", 1252},  {"ISO-8859-7", 1253},
    {"ISO-8859-9", 1254},   {"TIS-620", 874},       {"ISO-8859-11", 874},   {"WINDOWS-874", 874},
};

uint16_t page_of(const char* name) {
    if (name == nullptr) return 0;
    for (const detector_name& n : NAMES)
        if (strcasecmp(n.name, name) == 0) return n.code_page;
    return 0;
}

// Whether every byte of the text is a character of the page; a Windows page
// leaves a few undefined, shown as control or private-use characters.
bool all_defined(uint16_t code_page, const std::string& text) {
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x80) continue;
        const char32_t u = code_page_to_unicode(code_page, byte);
        if (u == CODE_PAGE_UNDEFINED || u < 0xA0 || (u >= 0xE000 && u <= 0xF8FF)) return false;
    }
    return true;
}

}  // namespace

uint16_t guess_code_page(const std::string& text) {
    size_t beyond_ascii = 0;
    for (const char c : text) beyond_ascii += static_cast<unsigned char>(c) >= 0x80;
    if (beyond_ascii < MIN_EVIDENCE) return 0;
    const std::unique_ptr<std::remove_pointer_t<uchardet_t>, void (*)(uchardet_t)> detector(uchardet_new(),
                                                                                            uchardet_delete);
    if (!detector) return 0;
    if (uchardet_handle_data(detector.get(), text.data(), std::min(text.size(), MAX_SAMPLE)) != 0) return 0;
    uchardet_data_end(detector.get());
    const uint16_t page = page_of(uchardet_get_charset(detector.get()));
    return page != 0 && cardfile_code_page_known(page) && all_defined(page, text) ? page : 0;
}

uint16_t guess_code_page(const cardfile_document& document) {
    std::string sample;
    for (size_t k = 0; k < document.size() && sample.size() < MAX_SAMPLE; ++k) {
        sample += document.title(k);
        sample += '\n';
        sample += document.text(k);
        sample += '\n';
    }
    return guess_code_page(sample);
}
