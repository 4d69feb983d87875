// Reading delimited text as DOS text: every carriage return is dropped
// wherever it stands, a line feed ends a line, and a byte 26 (Ctrl-Z) ends
// the file. A stream in UTF-8 hands out each character as its Windows-1252
// byte, so that everything after it counts characters as a card holds them.
//
// The bytes come from a text_source: a file, or a buffer for tests and
// fuzzing. Tests reach every reader through one seam: set_text_source_opener
// replaces the function that opens files, so a test can hand out sources
// that fail after N bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

class text_source {
public:
    virtual ~text_source() = default;
    // Up to size bytes into buffer: the number read, 0 at the end of the
    // bytes, -1 on a read error, with errno saying why.
    virtual long read(char* buffer, size_t size) = 0;
};

// A source on the regular file at path; none when it is missing, unreadable
// or not a regular file (a pipe or a device could keep the reader waiting
// for bytes that never come).
std::unique_ptr<text_source> open_file_text_source(const char* path);
// A source over size bytes at data, which must outlive it.
std::unique_ptr<text_source> buffer_text_source(const char* data, size_t size);

using text_source_opener = std::unique_ptr<text_source> (*)(const char* path);
// Opens through the installed opener (open_file_text_source unless a test has
// installed another).
std::unique_ptr<text_source> open_text_source(const char* path);
// Installs opener (none restores open_file_text_source) and returns the one it
// replaces.
text_source_opener set_text_source_opener(text_source_opener opener);

constexpr int TEXT_END = -1;

class text_stream {
public:
    // charset: TEXT_CHARSET_ANSI or TEXT_CHARSET_UTF8 (convert/charset.h).
    // Automatic is decided by open_text_stream, which sees the whole file.
    text_stream(std::unique_ptr<text_source> source, int16_t charset);

    // The next character, as the byte a card holds it in (0 to 255), or
    // TEXT_END at Ctrl-Z, at the end of the bytes or after a read error.
    int get();
    // The characters that get() would hand out one by one, into out, up to
    // and including the next line feed, at most room of them: the number
    // written, 0 at the end. Bytes of a stream in the code page are taken
    // from the buffer in one pass.
    int get_line(char* out, int room);
    // true once a read error has ended the stream.
    bool failed() const { return failed_; }
    // The errno of that read error; 0 when there was none.
    int error() const { return error_; }
    // The characters of a UTF-8 stream that the Cardfile code page cannot
    // hold, and the malformed pieces, each handed out as '?'.
    size_t replaced() const { return replaced_; }

private:
    int next_byte();
    int32_t next_code_point();

    std::unique_ptr<text_source> source_;
    bool utf8_;
    bool first_ = true;   // a byte-order mark is skipped only in front
    bool ended_ = false;  // Ctrl-Z, the end of the bytes or an error
    bool failed_ = false;
    int error_ = 0;
    uint16_t code_page_;
    size_t replaced_ = 0;
    int pending_ = -1;  // a byte that ended a malformed sequence, read again
    size_t at_ = 0;
    size_t filled_ = 0;
    char buffer_[64 * 1024];
};

// A stream on the file at path (through the installed opener); none when it
// cannot be opened. Under TEXT_CHARSET_AUTOMATIC the file is read through
// once to choose between the code page and UTF-8, and opened again; a read
// error on that first pass is the stream's first read error.
std::unique_ptr<text_stream> open_text_stream(const char* path, int16_t charset);
