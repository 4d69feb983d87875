// How long the program takes from its start to a shown task window and back
// out through Exit, beside a bare Qt window that opens and quits, given as
// the ratio of the two: in this process, where Qt is started already, and as
// whole programs that a user starts, where loading the program and Qt is paid
// as well. The profile is written on the first start only: a start and an
// exit that change nothing leave it alone.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <QApplication>
#include <QMainWindow>
#include <QTimer>

#include "app/tavrin_main.h"
#include "bench/process_timing.h"
#include "toolkit/xvt.h"
#include "toolkit/xvt_qt.h"

namespace {

using clock_type = std::chrono::steady_clock;

double bare_window_seconds() {
    auto start = clock_type::now();
    QMainWindow window;
    window.resize(640, 400);
    window.show();
    QCoreApplication::processEvents();
    window.close();
    QCoreApplication::processEvents();
    return std::chrono::duration<double>(clock_type::now() - start).count();
}

// The whole program, as tavrin starts it, closed as soon as its loop runs.
double tavrin_seconds() {
    xvt_hooks hooks;
    hooks.run_started = [](QMainWindow*) {
        QTimer::singleShot(0, [] { CLOSE_WINDOW(GET_VALUE(0, ATTR_TASK_WINDOW)); });
    };
    xvt_set_hooks(hooks);
    char name[] = "tavrin";
    char* argv[] = {name, nullptr};
    auto start = clock_type::now();
    tavrin_main(1, argv);
    double seconds = std::chrono::duration<double>(clock_type::now() - start).count();
    xvt_set_hooks(xvt_hooks{});
    return seconds;
}

double median_of(double (*run)(), int count) {
    std::vector<double> times;
    for (int i = 0; i < count; ++i) times.push_back(run());
    return median(times);
}

void BM_BareQtWindow(benchmark::State& state) {
    for (auto _ : state) state.SetIterationTime(bare_window_seconds());
}
BENCHMARK(BM_BareQtWindow)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_TavrinStartAndExit(benchmark::State& state) {
    tavrin_seconds();  // the first start writes the profile
    double bare = median_of(bare_window_seconds, 21);
    std::vector<double> times;
    for (auto _ : state) {
        double seconds = tavrin_seconds();
        times.push_back(seconds);
        state.SetIterationTime(seconds);
    }
    state.counters["ratio_to_bare_window"] = median(times) / bare;
}
BENCHMARK(BM_TavrinStartAndExit)->UseManualTime()->Unit(benchmark::kMillisecond);

// The two programs take turns, so that a change in the machine's load falls
// on both alike; each closed once its first window is painted (painted:1),
// or as soon as its loop runs, before it paints (painted:0).
void BM_TavrinProgram(benchmark::State& state) {
    const closed_at when = state.range(0) != 0 ? closed_at::first_paint : closed_at::loop_start;
    process_seconds(TAVRIN, {}, when);  // the first start writes the profile
    std::vector<double> bare, tavrin;
    for (auto _ : state) {
        bare.push_back(process_seconds(BARE_WINDOW, {}, when));
        tavrin.push_back(process_seconds(TAVRIN, {}, when));
        state.SetIterationTime(tavrin.back());
    }
    state.counters["bare_window_ms"] = median(bare) * 1000;
    state.counters["ratio_to_bare_window"] = median(tavrin) / median(bare);
}
BENCHMARK(BM_TavrinProgram)
    ->ArgName("painted")
    ->Arg(1)
    ->Arg(0)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(31);

}  // namespace

int main(int argc, char** argv) {
    if (std::getenv("DISPLAY") == nullptr && std::getenv("WAYLAND_DISPLAY") == nullptr)
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
    // A profile folder of the run's own, so that the user's stays untouched.
    std::string pattern = (std::filesystem::temp_directory_path() / "tavrin-startup-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) return 1;
    setenv("XDG_CONFIG_HOME", pattern.c_str(), 1);

    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::error_code ignored;
    std::filesystem::remove_all(pattern, ignored);
    return 0;
}
