// String lists: copies, order, insertion after an element, disposal.
#include "toolkit/xvt.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Walks the list by its own links, so the result shows the order it really holds. The walk ends at
// a null element, not at empty text, so an item "" is kept as an entry.
std::vector<std::string> items_of(SLIST list) {
    std::vector<std::string> items;
    for (SLIST_ELT e = SLIST_FIRST(list); e != nullptr; e = SLIST_NEXT(list, e))
        items.push_back(SLIST_GET(list, e, nullptr));
    return items;
}

}  // namespace

TEST(StringList, AddsCopiesAtTheEndInOrder) {
    SLIST list = SLIST_NEW();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(SLIST_FIRST(list), nullptr);
    // A writable array, so that the text can change after the add. A list that kept the pointer
    // would then give "x" for the first item.
    char text[] = "a";
    EXPECT_NE(SLIST_ADD(list, nullptr, text, 0), nullptr);
    text[0] = 'x';  // the list holds its own copy
    EXPECT_NE(SLIST_ADD(list, nullptr, "", 0), nullptr);
    EXPECT_NE(SLIST_ADD(list, nullptr, "b", 7), nullptr);
    EXPECT_EQ(items_of(list), (std::vector<std::string>{"a", "", "b"}));
    EXPECT_EQ(SLIST_COUNT(list), 3);
    long data = 0;
    SLIST_ELT third = SLIST_NEXT(list, SLIST_NEXT(list, SLIST_FIRST(list)));
    EXPECT_STREQ(SLIST_GET(list, third, &data), "b");
    EXPECT_EQ(data, 7);
    SLIST_DISPOSE(list);
}

TEST(StringList, AddsAfterAnElement) {
    SLIST list = SLIST_NEW();
    SLIST_ELT a = SLIST_ADD(list, nullptr, "a", 0);
    SLIST_ADD(list, nullptr, "c", 0);
    // Passing an element puts the new item right after it, here between "a" and "c". Passing null
    // appends.
    SLIST_ELT b = SLIST_ADD(list, a, "b", 0);
    SLIST_ADD(list, nullptr, "d", 0);  // the end is still the end
    SLIST_ADD(list, b, "b2", 0);
    EXPECT_EQ(items_of(list), (std::vector<std::string>{"a", "b", "b2", "c", "d"}));
    SLIST_DISPOSE(list);
}

TEST(StringList, NoneIsHarmless) {
    EXPECT_EQ(SLIST_ADD(nullptr, nullptr, "a", 0), nullptr);
    EXPECT_EQ(SLIST_FIRST(nullptr), nullptr);
    EXPECT_EQ(SLIST_NEXT(nullptr, nullptr), nullptr);
    EXPECT_EQ(SLIST_GET(nullptr, nullptr, nullptr), nullptr);
    EXPECT_EQ(SLIST_COUNT(nullptr), 0);
    SLIST_DISPOSE(nullptr);
}

TEST(StringList, LongListDisposesWithoutDeepRecursion) {
    SLIST list = SLIST_NEW();
    // Freeing the list with one nested call per element would need 200000 stack frames here and
    // could overflow the stack.
    for (int i = 0; i < 200000; ++i) SLIST_ADD(list, nullptr, "x", i);
    EXPECT_EQ(SLIST_COUNT(list), 200000);
    SLIST_DISPOSE(list);
}
