// How fast a delimited text file of 100,000 lines is read into the card
// list, in lines per second: the text reader, the split of each line into
// the import's batch of cards, and the batch put into the list, as the
// import runs them. Lines in falling title order show the reading; lines in
// random order also pay for sorting the cards into their places.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>

#include "cards/card_list.h"
#include "convert/charset.h"
#include "convert/text_import.h"
#include "convert/text_stream.h"

namespace {

constexpr int line_count = 100000;
enum title_order { FALLING_ORDER = 0, RANDOM_ORDER = 1 };

std::string make_file(title_order order, int16_t charset) {
    std::string path =
        (std::filesystem::temp_directory_path() / ("tavrin-convert-bench-" + std::to_string(getpid()) + "-" +
                                                   std::to_string(order) + "-" + std::to_string(charset) + ".txt"))
            .string();
    std::ofstream out(path, std::ios::binary);
    std::mt19937 random(line_count);
    const char* accent = charset == TEXT_CHARSET_UTF8 ? "M\xc3\xbcller" : "M\xfcller";
    for (int i = line_count; i > 0; --i) {
        char title[32];
        if (order == FALLING_ORDER)
            std::snprintf(title, sizeof title, "Line %06d", i);
        else
            std::snprintf(title, sizeof title, "%08x", static_cast<unsigned>(random()));
        out << title << '\t' << accent << " Street " << i << "\tSpringfield\tTel 555 0100\r\n";
    }
    return path;
}

void BM_ImportTextFile(benchmark::State& state) {
    const auto order = static_cast<title_order>(state.range(0));
    const auto charset = static_cast<int16_t>(state.range(1));
    const std::string path = make_file(order, charset);
    text_line_card card;
    for (auto _ : state) {
        std::unique_ptr<text_stream> stream = open_text_stream(path.c_str(), charset);
        int lines = 0;
        CARD_BATCH cards;
        while (READ_TEXT_LINE(stream.get()) == 0) {
            split_text_line(text_line, '\t', &card);
            cards.add(card.title, card.text);
            ++lines;
        }
        cards.insert();
        if (lines != line_count) state.SkipWithError("the file did not give every line");
        state.PauseTiming();
        CLEAR_CARDS();
        state.ResumeTiming();
    }
    std::filesystem::remove(path);
    state.SetLabel(std::string(order == FALLING_ORDER ? "falling titles" : "random titles") +
                   (charset == TEXT_CHARSET_UTF8 ? ", UTF-8" : ", Windows-1252"));
    state.counters["lines_per_second"] =
        benchmark::Counter(double(line_count), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_ImportTextFile)
    ->ArgNames({"random", "utf8"})
    ->ArgsProduct({{FALLING_ORDER, RANDOM_ORDER}, {TEXT_CHARSET_ANSI, TEXT_CHARSET_UTF8}})
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
