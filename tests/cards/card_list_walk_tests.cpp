// The card list finds each insertion point through its index; these tests hold
// it to the plain walk from the first card. A reference list, a vector walked
// from its start exactly as insertion is defined, takes the same long random
// runs of inserts, deletions and in-place copies, and after every step both
// must hold the same cards in the same order, every call having given the
// same result.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "cards/card_list.h"

namespace {

const char* or_empty(const CARD_STRING& s) { return s ? s.get() : ""; }

int compare(bool with_case, const char* a, const char* b) {
    return with_case ? LINE_COMPARE(a, b) : LINE_COMPARE_NO_CASE(a, b);
}

std::string first_line(const char* text) {
    const char* cr = std::strchr(text, '\r');
    return cr ? std::string(text, cr) : std::string(text);
}

// The list as a vector, filled by walking it from the start.
class walked_list {
public:
    // What INSERT_CARD must answer, and the list as it must be afterwards.
    CARD* insert(CARD* card, int16_t flags) {
        const bool with_case = (flags & IC_CASE) != 0;
        const char* title = or_empty(card->title);
        size_t at = 0;
        while (at < cards_.size() && compare(with_case, title, or_empty(cards_[at]->title)) > 0) ++at;
        if ((flags & IC_DUPLICATE_TEST) && at < cards_.size()) {
            CARD* stop = cards_[at];
            const char* text = or_empty(card->text);
            const char* stop_text = or_empty(stop->text);
            const bool different = ((flags & IC_TITLES) && compare(with_case, title, or_empty(stop->title)) != 0) ||
                                   ((flags & IC_FIRST_LINES) &&
                                    compare(with_case, first_line(text).c_str(), first_line(stop_text).c_str()) != 0) ||
                                   ((flags & IC_TEXTS) && compare(with_case, text, stop_text) != 0);
            if (!different) return stop;
        }
        cards_.insert(cards_.begin() + static_cast<std::ptrdiff_t>(at), card);
        return nullptr;
    }
    void erase(size_t k) { cards_.erase(cards_.begin() + static_cast<std::ptrdiff_t>(k)); }
    void clear() { cards_.clear(); }
    size_t size() const { return cards_.size(); }
    CARD* operator[](size_t k) const { return cards_[k]; }

    // The card list holds exactly these cards in this order, each linked,
    // every back link agreeing with the forward walk.
    testing::AssertionResult matches_card_list() const {
        const CARD* prev = nullptr;
        size_t k = 0;
        for (const CARD* c = first_card; c; prev = c, c = c->next, ++k) {
            if (k == cards_.size()) return testing::AssertionFailure() << "the list is longer than " << k;
            if (c != cards_[k])
                return testing::AssertionFailure() << "card " << k << " is '" << or_empty(c->title)
                                                   << "', the walk has '" << or_empty(cards_[k]->title) << "'";
            if (c->prev != prev || c->linked != 1)
                return testing::AssertionFailure() << "card " << k << " has a wrong back link or flag";
        }
        if (k != cards_.size())
            return testing::AssertionFailure() << "the list ends at " << k << " of " << cards_.size();
        return testing::AssertionSuccess();
    }

private:
    std::vector<CARD*> cards_;
};

// Titles and texts built from pieces that share prefixes, differ only in case,
// hold bytes from 0x80 up, carriage returns, or nothing at all.
class card_maker {
public:
    explicit card_maker(unsigned seed) : random_(seed) {}

    unsigned below(unsigned n) { return static_cast<unsigned>(random_() % n); }

    std::string title() {
        static const char* const pieces[] = {"a",    "A",     "b",     "B",     "z",    "Z",  "[",
                                             "`",    "Smith", "SMITH", "smith", "Smi",  "\r", "\r\n",
                                             "\x80", "\xE9",  "\xC9",  "\xFE",  "\xFF", " "};
        std::string s;
        for (unsigned n = below(4); n > 0; --n) s += pieces[below(std::size(pieces))];
        return s;
    }

    std::string text() {
        static const char* const pieces[] = {"Tel 1", "tel 1", "TEL 1", "\r\n", "x", "\xE9", "\xFF", ""};
        std::string s;
        for (unsigned n = below(4); n > 0; --n) s += pieces[below(std::size(pieces))];
        return s;
    }

    // A new card; now and then without a title or a text, which read as empty.
    CARD* card() {
        CARD* c = NEW_CARD();
        const std::string t = title();
        const std::string x = text();
        SET_CARD_TITLE(c, below(20) == 0 ? nullptr : t.c_str());
        SET_CARD_TEXT(c, below(4) == 0 ? nullptr : x.c_str());
        return c;
    }

    int16_t flags(const std::vector<int16_t>& choices) {
        if (choices.empty()) return static_cast<int16_t>(below(32));
        return choices[below(static_cast<unsigned>(choices.size()))];
    }

private:
    std::mt19937 random_;
};

class CardListWalk : public testing::Test {
protected:
    void SetUp() override { CLEAR_CARDS(); }
    void TearDown() override { CLEAR_CARDS(); }
};

struct random_run {
    const char* name;
    unsigned seed;
    int steps;
    std::vector<int16_t> flags;  // none: any of the 32 combinations
    unsigned insert_weight;      // of 100 steps; the rest deletes and copies
};

const random_run random_runs[] = {
    {"every flag combination", 1, 20000, {}, 60},
    {"a merge: without case, then matching with case", 2, 20000, {0, 5, 7, 13, 15, 21, 23}, 60},
    {"the reader's flags on a list that grows large", 3, 12000, {0, 1, 15}, 80},
    {"mostly deletions and copies on a short list", 4, 20000, {}, 35},
};

TEST_F(CardListWalk, RandomRunsGiveTheWalksResultsAtEveryStep) {
    for (const auto& run : random_runs) {
        SCOPED_TRACE(run.name);
        card_maker make(run.seed);
        walked_list walk;
        for (int step = 0; step < run.steps; ++step) {
            const unsigned roll = make.below(100);
            const size_t size = walk.size();
            if (roll < run.insert_weight || size == 0) {
                // Offered as the Cardfile reader offers it: a refused card
                // hands a longer text to the card it matched.
                CARD* card = make.card();
                const int16_t flags = make.flags(run.flags);
                CARD* expected = walk.insert(card, flags);
                CARD* found = INSERT_CARD(card, flags);
                ASSERT_EQ(found, expected) << "step " << step << ", flags " << flags;
                if (found) {
                    EXPECT_EQ(card->linked, 0);
                    if (std::strlen(or_empty(card->text)) > std::strlen(or_empty(found->text))) {
                        ASSERT_EQ(COPY_CARD(found, card), 0);
                    }
                    DELETE_CARD(card);
                }
            } else if (roll < run.insert_weight + (100 - run.insert_weight) / 2) {
                const size_t k = make.below(static_cast<unsigned>(size));
                DELETE_CARD(walk[k]);
                walk.erase(k);
            } else if (roll < 99) {
                // A copy changes the title where the card stands, from a new
                // card or from another card of the list.
                CARD* destination = walk[make.below(static_cast<unsigned>(size))];
                if (make.below(2) == 0) {
                    CARD* source = make.card();
                    ASSERT_EQ(COPY_CARD(destination, source), 0);
                    DELETE_CARD(source);
                } else {
                    ASSERT_EQ(COPY_CARD(destination, walk[make.below(static_cast<unsigned>(size))]), 0);
                }
            } else if (make.below(20) == 0) {
                CLEAR_CARDS();
                walk.clear();
            } else {
                const std::string title = make.title();
                ASSERT_EQ(SET_CARD_TITLE(walk[make.below(static_cast<unsigned>(size))], title.c_str()), 0);
            }
            ASSERT_TRUE(walk.matches_card_list()) << "after step " << step;
        }
        CLEAR_CARDS();
    }
}

// Each sequence leaves a list that is out of order for the comparer of the
// next insertion; the walk passes only what compares less before the stop.
TEST_F(CardListWalk, ListsOutOfOrderStillStopWhereTheWalkStops) {
    struct change {
        enum { INSERT, COPY_TITLE } kind;
        const char* title;
        int16_t flags;  // INSERT
        int position;   // COPY_TITLE: the card that takes the title
    };
    struct order_case {
        const char* name;
        std::vector<change> changes;
        std::vector<std::string> order;
    };
    const order_case cases[] = {
        {"a copy puts a title out of order",
         {{change::INSERT, "a", 0, 0},
          {change::INSERT, "m", 0, 0},
          {change::INSERT, "z", 0, 0},
          {change::COPY_TITLE, "ZZZ", 0, 1},
          {change::INSERT, "n", 0, 0}},
         {"a", "n", "ZZZ", "z"}},
        {"with case into a list filled without",
         {{change::INSERT, "apple", 0, 0},
          {change::INSERT, "Banana", 0, 0},
          {change::INSERT, "cherry", 0, 0},
          {change::INSERT, "Cz", IC_CASE, 0}},
         {"Cz", "apple", "Banana", "cherry"}},
        {"without case into a list filled with",
         {{change::INSERT, "b", IC_CASE, 0},
          {change::INSERT, "A", IC_CASE, 0},
          {change::INSERT, "C", IC_CASE, 0},
          {change::INSERT, "a", 0, 0}},
         {"a", "A", "C", "b"}},
        {"a copy lowers the last title: a greater one goes at the end",
         {{change::INSERT, "a", 0, 0},
          {change::INSERT, "y", 0, 0},
          {change::COPY_TITLE, "b", 0, 1},
          {change::INSERT, "x", 0, 0}},
         {"a", "b", "x"}},
        {"a copy raises the first title above the rest",
         {{change::INSERT, "b", 0, 0},
          {change::INSERT, "c", 0, 0},
          {change::COPY_TITLE, "\xFE", 0, 0},
          {change::INSERT, "d", 0, 0}},
         {"d", "\xFE", "c"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (const auto& step : c.changes) {
            if (step.kind == change::INSERT) {
                CARD* card = NEW_CARD();
                SET_CARD_TITLE(card, step.title);
                EXPECT_EQ(INSERT_CARD(card, step.flags), nullptr);
            } else {
                CARD* destination = first_card;
                for (int k = 0; k < step.position; ++k) destination = destination->next;
                CARD* source = NEW_CARD();
                SET_CARD_TITLE(source, step.title);
                EXPECT_EQ(COPY_CARD(destination, source), 0);
                DELETE_CARD(source);
            }
        }
        std::vector<std::string> order;
        for (const CARD* card = first_card; card; card = card->next) order.emplace_back(card->title.get());
        EXPECT_EQ(order, c.order);
        CLEAR_CARDS();
    }
}

}  // namespace
