// A small JSON reader and the escaping of JSON strings, enough for the
// documents that the JSON format writes and reads back. Nesting deeper than
// JSON_MAX_DEPTH is refused rather than followed.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

constexpr int JSON_MAX_DEPTH = 64;

struct json_member;

struct json_value {
    enum class type : uint8_t { null, boolean, number, string, array, object } kind = type::null;
    bool boolean = false;
    double number = 0;
    std::string string;  // UTF-8
    std::vector<json_value> items;
    std::vector<json_member> members;  // in the order written

    // The member of that name, or none.
    const json_value* get(std::string_view name) const;
    bool is(type t) const { return kind == t; }
};

struct json_member {
    std::string name;
    json_value value;
};

// False with a reason ("line 3: expected ':'") on malformed JSON.
bool json_parse(std::string_view text, json_value* value, std::string* error);
// The JSON string literal of UTF-8 text, quotes included; control
// characters (C0 and C1) are written as \u escapes.
std::string json_string(std::string_view utf8);
