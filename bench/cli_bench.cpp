// Whole-process runs of tavrin-cli against the public command-line readers
// of the format on the same files, and its catalogue against find on the
// same tree. Prints each time and its ratio, measured in one run; checks
// nothing.
//   cli_bench [--deark PATH] [--crd2json PATH] [--files N]
// A reader whose path is not given is left out.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "app/play/cardfile_bytes.h"
#include "tests/support/file_tree.h"

// Builds its own input in a temporary folder, times child processes on it and prints rows of
// milliseconds, most of them with a ratio. The three parts run in turn: one large Cardfile, a
// folder of 500 small ones, and a tree of empty files. Each time is the median of repeated runs,
// and only the children are on the clock, not the making of the input. The random content comes
// from one generator with a fixed seed that is passed along by reference, so adding, dropping or
// moving a draw changes the content of all that is made after it.
extern char** environ;

namespace {

using clock_type = std::chrono::steady_clock;

// The seconds one run of the program takes, its output to /dev/null.
double run_seconds(const std::vector<std::string>& words) {
    // argv takes pointers to writable characters, so the words are copied, and the copy has to
    // live until the spawn has been made.
    std::vector<std::string> copy = words;
    std::vector<char*> argv;
    for (std::string& w : copy) argv.push_back(w.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The child opens these itself before its program starts. Discarding the output keeps the
    // speed of a terminal out of the times.
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    auto start = clock_type::now();
    pid_t pid = 0;
    int status = 0;
    // posix_spawnp searches PATH for a name without a slash, which is how plain "find" is found.
    // Waiting here makes the time cover the child's whole life, its start and exit included.
    if (posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ) == 0) waitpid(pid, &status, 0);
    double seconds = std::chrono::duration<double>(clock_type::now() - start).count();
    posix_spawn_file_actions_destroy(&actions);
    return seconds;
}

// The median of several runs of a piece of work, each timed on its own.
template <typename Work>
double median_seconds(int runs, Work work) {
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) times.push_back(work());
    std::sort(times.begin(), times.end());
    // The middle element of an odd number of runs, for example index 10 of 21 or index 2 of 5. A
    // single slow run therefore does not move the result.
    return times[times.size() / 2];
}

play_cards random_cards(std::mt19937& bits, int count) {
    play_cards cards;
    for (int i = 0; i < count; ++i) {
        std::string title = "Card " + std::to_string(bits() % 1000000);
        // The text is filled up to 300 bytes and then gets 5 more, 305 in all. The last byte,
        // 0xE9, lies outside ASCII, so the text is not plain ASCII for any reader.
        std::string text = "First line of " + title + "\r\n";
        while (text.size() < 300) text += char('a' + bits() % 26);
        text += " caf\xE9";
        cards.push_back({title, text});
    }
    return cards;
}

void write_file(const std::string& path, const std::string& bytes) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (f != nullptr) {
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
    }
}

void row(const char* what, double seconds, double baseline) {
    // A baseline of 0 means there is nothing to compare with, and the ratio is left out. With
    // 0.020 s against 0.010 s the row shows 20.00 ms and ratio 2.00.
    if (baseline > 0)
        std::printf("%-52s %10.2f ms   ratio %.2f\n", what, seconds * 1000, seconds / baseline);
    else
        std::printf("%-52s %10.2f ms\n", what, seconds * 1000);
}

}  // namespace

int main(int argc, char** argv) {
    std::string deark, crd2json;
    int files = 100000;
    // Arguments are taken two at a time, an option and its value, so i + 1 is a valid index
    // throughout.
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--deark") == 0)
            deark = argv[i + 1];
        else if (std::strcmp(argv[i], "--crd2json") == 0)
            crd2json = argv[i + 1];
        else if (std::strcmp(argv[i], "--files") == 0)
            files = std::atoi(argv[i + 1]);
    }
    const std::string cli = TAVRIN_CLI;
    std::string pattern = (std::filesystem::temp_directory_path() / "tavrin-cli-bench-XXXXXX").string();
    // mkdtemp puts the real name into pattern in place, and it has done so before pattern is
    // copied into root.
    const std::string root = mkdtemp(pattern.data()) != nullptr ? pattern : "";
    std::mt19937 bits(1260);

    // One Cardfile of 1,260 cards, and a folder of 500 of 1 to 200 cards.
    const std::string big = root + "/big.crd";
    write_file(big, cardfile_bytes(random_cards(bits, 1260)));
    const std::string folder = root + "/folder";
    std::filesystem::create_directories(folder);
    std::vector<std::string> folder_files;
    for (int i = 0; i < 500; ++i) {
        folder_files.push_back(folder + "/f" + std::to_string(i) + ".crd");
        write_file(folder_files.back(), cardfile_bytes(random_cards(bits, 1 + int(bits() % 200))));
    }
    const std::string deark_out = root + "/deark";
    // Each run starts with an empty output folder. Emptying it costs no measured time, since
    // run_seconds starts its clock later.
    auto deark_file = [&](const std::string& file) {
        std::filesystem::remove_all(deark_out);
        std::filesystem::create_directories(deark_out);
        return run_seconds({deark, "-q", "-a", "-od", deark_out, file});
    };
    const int runs = 21;

    std::printf("One Cardfile of 1,260 cards (median of %d runs; ratio to the faster reader given)\n", runs);
    double t_cli = median_seconds(runs, [&] { return run_seconds({cli, "cat", big}); });
    // A time of 0 stands for a reader that was not given; further down it gets no row and no part
    // in the baseline.
    double t_json = crd2json.empty() ? 0 : median_seconds(runs, [&] { return run_seconds({crd2json, big}); });
    double t_deark = deark.empty() ? 0 : median_seconds(runs, [&] { return deark_file(big); });
    // 1e9 seconds stands in for an absent reader so that min passes over it. If both are absent
    // the minimum stays 1e9 and becomes 0, which makes row leave out the ratio.
    double fastest = std::min(t_json > 0 ? t_json : 1e9, t_deark > 0 ? t_deark : 1e9);
    if (fastest == 1e9) fastest = 0;
    row("tavrin-cli cat", t_cli, fastest);
    if (t_json > 0) row("crd2json", t_json, fastest);
    if (t_deark > 0) row("deark -a (each card's text to a file)", t_deark, fastest);

    std::printf("\nA folder of 500 Cardfiles (median of 5 runs)\n");
    // One process gets all 500 files, while the other readers are started once per file, so their
    // figures contain 500 process starts.
    std::vector<std::string> cat_all{cli, "cat"};
    cat_all.insert(cat_all.end(), folder_files.begin(), folder_files.end());
    const std::string texts = root + "/texts";
    std::filesystem::create_directories(texts);
    std::vector<std::string> export_all{cli, "--force", "export", "text", "--charset", "utf-8"};
    export_all.insert(export_all.end(), folder_files.begin(), folder_files.end());
    export_all.insert(export_all.end(), {"-o", texts});
    double f_cli = median_seconds(5, [&] { return run_seconds(cat_all); });
    double f_export = median_seconds(5, [&] { return run_seconds(export_all); });
    // Adds up the times of the single children, so what deark_file does between them is not
    // counted. The parameter is generic because it takes lambdas of different types.
    auto each_file = [&](auto one) {
        return median_seconds(5, [&] {
            double total = 0;
            for (const std::string& f : folder_files) total += one(f);
            return total;
        });
    };
    double f_json = crd2json.empty() ? 0 : each_file([&](const std::string& f) { return run_seconds({crd2json, f}); });
    double f_deark = deark.empty() ? 0 : each_file(deark_file);
    double f_fastest = std::min(f_json > 0 ? f_json : 1e9, f_deark > 0 ? f_deark : 1e9);
    if (f_fastest == 1e9) f_fastest = 0;
    row("tavrin-cli cat FOLDER/*.crd", f_cli, f_fastest);
    row("tavrin-cli export text FOLDER/*.crd -o TEXTS/", f_export, f_fastest);
    if (f_json > 0) row("crd2json, once per file", f_json, f_fastest);
    if (f_deark > 0) row("deark -a, once per file", f_deark, f_fastest);

    // A tree of empty files, 100 to a directory, two levels deep.
    std::printf("\nA catalogue of %d files (median of 3 runs; ratio to find)\n", files);
    const std::string tree = root + "/tree";
    for (int k = 0; k < files; ++k) {
        char path[160];
        // 100 files share a directory and 100 directories a parent: k = 12345 gives d01/d023, from
        // 12345 / 10000 = 1 and 123 % 100 = 23.
        std::snprintf(path, sizeof path, "%s/d%02d/d%03d/%08x.dat", tree.c_str(), k / 10000, (k / 100) % 100,
                      unsigned(bits()));
        file_tree::make_file(path, "", "2001-02-03 04:05:06");
    }
    // No shell is involved: find receives a backslash and an n, and turns them into the line end
    // itself.
    const std::string format = "%s %T@ %p\\n";
    run_seconds({"find", tree, "-printf", format});  // the tree in the cache for both
    double t_find = median_seconds(3, [&] { return run_seconds({"find", tree, "-printf", format}); });
    double t_catalogue = median_seconds(3, [&] {
        // The catalogue is written beside the tree, not in it, so both programs walk the same
        // files in every run.
        return run_seconds({cli, "--force", "catalogue", "new", tree, "-o", root + "/catalogue"});
    });
    // find is its own baseline here, so its ratio prints as 1.00.
    row("find DIR -printf '%s %T@ %p\\n'", t_find, t_find);
    row("tavrin-cli catalogue new DIR", t_catalogue, t_find);

    std::error_code ignored;
    std::filesystem::remove_all(root, ignored);
    return 0;
}
