// CARD_BATCH: cards put into the list at once end exactly where ADD_CARD
// and INSERT_CARD, one card after another, put them, and the list and its
// index stay usable for every later insertion, deletion and copy.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "cards/card_list.h"

namespace {

struct card_spec {
    std::string title;
    std::string text;
    bool has_text = true;
};

// The list from first_card to the end as "title|text" lines, checking the
// back links and linked flags on the way.
std::vector<std::string> listed() {
    std::vector<std::string> out;
    const CARD* prev = nullptr;
    for (const CARD* c = first_card; c; c = c->next) {
        EXPECT_EQ(c->prev, prev);
        EXPECT_EQ(c->linked, 1);
        EXPECT_EQ(c->selected, 1);
        out.push_back(std::string(CARD_TITLE(c)) + "|" + (c->text ? CARD_TEXT(c) : "<none>"));
        prev = c;
    }
    return out;
}

void insert_one_by_one(const std::vector<card_spec>& cards, int16_t flags) {
    for (const card_spec& s : cards) {
        CARD* card = NEW_CARD();
        ASSERT_NE(card, nullptr);
        ASSERT_EQ(SET_CARD_TITLE(card, s.title.c_str()), 0);
        ASSERT_EQ(SET_CARD_TEXT(card, s.has_text ? s.text.c_str() : nullptr), 0);
        if (INSERT_CARD(card, flags)) DELETE_CARD(card);
    }
}

void insert_as_batch(const std::vector<card_spec>& cards, int16_t flags) {
    CARD_BATCH batch;
    for (const card_spec& s : cards) ASSERT_TRUE(batch.add(s.title.c_str(), s.has_text ? s.text.c_str() : nullptr));
    EXPECT_EQ(batch.size(), cards.size());
    batch.insert(flags);
    EXPECT_EQ(batch.size(), 0u);
}

// What a later user of the list does to it: more cards one at a time, a
// deletion, and new titles and texts for cards that a batch made. An odd
// seed deletes and retitles first, so that the index is first asked by
// those rather than by an insertion.
void work_on_list(unsigned seed) {
    std::mt19937 random(seed);
    auto cards = [] {
        std::vector<CARD*> all;
        for (CARD* c = first_card; c; c = c->next) all.push_back(c);
        return all;
    };
    auto any = [&random](const std::vector<CARD*>& all) { return all[random() % all.size()]; };
    const std::vector<card_spec> more = {{"Middle", "m1"}, {"aaa", "m2"}, {"zzz", "m3"}, {"Smith", "m4"}};
    if (seed % 2 == 0) insert_one_by_one(more, 0);
    if (cards().size() < 3) return;
    DELETE_CARD(any(cards()));
    ASSERT_EQ(SET_CARD_TITLE(any(cards()), "Retitled"), 0);
    ASSERT_EQ(SET_CARD_TEXT(any(cards()), "new text"), 0);
    ASSERT_EQ(COPY_CARD(any(cards()), any(cards())), 0);
    if (seed % 2 == 1) insert_one_by_one(more, 0);
    insert_one_by_one({{"Retitled", "m5"}, {"b", "m6"}}, 0);
    insert_one_by_one({{"Retitled", "m7"}, {"B", "m8"}}, IC_CASE);
}

struct batch_case {
    const char* name;
    std::vector<card_spec> before;  // in the list first, one at a time
    int16_t before_flags;
    std::vector<card_spec> batch;
    int16_t flags;
};

std::vector<card_spec> numbered(std::vector<std::string> titles, const char* tag) {
    std::vector<card_spec> out;
    for (size_t i = 0; i < titles.size(); ++i) out.push_back({titles[i], tag + std::to_string(i)});
    return out;
}

std::vector<batch_case> cases() {
    return {
        {"equal titles", {}, 0, numbered({"Smith", "Smith", "Smith", "Adams", "Smith"}, "b"), 0},
        {"titles equal without case", {}, 0, numbered({"smith", "SMITH", "Smith", "sMiTh"}, "b"), 0},
        {"titles equal without case, sorted with case",
         {},
         0,
         numbered({"smith", "SMITH", "Smith", "sMiTh"}, "b"),
         IC_CASE},
        {"sorted input", {}, 0, numbered({"a", "b", "c", "d", "e", "f"}, "b"), 0},
        {"reverse input", {}, 0, numbered({"f", "e", "d", "c", "b", "a"}, "b"), 0},
        {"equal in the first eight bytes",
         {},
         0,
         numbered({"Smith, John", "Smith, Jane", "Smith, J", "Smith, John", "Smith, "}, "b"),
         0},
        {"carriage returns, empty titles and bytes from 128 up",
         {},
         0,
         numbered({"a\rz", "a\ry", "", "a", "\xE9", "\xFF", "\x80", "a\r", "", "Z"}, "b"),
         0},
        {"the same, with case",
         {},
         0,
         numbered({"a\rz", "a\ry", "", "a", "\xE9", "\xFF", "\x80", "a\r", "", "Z"}, "b"),
         IC_CASE},
        {"no text and an empty text", {}, 0, {{"x", "", false}, {"x", "", true}, {"w", "", false}}, 0},
        {"into a list that holds equal titles", numbered({"Smith", "Adams", "Smith", "Zeta"}, "o"), 0,
         numbered({"Smith", "Adams", "Brown", "Smith", "Zeta", "Zz", "A"}, "b"), 0},
        {"into a list in order only with case", numbered({"b", "B", "a", "A", "c"}, "o"), IC_CASE,
         numbered({"b", "a", "C", "B", "A", "d", "b", "a", "C", "B", "A", "d"}, "b"), 0},
        {"a duplicate test goes one card at a time",
         numbered({"Smith"}, "o"),
         0,
         {{"Smith", "o0"}, {"Smith", "other"}, {"Adams", "x"}, {"Adams", "x"}},
         IC_DUPLICATE_TEST | IC_TITLES | IC_TEXTS},
    };
}

class CardBatch : public testing::Test {
protected:
    void SetUp() override { CLEAR_CARDS(); }
    void TearDown() override { CLEAR_CARDS(); }

    // The list after one-by-one insertion and after the batch, each then
    // worked on the same way.
    void expect_same(const std::vector<card_spec>& before, int16_t before_flags, const std::vector<card_spec>& batch,
                     int16_t flags, unsigned seed) {
        insert_one_by_one(before, before_flags);
        insert_one_by_one(batch, flags);
        const std::vector<std::string> one_by_one = listed();
        work_on_list(seed);
        const std::vector<std::string> one_by_one_later = listed();
        CLEAR_CARDS();
        insert_one_by_one(before, before_flags);
        insert_as_batch(batch, flags);
        EXPECT_EQ(listed(), one_by_one);
        work_on_list(seed);
        EXPECT_EQ(listed(), one_by_one_later);
        CLEAR_CARDS();
    }
};

TEST_F(CardBatch, ends_as_one_card_after_another) {
    for (const batch_case& c : cases()) {
        SCOPED_TRACE(c.name);
        for (unsigned seed : {1u, 2u}) expect_same(c.before, c.before_flags, c.batch, c.flags, seed);
    }
}

TEST_F(CardBatch, an_empty_batch_leaves_the_list_alone) {
    insert_one_by_one(numbered({"b", "a"}, "o"), 0);
    const std::vector<std::string> before = listed();
    CARD_BATCH batch;
    batch.insert();
    EXPECT_EQ(listed(), before);
}

TEST_F(CardBatch, cards_not_inserted_are_dropped) {
    CARD_BATCH batch;
    ASSERT_TRUE(batch.add("never", "inserted"));
    EXPECT_EQ(first_card, nullptr);
}

// Titles from pieces that share prefixes, differ only in case, hold
// carriage returns and bytes from 128 up, as the reference-walk tests use.
std::vector<card_spec> random_cards(std::mt19937& random, size_t count) {
    static const char* const pieces[] = {"a",     "A",     "b",        "B",        "z",      "Smith",
                                         "SMITH", "smith", "Smith, J", "\r",       "\x80",   "\xE9",
                                         "\xC9",  "\xFF",  " ",        "12345678", "1234567"};
    std::vector<card_spec> out;
    for (size_t i = 0; i < count; ++i) {
        std::string title;
        for (unsigned n = random() % 4; n > 0; --n) title += pieces[random() % std::size(pieces)];
        out.push_back({title, "#" + std::to_string(i), random() % 8 != 0});
    }
    return out;
}

struct random_case {
    const char* name;
    unsigned seed;
    size_t before;
    size_t batch;
    int16_t before_flags;
    int16_t flags;
};

const random_case random_cases[] = {
    {"into an empty list", 1, 0, 5000, 0, 0},
    {"into an empty list, with case", 2, 0, 5000, IC_CASE, IC_CASE},
    {"a large batch into a list", 3, 800, 4000, 0, 0},
    {"a small batch into a large list", 4, 4000, 50, 0, 0},
    {"into a list filled with the other comparer", 5, 1000, 3000, IC_CASE, 0},
    {"with case into a list filled without", 6, 1000, 3000, 0, IC_CASE},
};

TEST_F(CardBatch, random_cards_end_as_one_card_after_another) {
    for (const random_case& c : random_cases) {
        SCOPED_TRACE(c.name);
        std::mt19937 random(c.seed);
        const std::vector<card_spec> before = random_cards(random, c.before);
        const std::vector<card_spec> batch = random_cards(random, c.batch);
        expect_same(before, c.before_flags, batch, c.flags, c.seed);
    }
}

// Two batches one after the other, the second into the list the first made.
TEST_F(CardBatch, a_batch_after_a_batch) {
    std::mt19937 random(7);
    const std::vector<card_spec> first = random_cards(random, 2000);
    const std::vector<card_spec> second = random_cards(random, 2000);
    insert_one_by_one(first, 0);
    insert_one_by_one(second, 0);
    const std::vector<std::string> expected = listed();
    CLEAR_CARDS();
    insert_as_batch(first, 0);
    insert_as_batch(second, 0);
    EXPECT_EQ(listed(), expected);
}

}  // namespace

namespace {

// Cards that fill several slabs: the first of them all deleted while the
// rest stay, and the rest still right afterwards.
TEST_F(CardBatch, cards_of_many_slabs_leave_them_in_any_order) {
    std::mt19937 random(9);
    const std::vector<card_spec> batch = random_cards(random, 60000);
    auto work = [] {
        for (size_t k = 0; k < 35000; ++k) DELETE_CARD(first_card);
        insert_one_by_one({{"zz", "later"}, {"Smith", "later"}}, 0);
    };
    insert_one_by_one(batch, 0);
    work();
    const std::vector<std::string> expected = listed();
    CLEAR_CARDS();
    insert_as_batch(batch, 0);
    work();
    EXPECT_EQ(listed(), expected);
}

}  // namespace
