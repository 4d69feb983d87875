// HELP: the program's help file, shown through WinHelp at its index or at a
// topic given by its context number.
#include <cstring>
#include <memory>
#include <new>

#include "help_window/win_help.h"
#include "quarn/quarn_entries.h"

namespace {

struct help {
    std::unique_ptr<char[]> file_name;  // none when its copy could not be made
};

}  // namespace

void* HELP_CREATE(const char* file_name) {
    auto* object = new (std::nothrow) help;
    if (object == nullptr || file_name == nullptr) return object;
    size_t n = std::strlen(file_name) + 1;
    object->file_name.reset(new (std::nothrow) char[n]);
    if (object->file_name) std::memcpy(object->file_name.get(), file_name, n);
    return object;
}

void HELP_DESTROY(void* object) { delete static_cast<help*>(object); }

int16_t HELP_SHOW(void* object, int32_t win, uint32_t topic) {
    auto* h = static_cast<help*>(object);
    if (h == nullptr) return 0;
    // WinHelp wants the window's native handle, the attribute's low 16 bits.
    intptr_t handle = GET_VALUE(win, ATTR_NATIVE_WINDOW) & 0xFFFF;
    // The index for topic 0, else the topic. An object without a name
    // lets WinHelp say that no help file is named.
    if (topic == 0)
        WinHelp(handle, h->file_name.get(), HELP_INDEX, 0);
    else
        WinHelp(handle, h->file_name.get(), HELP_CONTEXT, topic);
    return 0;
}
