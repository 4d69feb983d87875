// TEXT_IMPORT: one card per line of a delimited text file.
#include "convert/text_import.h"

#include <cerrno>
#include <cstring>
#include <memory>
#include <string>

#include "cards/card_list.h"
#include "common/settings.h"
#include "common/status_line.h"
#include "convert/conversion_progress.h"
#include "convert/convert.h"
#include "convert/text_stream.h"
#include "platform/file_failure.h"
#include "quarn/quarn.h"
#include "toolkit/xvt.h"

char text_line[TEXT_LINE_SIZE];

int16_t READ_TEXT_LINE(text_stream* stream) {
    // At most 511 characters, up to and including the next line feed.
    const int length = stream->get_line(text_line, TEXT_LINE_SIZE - 1);
    // A read error leaves nothing worth keeping, as at the end of the file.
    if (length == 0 || stream->failed()) return -1;
    text_line[length] = '\0';
    if (char* feed = static_cast<char*>(std::memchr(text_line, '\n', size_t(length)))) *feed = '\0';
    return 0;
}

void split_text_line(const char* line, int16_t delimiter, text_line_card* card) {
    auto is_delimiter = [delimiter](char c) { return static_cast<signed char>(c) == delimiter; };
    const char* p = line;
    int kept = 0;
    while (*p != '\0' && !is_delimiter(*p)) {
        if (kept < TEXT_TITLE_CHARS) card->title[kept++] = *p;
        ++p;
    }
    card->title[kept] = '\0';
    if (*p != '\0') ++p;  // the first delimiter only separates title and text
    int taken = 0;
    char* out = card->text;
    for (; *p != '\0' && taken < TEXT_BODY_CHARS; ++p, ++taken) {
        if (is_delimiter(*p)) {
            *out++ = '\r';
            *out++ = '\n';
        } else {
            *out++ = *p;
        }
    }
    *out = '\0';
}

int16_t TEXT_IMPORT(const char* name) {
    // A file that cannot be opened ends the import, the user told why.
    std::unique_ptr<text_stream> stream = open_text_stream(name, settings->text_charset);
    if (stream == nullptr) {
        const std::string reason = read_failure_reason(name, errno);
        XVT_ERROR(("Error opening text file\n" + std::string(name) + ": " + reason).c_str());
        STATUS_NOTHING_READ(name, reason_in_sentence(reason));
        return -1;
    }
    auto progress = std::make_unique<PROGRESS_DIALOG>(CONVERSION_PROGRESS_DIALOG, CONVERSION_PROGRESS_TEXT);
    progress_pace pace(progress.get());
    int32_t count = 0;
    // The cards go into the list together once the reading ends, on every
    // way out, as if each had been added as its line was read.
    CARD_BATCH cards;
    auto cancelled = [&] {
        progress.reset();
        stream.reset();
        cards.insert();
        STATUS_NOTHING_SAVED("the conversion was cancelled");
        return int16_t{-1};
    };
    // One card per line, counted in the progress dialog.
    text_line_card card;
    while (READ_TEXT_LINE(stream.get()) == 0) {
        ++count;
        if (update_conversion_progress(pace, count) != 0) return cancelled();
        split_text_line(text_line, settings->text_delimiter, &card);
        cards.add(card.title, card.text);
    }
    // A Cancel pressed while the last lines were read still counts.
    if (count > 0 && show_conversion_count(pace, count) != 0) return cancelled();
    progress.reset();
    cards.insert();
    // A file that could not be read to its end is not saved in part as if
    // it had ended there.
    const bool failed = stream->failed();
    const int error = stream->error();
    const size_t replaced = stream->replaced();
    stream.reset();
    if (failed) {
        XVT_ERROR(("Error reading text file\n" + std::string(name) + ": " + read_error_reason(error)).c_str());
        STATUS_NOTHING_SAVED((std::string(name) + " could not be read to its end").c_str());
        return -1;
    }
    STATUS_CHARACTERS_REPLACED(long(replaced));
    return 0;
}
