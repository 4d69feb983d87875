// The card list: insertion in title order with the duplicate test, the walks
// over selected cards, and the two line comparers everything sorts by. The
// index beside the list (cards/card_index.h) finds where an insertion stops;
// every operation here that links, unlinks or retitles a card tells it.
#include "cards/card_list.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <new>

#include <sys/mman.h>

#include "bytes/line_compare.h"
#include "cards/card_index.h"

CARD* first_card = nullptr;

// The fields added beside the index and the batch live in what was padding.
static_assert(sizeof(CARD) == 7 * sizeof(void*), "a card costs 56 bytes on a 64-bit system");

namespace {

// A copy of exactly the string's length plus its terminator; none when memory
// runs out.
CARD_STRING copy_string(const char* s) {
    const size_t size = std::strlen(s) + 1;
    CARD_STRING copy(new (std::nothrow) char[size]);
    if (copy) std::memcpy(copy.get(), s, size);
    return copy;
}

using line_compare::compare_lines;
using line_compare::folded_byte;
using line_compare::signed_byte;

using comparer = int (*)(const char*, const char*);

// The first lines of two texts, compared as if each were cut at its first
// carriage return.
int first_lines_compare(bool with_case, const char* a, const char* b) {
    return with_case ? compare_lines<signed_byte>(a, b, true) : compare_lines<folded_byte>(a, b, true);
}

void link_before(CARD* card, CARD* stop) {
    card->prev = stop->prev;
    if (stop->prev) stop->prev->next = card;
    card->next = stop;
    stop->prev = card;
    if (stop == first_card) first_card = card;
}

void link_after(CARD* card, CARD* tail) {
    tail->next = card;
    card->prev = tail;
}

// The walk itself, for a list whose index was dropped when memory ran out.
CARD* walk_to_stop(const char* title, comparer compare, CARD*& tail) {
    for (CARD* c = first_card; c; c = c->next) {
        if (compare(title, CARD_TITLE(c)) <= 0) return c;
        tail = c;
    }
    return nullptr;
}

// A card of a slab gives its place back to the slab.
void leave_slab(CARD* card);

// A string of the card's own allocation is not freed on its own.
void drop_title(CARD* card) {
    if (card->in_block & CARD_IN_BLOCK_TITLE) (void)card->title.release();
    card->in_block &= static_cast<uint8_t>(~CARD_IN_BLOCK_TITLE);
    card->title.reset();
}

void drop_text(CARD* card) {
    if (card->in_block & CARD_IN_BLOCK_TEXT) (void)card->text.release();
    card->in_block &= static_cast<uint8_t>(~CARD_IN_BLOCK_TEXT);
    card->text.reset();
}

// Tells the index when a linked card's title was replaced in place, on every
// way out of the function that replaces it.
struct title_change {
    CARD* card;
    ~title_change() {
        if (card->linked) card_index::title_changed(card);
    }
};

}  // namespace

CARD::~CARD() {
    drop_title(this);
    drop_text(this);
}

int LINE_COMPARE(const char* a, const char* b) { return compare_lines<signed_byte>(a ? a : "", b ? b : "", false); }

int LINE_COMPARE_NO_CASE(const char* a, const char* b) {
    return compare_lines<folded_byte>(a ? a : "", b ? b : "", false);
}

CARD* NEW_CARD() { return new (std::nothrow) CARD; }

CARD* ADD_CARD(const char* title, const char* text) {
    CARD* card = NEW_CARD();
    if (!card) return nullptr;
    card->selected = 1;
    card->title = copy_string(title ? title : "");
    if (text) card->text = copy_string(text);
    if (!card->title || (text && !card->text)) {
        DELETE_CARD(card);
        return nullptr;
    }
    INSERT_CARD(card, 0);
    return card;
}

// A none string leaves the field without a value, which reads as empty.
int16_t SET_CARD_TITLE(CARD* card, const char* title) {
    const title_change change{card};
    drop_title(card);
    if (!title) return 0;
    card->title = copy_string(title);
    return card->title ? 0 : -1;
}

int16_t SET_CARD_TEXT(CARD* card, const char* text) {
    drop_text(card);
    if (!text) return 0;
    card->text = copy_string(text);
    return card->text ? 0 : -1;
}

CARD* INSERT_CARD(CARD* card, int16_t flags) {
    // Unlinked until it has its place, and selected like every new card.
    card->linked = 0;
    card->selected = 1;
    // Whatever the index still held belonged to a list that is gone.
    if (!first_card) {
        card_index::reset();
        first_card = card;
        card->linked = 1;
        card_index::card_linked(card, nullptr, false);
        return nullptr;
    }
    // The one comparer governs the order and every criterion.
    const bool with_case = (flags & IC_CASE) != 0;
    const comparer compare = with_case ? LINE_COMPARE : LINE_COMPARE_NO_CASE;
    const char* title = CARD_TITLE(card);
    // The index names the card where the walk from first_card would stop,
    // and the last card as the tail when it would pass them all.
    CARD* stop = nullptr;
    CARD* tail = nullptr;
    if (card_index::in_use()) {
        stop = card_index::find_stop(title, with_case);
        if (!stop) tail = card_index::last_card();
    } else {
        stop = walk_to_stop(title, compare, tail);
    }
    // The stop card is a duplicate unless a criterion the flags ask for finds a difference.
    if ((flags & IC_DUPLICATE_TEST) && stop) {
        const char* text = CARD_TEXT(card);
        const char* stop_text = CARD_TEXT(stop);
        bool different = false;
        if (flags & IC_TITLES) different = different || compare(title, CARD_TITLE(stop)) != 0;
        if (flags & IC_FIRST_LINES) different = different || first_lines_compare(with_case, text, stop_text) != 0;
        if (flags & IC_TEXTS) different = different || compare(text, stop_text) != 0;
        if (!different) return stop;
    }
    // Link the card in before the stop card, or after the tail when it sorts last.
    if (stop)
        link_before(card, stop);
    else
        link_after(card, tail);
    card_index::card_linked(card, stop, with_case);
    // The card now belongs to the list.
    card->linked = 1;
    return nullptr;
}

int16_t COPY_CARD(CARD* destination, const CARD* source) {
    // The destination keeps its place in the list, whatever its new title.
    const title_change change{destination};
    // Drop the destination's title, text and picture.
    drop_title(destination);
    drop_text(destination);
    destination->picture.reset();
    destination->picture_size = 0;
    // Copy the title, when the source has one.
    if (source->title) {
        destination->title = copy_string(source->title.get());
        if (!destination->title) return -1;
    }
    // Copy the text, when the source has one.
    if (source->text) {
        destination->text = copy_string(source->text.get());
        if (!destination->text) return -1;
    }
    // Copy the picture bytes; a source without a picture leaves none.
    if (source->picture_size != 0 && source->picture) {
        destination->picture.reset(new (std::nothrow) uint8_t[source->picture_size]);
        if (!destination->picture) return -1;
        std::memcpy(destination->picture.get(), source->picture.get(), source->picture_size);
        destination->picture_size = source->picture_size;
    }
    // The selection goes with the contents.
    destination->selected = source->selected;
    return 0;
}

void DELETE_CARD(CARD* card) {
    if (!card) return;
    if (card->linked) {
        card_index::card_unlinking(card);
        if (card->prev) card->prev->next = card->next;
        if (card->next) card->next->prev = card->prev;
        if (card == first_card) first_card = card->next;
    }
    // The title, text and picture go with it.
    const bool in_slab = (card->in_block & CARD_IN_SLAB) != 0;
    card->~CARD();
    if (in_slab)
        leave_slab(card);
    else
        ::operator delete(card);
}

int16_t MARK_CARDS(CARD_FILTER filter) {
    for (CARD* c = first_card; c; c = c->next) c->selected = filter(c);
    return 0;
}

long COUNT_MARKED(CARD* start) {
    long count = 0;
    for (CARD* c = start ? start : first_card; c; c = c->next)
        if (c->selected) ++count;
    return count;
}

CARD* FIRST_MARKED(CARD* start) {
    for (CARD* c = start ? start : first_card; c; c = c->next)
        if (c->selected) return c;
    return nullptr;
}

CARD* NEXT_MARKED(CARD* card) {
    for (CARD* c = card->next; c; c = c->next)
        if (c->selected) return c;
    return nullptr;
}

void CLEAR_CARDS() {
    // Forgotten whole at once rather than card by card.
    card_index::reset();
    CARD* c = first_card;
    while (c) {
        CARD* next = c->next;
        DELETE_CARD(c);
        c = next;
    }
    first_card = nullptr;
}

// ---- CARD_BATCH ----

namespace {

// Chunks of the batch's bytes, each one huge page of the processor's memory
// map where the system gives them: the cards are later read from all over
// the chunks in title order, and with small pages nearly every one of those
// reads would miss the map's cache. A card larger than a chunk gets one of
// its own.
constexpr size_t batch_chunk_bytes = size_t{2} << 20;
constexpr std::align_val_t batch_chunk_alignment{batch_chunk_bytes};

char* new_chunk(size_t size) {
    void* bytes = ::operator new(size, batch_chunk_alignment, std::nothrow);
    if (bytes) madvise(bytes, size, MADV_HUGEPAGE);  // a hint; refused on systems without them
    return static_cast<char*>(bytes);
}

// One card of a batch, read from where its bytes start: the title, a byte
// that says whether a text follows, and the text.
struct batch_record {
    const char* title;
    size_t title_size;  // with the terminator
    const char* text;   // none for no text
    size_t text_size;
};

batch_record read_record(const char* at) {
    batch_record r{};
    r.title = at;
    r.title_size = std::strlen(at) + 1;
    if (at[r.title_size] != 0) {
        r.text = at + r.title_size + 1;
        r.text_size = std::strlen(r.text) + 1;
    }
    return r;
}

size_t record_size(const batch_record& r) { return r.title_size + 1 + r.text_size; }

// The cards of a batch are made one after another in slabs of one huge page
// each: no allocation of their own, no page fault for most of them, and
// nothing to free one by one when the list is emptied. A slab counts the
// cards that live in it, and one more while cards are still being made in
// it; the last to leave frees it. Cards larger than a slab's sixteenth get
// allocations of their own.
struct slab_head {
    size_t living;
};
constexpr size_t slab_first = 16;  // the head, rounded to the cards' alignment
static_assert(sizeof(slab_head) <= slab_first && slab_first % alignof(CARD) == 0);

slab_head* slab_of(const void* card) {
    return reinterpret_cast<slab_head*>(reinterpret_cast<uintptr_t>(card) & ~uintptr_t{batch_chunk_bytes - 1});
}

void leave_slab(CARD* card) {
    slab_head* slab = slab_of(card);
    if (--slab->living == 0) ::operator delete(static_cast<void*>(slab), batch_chunk_alignment);
}

class card_slabs {
public:
    card_slabs() = default;
    card_slabs(const card_slabs&) = delete;
    card_slabs& operator=(const card_slabs&) = delete;
    ~card_slabs() { finish(); }

    // Room for a card of size bytes: in a slab (in_slab true) or an
    // allocation of its own; none when memory runs out.
    void* room(size_t size, bool& in_slab) {
        size = (size + alignof(CARD) - 1) & ~(alignof(CARD) - 1);
        in_slab = false;
        if (size > batch_chunk_bytes / 16) return ::operator new(size, std::nothrow);
        if (!slab_ || used_ + size > batch_chunk_bytes) {
            finish();
            char* bytes = new_chunk(batch_chunk_bytes);
            if (!bytes) return ::operator new(size, std::nothrow);
            slab_ = bytes;
            reinterpret_cast<slab_head*>(slab_)->living = 1;
            used_ = slab_first;
        }
        void* at = slab_ + used_;
        used_ += size;
        ++reinterpret_cast<slab_head*>(slab_)->living;
        in_slab = true;
        return at;
    }

private:
    // No more cards come into the current slab.
    void finish() {
        if (!slab_) return;
        slab_head* slab = reinterpret_cast<slab_head*>(slab_);
        if (--slab->living == 0) ::operator delete(static_cast<void*>(slab), batch_chunk_alignment);
        slab_ = nullptr;
    }

    char* slab_ = nullptr;
    size_t used_ = 0;
};

// The card, its title and its text in one place; none when memory runs
// out. Selected, as every new card.
CARD* make_block_card(const batch_record& r, card_slabs& slabs) {
    bool in_slab = false;
    void* block = slabs.room(sizeof(CARD) + r.title_size + r.text_size, in_slab);
    if (!block) return nullptr;
    CARD* card = new (block) CARD;
    char* at = reinterpret_cast<char*>(card + 1);
    std::memcpy(at, r.title, r.title_size);
    card->title.reset(at);
    card->in_block = CARD_IN_BLOCK_TITLE;
    if (r.text) {
        std::memcpy(at + r.title_size, r.text, r.text_size);
        card->text.reset(at + r.title_size);
        card->in_block |= CARD_IN_BLOCK_TEXT;
    }
    if (in_slab) card->in_block |= CARD_IN_SLAB;
    card->selected = 1;
    return card;
}

// A card of the batch waiting for its place: its title's first bytes in the
// comparer's order, and where its bytes start.
struct waiting_card {
    uint64_t key;
    const char* record;
};

// Sorts the waiting cards stably by their keys, a byte at a time from the
// last (a byte that every key shares is passed over), through buffer, which
// holds as many; then each run of equal keys by the whole titles, which only
// cards that agree in their first eight bytes need.
void sort_waiting(waiting_card* cards, waiting_card* buffer, size_t count, comparer compare) {
    size_t counts[8][256] = {};
    for (size_t i = 0; i < count; ++i)
        for (int b = 0; b < 8; ++b) ++counts[b][(cards[i].key >> (8 * b)) & 0xFF];
    waiting_card* from = cards;
    waiting_card* to = buffer;
    for (int b = 0; b < 8; ++b) {
        size_t* at = counts[b];
        if (at[(from[0].key >> (8 * b)) & 0xFF] == count) continue;
        size_t sum = 0;
        for (size_t& n : counts[b]) {
            const size_t here = n;
            n = sum;
            sum += here;
        }
        for (size_t i = 0; i < count; ++i) to[at[(from[i].key >> (8 * b)) & 0xFF]++] = from[i];
        std::swap(from, to);
    }
    if (from != cards) std::copy(from, from + count, cards);
    for (size_t i = 0; i < count;) {
        size_t j = i + 1;
        while (j < count && cards[j].key == cards[i].key) ++j;
        if (j - i > 1)
            std::stable_sort(cards + i, cards + j, [compare](const waiting_card& a, const waiting_card& b) {
                return compare(a.record, b.record) < 0;
            });
        i = j;
    }
}

}  // namespace

void CARD_BATCH::chunk_free::operator()(char* bytes) const { ::operator delete(bytes, batch_chunk_alignment); }

bool CARD_BATCH::add(const char* title, const char* text) {
    if (!title) title = "";
    const size_t title_size = std::strlen(title) + 1;
    const size_t text_size = text ? std::strlen(text) + 1 : 0;
    const size_t need = title_size + 1 + text_size;
    if (chunks_.empty() || chunks_.back().size - chunks_.back().used < need) {
        const size_t size = (std::max(need, batch_chunk_bytes) + batch_chunk_bytes - 1) & ~(batch_chunk_bytes - 1);
        chunk c;
        c.bytes.reset(new_chunk(size));
        if (!c.bytes) return false;
        c.size = size;
        chunks_.push_back(std::move(c));
    }
    chunk& c = chunks_.back();
    char* at = c.bytes.get() + c.used;
    std::memcpy(at, title, title_size);
    at[title_size] = text ? 1 : 0;
    if (text) std::memcpy(at + title_size + 1, text, text_size);
    c.used += need;
    ++count_;
    return true;
}

void CARD_BATCH::insert(int16_t flags) {
    const size_t count = count_;
    std::vector<chunk> chunks = std::move(chunks_);
    chunks_.clear();
    count_ = 0;
    if (count == 0) return;
    const bool with_case = (flags & IC_CASE) != 0;
    // Sorting the batch gives INSERT_CARD's answer only where INSERT_CARD
    // puts each card before the first that it does not pass, in a list in
    // order; and rebuilding the index for a few cards would cost more than
    // their descents.
    bool at_once = (flags & IC_DUPLICATE_TEST) == 0;
    if (at_once && first_card)
        at_once = card_index::in_use() && card_index::in_order(with_case) && count * 16 >= card_index::size();
    card_slabs slabs;
    std::unique_ptr<waiting_card[]> waiting;
    if (at_once) waiting.reset(new (std::nothrow) waiting_card[count]);
    if (!waiting) {
        for (const chunk& c : chunks) {
            for (size_t at = 0; at < c.used;) {
                const batch_record r = read_record(c.bytes.get() + at);
                at += record_size(r);
                CARD* card = make_block_card(r, slabs);
                if (card && INSERT_CARD(card, flags)) DELETE_CARD(card);
            }
        }
        return;
    }
    // In reverse, so that the stable sort puts the card added last first
    // among equal titles, where INSERT_CARD would have put it.
    const auto key = with_case ? line_compare::head_key_with_case : line_compare::head_key_no_case;
    const comparer compare = with_case ? LINE_COMPARE : LINE_COMPARE_NO_CASE;
    size_t k = count;
    for (const chunk& c : chunks) {
        for (size_t at = 0; at < c.used;) {
            const char* record = c.bytes.get() + at;
            at += record_size(read_record(record));
            waiting[--k] = {key(record), record};
        }
    }
    {
        std::unique_ptr<waiting_card[]> buffer(new (std::nothrow) waiting_card[count]);
        if (buffer) {
            sort_waiting(waiting.get(), buffer.get(), count, compare);
        } else {
            std::stable_sort(waiting.get(), waiting.get() + count,
                             [compare](const waiting_card& a, const waiting_card& b) {
                                 if (a.key != b.key) return a.key < b.key;
                                 return compare(a.record, b.record) < 0;
                             });
        }
    }
    // The sorted cards merged into the list: each goes before the first card
    // of the list that it does not pass, as INSERT_CARD would put it.
    if (!first_card) card_index::reset();
    CARD* old = first_card;
    uint64_t old_key = old ? key(CARD_TITLE(old)) : 0;
    CARD* tail = nullptr;
    first_card = nullptr;
    auto append = [&tail](CARD* c) {
        c->prev = tail;
        if (tail)
            tail->next = c;
        else
            first_card = c;
        tail = c;
    };
    for (size_t i = 0; i < count; ++i) {
        // The bytes of the cards a few places on are fetched while this one is made.
        if (i + 32 < count) {
            __builtin_prefetch(waiting[i + 32].record);
            __builtin_prefetch(waiting[i + 32].record + 64);
        }
        CARD* card = make_block_card(read_record(waiting[i].record), slabs);
        if (!card) continue;
        const char* title = CARD_TITLE(card);
        while (old &&
               (waiting[i].key > old_key || (waiting[i].key == old_key && compare(title, CARD_TITLE(old)) > 0))) {
            CARD* next = old->next;
            append(old);
            old = next;
            if (old) old_key = key(CARD_TITLE(old));
        }
        card->linked = 1;
        append(card);
    }
    while (old) {
        CARD* next = old->next;
        append(old);
        old = next;
    }
    if (tail) tail->next = nullptr;
    waiting.reset();
    chunks.clear();
    card_index::rebuild();
}
