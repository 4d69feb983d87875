#include "convert/text_stream.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "bytes/cardfile_code_page.h"
#include "bytes/code_pages.h"
#include "bytes/utf8.h"
#include "convert/charset.h"
#include "platform/file_calls.h"

namespace {

constexpr int carriage_return = 13;
constexpr int end_of_file_mark = 26;  // Ctrl-Z
constexpr uint32_t byte_order_mark = 0xFEFF;
constexpr uint32_t malformed = 0xFFFD;

class file_source final : public text_source {
public:
    explicit file_source(int fd) : fd_(fd) {}
    ~file_source() override { current_file_calls().close(fd_); }
    file_source(const file_source&) = delete;
    file_source& operator=(const file_source&) = delete;

    long read(char* buffer, size_t size) override {
        for (;;) {
            ssize_t got = current_file_calls().read(fd_, buffer, size);
            if (got >= 0) return long(got);
            if (errno != EINTR) return -1;
        }
    }

private:
    int fd_;
};

class buffer_source final : public text_source {
public:
    buffer_source(const char* data, size_t size) : data_(data), left_(size) {}
    long read(char* buffer, size_t size) override {
        size_t taken = size < left_ ? size : left_;
        std::memcpy(buffer, data_, taken);
        data_ += taken;
        left_ -= taken;
        return long(taken);
    }

private:
    const char* data_;
    size_t left_;
};

// What a source that failed before the reading began hands out: the read
// error it met, so that the reader reports it as its own.
class failed_source final : public text_source {
public:
    long read(char*, size_t) override { return -1; }
};

text_source_opener installed_opener = open_file_text_source;

enum class detection { code_page, utf8, read_error };

// Whether the eight bytes at p are all below 128 and none is a Ctrl-Z.
bool plain_ascii(const char* p) {
    uint64_t word;
    std::memcpy(&word, p, sizeof word);
    constexpr uint64_t ones = 0x0101010101010101ull;
    constexpr uint64_t highs = 0x8080808080808080ull;
    const uint64_t marks = word ^ (ones * end_of_file_mark);
    // A byte of marks is zero exactly where word holds a Ctrl-Z.
    const uint64_t zero_byte = (marks - ones) & ~marks & highs;
    return ((word & highs) | zero_byte) == 0;
}

// Automatic reads the file once through first, up to its Ctrl-Z as the
// reader does: a byte-order mark, or well-formed UTF-8 with at least one
// character beyond ASCII, makes it UTF-8. Plain ASCII reads the same either way.
detection detect_charset(text_source& source) {
    auto buffer = std::make_unique<char[]>(64 * 1024);
    utf8_decoder decoder;
    bool beyond_ascii = false;
    bool first = true;
    for (;;) {
        long got = source.read(buffer.get(), 64 * 1024);
        if (got < 0) return detection::read_error;
        if (got == 0) break;
        for (long i = 0; i < got; ++i) {
            // Eight bytes of ASCII without a Ctrl-Z, between characters,
            // decide nothing but that the first character has passed.
            while (!decoder.pending() && i + 8 <= got && plain_ascii(buffer.get() + i)) {
                first = false;
                i += 8;
            }
            if (i == got) break;
            const auto b = static_cast<unsigned char>(buffer[i]);
            if (b == end_of_file_mark && !decoder.pending())
                return beyond_ascii ? detection::utf8 : detection::code_page;
            const int32_t code = decoder.feed(b);
            if (code == utf8_decoder::more) continue;
            if (code < 0) return detection::code_page;
            if (first && uint32_t(code) == byte_order_mark) return detection::utf8;
            first = false;
            beyond_ascii = beyond_ascii || code > 0x7F;
        }
    }
    return beyond_ascii && !decoder.pending() ? detection::utf8 : detection::code_page;
}

}  // namespace

std::unique_ptr<text_source> open_file_text_source(const char* path) {
    if (path == nullptr) return nullptr;
    // Opened without blocking, so that a pipe with no writer cannot hold the
    // program up before it has been looked at.
    int fd = current_file_calls().open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC, 0);
    if (fd < 0) return nullptr;
    struct stat st {};
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        close(fd);
        return nullptr;
    }
    int flags = fcntl(fd, F_GETFL);
    if (flags != -1) fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    return std::make_unique<file_source>(fd);
}

std::unique_ptr<text_source> buffer_text_source(const char* data, size_t size) {
    return std::make_unique<buffer_source>(data, size);
}

std::unique_ptr<text_source> open_text_source(const char* path) { return installed_opener(path); }

text_source_opener set_text_source_opener(text_source_opener opener) {
    text_source_opener previous = installed_opener;
    installed_opener = opener != nullptr ? opener : open_file_text_source;
    return previous;
}

text_stream::text_stream(std::unique_ptr<text_source> source, int16_t charset)
    : source_(std::move(source)), utf8_(charset == TEXT_CHARSET_UTF8), code_page_(CARDFILE_CODE_PAGE()) {}

int text_stream::next_byte() {
    if (pending_ >= 0) {
        int b = pending_;
        pending_ = -1;
        return b;
    }
    if (at_ == filled_) {
        if (failed_ || source_ == nullptr) return -1;
        long got = source_->read(buffer_, sizeof buffer_);
        if (got < 0) {
            failed_ = true;
            error_ = errno;
        }
        if (got <= 0) return -1;
        at_ = 0;
        filled_ = size_t(got);
    }
    return static_cast<unsigned char>(buffer_[at_++]);
}

// One character of UTF-8; each maximal piece of a malformed sequence gives
// one replacement, and the byte that broke it is read again.
int32_t text_stream::next_code_point() {
    int b = next_byte();
    if (b < 0x80) return b;  // ASCII, or -1 at the end
    utf8_decoder decoder;
    int32_t got = decoder.feed(static_cast<unsigned char>(b));
    while (got == utf8_decoder::more) {
        int next = next_byte();
        if (next < 0) return malformed;
        got = decoder.feed(static_cast<unsigned char>(next));
        if (got == utf8_decoder::broken) pending_ = next;
    }
    return got < 0 ? int32_t(malformed) : got;
}

int text_stream::get() {
    while (!ended_) {
        int32_t code = utf8_ ? next_code_point() : next_byte();
        if (code < 0) break;
        bool first = first_;
        first_ = false;
        if (utf8_ && first && uint32_t(code) == byte_order_mark) continue;
        int c = code;
        if (utf8_) {
            c = code_page_from_unicode(code_page_, char32_t(code));
            if (c < 0) {
                c = CHARSET_REPLACEMENT;
                ++replaced_;
            }
        }
        if (c == carriage_return) continue;
        if (c == end_of_file_mark) break;
        return c;
    }
    ended_ = true;
    return TEXT_END;
}

int text_stream::get_line(char* out, int room) {
    int n = 0;
    if (utf8_ || pending_ >= 0) {
        while (n < room) {
            // ASCII is itself in UTF-8 and in every code page: a byte of it
            // past the first character is taken as get() would take it.
            if (!first_ && pending_ < 0 && !ended_ && at_ < filled_ &&
                static_cast<unsigned char>(buffer_[at_]) < 0x80) {
                const char b = buffer_[at_++];
                if (b == '\r') continue;
                if (b == end_of_file_mark) {
                    ended_ = true;
                    break;
                }
                out[n++] = b;
                if (b == '\n') break;
                continue;
            }
            const int c = get();
            if (c == TEXT_END) break;
            out[n++] = char(c);
            if (c == '\n') break;
        }
        return n;
    }
    while (n < room && !ended_) {
        if (at_ == filled_ && next_byte() >= 0) --at_;  // refilled; the byte is read below
        if (at_ == filled_) {
            ended_ = true;
            break;
        }
        const char* from = buffer_ + at_;
        const size_t take = std::min(filled_ - at_, size_t(room - n));
        size_t k = 0;
        bool line_ended = false;
        for (; k < take; ++k) {
            const char c = from[k];
            if (c == '\r') continue;
            if (c == end_of_file_mark) {
                ended_ = true;
                break;
            }
            out[n++] = c;
            if (c == '\n') {
                line_ended = true;
                ++k;
                break;
            }
            if (n == room) {
                ++k;
                break;
            }
        }
        at_ += k;
        if (line_ended) break;
    }
    return n;
}

std::unique_ptr<text_stream> open_text_stream(const char* path, int16_t charset) {
    std::unique_ptr<text_source> source = open_text_source(path);
    if (source == nullptr) return nullptr;
    if (charset == TEXT_CHARSET_AUTOMATIC) {
        switch (detect_charset(*source)) {
        case detection::read_error:
            return std::make_unique<text_stream>(std::make_unique<failed_source>(), TEXT_CHARSET_ANSI);
        case detection::utf8: charset = TEXT_CHARSET_UTF8; break;
        case detection::code_page: charset = TEXT_CHARSET_ANSI; break;
        }
        source = open_text_source(path);
        if (source == nullptr) return nullptr;
    }
    return std::make_unique<text_stream>(std::move(source), charset);
}
