// The delimited text importer's reading, apart from its dialogs, so that a
// file or a buffer can be read into cards without the GUI.
#pragma once

#include <cstdint>

class text_stream;

// The line buffer: one per program, at most 511 characters and the terminator.
constexpr int TEXT_LINE_SIZE = 512;
extern char text_line[TEXT_LINE_SIZE];

// The title keeps 41 characters (a Cardfile keeps 40 of them; the 41st only
// takes part in the ordering); the text at most 221 characters of the line,
// each delimiter among them growing into CR LF.
constexpr int TEXT_TITLE_CHARS = 41;
constexpr int TEXT_BODY_CHARS = 221;

// 0 with the next piece of a line in text_line, -1 at the end of the file
// (or when the stream failed).
int16_t READ_TEXT_LINE(text_stream* stream);

struct text_line_card {
    char title[TEXT_TITLE_CHARS + 1];
    char text[2 * TEXT_BODY_CHARS + 1];
};
// The title and text that line gives with the delimiter code. Each character
// is compared as a signed byte, so codes of 128 and above never match.
void split_text_line(const char* line, int16_t delimiter, text_line_card* card);
