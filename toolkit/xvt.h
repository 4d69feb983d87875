// The portable GUI toolkit as the program and libquarn see it: windows are
// 32-bit values, events are small records handed to plain handler functions,
// and every text is an 8-bit (Windows-1252) zero-terminated string.
// Nothing here mentions Qt; the implementation behind it is Qt 6 Widgets.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#if defined(XVT_BUILDING)
#define XVT_API __attribute__((visibility("default")))
#else
#define XVT_API
#endif

// ---- Windows and events ----------------------------------------------------

// A window value: the task window, a dialog or a control. 0 means none. A value
// whose window has closed stays harmless: every operation ignores it.
using WINDOW = int32_t;

enum EVENT_TYPE : int16_t {
    E_CREATE = 0,
    E_DESTROY = 1,
    E_FOCUS = 2,
    E_UPDATE = 4,
    E_CLOSE = 5,
    E_COMMAND = 13,
    E_CONTROL = 15,
    E_QUIT = 17,
};

// kind, then one word: command id (13), control id (15), flag (2 and 17).
struct S_EVENT {
    int16_t type;
    int16_t word;
};

using EVENT_HANDLER = int32_t (*)(WINDOW win, S_EVENT* ep);

// Application data that a dialog carries for its handler (a pointer or a
// small number, as the caller chooses).
using APPL_DATA = intptr_t;

constexpr int16_t WD_MODAL = 8;
constexpr int16_t WD_MODELESS = 9;

// Attributes for GET_VALUE and SET_VALUE.
constexpr int32_t ATTR_TASK_WINDOW = 301;    // with window 0: the task window
constexpr int32_t ATTR_NATIVE_WINDOW = 602;  // a window's native handle
constexpr int32_t ATTR_10007 = 10007;        // set to 1 by the program before start

// The configuration record that the program hands to REAL_XVT_SYSTEM.
struct XVT_CONFIG {
    int16_t menu_bar_rid;
    int16_t reserved;  // left 0
    const char* appl_name;
    const char* base_appl_name;
    const char* taskwin_title;
};

// Starts Qt, creates the task window with the menu bar and accelerators,
// sends create, runs the event loop until the task window is closed, sends
// destroy and returns.
XVT_API void REAL_XVT_SYSTEM(XVT_CONFIG* config, EVENT_HANDLER task_eh, APPL_DATA app_data, int argc, char** argv);

// The code page of the program's texts (the Cardfile code page of
// bytes/code_pages.h) in which every text the toolkit shows or hands back
// is read and written; Windows-1252 until set.
XVT_API void XVT_SET_CODE_PAGE(uint16_t code_page);

XVT_API int32_t GET_VALUE(WINDOW win, int32_t attribute);
XVT_API void SET_VALUE(WINDOW win, int32_t attribute, int32_t value);

// Kind 8: returns once the dialog has closed (0). Kind 9: returns the dialog's
// window at once. parent is the 32-bit value -1 in every call of the system.
XVT_API WINDOW CREATE_RES_DIALOG(int16_t kind, int16_t rid, int32_t parent, EVENT_HANDLER eh, APPL_DATA app_data);
XVT_API APPL_DATA GET_APP_DATA(WINDOW win);
XVT_API void CLOSE_WINDOW(WINDOW win);

// ---- Controls --------------------------------------------------------------

// The dialog's own control of that id (not one of a dialog opened above it), or 0.
XVT_API WINDOW GET_CTL_WINDOW(WINDOW dialog, int16_t control_id);
// Copies at most size - 1 bytes and terminates; gives buffer, or nullptr.
XVT_API char* GET_TITLE(WINDOW win, char* buffer, int size);
XVT_API void SET_TITLE(WINDOW win, const char* text);
XVT_API void WIN_CHECK_BOX(WINDOW win, int flag);
XVT_API int GET_CHECKED_STATE(WINDOW win);
XVT_API void WIN_CHECK_RADIO_BUTTON(WINDOW win, const WINDOW* group, int count);
XVT_API void ENABLE_WINDOW(WINDOW win, int flag);
XVT_API void WIN_MENU_ENABLE(WINDOW win, int16_t command_id, int flag);

// ---- String lists ----------------------------------------------------------

struct xvt_slist;
struct xvt_slist_elt;
using SLIST = xvt_slist*;
using SLIST_ELT = xvt_slist_elt*;

XVT_API SLIST SLIST_NEW();
// Adds a copy of text after element (0: at the end); nonzero on success.
XVT_API SLIST_ELT SLIST_ADD(SLIST list, SLIST_ELT after, const char* text, long data);
XVT_API SLIST_ELT SLIST_FIRST(SLIST list);
XVT_API SLIST_ELT SLIST_NEXT(SLIST list, SLIST_ELT elt);
XVT_API const char* SLIST_GET(SLIST list, SLIST_ELT elt, long* data);
XVT_API int SLIST_COUNT(SLIST list);
XVT_API void SLIST_DISPOSE(SLIST list);

// ---- List boxes ------------------------------------------------------------

XVT_API void WIN_LIST_ADD(WINDOW list, int index, const char* text);  // index -1: at the end
XVT_API void WIN_LIST_ADD(WINDOW list, int index, SLIST items);
XVT_API void WIN_LIST_CLEAR(WINDOW list);
XVT_API void WIN_LIST_DELETE(WINDOW list, int index);
XVT_API int WIN_LIST_COUNT_ALL(WINDOW list);
XVT_API char* WIN_LIST_GET_ELT(WINDOW list, int index, char* buffer, int size);
XVT_API int WIN_LIST_GET_SEL_INDEX(WINDOW list);  // -1 for none
XVT_API void WIN_LIST_SET_SEL(WINDOW list, int index, int flag);
// A new string list of the items in order, which the caller disposes of;
// an empty box gives an empty list, and only a window that is no list box
// gives none.
XVT_API SLIST WIN_LIST_GET_ALL(WINDOW list);

// ---- Files and directories -------------------------------------------------

// A directory, opaque to the program: it only hands it back to the toolkit.
struct FILE_DIR {
    std::string path;  // in the file system's own encoding, no trailing '/' except the root
};

struct S_FILESPEC {
    FILE_DIR dir;
    std::string type;  // extension without dot, as "crd"
    std::string name;  // without directory, in the file system's own encoding
    // Save dialog: a name typed without extension gets ".type" before the
    // dialog asks about replacing an existing file, for callers that complete
    // the name that way, so that the file they write is the one asked about.
    bool complete_type = false;
    // Save dialog: the caller's reason for not writing the chosen path (as
    // completed), or "" to take it. A refused path is not asked about as a
    // replacement: the reason is shown and the dialog comes back.
    std::function<std::string(const std::string& path)> refuse;
};

// The folder of the file last chosen in a file dialog; the home directory
// before any was chosen.
XVT_API void GET_DEFAULT_DIR(FILE_DIR* dir);
// Where that folder is kept between runs: load gives it ("" for none), save
// keeps it. Without these it lasts for the process.
using XVT_DIR_LOAD = std::string (*)();
using XVT_DIR_SAVE = void (*)(const std::string& path);
XVT_API void xvt_keep_default_dir(XVT_DIR_LOAD load, XVT_DIR_SAVE save);
// 2 when a file was chosen (the file-spec record then holds its directory and name);
// 1 when the user cancelled; 0 when the dialog could not be shown.
XVT_API int16_t OPEN_FILE_DLG(S_FILESPEC* spec, const char* prompt);
XVT_API int16_t SAVE_FILE_DLG(S_FILESPEC* spec, const char* prompt);
// The desktop's folder dialog, starting at dir when it names a folder (else
// at the default folder): 2 with the chosen folder in dir, 1 when the user
// cancelled, 0 when the dialog could not be shown.
XVT_API int16_t OPEN_DIR_DLG(FILE_DIR* dir, const char* prompt);
// Writes the directory as text; false when it does not fit in size bytes.
XVT_API bool DIR_TO_STR(const FILE_DIR* dir, char* buffer, int size);
XVT_API void SAVE_DIR();
XVT_API bool CHG_DIR(const FILE_DIR* dir);
XVT_API void RESTORE_DIR();

// ---- Clipboard (text is format 0) ------------------------------------------

XVT_API int CB_FORMAT_AVAIL(int16_t format, const char* name);
XVT_API int CB_OPEN(int16_t mode);  // 0 read, 1 write
XVT_API char* CB_GET(int16_t format, const char* name, int32_t* size);
XVT_API char* CB_MALLOC(int32_t size);
XVT_API int CB_PUT(int16_t format, const char* name, int32_t size, void* picture);
XVT_API void CB_CLOSE();
// First call: the text and its size; later calls: nullptr and the same size.
// Gives the start of the next line and its length without its line end
// (CR LF, LF or CR); nullptr when no line is left.
XVT_API char* FIND_EOL(char* text, int32_t size, int32_t* line_length, int* eol_length);

// ---- Texts, messages and the rest ------------------------------------------

XVT_API char* GET_RES_STR(int32_t string_id, char* buffer, int size);
// A one-line prompt proposing the buffer's text; buffer, or nullptr when cancelled.
XVT_API char* GET_STR_RESPONSE(const char* prompt, char* buffer, int size);
XVT_API void XVT_ERROR(const char* text);
XVT_API void WAIT_CURSOR();
XVT_API void PROCESS_EVENTS();
XVT_API void QUIT_OK();

using COLOR = uint32_t;  // 0x00RRGGBB
constexpr COLOR COLOR_WHITE = 0x00FFFFFF;
XVT_API void CLEAR_WINDOW(WINDOW win, COLOR color);
// The desktop theme's colour for a window's background, as it is now.
XVT_API COLOR xvt_window_color();
// During the task window's update: one line of text in the middle of its
// client area, in the theme's colour for text on a window. Outside an
// update it draws nothing.
XVT_API void xvt_draw_hint(const char* text);

// The task window's status line, one line under its client area; "" empties it.
XVT_API void xvt_set_status(const char* text);
// The toolkit's question box: Yes and No, No the default. true for Yes.
XVT_API bool xvt_ask_yes_no(const char* question);

// A program without windows (the command-line program) still hears what the
// commands tell the user: with no GUI running, the error box's text, the
// status line and a progress dialog's text go to the front installed here
// instead of being dropped. None installed, they are dropped as before.
struct xvt_headless_front {
    virtual ~xvt_headless_front() = default;
    virtual void error(const char* text) = 0;
    virtual void status(const char* text) = 0;
    virtual void progress(const char* text) = 0;
};
// Installs front (none removes it) and returns the one it replaces.
XVT_API xvt_headless_front* xvt_set_headless_front(xvt_headless_front* front);
// Hands a progress text to the headless front, when there is one and no GUI.
XVT_API void xvt_headless_progress(const char* text);
