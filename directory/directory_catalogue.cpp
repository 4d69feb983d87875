// Directory New and Directory Update: the search-path dialog, the scan of
// the tree with its progress dialog, and one card per file.
#include <cstring>
#include <string>

#include "cards/card_list.h"
#include "common/open_save_loop.h"
#include "common/settings.h"
#include "directory/directory.h"
#include "quarn/quarn.h"
#include "toolkit/xvt.h"

namespace {

constexpr uint32_t search_path_help_context = 8192;
constexpr int16_t progress_dialog_rid = 2010;
constexpr int16_t file_card_flags = DIRECTORY_CARD_FLAGS;
constexpr int16_t progress_text_id = 10;

enum : int16_t {
    ctl_ok = 2,
    ctl_cancel = 3,
    ctl_help = 9,
    ctl_path = 10,
    ctl_subdirectories = 11,
};

// What one scan carries from directory to directory.
struct scan_state {
    PROGRESS_DIALOG* progress = nullptr;
    int16_t cancelled = 0;
    search_walk walk;
    std::string shown;  // the directory text that the progress dialog shows
};

int32_t search_path_eh(WINDOW dialog, S_EVENT* ep)
{
    auto* cancelled = reinterpret_cast<int16_t*>(GET_APP_DATA(dialog));
    switch (ep->type) {
    case E_CREATE:
        // 1. Show the current search path and sub-directory choice.
        SET_TITLE(GET_CTL_WINDOW(dialog, ctl_path), settings->dir_path);
        WIN_CHECK_BOX(GET_CTL_WINDOW(dialog, ctl_subdirectories), settings->dir_subdir != 0);
        break;
    case E_CLOSE:
        // 6. The flag stays as the command set it: cancelled.
        CLOSE_WINDOW(dialog);
        break;
    case E_CONTROL:
        switch (ep->word) {
        case ctl_subdirectories: {
            // 2. The check box reverses its mark.
            WINDOW box = GET_CTL_WINDOW(dialog, ctl_subdirectories);
            WIN_CHECK_BOX(box, !GET_CHECKED_STATE(box));
            break;
        }
        case ctl_ok:
            // 3. OK stores both fields in the settings and clears the cancelled flag.
            settings->dir_subdir = GET_CHECKED_STATE(GET_CTL_WINDOW(dialog, ctl_subdirectories)) ? 1 : 0;
            GET_TITLE(GET_CTL_WINDOW(dialog, ctl_path), settings->dir_path, int(sizeof settings->dir_path));
            *cancelled = 0;
            // Kept at once: the scan that follows may take long.
            settings->SAVE();
            CLOSE_WINDOW(dialog);
            break;
        case ctl_cancel:
            // 4. Cancel sets the cancelled flag.
            *cancelled = 1;
            CLOSE_WINDOW(dialog);
            break;
        case ctl_help:
            // 5. Help leaves the dialog open.
            app_help->SHOW(dialog, search_path_help_context);
            break;
        }
        break;
    }
    return 0;
}

// 0 when the user chose OK; a close from the window frame counts as Cancel.
int16_t SEARCH_PATH_DLG()
{
    int16_t cancelled = 1;
    CREATE_RES_DIALOG(WD_MODAL, 2000, -1, search_path_eh, reinterpret_cast<APPL_DATA>(&cancelled));
    return cancelled;
}

// The search path split as this platform has it: no drive, and the directory
// up to and including its last '/', or "/" when there is none. Leading
// blanks are skipped, as a typed path has them by mistake.
void split_search_path(const char* path, std::string* drive, std::string* directory)
{
    while (*path == ' ')
        ++path;
    std::string text = path;
    size_t slash = text.rfind('/');
    drive->clear();
    *directory = slash == std::string::npos ? std::string("/") : text.substr(0, slash + 1);
}

// Files of one name in several directories have cards of one title side by
// side, and INSERT_CARD tests only the first of them; the file's own card may
// stand further on among them. Without this, each Update gave such a file a
// second card and left the user's text on the first.
CARD* same_file_card_further_on(CARD* card)
{
    for (CARD* c = card->next; c != nullptr && LINE_COMPARE(card->title.get(), CARD_TITLE(c)) == 0;
         c = c->next)
        if (LINE_COMPARE(card->text.get(), CARD_TEXT(c)) == 0)
            return c;
    return nullptr;
}

void FILE_TO_CARD(const dos_entry& entry, const std::string& drive, const std::string& directory)
{
    // 1. Included at the first pattern that matches.
    bool included = false;
    for (SLIST_ELT e = SLIST_FIRST(settings->dir_include); e != nullptr && !included;
         e = SLIST_NEXT(settings->dir_include, e))
        included = FILENAME_WILDCARD_MATCH(SLIST_GET(settings->dir_include, e, nullptr), entry.name.c_str()) == 0;
    if (!included)
        return;
    // 2. Excluded at the first pattern that matches: no card.
    for (SLIST_ELT e = SLIST_FIRST(settings->dir_exclude); e != nullptr; e = SLIST_NEXT(settings->dir_exclude, e))
        if (FILENAME_WILDCARD_MATCH(SLIST_GET(settings->dir_exclude, e, nullptr), entry.name.c_str()) == 0)
            return;
    // 3. Line 0 comes cut to what the Cardfile keeps of a title, so that the
    // card found again by Update is the one written.
    std::string title = FORMAT_CARD_LINE(entry, 0, drive, directory);
    std::string first = FORMAT_CARD_LINE(entry, 1, drive, directory);
    std::string second = FORMAT_CARD_LINE(entry, 2, drive, directory);
    // 4. The text is lines 1 and 2, joined by a line break.
    std::string text = first + "\r\n" + second;
    // 5. Make the card and put it in title order, unless the file's card is already listed.
    CARD* card = NEW_CARD();
    if (card == nullptr)
        return;
    if (SET_CARD_TITLE(card, title.c_str()) != 0 || SET_CARD_TEXT(card, text.c_str()) != 0) {
        DELETE_CARD(card);
        return;
    }
    CARD* old = INSERT_CARD(card, file_card_flags);
    // 6. A file that has no card yet keeps the one just made.
    if (old == nullptr)
        old = same_file_card_further_on(card);
    if (old == nullptr)
        return;
    // 7. The user's lines below the two generated ones stay.
    const char* old_text = CARD_TEXT(old);
    const char* remainder = std::strchr(old_text, '\n');
    remainder = remainder != nullptr ? std::strchr(remainder + 1, '\n') : nullptr;
    text += "\r\n";
    if (remainder != nullptr)
        text += remainder + 1;
    if (SET_CARD_TEXT(card, text.c_str()) == 0)
        COPY_CARD(old, card);
    DELETE_CARD(card);
}

void SCAN_DIRECTORY(scan_state* scan, const std::string& drive, const std::string& directory)
{
    // 1. A cancelled scan enters no further directory.
    if (scan->cancelled)
        return;
    // 2. The pattern for every entry of this directory.
    std::string pattern = directory;
    if (pattern.empty() || pattern.back() != '/')
        pattern += '/';
    pattern += "*.*";
    // 3. Show the directory being scanned; a Cancel there ends this branch.
    scan->shown = directory;
    if (scan->progress->UPDATE(directory.c_str()) != 0) {
        scan->cancelled = 1;
        return;
    }
    // 4. Directories are asked for; a directory that cannot be read gives no
    // entry and the scan goes on with the rest of the tree.
    find_t entry;
    if (dos_findfirst(pattern.c_str(), A_SUBDIR, &entry, &scan->walk) != 0)
        return;
    // 5. Sub-directories are scanned as their entry comes up; every other entry is a file.
    do {
        PROCESS_EVENTS();
        if (entry.attrib == A_SUBDIR) {
            if (settings->dir_subdir == 1 && entry.name[0] != '.') {
                std::string below = directory;
                if (below.empty() || below.back() != '/')
                    below += '/';
                SCAN_DIRECTORY(scan, drive, below + entry.name + "/");
            }
        } else {
            FILE_TO_CARD(entry, drive, directory);
        }
    } while (dos_findnext(&entry) == 0);
}

}  // namespace

int16_t DIRECTORY_SCAN(bool update)
{
    std::string drive, directory;
    split_search_path(settings->dir_path, &drive, &directory);
    scan_state scan;
    PROGRESS_DIALOG progress(progress_dialog_rid, progress_text_id);
    scan.progress = &progress;
    if (update) {
        WAIT_CURSOR();
        // An update works with the layout that it can match cards by.
        RESET_CARD_FORMAT();
    }
    SCAN_DIRECTORY(&scan, drive, directory);
    // A Cancel clicked while the last directory's files were read shows
    // in one more look at the dialog.
    if (!scan.cancelled && progress.UPDATE(scan.shown.c_str()) != 0)
        scan.cancelled = 1;
    return scan.cancelled ? int16_t(-1) : int16_t(0);
}

void DIRECTORY_PATH_AS_FOLDER()
{
    // The '/' stays in the settings, for the dialog and the profile.
    size_t length = std::strlen(settings->dir_path);
    if (length > 0 && settings->dir_path[length - 1] != '/' && length < sizeof settings->dir_path - 1) {
        settings->dir_path[length] = '/';
        settings->dir_path[length + 1] = '\0';
    }
}

namespace {

// What New and Update end with: the scan, the save unless it was
// cancelled, and the card list emptied.
void scan_and_save(bool update)
{
    if (DIRECTORY_SCAN(update) == 0)
        SAVE_CARDS(1);
    CLEAR_CARDS();
}

}  // namespace

void DIRECTORY_NEW()
{
    // 1. A layout other than the default asks first whether to go on.
    if (CHECK_CARD_FORMAT() != 0)
        return;
    // 2. Ask for the directory to scan.
    if (SEARCH_PATH_DLG() != 0)
        return;
    // 3. The search path names a folder.
    DIRECTORY_PATH_AS_FOLDER();
    // 4.-9. Scan with the progress dialog, save unless cancelled, empty the list.
    scan_and_save(false);
}

void DIRECTORY_UPDATE()
{
    // 1. The existing catalogue, each file's card once.
    if (LOAD_CARDFILE_DLG(file_card_flags, "Existing Directory Cardfile") != 0) {
        CLEAR_CARDS();
        return;
    }
    // 2. Ask for the directory to scan; a Cancel leaves the catalogue unsaved.
    if (SEARCH_PATH_DLG() != 0) {
        CLEAR_CARDS();
        return;
    }
    // 3.-6. No '/' is added: a path without one scans the directory that
    // holds its last part.
    scan_and_save(true);
}
