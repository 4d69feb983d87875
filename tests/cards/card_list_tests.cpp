// The card list: the comparers, the title order, the duplicate test and the
// walks over selected cards.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "cards/card_list.h"

namespace {

// The comparers return byte differences, so tables that care about direction alone reduce them to
// -1, 0 or 1: for -32 this gives 0 - 1 = -1.
int sign(int v) { return (v > 0) - (v < 0); }

// The titles from first_card to the end, checking on the way that every
// back link and linked flag agrees with the forward walk.
std::vector<std::string> titles() {
    std::vector<std::string> out;
    const CARD* prev = nullptr;
    for (const CARD* c = first_card; c; c = c->next) {
        // With prev null at the start, the first card must have a null back link. EXPECT lets the
        // walk go on after a mismatch, so the caller still gets the titles for its own comparison.
        EXPECT_EQ(c->prev, prev);
        EXPECT_EQ(c->linked, 1);
        out.emplace_back(c->title ? c->title.get() : "<none>");
        prev = c;
    }
    return out;
}

// The card comes back unlinked, so the caller has to insert it or delete it. A null text skips
// SET_CARD_TEXT and leaves the card without a text, which the tests tell apart from an empty one.
CARD* make_card(const char* title, const char* text) {
    CARD* card = NEW_CARD();
    // ASSERT_NE would not compile here: it returns without a value, and this function returns a
    // card.
    EXPECT_NE(card, nullptr);
    EXPECT_EQ(SET_CARD_TITLE(card, title), 0);
    if (text) {
        EXPECT_EQ(SET_CARD_TEXT(card, text), 0);
    }
    return card;
}

class CardList : public testing::Test {
protected:
    // The list hangs on the global first_card, so cards left by one test would be seen by the
    // next. Clearing on both sides also covers a test that an ASSERT ends early.
    void SetUp() override { CLEAR_CARDS(); }
    void TearDown() override { CLEAR_CARDS(); }
};

// ---- Comparers ---------------------------------------------------------------

struct compare_case {
    const char* a;
    const char* b;
    int with_case;  // sign (or, where said, value) of LINE_COMPARE
    int no_case;    // the same of LINE_COMPARE_NO_CASE
};

// The two signs can differ for one pair. For "[" against "A", with case gives 91 - 65 = 26;
// without case 'A' counts as 'a', and 91 - 97 = -6. For "ab" against "ab\xE9", the terminator
// meets the high byte: 0 - (-23) = 23 with case, 0 - 233 = -233 without.
const compare_case compare_cases[] = {
    {"", "", 0, 0},
    {"Smith", "Smith", 0, 0},
    {"A", "a", -1, 0},
    {"SMITH", "smith", -1, 0},
    {"Z", "z", -1, 0},
    // Only A to Z fold: '[' lies between the capitals and the small letters.
    {"[", "A", 1, -1},
    {"[", "a", -1, -1},
    {"@", "`", -1, -1},
    // Equal prefixes: the shorter string orders first.
    {"Smith", "Smithson", -1, -1},
    {"Smithson", "Smith", 1, 1},
    // Signed bytes with case, unsigned without; 0xFF below everything there.
    {"ab", "ab\xE9", 1, -1},
    {"\x80", "a", -1, 1},
    {"\x7F", "\x80", 1, -1},
    {"\xFE", "\xFF", -1, 1},
    {"\xFF", "", -1, -1},
    {"", "\xFF", 1, 1},
    {"x", "x\xFF", 1, 1},
    {"\xFF", "\x01", -1, -1},
    {"\xFF", "\xFF", 0, 0},
    // Accented capitals stay as they are.
    {"\xC9", "\xE9", -1, -1},
    // String a is read up to its first carriage return only.
    {"Smith\rx", "Smith\ry", 0, 0},
    {"Smith\r", "Smith\rmore", 0, 0},
    {"SMITH\rx", "smith\ry", -1, 0},
    {"Smith\r", "Smith", 1, 1},
    {"Smith", "Smith\r", -1, -1},
    {"\r", "", 1, 1},
    {"\r", "\rzzz", 0, 0},
    {"a\rb", "a", 1, 1},
    {"a\r\nb", "a\r\nc", 0, 0},
    {"Smith", "Smith\r\n", -1, -1},
};

TEST(LineCompare, FollowsTheByteRulesOfEachComparer) {
    for (const auto& c : compare_cases) {
        // PrintToString escapes carriage returns and bytes above 0x7F, which would otherwise
        // garble the failure message.
        SCOPED_TRACE(testing::Message() << "a=" << testing::PrintToString(std::string(c.a))
                                        << " b=" << testing::PrintToString(std::string(c.b)));
        EXPECT_EQ(sign(LINE_COMPARE(c.a, c.b)), c.with_case);
        EXPECT_EQ(sign(LINE_COMPARE_NO_CASE(c.a, c.b)), c.no_case);
    }
}

// The result is the difference of the bytes where the walk stopped, as each
// comparer values them, and callers may keep it.
TEST(LineCompare, ResultIsTheDifferenceWhereTheWalkStops) {
    // Here with_case and no_case hold the full result, not its sign. "Smith\rx" against "SmithZ"
    // stops at the sixth byte: 13 - 90 = -77 with case, and 13 - 122 = -109 without, since 'Z'
    // folds to 'z'. The "\x80" row gives -128 - 97 = -225, which a signed char could not hold.
    const compare_case exact[] = {
        {"A", "a", 'A' - 'a', 0},
        {"ab", "ab\xE9", 0 - (-23), 0 - 0xE9},
        {"\x80", "a", -128 - 'a', 0x80 - 'a'},
        {"\xFF", "", -1, -1},
        {"", "\xFF", 1, 1},
        {"\xFF", "a", -1 - 'a', -1 - 'a'},
        {"Smith\r", "Smith", '\r', '\r'},
        {"Smith", "Smith\r", -'\r', -'\r'},
        {"Smith\rx", "SmithZ", '\r' - 'Z', '\r' - 'z'},
        {"\xC9", "\xE9", -55 - (-23), 0xC9 - 0xE9},
        {"[", "A", '[' - 'A', '[' - 'a'},
    };
    for (const auto& c : exact) {
        SCOPED_TRACE(testing::Message() << "a=" << testing::PrintToString(std::string(c.a))
                                        << " b=" << testing::PrintToString(std::string(c.b)));
        EXPECT_EQ(LINE_COMPARE(c.a, c.b), c.with_case);
        EXPECT_EQ(LINE_COMPARE_NO_CASE(c.a, c.b), c.no_case);
    }
}

TEST(LineCompare, EveryHighByteOrdersAsTheRulesSay) {
    for (int v = 0x80; v <= 0xFF; ++v) {
        const char a[2] = {static_cast<char>(v), 0};
        SCOPED_TRACE(v);
        // With case, 0x80 to 0xFF are -128 to -1: below the terminator and 'A'.
        EXPECT_LT(LINE_COMPARE(a, "A"), 0);
        // The empty string offers its terminator, 0, against a negative byte, so the result is
        // positive: 0 - (-128) = 128 for 0x80.
        EXPECT_GT(LINE_COMPARE("", a), 0);
        // Without case they order above 0x7F, except 0xFF, which is -1.
        if (v == 0xFF) {
            // Even the smallest character byte, 1, orders above 0xFF here: -1 - 1 = -2.
            EXPECT_LT(LINE_COMPARE_NO_CASE(a, "\x01"), 0);
            EXPECT_GT(LINE_COMPARE_NO_CASE("", a), 0);
        } else {
            // 0x80 is the tightest case: 0x80 - 0x7F = 1.
            EXPECT_GT(LINE_COMPARE_NO_CASE(a, "\x7F"), 0);
            EXPECT_LT(LINE_COMPARE_NO_CASE("", a), 0);
        }
        EXPECT_EQ(LINE_COMPARE(a, a), 0);
        EXPECT_EQ(LINE_COMPARE_NO_CASE(a, a), 0);
    }
}

// ---- Order -------------------------------------------------------------------

TEST_F(CardList, EmptyListHasNothingToWalk) {
    EXPECT_EQ(COUNT_MARKED(nullptr), 0);
    EXPECT_EQ(FIRST_MARKED(nullptr), nullptr);
    // SetUp has already emptied the list, so this checks that clearing an empty list does no harm.
    CLEAR_CARDS();
    EXPECT_EQ(first_card, nullptr);
}

TEST_F(CardList, InsertsInTitleOrderWithTheChosenComparer) {
    struct order_case {
        int16_t flags;
        std::vector<std::string> expected;
    };
    // The same four insertions give both orders. Without case the letters compare as a, a, b, c;
    // with case the capitals 'A' (65) and 'C' (67) come before 'a' (97) and 'b' (98).
    const order_case cases[] = {
        // 'a', inserted after 'A', goes before it as its equal.
        {0, {"a", "A", "b", "C"}},
        {IC_CASE, {"A", "C", "a", "b"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.flags);
        // The titles arrive unsorted, so cards go in at the front, in the middle and at the end.
        // Neither flags value asks for the duplicate test, so a null result is expected each time,
        // even for 'a' after 'A'.
        for (const char* t : {"b", "A", "a", "C"}) EXPECT_EQ(INSERT_CARD(make_card(t, nullptr), c.flags), nullptr);
        EXPECT_EQ(titles(), c.expected);
        CLEAR_CARDS();
    }
}

TEST_F(CardList, AddCardCopiesSelectsAndPutsTheLastOfEqualTitlesFirst) {
    char title[] = "Smith";
    char text[] = "Tel 1";
    CARD* first = ADD_CARD(title, text);
    CARD* second = ADD_CARD("smith", nullptr);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    // Overwriting the caller's buffers shows whether the card holds copies: a kept pointer would
    // now read XXXXX. The replacements are as long as the old strings, so they fit the arrays.
    std::strcpy(title, "XXXXX");
    std::strcpy(text, "XXXXX");
    EXPECT_STREQ(first->title.get(), "Smith");
    EXPECT_STREQ(first->text.get(), "Tel 1");
    EXPECT_EQ(second->text, nullptr);
    EXPECT_EQ(first->selected, 1);
    EXPECT_EQ(first->picture, nullptr);
    EXPECT_EQ(first->picture_size, 0);
    // The new "smith" equals "Smith" without case, stops there and goes in before it. A comparison
    // with case would have put it after, as 's' is greater than 'S'.
    EXPECT_EQ(titles(), (std::vector<std::string>{"smith", "Smith"}));
}

// ---- Duplicate test ----------------------------------------------------------

struct listed_card {
    const char* title;
    const char* text;  // none: a card without a text
};

struct duplicate_case {
    const char* name;
    std::vector<listed_card> listed;
    listed_card incoming;
    int16_t flags;
    int duplicate_of;  // index into listed, or -1 when the card is linked
    std::vector<std::string> order_after;
};

// The flags add up: 1 turns the duplicate test on, 2 compares with case, 4 tests titles, 8 first
// lines and 16 whole texts, so 23 is 1 + 2 + 4 + 16. The incoming card is compared with the card
// at its insertion point, and each test asked for must find them equal. With 1 alone nothing can
// differ, so "Jones" is refused at "Smith". With 17, an incoming "Tel 1\r\nx" against "Tel 1"
// leaves 13 - 0, so the texts differ.
const duplicate_case duplicate_cases[] = {
    {"flag 1 alone takes the card at the insertion point", {{"Smith", ""}}, {"Jones", ""}, 1, 0, {"Smith"}},
    {"flag 1 alone, no stop card: linked at the end", {{"Smith", ""}}, {"Zorro", ""}, 1, -1, {"Smith", "Zorro"}},
    {"without flag 1 nothing is a duplicate",
     {{"Smith", "x"}},
     {"Smith", "x"},
     IC_TITLES | IC_TEXTS,
     -1,
     {"Smith", "Smith"}},
    {"flags 5: titles equal without case", {{"Smith", ""}}, {"SMITH", ""}, 5, 0, {"Smith"}},
    {"flags 7: titles differ with case", {{"Smith", ""}}, {"SMITH", ""}, 7, -1, {"SMITH", "Smith"}},
    {"flags 5: a different title at the stop card", {{"Smith", ""}}, {"Jones", ""}, 5, -1, {"Jones", "Smith"}},
    {"flags 9: first lines equal", {{"Smith", "Tel 1"}}, {"Smith", "Tel 1\r\nx"}, 9, 0, {"Smith"}},
    {"flags 9: first lines equal, the other way round", {{"Smith", "Tel 1\r\nx"}}, {"Smith", "Tel 1"}, 9, 0, {"Smith"}},
    {"flags 9: first lines differ", {{"Smith", "Tel 1\r\nx"}}, {"Smith", "Tel 2\r\nx"}, 9, -1, {"Smith", "Smith"}},
    {"flags 9: a first line that goes on past the other's",
     {{"Smith", "Tel\r\nx"}},
     {"Smith", "Tel 1"},
     9,
     -1,
     {"Smith", "Smith"}},
    {"flags 9: a listed card without a text is empty", {{"Smith", nullptr}}, {"Smith", "\r\nmore"}, 9, 0, {"Smith"}},
    {"flags 9: none against a text", {{"Smith", nullptr}}, {"Smith", "x"}, 9, -1, {"Smith", "Smith"}},
    {"flags 9 looks at no title", {{"Smith", "Tel 1"}}, {"Jones", "Tel 1"}, 9, 0, {"Smith"}},
    {"flags 17: a line break against none", {{"Smith", "Tel 1"}}, {"Smith", "Tel 1\r\nx"}, 17, -1, {"Smith", "Smith"}},
    {"flags 17: equal up to the new text's line break",
     {{"Smith", "Tel 1\r\ny"}},
     {"Smith", "Tel 1\r\nx"},
     17,
     0,
     {"Smith"}},
    {"flags 17: the listed text's break must be there too",
     {{"Smith", "Tel 1"}},
     {"Smith", "Tel 1\r\n"},
     17,
     -1,
     {"Smith", "Smith"}},
    {"flags 17: both without a text", {{"Smith", nullptr}}, {"Smith", nullptr}, 17, 0, {"Smith"}},
    {"flags 13: title and first line without case", {{"Smith", "tel 1"}}, {"smith", "TEL 1\r\nx"}, 13, 0, {"Smith"}},
    {"flags 15: first lines differ in case", {{"Smith", "tel 1"}}, {"Smith", "TEL 1"}, 15, -1, {"Smith", "Smith"}},
    {"flags 21: title and text without case", {{"Smith", "abc"}}, {"SMITH", "ABC"}, 21, 0, {"Smith"}},
    {"flags 23: texts differ in case", {{"Smith", "abc"}}, {"Smith", "ABC"}, 23, -1, {"Smith", "Smith"}},
    {"flags 29: texts that differ only after the first line",
     {{"Smith", "a\r\nb"}},
     {"Smith", "a\r\nc"},
     29,
     0,
     {"Smith"}},
    {"flags 29: the title differs", {{"Smith", "a"}}, {"Smyth", "a"}, 29, -1, {"Smith", "Smyth"}},
    {"the stop card is the first that does not compare less",
     {{"Alpha", ""}, {"Beta", ""}, {"Gamma", ""}},
     {"Bz", ""},
     1,
     2,
     {"Alpha", "Beta", "Gamma"}},
};

TEST_F(CardList, DuplicateTestFollowsTheFlags) {
    for (const auto& c : duplicate_cases) {
        SCOPED_TRACE(c.name);
        // Kept in the order of the description, not of the list, because duplicate_of indexes the
        // description.
        std::vector<CARD*> listed;
        for (const auto& l : c.listed) {
            CARD* card = make_card(l.title, l.text);
            listed.push_back(card);
            // Masking the flags leaves the duplicate test off, so each described card is linked,
            // while the list is still ordered by the comparer that the incoming card will use.
            ASSERT_EQ(INSERT_CARD(card, c.flags & IC_CASE), nullptr);
        }
        CARD* incoming = make_card(c.incoming.title, c.incoming.text);
        CARD* found = INSERT_CARD(incoming, c.flags);
        if (c.duplicate_of < 0) {
            EXPECT_EQ(found, nullptr);
            EXPECT_EQ(incoming->linked, 1);
        } else {
            EXPECT_EQ(found, listed[c.duplicate_of]);
            // Refused, yet made selected like every card offered to the list.
            EXPECT_EQ(incoming->linked, 0);
            EXPECT_EQ(incoming->selected, 1);
            EXPECT_EQ(incoming->next, nullptr);
            EXPECT_EQ(incoming->prev, nullptr);
            // A refused card is not on the list and still belongs to the test, which has to delete
            // it.
            DELETE_CARD(incoming);
        }
        EXPECT_EQ(titles(), c.order_after);
        CLEAR_CARDS();
    }
}

TEST_F(CardList, FirstLineTestLeavesBothTextsAsTheyWere) {
    const std::string listed_text("Tel 1\r\nsecond\r\nthird", 20);
    const std::string new_text("Tel 1\r\nother", 12);
    const std::string no_break("Tel 1");
    // The pairs put a line break in both texts, in the new one alone and in the listed one alone.
    // All share the first line "Tel 1", so flags 9 must find the listed card each time.
    for (const auto& [a, b] :
         {std::pair{listed_text, new_text}, std::pair{no_break, new_text}, std::pair{listed_text, no_break}}) {
        CARD* listed = make_card("Smith", a.c_str());
        INSERT_CARD(listed, 0);
        CARD* incoming = make_card("Smith", b.c_str());
        EXPECT_EQ(INSERT_CARD(incoming, 9), listed);
        // Byte for byte, terminators included.
        EXPECT_EQ(std::memcmp(listed->text.get(), a.c_str(), a.size() + 1), 0);
        // size() + 1 takes in the final zero. A comparison that cut the text at its carriage
        // return and did not restore the byte would show up here.
        EXPECT_EQ(std::memcmp(incoming->text.get(), b.c_str(), b.size() + 1), 0);
        DELETE_CARD(incoming);
        CLEAR_CARDS();
    }
}

// ---- Copy, delete, marks -----------------------------------------------------

TEST_F(CardList, CopyCardKeepsThePlaceAndCarriesEverythingElse) {
    ADD_CARD("a", "1");
    CARD* middle = ADD_CARD("m", "2");
    ADD_CARD("z", "3");
    // "ZZZ" would sort after "z", so finding it still between "a" and "z" below proves that
    // COPY_CARD does not move the card.
    CARD* source = make_card("ZZZ", nullptr);
    source->selected = 0;
    source->picture_size = 3;
    source->picture.reset(new uint8_t[3]{7, 8, 9});

    EXPECT_EQ(COPY_CARD(middle, source), 0);
    EXPECT_STREQ(middle->title.get(), "ZZZ");
    // The source has no text, so the old "2" must be gone rather than left behind.
    EXPECT_EQ(middle->text, nullptr);
    EXPECT_EQ(middle->selected, 0);
    ASSERT_EQ(middle->picture_size, 3);
    EXPECT_EQ(std::memcmp(middle->picture.get(), source->picture.get(), 3), 0);
    // The picture must be a second allocation: each card owns its own, and both are deleted
    // separately.
    EXPECT_NE(middle->picture.get(), source->picture.get());
    EXPECT_EQ(titles(), (std::vector<std::string>{"a", "ZZZ", "z"}));

    // A source without a picture leaves the destination without one.
    CARD* plain = make_card("p", "text");
    // The first copy left middle unselected, so a 1 afterwards can only have come from this
    // source.
    plain->selected = 1;
    EXPECT_EQ(COPY_CARD(middle, plain), 0);
    EXPECT_EQ(middle->picture, nullptr);
    EXPECT_EQ(middle->picture_size, 0);
    EXPECT_STREQ(middle->text.get(), "text");
    EXPECT_EQ(middle->selected, 1);
    DELETE_CARD(source);
    DELETE_CARD(plain);
}

TEST_F(CardList, DeleteCardUnlinksFromAnyPlace) {
    const std::vector<std::string> all{"a", "b", "c", "d"};
    struct delete_case {
        std::string title;
        std::vector<std::string> left;
    };
    // These take the first card, one from the middle and the last, which differ in the neighbours
    // whose links must be mended. titles() checks the back links as well as the order.
    const delete_case cases[] = {{"a", {"b", "c", "d"}}, {"b", {"a", "c", "d"}}, {"d", {"a", "b", "c"}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        for (const auto& t : all) ADD_CARD(t.c_str(), nullptr);
        CARD* doomed = first_card;
        while (c.title != doomed->title.get()) doomed = doomed->next;
        DELETE_CARD(doomed);
        EXPECT_EQ(titles(), c.left);
        CLEAR_CARDS();
    }
    // A null card is accepted and ignored.
    DELETE_CARD(nullptr);
    CARD* only = ADD_CARD("only", nullptr);
    // The sole card is first and last at once, so first_card itself must become null.
    DELETE_CARD(only);
    EXPECT_EQ(first_card, nullptr);
}

int16_t select_none(CARD*) { return 0; }
// Takes letters at an even distance from 'a': 'c' - 'a' = 2 gives 7, 'b' - 'a' = 1 gives 0. The 7
// shows that the callback's value is stored as it is and that a mark need not be 1.
int16_t select_odd_letters(CARD* c) { return (c->title[0] - 'a') % 2 == 0 ? 7 : 0; }

TEST_F(CardList, MarksDecideWhatTheWalksSee) {
    for (const char* t : {"a", "b", "c", "d", "e"}) ADD_CARD(t, nullptr);
    EXPECT_EQ(COUNT_MARKED(nullptr), 5);

    EXPECT_EQ(MARK_CARDS(select_none), 0);
    EXPECT_EQ(COUNT_MARKED(nullptr), 0);
    EXPECT_EQ(FIRST_MARKED(nullptr), nullptr);
    // Clearing the marks hides cards from the marked walks but leaves them linked.
    EXPECT_EQ(titles().size(), 5u);

    MARK_CARDS(select_odd_letters);  // a, c, e
    EXPECT_EQ(first_card->selected, 7);
    EXPECT_EQ(COUNT_MARKED(nullptr), 3);
    CARD* b = first_card->next;
    // b itself is unmarked, so counting from it finds c and e.
    EXPECT_EQ(COUNT_MARKED(b), 2);
    EXPECT_EQ(COUNT_MARKED(b->next), 2);  // the start card is counted
    EXPECT_EQ(FIRST_MARKED(b), b->next);
    EXPECT_EQ(FIRST_MARKED(b->next), b->next);
    std::vector<std::string> walked;
    // FIRST_MARKED may return its start card, while NEXT_MARKED has to move past the card it is
    // given; otherwise this loop would not end.
    for (CARD* c = FIRST_MARKED(nullptr); c; c = NEXT_MARKED(c)) walked.emplace_back(c->title.get());
    EXPECT_EQ(walked, (std::vector<std::string>{"a", "c", "e"}));
    CARD* e = b->next->next->next;
    EXPECT_EQ(NEXT_MARKED(e), nullptr);
}

TEST_F(CardList, CountOfAVeryLongListIsWhole) {
    // Descending titles each go in at the front, so the list fills quickly.
    for (int k = 40000; k > 0; --k) {
        char title[8];
        // Zero padding makes text order match number order: "000009" sorts before "000010",
        // whereas "9" would sort after "10". Six digits and the terminator fit the 8 bytes.
        std::snprintf(title, sizeof title, "%06d", k);
        INSERT_CARD(make_card(title, nullptr), 0);
    }
    // 40000 is above 32767, so a count kept in a signed 16-bit integer would come out as -25536.
    EXPECT_EQ(COUNT_MARKED(nullptr), 40000);
    EXPECT_STREQ(first_card->title.get(), "000001");
}

TEST_F(CardList, SetTitleAndTextReplaceTheirCopies) {
    CARD* card = make_card("old", "old text");
    EXPECT_EQ(SET_CARD_TITLE(card, "new"), 0);
    // An empty text is stored as an empty string, not turned into a null one; the null check below
    // depends on that difference.
    EXPECT_EQ(SET_CARD_TEXT(card, ""), 0);
    EXPECT_STREQ(card->title.get(), "new");
    ASSERT_NE(card->text, nullptr);
    EXPECT_STREQ(card->text.get(), "");
    // Setting title and text does not put a card on the list; that is left to the insertion.
    EXPECT_EQ(card->linked, 0);
    DELETE_CARD(card);
}

}  // namespace
