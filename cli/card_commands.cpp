// info, cat, merge and extract: the commands on Cardfiles themselves.
#include <CLI/CLI.hpp>

#include <cstdio>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "bytes/cardfile_code_page.h"
#include "bytes/code_pages.h"
#include "bytes/utf8.h"
#include "cards/card_list.h"
#include "cards/card_object.h"
#include "cards/cardfile_document.h"
#include "cli/cli_context.h"
#include "cli/cli_engine.h"
#include "cli/cli_output.h"
#include "cli/cli_report.h"
#include "common/settings.h"
#include "operations/merge_extract.h"

namespace {


// Standard output, gathered and written in large pieces.
class output_buffer {
public:
    ~output_buffer() { flush(); }
    std::string& text() { return text_; }
    void maybe_flush()
    {
        if (text_.size() >= (1u << 16))
            flush();
    }
    bool flush()
    {
        size_t done = 0;
        while (done < text_.size()) {
            ssize_t n = ::write(STDOUT_FILENO, text_.data() + done, text_.size() - done);
            if (n <= 0) {
                failed_ = true;
                break;
            }
            done += size_t(n);
        }
        text_.clear();
        return !failed_;
    }
    bool failed() const { return failed_; }

private:
    std::string text_;
    bool failed_ = false;
};

// A card's bytes as UTF-8, every line ending as a line feed.
void append_card_text(std::string& out, const std::string& bytes)
{
    const uint16_t code_page = CARDFILE_CODE_PAGE();
    for (size_t i = 0; i < bytes.size(); ++i) {
        auto b = static_cast<unsigned char>(bytes[i]);
        if (b == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n')
            continue;
        if (b < 0x80)
            out.push_back(char(b));
        else
            utf8_append(out, code_page_to_unicode(code_page, b));
    }
}

void append_json_string(std::string& out, const std::string& utf8)
{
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
std::string load_failure(document_load result, const cardfile_document& document)
{
    switch (result) {
    case document_load::cannot_open:
        return "Unable to open Cardfile";
    case document_load::not_a_cardfile:
        return "Error reading Cardfile: not a Cardfile";
    case document_load::unreadable_kind:
        return std::string("This ") + cardfile_kind_name(document.kind_seen()) + " cannot be read";
    case document_load::damaged:
        return "Error reading Cardfile: the file is damaged";
    case document_load::too_large:
        return "Error reading Cardfile: more than a Cardfile can hold";
    case document_load::loaded:
        break;
    }
    return std::string();
}

bool load_document(const std::string& path, cardfile_document& document)
{
    if (!cli_input_readable(path))
        return false;
    document_load result = document.load(path.c_str());
    if (result != document_load::loaded) {
        cli_error(path, load_failure(result, document));
        return false;
    }
    return true;
}

std::string counted(long n, const char* noun)
{
    return std::to_string(n) + " " + noun + (n == 1 ? "" : "s");
}

struct info_options {
    std::vector<std::string> files;
    bool json = false;
};

int run_info(const info_options& options)
{
    output_buffer out;
    int status = EXIT_OK;
    bool first = true;
    if (options.json)
        out.text() += "[";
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
            if (object.size() >= 2 && (object[0] != '\0' || object[1] != '\0'))
                ++(document.kind() == cardfile_kind::mgc ? pictures : objects);
        }
        struct stat st {};
        long long bytes = ::stat(path.c_str(), &st) == 0 ? (long long)st.st_size : 0;
        const char* kind = document.kind() == cardfile_kind::mgc ? "MGC" : "RRG";
        std::string name;
        append_card_text(name, path);
        if (options.json) {
            out.text() += first ? "\n  {\"file\": " : ",\n  {\"file\": ";
            append_json_string(out.text(), path);
            out.text() += ", \"kind\": \"" + std::string(kind) + "\", \"cards\": " + std::to_string(document.size()) +
                          ", \"pictures\": " + std::to_string(pictures) + ", \"objects\": " +
                          std::to_string(objects) + ", \"bytes\": " + std::to_string(bytes) + "}";
        } else {
            out.text() += path + ": " + kind + ", " + counted(long(document.size()), "card") + ", " +
                          counted(pictures, "picture") + ", " + counted(objects, "object") + ", " +
                          counted(long(bytes), "byte") + "\n";
        }
        first = false;
    }
    if (options.json)
        out.text() += first ? "]\n" : "\n]\n";
    if (!out.flush()) {
        cli_error("standard output", "Error writing: " + cli_system_reason(errno));
        return EXIT_FAILED;
    }
    return status;
}

int run_cat(const std::vector<std::string>& files)
{
    output_buffer out;
    int status = EXIT_OK;
    for (const std::string& path : files) {
        cardfile_document document;
        if (!load_document(path, document)) {
            status = EXIT_FAILED;
            continue;
        }
        for (size_t i = 0; i < document.size(); ++i) {
            append_card_text(out.text(), document.title(i));
            out.text().push_back('\n');
            append_card_text(out.text(), document.text(i));
            if (!document.text(i).empty() && document.text(i).back() != '\n')
                out.text().push_back('\n');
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

struct merge_options {
    std::string first, second, output;
    std::string match;
    bool with_case = false;
};

int run_merge(const cli_run& run, const merge_options& options)
{
    if (!cli_engine_start(run))
        return EXIT_FAILED;
    // The program's default matches titles ignoring case; --settings takes
    // the profile's, and what is given here goes over either.
    if (!options.match.empty()) {
        settings->merge_no_dup = options.match == "none" ? 0 : 1;
        if (options.match == "title")
            settings->merge_criteria = 0;
        else if (options.match == "first-line")
            settings->merge_criteria = 1;
        else if (options.match == "text")
            settings->merge_criteria = 2;
    }
    if (options.with_case)
        settings->merge_no_case = 0;
    return cli_reported([&] {
        if (!cli_read_cardfile(options.first, 0))
            return EXIT_FAILED;
        int16_t flags = merge_second_flags(settings->merge_no_dup, settings->merge_criteria, settings->merge_no_case);
        if (!cli_read_cardfile(options.second, flags))
            return EXIT_FAILED;
        return cli_save_cards(run, options.output);
    });
}

struct extract_options {
    std::vector<std::string> sources;
    std::string output;
    std::string title, text;
    std::string title_test, text_test;
    bool title_not = false, text_not = false;
    bool with_case = false;
};

int16_t test_mode(const std::string& test)
{
    return test == "start" ? 1 : test == "contain" ? 2 : 0;
}

int run_extract(const cli_run& run, const extract_options& options, const CLI::App& sub)
{
    if (!cli_engine_start(run))
        return EXIT_FAILED;
    if (sub.count("--title") != 0 &&
        !cli_card_text("--title", options.title, settings->extract_title, sizeof settings->extract_title))
        return EXIT_USAGE;
    if (sub.count("--text") != 0 &&
        !cli_card_text("--text", options.text, settings->extract_text, sizeof settings->extract_text))
        return EXIT_USAGE;
    if (!options.title_test.empty())
        settings->extract_title_mode = test_mode(options.title_test);
    if (!options.text_test.empty())
        settings->extract_text_mode = test_mode(options.text_test);
    if (options.title_not)
        settings->extract_title_not = 1;
    if (options.text_not)
        settings->extract_text_not = 1;
    if (options.with_case)
        settings->extract_no_case = 0;
    return run_jobs(run, {"extract"}, options.sources, options.output, ".crd", cli_given_options(run, sub),
                    [&](const cli_job& job) {
                        return cli_reported([&] {
                            for (const std::string& source : job.inputs)
                                if (!cli_read_cardfile(source, EXTRACT_READ_FLAGS))
                                    return EXIT_FAILED;
                            MARK_CARDS(EXTRACT_FILTER);
                            return cli_save_cards(run, job.output);
                        });
                    });
}

const std::vector<std::string> tests{"match", "start", "contain"};

}  // namespace

void add_card_commands(CLI::App& app, cli_run& run)
{
    auto info = std::make_shared<info_options>();
    CLI::App* info_app = app.add_subcommand("info", "Show each Cardfile's kind, cards, pictures, objects and bytes");
    info_app->add_option("FILE", info->files, "Cardfiles")->required();
    info_app->add_flag("--json", info->json, "A JSON array, one object per file");
    info_app->callback([info] { cli_status = run_info(*info); });

    auto cat = std::make_shared<std::vector<std::string>>();
    CLI::App* cat_app =
        app.add_subcommand("cat", "Print each card: its index line, its text and a blank line, in UTF-8");
    cat_app->add_option("FILE", *cat, "Cardfiles")->required();
    cat_app->callback([cat] { cli_status = run_cat(*cat); });

    auto merge = std::make_shared<merge_options>();
    CLI::App* merge_app = app.add_subcommand("merge", "Merge two Cardfiles into a new one");
    merge_app->add_option("FIRST", merge->first, "The first Cardfile")->required();
    merge_app->add_option("SECOND", merge->second, "The second Cardfile, whose matching cards are left out")
        ->required();
    merge_app->add_option("-o,--output", merge->output, "The Cardfile to write")->required();
    merge_app->add_option("--match", merge->match, "Which cards of the second match one of the first (default: title)")
        ->check(CLI::IsMember({"none", "title", "first-line", "text"}));
    merge_app->add_flag("--case", merge->with_case, "Matching cards agree in case too");
    merge_app->callback([&run, merge] { cli_status = run_merge(run, *merge); });

    auto extract = std::make_shared<extract_options>();
    CLI::App* extract_app = app.add_subcommand("extract", "Write the cards whose title and text meet the criteria");
    extract_app->add_option("SOURCE", extract->sources, "Source Cardfiles")->required();
    extract_app->add_option("-o,--output", extract->output, "The Cardfile to write, or a folder for several sources")
        ->required();
    extract_app->add_option("--title", extract->title, "The title's string (empty: any title)");
    extract_app->add_option("--title-test", extract->title_test, "How the title meets it (default: match)")
        ->check(CLI::IsMember(tests));
    extract_app->add_flag("--title-not", extract->title_not, "Take the titles that do not meet it");
    extract_app->add_option("--text", extract->text, "The text's string (empty: any text)");
    extract_app->add_option("--text-test", extract->text_test, "How the text meets it (default: match)")
        ->check(CLI::IsMember(tests));
    extract_app->add_flag("--text-not", extract->text_not, "Take the texts that do not meet it");
    extract_app->add_flag("--case", extract->with_case, "Compare with case");
    extract_app->callback([&run, extract, extract_app] { cli_status = run_extract(run, *extract, *extract_app); });
}
