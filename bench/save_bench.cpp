// A save of many cards into a series of Cardfiles, 1,260 to a file, at three
// sizes, so that the growth order shows: the time per file stays flat when
// the save is linear in the number of files. Beside it, in the same run, the
// same files written with the remaining cards counted anew before and after
// every file, as the save once did, which grows with the square of the files.
// Both write the same bytes; the writes are real files with their fsync.
// A measurement, not a test: it prints and checks nothing.
//
//     save_bench [FOLDER]     (the files go to FOLDER/save_bench_files, by default the current folder)
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "cards/card_list.h"
#include "cards/cardfile.h"
#include "common/cardfile_parts.h"
#include "common/output_series.h"

namespace {

namespace fs = std::filesystem;
using clock_type = std::chrono::steady_clock;

void fill(long cards) {
    CLEAR_CARDS();
    for (long k = 1; k <= cards; ++k) {
        char title[32];
        std::snprintf(title, sizeof title, "Card %07ld", k);
        ADD_CARD(title, "Text of the card\r\nsecond line");
    }
}

// The save as it is: one count, a running total.
long linear_save(const std::string& folder) {
    parts_report report;
    WRITE_ALL_PARTS(folder + "/big.crd", existing_files::replace, &report);
    return static_cast<long>(report.names.size());
}

// The save as it was: the rest of the list counted before and after each file.
long counted_save(const std::string& folder) {
    output_series series("big.crd");
    CARD* continuation = nullptr;
    long files = 0;
    long saved = 0;
    for (bool first = true;; first = false) {
        const long remaining = COUNT_MARKED(continuation);
        const std::string path = folder + "/" + series.name_of(files + 1);
        CARDFILE* file = first ? OPEN_CARDFILE(path.c_str(), 1) : OPEN_CONTINUATION(path.c_str(), continuation);
        const int16_t result = WRITE_CARDFILE(file);
        ++files;
        if (result == -2) {
            continuation = file->next_card;
            saved += remaining - COUNT_MARKED(continuation);
        } else {
            saved += remaining;
        }
        CLOSE_CARDFILE(file);
        if (result != -2) break;
    }
    return saved > 0 ? files : 0;
}

double seconds_of(long (*save)(const std::string&), const std::string& folder, long* files) {
    fs::remove_all(folder);
    fs::create_directories(folder);
    const auto start = clock_type::now();
    *files = save(folder);
    const std::chrono::duration<double> took = clock_type::now() - start;
    fs::remove_all(folder);
    return took.count();
}

}  // namespace

int main(int argc, char** argv) {
    const std::string folder = std::string(argc > 1 ? argv[1] : ".") + "/save_bench_files";
    const long sizes[] = {12600, 126000, 1260000};
    double first_per_file = 0;
    std::printf("%10s %6s %14s %14s %10s %16s\n", "cards", "files", "ms per file", "counted: ms", "counted/",
                "per file vs the");
    std::printf("%10s %6s %14s %14s %10s %16s\n", "", "", "(linear)", "per file", "linear", "smallest size");
    for (long cards : sizes) {
        fill(cards);
        long files = 0;
        long counted_files = 0;
        const double linear = seconds_of(linear_save, folder, &files);
        const double counted = seconds_of(counted_save, folder, &counted_files);
        const double per_file = linear * 1000 / static_cast<double>(files);
        const double counted_per_file = counted * 1000 / static_cast<double>(counted_files);
        if (first_per_file == 0) first_per_file = per_file;
        std::printf("%10ld %6ld %14.3f %14.3f %10.2f %16.2f\n", cards, files, per_file, counted_per_file,
                    counted_per_file / per_file, per_file / first_per_file);
        std::fflush(stdout);
    }
    CLEAR_CARDS();
    return 0;
}
