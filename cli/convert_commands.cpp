// import text|phonebook|dbase and export text: the conversions of the
// desktop's Convert menu.
#include <CLI/CLI.hpp>

#include <string>
#include <vector>

#include "cards/card_list.h"
#include "cli/cli_context.h"
#include "cli/cli_engine.h"
#include "cli/cli_output.h"
#include "cli/cli_report.h"
#include "common/settings.h"
#include "convert/charset.h"
#include "convert/convert.h"
#include "convert/dbf_reader.h"

namespace {

// The values CLI11 fills in while parsing. A field left at 0, empty or false means that the option
// was not given, and the setting it would change then stays as cli_engine_start made it.
struct convert_options {
    std::vector<std::string> inputs;
    std::string output;
    int delimiter = 0;  // 0: not given
    std::string charset;
    std::string fields;
    bool name_and_number = false;
};

using importer = int16_t (*)(const char* name);

// The delimited text options of the desktop's Text options.
void apply_text_options(const convert_options& options) {
    if (options.delimiter != 0) settings->text_delimiter = int16_t(options.delimiter);
    // "codepage" takes the last branch; the check on --charset lets no fourth word through.
    if (!options.charset.empty())
        settings->text_charset = options.charset == "utf-8"  ? TEXT_CHARSET_UTF8
                                 : options.charset == "auto" ? TEXT_CHARSET_AUTOMATIC
                                                             : TEXT_CHARSET_ANSI;
}

// Replaces the whole list instead of adding to it, and disposes of the old one, so no element or
// text taken from the old list may be used afterwards.
void replace_list(SLIST* list, const std::vector<std::string>& items) {
    if (*list != nullptr) SLIST_DISPOSE(*list);
    *list = SLIST_NEW();
    for (const std::string& item : items) SLIST_ADD(*list, nullptr, item.c_str(), 0);
}

// Empty items are dropped and spaces are kept: "NAME,,PHONE" gives "NAME" and "PHONE", while
// "NAME, PHONE" gives " PHONE" with its space as the second item.
std::vector<std::string> split_commas(const std::string& text) {
    std::vector<std::string> items;
    size_t start = 0;
    for (;;) {
        size_t comma = text.find(',', start);
        std::string item = text.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        if (!item.empty()) items.push_back(item);
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    return items;
}

// Without --fields (and without --settings), a dBASE file gives every
// field of its own, in order.
bool take_every_field(const std::string& path) {
    // A file can be opened and still have a bad status, so it is closed on that path too. The
    // field list is then left as it was.
    DBF_FILE* file = DBF_OPEN(path.c_str());
    if (file == nullptr || DBF_STATUS(file) != 0) {
        if (file != nullptr) DBF_CLOSE(file);
        return false;
    }
    // The names are copied into strings of their own, so the list can be built after the file is
    // closed.
    std::vector<std::string> names;
    for (int16_t i = 0; i < file->field_count && i < DBF_MAX_FIELDS; ++i) names.push_back(file->fields[i].name);
    DBF_CLOSE(file);
    replace_list(&settings->dbf_fields, names);
    return true;
}

// Names the first field asked for that the file has not, before the import
// refuses the file for it, so that the message says which one it is.
bool fields_found(const std::string& path) {
    DBF_FILE* file = DBF_OPEN(path.c_str());
    if (file == nullptr || DBF_STATUS(file) != 0) {
        if (file != nullptr) DBF_CLOSE(file);
        return true;  // the import tells why the file is refused
    }
    bool found = true;
    // Ends at the first missing name, so one message is told per file; empty names are passed
    // over.
    for (SLIST_ELT e = SLIST_FIRST(settings->dbf_fields); e != nullptr && found;
         e = SLIST_NEXT(settings->dbf_fields, e)) {
        const char* name = SLIST_GET(settings->dbf_fields, e, nullptr);
        if (name != nullptr && *name != '\0' && DBF_FIND_FIELD(file, name) == -1) {
            cli_error(path, std::string("Field not found in .dbf file: ") + name);
            found = false;
        }
    }
    DBF_CLOSE(file);
    return found;
}

// Runs in the parent and again in each child that run_jobs starts. Settings made here do not reach
// a child, which is why the given options are handed on for it to apply itself.
int run_import(const cli_run& run, const char* kind, importer import, const convert_options& options,
               const CLI::App& sub) {
    // Comes first because it makes the settings that the lines below change; options given on the
    // command line thus win over the profile.
    if (!cli_engine_start(run)) return EXIT_FAILED;
    apply_text_options(options);
    if (options.name_and_number) settings->pbk_format = 1;
    // Asks whether the option was given, not whether its text is empty, so that a given list is
    // not taken for the default of every field.
    bool fields_given = sub.count("--fields") != 0;
    if (fields_given) replace_list(&settings->dbf_fields, split_commas(options.fields));
    // With --settings the profile's field list stands, and it is checked against each file like
    // one given with --fields.
    const bool every_field = std::string(kind) == "dbase" && !fields_given && !run.use_profile;
    // The work may capture by reference, since run_jobs calls it, if at all, before returning. The
    // extension ".crd" also makes run_jobs check the names as cli_save_cards will form them.
    return run_jobs(run, {"import", kind}, options.inputs, options.output, ".crd", cli_given_options(run, sub),
                    [&](const cli_job& job) {
                        return cli_reported([&] {
                            for (const std::string& input : job.inputs) {
                                // Error boxes that the import raises are told under this name, so
                                // it must be set before each input.
                                cli_set_file(input);
                                if (!cli_input_readable(input)) return EXIT_FAILED;
                                // A file whose header is refused is told by the
                                // import itself, as the desktop tells it.
                                if (every_field)
                                    take_every_field(input);
                                else if (std::string(kind) == "dbase" && !fields_found(input))
                                    return EXIT_FAILED;
                                // The first input that fails ends the job before the save, so no
                                // Cardfile is written from only some of the inputs.
                                if (import(input.c_str()) != 0) return EXIT_FAILED;
                            }
                            return cli_save_cards(run, job.output);
                        });
                    });
}

// Follows the same path as run_import, with the card list filled by cli_read_cardfile and written
// as text. Into a folder "out", "a/names.crd" becomes "out/names.txt"; for a plain file or "-",
// one job in this process takes all inputs.
int run_export(const cli_run& run, const convert_options& options, const CLI::App& sub) {
    if (!cli_engine_start(run)) return EXIT_FAILED;
    apply_text_options(options);
    return run_jobs(run, {"export", "text"}, options.inputs, options.output, ".txt", cli_given_options(run, sub),
                    [&](const cli_job& job) {
                        return cli_reported([&] {
                            for (const std::string& input : job.inputs)
                                if (!cli_read_cardfile(input, 0)) return EXIT_FAILED;
                            // Reached only when every input was read, so a failed read leaves an
                            // existing output file untouched.
                            return cli_write_text(run, job.output);
                        });
                    });
}

void add_text_options(CLI::App* sub, convert_options& options) {
    // The range keeps 0 free to mean "not given", and its upper end fits the unsigned char that
    // cli_write_text makes of the setting.
    sub->add_option("--delimiter", options.delimiter, "The delimiter's decimal character code (default: 9, a tab)")
        ->check(CLI::Range(1, 255));
    sub->add_option("--charset", options.charset,
                    "The text file's characters: codepage (the Cardfile code page, see --codepage), utf-8, or "
                    "auto (default: UTF-8 where the file's bytes are UTF-8 beyond ASCII or start with a byte-order "
                    "mark, else the code page; an export under auto writes UTF-8)")
        ->check(CLI::IsMember({"codepage", "utf-8", "auto"}));
}

CLI::App* add_import(CLI::App* import_app, cli_run& run, const char* kind, const char* help, importer import) {
    // CLI11 keeps references to these fields and fills them after this function has returned. The
    // callback's copy of the pointer keeps them alive until then; run is captured by reference and
    // must outlive the parsing.
    auto options = std::make_shared<convert_options>();
    CLI::App* sub = import_app->add_subcommand(kind, help);
    sub->add_option("INPUT", options->inputs, "Files to convert")->required();
    sub->add_option("-o,--output", options->output, "The Cardfile to write, or a folder for several inputs")
        ->required();
    add_text_options(sub, *options);
    sub->add_option("--fields", options->fields, "dBASE: the fields to take, the first as the title (default: all)");
    sub->add_flag("--name-and-number", options->name_and_number, "PhoneBook: the number goes behind the name");
    // The callback returns nothing, so the exit status goes out through run.status. The pointer
    // kind is kept as it is, so it must stay valid until the callback runs, as a string literal
    // does.
    sub->callback([&run, kind, import, options, sub] { run.status = run_import(run, kind, import, *options, *sub); });
    return sub;
}

}  // namespace

void add_convert_commands(CLI::App& app, cli_run& run) {
    CLI::App* import_app = app.add_subcommand("import", "Convert files into a Cardfile");
    import_app->require_subcommand(1);
    // These names are also what run_import compares with "dbase" and passes to its children as
    // their subcommand, so a renamed kind must be changed there as well.
    add_import(import_app, run, "text", "Delimited text: one card per line", TEXT_IMPORT);
    add_import(import_app, run, "phonebook", "HP-95 PhoneBook files: one card per entry", PBK_IMPORT);
    add_import(import_app, run, "dbase", "dBASE files: one card per record", DBF_IMPORT);

    CLI::App* export_app = app.add_subcommand("export", "Convert Cardfiles into other files");
    export_app->require_subcommand(1);
    auto options = std::make_shared<convert_options>();
    // run_export starts its children with the words "export" and "text", which must match the
    // names registered here.
    CLI::App* text = export_app->add_subcommand("text", "Delimited text: one line per card");
    text->add_option("CARDFILE", options->inputs, "Cardfiles to convert")->required();
    text->add_option("-o,--output", options->output, "The text file to write, - for standard output, or a folder")
        ->required();
    add_text_options(text, *options);
    text->callback([&run, options, text] { run.status = run_export(run, *options, *text); });
}
