// Cardfiles for the tests, built byte by byte in the order given, so that a
// test states its cards and never depends on the writer it is checking.
#pragma once

#include <string>
#include <utility>
#include <vector>

using fixture_card = std::pair<std::string, std::string>;  // title, text
using fixture_cards = std::vector<fixture_card>;

std::string cardfile_bytes(const fixture_cards& cards);
bool write_cardfile_fixture(const std::string& path, const fixture_cards& cards);
// The cards of a Cardfile as written by this program, in index order; false
// when the file is missing or not laid out as the writer lays it out.
bool read_cardfile_fixture(const std::string& path, fixture_cards* cards);
std::string describe(const fixture_cards& cards);
