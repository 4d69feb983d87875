#include "common/open_save_loop.h"

#include <climits>
#include <memory>
#include <string>
#include <vector>

#include "cards/card_list.h"
#include "cards/cardfile.h"
#include "common/cardfile_parts.h"
#include "common/cardfile_read.h"
#include "common/output_series.h"
#include "common/settings.h"
#include "common/status_line.h"
#include "quarn/progress_pace.h"
#include "quarn/quarn.h"
#include "resources/ids.h"
#include "toolkit/xvt.h"

namespace {

constexpr char cardfile_type[] = "crd";
constexpr int16_t file_chosen = 2;

constexpr int16_t answer_yes = 2;
constexpr int16_t answer_no = 3;
constexpr int16_t help_button = 9;
constexpr int16_t limits_question = 10;
constexpr int16_t limits_same_way = 11;
constexpr int16_t progress_text = 10;

void prepare_spec(S_FILESPEC* spec) {
    spec->name.clear();
    spec->type = cardfile_type;
    GET_DEFAULT_DIR(&spec->dir);
}

// SAVE_CARDFILE_DLG's steps, giving the dialog's own result, so that the
// save loop can tell a dialog that cannot be shown from a cancel.
int16_t choose_output_file(S_FILESPEC* spec, const char* prompt) {
    // Every dialog starts in the default directory with an empty name.
    // The dialog completes a bare name with the Cardfile extension before it
    // asks about replacing a file, so that the file it asks about is the one
    // written and no existing Cardfile is replaced unasked.
    prepare_spec(spec);
    spec->complete_type = true;
    int16_t result = SAVE_FILE_DLG(spec, prompt);
    if (result != file_chosen) return result;
    // The same completion as the dialog's: a name with a dot keeps its own
    // extension, a bare one gets the Cardfile's.
    spec->name = with_cardfile_type(spec->name);
    return result;
}

void offer_viewer(const S_FILESPEC& first) {
    if (RES_MESSAGE_BOX(DLG_OFFER_VIEWER, app_help, TOPIC_OFFER_VIEWER) != answer_yes) return;
    // Room for any path of this platform, so that the viewer gets it whole;
    // a path that does not fit starts nothing rather than a cut name.
    std::vector<char> path(PATH_MAX);
    if (FILESPEC_TO_STR(&first, path.data(), int16_t(path.size())) == nullptr) return;
    std::string command_line = "cardfile.exe ";
    command_line += path.data();
    if (RUN_TASK(command_line.c_str(), 0) != 0) STATUS_NO_VIEWER(true);
}

// Cancel in a continued save dialog asks first whether to stop, naming what
// would be left unsaved; "No" brings the dialog back.
bool stop_saving(const cardfile_parts& parts) {
    std::string question = "Stop saving?\n" + cards_text(parts.remaining()) + " will not be saved.";
    return xvt_ask_yes_no(question.c_str());
}

// The limits dialog's question names what is left, so that the user knows
// what a "No" leaves unsaved and how many more files a "Yes" takes.
std::string continue_question(const cardfile_parts& parts) {
    const long files = parts.files_needed();
    std::string cards = parts.remaining() == 1 ? "the last card" : "the remaining " + cards_text(parts.remaining());
    std::string where = files == 1 ? "one more Cardfile" : std::to_string(files) + " more Cardfiles";
    return "Continue saving " + cards + " in " + where + " ?";
}

struct limits_answer {
    std::string question;
    int16_t button = answer_no;
    bool same_way = false;
};

int32_t limits_dialog_eh(WINDOW dialog, S_EVENT* ep) {
    auto* answer = reinterpret_cast<limits_answer*>(GET_APP_DATA(dialog));
    if (ep == nullptr || answer == nullptr) return 0;
    switch (ep->type) {
    case E_CREATE:
        SET_TITLE(GET_CTL_WINDOW(dialog, limits_question), answer->question.c_str());
        WIN_CHECK_BOX(GET_CTL_WINDOW(dialog, limits_same_way), 0);
        break;
    case E_CLOSE:
        // Closed from the frame: the user did not say go on.
        answer->button = answer_no;
        CLOSE_WINDOW(dialog);
        break;
    case E_CONTROL:
        if (ep->word == limits_same_way) {
            WINDOW box = GET_CTL_WINDOW(dialog, limits_same_way);
            WIN_CHECK_BOX(box, !GET_CHECKED_STATE(box));
        } else if (ep->word == answer_yes || ep->word == answer_no) {
            answer->button = ep->word;
            answer->same_way = ep->word == answer_yes && GET_CHECKED_STATE(GET_CTL_WINDOW(dialog, limits_same_way));
            CLOSE_WINDOW(dialog);
        } else if (ep->word == help_button) {
            app_help->SHOW(dialog, TOPIC_LIMITS);
        }
        break;
    default: break;
    }
    return 0;
}

limits_answer ask_to_continue(const cardfile_parts& parts) {
    limits_answer answer;
    answer.question = continue_question(parts);
    CREATE_RES_DIALOG(WD_MODAL, DLG_LIMITS, -1, limits_dialog_eh, reinterpret_cast<APPL_DATA>(&answer));
    return answer;
}

std::string written_earlier_text(const std::string& name) {
    return name + " was written earlier in this save and holds some of its cards.\nChoose another name.";
}

// The folder part of a chosen path and its name, as the file-spec record
// keeps them.
void split_chosen(const std::string& path, std::string* folder, std::string* name) {
    const size_t slash = path.rfind('/');
    *folder = slash == std::string::npos ? std::string() : path.substr(0, slash == 0 ? 1 : slash);
    *name = slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

int16_t LOAD_CARDFILE_DLG(int16_t flags, const char* prompt) {
    // An empty name in the default directory, of type "crd".
    S_FILESPEC spec;
    prepare_spec(&spec);
    // Ask for the Cardfile; no file chosen reads nothing.
    if (OPEN_FILE_DLG(&spec, prompt) != file_chosen) {
        STATUS_NOTHING_READ("");
        return -1;
    }
    // Read the chosen file from its own directory. Files are opened by
    // their bare name, so when that directory cannot be made current the
    // name would reach some other file: that counts as a file that did not
    // open.
    SAVE_DIR();
    if (!CHG_DIR(&spec.dir)) {
        RESTORE_DIR();
        REPORT_CARDFILE_UNOPENED(spec.name);
        return -1;
    }
    int16_t result = READ_CARDFILE_AT(spec.name.c_str(), flags, spec.name);
    RESTORE_DIR();
    return result;
}

void OFFER_VIEWER(const S_FILESPEC& first) {
    // Let the screen catch up before the dialog.
    PROCESS_EVENTS();
    offer_viewer(first);
}

int16_t SAVE_CARDFILE_DLG(S_FILESPEC* spec, const char* prompt) {
    return choose_output_file(spec, prompt) == file_chosen ? 1 : 0;
}

void SAVE_CARDS(int16_t offer) {
    // The selected cards are counted once; every file takes its cards off
    // that count.
    cardfile_parts parts;
    // Nothing selected: say the Cardfile would be empty, and show no file dialog.
    if (!parts.any_selected()) {
        RES_MESSAGE_BOX(DLG_EMPTY_CARDFILE, app_help, TOPIC_EMPTY_CARDFILE);
        STATUS_NOTHING_SAVED("the resulting Cardfile is empty");
        return;
    }

    S_FILESPEC first_spec;
    S_FILESPEC continuation_spec;
    // The names of the further files, and the files this save wrote, none
    // of which a later part may replace. Known once the first file is named.
    output_series series("");
    bool same_way = false;

    while (!parts.finished()) {
        const bool first_file = parts.next_part() == 1;

        // Once the user has chosen to name the remaining files the same
        // way, every later part goes beside the last under the series' next
        // free name, as if each proposal had been accepted.
        if (same_way) {
            parts_report report;
            SAVE_DIR();
            part_result result = part_result::failed;
            std::string failure;
            if (CHG_DIR(&continuation_spec.dir)) {
                // Hundreds of files take seconds: the window names the file
                // being written and what is saved, and its Cancel is heard
                // between two files, so the one being written is finished.
                auto progress = std::make_unique<PROGRESS_DIALOG>(DLG_PROGRESS, progress_text);
                progress_pace pace(progress.get());
                result = WRITE_REMAINING_PARTS(
                    parts, series, "", existing_files::pass_over, &report,
                    [&pace](const std::string& name, long saved) {
                        return pace.step([&] { return cards_text(saved) + " saved, writing " + name; }) != 0;
                    });
                failure = parts.failure();
            } else {
                failure = "its folder cannot be entered";
            }
            RESTORE_DIR();
            if (result == part_result::failed) {
                if (report.refused)
                    XVT_ERROR(
                        ("The remaining cards were not saved: " + report.stopped_at + " " + report.reason).c_str());
                else
                    XVT_ERROR(("Error writing Cardfile\n" +
                               (report.stopped_at.empty() ? continuation_spec.dir.path : report.stopped_at) + ": " +
                               failure)
                                  .c_str());
                STATUS_SAVE_FAILED(parts.saved(), series.written_names(),
                                   report.stopped_at.empty() ? continuation_spec.dir.path : report.stopped_at,
                                   report.refused ? std::string() : failure);
                return;
            }
            break;
        }

        // The first file, or a continuation of it: each has its prompt and name record.
        const char* prompt = first_file ? "Output Cardfile" : "Output Cardfile (Continued)";
        S_FILESPEC* spec = first_file ? &first_spec : &continuation_spec;

        int16_t chosen = 0;
        if (first_file) {
            chosen = choose_output_file(spec, prompt);
        } else {
            // A continued dialog proposes the series' next free name, and
            // refuses a file that this save wrote before the replace
            // question could be asked about it.
            prepare_spec(spec);
            spec->complete_type = true;
            spec->name = series.propose(spec->dir.path, parts.next_part());
            spec->refuse = [&series](const std::string& path) {
                std::string folder, name;
                split_chosen(path, &folder, &name);
                return series.written_earlier(folder, name) ? written_earlier_text(name) : std::string();
            };
            chosen = SAVE_FILE_DLG(spec, prompt);
            spec->refuse = nullptr;
            if (chosen == file_chosen) spec->name = with_cardfile_type(spec->name);
        }

        // A cancelled continuation dialog comes again while cards remain,
        // unless the user, asked, stops the save there; one that cannot be
        // shown at all would come again forever, so it ends the save like a
        // "No" at the limits dialog.
        if (chosen != file_chosen) {
            if (first_file || chosen == 0 || stop_saving(parts)) parts.stop();
            continue;
        }
        if (!first_file && series.written_earlier(spec->dir.path, spec->name)) {
            XVT_ERROR(written_earlier_text(spec->name).c_str());
            continue;
        }
        if (first_file) series = output_series(spec->name);

        // Written from its own directory, replacing any file of that name that
        // the user agreed to replace.
        SAVE_DIR();
        // Writing takes a moment: the busy cursor shows it until the event
        // loop next waits for the user. The card store itself shows none.
        WAIT_CURSOR();
        const bool entered = CHG_DIR(&spec->dir);
        part_result result = entered ? parts.write_next(spec->name.c_str()) : part_result::failed;
        RESTORE_DIR();
        if (result == part_result::failed) {
            // A failed write ends the save at once; the files before it stay.
            const std::string failure = entered ? parts.failure() : "its folder cannot be entered";
            XVT_ERROR(("Error writing Cardfile\n" + spec->name + ": " + failure).c_str());
            STATUS_SAVE_FAILED(parts.saved(), series.written_names(), spec->name, failure);
            return;
        }
        series.record_written(spec->dir.path, spec->name);
        if (first_file) continuation_spec.dir = spec->dir;

        // A full file asks whether to go on, and whether to ask again.
        if (result == part_result::full) {
            limits_answer answer = ask_to_continue(parts);
            if (answer.button == answer_no) parts.stop();
            same_way = answer.same_way;
        }
    }

    const bool written = !series.written_names().empty();
    if (written)
        STATUS_CARDS_SAVED(parts.saved(), series.written_names(), parts.remaining());
    else
        STATUS_NOTHING_SAVED(nullptr);

    // Let the screen catch up before the next dialog.
    PROCESS_EVENTS();

    // Offer to start the Cardfile viewer on the first file written.
    if (offer != 0 && written) offer_viewer(first_spec);
}
