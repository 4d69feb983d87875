// libquarn's export table: what the library offers by ordinal, read by the
// program when it binds (quarn_client.cpp) and written by the library
// (export_table.cpp). Each row names its entry and spells out the entry's
// C signature, so that the program can refuse an entry of another form
// before it ever calls it.
#pragma once

#include <cstdint>
#include <string>

#include "toolkit/xvt.h"

#define QUARN_API __attribute__((visibility("default")))

struct QUARN_EXPORT {
    int16_t ordinal;
    const char* name;       // the export's name, as "INITFILE::GETSTRING"
    const char* symbol;     // the entry's symbol in the library, as "INITFILE_GETSTRING"
    const char* signature;  // as "int16_t(void*,const char*,char*,const char*,int16_t)"
    void (*entry)();        // the entry, to be called only through its own type
};

struct QUARN_EXPORT_TABLE {
    int16_t load_status;  // what the library's load-time entry reported: 1 for success
    int16_t count;
    const QUARN_EXPORT* exports;
};

extern "C" QUARN_API const QUARN_EXPORT_TABLE* quarn_export_table();

// The text of each type that an entry takes or gives. A type that has none
// here cannot be part of an entry: using it does not compile.
template <class T>
struct quarn_type;
#define QUARN_TYPE_TEXT(type)                      \
    template <>                                    \
    struct quarn_type<type> {                      \
        static constexpr const char* text = #type; \
    }
QUARN_TYPE_TEXT(void);
QUARN_TYPE_TEXT(void*);
QUARN_TYPE_TEXT(char*);
QUARN_TYPE_TEXT(const char*);
QUARN_TYPE_TEXT(int16_t);
QUARN_TYPE_TEXT(uint16_t);
QUARN_TYPE_TEXT(int32_t);
QUARN_TYPE_TEXT(uint32_t);
QUARN_TYPE_TEXT(S_EVENT*);
QUARN_TYPE_TEXT(const S_FILESPEC*);
#undef QUARN_TYPE_TEXT

template <class R, class... A>
std::string quarn_signature(R (*)(A...)) {
    std::string text = quarn_type<R>::text;
    text += '(';
    const char* separator = "";
    ((text += separator, text += quarn_type<A>::text, separator = ","), ...);
    text += ')';
    return text;
}
