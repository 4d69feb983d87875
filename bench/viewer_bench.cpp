// tavrin-cards at scale, each figure beside a baseline measured in the same
// run: the program itself, started on a Cardfile of 0, 1,260 and 20,000
// cards to its first painted window (and, apart, to its running loop) and its
// exit, beside a process that shows a bare Qt window and exits and one that
// shows the viewer's kinds of Qt widgets alone, all closed by the same
// library loaded into them; and a find as the user types, per key, at
// 1,260, 5,040 and 20,160 cards, beside a plain search of the same texts
// already decoded.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QLineEdit>
#include <QStringList>
#include <QUndoStack>
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench/process_timing.h"
#include "viewer/card_model.h"
#include "viewer/main_window.h"

namespace {

using clock_type = std::chrono::steady_clock;
namespace fs = std::filesystem;

std::string le16(uint16_t v) { return {char(v & 0xFF), char(v >> 8)}; }
std::string le32(uint32_t v) { return le16(uint16_t(v)) + le16(uint16_t(v >> 16)); }

// Titles "Card 00001" onwards, each with a text of a few lines; the word
// searched for is on the last card alone, so that every key looks at every
// card.
std::string cardfile_of(int cards) {
    std::string index, data;
    uint32_t offset = 5 + 52 * uint32_t(cards);
    for (int k = 0; k < cards; ++k) {
        std::string title = "Card " + std::to_string(100000 + k).substr(1);
        title.resize(41, '\0');
        index += std::string(6, '\0') + le32(offset) + '\0' + title;
        std::string text = "Line one of card " + std::to_string(k) + "\r\nA second line, with more words\r\n";
        if (k == cards - 1) text += "The zebra is found here, on the last card\r\n";
        for (int line = 0; line < 6; ++line) text += "and some more text to read on this card\r\n";
        const std::string block = le16(0) + le16(uint16_t(text.size())) + text;
        data += block;
        offset += uint32_t(block.size());
    }
    return "MGC" + le16(uint16_t(cards)) + index + data;
}

fs::path folder;

fs::path file_of(int cards) {
    const fs::path path = folder / ("cards" + std::to_string(cards) + ".crd");
    if (!fs::exists(path)) std::ofstream(path, std::ios::binary) << cardfile_of(cards);
    return path;
}

double seconds_since(clock_type::time_point start) {
    return std::chrono::duration<double>(clock_type::now() - start).count();
}

// The processes take turns, so that a change in the machine's load falls on
// all alike; each closed once its first window is painted (painted:1), or as
// soon as its loop runs, before it paints (painted:0). Beside the bare
// window, a window of the viewer's kinds of Qt widgets alone shows what of
// the ratio is Qt's own.
void BM_ViewerStart(benchmark::State& state) {
    const std::string path = file_of(int(state.range(0))).string();
    const closed_at when = state.range(1) != 0 ? closed_at::first_paint : closed_at::loop_start;
    process_seconds(TAVRIN_CARDS, {path}, when);  // the first run writes the recent files
    std::vector<double> bare, widgets, viewer;
    for (auto _ : state) {
        bare.push_back(process_seconds(BARE_WINDOW, {}, when));
        widgets.push_back(process_seconds(WIDGETS_WINDOW, {}, when));
        viewer.push_back(process_seconds(TAVRIN_CARDS, {path}, when));
        state.SetIterationTime(viewer.back());
    }
    state.counters["bare_window_ms"] = median(bare) * 1000;
    state.counters["ratio_to_bare_window"] = median(viewer) / median(bare);
    state.counters["widgets_window_to_bare_window"] = median(widgets) / median(bare);
}
BENCHMARK(BM_ViewerStart)
    ->ArgNames({"cards", "painted"})
    ->ArgsProduct({{0, 1260, 20000}, {1, 0}})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(21);

// Keys typed into the find field, each from the first card, a word that
// only the last card holds: each key searches every card.
void BM_FindAsYouType(benchmark::State& state) {
    const int cards = int(state.range(0));
    main_window window;
    window.show();
    window.open_file(QString::fromStdString(file_of(cards).string()));
    QStringList texts;
    for (int row = 0; row < cards; ++row) texts << window.model()->title(row) << window.model()->text(row);
    const QString word = QStringLiteral("zebra");
    std::vector<double> per_key, baseline;
    for (auto _ : state) {
        window.find_field()->clear();
        double seconds = 0;
        for (qsizetype k = 1; k <= word.size(); ++k) {
            // From the first card again, as if the word began there.
            window.go_to(0);
            const auto start = clock_type::now();
            window.find_field()->setText(word.left(k));
            emit window.find_field()->textEdited(word.left(k));
            seconds += seconds_since(start);
        }
        per_key.push_back(seconds / double(word.size()));
        const auto plain = clock_type::now();
        int found = 0;
        for (qsizetype k = 1; k <= word.size(); ++k)
            for (const QString& t : texts) found += t.contains(word.left(k), Qt::CaseInsensitive);
        benchmark::DoNotOptimize(found);
        baseline.push_back(seconds_since(plain) / double(word.size()));
        state.SetIterationTime(per_key.back());
    }
    state.counters["ms_per_key"] = median(per_key) * 1000;
    state.counters["ratio_to_plain_search"] = median(per_key) / median(baseline);
}
BENCHMARK(BM_FindAsYouType)
    ->Arg(1260)
    ->Arg(5040)
    ->Arg(20160)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(9);

}  // namespace

int main(int argc, char** argv) {
    if (std::getenv("DISPLAY") == nullptr && std::getenv("WAYLAND_DISPLAY") == nullptr)
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
    std::string pattern = (fs::temp_directory_path() / "tavrin-viewer-bench-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) return 1;
    folder = pattern;
    // The run's own profile and settings, so that the user's stay untouched.
    setenv("XDG_CONFIG_HOME", pattern.c_str(), 1);
    QApplication app(argc, argv);
    QApplication::setOrganizationName("tavrin");
    QApplication::setApplicationName("tavrin-cards");
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::error_code ignored;
    fs::remove_all(folder, ignored);
    return 0;
}
