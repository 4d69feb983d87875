// Every ordinal of libquarn resolves to its entry: the row names the export,
// points at the entry that the library exports under its symbol, and spells
// out the entry's form.
#include <gtest/gtest.h>

#include <dlfcn.h>

#include <set>

#include "quarn/quarn_entries.h"

namespace {

// Compares the library's export table with a copy written out by hand. Each row of expected
// carries an entry's texts and its address taken by name; the first test finds the table's row
// through find, compares the two, and then asks the dynamic loader for the same symbol. The second
// test shows that the numbers have no gaps or repeats, which find alone would not notice, and the
// last checks the load status and WEP.
struct expected_row {
    int16_t ordinal;
    const char* name;
    const char* symbol;
    const char* signature;
    void (*entry)();
};

// Gives entries of different signatures one pointer type so that they fit in one column. The
// result serves for comparing addresses; a call through it would need a cast back to the real type
// first.
template <class F>
void (*generic(F entry))() {
    return reinterpret_cast<void (*)()>(entry);
}

// A name may repeat, as INITFILE::INITFILE does for 12 and 13; the symbol and the signature tell
// such rows apart. Member functions appear as plain functions that take the object as a leading
// void*, and constructors return it.
const expected_row expected[] = {
    {1, "WEP", "WEP", "int16_t(int16_t)", generic(&WEP)},
    {2, "PROGRESS_DIALOG_EH", "PROGRESS_DIALOG_EH", "int32_t(int32_t,S_EVENT*)", generic(&PROGRESS_DIALOG_EH)},
    {3, "RES_MESSAGE_BOX_EH", "RES_MESSAGE_BOX_EH", "int32_t(int32_t,S_EVENT*)", generic(&RES_MESSAGE_BOX_EH)},
    {4, "PROGRESS_DIALOG::UPDATE", "PROGRESS_DIALOG_UPDATE", "int16_t(void*,const char*)",
     generic(&PROGRESS_DIALOG_UPDATE)},
    {5, "PROGRESS_DIALOG::~PROGRESS_DIALOG", "PROGRESS_DIALOG_DESTROY", "void(void*)",
     generic(&PROGRESS_DIALOG_DESTROY)},
    {6, "PROGRESS_DIALOG::PROGRESS_DIALOG", "PROGRESS_DIALOG_CREATE", "void*(int16_t,int16_t)",
     generic(&PROGRESS_DIALOG_CREATE)},
    {7, "INITFILE::PUTSTRING", "INITFILE_PUTSTRING", "int16_t(void*,const char*,const char*)",
     generic(&INITFILE_PUTSTRING)},
    {8, "INITFILE::PUTINT", "INITFILE_PUTINT", "int16_t(void*,const char*,int16_t)", generic(&INITFILE_PUTINT)},
    {9, "INITFILE::GETSTRING", "INITFILE_GETSTRING", "int16_t(void*,const char*,char*,const char*,int16_t)",
     generic(&INITFILE_GETSTRING)},
    {10, "INITFILE::GETINT", "INITFILE_GETINT", "int16_t(void*,const char*,int16_t)", generic(&INITFILE_GETINT)},
    {11, "INITFILE::~INITFILE", "INITFILE_DESTROY", "void(void*)", generic(&INITFILE_DESTROY)},
    {12, "INITFILE::INITFILE", "INITFILE_CREATE_FILE", "void*(const char*,const char*)",
     generic(&INITFILE_CREATE_FILE)},
    {13, "INITFILE::INITFILE", "INITFILE_CREATE", "void*(const char*)", generic(&INITFILE_CREATE)},
    {14, "HELP::SHOW", "HELP_SHOW", "int16_t(void*,int32_t,uint32_t)", generic(&HELP_SHOW)},
    {15, "HELP::~HELP", "HELP_DESTROY", "void(void*)", generic(&HELP_DESTROY)},
    {16, "HELP::HELP", "HELP_CREATE", "void*(const char*)", generic(&HELP_CREATE)},
    {17, "STRRTRIM", "STRRTRIM", "char*(char*)", generic(&STRRTRIM)},
    {18, "STRING_MATCH", "STRING_MATCH", "int16_t(const char*,const char*,int16_t)", generic(&STRING_MATCH)},
    {19, "FILESPEC_TO_STR", "FILESPEC_TO_STR", "char*(const S_FILESPEC*,char*,int16_t)", generic(&FILESPEC_TO_STR)},
    {20, "RUN_TASK", "RUN_TASK", "int16_t(const char*,int16_t)", generic(&RUN_TASK)},
    {21, "GET_RADIO_BUTTON", "GET_RADIO_BUTTON", "int16_t(int32_t,int16_t,int16_t)", generic(&GET_RADIO_BUTTON)},
    {22, "UPDATE_RADIO_BUTTONS", "UPDATE_RADIO_BUTTONS", "void(int32_t,int16_t,int16_t,int16_t)",
     generic(&UPDATE_RADIO_BUTTONS)},
    {23, "FILENAME_WILDCARD_MATCH", "FILENAME_WILDCARD_MATCH", "int16_t(const char*,const char*)",
     generic(&FILENAME_WILDCARD_MATCH)},
    {24, "RES_MESSAGE_BOX", "RES_MESSAGE_BOX", "int16_t(int16_t,void*,uint32_t)", generic(&RES_MESSAGE_BOX)},
    {25, "FATAL_ERROR", "FATAL_ERROR", "void(int16_t)", generic(&FATAL_ERROR)},
    {26, "ERROR", "ERROR", "void(int16_t)", generic(&ERROR)},
};

// Returns the first row with the number, or nullptr when there is none; a second row with the same
// number would stay hidden here.
const QUARN_EXPORT* find(int16_t ordinal) {
    const QUARN_EXPORT_TABLE* table = quarn_export_table();
    for (int16_t i = 0; i < table->count; ++i)
        if (table->exports[i].ordinal == ordinal) return &table->exports[i];
    return nullptr;
}

TEST(Ordinals, EveryOrdinalResolvesToItsEntry) {
    Dl_info info{};
    // Asks the loader which file holds quarn_export_table, so the path comes from the image in use
    // and not from a fixed name.
    ASSERT_NE(dladdr(reinterpret_cast<void*>(&quarn_export_table), &info), 0);
    // RTLD_NOLOAD yields a handle only if the library is already loaded, so dlsym below searches
    // that same image and no second copy. The handle still counts as a reference, which dlclose
    // gives back.
    void* library = dlopen(info.dli_fname, RTLD_NOW | RTLD_NOLOAD);
    ASSERT_NE(library, nullptr) << info.dli_fname;

    for (const expected_row& e : expected) {
        const QUARN_EXPORT* row = find(e.ordinal);
        // Stops the test here because the next checks dereference the row.
        ASSERT_NE(row, nullptr) << "ordinal " << e.ordinal;
        EXPECT_STREQ(row->name, e.name) << "ordinal " << e.ordinal;
        EXPECT_STREQ(row->symbol, e.symbol) << "ordinal " << e.ordinal;
        EXPECT_STREQ(row->signature, e.signature) << "ordinal " << e.ordinal;
        EXPECT_EQ(row->entry, e.entry) << "ordinal " << e.ordinal;
        EXPECT_EQ(dlsym(library, e.symbol), reinterpret_cast<void*>(row->entry)) << "ordinal " << e.ordinal;
    }
    dlclose(library);
}

TEST(Ordinals, TheTableHoldsEachOrdinalOnce) {
    const QUARN_EXPORT_TABLE* table = quarn_export_table();
    // The checks work together: 26 rows without a repeat, the lowest 1 and the highest 26, leave
    // no room for a missing number.
    EXPECT_EQ(table->count, 26);
    std::set<int16_t> seen;
    for (int16_t i = 0; i < table->count; ++i) EXPECT_TRUE(seen.insert(table->exports[i].ordinal).second);
    EXPECT_EQ(*seen.begin(), 1);
    EXPECT_EQ(*seen.rbegin(), 26);
}

TEST(Ordinals, LoadingReportedSuccessAndWepReturnsOne) {
    EXPECT_EQ(quarn_export_table()->load_status, 1);
    EXPECT_EQ(WEP(0), 1);
    EXPECT_EQ(WEP(1), 1);
}

}  // namespace
