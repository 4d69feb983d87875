// CONVERT_FROM_CARDFILE: the cards of a Cardfile as a delimited text file,
// written as DOS text, every line feed as CR LF.
#include <memory>
#include <string>

#include "cards/byte_stream.h"
#include "cards/card_list.h"
#include "common/open_save_loop.h"
#include "common/settings.h"
#include "common/status_line.h"
#include "convert/card_line.h"
#include "convert/charset.h"
#include "convert/convert.h"
#include "toolkit/xvt.h"

namespace {

constexpr int16_t file_chosen = 2;
constexpr size_t flush_size = 64 * 1024;

// The text file's bytes on their way out: line feeds become CR LF and, for
// UTF-8, each byte becomes its character. Nothing reaches the file of that
// name until commit() has put the whole file in place.
class text_writer {
public:
    text_writer(std::unique_ptr<byte_stream> stream, int16_t charset)
        : stream_(std::move(stream)), utf8_(charset != TEXT_CHARSET_ANSI) {
        pending_.reserve(flush_size + 4096);
    }

    void put(const char* bytes, size_t size) {
        for (size_t i = 0; i < size; ++i) {
            auto b = static_cast<unsigned char>(bytes[i]);
            if (b == '\n')
                pending_ += "\r\n";
            else if (utf8_ && b >= 0x80)
                append_utf8(b, &pending_);
            else
                pending_ += char(b);
        }
        if (pending_.size() >= flush_size) flush();
    }

    // false when any write, the flush or the rename failed; the target is
    // then as it was and no temporary file is left.
    bool commit() {
        flush();
        if (!ok_) {
            stream_->discard();
            return false;
        }
        return stream_->commit();
    }

private:
    void flush() {
        if (ok_ && !pending_.empty()) ok_ = stream_->write(pending_.data(), pending_.size()) == pending_.size();
        pending_.clear();
    }

    std::unique_ptr<byte_stream> stream_;
    bool utf8_;
    bool ok_ = true;
    std::string pending_;
};

}  // namespace

int16_t WRITE_TEXT_FILE(const char* name, unsigned char delimiter) {
    WAIT_CURSOR();
    // Created beside the target, replacing it only once complete.
    std::unique_ptr<byte_stream> stream = open_byte_stream(name, BYTE_STREAM_WRITE);
    if (stream == nullptr) return -1;
    return WRITE_TEXT_STREAM(std::move(stream), delimiter);
}

int16_t WRITE_TEXT_STREAM(std::unique_ptr<byte_stream> stream, unsigned char delimiter) {
    text_writer writer(std::move(stream), settings->text_charset);
    // Every card of the list in list order, one line each.
    std::string line;
    for (CARD* card = first_card; card != nullptr; card = NEXT_MARKED(card)) {
        line.resize(card_line_length(card) + 1);
        char* end = put_card_line(card, delimiter, line.data());
        *end++ = '\n';
        writer.put(line.data(), size_t(end - line.data()));
    }
    // A write that failed anywhere, or a flush or close that did, fails the
    // whole file rather than leaving a cut one in its place.
    return writer.commit() ? 0 : -1;
}

int16_t TEXT_EXPORT() {
    // The text file to create, starting in the default directory with an
    // empty name; the name is used as typed, no extension added.
    S_FILESPEC spec;
    spec.name.clear();
    spec.type = "txt";
    GET_DEFAULT_DIR(&spec.dir);
    if (SAVE_FILE_DLG(&spec, "Text file to create") != file_chosen) return -1;
    SAVE_DIR();
    // The file is written by its bare name: when its directory cannot be
    // made current, that name would reach some other file.
    bool in_place = CHG_DIR(&spec.dir);
    if (!in_place || WRITE_TEXT_FILE(spec.name.c_str(), static_cast<unsigned char>(settings->text_delimiter)) != 0) {
        XVT_ERROR("Error writing text file");
        STATUS_NOTHING_WRITTEN(spec.name);
    } else {
        STATUS_CARDS_WRITTEN(count_line_cards(), spec.name);
    }
    RESTORE_DIR();
    return 0;
}

void CONVERT_FROM_CARDFILE(WINDOW) {
    const int16_t target = CONVERSION_TARGET_DLG();
    if (target < 0) return;
    if (target > 0) {
        FORMAT_EXPORT(target);
        return;
    }
    if (LOAD_CARDFILE_DLG(0, "Cardfile to Convert") != 0) {
        CLEAR_CARDS();
        return;
    }
    TEXT_EXPORT();
    CLEAR_CARDS();
}
