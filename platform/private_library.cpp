#include "platform/private_library.h"

#include <dlfcn.h>
#include <unistd.h>

void* open_private_library(const std::string& program_path, const char* file_name, std::string* reason) {
    const std::string folder = program_path.substr(0, program_path.rfind('/') + 1);
    for (const std::string& path : {folder + file_name, folder + TAVRIN_PRIVATE_LIBRARY_FOLDER + "/" + file_name}) {
        if (::access(path.c_str(), F_OK) != 0) continue;
        if (void* library = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL)) return library;
        *reason = ::dlerror();
        return nullptr;
    }
    *reason = std::string(file_name) + " is not installed beside the program";
    return nullptr;
}
