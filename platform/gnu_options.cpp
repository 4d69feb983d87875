#include "platform/gnu_options.h"

#include "tavrin_version.h"

void print_version(std::FILE* out, const char* program) {
    std::fprintf(out,
                 "%s (Tavrin) %s\n%s\n%s: <https://opensource.org/license/mit>\n"
                 "This is free software: you are free to change and redistribute it.\n",
                 program, TAVRIN_VERSION, TAVRIN_COPYRIGHT, TAVRIN_LICENSE);
}

int refuse_argument(const char* program, const char* argument) {
    if (argument[0] == '-' && argument[1] != '\0')
        std::fprintf(stderr, "%s: unrecognized option '%s'\n", program, argument);
    else
        std::fprintf(stderr, "%s: extra operand '%s'\n", program, argument);
    std::fprintf(stderr, "Try '%s --help' for more information.\n", program);
    return exit_bad_usage;
}
