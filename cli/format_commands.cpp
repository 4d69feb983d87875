// export csv|vcard|json|html|pictures and import csv|vcard|json: the formats
// of today's programs, on the same format modules as the desktop's Convert
// menu and the viewer.
#include <CLI/CLI.hpp>

#include <unistd.h>

#include <memory>
#include <string>
#include <vector>

#include "bytes/cardfile_code_page.h"
#include "cards/card_list.h"
#include "cli/cli_context.h"
#include "cli/cli_engine.h"
#include "cli/cli_output.h"
#include "cli/cli_report.h"
#include "common/status_line.h"
#include "convert/format_files.h"

namespace {

// Registers the export and import subcommands for each file format and runs them.
// add_format_commands gives each subcommand its own format_options record, which CLI11 fills while
// parsing; the subcommand's callback then hands it to run_export or run_import, whose result
// becomes run.status. Both start the engine first and pass the work to run_jobs, except for
// picture export, which loops over its inputs itself. Exports and the JSON import work on
// cardfile_document objects, while CSV and vCard imports collect their cards in the shared card
// list and save from there.
struct format_options {
    std::vector<std::string> inputs;
    std::string output;
    // Holds "comma" even when the option is absent, so run_import has to ask sub.count whether it
    // was given.
    std::string separator = "comma";
    bool bom = false;
    int vcard_version = 4;
    bool lines_as_columns = false;
    // Two flags because the defaults differ: import takes the first row as a card unless header is
    // set, export writes a header row unless no_header is set.
    bool header = false;
    bool no_header = false;
    int title_column = 1;
    std::string text_columns;
    // "auto" is a choice for import only; run_export tests just for "codepage", so there the
    // default means UTF-8.
    std::string charset = "auto";
};

// Any name but semicolon and tab gives a comma; the IsMember checks on --separator keep other
// words from getting this far.
char separator_of(const std::string& name) { return name == "semicolon" ? ';' : name == "tab" ? '\t' : ','; }

// Column numbers counted from 1, as "3,2,5"; false on anything else.
bool columns_of(const std::string& text, std::vector<size_t>* columns) {
    columns->clear();
    size_t start = 0;
    // The test is <= so that a trailing comma shows up as an empty last item and is refused: for
    // "2," start becomes 2, equal to the size. An empty text fails the same way. After a last item
    // with no comma behind it, start is size + 1 and the loop ends.
    while (start <= text.size()) {
        size_t comma = text.find(',', start);
        if (comma == std::string::npos) comma = text.size();
        const std::string item = text.substr(start, comma - start);
        // Five digits at most and nothing but digits means std::stol below can neither overflow
        // nor meet text it cannot read, so it does not throw.
        if (item.empty() || item.size() > 5 || item.find_first_not_of("0123456789") != std::string::npos) return false;
        const long n = std::stol(item);
        if (n < 1) return false;
        // Stored from 0 in the order typed: "3,2,5" gives 2, 1, 4. When a later item is refused,
        // the earlier ones are still in the vector, so the caller must not use it after false.
        columns->push_back(size_t(n - 1));
        start = comma + 1;
    }
    return !columns->empty();
}

// Reports its own error before returning false, so the caller only has to return a failure. The
// check on replacing an existing file is made for named files, not for standard output.
bool write_output(const cli_run& run, const std::string& output, const std::string& bytes) {
    if (output == "-") {
        size_t done = 0;
        while (done < bytes.size()) {
            // write may take fewer bytes than offered, as a pipe often does, so each turn goes on
            // from the count already done.
            const ssize_t n = ::write(STDOUT_FILENO, bytes.data() + done, bytes.size() - done);
            if (n <= 0) {
                cli_error("standard output", cli_system_reason(errno));
                return false;
            }
            done += size_t(n);
        }
        return true;
    }
    if (!cli_output_allowed(run, output)) return false;
    std::string reason;
    if (!write_format_file(output, bytes, &reason)) {
        cli_error(output, reason);
        return false;
    }
    return true;
}

// Returns the exit status for run.status. The engine has to be started before the code page is
// read, because --settings can change it.
int run_export(const cli_run& run, export_format format, const format_options& o, const CLI::App& sub) {
    if (!cli_engine_start(run)) return EXIT_FAILED;
    // The program's --codepage, or the profile's with --settings.
    const uint16_t code_page = CARDFILE_CODE_PAGE();
    if (format == export_format::pictures) {
        // Every input's pictures into the one folder, each name unique there.
        return cli_reported([&] {
            picture_files_result total;
            // The first input that fails ends the command; pictures already exported from earlier
            // inputs stay in the folder, but the closing status line is not given.
            for (const std::string& input : o.inputs) {
                cli_set_file(input);
                cardfile_document document;
                std::string reason;
                if (!load_format_document(input, &document, &reason)) {
                    cli_error(input, reason);
                    return EXIT_FAILED;
                }
                // A fresh result for each input, added to the total afterwards, so that the one
                // status line counts all inputs together.
                picture_files_result written;
                if (!export_picture_files(document, o.output, code_page, &written, &reason)) {
                    cli_error(o.output, reason);
                    return EXIT_FAILED;
                }
                total.written.insert(total.written.end(), written.written.begin(), written.written.end());
                total.pictures += written.pictures;
                total.objects_skipped += written.objects_skipped;
                total.pictures_damaged += written.pictures_damaged;
            }
            STATUS_TEXT(pictures_written_text(total, o.output));
            return EXIT_OK;
        });
    }
    return run_jobs(
        run, {"export", sub.get_name()}, o.inputs, o.output, export_format_extension(format),
        cli_given_options(run, sub), [&](const cli_job& job) {
            return cli_reported([&] {
                // Several inputs in one job would have to be joined into one document, which the
                // JSON format refuses; with a folder as output, each job is expected to carry one
                // input.
                if (format == export_format::json && job.inputs.size() > 1) {
                    cli_error(job.output, "a JSON document holds one Cardfile; give -o a folder for several");
                    return EXIT_FAILED;
                }
                std::vector<cardfile_document> documents;
                for (const std::string& input : job.inputs) {
                    cli_set_file(input);
                    // The document is made in the vector first and loaded in place, which spares a
                    // copy; a failed load leaves the job at once, so the half-filled entry is
                    // never joined.
                    documents.emplace_back();
                    std::string reason;
                    if (!load_format_document(input, &documents.back(), &reason)) {
                        cli_error(input, reason);
                        return EXIT_FAILED;
                    }
                }
                const cardfile_document document = joined_documents(documents);
                export_options options;
                options.csv.separator = separator_of(o.separator);
                options.csv.bom = o.bom;
                options.csv.lines_as_columns = o.lines_as_columns;
                options.csv.header = !o.no_header;
                options.csv.utf8 = o.charset != "codepage";
                options.vcard.version = o.vcard_version;
                options.code_page = code_page;
                const std::string& first = job.inputs.front();
                // The title is the first input's file name without its folders: "a/b.crd" gives
                // "b.crd". With no slash rfind gives npos, and npos + 1 wraps to 0, so the whole
                // name is kept.
                options.page_title = first.substr(first.rfind('/') + 1);
                cli_set_file(job.output);
                // write_output has already reported the reason, so nothing is added here.
                if (!write_output(run, job.output, export_bytes(format, document, options))) return EXIT_FAILED;
                STATUS_CARDS_WRITTEN(long(document.size()), job.output == "-" ? "standard output" : job.output);
                return EXIT_OK;
            });
        });
}

// Returns the exit status for run.status. The options are built once, before run_jobs, and each
// job reads the same set by reference.
int run_import(const cli_run& run, import_format format, const format_options& o, const CLI::App& sub) {
    if (!cli_engine_start(run)) return EXIT_FAILED;
    import_options options;
    // 0 stands for "not given" and leaves the choice to the importer. The format must be tested
    // first: only the csv subcommand has --separator, and CLI11's count throws for an option that
    // was never added.
    options.csv.separator = format == import_format::csv && sub.count("--separator") ? separator_of(o.separator) : 0;
    options.csv.header = o.header;
    options.csv_header_given = true;  // no guessing at the shell: --header says
    // From the user's count to an index from 0: column 1 becomes 0. The range check on
    // --title-column keeps the subtraction from going below zero.
    options.csv.title_column = size_t(o.title_column - 1);
    options.csv.encoding = o.charset == "utf-8"      ? text_encoding::utf8
                           : o.charset == "codepage" ? text_encoding::code_page
                                                     : text_encoding::automatic;
    options.csv.code_page = CARDFILE_CODE_PAGE();
    options.vcard.encoding = options.csv.encoding;
    options.vcard.code_page = options.csv.code_page;
    // Parsed before any job starts, so that a mistyped list ends as a usage error with no file
    // written. Without the option the vector is left as import_options made it.
    if (!o.text_columns.empty() && !columns_of(o.text_columns, &options.csv.text_columns)) {
        cli_error("", "--text-columns: column numbers from 1, separated by commas, as 2,3");
        return EXIT_USAGE;
    }
    return run_jobs(run, {"import", sub.get_name()}, o.inputs, o.output, ".crd", cli_given_options(run, sub),
                    [&](const cli_job& job) {
                        return cli_reported([&] {
                            // JSON rebuilds a whole document and saves it directly, without
                            // passing through the card list as the other formats do.
                            if (format == import_format::json) {
                                if (job.inputs.size() > 1) {
                                    cli_error(job.output,
                                              "a JSON document rebuilds one Cardfile; give -o a folder for several");
                                    return EXIT_FAILED;
                                }
                                cli_set_file(job.inputs[0]);
                                cardfile_document document;
                                json_import_result result;
                                std::string reason;
                                if (!import_json_document(job.inputs[0], &document, &result, &reason)) {
                                    cli_error(job.inputs[0], reason);
                                    return EXIT_FAILED;
                                }
                                const std::string out = cli_cardfile_path(job.output);
                                cli_set_file(out);
                                // Asked about the completed path, the one that save will really
                                // write, not about job.output as typed.
                                if (!cli_output_allowed(run, out)) return EXIT_FAILED;
                                if (!document.save(out.c_str())) {
                                    cli_error(out, "Error writing Cardfile: " + cli_system_reason(errno));
                                    return EXIT_FAILED;
                                }
                                STATUS_IMPORT_NOTE(tally_text(result.tally));
                                // The last argument is the number of cards left unsaved, as in
                                // SAVE_CARDS; a document is saved whole, so it is 0.
                                STATUS_CARDS_SAVED(long(document.size()), {out}, 0);
                                return EXIT_OK;
                            }
                            // One tally for the whole job: each import_cards call adds to it, and
                            // it is reported once after the last input.
                            import_tally tally;
                            for (const std::string& input : job.inputs) {
                                cli_set_file(input);
                                std::vector<imported_card> cards;
                                std::string reason;
                                if (!import_cards(format, input, options, &cards, &tally, &reason)) {
                                    cli_error(input, reason);
                                    return EXIT_FAILED;
                                }
                                // An input's cards join the list only after its whole import
                                // succeeded. If a later input fails, the job returns before
                                // cli_save_cards, so no Cardfile is written from a partial list.
                                for (const imported_card& card : cards) ADD_IMPORTED_CARD(card);
                            }
                            STATUS_IMPORT_NOTE(tally_report(tally));
                            return cli_save_cards(run, job.output);
                        });
                    });
}

void add_charset(CLI::App* sub, format_options& o, bool automatic) {
    if (automatic)
        sub->add_option(
               "--charset", o.charset,
               "The file's characters: auto (UTF-8 when it is valid UTF-8), utf-8, or codepage (default: auto)")
            ->check(CLI::IsMember({"auto", "utf-8", "codepage"}));
}

void add_export(CLI::App* group, cli_run& run, const char* name, const char* help, export_format format) {
    // Shared because this function returns long before parsing: CLI11 keeps references to these
    // fields, and the callback's copy of the pointer keeps the record alive until the command has
    // run. run is captured by reference and must outlive app.
    auto o = std::make_shared<format_options>();
    CLI::App* sub = group->add_subcommand(name, help);
    sub->add_option("CARDFILE", o->inputs, "Cardfiles to convert")->required();
    if (format == export_format::pictures)
        sub->add_option("-o,--output", o->output, "The folder to write the pictures into (made when missing)")
            ->required();
    else
        sub->add_option("-o,--output", o->output, "The file to write, - for standard output, or a folder for several")
            ->required();
    // Options are added just to the format that uses them, so CLI11 rejects them elsewhere as
    // unknown and run_export sees the defaults.
    if (format == export_format::csv) {
        sub->add_option("--separator", o->separator, "comma, semicolon or tab (default: comma)")
            ->check(CLI::IsMember({"comma", "semicolon", "tab"}));
        sub->add_flag("--bom", o->bom, "A UTF-8 byte-order mark in front, for spreadsheets that want one");
        sub->add_flag("--lines-as-columns", o->lines_as_columns, "Each line of the text in a column of its own");
        sub->add_flag("--no-header", o->no_header, "No first row of column names");
        sub->add_option("--charset", o->charset, "utf-8, or codepage for the Cardfile's own bytes (default: utf-8)")
            ->check(CLI::IsMember({"utf-8", "codepage"}));
    }
    if (format == export_format::vcard)
        sub->add_option("--vcard-version", o->vcard_version, "4 (RFC 6350) or 3, for older address books (default: 4)")
            ->check(CLI::IsMember({3, 4}));
    // Passes false because csv has registered its own --charset above, without auto; CLI11 throws
    // when the same option name is added twice to a subcommand.
    add_charset(sub, *o, false);
    sub->callback([&run, format, o, sub] { run.status = run_export(run, format, *o, *sub); });
}

void add_import(CLI::App* group, cli_run& run, const char* name, const char* help, import_format format) {
    // Kept alive by the callback's copy, as in add_export.
    auto o = std::make_shared<format_options>();
    CLI::App* sub = group->add_subcommand(name, help);
    sub->add_option("INPUT", o->inputs, "Files to convert")->required();
    sub->add_option("-o,--output", o->output, "The Cardfile to write, or a folder for several inputs")->required();
    if (format == import_format::csv) {
        // The help names no fixed default, because an omitted separator reaches the importer as 0
        // instead of the field's "comma".
        sub->add_option("--separator", o->separator,
                        "comma, semicolon or tab (default: the one the first row holds most of)")
            ->check(CLI::IsMember({"comma", "semicolon", "tab"}));
        sub->add_flag("--header", o->header, "The first row names the columns and gives no card");
        sub->add_option("--title-column", o->title_column, "The column of the index line, from 1 (default: 1)")
            ->check(CLI::Range(1, 100000));
        sub->add_option("--text-columns", o->text_columns,
                        "The columns of the text lines, as 2,3 (default: every column after the index line's)");
    }
    if (format != import_format::json) add_charset(sub, *o, true);
    sub->callback([&run, format, o, sub] { run.status = run_import(run, format, *o, *sub); });
}

}  // namespace

// The export and import groups must exist already, since CLI11's get_subcommand throws for an
// unknown name; the adder that creates them therefore has to run before this one.
void add_format_commands(CLI::App& app, cli_run& run) {
    CLI::App* export_group = app.get_subcommand("export");
    add_export(export_group, run, "csv", "CSV (RFC 4180) for spreadsheets: Title,Text, one row per card",
               export_format::csv);
    add_export(export_group, run, "vcard", "vCard contacts for address books, one per card", export_format::vcard);
    add_export(export_group, run, "json", "JSON that rebuilds the Cardfile byte for byte", export_format::json);
    add_export(export_group, run, "html", "One HTML page of index cards, for reading and printing",
               export_format::html);
    add_export(export_group, run, "pictures", "Each card's picture as PNG (metafiles also as .wmf) into a folder",
               export_format::pictures);
    CLI::App* import_group = app.get_subcommand("import");
    add_import(import_group, run, "csv", "CSV: the first column the index line, each further one a line of text",
               import_format::csv);
    add_import(import_group, run, "vcard", "vCard 2.1, 3.0 and 4.0: one card per contact", import_format::vcard);
    add_import(import_group, run, "json", "A JSON document of export json: its Cardfile again", import_format::json);
}
