#include "cli/cli_output.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "cards/byte_stream.h"
#include "cards/card_list.h"
#include "cards/cardfile.h"
#include "cli/cli_report.h"
#include "common/cardfile_parts.h"
#include "common/output_series.h"
#include "common/settings.h"
#include "common/status_line.h"
#include "convert/card_line.h"
#include "convert/convert.h"

namespace {

std::string folder_of(const std::string& path) {
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::string name_of(const std::string& path) {
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The same file however its folder is spelled: the folder made absolute,
// the name as given.
std::string canonical_path(const std::string& path) {
    std::string folder = folder_of(path);
    char resolved[PATH_MAX];
    if (::realpath(folder.empty() ? "." : folder.c_str(), resolved) == nullptr) return path;
    return path_in(resolved, name_of(path));
}

// Each output of a run that works in several processes is claimed in the
// run's folder before it is written: the first job to claim a name has it,
// and any other is refused it, so that no job replaces another's file.
bool claim(const cli_run& run, const std::string& path) {
    if (run.claims.empty()) return true;
    std::string full = canonical_path(path);
    uint64_t hash = 14695981039346656037ull;
    for (unsigned char c : full) hash = (hash ^ c) * 1099511628211ull;
    char marker[32];
    std::snprintf(marker, sizeof marker, "%016llx", (unsigned long long)hash);
    int fd = ::open(path_in(run.claims, marker).c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    ::close(fd);
    return true;
}

// Whether the output may be written: not a file of this run, and not an
// existing one unless the run may replace it.
bool output_allowed(const cli_run& run, const std::string& path) {
    // The run's own claim comes first, so that a file that another input
    // of this run wrote is named as such, not as one that was there before.
    if (!claim(run, path)) {
        cli_error(path, "Written earlier in this run; it is not replaced");
        return false;
    }
    struct stat st {};
    bool exists = ::lstat(path.c_str(), &st) == 0;
    if (exists && S_ISDIR(st.st_mode)) {
        cli_error(path, "Is a directory");
        return false;
    }
    if (exists && !run.force) {
        cli_error(path, "File exists; use --force to replace it");
        return false;
    }
    return true;
}

// Why a file could not be written: the system's reason for its folder when
// there is one, since the writer itself keeps none.
std::string write_reason(const std::string& path, int error_number) {
    std::string folder = folder_of(path);
    if (folder.empty()) folder = ".";
    if (::access(folder.c_str(), W_OK | X_OK) != 0) return cli_system_reason(errno);
    if (error_number != 0) return cli_system_reason(error_number);
    return "the file could not be written";
}

// Standard output as the byte stream that the text writer fills.
class standard_output final : public byte_stream {
public:
    size_t read(void*, size_t) override { return 0; }
    size_t write(const void* data, size_t size) override {
        const char* p = static_cast<const char*>(data);
        size_t left = size;
        while (left > 0) {
            ssize_t n = ::write(STDOUT_FILENO, p, left);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) {
                error_ = errno;
                return size - left;
            }
            p += n;
            left -= size_t(n);
        }
        return size;
    }
    bool seek(uint64_t) override { return false; }
    uint64_t tell() override { return BYTE_STREAM_NO_POSITION; }
    bool commit() override { return error_ == 0; }
    void discard() override {}

private:
    int error_ = 0;
};

}  // namespace

std::string cli_cardfile_path(const std::string& path) {
    // Only the name's own dot counts, not one in a folder's name.
    return folder_of(path) + with_cardfile_type(name_of(path));
}

int cli_save_cards(const cli_run& run, const std::string& output) {
    const long count = COUNT_MARKED(nullptr);
    const std::string first = cli_cardfile_path(output);
    if (count == 0) {
        cli_error(first, "The resulting Cardfile is empty, there is nothing to save");
        STATUS_NOTHING_SAVED("the resulting Cardfile is empty");
        return EXIT_FAILED;
    }
    // Every file of the series is known from the count, so that each can be
    // checked before anything is written.
    const std::string folder = folder_of(first);
    output_series series(name_of(first));
    const long files = (count + CARDFILE_MAX_CARDS - 1) / CARDFILE_MAX_CARDS;
    std::vector<std::string> paths;
    for (long n = 1; n <= files; ++n) {
        std::string path = path_in(folder, series.name_of(n));
        if (!output_allowed(run, path)) return EXIT_FAILED;
        paths.push_back(path);
    }
    // The parts are written by the save's own part writer, as the desktop
    // writes them; only the names, all checked above, are this program's.
    cardfile_parts parts;
    std::vector<std::string> written;
    for (const std::string& path : paths) {
        cli_set_file(path);
        // The same path, or the same file reached another way, never takes
        // a later part of this save.
        if (series.written_earlier(folder, name_of(path))) {
            cli_error(path, "Written earlier in this run; it is not replaced");
            STATUS_SAVE_FAILED(parts.saved(), written, path);
            return EXIT_FAILED;
        }
        errno = 0;
        const part_result result = parts.write_next(path.c_str());
        const int error_number = errno;
        if (result == part_result::failed) {
            cli_error(path, "Error writing Cardfile: " + write_reason(path, error_number));
            STATUS_SAVE_FAILED(parts.saved(), written, path);
            return EXIT_FAILED;
        }
        series.record_written(folder, name_of(path));
        written.push_back(path);
        if (result == part_result::written) break;
    }
    STATUS_CARDS_SAVED(parts.saved(), written, 0);
    return EXIT_OK;
}

bool cli_output_allowed(const cli_run& run, const std::string& path) { return output_allowed(run, path); }

int cli_write_text(const cli_run& run, const std::string& output) {
    const auto delimiter = static_cast<unsigned char>(settings->text_delimiter);
    if (output == "-") {
        if (WRITE_TEXT_STREAM(std::make_unique<standard_output>(), delimiter) != 0) {
            cli_error("standard output", "Error writing text file");
            return EXIT_FAILED;
        }
        STATUS_CARDS_WRITTEN(count_line_cards(), "standard output");
        return EXIT_OK;
    }
    if (!output_allowed(run, output)) return EXIT_FAILED;
    cli_set_file(output);
    errno = 0;
    if (WRITE_TEXT_FILE(output.c_str(), delimiter) != 0) {
        int error_number = errno;
        cli_error(output, "Error writing text file: " + write_reason(output, error_number));
        STATUS_NOTHING_WRITTEN(output);
        return EXIT_FAILED;
    }
    STATUS_CARDS_WRITTEN(count_line_cards(), output);
    return EXIT_OK;
}
