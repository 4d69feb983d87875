// Started by the tests of RUN_TASK: writes the number of its arguments and
// each argument, zero-terminated, to the file that QUARN_PROBE_OUT names,
// through a rename, so that the test sees the file only once it is whole.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

int main(int argc, char** argv) {
    const char* out = std::getenv("QUARN_PROBE_OUT");
    if (out == nullptr) return 1;
    std::string temp = std::string(out) + ".part";
    std::FILE* f = std::fopen(temp.c_str(), "wb");
    if (f == nullptr) return 1;
    std::fprintf(f, "%d\n", argc - 1);
    for (int i = 1; i < argc; ++i) std::fwrite(argv[i], 1, std::strlen(argv[i]) + 1, f);
    if (std::fclose(f) != 0) return 1;
    return std::rename(temp.c_str(), out) == 0 ? 0 : 1;
}
