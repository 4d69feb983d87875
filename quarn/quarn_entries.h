// The library's entries, one per ordinal (the ordinals are in
// quarn/quarn_ordinals.h). Members of the library's classes take the object
// first. Only these, and the export table,
// leave the library; everything else in it is hidden. The program never
// includes this header: it reaches the entries through the export table.
#pragma once

#include <cstdint>

#include "quarn/quarn_exports.h"
#include "toolkit/xvt.h"

extern "C" {

// Loading and unloading
QUARN_API int16_t WEP(int16_t exit_kind);

// Progress dialog
QUARN_API int32_t PROGRESS_DIALOG_EH(int32_t win, S_EVENT* ep);
QUARN_API int16_t PROGRESS_DIALOG_UPDATE(void* object, const char* text);
QUARN_API void PROGRESS_DIALOG_DESTROY(void* object);
QUARN_API void* PROGRESS_DIALOG_CREATE(int16_t dialog_rid, int16_t text_control_id);

// Profile access
QUARN_API int16_t INITFILE_PUTSTRING(void* object, const char* key, const char* value);
QUARN_API int16_t INITFILE_PUTINT(void* object, const char* key, int16_t value);
QUARN_API int16_t INITFILE_GETSTRING(void* object, const char* key, char* destination, const char* dflt, int16_t size);
QUARN_API int16_t INITFILE_GETINT(void* object, const char* key, int16_t dflt);
QUARN_API void INITFILE_DESTROY(void* object);
QUARN_API void* INITFILE_CREATE_FILE(const char* section, const char* file);
QUARN_API void* INITFILE_CREATE(const char* section);

// Help and message boxes
QUARN_API int32_t RES_MESSAGE_BOX_EH(int32_t win, S_EVENT* ep);
QUARN_API int16_t HELP_SHOW(void* object, int32_t win, uint32_t topic);
QUARN_API void HELP_DESTROY(void* object);
QUARN_API void* HELP_CREATE(const char* file_name);
QUARN_API int16_t RES_MESSAGE_BOX(int16_t dialog_rid, void* help, uint32_t topic);
QUARN_API void FATAL_ERROR(int16_t string_id);
QUARN_API void ERROR(int16_t string_id);

// String matching
QUARN_API char* STRRTRIM(char* string);
QUARN_API int16_t STRING_MATCH(const char* pattern, const char* text, int16_t type);
QUARN_API int16_t FILENAME_WILDCARD_MATCH(const char* pattern, const char* name);

// Dialog, path and task utilities
QUARN_API char* FILESPEC_TO_STR(const S_FILESPEC* file_spec, char* buffer, int16_t size);
QUARN_API int16_t RUN_TASK(const char* command_line, int16_t show_mode);
QUARN_API int16_t GET_RADIO_BUTTON(int32_t dialog, int16_t first, int16_t count);
QUARN_API void UPDATE_RADIO_BUTTONS(int32_t dialog, int16_t first, int16_t count, int16_t id);

}  // extern "C"
