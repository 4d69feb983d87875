#include "common/cardfile_dialogs.h"

#include <climits>
#include <string>
#include <vector>

#include "common/cardfile_read.h"
#include "common/settings.h"
#include "common/status_line.h"
#include "cards/card_list.h"
#include "cards/cardfile.h"
#include "quarn/quarn.h"
#include "toolkit/xvt.h"

namespace {

constexpr char cardfile_type[] = "crd";
constexpr int16_t file_chosen = 2;

constexpr int16_t empty_cardfile_dialog = 5020;
constexpr uint32_t empty_cardfile_help = 16688;
constexpr int16_t limits_dialog = 5010;
constexpr uint32_t limits_help = 16672;
constexpr int16_t execution_dialog = 5001;
constexpr uint32_t execution_help = 16640;
constexpr int16_t answer_yes = 2;
constexpr int16_t answer_no = 3;

void prepare_spec(S_FILESPEC* spec)
{
    spec->name.clear();
    spec->type = cardfile_type;
    GET_DEFAULT_DIR(&spec->dir);
}

CARDFILE* open_output(const S_FILESPEC& spec, bool first_file, CARD* continuation)
{
    if (!CHG_DIR(&spec.dir))
        return nullptr;
    if (first_file)
        return OPEN_CARDFILE(spec.name.c_str(), 1);
    return OPEN_CONTINUATION(spec.name.c_str(), continuation);
}

void close_cardfile(CARDFILE* file)
{
    if (file != nullptr)
        CLOSE_CARDFILE(file);
}

// SAVE_CARDFILE_DLG's steps, giving the dialog's own result, so that the
// save loop can tell a dialog that cannot be shown from a cancel.
int16_t choose_output_file(S_FILESPEC* spec, const char* prompt)
{
    // 1. Every dialog starts in the default directory with an empty name.
    // The dialog completes a bare name as step 3 does before it asks about
    // replacing a file, so that no existing Cardfile is replaced unasked.
    prepare_spec(spec);
    spec->complete_type = true;
    // 2. Ask for the output file.
    int16_t result = SAVE_FILE_DLG(spec, prompt);
    if (result != file_chosen)
        return result;
    // 3. The extension is the last dot and what follows it.
    if (spec->name.rfind('.') == std::string::npos) {
        spec->name += '.';
        spec->name += cardfile_type;
    }
    return result;
}

void offer_viewer(const S_FILESPEC& first)
{
    if (RES_MESSAGE_BOX(execution_dialog, app_help, execution_help) != answer_yes)
        return;
    // Room for any path of this platform, so that the viewer gets it whole;
    // a path that does not fit starts nothing rather than a cut name.
    std::vector<char> path(PATH_MAX);
    if (FILESPEC_TO_STR(&first, path.data(), int16_t(path.size())) == nullptr)
        return;
    std::string command_line = "cardfile.exe ";
    command_line += path.data();
    if (RUN_TASK(command_line.c_str(), 0) != 0)
        STATUS_NO_VIEWER(true);
}

// Cancel in a continued save dialog asks first whether to stop, naming what
// would be left unsaved; "No" brings the dialog back.
bool stop_saving(CARD* continuation)
{
    std::string question = "Stop saving?\n" + cards_text(COUNT_MARKED(continuation)) + " will not be saved.";
    return xvt_ask_yes_no(question.c_str());
}

}  // namespace

int16_t LOAD_CARDFILE_DLG(int16_t flags, const char* prompt)
{
    // 1. An empty name in the default directory, of type "crd".
    S_FILESPEC spec;
    prepare_spec(&spec);
    // 2. Ask for the Cardfile; no file chosen reads nothing.
    if (OPEN_FILE_DLG(&spec, prompt) != file_chosen) {
        STATUS_NOTHING_READ("");
        return -1;
    }
    // 3.-7. Read the chosen file from its own directory. Files are opened by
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

int16_t SAVE_CARDFILE_DLG(S_FILESPEC* spec, const char* prompt)
{
    return choose_output_file(spec, prompt) == file_chosen ? 1 : 0;
}

void SAVE_CARDS(int16_t offer)
{
    // 1. Nothing selected: say the Cardfile would be empty, and show no file dialog.
    if (COUNT_MARKED(nullptr) == 0) {
        RES_MESSAGE_BOX(empty_cardfile_dialog, app_help, empty_cardfile_help);
        STATUS_NOTHING_SAVED("the resulting Cardfile is empty");
        return;
    }

    // 2. No continuation yet, the first file next, nothing written so far.
    CARD* continuation = nullptr;
    bool first_file = true;
    bool written = false;
    S_FILESPEC first_spec;
    S_FILESPEC continuation_spec;
    // For the status line: the files written, the cards in them, and the
    // cards left when the save stopped early.
    std::vector<std::string> written_names;
    long saved = 0;
    long not_saved = 0;

    // 3. One output file per turn, for as long as cards remain.
    do {
        // 3.1 The first file, or a continuation of it: each has its prompt and name record.
        const char* prompt = first_file ? "Output Cardfile" : "Output Cardfile (Continued)";
        S_FILESPEC* spec = first_file ? &first_spec : &continuation_spec;

        // 3.2 A cancelled continuation dialog comes again while cards remain,
        // unless the user, asked, stops the save there; one that cannot be
        // shown at all would come again forever, so it ends the save like a
        // "No" at the limits dialog.
        int16_t chosen = choose_output_file(spec, prompt);
        if (chosen == 0 || (chosen != file_chosen && continuation != nullptr && stop_saving(continuation))) {
            not_saved = continuation != nullptr ? COUNT_MARKED(continuation) : 0;
            continuation = nullptr;
        }
        if (chosen == file_chosen) {
            long remaining = COUNT_MARKED(continuation);
            // 3.3 Open the chosen file from its own directory, replacing any file of that name.
            SAVE_DIR();
            CARDFILE* file = open_output(*spec, first_file, continuation);
            // 3.4 A file that did not open fails like a failed write.
            int16_t result = (file != nullptr && file->status == 0) ? WRITE_CARDFILE(file) : int16_t(-1);

            // 3.5 A full file asks whether to go on; a failed write ends the save at once.
            if (result == -2) {
                written = true;
                continuation = file->next_card;
                CLOSE_CARDFILE(file);
                RESTORE_DIR();
                written_names.push_back(spec->name);
                saved += remaining - COUNT_MARKED(continuation);
                if (RES_MESSAGE_BOX(limits_dialog, app_help, limits_help) == answer_no) {
                    not_saved = COUNT_MARKED(continuation);
                    continuation = nullptr;
                }
            } else if (result == -1) {
                XVT_ERROR("Error writing Cardfile");
                close_cardfile(file);
                RESTORE_DIR();
                STATUS_SAVE_FAILED(saved, written_names, spec->name);
                return;
            } else {
                written = true;
                CLOSE_CARDFILE(file);
                RESTORE_DIR();
                continuation = nullptr;
                written_names.push_back(spec->name);
                saved += remaining;
            }
        }
        // 3.6 Any later file is a continuation.
        first_file = false;
    } while (continuation != nullptr);

    if (written)
        STATUS_CARDS_SAVED(saved, written_names, not_saved);
    else
        STATUS_NOTHING_SAVED(nullptr);

    // 4. Let the screen catch up before the next dialog.
    PROCESS_EVENTS();

    // 5. Offer to start the Cardfile viewer on the first file written.
    if (offer != 0 && written)
        offer_viewer(first_spec);
}
