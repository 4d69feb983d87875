// How fast the card store fills the list and reads and writes Cardfiles, in
// cards per second. The card list finds each insertion point through its
// index; BM_FillWalkedList keeps the plain walk from the first card as the
// baseline beside it, which costs time in the square of the card count (at
// 200,000 cards it runs for most of an hour). Memory is given per card: what the
// index holds, and the whole heap that the filled list takes.
#include <benchmark/benchmark.h>

#include <malloc.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "cards/card_index.h"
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

size_t heap_in_use() { return mallinfo2().uordblks; }

void set_labels(benchmark::State& state, int count, size_t heap_bytes) {
    state.SetLabel(state.range(1) == SORTED_ORDER ? "sorted titles" : "random titles");
    state.counters["cards_per_second"] =
        benchmark::Counter(static_cast<double>(count), benchmark::Counter::kIsIterationInvariantRate);
    state.counters["heap_bytes_per_card"] = static_cast<double>(heap_bytes) / count;
}

void BM_FillCardList(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    const auto titles = make_titles(count, static_cast<title_order>(state.range(1)));
    size_t heap_bytes = 0;
    size_t index_bytes = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const size_t before = heap_in_use();
        state.ResumeTiming();
        fill(titles);
        state.PauseTiming();
        heap_bytes = heap_in_use() - before;
        index_bytes = card_index::memory_bytes();
        CLEAR_CARDS();
        state.ResumeTiming();
    }
    set_labels(state, count, heap_bytes);
    state.counters["index_bytes_per_card"] = static_cast<double>(index_bytes) / count;
}

// The baseline: INSERT_CARD with flags 0 as a plain walk from the start of a
// list of the benchmark's own.
void walked_insert(CARD*& first, CARD* card) {
    card->linked = 0;
    card->selected = 1;
    if (!first) {
        first = card;
        card->linked = 1;
        return;
    }
    const char* title = CARD_TITLE(card);
    CARD* stop = nullptr;
    CARD* tail = nullptr;
    for (CARD* c = first; c; c = c->next) {
        if (LINE_COMPARE_NO_CASE(title, CARD_TITLE(c)) <= 0) {
            stop = c;
            break;
        }
        tail = c;
    }
    if (stop) {
        card->prev = stop->prev;
        if (stop->prev) stop->prev->next = card;
        card->next = stop;
        stop->prev = card;
        if (stop == first) first = card;
    } else {
        tail->next = card;
        card->prev = tail;
    }
    card->linked = 1;
}

void BM_FillWalkedList(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    const auto titles = make_titles(count, static_cast<title_order>(state.range(1)));
    size_t heap_bytes = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const size_t before = heap_in_use();
        state.ResumeTiming();
        CARD* first = nullptr;
        for (const auto& t : titles) {
            // The same allocations as ADD_CARD makes.
            CARD* card = NEW_CARD();
            SET_CARD_TITLE(card, t.c_str());
            SET_CARD_TEXT(card, CARD_TEXT);
            walked_insert(first, card);
        }
        state.PauseTiming();
        heap_bytes = heap_in_use() - before;
        while (first) {
            CARD* next = first->next;
            first->linked = 0;  // not a card of the program's list
            DELETE_CARD(first);
            first = next;
        }
        state.ResumeTiming();
    }
    set_labels(state, count, heap_bytes);
}

const std::vector<std::vector<int64_t>> FILL_ARGS = {{1260, 10000, 50000, 200000}, {RANDOM_ORDER, SORTED_ORDER}};

BENCHMARK(BM_FillCardList)->ArgNames({"cards", "sorted"})->ArgsProduct(FILL_ARGS)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FillWalkedList)->ArgNames({"cards", "sorted"})->ArgsProduct(FILL_ARGS)->Unit(benchmark::kMillisecond);

// The card list against a std::multiset of the same titles under the same
// comparer, timed side by side in one run: "ratio" is the list's time over
// the set's. The list also makes each card with its text, which the set
// does not; at 200,000 cards both spend most of their time waiting for
// memory.
struct no_case_less {
    bool operator()(const std::string& a, const std::string& b) const {
        return LINE_COMPARE_NO_CASE(a.c_str(), b.c_str()) < 0;
    }
};

using bench_clock = std::chrono::steady_clock;

void BM_FillAgainstMultiset(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    const auto titles = make_titles(count, static_cast<title_order>(state.range(1)));
    bench_clock::duration list_time{}, set_time{};
    for (auto _ : state) {
        auto start = bench_clock::now();
        fill(titles);
        list_time += bench_clock::now() - start;
        start = bench_clock::now();
        {
            std::multiset<std::string, no_case_less> set;
            for (const auto& t : titles) set.insert(t);
            set_time += bench_clock::now() - start;
            benchmark::DoNotOptimize(set.size());
        }
        CLEAR_CARDS();
    }
    state.SetLabel(state.range(1) == SORTED_ORDER ? "sorted titles" : "random titles");
    state.counters["ratio"] =
        std::chrono::duration<double>(list_time).count() / std::chrono::duration<double>(set_time).count();
}
BENCHMARK(BM_FillAgainstMultiset)
    ->ArgNames({"cards", "sorted"})
    ->ArgsProduct({{1260, 20000, 200000}, {RANDOM_ORDER, SORTED_ORDER}})
    ->Unit(benchmark::kMillisecond);

// Named for the process, so that two runs at once do not share a file.
std::string scratch_path(const char* name) {
    return (std::filesystem::temp_directory_path() / (std::to_string(getpid()) + "-" + name)).string();
}

// A full Cardfile, its texts of the given length: the short address text
// makes a file of 123 KB, texts of 270 bytes one of 410 KB.
void fill_with_texts(size_t text_length) {
    const std::string text = std::string(CARD_TEXT) + std::string(text_length - std::strlen(CARD_TEXT), 'x');
    for (const auto& t : make_titles(CARDFILE_MAX_CARDS, RANDOM_ORDER)) ADD_CARD(t.c_str(), text.c_str());
}

void BM_ReadCardfile(benchmark::State& state) {
    const std::string path = scratch_path("tavrin-bench-read.crd");
    fill_with_texts(static_cast<size_t>(state.range(0)));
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
    state.SetLabel(std::to_string(std::filesystem::file_size(path) / 1000) + " KB");
    std::remove(path.c_str());
    state.counters["cards_per_second"] =
        benchmark::Counter(CARDFILE_MAX_CARDS, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_ReadCardfile)->ArgName("text")->Arg(std::strlen(CARD_TEXT))->Arg(270)->Unit(benchmark::kMillisecond);

// Reading a full Cardfile into the list against reading its bytes and
// sorting its titles, in one run: "ratio" is the reader's time over the
// baseline's.
void BM_ReadAgainstBytesAndSort(benchmark::State& state) {
    const std::string path = scratch_path("tavrin-bench-read-ratio.crd");
    fill_with_texts(static_cast<size_t>(state.range(0)));
    CARDFILE* out = OPEN_CARDFILE(path.c_str(), 1);
    if (WRITE_CARDFILE(out) != 0) state.SkipWithError("could not write the file to read");
    CLOSE_CARDFILE(out);
    CLEAR_CARDS();
    bench_clock::duration read_time{}, baseline_time{};
    for (auto _ : state) {
        auto start = bench_clock::now();
        CARDFILE* in = OPEN_CARDFILE(path.c_str(), 0);
        if (READ_CARDFILE(in, 0) != 0) state.SkipWithError("read failed");
        CLOSE_CARDFILE(in);
        read_time += bench_clock::now() - start;
        start = bench_clock::now();
        {
            std::ifstream file(path, std::ios::binary);
            const std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
            const size_t count =
                bytes.size() >= 5 ? (static_cast<unsigned char>(bytes[3]) | static_cast<unsigned char>(bytes[4]) << 8)
                                  : 0;
            std::vector<std::string> titles;
            titles.reserve(count);
            for (size_t k = 0; k < count && 5 + 52 * k + 52 <= bytes.size(); ++k)
                titles.emplace_back(bytes.data() + 5 + 52 * k + 11, strnlen(bytes.data() + 5 + 52 * k + 11, 40));
            std::sort(titles.begin(), titles.end(), no_case_less{});
            baseline_time += bench_clock::now() - start;
            benchmark::DoNotOptimize(titles.data());
        }
        CLEAR_CARDS();
    }
    std::remove(path.c_str());
    state.counters["ratio"] =
        std::chrono::duration<double>(read_time).count() / std::chrono::duration<double>(baseline_time).count();
}
BENCHMARK(BM_ReadAgainstBytesAndSort)
    ->ArgName("text")
    ->Arg(std::strlen(CARD_TEXT))
    ->Arg(270)
    ->Unit(benchmark::kMillisecond);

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
