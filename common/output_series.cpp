#include "common/output_series.h"

#include <sys/stat.h>
#include <cerrno>
#include <utility>

namespace {

constexpr char cardfile_extension[] = ".crd";

// Enough to pass over every earlier save's files in a folder, while a file
// system that claims every name still gives an answer.
constexpr long most_names_tried = 100000;

enum class name_state { free, taken, unknown };

name_state state_of(const std::string& path) {
    struct stat st {};
    // A dangling link or a folder takes the name as much as a file does.
    if (::lstat(path.c_str(), &st) == 0) return name_state::taken;
    return errno == ENOENT ? name_state::free : name_state::unknown;
}

bool ends_in_digit(const std::string& text) { return !text.empty() && text.back() >= '0' && text.back() <= '9'; }

}  // namespace

bool on_disk(const std::string& path) { return state_of(path) == name_state::taken; }

std::string with_cardfile_type(const std::string& name) {
    if (name.rfind('.') != std::string::npos) return name;
    return name + cardfile_extension;
}

std::string path_in(const std::string& folder, const std::string& name) {
    if (folder.empty()) return name;
    if (folder.back() == '/') return folder + name;
    return folder + '/' + name;
}

output_series::output_series(std::string first_name) {
    const size_t dot = first_name.rfind('.');
    if (dot == std::string::npos) {
        base_ = std::move(first_name);
    } else {
        base_ = first_name.substr(0, dot);
        extension_ = first_name.substr(dot);
    }
}

std::string output_series::name_of(long n) const {
    if (n <= 1) return base_ + extension_;
    return base_ + (ends_in_digit(base_) ? "-" : "") + std::to_string(n) + extension_;
}

std::string output_series::propose(const std::string& folder, long part) {
    const long from = part > next_number_ ? part : next_number_;
    for (long n = from; n - from < most_names_tried; ++n) {
        const std::string name = name_of(n);
        if (written_earlier(folder, name)) continue;
        const name_state state = state_of(path_in(folder, name));
        if (state == name_state::unknown) break;
        if (state == name_state::free) {
            proposed_number_ = n;
            proposed_name_ = name;
            return name;
        }
    }
    return std::string();
}

void output_series::record_written(const std::string& folder, const std::string& name) {
    // A proposal that was taken moves the series on past it; a name of the
    // user's own leaves the series where it was.
    claim_proposal(name);
    if (written_earlier(folder, name)) return;
    const std::string path = path_in(folder, name);
    paths_.insert(path);
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0) identities_.insert({st.st_dev, st.st_ino});
    names_.push_back(name);
}

void output_series::claim_proposal(const std::string& name) {
    if (!proposed_name_.empty() && name == proposed_name_) next_number_ = proposed_number_ + 1;
}

bool output_series::written_earlier(const std::string& folder, const std::string& name) const {
    if (names_.empty()) return false;
    const std::string path = path_in(folder, name);
    if (paths_.count(path) != 0) return true;
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && identities_.count({st.st_dev, st.st_ino}) != 0;
}
