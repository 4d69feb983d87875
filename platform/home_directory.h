// Where a path that the user types without a leading '/' starts: the home
// directory, as a shell takes "~".
#pragma once

#include <string>

// $HOME when it is an absolute path, else the password database's entry;
// "/" when neither gives one.
std::string home_directory();

// A typed path made absolute: "~" and "~/..." start at home_directory(),
// "~name/..." at that user's home, and any other path without a leading '/'
// below home_directory(). An absolute path, and "~name" of no known user
// (then taken as a name below home), stay as they are otherwise.
std::string path_from_home(const std::string& typed);
