// The help file: one HTML document in UTF-8 whose topics are the elements
// <section id="N"> ... </section>, N being the topic's context number in
// decimal (0 is the index). Topics link to each other with <a href="#N">.
// Whatever stands in a <style> element of the document applies to every topic.
#pragma once

#include <cstdint>
#include <map>
#include <string>

struct help_file {
    std::string style;                       // the document's style sheet, may be empty
    std::map<uint32_t, std::string> topics;  // context number -> the topic's HTML
};

// false when the text holds no topic at all.
bool parse_help_file(const std::string& text, help_file* out);

// Where a help file named name is: a relative name beside the program's
// executable, an absolute one as it stands; backslashes separate folders.
std::string help_file_path(const char* name);
