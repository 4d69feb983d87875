// Counts as every message of the system writes them: "1 card", "1,260
// cards", with a comma between each three digits, so that a status line, a
// question and the command line's report say a number the same way.
#pragma once

#include <string>

inline std::string with_thousands(long long n) {
    const unsigned long long magnitude = n < 0 ? 0ULL - static_cast<unsigned long long>(n) : n;
    const std::string digits = std::to_string(magnitude);
    std::string out = n < 0 ? "-" : "";
    for (size_t i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
        out += digits[i];
    }
    return out;
}

inline std::string count_text(long long n, const char* one, const char* many) {
    return with_thousands(n) + " " + (n == 1 ? one : many);
}
