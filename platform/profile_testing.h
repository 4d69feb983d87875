// A seam for the tests of the profile writer: a function called at named
// stages of a write ("half-written": half of the new text is in the file
// beside the profile; "written": all of it, before the rename), so that a
// test can end the writing process there and look at what is left.
#pragma once

using profile_write_hook = void (*)(const char* stage);
void profile_set_write_hook(profile_write_hook hook);
