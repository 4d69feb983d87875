// The program's side of libquarn: every function of quarn.h calls the entry
// that quarn_bind() found by ordinal in the library's export table, after
// checking that the entry has the form that it is called with here.
#include <cstdio>
#include <cstring>
#include <type_traits>

#include "quarn/quarn.h"
#include "quarn/quarn_bind.h"
#include "quarn/quarn_exports.h"
#include "quarn/quarn_ordinals.h"

namespace {

struct entries {
#define QUARN_SLOT(ordinal, name, entry, slot, ...) std::type_identity_t<__VA_ARGS__> slot;
    QUARN_ORDINALS(QUARN_SLOT)
#undef QUARN_SLOT
};

entries bound{};
bool is_bound = false;
bool bind_tried = false;

const QUARN_EXPORT* find_ordinal(const QUARN_EXPORT_TABLE* table, int16_t ordinal) {
    for (int16_t i = 0; i < table->count; ++i)
        if (table->exports[i].ordinal == ordinal) return &table->exports[i];
    return nullptr;
}

std::string describe(int16_t ordinal, const char* name) {
    return "libquarn export " + std::to_string(ordinal) + " (" + name + ")";
}

// One ordinal: it must be there, be the export that the program means, and
// have exactly the form that the program calls it with.
template <class F>
bool bind_one(const QUARN_EXPORT_TABLE* table, int16_t ordinal, const char* name, F* slot, std::string* message) {
    const QUARN_EXPORT* e = find_ordinal(table, ordinal);
    if (e == nullptr || e->entry == nullptr) {
        *message = describe(ordinal, name) + " is missing.";
        return false;
    }
    if (e->name == nullptr || std::strcmp(e->name, name) != 0) {
        *message = describe(ordinal, name) + " does not fit: the library's ordinal " + std::to_string(ordinal) +
                   " is " + (e->name != nullptr ? e->name : "unnamed") + ".";
        return false;
    }
    std::string wanted = quarn_signature(static_cast<F>(nullptr));
    if (e->signature == nullptr || wanted != e->signature) {
        *message = describe(ordinal, name) + " does not fit: the library has " +
                   (e->signature != nullptr ? e->signature : "no signature") + ", the program calls " + wanted + ".";
        return false;
    }
    *slot = reinterpret_cast<F>(e->entry);
    return true;
}

bool bind_all(const QUARN_EXPORT_TABLE* table, entries* out, std::string* m) {
#define QUARN_BIND(ordinal, name, entry, slot, ...) &&bind_one(table, ordinal, name, &out->slot, m)
    return true QUARN_ORDINALS(QUARN_BIND);
#undef QUARN_BIND
}

// A call before quarn_bind binds on its own, once; if that fails the message
// goes to the standard error and every call gives its failure value.
bool ready() {
    if (is_bound) return true;
    if (!bind_tried) {
        std::string message;
        if (!quarn_bind(&message)) std::fprintf(stderr, "tavrin: %s\n", message.c_str());
    }
    return is_bound;
}

}  // namespace

bool quarn_bind_table(const QUARN_EXPORT_TABLE* table, std::string* message) {
    bind_tried = true;
    is_bound = false;
    bound = entries{};
    std::string text;
    entries found{};
    bool ok = false;
    if (table == nullptr || table->exports == nullptr)
        text = "libquarn has no export table.";
    else if (table->load_status != 1)
        text = "libquarn did not start: its load-time entry reported " + std::to_string(table->load_status) + ".";
    else
        ok = bind_all(table, &found, &text);
    if (ok) {
        bound = found;
        is_bound = true;
    }
    if (message != nullptr) *message = ok ? std::string() : text;
    return ok;
}

bool quarn_bind(std::string* message) { return quarn_bind_table(quarn_export_table(), message); }

// ---- INITFILE ---------------------------------------------------------------

INITFILE::INITFILE(const char* section) : object(ready() ? bound.initfile_create(section) : nullptr) {}

INITFILE::INITFILE(const char* section, const char* file)
    : object(ready() ? bound.initfile_create_file(section, file) : nullptr) {}

INITFILE::~INITFILE() {
    if (object != nullptr && is_bound) bound.initfile_destroy(object);
}

int16_t INITFILE::GETINT(const char* key, int16_t dflt) {
    return (object != nullptr && is_bound) ? bound.initfile_getint(object, key, dflt) : dflt;
}

int16_t INITFILE::GETSTRING(const char* key, char* destination, const char* dflt, int16_t size) {
    if (object != nullptr && is_bound) return bound.initfile_getstring(object, key, destination, dflt, size);
    if (destination == nullptr || size <= 0) return 0;
    size_t n = dflt != nullptr ? std::strlen(dflt) : 0;
    if (n > static_cast<size_t>(size - 1)) n = static_cast<size_t>(size - 1);
    if (n > 0) std::memcpy(destination, dflt, n);
    destination[n] = '\0';
    return static_cast<int16_t>(n);
}

int16_t INITFILE::PUTINT(const char* key, int16_t value) {
    return (object != nullptr && is_bound) ? bound.initfile_putint(object, key, value) : 0;
}

int16_t INITFILE::PUTSTRING(const char* key, const char* value) {
    return (object != nullptr && is_bound) ? bound.initfile_putstring(object, key, value) : 0;
}

// ---- HELP -------------------------------------------------------------------

HELP::HELP(const char* file_name) : object(ready() ? bound.help_create(file_name) : nullptr) {}

HELP::~HELP() {
    if (object != nullptr && is_bound) bound.help_destroy(object);
}

int16_t HELP::SHOW(WINDOW win, uint32_t topic) {
    if (object != nullptr && is_bound) bound.help_show(object, win, topic);
    return 0;
}

// ---- PROGRESS_DIALOG --------------------------------------------------------

PROGRESS_DIALOG::PROGRESS_DIALOG(int16_t dialog_rid, int16_t text_control_id)
    : object(ready() ? bound.progress_create(dialog_rid, text_control_id) : nullptr) {}

PROGRESS_DIALOG::~PROGRESS_DIALOG() {
    if (object != nullptr && is_bound) bound.progress_destroy(object);
}

int16_t PROGRESS_DIALOG::UPDATE(const char* text) {
    return (object != nullptr && is_bound) ? bound.progress_update(object, text) : 0;
}

// ---- Free functions ---------------------------------------------------------

int16_t RES_MESSAGE_BOX(int16_t dialog_rid, HELP* help, uint32_t topic) {
    return ready() ? bound.res_message_box(dialog_rid, help != nullptr ? help->library_object() : nullptr, topic) : 0;
}

void ERROR(int16_t string_id) {
    if (ready()) bound.error(string_id);
}

void FATAL_ERROR(int16_t string_id) {
    if (ready()) bound.fatal_error(string_id);
}

int16_t STRING_MATCH(const char* pattern, const char* text, int16_t type) {
    return ready() ? bound.string_match(pattern, text, type) : 0;
}

int16_t FILENAME_WILDCARD_MATCH(const char* pattern, const char* name) {
    return ready() ? bound.filename_wildcard_match(pattern, name) : -1;
}

char* STRRTRIM(char* string) { return ready() ? bound.strrtrim(string) : string; }

void UPDATE_RADIO_BUTTONS(WINDOW dialog, int16_t first, int16_t count, int16_t id) {
    if (ready()) bound.update_radio_buttons(dialog, first, count, id);
}

int16_t GET_RADIO_BUTTON(WINDOW dialog, int16_t first, int16_t count) {
    return ready() ? bound.get_radio_button(dialog, first, count) : -1;
}

char* FILESPEC_TO_STR(const S_FILESPEC* file_spec, char* buffer, int16_t size) {
    return ready() ? bound.filespec_to_str(file_spec, buffer, size) : nullptr;
}

int16_t RUN_TASK(const char* command_line, int16_t show_mode) {
    return ready() ? bound.run_task(command_line, show_mode) : -1;
}

int16_t WEP(int16_t exit_kind) { return ready() ? bound.wep(exit_kind) : 0; }
