// tavrin-cards at scale, each figure beside a baseline measured in the same
// run: the program started on a 1,260-card Cardfile to its shown window and
// its exit, beside a process that shows a bare Qt window and exits; and a find as the user types, per key, at 1,260 and
// 20,160 cards, beside a plain search of the same texts already decoded.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QLineEdit>
#include <QMainWindow>
#include <QStringList>
#include <QTimer>
#include <QUndoStack>
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <spawn.h>
#include <sys/wait.h>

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

// A whole process, as a user starts it: this program run again in one of
// its child modes (see main), from its start to its exit.
double process_seconds(const std::vector<std::string>& arguments) {
    std::vector<char*> argv;
    std::string self = "/proc/self/exe";
    argv.push_back(self.data());
    std::vector<std::string> copies = arguments;
    for (std::string& a : copies) argv.push_back(a.data());
    argv.push_back(nullptr);
    const auto start = clock_type::now();
    pid_t child = 0;
    if (posix_spawn(&child, self.c_str(), nullptr, nullptr, argv.data(), environ) != 0) return 0;
    int status = 0;
    waitpid(child, &status, 0);
    return seconds_since(start);
}

double median(std::vector<double> times) {
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

void BM_ViewerStartWith1260Cards(benchmark::State& state) {
    const std::string path = file_of(1260).string();
    process_seconds({"--viewer", path});  // the first run writes the settings
    std::vector<double> bare, viewer;
    for (auto _ : state) {
        bare.push_back(process_seconds({"--bare-window"}));
        viewer.push_back(process_seconds({"--viewer", path}));
        state.SetIterationTime(viewer.back());
    }
    state.counters["bare_window_ms"] = median(bare) * 1000;
    state.counters["ratio_to_bare_window"] = median(viewer) / median(bare);
}
BENCHMARK(BM_ViewerStartWith1260Cards)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(21);

// The child modes: a bare Qt window shown and closed, and tavrin-cards as
// its main starts it on one file, closed once the window is shown.
int child(int argc, char** argv) {
    QApplication app(argc, argv);
    const QString mode = QString::fromLocal8Bit(argv[1]);
    if (mode == "--bare-window") {
        QMainWindow window;
        window.resize(640, 400);
        window.show();
        QTimer::singleShot(0, &app, &QApplication::quit);
        return app.exec();
    }
    QApplication::setOrganizationName("tavrin");
    QApplication::setApplicationName("tavrin-cards");
    auto* window = new main_window;
    window->show();
    window->open_file(QString::fromLocal8Bit(argv[2]));
    QTimer::singleShot(0, window, [] { QApplication::closeAllWindows(); });
    return app.exec();
}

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
    if (argc >= 2 && (std::string(argv[1]) == "--bare-window" || (std::string(argv[1]) == "--viewer" && argc >= 3)))
        return child(argc, argv);
    std::string pattern = (fs::temp_directory_path() / "tavrin-viewer-bench-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) return 1;
    folder = pattern;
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
