// The program's view of libquarn. Every call below goes through an entry that
// quarn_bind() looked up by its ordinal in the library's export table when the
// program started; the classes are handles onto objects that the library's
// exported constructors made and its exported destructors free.
#pragma once

#include <cstdint>
#include <string>

#include "toolkit/xvt.h"

// Looks up every ordinal the program uses. false, with a message naming the
// ordinal, when one is missing or its entry does not have the expected form.
bool quarn_bind(std::string* message);

class INITFILE {
public:
    explicit INITFILE(const char* section);           // ordinal 13
    INITFILE(const char* section, const char* file);  // ordinal 12
    ~INITFILE();                                      // ordinal 11
    INITFILE(const INITFILE&) = delete;
    INITFILE& operator=(const INITFILE&) = delete;

    int16_t GETINT(const char* key, int16_t dflt);                                          // 10
    int16_t GETSTRING(const char* key, char* destination, const char* dflt, int16_t size);  // 9
    int16_t PUTINT(const char* key, int16_t value);                                         // 8
    int16_t PUTSTRING(const char* key, const char* value);                                  // 7

private:
    void* object;
};

class HELP {
public:
    explicit HELP(const char* file_name);  // ordinal 16
    ~HELP();                               // ordinal 15
    HELP(const HELP&) = delete;
    HELP& operator=(const HELP&) = delete;

    int16_t SHOW(WINDOW win, uint32_t topic);  // 14
    void* library_object() const { return object; }

private:
    void* object;
};

class PROGRESS_DIALOG {
public:
    PROGRESS_DIALOG(int16_t dialog_rid, int16_t text_control_id);  // ordinal 6
    ~PROGRESS_DIALOG();                                            // ordinal 5
    PROGRESS_DIALOG(const PROGRESS_DIALOG&) = delete;
    PROGRESS_DIALOG& operator=(const PROGRESS_DIALOG&) = delete;

    int16_t UPDATE(const char* text);  // 4

private:
    void* object;
};

int16_t RES_MESSAGE_BOX(int16_t dialog_rid, HELP* help, uint32_t topic);             // 24
void ERROR(int16_t string_id);                                                       // 26
void FATAL_ERROR(int16_t string_id);                                                 // 25
int16_t STRING_MATCH(const char* pattern, const char* text, int16_t type);           // 18
int16_t FILENAME_WILDCARD_MATCH(const char* pattern, const char* name);              // 23
char* STRRTRIM(char* string);                                                        // 17
void UPDATE_RADIO_BUTTONS(WINDOW dialog, int16_t first, int16_t count, int16_t id);  // 22
int16_t GET_RADIO_BUTTON(WINDOW dialog, int16_t first, int16_t count);               // 21
char* FILESPEC_TO_STR(const S_FILESPEC* file_spec, char* buffer, int16_t size);      // 19
int16_t RUN_TASK(const char* command_line, int16_t show_mode);                       // 20
int16_t WEP(int16_t exit_kind);                                                      // 1
