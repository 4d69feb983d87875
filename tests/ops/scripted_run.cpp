/*
 * Plays a script against the real program inside the test's own process. The constructor makes a
 * temporary folder and points the profile at a config folder in it, so several play() calls on one
 * object share settings while a new object starts with none. play() registers verbs that write and
 * check Cardfiles, plain files and profile keys, loads the script, and runs tavrin_main with the
 * player installed. A verb that fails puts its reason in *failure and returns false; the player's
 * verdict becomes the result.
 */
#include "tests/ops/scripted_run.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <vector>

#include "app/tavrin_main.h"
#include "platform/profile.h"
#include "tests/ops/cardfile_fixture.h"
#include "toolkit/script_player.h"

namespace {

// Reads the path and title/text pairs that "cardfile" and "expect cards" have in common. The path
// stays in args[0] for the caller; a path alone is valid and means a Cardfile without cards.
bool card_list_args(const std::vector<std::string>& args, fixture_cards* cards, std::string* failure)
{
    // A path plus whole pairs is an odd count: path, "Adams", "Tel 1" makes 3 and passes, while a
    // title without its text makes 2 and is refused.
    if (args.empty() || args.size() % 2 != 1) {
        *failure = "needs a path and pairs of title and text";
        return false;
    }
    cards->clear();
    for (size_t i = 1; i + 1 < args.size(); i += 2)
        cards->emplace_back(args[i], args[i + 1]);
    return true;
}

}  // namespace

scripted_run::scripted_run()
{
    // mkdtemp replaces the X's in place, so it needs a writable, null-terminated copy of the
    // pattern.
    std::string pattern = (std::filesystem::temp_directory_path() / "tavrin-ops-XXXXXX").string();
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    folder = mkdtemp(name.data());
    std::filesystem::create_directories(folder + "/config");
    // This holds for the whole process, so the object constructed last decides where the profile
    // lives.
    setenv("XDG_CONFIG_HOME", (folder + "/config").c_str(), 1);
}

scripted_run::~scripted_run()
{
    // With an error_code remove_all does not report a failed removal by throwing, which would end
    // the process from a destructor.
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
}

bool scripted_run::play(const std::string& script)
{
    script_player player;
    std::ostringstream log;
    player.set_echo(&log);
    player.add_verb("cardfile", [&](const std::vector<std::string>& args, std::string* failure) {
        fixture_cards cards;
        if (!card_list_args(args, &cards, failure))
            return false;
        if (!write_cardfile_fixture(player.resolve(args[0]), cards)) {
            *failure = "cannot write " + args[0];
            return false;
        }
        return true;
    });
    player.add_verb("file", [&](const std::vector<std::string>& args, std::string* failure) {
        if (args.size() != 2) {
            *failure = "needs a path and its bytes";
            return false;
        }
        std::ofstream out(player.resolve(args[0]), std::ios::binary | std::ios::trunc);
        if (!(out << args[1]).flush()) {
            *failure = "cannot write " + args[0];
            return false;
        }
        return true;
    });
    player.add_verb("expect cards", [&](const std::vector<std::string>& args, std::string* failure) {
        fixture_cards expected, found;
        if (!card_list_args(args, &expected, failure))
            return false;
        std::string file = player.resolve(args[0]);
        if (!read_cardfile_fixture(file, &found)) {
            *failure = args[0] + " is missing or not a Cardfile";
            return false;
        }
        if (found != expected) {
            *failure = args[0] + " holds\n" + describe(found) + "instead of\n" + describe(expected);
            return false;
        }
        // The cards match; the bytes must too, since users' viewers read them.
        std::ifstream in(file, std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (bytes != cardfile_bytes(expected)) {
            *failure = args[0] + " holds the cards but not laid out as a Cardfile is written";
            return false;
        }
        return true;
    });
    player.add_verb("expect profile", [](const std::vector<std::string>& args, std::string* failure) {
        if (args.size() != 2) {
            *failure = "needs a key and a value";
            return false;
        }
        char value[512];
        // The odd default tells a missing key from one stored empty, and shows as absent in the
        // failure message.
        GetProfileString("tavrin", args[0].c_str(), "\x01(absent)", value, sizeof value);
        if (args[1] != value) {
            *failure = "profile key " + args[0] + " is \"" + value + "\", not \"" + args[1] + "\"";
            return false;
        }
        return true;
    });
    // The verbs come first: the script is checked against them as it loads.
    std::string error;
    if (!player.load_text(script, folder, &error)) {
        failure_text = error;
        return false;
    }
    player.install();
    char program[] = "tavrin";
    char* argv[] = {program, nullptr};
    tavrin_main(1, argv);
    player.uninstall();
    if (!player.passed())
        failure_text = player.failure() + "\n--- steps played:\n" + log.str();
    return player.passed();
}
