// The bytes of a Cardfile as the program must write it, built here on their
// own so that scripts can check files written by the program against them
// and prepare files for it to read.
#pragma once

#include <string>
#include <utility>
#include <vector>

using play_card = std::pair<std::string, std::string>;  // title, text
using play_cards = std::vector<play_card>;

std::string cardfile_bytes(const play_cards& cards);
// Card k (1-based) of the cards that "cards fill" makes, in title order.
play_card fill_card(int k);
