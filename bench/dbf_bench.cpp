// How fast a dBASE file of 50,000 records becomes the card list, in records
// per second: the whole import as a user starts it, with the progress dialog
// on Qt's offscreen platform, the code page conversion and the insertion of
// each card in title order.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "app/task_window.h"
#include "cards/card_list.h"
#include "common/settings.h"
#include "convert/dbf_import.h"
#include "convert/dbf_reader.h"
#include "quarn/quarn.h"
#include "resources/resources.h"
#include "toolkit/xvt.h"
#include "toolkit/xvt_qt.h"

namespace {

void put_le(std::string& out, uint32_t value, int size) {
    for (int i = 0; i < size; ++i) out += static_cast<char>((value >> (8 * i)) & 0xFF);
}

// NAME 20, PHONE 12 and CITY 15 characters, in code page 850, names in
// random order.
void write_dbf(const std::string& path, uint32_t records) {
    const struct {
        const char* name;
        uint8_t length;
    } fields[] = {{"NAME", 20}, {"PHONE", 12}, {"CITY", 15}};
    std::string out = "\x03\x7E\x0C\x15";
    put_le(out, records, 4);
    put_le(out, 32 + 32 * 3 + 1, 2);
    put_le(out, 1 + 20 + 12 + 15, 2);
    out += std::string(17, '\0') + "\x02" + std::string(2, '\0');
    for (const auto& f : fields) {
        std::string d = f.name;
        d.resize(11, '\0');
        out += d + "C" + std::string(4, '\0') + static_cast<char>(f.length) + std::string(15, '\0');
    }
    out += '\r';
    std::mt19937 random(50000);
    char record[64];
    for (uint32_t r = 0; r < records; ++r) {
        char name[16];
        for (int i = 0; i < 10; ++i) name[i] = static_cast<char>('A' + random() % 26);
        name[10] = 0;
        std::snprintf(record, sizeof record, " %-20s555-%04u    %-15s", name, r % 10000, "Z\x81rich");
        out += record;
    }
    out += '\x1A';
    std::ofstream(path, std::ios::binary) << out;
}

void BM_DbfImport(benchmark::State& state) {
    const auto records = static_cast<uint32_t>(state.range(0));
    write_dbf("bench.dbf", records);
    SLIST_DISPOSE(settings->dbf_fields);
    settings->dbf_fields = SLIST_NEW();
    for (const char* name : {"NAME", "PHONE", "CITY"}) SLIST_ADD(settings->dbf_fields, nullptr, name, 0);
    for (auto _ : state) {
        if (DBF_IMPORT("bench.dbf") != 0) state.SkipWithError("the import failed");
        state.PauseTiming();
        CLEAR_CARDS();
        state.ResumeTiming();
    }
    state.counters["records_per_second"] =
        benchmark::Counter(static_cast<double>(records), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_DbfImport)->Arg(50000)->ArgName("records")->Unit(benchmark::kMillisecond)->UseRealTime();

// The reader alone, records into card titles and texts with no card list:
// what the import costs beyond the insertion of its cards.
void BM_DbfRead(benchmark::State& state) {
    const auto records = static_cast<uint32_t>(state.range(0));
    write_dbf("bench.dbf", records);
    const int16_t selected[] = {0, 1, 2};
    char title[DBF_TITLE_CHARS + 1];
    char text[DBF_TEXT_CHARS + 3];
    for (auto _ : state) {
        DBF_FILE* file = DBF_OPEN("bench.dbf");
        for (uint32_t j = 0; j < records && DBF_READ_RECORD(file, j) == 0; ++j) {
            DBF_RECORD_CARD(file, selected, 3, title, text);
            benchmark::DoNotOptimize(title);
        }
        DBF_CLOSE(file);
    }
    state.counters["records_per_second"] =
        benchmark::Counter(static_cast<double>(records), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_DbfRead)->Arg(50000)->ArgName("records")->Unit(benchmark::kMillisecond);

char appl_name[] = "Tavrin";
XVT_CONFIG config{31000, 0, appl_name, appl_name, appl_name};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    // A profile and a work folder of the run's own; no screen needed.
    const std::filesystem::path work =
        std::filesystem::temp_directory_path() / ("tavrin-dbf-bench-" + std::to_string(getpid()));
    std::filesystem::create_directories(work / "config");
    setenv("XDG_CONFIG_HOME", (work / "config").c_str(), 1);
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    std::filesystem::current_path(work);

    std::string message;
    if (!quarn_bind(&message)) {
        std::fprintf(stderr, "dbf_bench: %s\n", message.c_str());
        return 1;
    }
    register_resources();
    // The benchmarks run inside the program's event loop, as a command does.
    xvt_hooks hooks;
    hooks.run_started = [](QMainWindow*) {
        benchmark::RunSpecifiedBenchmarks();
        CLOSE_WINDOW(GET_VALUE(0, ATTR_TASK_WINDOW));
    };
    xvt_set_hooks(hooks);
    REAL_XVT_SYSTEM(&config, TASK_EH, 0, argc, argv);
    xvt_set_hooks(xvt_hooks{});
    benchmark::Shutdown();
    std::filesystem::current_path("/");
    std::filesystem::remove_all(work);
    return 0;
}
