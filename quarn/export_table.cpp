// The ordinals of libquarn. The ordinals, not the names, are the interface:
// the program binds each one and checks that its entry has the form it calls.
#include <type_traits>
#include <vector>

#include "quarn/library_entry.h"
#include "quarn/quarn_entries.h"
#include "quarn/quarn_ordinals.h"

namespace {

struct export_row {
    int16_t ordinal;
    const char* name;
    const char* symbol;
    std::string signature;
    void (*entry)();
};

// The signature is taken from the entry's own type, so a row cannot claim a
// form that its entry does not have.
template <class F>
export_row row(int16_t ordinal, const char* name, const char* symbol, F entry) {
    return {ordinal, name, symbol, quarn_signature(entry), reinterpret_cast<void (*)()>(entry)};
}

#define QUARN_ROW(ordinal, name, entry) row(ordinal, name, #entry, &entry)

// The library's entries have the forms the program calls them with.
#define QUARN_CHECK_FORM(ordinal, name, entry, slot, ...) \
    static_assert(std::is_same_v<decltype(&entry), __VA_ARGS__>, #entry " has another form than its ordinal's row");
QUARN_ORDINALS(QUARN_CHECK_FORM)
#undef QUARN_CHECK_FORM

const std::vector<export_row>& rows() {
#define QUARN_EXPORT_ROW(ordinal, name, entry, slot, ...) QUARN_ROW(ordinal, name, entry),
    static const std::vector<export_row> table = {QUARN_ORDINALS(QUARN_EXPORT_ROW)};
#undef QUARN_EXPORT_ROW
    return table;
}

}  // namespace

const QUARN_EXPORT_TABLE* quarn_export_table() {
    static const std::vector<QUARN_EXPORT> exports = [] {
        std::vector<QUARN_EXPORT> out;
        for (const export_row& r : rows()) out.push_back({r.ordinal, r.name, r.symbol, r.signature.c_str(), r.entry});
        return out;
    }();
    static const QUARN_EXPORT_TABLE table = {quarn_load_status(), static_cast<int16_t>(exports.size()), exports.data()};
    return &table;
}
