// catalogue new and update: the desktop's Directory New and Update.
#include <CLI/CLI.hpp>

#include <unistd.h>
#include <cerrno>
#include <climits>
#include <cstring>
#include <string>
#include <vector>

#include "cards/card_list.h"
#include "cli/cli_context.h"
#include "cli/cli_engine.h"
#include "cli/cli_output.h"
#include "cli/cli_report.h"
#include "common/settings.h"
#include "directory/directory.h"

namespace {

// The arguments of either subcommand. cardfile is filled by update alone; no_subdirs, include and
// exclude by new alone, and they keep their defaults for update.
struct catalogue_options {
    std::string cardfile;
    std::string folder;
    std::string output;
    bool no_subdirs = false;
    std::string include, exclude;
};

// Replaces the list that the settings hold, disposing of the old one first. "*.txt,*.doc" gives
// two items. Nothing is trimmed or dropped: "a,,b" gives three items, the middle one empty, and an
// empty text gives a single empty item.
void replace_list(SLIST* list, const std::string& text) {
    if (*list != nullptr) SLIST_DISPOSE(*list);
    *list = SLIST_NEW();
    // Every piece between commas is a pattern, as the options dialog keeps them.
    size_t start = 0;
    for (;;) {
        size_t comma = text.find(',', start);
        std::string item = text.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        SLIST_ADD(*list, nullptr, item.c_str(), 0);
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
}

// Puts the folder to scan into the settings, where DIRECTORY_SCAN is to find it. Given "docs" in
// /home/me, it stores "/home/me/docs"; parts such as ".." are kept as written. On false the reason
// has been told and dir_path is unchanged.
bool set_search_path(const std::string& given) {
    // A relative folder is the shell's: from the working directory, not
    // from the home folder as the desktop's dialog takes it.
    std::string folder = given;
    if (folder.empty() || folder[0] != '/') {
        char here[PATH_MAX];
        if (::getcwd(here, sizeof here) == nullptr) {
            cli_error(given, "The working directory cannot be told: " + cli_system_reason(errno));
            return false;
        }
        folder = std::string(here) + "/" + folder;
    }
    // The copy below takes the path and its terminator, and the check keeps one byte more free: a
    // field of n bytes takes a path of at most n - 2.
    if (folder.size() + 2 > sizeof settings->dir_path) {
        cli_error(folder, "The path is too long");
        return false;
    }
    std::memcpy(settings->dir_path, folder.c_str(), folder.size() + 1);
    // The folder itself is scanned, as New takes the path it is given.
    DIRECTORY_PATH_AS_FOLDER();
    return true;
}

// Runs both subcommands. The engine has to start first because it creates the settings that the
// options then override, and the overrides have to be in place before the scan.
int run_catalogue(const cli_run& run, const catalogue_options& options, const CLI::App& sub, bool update) {
    if (!cli_engine_start(run)) return EXIT_FAILED;
    // The flag can only turn subfolders off. Without it, the value from the settings stands.
    if (options.no_subdirs) settings->dir_subdir = 0;
    // update defines neither option, so the lookup must be the one that gives null instead of
    // throwing.
    const CLI::Option* include = sub.get_option_no_throw("--include");
    const CLI::Option* exclude = sub.get_option_no_throw("--exclude");
    // The count tells an option that was not given, which leaves the list of the settings alone,
    // from one given with an empty value, which replaces it.
    if (include != nullptr && include->count() != 0) replace_list(&settings->dir_include, options.include);
    if (exclude != nullptr && exclude->count() != 0) replace_list(&settings->dir_exclude, options.exclude);
    return cli_reported([&] {
        // An update needs the old catalogue in the card list before the scan. Any step that fails
        // returns before cli_save_cards, so no output is written from a partial result.
        if (update && !cli_read_cardfile(options.cardfile, DIRECTORY_CARD_FLAGS)) return EXIT_FAILED;
        // Takes the place of the catalogue's path, which cli_read_cardfile set, now that the work
        // turns to the folder.
        cli_set_file(options.folder);
        if (!cli_folder_readable(options.folder) || !set_search_path(options.folder)) return EXIT_FAILED;
        if (DIRECTORY_SCAN(update) != 0) return EXIT_FAILED;
        return cli_save_cards(run, options.output);
    });
}

}  // namespace

// Each subcommand has an options object of its own, kept alive by the callback that captures it.
// The callbacks run during the parse and leave their result in run.status, so run must still exist
// then.
void add_catalogue_commands(CLI::App& app, cli_run& run) {
    CLI::App* catalogue = app.add_subcommand("catalogue", "A Cardfile with one card per file of a folder's tree");
    // Exactly one of new and update has to follow; the word catalogue alone is a usage error.
    catalogue->require_subcommand(1);

    auto made = std::make_shared<catalogue_options>();
    CLI::App* new_app = catalogue->add_subcommand("new", "Catalogue a folder anew");
    new_app->add_option("DIR", made->folder, "The folder to scan")->required();
    new_app->add_option("-o,--output", made->output, "The Cardfile to write")->required();
    new_app->add_flag("--no-subdirs", made->no_subdirs, "Leave out the folders below it");
    new_app->add_option("--include", made->include, "Patterns of the files to take, comma-separated (default: *.*)");
    new_app->add_option("--exclude", made->exclude,
                        "Patterns of the files to leave out (default: *.exe,*.com,*.obj,*.sym)");
    // The subcommand itself is passed along so that run_catalogue can ask which options were
    // given.
    new_app->callback([&run, made, new_app] { run.status = run_catalogue(run, *made, *new_app, false); });

    auto updated = std::make_shared<catalogue_options>();
    CLI::App* update_app =
        catalogue->add_subcommand("update", "Bring a catalogue up to date, keeping what was written on its cards");
    update_app->add_option("CARDFILE", updated->cardfile, "The catalogue as it is")->required();
    update_app->add_option("DIR", updated->folder, "The folder to scan")->required();
    update_app->add_option("-o,--output", updated->output, "The Cardfile to write")->required();
    update_app->callback([&run, updated, update_app] { run.status = run_catalogue(run, *updated, *update_app, true); });
}
