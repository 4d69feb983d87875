// The ordinals of libquarn, in the one table that both sides are made from:
// the library's export table (quarn/export_table.cpp) and the program's
// binding (quarn/quarn_client.cpp). Each row gives the ordinal, the name the
// export is known by, the library's entry, the program's slot for it and the
// form the program calls it with; the library checks at compile time that
// its entry has that form, the program at bind time that the library it
// loaded agrees. The ordinals, not the names, are the interface.
#pragma once

#define QUARN_ORDINALS(X)                                                                                             \
    X(1, "WEP", WEP, wep, int16_t (*)(int16_t))                                                                       \
    X(2, "PROGRESS_DIALOG_EH", PROGRESS_DIALOG_EH, progress_dialog_eh, int32_t (*)(int32_t, S_EVENT*))                \
    X(3, "RES_MESSAGE_BOX_EH", RES_MESSAGE_BOX_EH, res_message_box_eh, int32_t (*)(int32_t, S_EVENT*))                \
    X(4, "PROGRESS_DIALOG::UPDATE", PROGRESS_DIALOG_UPDATE, progress_update, int16_t (*)(void*, const char*))         \
    X(5, "PROGRESS_DIALOG::~PROGRESS_DIALOG", PROGRESS_DIALOG_DESTROY, progress_destroy, void (*)(void*))             \
    X(6, "PROGRESS_DIALOG::PROGRESS_DIALOG", PROGRESS_DIALOG_CREATE, progress_create, void* (*)(int16_t, int16_t))    \
    X(7, "INITFILE::PUTSTRING", INITFILE_PUTSTRING, initfile_putstring, int16_t (*)(void*, const char*, const char*)) \
    X(8, "INITFILE::PUTINT", INITFILE_PUTINT, initfile_putint, int16_t (*)(void*, const char*, int16_t))              \
    X(9, "INITFILE::GETSTRING", INITFILE_GETSTRING, initfile_getstring,                                               \
      int16_t (*)(void*, const char*, char*, const char*, int16_t))                                                   \
    X(10, "INITFILE::GETINT", INITFILE_GETINT, initfile_getint, int16_t (*)(void*, const char*, int16_t))             \
    X(11, "INITFILE::~INITFILE", INITFILE_DESTROY, initfile_destroy, void (*)(void*))                                 \
    X(12, "INITFILE::INITFILE", INITFILE_CREATE_FILE, initfile_create_file, void* (*)(const char*, const char*))      \
    X(13, "INITFILE::INITFILE", INITFILE_CREATE, initfile_create, void* (*)(const char*))                             \
    X(14, "HELP::SHOW", HELP_SHOW, help_show, int16_t (*)(void*, int32_t, uint32_t))                                  \
    X(15, "HELP::~HELP", HELP_DESTROY, help_destroy, void (*)(void*))                                                 \
    X(16, "HELP::HELP", HELP_CREATE, help_create, void* (*)(const char*))                                             \
    X(17, "STRRTRIM", STRRTRIM, strrtrim, char* (*)(char*))                                                           \
    X(18, "STRING_MATCH", STRING_MATCH, string_match, int16_t (*)(const char*, const char*, int16_t))                 \
    X(19, "FILESPEC_TO_STR", FILESPEC_TO_STR, filespec_to_str, char* (*)(const S_FILESPEC*, char*, int16_t))          \
    X(20, "RUN_TASK", RUN_TASK, run_task, int16_t (*)(const char*, int16_t))                                          \
    X(21, "GET_RADIO_BUTTON", GET_RADIO_BUTTON, get_radio_button, int16_t (*)(int32_t, int16_t, int16_t))             \
    X(22, "UPDATE_RADIO_BUTTONS", UPDATE_RADIO_BUTTONS, update_radio_buttons,                                         \
      void (*)(int32_t, int16_t, int16_t, int16_t))                                                                   \
    X(23, "FILENAME_WILDCARD_MATCH", FILENAME_WILDCARD_MATCH, filename_wildcard_match,                                \
      int16_t (*)(const char*, const char*))                                                                          \
    X(24, "RES_MESSAGE_BOX", RES_MESSAGE_BOX, res_message_box, int16_t (*)(int16_t, void*, uint32_t))                 \
    X(25, "FATAL_ERROR", FATAL_ERROR, fatal_error, void (*)(int16_t))                                                 \
    X(26, "ERROR", ERROR, error, void (*)(int16_t))
