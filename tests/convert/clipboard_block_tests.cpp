// The block that the copy hands to the clipboard, and a clipboard that
// refuses it. This executable defines the toolkit's CB_OPEN, CB_MALLOC,
// CB_PUT and CB_CLOSE itself, so that the program's calls reach these
// versions first; they record each call and hand it on to the toolkit's own,
// except the one that a case makes fail.
#include <gtest/gtest.h>

#include <dlfcn.h>

#include <cstring>
#include <string>
#include <vector>

#include "app/play/script_player.h"
#include "app/play/scripted_run.h"
#include "tests/convert/convert_test_support.h"
#include "toolkit/xvt.h"

namespace {

// What the replaced calls saw, kept in one global because the CB_ functions have fixed signatures
// and no other way to reach the test. The two flags steer CB_MALLOC and CB_PUT. Each test assigns
// a fresh value first, or calls from the test before would stay in the list.
struct clipboard_calls {
    bool fail_malloc = false;
    bool fail_put = false;
    std::vector<std::string> calls;  // "open 1", "malloc 33", "put 33", "close"
    // The last block the toolkit's own CB_MALLOC returned. It stays null when that call was made
    // to fail, and CB_PUT checks for this before it reads the block.
    char* block = nullptr;
    int32_t block_size = 0;
    std::string block_at_put;  // the whole block, its zero byte included
};
clipboard_calls record;

// RTLD_NEXT searches the libraries loaded after this executable, so it finds the toolkit's
// function and not the one defined here, which would call itself without end.
template <typename F>
F toolkit_entry(const char* symbol) {
    return reinterpret_cast<F>(dlsym(RTLD_NEXT, symbol));
}

}  // namespace

int CB_OPEN(int16_t mode) {
    // The symbol is the mangled C++ name, with the parameter types in it: the final "s" is the
    // int16_t. If the signature changes, this string must change too, or dlsym gives null. The
    // static keeps the lookup to the first call.
    static auto real = toolkit_entry<int (*)(int16_t)>("_Z7CB_OPENs");
    record.calls.push_back("open " + std::to_string(mode));
    return real(mode);
}

char* CB_MALLOC(int32_t size) {
    static auto real = toolkit_entry<char* (*)(int32_t)>("_Z9CB_MALLOCi");
    record.calls.push_back("malloc " + std::to_string(size));
    // The call is recorded before this return, so a failed request still shows as "malloc 33".
    if (record.fail_malloc) return nullptr;
    record.block = real(size);
    record.block_size = size;
    return record.block;
}

int CB_PUT(int16_t format, const char* name, int32_t size, void* picture) {
    static auto real = toolkit_entry<int (*)(int16_t, const char*, int32_t, void*)>("_Z6CB_PUTsPKciPv");
    record.calls.push_back("put " + std::to_string(size));
    // Copied before the block is handed on, and with the size asked for rather than up to a zero
    // byte, so that a surplus byte would show.
    if (record.block != nullptr) record.block_at_put.assign(record.block, size_t(record.block_size));
    if (record.fail_put) return 0;
    return real(format, name, size, picture);
}

void CB_CLOSE() {
    static auto real = toolkit_entry<void (*)()>("_Z8CB_CLOSEv");
    record.calls.push_back("close");
    real();
}

namespace {

using calls = std::vector<std::string>;

const char* jones_smith =
    "cardfile in.crd \"Jones\" \"\" \"Smith\" \"555-1234\\r\\nMain St\"\n"
    "command 32515\n"
    "open \"Cardfile to copy to Clipboard\" in.crd\n";

TEST(clipboard_block, holds_the_lines_and_one_zero_byte_and_no_more) {
    record = clipboard_calls{};
    scripted_run run;
    EXPECT_TRUE(run.play(std::string(jones_smith) +
                         "clipboard expect \"Jones\\t\\r\\nSmith\\t555-1234\\tMain St\\r\\n\"\n"
                         "expect card-list\n"))
        << run.failure();
    // The first line has 8 bytes (5 + tab + CR LF) and the second 24 (5 + 1 + 8 + 1 + 7 + 2). With
    // the zero byte that makes 33.
    EXPECT_EQ(record.calls, (calls{"open 1", "malloc 33", "put 33", "close"}));
    // The length is given because a string built from the literal alone would stop at the zero
    // byte.
    EXPECT_EQ(record.block_at_put, std::string("Jones\t\r\nSmith\t555-1234\tMain St\r\n\0", 33));
}

TEST(clipboard_block, an_empty_cardfile_leaves_the_clipboard_closed) {
    record = clipboard_calls{};
    scripted_run run;
    EXPECT_TRUE(
        run.play("cardfile in.crd\n"
                 "command 32515\n"
                 "open \"Cardfile to copy to Clipboard\" in.crd\n"))
        << run.failure();
    // Not even an open is expected, so the clipboard is not touched for a Cardfile without cards.
    EXPECT_EQ(record.calls, calls{});
}

TEST(clipboard_block, the_paste_closes_the_clipboard_before_it_saves) {
    record = clipboard_calls{};
    scripted_run run;
    EXPECT_TRUE(
        run.play("clipboard set \"Jones\\tTel 1\"\n"
                 "command 32516\n"
                 "save \"Output Cardfile\" cancel\n"))
        << run.failure();
    // The paste opens with mode 0 where the copy uses 1, and its one open is matched by one close
    // although the save is cancelled.
    EXPECT_EQ(record.calls, (calls{"open 0", "close"}));
}

struct refusal {
    const char* name;
    bool fail_malloc;
    bool fail_put;
};

void PrintTo(const refusal& c, std::ostream* os) { *os << c.name; }

class clipboard_refusal : public testing::TestWithParam<refusal> {};

// No memory for the block, or a clipboard that refuses it: nothing is
// shown, the clipboard keeps its text and is closed again, so that the next
// copy works.
TEST_P(clipboard_refusal, leaves_the_clipboard_as_it_was) {
    record = clipboard_calls{};
    record.fail_malloc = GetParam().fail_malloc;
    record.fail_put = GetParam().fail_put;
    scripted_run run;
    EXPECT_TRUE(run.play("clipboard set \"before\"\n" + std::string(jones_smith) +
                             "clipboard expect \"before\"\n"
                             "expect card-list\n"
                             "expect status \"Nothing was copied: the clipboard did not take the text\"\n"
                             "clipboard mends\n"
                             "command 32515\n"
                             "open \"Cardfile to copy to Clipboard\" in.crd\n"
                             "clipboard expect \"Jones\\t\\r\\nSmith\\t555-1234\\tMain St\\r\\n\"\n",
                         [](script_player& player) {
                             // Played between the two copies: it lifts the failure and empties the
                             // list, so the calls compared at the end are those of the second copy
                             // alone.
                             player.add_verb("clipboard mends", [](const std::vector<std::string>&, std::string*) {
                                 record.fail_malloc = record.fail_put = false;
                                 record.calls.clear();
                                 return true;
                             });
                         }))
        << run.failure();
    EXPECT_EQ(record.calls, (calls{"open 1", "malloc 33", "put 33", "close"}));
}

INSTANTIATE_TEST_SUITE_P(cases, clipboard_refusal,
                         testing::Values(refusal{"no_memory", true, false}, refusal{"refused", false, true}),
                         [](const testing::TestParamInfo<refusal>& info) { return std::string(info.param.name); });

}  // namespace
