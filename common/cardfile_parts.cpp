#include "common/cardfile_parts.h"

#include "cards/cardfile.h"
#include "platform/file_failure.h"

cardfile_parts::cardfile_parts() : selected_(COUNT_MARKED(nullptr)) {}

long cardfile_parts::files_needed() const {
    const long left = finished_ ? 0 : remaining();
    return (left + CARDFILE_MAX_CARDS - 1) / CARDFILE_MAX_CARDS;
}

part_result cardfile_parts::write_next(const char* path) {
    failure_.clear();
    if (finished_ || path == nullptr) {
        failure_ = "nothing is left to write";
        return part_result::failed;
    }
    CARDFILE* file = part_ == 1 ? OPEN_CARDFILE(path, 1) : OPEN_CONTINUATION(path, next_);
    // A file that did not open fails as a failed write does.
    const int16_t result = (file != nullptr && file->status == 0) ? WRITE_CARDFILE(file) : int16_t(-1);
    part_result outcome = part_result::failed;
    if (result == -2) {
        // A full file holds exactly the limit, so the count needs no walk.
        next_ = file->next_card;
        saved_ += CARDFILE_MAX_CARDS;
        ++part_;
        outcome = part_result::full;
    } else if (result == 0) {
        saved_ = selected_;
        finished_ = true;
        ++part_;
        outcome = part_result::written;
    } else if (file == nullptr || file->status != 0) {
        // A folder or a pipe of that name opens as no Cardfile: say which.
        failure_ = read_failure_reason(path, file != nullptr ? file->error : 0);
    } else {
        failure_ = file->fault != nullptr ? file->fault : read_error_reason(file->error);
    }
    if (file != nullptr) CLOSE_CARDFILE(file);
    return outcome;
}

namespace {

void finish_report(const cardfile_parts& parts, const output_series& series, parts_report* report) {
    report->names = series.written_names();
    report->saved = parts.saved();
    report->not_saved = parts.remaining();
}

part_result stop_at(const std::string& name, const std::string& reason, parts_report* report, bool refused = true) {
    report->stopped_at = name;
    report->reason = reason;
    report->refused = refused;
    return part_result::failed;
}

}  // namespace

part_result WRITE_REMAINING_PARTS(cardfile_parts& parts, output_series& series, const std::string& folder,
                                  existing_files policy, parts_report* report, const parts_progress& progress) {
    parts_report ignored;
    if (report == nullptr) report = &ignored;
    part_result result = parts.finished() ? part_result::written : part_result::full;
    while (!parts.finished()) {
        const long part = parts.next_part();
        std::string name;
        if (policy == existing_files::pass_over) {
            name = series.propose(folder, part);
            if (name.empty()) {
                result = stop_at(series.name_of(part), "and the names after it are taken or cannot be checked", report);
                break;
            }
        } else {
            name = series.name_of(part);
            if (series.written_earlier(folder, name)) {
                result = stop_at(name, "was written earlier in this save", report);
                break;
            }
            if (policy == existing_files::refuse && on_disk(path_in(folder, name))) {
                result = stop_at(name, "already exists", report);
                break;
            }
        }
        if (progress && progress(name, parts.saved())) {
            parts.stop();
            report->cancelled = true;
            result = part_result::full;
            break;
        }
        result = parts.write_next(path_in(folder, name).c_str());
        if (result == part_result::failed) {
            stop_at(name, "could not be written: " + parts.failure(), report, false);
            break;
        }
        series.record_written(folder, name);
    }
    finish_report(parts, series, report);
    return result;
}

bool WRITE_ALL_PARTS(const std::string& first_path, existing_files policy, parts_report* report,
                     const parts_progress& progress) {
    parts_report ignored;
    if (report == nullptr) report = &ignored;
    *report = parts_report{};
    const size_t slash = first_path.rfind('/');
    const std::string folder = slash == std::string::npos ? std::string() : first_path.substr(0, slash + 1);
    const std::string given = slash == std::string::npos ? first_path : first_path.substr(slash + 1);
    if (given.empty()) {
        report->stopped_at = first_path;
        report->reason = "names a folder, not a file";
        return false;
    }
    const std::string name = with_cardfile_type(given);
    output_series series(name);
    cardfile_parts parts;
    if (policy != existing_files::replace && on_disk(path_in(folder, name))) {
        stop_at(name, "already exists", report);
        finish_report(parts, series, report);
        return false;
    }
    if (progress && progress(name, 0)) {
        report->cancelled = true;
        parts.stop();
        finish_report(parts, series, report);
        return false;
    }
    part_result result = parts.write_next(path_in(folder, name).c_str());
    if (result == part_result::failed) {
        stop_at(name, "could not be written: " + parts.failure(), report, false);
        finish_report(parts, series, report);
        return false;
    }
    series.record_written(folder, name);
    if (result == part_result::full)
        result = WRITE_REMAINING_PARTS(parts, series, folder, policy, report, progress);
    else
        finish_report(parts, series, report);
    return result == part_result::written;
}
