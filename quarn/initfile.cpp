// INITFILE: one section of WIN.INI or of a private profile file. It holds no
// cache; every read and write goes straight to the profile service.
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>

#include "platform/profile.h"
#include "quarn/quarn_entries.h"

namespace {

struct initfile {
    std::unique_ptr<char[]> section;  // none when its copy could not be made
    std::unique_ptr<char[]> file;     // none: WIN.INI
};

std::unique_ptr<char[]> copy_of(const char* text) {
    size_t n = std::strlen(text) + 1;
    std::unique_ptr<char[]> copy(new (std::nothrow) char[n]);
    if (copy) std::memcpy(copy.get(), text, n);
    return copy;
}

initfile* as_initfile(void* object) { return static_cast<initfile*>(object); }

// The object's section, or none when the object holds none.
const char* section_of(void* object) {
    initfile* f = as_initfile(object);
    return f != nullptr ? f->section.get() : nullptr;
}

}  // namespace

void* INITFILE_CREATE_FILE(const char* section, const char* file) {
    auto* object = new (std::nothrow) initfile;
    if (object == nullptr) return nullptr;
    if (section == nullptr) return object;
    object->section = copy_of(section);
    if (object->section && file != nullptr) {
        object->file = copy_of(file);
        // A file name that cannot be kept must not turn the object into
        // one on WIN.INI: it then holds neither.
        if (!object->file) object->section.reset();
    }
    return object;
}

void* INITFILE_CREATE(const char* section) { return INITFILE_CREATE_FILE(section, nullptr); }

void INITFILE_DESTROY(void* object) { delete as_initfile(object); }

// An object without a section reads every key as absent and writes nothing.

int16_t INITFILE_GETINT(void* object, const char* key, int16_t dflt) {
    const char* section = section_of(object);
    if (section == nullptr) return dflt;
    const char* file = as_initfile(object)->file.get();
    int value = file == nullptr ? GetProfileInt(section, key, dflt) : GetPrivateProfileInt(section, key, dflt, file);
    return static_cast<int16_t>(value);
}

int16_t INITFILE_GETSTRING(void* object, const char* key, char* destination, const char* dflt, int16_t size) {
    if (destination == nullptr || size <= 0) return 0;
    const char* section = section_of(object);
    if (section == nullptr) {
        const char* text = dflt != nullptr ? dflt : "";
        size_t n = std::strlen(text);
        if (n > static_cast<size_t>(size - 1)) n = static_cast<size_t>(size - 1);
        std::memcpy(destination, text, n);
        destination[n] = '\0';
        return static_cast<int16_t>(n);
    }
    const char* file = as_initfile(object)->file.get();
    int n = file == nullptr ? GetProfileString(section, key, dflt, destination, size)
                            : GetPrivateProfileString(section, key, dflt, destination, size, file);
    return static_cast<int16_t>(n);
}

int16_t INITFILE_PUTSTRING(void* object, const char* key, const char* value) {
    const char* section = section_of(object);
    if (section == nullptr) return 0;
    const char* file = as_initfile(object)->file.get();
    int ok = file == nullptr ? WriteProfileString(section, key, value)
                             : WritePrivateProfileString(section, key, value, file);
    return static_cast<int16_t>(ok != 0);
}

int16_t INITFILE_PUTINT(void* object, const char* key, int16_t value) {
    char text[10];
    std::snprintf(text, sizeof text, "%d", value);
    return INITFILE_PUTSTRING(object, key, text);
}
