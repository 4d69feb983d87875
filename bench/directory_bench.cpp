// How long Directory New takes to catalogue a tree, against the time that
//   find DIR -printf '%s %T@ %p\n'
// takes to walk the same tree: each run prints its time and, as
// ratio_to_find, how many times the walk's time that is. The platform's
// directory search alone shows what the walk costs here; the whole command
// adds the cards, the progress dialog and the screen kept alive, and leaves
// out the save (its first save dialog is cancelled) and the program's start
// (a run that cancels the search path dialog is taken off).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <random>
#include <string>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/directory_search.h"
#include "tests/support/file_tree.h"
#include "tests/support/scripted_run.h"

extern char** environ;

namespace {

using clock_type = std::chrono::steady_clock;

double seconds_since(clock_type::time_point start)
{
    return std::chrono::duration<double>(clock_type::now() - start).count();
}

// A tree of empty files with random names, 100 to a directory, the
// directories two levels deep; built once per size and removed at exit.
class tree_store {
public:
    ~tree_store()
    {
        for (const auto& [files, root] : roots) {
            std::error_code ignored;
            std::filesystem::remove_all(root, ignored);
        }
    }
    const std::string& of(int files)
    {
        auto found = roots.find(files);
        if (found != roots.end())
            return found->second;
        std::string pattern = (std::filesystem::temp_directory_path() / "tavrin-bench-XXXXXX").string();
        std::string root = mkdtemp(pattern.data()) != nullptr ? pattern : "";
        std::mt19937 random{unsigned(files)};
        for (int k = 0; k < files; ++k) {
            char path[96];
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

double find_seconds(const std::string& root)
{
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    std::string format = "%s %T@ %p\\n";
    char* argv[] = {const_cast<char*>("find"), const_cast<char*>(root.c_str()), const_cast<char*>("-printf"),
                    format.data(), nullptr};
    auto start = clock_type::now();
    pid_t pid = 0;
    int status = 0;
    if (posix_spawnp(&pid, "find", &actions, nullptr, argv, environ) == 0)
        waitpid(pid, &status, 0);
    double seconds = seconds_since(start);
    posix_spawn_file_actions_destroy(&actions);
    return seconds;
}

void walk(const std::string& directory, search_walk* visited, long* entries)
{
    find_t info;
    for (unsigned r = dos_findfirst((directory + "*.*").c_str(), A_SUBDIR, &info, visited); r == 0;
         r = dos_findnext(&info)) {
        ++*entries;
        if (info.attrib == A_SUBDIR)
            walk(directory + info.name + "/", visited, entries);
    }
}

void report(benchmark::State& state, double total_seconds, double total_find_seconds)
{
    state.counters["ratio_to_find"] = total_seconds / total_find_seconds;
    state.counters["find_ms"] = 1000.0 * total_find_seconds / double(state.iterations());
}

void BM_SearchWalk(benchmark::State& state)
{
    const std::string& root = trees.of(int(state.range(0)));
    find_seconds(root);  // the tree in the cache for both
    double total = 0, total_find = 0;
    for (auto _ : state) {
        total_find += find_seconds(root);
        long entries = 0;
        auto start = clock_type::now();
        search_walk visited;
        walk(root + "/", &visited, &entries);
        double seconds = seconds_since(start);
        benchmark::DoNotOptimize(entries);
        state.SetIterationTime(seconds);
        total += seconds;
    }
    report(state, total, total_find);
}
BENCHMARK(BM_SearchWalk)->ArgName("files")->Arg(10000)->Arg(100000)->UseManualTime()->Unit(benchmark::kMillisecond);

double run_seconds(const std::string& script)
{
    scripted_run run;
    auto start = clock_type::now();
    bool passed = run.play(script);
    double seconds = seconds_since(start);
    if (!passed) {
        std::fprintf(stderr, "directory_bench: the run failed: %s\n", run.failure().c_str());
        std::exit(1);
    }
    return seconds;
}

void BM_DirectoryNew(benchmark::State& state)
{
    const std::string& root = trees.of(int(state.range(0)));
    find_seconds(root);
    const std::string catalogue = "command 22001\ndialog 2000\n  type 10 \"" + root +
                                  "/\"\n  press 2\nsave \"Output Cardfile\" cancel\n";
    const std::string start_only = "command 22001\ndialog 2000\n  press 3\n";
    double total = 0, total_find = 0;
    for (auto _ : state) {
        total_find += find_seconds(root);
        double seconds = run_seconds(catalogue) - run_seconds(start_only);
        state.SetIterationTime(seconds > 0 ? seconds : 0);
        total += seconds;
    }
    report(state, total, total_find);
}
BENCHMARK(BM_DirectoryNew)
    ->ArgName("files")
    ->Arg(10000)
    ->Arg(100000)
    ->Iterations(2)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    // The program runs on Qt's offscreen platform, as in the tests.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
