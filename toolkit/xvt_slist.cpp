// String lists: a singly linked list of owned copies, each with a number.
#include "toolkit/xvt.h"

#include <memory>
#include <new>

// Keeps strings in a chain where the list owns the head and each element owns the next, while tail
// only points at the last one so that appending needs no walk. Element handles are plain pointers
// that stay valid until SLIST_DISPOSE frees the whole chain.
struct xvt_slist_elt {
    std::string text;
    long data = 0;
    std::unique_ptr<xvt_slist_elt> next;
};

struct xvt_slist {
    std::unique_ptr<xvt_slist_elt> head;
    xvt_slist_elt* tail = nullptr;
    int count = 0;

    ~xvt_slist() {
        // Unlinked one by one, so a long list does not recurse.
        while (head) head = std::move(head->next);
    }
};

SLIST SLIST_NEW() { return new (std::nothrow) xvt_slist; }

// The element given as after must belong to this list, which is not checked.
SLIST_ELT SLIST_ADD(SLIST list, SLIST_ELT after, const char* text, long data) {
    if (list == nullptr) return nullptr;
    auto elt = std::unique_ptr<xvt_slist_elt>(new (std::nothrow) xvt_slist_elt);
    if (!elt) return nullptr;
    elt->text = text != nullptr ? text : "";
    elt->data = data;
    SLIST_ELT added = elt.get();
    if (after == nullptr) after = list->tail;  // 0: at the end
    // Still null only when the list is empty.
    if (after == nullptr) {
        list->head = std::move(elt);
        list->tail = added;
    } else {
        // The new element takes over the rest first; assigning after->next before that would
        // destroy it. Adding X after A in A, B gives A, X, B, and tail stays at B.
        elt->next = std::move(after->next);
        after->next = std::move(elt);
        if (list->tail == after) list->tail = added;
    }
    ++list->count;
    return added;
}

SLIST_ELT SLIST_FIRST(SLIST list) { return list != nullptr ? list->head.get() : nullptr; }

SLIST_ELT SLIST_NEXT(SLIST list, SLIST_ELT elt) {
    if (list == nullptr || elt == nullptr) return nullptr;
    return elt->next.get();
}

// The text belongs to the element and must not be used after the list is disposed of.
const char* SLIST_GET(SLIST list, SLIST_ELT elt, long* data) {
    if (list == nullptr || elt == nullptr) return nullptr;
    if (data != nullptr) *data = elt->data;
    return elt->text.c_str();
}

int SLIST_COUNT(SLIST list) { return list != nullptr ? list->count : 0; }

void SLIST_DISPOSE(SLIST list) { delete list; }
