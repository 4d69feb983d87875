// The card index: a treap over the list order, each node one card. Every node
// keeps, for each of the two comparers, the node of the greatest title in its
// subtree. Both comparers order titles consistently (each compares the bytes
// up to and including the first terminator or carriage return, as its own
// values), so a subtree holds a card that a new title does not pass exactly
// when its greatest title is one, and the leftmost such card is found by one
// descent. A node keeps the first bytes of its card's title, so that most
// comparisons end without reaching for the card. Each card keeps the number
// of its node, for the operations that start from a card: DELETE_CARD and
// COPY_CARD.
#include "cards/card_index.h"

#include <cassert>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>

#include "bytes/line_compare.h"

namespace card_index {
namespace {

using node_id = uint32_t;
constexpr node_id NO_NODE = 0;  // node 0 is never handed out

enum comparer_kind { NO_CASE = 0, WITH_CASE = 1 };

constexpr size_t HEAD_SIZE = 8;

struct node {
    CARD* card;
    char head[HEAD_SIZE];  // the title's first bytes, zeros after its end
    node_id left;
    node_id right;
    node_id parent;
    node_id greatest[2];  // by comparer_kind
    uint32_t priority;    // a treap: every parent's is at least its children's
};
static_assert(sizeof(node) == 40, "a node costs 40 bytes beside its card");

// Nodes live in chunks that never move, so growing the pool copies nothing
// and leaves at most one chunk's slack.
constexpr unsigned CHUNK_BITS = 6;
constexpr node_id CHUNK_NODES = node_id{1} << CHUNK_BITS;

void copy_head(node& x) {
    const char* title = CARD_TITLE(x.card);
    const size_t length = strnlen(title, HEAD_SIZE);
    std::memset(x.head, 0, HEAD_SIZE);
    std::memcpy(x.head, title, length);
}

// The comparer's walk over the first HEAD_SIZE bytes; decided is false when
// it went through them all, and the rest of both strings then decides.
template <int (*value)(unsigned char)>
int compare_head(const char* a, const char* b, bool& decided) {
    for (size_t i = 0; i < HEAD_SIZE; ++i) {
        const auto ca = static_cast<unsigned char>(a[i]);
        const auto cb = static_cast<unsigned char>(b[i]);
        const int va = value(ca);
        const int vb = value(cb);
        if (ca == 0 || ca == '\r' || va != vb) return va - vb;
    }
    decided = false;
    return 0;
}

// A title against the title of a node's card, as the comparer gives it. The
// whole title is read only when the heads agree.
template <int (*value)(unsigned char)>
int compare_title(const char* title, const node& x) {
    bool decided = true;
    const int result = compare_head<value>(title, x.head, decided);
    if (decided) return result;
    return line_compare::compare_lines<value>(title + HEAD_SIZE, CARD_TITLE(x.card) + HEAD_SIZE, false);
}

template <int (*value)(unsigned char)>
int compare_nodes(const node& a, const node& b) {
    bool decided = true;
    const int result = compare_head<value>(a.head, b.head, decided);
    if (decided) return result;
    return line_compare::compare_lines<value>(CARD_TITLE(a.card) + HEAD_SIZE, CARD_TITLE(b.card) + HEAD_SIZE, false);
}

class treap {
public:
    bool in_use() const { return in_use_; }

    CARD* find_stop(const char* title, int kind) {
        build_if_due();
        if (ordered_[kind]) return find_stop_in_order(title, kind);
        passed_ = NO_NODE;
        descended_in_order_ = false;
        node_id n = root_;
        if (n == NO_NODE || passes(kind, title, at(n).greatest[kind])) return nullptr;
        // The subtree of n holds the answer: the leftmost card that title
        // does not pass.
        for (;;) {
            const node& x = at(n);
            // The walk goes on to one of the children; asking for the other
            // at once overlaps the two waits for memory.
            if (x.right != NO_NODE) __builtin_prefetch(&at(x.right));
            if (x.left != NO_NODE && !passes(kind, title, at(x.left).greatest[kind])) {
                n = x.left;
            } else if (!passes(kind, title, n)) {
                found_ = n;
                return x.card;
            } else {
                assert(x.right != NO_NODE);
                if (x.right == NO_NODE) return nullptr;
                n = x.right;
            }
        }
    }

    CARD* last_card() {
        build_if_due();
        return last_ == NO_NODE ? nullptr : at(last_).card;
    }

    void card_linked(CARD* card, CARD* stop, int kind) {
        if (!in_use_) return;
        // A build now finds the card in the list and takes it in.
        if (due_) return build_if_due();
        // A card placed by one comparer may stand out of the other's order.
        const int other = kind == WITH_CASE ? NO_CASE : WITH_CASE;
        if (ordered_[other] && !in_order_after_descent(card, stop, other) && !in_order_with_neighbours(card, other))
            ordered_[other] = false;
        // What the descent read is good for this one card only.
        descended_in_order_ = false;
        const node_id x = make_node(card);
        if (x == NO_NODE) return drop();
        if (root_ == NO_NODE) {
            root_ = last_ = x;
            return;
        }
        // The new node goes in just before the stop card's: as its left
        // child, or else as the right child of its predecessor, the rightmost
        // node of its left subtree.
        if (stop) {
            const node_id s = (found_ != NO_NODE && at(found_).card == stop) ? found_ : lookup(stop);
            if (s == NO_NODE) return drop();
            if (at(s).left == NO_NODE)
                attach(x, s, true);
            else
                attach(x, rightmost(at(s).left), false);
        } else {
            attach(x, last_, false);
            last_ = x;
        }
        // At the end, the title is known to be greater than every other under
        // the comparer that placed it.
        raise_greatest(x, stop ? -1 : kind);
        while (at(x).parent != NO_NODE && at(x).priority > at(at(x).parent).priority) rotate_up(x);
    }

    void card_unlinking(CARD* card) {
        build_if_due();
        descended_in_order_ = false;
        if (!in_use_ || count_ == 0) return;
        const node_id x = lookup(card);
        if (x == NO_NODE) return;
        // Turned down until it has one child at most, then cut out.
        while (at(x).left != NO_NODE && at(x).right != NO_NODE) {
            const node& n = at(x);
            rotate_up(at(n.left).priority > at(n.right).priority ? n.left : n.right);
        }
        const node_id child = at(x).left != NO_NODE ? at(x).left : at(x).right;
        const node_id parent = at(x).parent;
        replace_child(parent, x, child);
        if (child != NO_NODE) at(child).parent = parent;
        // Any node up to the root may name x as its greatest: among equal
        // titles an ancestor can keep an older node than its child names, so
        // the path is worked out whole.
        for (node_id a = parent; a != NO_NODE; a = at(a).parent) recompute(a);
        if (last_ == x) last_ = root_ == NO_NODE ? NO_NODE : rightmost(root_);
        if (found_ == x) found_ = NO_NODE;
        free_node(x);
    }

    void title_changed(CARD* card) {
        build_if_due();
        descended_in_order_ = false;
        if (!in_use_ || count_ == 0) return;
        const node_id x = lookup(card);
        if (x == NO_NODE) return;
        copy_head(at(x));
        for (int kind : {NO_CASE, WITH_CASE})
            if (ordered_[kind] && !in_order_with_neighbours(card, kind)) ordered_[kind] = false;
        // Every node up to the root may have named this card's old title as
        // its greatest, so each is worked out again.
        for (node_id a = x; a != NO_NODE; a = at(a).parent) recompute(a);
    }

    bool in_order(int kind) {
        build_if_due();
        return in_use_ && ordered_[kind];
    }
    size_t size() {
        build_if_due();
        return count_;
    }

    // The nodes are made when the index is next asked, so that a list that
    // is saved and emptied after an import never pays for them.
    void rebuild() {
        if (!in_use_) return;
        release();
        due_ = true;
    }

    void reset() {
        release();
        in_use_ = true;
        ordered_[NO_CASE] = ordered_[WITH_CASE] = true;
    }

    size_t memory_bytes() const {
        return sizeof *this + size_t{chunk_count_} * CHUNK_NODES * sizeof(node) +
               chunk_capacity_ * sizeof(std::unique_ptr<node[]>);
    }

private:
    node& at(node_id n) const { return chunks_[n >> CHUNK_BITS][n & (CHUNK_NODES - 1)]; }

    // In a list that is in order under the comparer, the walk stops at the
    // first card whose title the new one does not pass: a plain descent that
    // looks at each node's own head, where the general descent also reaches
    // for each left subtree's greatest title.
    CARD* find_stop_in_order(const char* title, int kind) {
        node_id answer = NO_NODE;
        node_id passed = NO_NODE;
        for (node_id n = root_; n != NO_NODE;) {
            const node& x = at(n);
            if (passes(kind, title, n)) {
                passed = n;
                n = x.right;
            } else {
                answer = n;
                n = x.left;
            }
        }
        found_ = answer;
        // The last node passed is the card before the stop.
        passed_ = passed;
        descended_in_order_ = true;
        return answer == NO_NODE ? nullptr : at(answer).card;
    }

    int compare_to(int kind, const char* title, node_id n) const {
        return kind == WITH_CASE ? compare_title<line_compare::signed_byte>(title, at(n))
                                 : compare_title<line_compare::folded_byte>(title, at(n));
    }

    // The same test as in_order_with_neighbours, on the two nodes that the
    // descent for this card has just read, so that no other card's title
    // is fetched; false when the last descent did not end at stop.
    bool in_order_after_descent(const CARD* card, const CARD* stop, int kind) const {
        if (!descended_in_order_) return false;
        if (stop != nullptr ? (found_ == NO_NODE || at(found_).card != stop) : found_ != NO_NODE) return false;
        const char* title = CARD_TITLE(card);
        return (passed_ == NO_NODE || compare_to(kind, title, passed_) >= 0) &&
               (found_ == NO_NODE || compare_to(kind, title, found_) <= 0);
    }

    // Whether the card's title stands between those of the cards before and
    // after it in the list, under the comparer.
    static bool in_order_with_neighbours(const CARD* card, int kind) {
        auto compare = [kind](const CARD* a, const CARD* b) {
            return kind == WITH_CASE ? LINE_COMPARE(CARD_TITLE(a), CARD_TITLE(b))
                                     : LINE_COMPARE_NO_CASE(CARD_TITLE(a), CARD_TITLE(b));
        };
        return (card->prev == nullptr || compare(card->prev, card) <= 0) &&
               (card->next == nullptr || compare(card, card->next) <= 0);
    }

    // True when title compares greater than the title of n's card, that is,
    // when the walk would move on past that card.
    bool passes(int kind, const char* title, node_id n) const {
        return (kind == WITH_CASE ? compare_title<line_compare::signed_byte>(title, at(n))
                                  : compare_title<line_compare::folded_byte>(title, at(n))) > 0;
    }

    bool greater(int kind, node_id a, node_id b) const {
        return (kind == WITH_CASE ? compare_nodes<line_compare::signed_byte>(at(a), at(b))
                                  : compare_nodes<line_compare::folded_byte>(at(a), at(b))) > 0;
    }

    node_id rightmost(node_id n) const {
        while (at(n).right != NO_NODE) n = at(n).right;
        return n;
    }

    void attach(node_id x, node_id parent, bool as_left) {
        (as_left ? at(parent).left : at(parent).right) = x;
        at(x).parent = parent;
    }

    void replace_child(node_id parent, node_id old_child, node_id new_child) {
        if (parent == NO_NODE)
            root_ = new_child;
        else if (at(parent).left == old_child)
            at(parent).left = new_child;
        else
            at(parent).right = new_child;
    }

    // The greatest titles of n from its own and its children's.
    void recompute(node_id n) {
        node& x = at(n);
        for (int kind : {NO_CASE, WITH_CASE}) {
            node_id best = n;
            for (const node_id child : {x.left, x.right})
                if (child != NO_NODE && greater(kind, at(child).greatest[kind], best)) best = at(child).greatest[kind];
            x.greatest[kind] = best;
        }
    }

    // A new leaf can only raise the greatest titles above it, and once an
    // ancestor's stays, every one above it stays too. Under the comparer
    // greatest_of_all (none when -1) it raises every one without comparing.
    void raise_greatest(node_id x, int greatest_of_all) {
        bool rising[2] = {true, true};
        for (node_id a = at(x).parent; a != NO_NODE && (rising[0] || rising[1]); a = at(a).parent) {
            for (int kind : {NO_CASE, WITH_CASE}) {
                if (!rising[kind]) continue;
                if (kind == greatest_of_all || greater(kind, x, at(a).greatest[kind]))
                    at(a).greatest[kind] = x;
                else
                    rising[kind] = false;
            }
        }
    }

    // Turns x above its parent, keeping the list order. x takes over its
    // parent's greatest titles, since it now heads the same cards.
    void rotate_up(node_id x) {
        const node_id p = at(x).parent;
        const node_id g = at(p).parent;
        if (at(p).left == x) {
            const node_id inner = at(x).right;
            at(p).left = inner;
            if (inner != NO_NODE) at(inner).parent = p;
            at(x).right = p;
        } else {
            const node_id inner = at(x).left;
            at(p).right = inner;
            if (inner != NO_NODE) at(inner).parent = p;
            at(x).left = p;
        }
        at(p).parent = x;
        at(x).parent = g;
        replace_child(g, p, x);
        at(x).greatest[NO_CASE] = at(p).greatest[NO_CASE];
        at(x).greatest[WITH_CASE] = at(p).greatest[WITH_CASE];
        recompute(p);
    }

    // ---- Node pool and the table from card to node ----

    // The card's node; none when the index holds no node of the card (its
    // number is left from an index since forgotten).
    node_id lookup(const CARD* card) const {
        const node_id n = card->index_node;
        if (n == NO_NODE || n >= node_id(chunk_count_ << CHUNK_BITS) || at(n).card != card) return NO_NODE;
        return n;
    }

    // Room for one more node, made before anything changes, so that running
    // out of memory leaves the index whole.
    bool make_room() { return free_ != NO_NODE || grow_pool(); }

    bool grow_pool() {
        if (chunk_count_ == chunk_capacity_) {
            const size_t capacity = chunk_capacity_ == 0 ? 16 : chunk_capacity_ * 2;
            std::unique_ptr<std::unique_ptr<node[]>[]> grown(new (std::nothrow) std::unique_ptr<node[]>[capacity]);
            if (!grown) return false;
            for (size_t k = 0; k < chunk_count_; ++k) grown[k] = std::move(chunks_[k]);
            chunks_ = std::move(grown);
            chunk_capacity_ = capacity;
        }
        if (chunk_count_ >= (size_t{UINT32_MAX} >> CHUNK_BITS)) return false;
        std::unique_ptr<node[]> chunk(new (std::nothrow) node[CHUNK_NODES]);
        if (!chunk) return false;
        const node_id first = static_cast<node_id>(chunk_count_) << CHUNK_BITS;
        chunks_[chunk_count_++] = std::move(chunk);
        // Handed out from the lowest id up, node 0 excepted.
        for (node_id k = CHUNK_NODES; k-- > 0;) {
            const node_id n = first + k;
            if (n == NO_NODE) continue;
            at(n).left = free_;
            free_ = n;
        }
        return true;
    }

    node_id make_node(CARD* card) {
        if (!make_room()) return NO_NODE;
        const node_id n = free_;
        node& x = at(n);
        free_ = x.left;
        // A xorshift generator: the priorities only need to be independent
        // of the titles.
        random_ ^= random_ << 13;
        random_ ^= random_ >> 17;
        random_ ^= random_ << 5;
        x = node{card, {}, NO_NODE, NO_NODE, NO_NODE, {n, n}, random_};
        copy_head(x);
        card->index_node = n;
        ++count_;
        return n;
    }

    void free_node(node_id n) {
        at(n).card->index_node = NO_NODE;
        at(n) = node{nullptr, {}, free_, NO_NODE, NO_NODE, {NO_NODE, NO_NODE}, 0};
        free_ = n;
        --count_;
    }

    void build_if_due() {
        if (!due_) return;
        due_ = false;
        build();
    }

    // A treap whose nodes stand in list order is a Cartesian tree of their
    // priorities, built from left to right with its right spine as a stack
    // (chained through the parents): each node pops the spine nodes of lower
    // priority, which become its left subtree. A node popped has its whole
    // subtree, so its greatest titles are settled then. The list's order
    // under each comparer is checked first: in a list in order, a subtree's
    // greatest title is that of its last card, found without comparing.
    void build() {
        bool ordered[2] = {ordered_[NO_CASE], ordered_[WITH_CASE]};
        for (const CARD* c = first_card; c && c->next && (ordered[NO_CASE] || ordered[WITH_CASE]); c = c->next) {
            if (ordered[NO_CASE] && LINE_COMPARE_NO_CASE(CARD_TITLE(c), CARD_TITLE(c->next)) > 0)
                ordered[NO_CASE] = false;
            if (ordered[WITH_CASE] && LINE_COMPARE(CARD_TITLE(c), CARD_TITLE(c->next)) > 0) ordered[WITH_CASE] = false;
        }
        node_id top = NO_NODE;
        node_id last = NO_NODE;
        for (CARD* c = first_card; c; c = c->next) {
            const node_id x = make_node(c);
            if (x == NO_NODE) return drop();
            node_id popped = NO_NODE;
            while (top != NO_NODE && at(top).priority < at(x).priority) {
                settle(top, ordered);
                popped = top;
                top = at(top).parent;
            }
            at(x).left = popped;
            if (popped != NO_NODE) at(popped).parent = x;
            at(x).parent = top;
            if (top != NO_NODE) at(top).right = x;
            top = last = x;
        }
        for (; top != NO_NODE; top = at(top).parent) {
            settle(top, ordered);
            root_ = top;
        }
        last_ = last;
        ordered_[NO_CASE] = ordered[NO_CASE];
        ordered_[WITH_CASE] = ordered[WITH_CASE];
    }

    // The greatest titles of a node whose children have theirs.
    void settle(node_id n, const bool ordered[2]) {
        node& x = at(n);
        for (int kind : {NO_CASE, WITH_CASE}) {
            if (!ordered[kind]) {
                node_id best = n;
                for (const node_id child : {x.left, x.right})
                    if (child != NO_NODE && greater(kind, at(child).greatest[kind], best))
                        best = at(child).greatest[kind];
                x.greatest[kind] = best;
            } else {
                x.greatest[kind] = x.right != NO_NODE ? at(x.right).greatest[kind] : n;
            }
        }
    }

    void release() {
        due_ = false;
        chunks_.reset();
        chunk_count_ = chunk_capacity_ = 0;
        count_ = 0;
        root_ = last_ = found_ = free_ = passed_ = NO_NODE;
        descended_in_order_ = false;
    }

    void drop() {
        release();
        in_use_ = false;
    }

    std::unique_ptr<std::unique_ptr<node[]>[]> chunks_;
    size_t chunk_count_ = 0;
    size_t chunk_capacity_ = 0;
    size_t count_ = 0;  // nodes in use
    node_id root_ = NO_NODE;
    node_id last_ = NO_NODE;   // the last card's node
    node_id found_ = NO_NODE;  // where the last find_stop ended
    node_id free_ = NO_NODE;   // free nodes, chained through left
    uint32_t random_ = 2463534242u;
    bool in_use_ = true;
    bool due_ = false;  // the list was linked anew and its nodes are still to be made
    // Whether the list is in order under each comparer: true for an empty
    // list, kept by every insertion that its own comparer placed, and lost
    // for good (until the list is emptied) once a card stands out of order.
    bool ordered_[2] = {true, true};
    node_id passed_ = NO_NODE;         // the card before found_, after an in-order descent
    bool descended_in_order_ = false;  // the last find_stop was one
};

// Never destroyed, so that a list emptied while the program ends still finds
// its index.
treap& the_index() {
    static treap* const index = new treap;
    return *index;
}

}  // namespace

bool in_use() { return the_index().in_use(); }
CARD* find_stop(const char* title, bool with_case) {
    return the_index().find_stop(title, with_case ? WITH_CASE : NO_CASE);
}
CARD* last_card() { return the_index().last_card(); }
void card_linked(CARD* card, CARD* stop, bool with_case) {
    the_index().card_linked(card, stop, with_case ? WITH_CASE : NO_CASE);
}
void card_unlinking(CARD* card) { the_index().card_unlinking(card); }
void title_changed(CARD* card) { the_index().title_changed(card); }
bool in_order(bool with_case) { return the_index().in_order(with_case ? WITH_CASE : NO_CASE); }
size_t size() { return the_index().size(); }
void rebuild() { the_index().rebuild(); }
void reset() { the_index().reset(); }
size_t memory_bytes() { return the_index().memory_bytes(); }

}  // namespace card_index
