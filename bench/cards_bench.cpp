// How fast the card store fills the list and reads and writes Cardfiles,
// in cards per second. Insertion walks the list from its start, so filling
// costs time in the square of the card count; these runs show how much.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "cards/cardfile.h"

namespace {

enum title_order { RANDOM_ORDER = 0, SORTED_ORDER = 1 };

std::vector<std::string> make_titles(int count, title_order order) {
    std::vector<std::string> titles;
    titles.reserve(static_cast<size_t>(count));
    std::mt19937 random(1260);
    for (int k = 0; k < count; ++k) {
        char title[24];
        if (order == SORTED_ORDER) {
            std::snprintf(title, sizeof title, "Card %06d", k);
        } else {
            for (int i = 0; i < 12; ++i) title[i] = static_cast<char>((random() % 2 ? 'a' : 'A') + random() % 26);
            title[12] = 0;
        }
        titles.emplace_back(title);
    }
    return titles;
}

const char* const CARD_TEXT = "123 Main Street\r\nSpringfield\r\nTel 555 0100";

void fill(const std::vector<std::string>& titles) {
    for (const auto& t : titles) ADD_CARD(t.c_str(), CARD_TEXT);
}

void BM_FillCardList(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    const auto titles = make_titles(count, static_cast<title_order>(state.range(1)));
    for (auto _ : state) {
        fill(titles);
        state.PauseTiming();
        CLEAR_CARDS();
        state.ResumeTiming();
    }
    state.SetLabel(state.range(1) == SORTED_ORDER ? "sorted titles" : "random titles");
    state.counters["cards_per_second"] =
        benchmark::Counter(static_cast<double>(count), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_FillCardList)
    ->ArgNames({"cards", "sorted"})
    ->ArgsProduct({{1260, 10000, 50000}, {RANDOM_ORDER, SORTED_ORDER}})
    ->Unit(benchmark::kMillisecond);

// Named for the process, so that two runs at once do not share a file.
std::string scratch_path(const char* name) {
    return (std::filesystem::temp_directory_path() / (std::to_string(getpid()) + "-" + name)).string();
}

void BM_ReadCardfile(benchmark::State& state) {
    const std::string path = scratch_path("tavrin-bench-read.crd");
    fill(make_titles(CARDFILE_MAX_CARDS, RANDOM_ORDER));
    CARDFILE* out = OPEN_CARDFILE(path.c_str(), 1);
    if (WRITE_CARDFILE(out) != 0) state.SkipWithError("could not write the file to read");
    CLOSE_CARDFILE(out);
    CLEAR_CARDS();
    for (auto _ : state) {
        CARDFILE* in = OPEN_CARDFILE(path.c_str(), 0);
        if (READ_CARDFILE(in, 0) != 0) state.SkipWithError("read failed");
        CLOSE_CARDFILE(in);
        state.PauseTiming();
        CLEAR_CARDS();
        state.ResumeTiming();
    }
    std::remove(path.c_str());
    state.counters["cards_per_second"] =
        benchmark::Counter(CARDFILE_MAX_CARDS, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_ReadCardfile)->Unit(benchmark::kMillisecond);

void BM_WriteCardfile(benchmark::State& state) {
    const std::string path = scratch_path("tavrin-bench-write.crd");
    fill(make_titles(CARDFILE_MAX_CARDS, RANDOM_ORDER));
    for (auto _ : state) {
        CARDFILE* out = OPEN_CARDFILE(path.c_str(), 1);
        if (WRITE_CARDFILE(out) != 0) state.SkipWithError("write failed");
        CLOSE_CARDFILE(out);
    }
    CLEAR_CARDS();
    std::remove(path.c_str());
    state.counters["cards_per_second"] =
        benchmark::Counter(CARDFILE_MAX_CARDS, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_WriteCardfile)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
