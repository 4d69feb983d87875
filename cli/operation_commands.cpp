// merge and extract: the commands of the desktop's Merge/Extract menu.
#include <CLI/CLI.hpp>

#include <string>
#include <vector>

#include "cards/card_list.h"
#include "cli/cli_context.h"
#include "cli/cli_engine.h"
#include "cli/cli_output.h"
#include "cli/cli_report.h"
#include "common/settings.h"
#include "operations/merge_extract.h"

namespace {

// Adds and runs merge and extract, which both read Cardfiles into the shared card list and save
// the result with cli_save_cards. The callbacks pass the parsed options to run_merge or
// run_extract, which start the engine and then write the given choices over the global settings.
// Those settings steer the reading and filtering that follow, so they must be complete before the
// first card is read. Merge handles its two files directly, while extract goes through run_jobs
// and may have several outputs.
struct merge_options {
    std::string first, second, output;
    // Empty means not given, which leaves the merge settings as the engine start set them.
    std::string match;
    bool with_case = false;
};

int run_merge(const cli_run& run, const merge_options& options) {
    if (!cli_engine_start(run)) return EXIT_FAILED;
    // The program's default matches titles ignoring case; --settings takes
    // the profile's, and what is given here goes over either.
    if (!options.match.empty()) {
        // "none" switches the matching off and leaves merge_criteria alone; any other word
        // switches it on and picks the criterion. So "first-line" gives merge_no_dup 1 and
        // merge_criteria 1.
        settings->merge_no_dup = options.match == "none" ? 0 : 1;
        if (options.match == "title")
            settings->merge_criteria = 0;
        else if (options.match == "first-line")
            settings->merge_criteria = 1;
        else if (options.match == "text")
            settings->merge_criteria = 2;
    }
    // The flag can only ask for case to count; without it the setting stands, whichever way it
    // was.
    if (options.with_case) settings->merge_no_case = 0;
    return cli_reported([&] {
        // The first file must be read first and with no flags, so that its cards are in the list
        // when the second file's cards are matched against them.
        if (!cli_read_cardfile(options.first, 0)) return EXIT_FAILED;
        int16_t flags = merge_second_flags(settings->merge_no_dup, settings->merge_criteria, settings->merge_no_case);
        if (!cli_read_cardfile(options.second, flags)) return EXIT_FAILED;
        return cli_save_cards(run, options.output);
    });
}

struct extract_options {
    std::vector<std::string> sources;
    std::string output;
    std::string title, text;
    // Empty means not given and keeps the mode in the settings, although the help calls match the
    // default.
    std::string title_test, text_test;
    bool title_not = false, text_not = false;
    bool with_case = false;
};

// "match" and any other word give 0, so callers must skip an empty test, or an omitted option
// would overwrite the profile's mode.
int16_t test_mode(const std::string& test) { return test == "start" ? 1 : test == "contain" ? 2 : 0; }

int run_extract(const cli_run& run, const extract_options& options, const CLI::App& sub) {
    if (!cli_engine_start(run)) return EXIT_FAILED;
    // Asks whether the option was given rather than whether it is empty: --title "" is a real
    // request for any title and has to replace a title taken from the profile.
    if (sub.count("--title") != 0 &&
        !cli_card_text("--title", options.title, settings->extract_title, sizeof settings->extract_title))
        return EXIT_USAGE;
    if (sub.count("--text") != 0 &&
        !cli_card_text("--text", options.text, settings->extract_text, sizeof settings->extract_text))
        return EXIT_USAGE;
    if (!options.title_test.empty()) settings->extract_title_mode = test_mode(options.title_test);
    if (!options.text_test.empty()) settings->extract_text_mode = test_mode(options.text_test);
    // The not flags can only turn the reversal on; one set in the profile stays on when the flag
    // is absent.
    if (options.title_not) settings->extract_title_not = 1;
    if (options.text_not) settings->extract_text_not = 1;
    if (options.with_case) settings->extract_no_case = 0;
    return run_jobs(run, {"extract"}, options.sources, options.output, ".crd", cli_given_options(run, sub),
                    [&](const cli_job& job) {
                        return cli_reported([&] {
                            // All of the job's sources go into one list, and the first that cannot
                            // be read ends the job before anything is saved.
                            for (const std::string& source : job.inputs)
                                if (!cli_read_cardfile(source, EXTRACT_READ_FLAGS)) return EXIT_FAILED;
                            // Marks once, after the last source is read, so that the filter covers
                            // the cards of every source in the job.
                            MARK_CARDS(EXTRACT_FILTER);
                            return cli_save_cards(run, job.output);
                        });
                    });
}

// Shared by --title-test and --text-test. A word added here needs its own case in test_mode, which
// otherwise treats it as "match".
const std::vector<std::string> tests{"match", "start", "contain"};

}  // namespace

// Both option records are shared pointers held by the callbacks, since CLI11 fills the fields and
// runs the callbacks only after this function has returned.
void add_operation_commands(CLI::App& app, cli_run& run) {
    auto merge = std::make_shared<merge_options>();
    CLI::App* merge_app = app.add_subcommand("merge", "Merge two Cardfiles into a new one");
    merge_app->add_option("FIRST", merge->first, "The first Cardfile")->required();
    merge_app->add_option("SECOND", merge->second, "The second Cardfile, whose matching cards are left out")
        ->required();
    merge_app->add_option("-o,--output", merge->output, "The Cardfile to write")->required();
    merge_app->add_option("--match", merge->match, "Which cards of the second match one of the first (default: title)")
        ->check(CLI::IsMember({"none", "title", "first-line", "text"}));
    merge_app->add_flag("--case", merge->with_case, "Matching cards agree in case too");
    merge_app->callback([&run, merge] { run.status = run_merge(run, *merge); });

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
    // extract_app is passed along because run_extract has to ask which options were really given,
    // which the record alone cannot tell.
    extract_app->callback([&run, extract, extract_app] { run.status = run_extract(run, *extract, *extract_app); });
}
