// The verbs that tavrin-play adds to the scripted user's language.
#pragma once

#include <string>
#include <vector>

class script_player;

void add_program_verbs(script_player* player);

// The words of those verbs, as add_program_verbs gives them to the player,
// for a parser that does not play them.
std::vector<std::string> program_verb_words();
