#include <cstdio>
#include <cstring>

#include "app/tavrin_main.h"
#include "platform/gnu_options.h"

namespace {

void print_help() {
    std::printf(
        "Usage: tavrin [OPTION]\n"
        "Convert, merge, extract and catalogue card indexes in the Windows Cardfile\n"
        "format (.crd). Every command is in the program's menus; the options are kept\n"
        "in section [tavrin] of $XDG_CONFIG_HOME/tavrin/win.ini.\n"
        "\n"
        "  -h, --help     display this help and exit\n"
        "  -v, --version  output version information and exit\n"
        "\n"
        "See tavrin(1) and the program's Help menu for more.\n");
}

}  // namespace

int main(int argc, char** argv) {
    // The program takes no file and no setting from its command line; what
    // it is given besides the two standard options is refused, not ignored.
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            print_help();
            return 0;
        }
        if (std::strcmp(argv[i], "--version") == 0 || std::strcmp(argv[i], "-v") == 0) {
            print_version(stdout, "tavrin");
            return 0;
        }
        return refuse_argument("tavrin", argv[i]);
    }
    return tavrin_main(argc, argv);
}
