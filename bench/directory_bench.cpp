// How long Directory New takes to catalogue a tree, against the time that
//   find DIR -printf '%s %T@ %p\n'
// takes to walk the same tree, each measured in the same run: ratio_to_find
// is how many times the walk's time that is. Trees of 10,000, 100,000 and
// 1,000,000 files show how each grows.
//
// BM_SearchWalk: the platform's directory search alone, what the walk costs
// here. BM_DirectoryNew: the whole command in the program as a user starts
// it (tavrin-play, a process of its own), the cards, the progress dialog and
// the screen kept alive, with the save's first dialog cancelled; a run that
// cancels the search-path dialog is taken off its time, and bytes_per_card
// is the peak memory beyond that run's, per file. BM_DirectoryNewSaved: the
// same with every part saved, the continued dialog answered once with "Name
// the remaining files the same way" (794 Cardfiles for a million files).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <string>

#include <fcntl.h>
#include <limits.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/directory_search.h"
#include "tests/support/file_tree.h"

extern char** environ;

namespace {

using clock_type = std::chrono::steady_clock;

double seconds_since(clock_type::time_point start) {
    return std::chrono::duration<double>(clock_type::now() - start).count();
}

std::string temporary_folder(const char* stem) {
    std::string pattern = (std::filesystem::temp_directory_path() / (std::string(stem) + "-XXXXXX")).string();
    return mkdtemp(pattern.data()) != nullptr ? pattern : "";
}

// A tree of empty files with random names, 100 to a directory, the
// directories two levels deep; built once per size and removed at exit.
class tree_store {
public:
    ~tree_store() {
        for (const auto& [files, root] : roots) {
            std::error_code ignored;
            std::filesystem::remove_all(root, ignored);
        }
    }
    const std::string& of(int files) {
        auto found = roots.find(files);
        if (found != roots.end()) return found->second;
        std::string root = temporary_folder("tavrin-bench");
        std::mt19937 random{unsigned(files)};
        for (int k = 0; k < files; ++k) {
            char path[160];
            std::snprintf(path, sizeof path, "%s/d%02d/d%03d/%08x.dat", root.c_str(), k / 10000, (k / 100) % 100,
                          unsigned(random()));
            file_tree::make_file(path, "", "2001-02-03 04:05:06");
        }
        return roots.emplace(files, root).first->second;
    }

private:
    std::map<int, std::string> roots;
};

tree_store trees;

struct child_run {
    double seconds = 0;
    long peak_kib = 0;  // the child's peak resident memory
    int status = -1;
};

child_run run_child(char* const argv[], const char* folder, bool quiet) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (quiet) {
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    }
    if (folder != nullptr) posix_spawn_file_actions_addchdir_np(&actions, folder);
    child_run run;
    auto start = clock_type::now();
    pid_t pid = 0;
    if (posix_spawnp(&pid, argv[0], &actions, nullptr, argv, environ) == 0) {
        struct rusage usage {};
        wait4(pid, &run.status, 0, &usage);
        run.peak_kib = usage.ru_maxrss;
    }
    run.seconds = seconds_since(start);
    posix_spawn_file_actions_destroy(&actions);
    return run;
}

double find_seconds(const std::string& root) {
    std::string format = "%s %T@ %p\\n";
    char* argv[] = {const_cast<char*>("find"), const_cast<char*>(root.c_str()), const_cast<char*>("-printf"),
                    format.data(), nullptr};
    return run_child(argv, nullptr, true).seconds;
}

// tavrin-play beside this program, on a fresh profile in a folder of its
// own, which also takes the Cardfiles that the script saves.
std::string play_program() {
    char self[PATH_MAX + 1] = {};
    ssize_t length = readlink("/proc/self/exe", self, PATH_MAX);
    std::string path = length > 0 ? std::string(self, size_t(length)) : std::string();
    return path.substr(0, path.rfind('/') + 1) + "tavrin-play";
}

child_run play(const std::string& script) {
    std::string folder = temporary_folder("tavrin-bench-run");
    std::filesystem::create_directories(folder + "/config");
    std::ofstream(folder + "/bench.play") << script;
    std::string program = play_program();
    std::string profile = folder + "/config";
    std::string script_path = folder + "/bench.play";
    char* argv[] = {program.data(), const_cast<char*>("--profile"), profile.data(), script_path.data(), nullptr};
    child_run run = run_child(argv, folder.c_str(), true);
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
    if (!WIFEXITED(run.status) || WEXITSTATUS(run.status) != 0) {
        std::fprintf(stderr, "directory_bench: the run of %s failed:\n%s\n", program.c_str(), script.c_str());
        std::exit(1);
    }
    return run;
}

void walk(const std::string& directory, long* entries) {
    directory_walk w(A_SUBDIR);
    if (w.open_root(directory) != 0) return;
    for (;;) {
        const dos_entry* entry = w.next();
        if (entry == nullptr) {
            if (!w.leave()) break;
            continue;
        }
        ++*entries;
        if (entry->attrib == A_SUBDIR) w.enter(entry->name);
    }
}

void report(benchmark::State& state, double total_seconds, double total_find_seconds) {
    state.counters["ratio_to_find"] = total_seconds / total_find_seconds;
    state.counters["find_ms"] = 1000.0 * total_find_seconds / double(state.iterations());
}

void BM_SearchWalk(benchmark::State& state) {
    const std::string& root = trees.of(int(state.range(0)));
    find_seconds(root);  // the tree in the cache for both
    double total = 0, total_find = 0;
    for (auto _ : state) {
        total_find += find_seconds(root);
        long entries = 0;
        auto start = clock_type::now();
        walk(root + "/", &entries);
        double seconds = seconds_since(start);
        benchmark::DoNotOptimize(entries);
        state.SetIterationTime(seconds);
        total += seconds;
    }
    report(state, total, total_find);
}
BENCHMARK(BM_SearchWalk)
    ->ArgName("files")
    ->Arg(10000)
    ->Arg(100000)
    ->Arg(1000000)
    ->Iterations(3)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

void catalogue(benchmark::State& state, const std::string& save_steps) {
    const int files = int(state.range(0));
    const std::string& root = trees.of(files);
    find_seconds(root);
    const std::string script = "command 22001\ndialog 2000\n  type 10 \"" + root + "/\"\n  press 2\n" + save_steps;
    const std::string start_only = "command 22001\ndialog 2000\n  press 3\n";
    double total = 0, total_find = 0;
    long extra_kib = 0;
    for (auto _ : state) {
        total_find += find_seconds(root);
        child_run start = play(start_only);
        child_run whole = play(script);
        double seconds = whole.seconds - start.seconds;
        state.SetIterationTime(seconds > 0 ? seconds : 0);
        total += seconds;
        extra_kib = std::max(extra_kib, whole.peak_kib - start.peak_kib);
    }
    report(state, total, total_find);
    state.counters["bytes_per_card"] = 1024.0 * double(extra_kib) / files;
    state.counters["peak_MiB"] = double(extra_kib) / 1024.0;
}

void BM_DirectoryNew(benchmark::State& state) { catalogue(state, "save \"Output Cardfile\" cancel\n"); }
BENCHMARK(BM_DirectoryNew)
    ->ArgName("files")
    ->Arg(10000)
    ->Arg(100000)
    ->Arg(1000000)
    ->Iterations(2)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

void BM_DirectoryNewSaved(benchmark::State& state) {
    catalogue(state, "save \"Output Cardfile\" out.crd\ndialog 5010\n  click 11\n  press 2\ndialog 5001\n  press 3\n");
}
BENCHMARK(BM_DirectoryNewSaved)
    ->ArgName("files")
    ->Arg(10000)
    ->Arg(100000)
    ->Arg(1000000)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    // The program runs on Qt's offscreen platform, as in the tests.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
