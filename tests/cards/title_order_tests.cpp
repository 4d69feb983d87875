// The viewer's document and the card list put titles in one order: both
// compare through the card list's comparer, A to Z folded to small letters,
// every other byte as it is and 0xFF below the end of a title.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cards/card_list.h"
#include "cards/cardfile_document.h"

namespace {

// Distinct under folding, so that no two of them tie; '[' and '_' lie
// between the capitals and the small letters, where folding the other way
// would order them differently.
const std::vector<std::string> sorted_titles = {
    "\xFF",
    "[x",
    "_x",
    "a\xFF",
    "a_",
    "ABC",
    "abd",
    "alpha",
    "aZ",
    "b",
    "Zeta",
    "\xC9"
    "cole",
    "\xE9t\xE9",
};

std::vector<std::string> card_list_order(const std::vector<std::string>& titles) {
    CLEAR_CARDS();
    for (const std::string& t : titles) EXPECT_NE(ADD_CARD(t.c_str(), ""), nullptr);
    std::vector<std::string> order;
    for (const CARD* c = first_card; c; c = c->next) order.emplace_back(c->title.get());
    CLEAR_CARDS();
    return order;
}

std::vector<std::string> document_order(const std::vector<std::string>& titles) {
    cardfile_document document;
    for (const std::string& t : titles) document.add_card(t, "");
    std::vector<std::string> order;
    for (size_t i = 0; i < document.size(); ++i) order.push_back(document.title(i));
    return order;
}

TEST(title_order, viewer_and_card_list_agree) {
    const std::vector<std::vector<std::string>> arrivals = {
        sorted_titles,
        {sorted_titles.rbegin(), sorted_titles.rend()},
        {"aZ", "\xE9t\xE9", "[x", "ABC", "\xFF", "b", "a_", "Zeta", "_x", "abd",
         "\xC9"
         "cole",
         "a\xFF", "alpha"},
    };
    for (const auto& titles : arrivals) {
        EXPECT_EQ(card_list_order(titles), sorted_titles);
        EXPECT_EQ(document_order(titles), sorted_titles);
    }
}

}  // namespace
