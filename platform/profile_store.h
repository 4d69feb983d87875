// The INI text of one profile file in memory: its lines kept as they were
// read, so that a write changes only the line of its key and every other
// section, key, comment and blank line comes back out unchanged.
#pragma once

#include <optional>
#include <string>
#include <vector>

class profile_text {
public:
    // Takes the file's bytes. A UTF-8 byte-order mark at the very start is
    // no part of the first line and is given back by bytes(). Lines end with
    // LF or CR LF; the ending of the first line is used for lines that a
    // write adds.
    explicit profile_text(const std::string& bytes);

    // The value of key in section (both matched ignoring the case of A to Z),
    // or nothing when either is absent. A quoted value comes back unescaped.
    std::optional<std::string> value(const std::string& section, const std::string& key) const;
    std::vector<std::string> section_names() const;
    std::vector<std::string> key_names(const std::string& section) const;

    // Replaces the key's line, or adds the key (and the section) where missing.
    void set(const std::string& section, const std::string& key, const std::string& value);
    // The same, with the text after "key=" given as it is to stand there.
    void set_encoded(const std::string& section, const std::string& key, const std::string& encoded);
    void remove_key(const std::string& section, const std::string& key);
    void remove_section(const std::string& section);

    std::string bytes() const;

private:
    struct line {
        std::string text;  // without its line end
        std::string end;   // "\n", "\r\n", or "\r" or "" for a last line without LF
    };
    std::string byte_order_mark;  // the mark the file started with, or ""
    std::vector<line> lines;
    std::string line_end = "\n";

    // Index of the section's header line, or npos.
    size_t find_section(const std::string& section) const;
    // One past the section's last line (the next header, or the end).
    size_t section_end(size_t header) const;
    size_t find_key(size_t header, const std::string& key) const;
    // Gives the last line a full line end before a write adds lines after it.
    void end_last_line();
};

// Whether a section or key name can be written so that it reads back as
// itself and cannot start another line.
bool profile_section_name_ok(const char* section);
bool profile_key_name_ok(const char* key);

// The text that stands after "key=" for value, and back. Values with blanks
// at either end, a leading quote or a control byte are written in double
// quotes with backslash escapes; any other value is written as it is.
// With escape_high_bytes, every byte from 0x80 up is escaped too.
std::string profile_encode_value(const std::string& value, bool escape_high_bytes = false);
std::string profile_decode_value(const std::string& raw);
