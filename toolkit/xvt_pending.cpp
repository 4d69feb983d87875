// Operations whose Qt side is still being written: they report failure.
#include "toolkit/xvt_internal.h"

#include <QMainWindow>

// Gives fixed answers for dialog, control, list, file and clipboard calls: null, 0 or false where
// a result is expected, and no effect otherwise. Arguments are not looked at and output parameters
// are not written, so a caller has to test the result before it reads a buffer or a length.
// CLOSE_WINDOW is the exception, as it acts on the task window.
WINDOW CREATE_RES_DIALOG(int16_t, int16_t, int32_t, EVENT_HANDLER, APPL_DATA) { return 0; }
APPL_DATA GET_APP_DATA(WINDOW) { return 0; }
// Only the task window's value leads to a close. With no run active, a stale value and the task
// window are both null and so compare equal; close_task_window then returns at once because there
// is no task.
void CLOSE_WINDOW(WINDOW win) { if (xvt_widget(win) == xvt_detail::task_window()) xvt_detail::close_task_window(); }
WINDOW GET_CTL_WINDOW(WINDOW, int16_t) { return 0; }
// Null comes back with the caller's buffer untouched, so its old content is not a title.
char* GET_TITLE(WINDOW, char*, int) { return nullptr; }
void SET_TITLE(WINDOW, const char*) {}
void WIN_CHECK_BOX(WINDOW, int) {}
int GET_CHECKED_STATE(WINDOW) { return 0; }
void WIN_CHECK_RADIO_BUTTON(WINDOW, const WINDOW*, int) {}
void ENABLE_WINDOW(WINDOW, int) {}
SLIST SLIST_NEW() { return nullptr; }
SLIST_ELT SLIST_ADD(SLIST, SLIST_ELT, const char*, long) { return nullptr; }
SLIST_ELT SLIST_FIRST(SLIST) { return nullptr; }
SLIST_ELT SLIST_NEXT(SLIST, SLIST_ELT) { return nullptr; }
const char* SLIST_GET(SLIST, SLIST_ELT, long*) { return nullptr; }
int SLIST_COUNT(SLIST) { return 0; }
void SLIST_DISPOSE(SLIST) {}
void WIN_LIST_ADD(WINDOW, int, const char*) {}
void WIN_LIST_ADD(WINDOW, int, SLIST) {}
void WIN_LIST_CLEAR(WINDOW) {}
void WIN_LIST_DELETE(WINDOW, int) {}
int WIN_LIST_COUNT_ALL(WINDOW) { return 0; }
char* WIN_LIST_GET_ELT(WINDOW, int, char*, int) { return nullptr; }
// Answers -1 rather than 0, because 0 could be taken for the first entry of a list counted from 0.
int WIN_LIST_GET_SEL_INDEX(WINDOW) { return -1; }
void WIN_LIST_SET_SEL(WINDOW, int, int) {}
SLIST WIN_LIST_GET_ALL(WINDOW) { return nullptr; }
void GET_DEFAULT_DIR(FILE_DIR*) {}
int16_t OPEN_FILE_DLG(S_FILESPEC*, const char*) { return 0; }
int16_t SAVE_FILE_DLG(S_FILESPEC*, const char*) { return 0; }
bool DIR_TO_STR(const FILE_DIR*, char*, int) { return false; }
void SAVE_DIR() {}
bool CHG_DIR(const FILE_DIR*) { return false; }
void RESTORE_DIR() {}
int CB_FORMAT_AVAIL(int16_t, const char*) { return 0; }
int CB_OPEN(int16_t) { return 0; }
char* CB_GET(int16_t, const char*, int32_t*) { return nullptr; }
char* CB_MALLOC(int32_t) { return nullptr; }
int CB_PUT(int16_t, const char*, int32_t, void*) { return 0; }
void CB_CLOSE() {}
char* FIND_EOL(char*, int32_t, int32_t*, int*) { return nullptr; }
char* GET_STR_RESPONSE(const char*, char*, int) { return nullptr; }
void XVT_ERROR(const char*) {}
bool xvt_ask(const QString&, const QString&) { return false; }
