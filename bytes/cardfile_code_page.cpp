#include "bytes/cardfile_code_page.h"

#include <atomic>

#include "bytes/code_pages.h"

namespace {

// Set once as the options are read, and read by every thread that turns
// card bytes into characters.
std::atomic<uint16_t> current{CODE_PAGE_WINDOWS_1252};

}  // namespace

uint16_t CARDFILE_CODE_PAGE() { return current.load(std::memory_order_relaxed); }

bool SET_CARDFILE_CODE_PAGE(uint16_t code_page) {
    if (!cardfile_code_page_known(code_page)) return false;
    current.store(code_page, std::memory_order_relaxed);
    return true;
}
