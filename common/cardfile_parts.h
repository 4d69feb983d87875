// Writing the selected cards of the card list into one Cardfile after
// another, at most 1,260 to a file, without a dialog. The desktop's save asks
// for each file's name and writes it here; the command line writes every part
// under the names of the output series with WRITE_ALL_PARTS.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "cards/card_list.h"
#include "cards/cardfile.h"
#include "common/output_series.h"

enum class part_result {
    written,  // the file holds the last of the selected cards
    full,     // the file holds 1,260 cards and more remain for the next
    failed,   // the file could not be opened or written; an older file of its name is kept
};

// One save of the selected cards, part by part. The selected cards are
// counted once, when the count is first needed, and every part takes its
// own cards off that count, so a save of many files walks the list once,
// not once per file, and a save cancelled at its first dialog not at all.
class cardfile_parts {
public:
    cardfile_parts();
    // Parts still waiting to be put in place are removed, as never written.
    ~cardfile_parts();
    cardfile_parts(const cardfile_parts&) = delete;
    cardfile_parts& operator=(const cardfile_parts&) = delete;

    // Writes the next part to path: a name in the current directory or a
    // path. The first part is a new Cardfile; a later one goes on where the
    // last full file ended.
    part_result write_next(const char* path);
    // write_next without putting the file in place yet: its bytes go on
    // their way to disk while the next part is written, and put_in_place
    // puts it where it belongs. Until then the part counts as written.
    part_result write_waiting(const char* path);
    // Puts every waiting part in place, in the order written; the number
    // put in place. At the first that fails the save goes back to it: that
    // part and those after it count as not written, their temporary files
    // are removed, and failure() says why.
    size_t put_in_place();
    size_t waiting() const { return waiting_.size(); }
    // Ends the save with the cards not yet written left unsaved.
    void stop() { finished_ = true; }

    bool finished() const { return finished_; }
    // Whether any card is selected, without counting them all.
    bool any_selected() const { return FIRST_MARKED(nullptr) != nullptr; }
    long selected() const;
    long saved() const { return saved_; }
    // The cards still to be saved, and the files they need.
    long remaining() const { return selected() - saved_; }
    long files_needed() const;
    // The number of the part that write_next writes next (1 for the first).
    long next_part() const { return part_; }
    // Why the last write_next failed, in the system's words where a call
    // failed ("No space left on device"); "" after a write that went through.
    const std::string& failure() const { return failure_; }

private:
    // A part whose bytes are written and whose file is not yet in place,
    // with where the save stood before it.
    struct waiting_part {
        std::string path;
        CARDFILE* file;
        CARD* start;
        long saved_before;
        long part;
    };
    // The result of a write that went through, from WRITE_CARDFILE's.
    part_result written_part(int16_t result, CARD* rest);
    void tell_failure(const char* path, const CARDFILE* file);

    CARD* next_ = nullptr;        // where the next part begins; none before the first
    mutable long selected_ = -1;  // -1 until counted
    long saved_ = 0;
    long part_ = 1;
    bool finished_ = false;
    std::string failure_;
    std::vector<waiting_part> waiting_;
};

// What to do when a name that a save would write is already taken on disk.
enum class existing_files {
    refuse,     // stop the save there, naming the file
    replace,    // replace it, as a user who agreed to each replacement
    pass_over,  // later parts take the series' next free name; the first file is refused
};

// How a save of every part ended.
struct parts_report {
    std::vector<std::string> names;  // the files written, in order, each once
    long saved = 0;                  // cards in them
    long not_saved = 0;              // selected cards that no file holds
    std::string stopped_at;          // the file that was refused or failed; "" when complete
    std::string reason;              // why, to follow the name: "already exists"
    bool refused = false;            // stopped before writing stopped_at, rather than failing in it
    bool cancelled = false;          // the progress asked to stop; stopped_at stays ""
};

// Told before each part is written: its name and the cards saved so far.
// true stops the save there, so a file is never left half-written. None
// (the default) writes every part without a word.
using parts_progress = std::function<bool(const std::string& name, long saved)>;

// Writes the parts still to come into folder ("" for the current directory)
// under the series' names, deciding on taken names by policy; a file written
// earlier in this save is never replaced. Records each file written in the
// series. The result of the last write: written when every card is saved.
part_result WRITE_REMAINING_PARTS(cardfile_parts& parts, output_series& series, const std::string& folder,
                                  existing_files policy, parts_report* report, const parts_progress& progress = {});

// Writes every selected card: the first part to first_path (".crd" added to a
// name with no extension), the later ones beside it under the series' names.
// True when every selected card was saved; the report says what was.
bool WRITE_ALL_PARTS(const std::string& first_path, existing_files policy, parts_report* report,
                     const parts_progress& progress = {});
