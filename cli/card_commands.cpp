// info and cat: the commands that read Cardfiles and change nothing. They
// need neither the card list nor the toolkit, so they start at once.
#include <CLI/CLI.hpp>

#include <sys/stat.h>
#include <unistd.h>
#include <cstdio>
#include <string>
#include <vector>

#include "bytes/cardfile_code_page.h"
#include "bytes/code_pages.h"
#include "bytes/utf8.h"
#include "cards/card_object.h"
#include "cards/cardfile_document.h"
#include "cli/cli_context.h"
#include "cli/cli_input.h"
#include "cli/cli_report.h"

namespace {

// Standard output, gathered and written in large pieces.
class output_buffer {
public:
    // Sends whatever an early exit left behind. After an explicit flush the buffer is empty, so
    // nothing is written twice.
    ~output_buffer() { flush(); }
    std::string& text() { return text_; }
    // Called between cards, so a piece may run past 65536 bytes by as much as the last card added,
    // and a card is never cut by the threshold itself.
    void maybe_flush() {
        if (text_.size() >= (1u << 16)) flush();
    }
    // write may take fewer bytes than it was offered, so the loop goes on from done until all are
    // out. A failure is remembered in failed_ and not reset: a later flush of an empty buffer
    // still returns false, which lets the final call in run_info and run_cat tell of a piece lost
    // midway.
    bool flush() {
        size_t done = 0;
        while (done < text_.size()) {
            ssize_t n = ::write(STDOUT_FILENO, text_.data() + done, text_.size() - done);
            if (n <= 0) {
                failed_ = true;
                break;
            }
            done += size_t(n);
        }
        // Cleared after a failure too, so that the destructor does not try the same bytes again.
        text_.clear();
        return !failed_;
    }
    bool failed() const { return failed_; }

private:
    std::string text_;
    bool failed_ = false;
};

// The UTF-8 form of each byte of the Cardfile code page, made once the
// options have chosen it.
struct utf8_table {
    // Asks the code page about all 256 byte values once, so that append_card_text needs a lookup
    // and no conversion per character.
    explicit utf8_table(uint16_t code_page) {
        for (int b = 0; b < 256; ++b) {
            std::string bytes;
            utf8_append(bytes, code_page_to_unicode(code_page, static_cast<unsigned char>(b)));
            length[b] = static_cast<unsigned char>(bytes.size());
            // copy adds no terminator, and byte 0 has a form too, so a form must be read with its
            // length and not as a C string. Four bytes are the most that UTF-8 needs for a
            // character.
            bytes.copy(form[b], bytes.size());
        }
    }
    char form[256][4] = {};
    unsigned char length[256] = {};
};

// A card's bytes as UTF-8, every line ending as a line feed. Runs of ASCII,
// nearly all of a text, go over in one piece.
void append_card_text(std::string& out, const std::string& bytes) {
    // Built on the first call and kept for the rest of the process, so the code page must be
    // settled before any text goes through here.
    static const utf8_table table(CARDFILE_CODE_PAGE());
    const char* p = bytes.data();
    const char* end = p + bytes.size();
    while (p < end) {
        const char* run = p;
        while (p < end && static_cast<unsigned char>(*p) < 0x80 && *p != '\r') ++p;
        out.append(run, size_t(p - run));
        if (p == end) break;
        auto b = static_cast<unsigned char>(*p++);
        // Drops the carriage return of a pair and leaves the line feed to the next run: "a\r\nb"
        // goes out as "a", then "\nb". A carriage return with no line feed after it goes through
        // the table like a byte above 0x7F.
        if (b == '\r' && p < end && *p == '\n') continue;
        out.append(table.form[b], table.length[b]);
    }
}

// Quotes the string and escapes what JSON forbids inside one. Bytes from 0x80 up pass through as
// they are, so the encoding of the input is that of the output.
void append_json_string(std::string& out, const std::string& utf8) {
    out.push_back('"');
    for (unsigned char c : utf8) {
        if (c == '"' || c == '\\') {
            out.push_back('\\');
            out.push_back(char(c));
        } else if (c < 0x20) {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\u%04x", c);
            out += escape;
        } else {
            out.push_back(char(c));
        }
    }
    out.push_back('"');
}

// Why a document did not load, in the words of the desktop's messages.
std::string load_failure(document_load result, const cardfile_document& document) {
    switch (result) {
    case document_load::cannot_open: return "Unable to open Cardfile";
    case document_load::not_a_cardfile: return "Error reading Cardfile: not a Cardfile";
    case document_load::unreadable_kind:
        // The kind comes from kind_seen(), since a failed load leaves the document's own kind() as
        // it was before.
        return std::string("This ") + cardfile_kind_name(document.kind_seen()) + " cannot be read";
    case document_load::damaged: return "Error reading Cardfile: the file is damaged";
    case document_load::too_large: return "Error reading Cardfile: more than a Cardfile can hold";
    case document_load::loaded: break;
    }
    return std::string();
}

// Gives false for a file to be passed over. The callers then note EXIT_FAILED and go on with the
// next file, so one bad file does not stop the rest.
bool load_document(const std::string& path, cardfile_document& document) {
    if (!cli_input_readable(path)) return false;
    document_load result = document.load(path.c_str());
    if (result != document_load::loaded) {
        cli_error(path, load_failure(result, document));
        return false;
    }
    return true;
}

// Adds an s for any number but 1: "1 card", "0 cards", "2 cards".
std::string counted(long n, const char* noun) { return std::to_string(n) + " " + noun + (n == 1 ? "" : "s"); }

struct info_options {
    std::vector<std::string> files;
    bool json = false;
};

// Prints one line or one JSON object per file that loads. Files that fail are told through
// cli_error and leave no entry, but the status stays EXIT_FAILED even when later files succeed.
int run_info(const info_options& options) {
    output_buffer out;
    int status = EXIT_OK;
    bool first = true;
    if (options.json) out.text() += "[";
    for (const std::string& path : options.files) {
        cardfile_document document;
        if (!load_document(path, document)) {
            status = EXIT_FAILED;
            continue;
        }
        long pictures = 0, objects = 0;
        // The data block opens with the picture's size or the object's
        // flag, 0 when the card has none.
        for (size_t i = 0; i < document.size(); ++i) {
            const std::string& object = document.card(i).object;
            // Both bytes are tested because the field is 16 bits wide: a picture size of 256 has
            // one zero byte and still counts. The kind of the file alone decides which of the two
            // counters goes up, so the other stays 0.
            if (object.size() >= 2 && (object[0] != '\0' || object[1] != '\0'))
                ++(document.kind() == cardfile_kind::mgc ? pictures : objects);
        }
        struct stat st {};
        // The size is asked of the file system after the load, and shown as 0 if the file can no
        // longer be examined.
        long long bytes = ::stat(path.c_str(), &st) == 0 ? (long long)st.st_size : 0;
        const char* kind = document.kind() == cardfile_kind::mgc ? "MGC" : "RRG";
        std::string name;
        append_card_text(name, path);
        if (options.json) {
            // The comma goes before an entry rather than after it, and first is cleared only once
            // a file has been printed, so a skipped file leaves no stray comma.
            out.text() += first ? "\n  {\"file\": " : ",\n  {\"file\": ";
            append_json_string(out.text(), path);
            out.text() += ", \"kind\": \"" + std::string(kind) + "\", \"cards\": " + std::to_string(document.size()) +
                          ", \"pictures\": " + std::to_string(pictures) + ", \"objects\": " + std::to_string(objects) +
                          ", \"bytes\": " + std::to_string(bytes) + "}";
        } else {
            out.text() += path + ": " + kind + ", " + counted(long(document.size()), "card") + ", " +
                          counted(pictures, "picture") + ", " + counted(objects, "object") + ", " +
                          counted(long(bytes), "byte") + "\n";
        }
        first = false;
    }
    // With no entry printed the result is "[]"; otherwise the closing bracket gets a line of its
    // own.
    if (options.json) out.text() += first ? "]\n" : "\n]\n";
    if (!out.flush()) {
        cli_error("standard output", "Error writing: " + cli_system_reason(errno));
        return EXIT_FAILED;
    }
    return status;
}

// Prints the cards of all files in the order given, with nothing between one file and the next but
// the blank line that ends each card.
int run_cat(const std::vector<std::string>& files) {
    output_buffer out;
    int status = EXIT_OK;
    for (const std::string& path : files) {
        cardfile_document document;
        if (!load_document(path, document)) {
            status = EXIT_FAILED;
            continue;
        }
        // An estimate to spare reallocations: 48 bytes cover a title of up to 40 characters and
        // the added line feeds, and an eighth more allows for characters that grow in UTF-8. The
        // string still grows if this falls short.
        size_t room = 0;
        for (size_t i = 0; i < document.size(); ++i) room += document.card(i).text.size() + 48;
        out.text().reserve(out.text().size() + room + room / 8);
        for (size_t i = 0; i < document.size(); ++i) {
            append_card_text(out.text(), document.title(i));
            out.text().push_back('\n');
            append_card_text(out.text(), document.text(i));
            // Ends the text's last line if it does not end itself, so that the next line feed
            // makes a blank line. Title "A" with text "x" gives "A\nx\n\n"; with an empty text it
            // gives "A\n\n".
            if (!document.text(i).empty() && document.text(i).back() != '\n') out.text().push_back('\n');
            out.text().push_back('\n');
            out.maybe_flush();
        }
    }
    if (!out.flush()) {
        cli_error("standard output", "Error writing: " + cli_system_reason(errno));
        return EXIT_FAILED;
    }
    return status;
}

}  // namespace

// CLI11 fills the option variables while parsing, after this function has returned. They are
// therefore shared pointers that the callbacks hold by value, while run is held by reference and
// must outlive the parse.
void add_reading_commands(CLI::App& app, cli_run& run) {
    auto info = std::make_shared<info_options>();
    CLI::App* info_app = app.add_subcommand("info", "Show each Cardfile's kind, cards, pictures, objects and bytes");
    info_app->add_option("FILE", info->files, "Cardfiles")->required();
    info_app->add_flag("--json", info->json, "A JSON array, one object per file");
    info_app->callback([&run, info] { run.status = run_info(*info); });

    auto cat = std::make_shared<std::vector<std::string>>();
    CLI::App* cat_app =
        app.add_subcommand("cat", "Print each card: its index line, its text and a blank line, in UTF-8");
    cat_app->add_option("FILE", *cat, "Cardfiles")->required();
    cat_app->callback([&run, cat] { run.status = run_cat(*cat); });
}
