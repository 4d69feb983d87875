// Directory New and Directory Update: the search-path dialog, the scan of
// the tree with its progress dialog, and one card per file.
#include <chrono>
#include <cstring>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include <sys/stat.h>

#include "bytes/cardfile_code_page.h"
#include "cards/card_list.h"
#include "common/open_save_loop.h"
#include "common/options_dialog.h"
#include "common/settings.h"
#include "common/status_line.h"
#include "directory/directory.h"
#include "platform/file_name_text.h"
#include "platform/home_directory.h"
#include "platform/walk_ahead.h"
#include "quarn/quarn.h"
#include "resources/ids.h"
#include "toolkit/xvt.h"

namespace {

constexpr int16_t progress_text_id = 10;

enum : int16_t {
    ctl_path = 10,
    ctl_subdirectories = 11,
    ctl_browse = 12,
};

// How often the scan's dialog shows the directory it is in, about as often
// as a person can read it.
constexpr std::chrono::milliseconds progress_interval{50};
// How often the scan lets the toolkit handle waiting events.
constexpr std::chrono::milliseconds events_interval{10};

// An old card of the catalogue that Update read, and whether a file of this
// scan has taken it.
struct old_card {
    CARD* card;
    bool taken;
};

// What one scan carries from directory to directory.
struct scan_state {
    PROGRESS_DIALOG* progress = nullptr;
    int16_t cancelled = 0;
    std::string shown_drive;      // the drive text as cards show it
    std::string shown_directory;  // the current directory's text as cards show it
    std::string title, text;      // the lines of the file being carded
    // Update: the catalogue's cards by title and first line, each taken by at
    // most one file, so that files whose cards read the same (names that
    // agree in their first 40 characters, or differ only where a card shows
    // '?') each keep their own card and its user text.
    bool update = false;
    std::unordered_map<std::string, std::vector<old_card>> old_cards;
    // Update: every file's new card in scan order, with the old card that
    // it takes, when it takes one.
    struct scanned_file {
        std::unique_ptr<CARD, void (*)(CARD*)> card;
        CARD* old;
    };
    std::vector<scanned_file> scanned;
    // The new cards, put in the list at once when the scan is whole: random
    // titles one at a time into a long list would cost a descent of its
    // index each.
    CARD_BATCH new_cards;
    std::chrono::steady_clock::time_point last_shown{};
    std::chrono::steady_clock::time_point last_events{};
    bool shown_once = false;
    // Characters of catalogued names that the code page cannot hold.
    size_t unshown = 0;
};

void show_search_path(WINDOW dialog) {
    SET_TITLE(GET_CTL_WINDOW(dialog, ctl_path), settings->dir_path);
    WIN_CHECK_BOX(GET_CTL_WINDOW(dialog, ctl_subdirectories), settings->dir_subdir != 0);
}

// A close from the window frame leaves the flag as the command set it: cancelled.
bool take_search_path(WINDOW dialog) {
    char typed[sizeof settings->dir_path];
    GET_TITLE(GET_CTL_WINDOW(dialog, ctl_path), typed, int(sizeof typed));
    // An empty path would scan the whole machine from '/'.
    if (std::string(typed).find_first_not_of(' ') == std::string::npos) {
        XVT_ERROR("Type the folder to catalogue, or choose it with Browse.");
        return false;
    }
    settings->dir_subdir = GET_CHECKED_STATE(GET_CTL_WINDOW(dialog, ctl_subdirectories)) ? 1 : 0;
    std::memcpy(settings->dir_path, typed, sizeof typed);
    *reinterpret_cast<int16_t*>(GET_APP_DATA(dialog)) = 0;
    // Kept at once: the scan that follows may take long.
    settings->SAVE();
    return true;
}

void cancel_search_path(WINDOW dialog) { *reinterpret_cast<int16_t*>(GET_APP_DATA(dialog)) = 1; }

void browse_search_path(WINDOW dialog) {
    // The desktop's folder dialog starts at the folder typed so far.
    char typed[sizeof settings->dir_path];
    GET_TITLE(GET_CTL_WINDOW(dialog, ctl_path), typed, int(sizeof typed));
    std::string start = typed;
    start.erase(0, start.find_first_not_of(' '));
    FILE_DIR folder;
    folder.path = start.empty() ? std::string() : path_from_home(start);
    if (OPEN_DIR_DLG(&folder, "Directory to Catalogue") != 2) return;
    std::string chosen = folder.path;
    if (chosen.empty() || chosen.back() != '/') chosen += '/';
    if (chosen.size() >= sizeof settings->dir_path) {
        XVT_ERROR(("The path of this folder is longer than the " + std::to_string(sizeof settings->dir_path - 1) +
                   " characters that the search path holds.")
                      .c_str());
        return;
    }
    SET_TITLE(GET_CTL_WINDOW(dialog, ctl_path), chosen.c_str());
}

void search_path_control(WINDOW dialog, int16_t id) {
    if (id == ctl_subdirectories) {
        WINDOW box = GET_CTL_WINDOW(dialog, ctl_subdirectories);
        WIN_CHECK_BOX(box, !GET_CHECKED_STATE(box));
    } else if (id == ctl_browse) {
        browse_search_path(dialog);
    }
}

constexpr OPTIONS_DIALOG search_path = {TOPIC_SEARCH_PATH, show_search_path, take_search_path, cancel_search_path,
                                        search_path_control};

// 0 when the user chose OK; a close from the window frame counts as Cancel.
int16_t SEARCH_PATH_DLG() {
    int16_t cancelled = 1;
    CREATE_RES_DIALOG(WD_MODAL, DLG_SEARCH_PATH, -1, OPTIONS_DIALOG_EH<search_path>,
                      reinterpret_cast<APPL_DATA>(&cancelled));
    return cancelled;
}

// The directory that the search path names, as this platform has it: no
// drive; leading blanks skipped, as a typed path has them by mistake; a
// path without a leading '/' taken from the home directory, as a shell
// takes "~"; then the directory up to and including the last '/'. Update,
// which adds no '/' of its own, scans a path that names a directory as that
// directory.
void split_search_path(const char* path, bool update, std::string* drive, std::string* directory) {
    while (*path == ' ') ++path;
    std::string text = path_from_home(path);
    struct stat st;
    if (update && !text.empty() && text.back() != '/' && stat(text.c_str(), &st) == 0 && S_ISDIR(st.st_mode))
        text += '/';
    size_t slash = text.rfind('/');
    drive->clear();
    *directory = slash == std::string::npos ? std::string("/") : text.substr(0, slash + 1);
}

// The title and first line that a file's card is found by, with case; a
// title compares as far as its first carriage return, a first line ends at
// it.
std::string card_key(const char* title, const char* text) {
    std::string key;
    const char* cr = std::strchr(title, '\r');
    key.assign(title, cr != nullptr ? size_t(cr - title) + 1 : std::strlen(title));
    key += '\0';
    key.append(text, std::strcspn(text, "\r"));
    return key;
}

// The generated part of an old card's text: up to its second line feed,
// without the carriage return before it.
bool same_generated_lines(const char* old_text, const std::string& text) {
    if (std::strncmp(old_text, text.c_str(), text.size()) != 0) return false;
    const char* end = old_text + text.size();
    return *end == '\0' || *end == '\n' || (end[0] == '\r' && (end[1] == '\n' || end[1] == '\0'));
}

// The file's card takes the user's lines below the old card's two
// generated ones.
int16_t keep_user_lines(CARD* card, const CARD* old) {
    const char* remainder = std::strchr(CARD_TEXT(old), '\n');
    remainder = remainder != nullptr ? std::strchr(remainder + 1, '\n') : nullptr;
    std::string text = CARD_TEXT(card);
    text += "\r\n";
    if (remainder != nullptr) text += remainder + 1;
    return SET_CARD_TEXT(card, text.c_str());
}

// A file's own card for the list: inserted without the duplicate test, in
// the order of titles with case, so that a file never shares a card. Should
// memory run out, the file has no card, as when its card cannot be made.
void insert_own_card(scan_state* scan, CARD* card) {
    scan->new_cards.add(CARD_TITLE(card), card->text ? card->text.get() : nullptr);
    DELETE_CARD(card);
}

bool has_byte_beyond_ascii(const std::string& bytes) {
    for (char c : bytes)
        if (static_cast<unsigned char>(c) >= 0x80) return true;
    return false;
}

void FILE_TO_CARD(scan_state* scan, const dos_entry& entry) {
    // Included at the first pattern that matches.
    bool included = false;
    for (SLIST_ELT e = SLIST_FIRST(settings->dir_include); e != nullptr && !included;
         e = SLIST_NEXT(settings->dir_include, e))
        included = FILENAME_WILDCARD_MATCH(SLIST_GET(settings->dir_include, e, nullptr), entry.name.c_str()) == 0;
    if (!included) return;
    for (SLIST_ELT e = SLIST_FIRST(settings->dir_exclude); e != nullptr; e = SLIST_NEXT(settings->dir_exclude, e))
        if (FILENAME_WILDCARD_MATCH(SLIST_GET(settings->dir_exclude, e, nullptr), entry.name.c_str()) == 0) return;
    // The title comes cut to what the Cardfile keeps of it, so that the
    // card found again by Update is the one written.
    // The lines are made in the scan's own two buffers, which keep their
    // room from file to file.
    std::string& title = scan->title;
    std::string& text = scan->text;
    format_card(entry, scan->shown_drive, scan->shown_directory, &title, &text);
    if (has_byte_beyond_ascii(entry.name)) file_name_to_card_text(entry.name, CARDFILE_CODE_PAGE(), &scan->unshown);
    if (!scan->update) {
        scan->new_cards.add(title.c_str(), text.c_str());
        return;
    }
    CARD* card = NEW_CARD();
    if (card == nullptr) return;
    if (SET_CARD_TITLE(card, title.c_str()) != 0 || SET_CARD_TEXT(card, text.c_str()) != 0) {
        DELETE_CARD(card);
        return;
    }
    // A card whose lines are the file's as they stand is surely its own; the
    // others are given out once the whole tree is known.
    CARD* own = nullptr;
    auto group = scan->old_cards.find(card_key(title.c_str(), text.c_str()));
    if (group != scan->old_cards.end())
        for (old_card& old : group->second)
            if (!old.taken && same_generated_lines(CARD_TEXT(old.card), text)) {
                old.taken = true;
                own = old.card;
                break;
            }
    scan->scanned.push_back({std::unique_ptr<CARD, void (*)(CARD*)>(card, DELETE_CARD), own});
}

// Update, once the scan is whole: each file whose card was not found with
// unchanged lines takes the first card of its title and first line that no
// file has taken, in list order. Then each file's card, with the user's lines
// of the old card it took, goes into the list in scan order ahead of the
// cards of its title, as New puts it: a catalogue holds the cards of one
// title in the order New gives them, so that the next Update, which reads
// them back in the opposite order, meets them in the order of its scan.
void match_scanned(scan_state* scan) {
    for (auto& file : scan->scanned) {
        if (file.old != nullptr) continue;
        auto group = scan->old_cards.find(card_key(CARD_TITLE(file.card.get()), CARD_TEXT(file.card.get())));
        if (group == scan->old_cards.end()) continue;
        for (old_card& old : group->second)
            if (!old.taken) {
                old.taken = true;
                file.old = old.card;
                break;
            }
    }
    scan->old_cards.clear();
    for (auto& file : scan->scanned) {
        if (file.old != nullptr) {
            // Should memory run out, the old card stays as it was.
            if (keep_user_lines(file.card.get(), file.old) != 0) continue;
            DELETE_CARD(file.old);
        }
        insert_own_card(scan, file.card.release());
    }
    scan->scanned.clear();
}

// Lets the toolkit handle what waits, a click on Cancel among it, every few
// milliseconds rather than for every entry: a million entries would spend
// more time asking for events than the walk itself takes.
void keep_screen_alive(scan_state* scan) {
    auto now = std::chrono::steady_clock::now();
    if (now - scan->last_events < events_interval) return;
    scan->last_events = now;
    PROCESS_EVENTS();
}

// Shows the directory being scanned, at most as often as a person reads it,
// and reads the Cancel button; always when forced.
bool cancelled_at(scan_state* scan, const std::string& directory, bool force) {
    auto now = std::chrono::steady_clock::now();
    if (!force && scan->shown_once && now - scan->last_shown < progress_interval) return false;
    scan->last_shown = now;
    scan->shown_once = true;
    if (scan->progress->UPDATE(directory.c_str()) != 0) scan->cancelled = 1;
    return scan->cancelled != 0;
}

// The drive stays empty on this platform; the directory text is the path
// that the walk is in, one buffer that grows and shrinks with the walk, so
// that a deep tree holds its path once. The tree is read ahead on a thread
// of its own while the cards are made here.
void SCAN_DIRECTORY(scan_state* scan, const std::string& drive, const std::string& directory) {
    const bool subdirectories = settings->dir_subdir == 1;
    walk_ahead walk(A_SUBDIR, subdirectories);
    unsigned opened = walk.open_root(directory);
    if (opened == search_pseudo_file_system) {
        XVT_ERROR((file_name_to_card_text(directory, CARDFILE_CODE_PAGE()) +
                   " holds the system's own state, not files: it is not catalogued.")
                      .c_str());
        return;
    }
    std::string path = directory;
    if (path.empty() || path.back() != '/') path += '/';
    scan->shown_drive = shown_card_text(drive, CARD_TEXT_LINE_MAX);
    scan->shown_directory = shown_card_text(path, CARD_TEXT_LINE_MAX);
    if (cancelled_at(scan, path, true) || opened != 0) return;
    std::vector<size_t> lengths;  // of the path at each level above the current one
    while (const walk_step* step = walk.next()) {
        if (step->kind == walk_step::up) {
            path.resize(lengths.back());
            lengths.pop_back();
            scan->shown_directory = shown_card_text(path, CARD_TEXT_LINE_MAX);
            continue;
        }
        if (step->kind == walk_step::down) {
            // Entered: unreadable directories, links swapped in, those seen
            // before and the system's own are passed over without a step.
            lengths.push_back(path.size());
            path += step->item.name;
            path += '/';
            scan->shown_directory = shown_card_text(path, CARD_TEXT_LINE_MAX);
            continue;
        }
        const dos_entry* entry = &step->item;
        keep_screen_alive(scan);
        if (entry->attrib != A_SUBDIR) {
            FILE_TO_CARD(scan, *entry);
            continue;
        }
        if (!subdirectories) continue;
        // A cancelled scan enters no further directory.
        if (cancelled_at(scan, path, false)) return;
    }
    // The last directory entered is what the dialog shows at the end.
    cancelled_at(scan, path, true);
}

// Update: the catalogue's cards, each file's card once by its title and
// first line.
void index_old_cards(scan_state* scan) {
    for (CARD* c = first_card; c != nullptr; c = c->next)
        scan->old_cards[card_key(CARD_TITLE(c), CARD_TEXT(c))].push_back({c, false});
}

}  // namespace

int16_t DIRECTORY_SCAN(bool update) {
    std::string drive, directory;
    split_search_path(settings->dir_path, update, &drive, &directory);
    scan_state scan;
    scan.update = update;
    if (update) index_old_cards(&scan);
    {
        PROGRESS_DIALOG progress(DLG_DIRECTORY_PROGRESS, progress_text_id);
        scan.progress = &progress;
        if (update) {
            WAIT_CURSOR();
            // An update works with the layout that it can match cards by.
            RESET_CARD_FORMAT();
        }
        SCAN_DIRECTORY(&scan, drive, directory);
        scan.progress = nullptr;
    }
    if (scan.cancelled) return -1;
    STATUS_CHARACTERS_REPLACED(long(scan.unshown));
    match_scanned(&scan);
    scan.new_cards.insert(DIRECTORY_CARD_FLAGS);
    return 0;
}

void DIRECTORY_PATH_AS_FOLDER() {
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
void scan_and_save(bool update) {
    if (DIRECTORY_SCAN(update) == 0) SAVE_CARDS(1);
    CLEAR_CARDS();
}

}  // namespace

void DIRECTORY_NEW() {
    // A layout other than the default asks first whether to go on.
    if (CHECK_CARD_FORMAT() != 0) return;
    if (SEARCH_PATH_DLG() != 0) return;
    DIRECTORY_PATH_AS_FOLDER();
    scan_and_save(false);
}

void DIRECTORY_UPDATE() {
    // Every card of the existing catalogue, also two that read the same: each
    // may be the card of a file of its own.
    if (LOAD_CARDFILE_DLG(DIRECTORY_CARD_FLAGS, "Existing Directory Cardfile") != 0) {
        CLEAR_CARDS();
        return;
    }
    // A Cancel leaves the catalogue unsaved.
    if (SEARCH_PATH_DLG() != 0) {
        CLEAR_CARDS();
        return;
    }
    // No '/' is added to the settings: a path that names no directory scans
    // the directory that holds its last part.
    scan_and_save(true);
}
