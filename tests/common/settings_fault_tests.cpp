// The settings' load running out of memory at the start of a whole run of
// the program: the user sees "Out of Memory", the program ends, and the
// profile keeps the user's values rather than the defaults of a load that
// stopped half-way.
//
// This executable defines the toolkit's SLIST_NEW and SLIST_ADD itself, so
// that the program's calls reach these versions first; they hand each call
// on to the toolkit's own, except the one that a case makes fail.
#include <gtest/gtest.h>

#include <dlfcn.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <string>

#include "app/play/scripted_run.h"
#include "cards/card_list.h"
#include "toolkit/xvt.h"

namespace {

// Calls counted from the start of a run; the call numbered fail_at (from 1)
// gives none. 0: none fails.
struct call_plan {
    int calls = 0;
    int fail_at = 0;
    bool fails_now() { return ++calls == fail_at; }
};
call_plan new_plan;
call_plan add_plan;

template <typename F>
F toolkit_entry(const char* symbol) {
    return reinterpret_cast<F>(dlsym(RTLD_NEXT, symbol));
}

}  // namespace

SLIST SLIST_NEW() {
    static auto real = toolkit_entry<SLIST (*)()>("_Z9SLIST_NEWv");
    return new_plan.fails_now() || real == nullptr ? nullptr : real();
}

SLIST_ELT SLIST_ADD(SLIST list, SLIST_ELT after, const char* text, long data) {
    static auto real = toolkit_entry<SLIST_ELT (*)(SLIST, SLIST_ELT, const char*, long)>(
        "_Z9SLIST_ADDP9xvt_slistP13xvt_slist_eltPKcl");
    return add_plan.fails_now() || real == nullptr ? nullptr : real(list, after, text, data);
}

namespace {

// The user's own profile: three items of DirInclude, two of DirExclude, one
// of DBFFields, and values that differ from the defaults.
const char user_profile[] =
    "; mine\n"
    "[tavrin]\n"
    "DirInclude=a,,b\n"
    "DirExclude=x,y\n"
    "MergeNoDup=0\n"
    "ExtractTitle=Smith\n"
    "[other]\n"
    "kept=yes\n";

struct fault_case {
    const char* name;
    int fail_new_at;
    int fail_add_at;
};

void PrintTo(const fault_case& c, std::ostream* out) { *out << c.name; }

class settings_faults : public testing::TestWithParam<fault_case> {
protected:
    void SetUp() override {
        ASSERT_FALSE(run.folder.empty());
        std::filesystem::create_directories(profile_dir());
        std::ofstream(profile_path(), std::ios::binary) << user_profile;
        new_plan = call_plan{};
        add_plan = call_plan{};
    }
    void TearDown() override {
        new_plan = call_plan{};
        add_plan = call_plan{};
        CLEAR_CARDS();
    }
    std::string profile_dir() const { return run.folder + "/config/tavrin"; }
    std::string profile_path() const { return profile_dir() + "/win.ini"; }
    std::string profile() const {
        std::ifstream in(profile_path(), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    scripted_run run;
};

TEST_P(settings_faults, out_of_memory_ends_the_program_and_leaves_the_profile_alone) {
    const fault_case& c = GetParam();
    new_plan.fail_at = c.fail_new_at;
    add_plan.fail_at = c.fail_add_at;
    EXPECT_TRUE(run.play("error \"Out of Memory\"\n")) << run.failure();
    EXPECT_EQ(profile(), user_profile);
}

INSTANTIATE_TEST_SUITE_P(rows, settings_faults,
                         testing::Values(fault_case{"no_list_for_DirInclude", 1, 0},
                                         fault_case{"no_list_for_DBFFields", 3, 0},
                                         fault_case{"an_item_of_DirInclude_not_added", 0, 2},
                                         fault_case{"the_first_item_of_DirExclude_not_added", 0, 4}),
                         [](const testing::TestParamInfo<fault_case>& info) { return std::string(info.param.name); });

// The same run without a fault, so that the rows above fail where they say:
// the lists are built through these entries, and the profile is saved.
TEST(settings_no_fault, the_load_builds_its_lists_here_and_the_start_saves) {
    scripted_run run;
    std::filesystem::create_directories(run.folder + "/config/tavrin");
    std::ofstream(run.folder + "/config/tavrin/win.ini", std::ios::binary) << user_profile;
    new_plan = call_plan{};
    add_plan = call_plan{};
    EXPECT_TRUE(run.play("expect profile MergeNoDup \"0\"\nexpect profile DirCardFormat \"001000110000000111\"\n"))
        << run.failure();
    EXPECT_EQ(new_plan.calls, 3);
    EXPECT_EQ(add_plan.calls, 6);
}

}  // namespace
