#include "common/cardfile_parts.h"

#include "cards/byte_stream.h"
#include "cards/cardfile.h"
#include "platform/file_failure.h"

cardfile_parts::cardfile_parts() = default;

long cardfile_parts::selected() const {
    // The list does not change while its cards are saved.
    if (selected_ < 0) selected_ = COUNT_MARKED(nullptr);
    return selected_;
}

cardfile_parts::~cardfile_parts() {
    for (const waiting_part& w : waiting_) CLOSE_CARDFILE(w.file);
}

long cardfile_parts::files_needed() const {
    const long left = finished_ ? 0 : remaining();
    return (left + CARDFILE_MAX_CARDS - 1) / CARDFILE_MAX_CARDS;
}

part_result cardfile_parts::written_part(int16_t result, CARD* rest) {
    ++part_;
    if (result == -2) {
        // A full file holds exactly the limit, so the count needs no walk.
        next_ = rest;
        saved_ += CARDFILE_MAX_CARDS;
        return part_result::full;
    }
    saved_ = selected();
    finished_ = true;
    return part_result::written;
}

void cardfile_parts::tell_failure(const char* path, const CARDFILE* file) {
    if (file == nullptr || file->status != 0)
        // A folder or a pipe of that name opens as no Cardfile: say which.
        failure_ = read_failure_reason(path, file != nullptr ? file->error : 0);
    else
        failure_ = file->fault != nullptr ? file->fault : read_error_reason(file->error);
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
    if (result == -2 || result == 0)
        outcome = written_part(result, file->next_card);
    else
        tell_failure(path, file);
    if (file != nullptr) CLOSE_CARDFILE(file);
    return outcome;
}

part_result cardfile_parts::write_waiting(const char* path) {
    failure_.clear();
    if (finished_ || path == nullptr) {
        failure_ = "nothing is left to write";
        return part_result::failed;
    }
    CARDFILE* file = part_ == 1 ? OPEN_CARDFILE(path, 1) : OPEN_CONTINUATION(path, next_);
    const int16_t result = (file != nullptr && file->status == 0) ? WRITE_CARDFILE_BYTES(file) : int16_t(-1);
    if (result != -2 && result != 0) {
        tell_failure(path, file);
        if (file != nullptr) CLOSE_CARDFILE(file);
        return part_result::failed;
    }
    waiting_.push_back({path, file, next_, saved_, part_});
    return written_part(result, file->next_card);
}

size_t cardfile_parts::put_in_place() {
    size_t placed = 0;
    for (; placed < waiting_.size(); ++placed) {
        const waiting_part& w = waiting_[placed];
        // One sync of the folder, below, makes all their renames durable.
        if (w.file->stream) w.file->stream->leave_folder_sync();
        if (COMMIT_CARDFILE(w.file) != 0) {
            failure_ = w.file->fault != nullptr ? w.file->fault : read_error_reason(w.file->error);
            next_ = w.start;
            saved_ = w.saved_before;
            part_ = w.part;
            finished_ = false;
            break;
        }
        CLOSE_CARDFILE(w.file);
    }
    if (placed > 0) sync_folder_of(waiting_[placed - 1].path);
    // Those after a failed one were never put in place: closing them
    // removes their temporary files.
    for (size_t k = placed; k < waiting_.size(); ++k) CLOSE_CARDFILE(waiting_[k].file);
    waiting_.clear();
    return placed;
}

namespace {

// How many parts may wait to be put in place: enough for the system to make
// them durable together, few enough that little is written again after a
// failure.
constexpr size_t waiting_parts = 8;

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
    // The parts written whose files are not yet in place, by name. Each goes
    // to disk while the next ones are written, and a few are put in place
    // together, as the system makes several files durable in about the time
    // of one. The save ends exactly as if each had been put in place at
    // once: a part that fails there ends it, and the parts after it go.
    std::vector<std::string> waiting;
    auto put_in_place = [&] {
        const size_t placed = parts.put_in_place();
        for (size_t k = 0; k < placed; ++k) series.record_written(folder, waiting[k]);
        const bool whole = placed == waiting.size();
        if (!whole) stop_at(waiting[placed], "could not be written: " + parts.failure(), report, false);
        waiting.clear();
        return whole;
    };
    while (!parts.finished()) {
        const long part = parts.next_part();
        std::string name;
        if (policy == existing_files::pass_over) {
            // Proposals go past every name proposed, those waiting among them.
            name = series.propose(folder, part);
            if (name.empty()) {
                result = part_result::failed;
                if (put_in_place())
                    stop_at(series.name_of(part), "and the names after it are taken or cannot be checked", report);
                break;
            }
        } else {
            name = series.name_of(part);
            // A name taken on disk may be one of this save's files reached
            // another way: it is judged with every earlier part in place.
            if (!waiting.empty() && on_disk(path_in(folder, name)) && !put_in_place()) {
                result = part_result::failed;
                break;
            }
            if (series.written_earlier(folder, name)) {
                result = part_result::failed;
                if (put_in_place()) stop_at(name, "was written earlier in this save", report);
                break;
            }
            if (policy == existing_files::refuse && on_disk(path_in(folder, name))) {
                result = part_result::failed;
                if (put_in_place()) stop_at(name, "already exists", report);
                break;
            }
        }
        if (progress && progress(name, parts.saved())) {
            // The files written before the Cancel are whole: they go in place.
            if (!put_in_place()) {
                result = part_result::failed;
                break;
            }
            parts.stop();
            report->cancelled = true;
            result = part_result::full;
            break;
        }
        result = parts.write_waiting(path_in(folder, name).c_str());
        if (result == part_result::failed) {
            const std::string failure = parts.failure();
            // A part before it that fails in its turn ends the save first.
            if (put_in_place()) stop_at(name, "could not be written: " + failure, report, false);
            break;
        }
        waiting.push_back(name);
        series.claim_proposal(name);
        if ((waiting.size() == waiting_parts || parts.finished()) && !put_in_place()) {
            result = part_result::failed;
            break;
        }
    }
    // Every way out of the loop has put the waiting parts in place.
    if (!waiting.empty() && !put_in_place()) result = part_result::failed;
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
