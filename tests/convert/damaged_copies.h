// Damaged copies of a fixture, and what the readers make of each: the
// outcome an import of the copy ends in, without any window.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "convert/binary_reader.h"
#include "convert/dbf_import.h"
#include "convert/dbf_reader.h"
#include "convert/pbk_import.h"
#include "tests/support/memory_stream.h"

namespace {

std::string fixture_bytes(const char* name) {
    std::ifstream in(std::string(TAVRIN_CONVERT_FIXTURES) + "/" + name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void put_le(std::string& bytes, size_t at, uint32_t value, int size) {
    for (int i = 0; i < size && at + i < bytes.size(); ++i)
        bytes[at + i] = static_cast<char>((value >> (8 * i)) & 0xFF);
}

// Every damaged copy of bytes: cuts, single bytes, the given number fields
// (offset, size) set to extremes, and random damage.
std::vector<std::string> variants(const std::string& bytes, const std::vector<std::pair<size_t, int>>& numbers) {
    std::vector<std::string> out;
    for (size_t n = 0; n < bytes.size(); ++n) out.push_back(bytes.substr(0, n));
    const unsigned char telling[] = {0x00, 0x01, 0x02, 0x0D, 0x20, 0x2A, 0x7F, 0x80, 0xFF};
    for (size_t at = 0; at < bytes.size(); ++at)
        for (unsigned char value : telling) {
            std::string v = bytes;
            v[at] = static_cast<char>(value);
            out.push_back(v);
        }
    const uint32_t extremes[] = {0, 1, 0x7FFF, 0x8000, 0xFFFF, 0x7FFFFFFF, 0x80000000u, 0xFFFFFFFFu};
    for (const auto& [at, size] : numbers)
        for (uint32_t value : extremes) {
            std::string v = bytes;
            put_le(v, at, value, size);
            out.push_back(v);
        }
    std::mt19937 random(20261221);
    for (int i = 0; i < 1000; ++i) {
        std::string v = bytes;
        const int damage = 1 + static_cast<int>(random() % 8);
        for (int d = 0; d < damage; ++d) v[random() % v.size()] = static_cast<char>(random());
        if (random() % 4 == 0) v.resize(random() % v.size());
        out.push_back(v);
    }
    return out;
}

// What an import of the copy would end in.
enum class dbf_end { refused, field_missing, unreadable, cards };

struct dbf_result {
    dbf_end end = dbf_end::refused;
    uint32_t cards = 0;
    std::string missing_field;  // field_missing: the name that no field has
};

dbf_result import_dbf(const std::string& bytes, const std::vector<std::string>& names) {
    dbf_result result;
    DBF_FILE* file = DBF_OPEN_STREAM(memory_file(bytes));
    if (DBF_STATUS(file) != 0) {
        DBF_CLOSE(file);
        return result;
    }
    std::vector<int16_t> selected;
    for (const std::string& name : names) {
        const int16_t index = DBF_FIND_FIELD(file, name.c_str());
        if (index == -1) {
            DBF_CLOSE(file);
            result.end = dbf_end::field_missing;
            result.missing_field = name;
            return result;
        }
        selected.push_back(index);
    }
    result.end = dbf_end::unreadable;
    if (!DBF_RECORDS_PRESENT(file)) {
        DBF_CLOSE(file);
        return result;
    }
    char title[DBF_TITLE_CHARS + 1];
    char text[DBF_TEXT_CHARS + 3];
    for (uint32_t j = 0; j < DBF_RECORD_COUNT(file); ++j) {
        if (DBF_READ_RECORD(file, j) != 0) {
            DBF_CLOSE(file);
            return result;
        }
        DBF_RECORD_CARD(file, selected.data(), static_cast<int>(selected.size()), title, text);
        EXPECT_LE(std::strlen(title), 40u);
        EXPECT_LE(std::strlen(text), 462u);
        ++result.cards;
    }
    result.end = dbf_end::cards;
    DBF_CLOSE(file);
    return result;
}

// The record count, the header and record lengths, and each field's length
// byte.
std::vector<std::pair<size_t, int>> dbf_numbers(const std::string& bytes) {
    std::vector<std::pair<size_t, int>> numbers = {{4, 4}, {8, 2}, {10, 2}};
    for (size_t d = 32; d + 32 <= bytes.size() && bytes[d] != '\r'; d += 32) numbers.push_back({d + 16, 1});
    return numbers;
}

struct pbk_result {
    bool refused = true;  // the header is not a PhoneBook's
    int16_t end = 0;      // else PBK_END or PBK_UNREADABLE
    size_t cards = 0;
};

pbk_result import_pbk(const std::string& bytes, int16_t format) {
    memory_stream file(bytes);
    binary_reader in(file);
    pbk_result result;
    PBK_HEADER header;
    if (PBK_READ_HEADER(&header, in) != 0) return result;
    result.refused = false;
    PBK_RECORD record;
    std::string title, text;
    while ((result.end = PBK_READ_RECORD(&record, in)) == PBK_ENTRY) {
        PBK_ENTRY_CARD(record, format, title, text);
        EXPECT_LE(title.size(), 40u);
        EXPECT_LE(text.size(), 461u);
        ++result.cards;
    }
    return result;
}

// Each record's length and its three lengths.
std::vector<std::pair<size_t, int>> pbk_numbers(const std::string& bytes) {
    std::vector<std::pair<size_t, int>> numbers;
    for (size_t at = 5; at + 3 <= bytes.size() && bytes[at] != 2;) {
        numbers.insert(numbers.end(), {{at + 1, 2}, {at + 3, 1}, {at + 4, 1}, {at + 5, 2}});
        const size_t length = static_cast<unsigned char>(bytes[at + 1]) | static_cast<unsigned char>(bytes[at + 2])
                                                                              << 8;
        at += 3 + length;
    }
    return numbers;
}

}  // namespace
