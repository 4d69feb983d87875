// The GNU conventions for the programs' command lines: --help and --version
// answer on standard output and end the run with status 0; an option or an
// operand that a program does not take is refused on standard error with
// status 2, naming --help.
#pragma once

#include <cstdio>

constexpr int exit_bad_usage = 2;

// "NAME (Tavrin) VERSION", then the copyright and the licence.
void print_version(std::FILE* out, const char* program);
// "NAME: unrecognized option 'ARG'" (or "extra operand" for an argument
// that is no option), then the pointer to --help; returns exit_bad_usage.
int refuse_argument(const char* program, const char* argument);
