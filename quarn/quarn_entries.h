// The library's entries, one per ordinal (in brackets). Members of the
// library's classes take the object first. Only these, and the export table,
// leave the library; everything else in it is hidden. The program never
// includes this header: it reaches the entries through the export table.
#pragma once

#include <cstdint>

#include "quarn/quarn_exports.h"
#include "toolkit/xvt.h"

extern "C" {

// Loading and unloading
QUARN_API int16_t WEP(int16_t exit_kind);                                                          // 1

// Progress dialog
QUARN_API int32_t PROGRESS_DIALOG_EH(int32_t win, S_EVENT* ep);                                    // 2
QUARN_API int16_t PROGRESS_DIALOG_UPDATE(void* object, const char* text);                         // 4
QUARN_API void PROGRESS_DIALOG_DESTROY(void* object);                                              // 5
QUARN_API void* PROGRESS_DIALOG_CREATE(int16_t dialog_rid, int16_t text_control_id);              // 6

// Profile access
QUARN_API int16_t INITFILE_PUTSTRING(void* object, const char* key, const char* value);           // 7
QUARN_API int16_t INITFILE_PUTINT(void* object, const char* key, int16_t value);                  // 8
QUARN_API int16_t INITFILE_GETSTRING(void* object, const char* key, char* destination, const char* dflt,
                                     int16_t size);                                                // 9
QUARN_API int16_t INITFILE_GETINT(void* object, const char* key, int16_t dflt);                   // 10
QUARN_API void INITFILE_DESTROY(void* object);                                                     // 11
QUARN_API void* INITFILE_CREATE_FILE(const char* section, const char* file);                      // 12
QUARN_API void* INITFILE_CREATE(const char* section);                                             // 13

// Help and message boxes
QUARN_API int32_t RES_MESSAGE_BOX_EH(int32_t win, S_EVENT* ep);                                    // 3
QUARN_API int16_t HELP_SHOW(void* object, int32_t win, uint32_t topic);                           // 14
QUARN_API void HELP_DESTROY(void* object);                                                         // 15
QUARN_API void* HELP_CREATE(const char* file_name);                                               // 16
QUARN_API int16_t RES_MESSAGE_BOX(int16_t dialog_rid, void* help, uint32_t topic);                // 24
QUARN_API void FATAL_ERROR(int16_t string_id);                                                     // 25
QUARN_API void ERROR(int16_t string_id);                                                           // 26

// String matching
QUARN_API char* STRRTRIM(char* string);                                                            // 17
QUARN_API int16_t STRING_MATCH(const char* pattern, const char* text, int16_t type);              // 18
QUARN_API int16_t FILENAME_WILDCARD_MATCH(const char* pattern, const char* name);                 // 23

// Dialog, path and task utilities
QUARN_API char* FILESPEC_TO_STR(const S_FILESPEC* file_spec, char* buffer, int16_t size);             // 19
QUARN_API int16_t RUN_TASK(const char* command_line, int16_t show_mode);                          // 20
QUARN_API int16_t GET_RADIO_BUTTON(int32_t dialog, int16_t first, int16_t count);                 // 21
QUARN_API void UPDATE_RADIO_BUTTONS(int32_t dialog, int16_t first, int16_t count, int16_t id);    // 22

}  // extern "C"
