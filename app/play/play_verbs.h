// The verbs that tavrin-play adds to the scripted user's language.
#pragma once

class script_player;

void add_program_verbs(script_player* player);
