// FILESPEC_TO_STR: the full path of a toolkit file-spec record, its
// directory text, a separator and its name, in a buffer of the caller's size.
#include <cstring>

#include "quarn/quarn_entries.h"

char* FILESPEC_TO_STR(const S_FILESPEC* file_spec, char* buffer, int16_t size) {
    if (file_spec == nullptr || buffer == nullptr || size <= 0) return nullptr;
    const size_t capacity = static_cast<size_t>(size);

    // The directory as text. A directory that does not fit leaves no
    // whole path to build: its text alone already fails the size.
    buffer[0] = '\0';
    if (!DIR_TO_STR(&file_spec->dir, buffer, size)) {
        buffer[capacity - 1] = '\0';
        return nullptr;
    }
    size_t length = strnlen(buffer, capacity);
    if (length == capacity) {
        buffer[capacity - 1] = '\0';
        return nullptr;
    }

    // A separator unless the text is empty or already ends in one.
    bool separator = length > 0 && buffer[length - 1] != '/' && buffer[length - 1] != '\\';
    size_t needed = length + (separator ? 1 : 0) + file_spec->name.size() + 1;

    // Too long: the directory text, with its separator where that fits.
    if (needed > capacity) {
        if (separator && length + 2 <= capacity) {
            buffer[length] = '/';
            buffer[length + 1] = '\0';
        }
        return nullptr;
    }

    // The whole path.
    if (separator) buffer[length++] = '/';
    std::memcpy(buffer + length, file_spec->name.c_str(), file_spec->name.size() + 1);
    return buffer;
}
