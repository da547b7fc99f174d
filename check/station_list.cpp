// The worked stations: found by base call, put in report order, with
// duplicate and consistency checks.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>
#include <optional>
#include <utility>

#include "check.h"
#include "platform.h"
#include "text_format.h"

std::optional<int> area_digit_index(char c) {
    if (c >= '1' && c <= '9') return c - '1';
    if (c == '0') return 10;
    return std::nullopt;
}

// The key is 256 times the digit index of the call area (0 to 8 for areas 1
// to 9, 10 for area 0) plus a rank within the area:
//   0 JA with a suffix of two letters, 1 any other JA;
//   2 JH and 3 JR, with ahr_order only;
//   4 to 21 JB to JS (the code of the second letter less 62);
//   64 7J;
//   128 + 4 times the digit index + 0 to 3 for 7K to 7N, so that these all
//   fall into the block of call area 1, by digit and then by letter.
// Every other call, and one without a digit as its third character, gets
// 3072 (12 times 256) and sorts after all call areas.
std::int16_t station_sort_key(const char* base, bool ahr_order) {
    constexpr int kOther = 3072;
    const char first = base[0];
    const char second = first ? base[1] : '\0';
    const std::optional<int> digit = first && second ? area_digit_index(base[2]) : std::nullopt;
    if (!digit) return kOther;
    const int d = *digit;
    int key = kOther;
    if (first == 'J' && second == 'A') {
        key = (std::strlen(base) < 6 ? 0 : 1) + 256 * d;
    } else if (first == 'J' && second == 'H' && ahr_order) {
        key = 2 + 256 * d;
    } else if (first == 'J' && second == 'R' && ahr_order) {
        key = 3 + 256 * d;
    } else if (first == 'J' && second >= 'B' && second <= 'S') {
        key = (second - 62) + 256 * d;
    } else if (first == '7' && second == 'J') {
        key = 64 + 256 * d;
    } else if (first == '7' && second >= 'K' && second <= 'N') {
        key = 128 + (second - 'K') + 4 * d;
    } else {
        return kOther;
    }
    return static_cast<std::int16_t>(key);
}

namespace {

// A base call as the index and the sort see it: at most ten bytes, zero after
// its end, so that equal calls are equal in all eleven bytes of `base`.
struct BaseKey {
    char bytes[16];
};

BaseKey base_key(const char* base) {
    BaseKey key{};
    std::memcpy(key.bytes, base, strnlen(base, 10));
    return key;
}

// The same from a base call field, which always has its eleven bytes: read
// whole, and cut at the first zero byte.
BaseKey field_key(const char (&base)[11]) {
    // Keeps the bytes of word below its first zero byte; false when it has none.
    const auto cut = [](std::uint64_t& word) {
        constexpr std::uint64_t kLow = 0x0101010101010101u, kHigh = 0x8080808080808080u;
        const std::uint64_t zero = (word - kLow) & ~word & kHigh;  // exact for the lowest
        if (zero == 0) return false;
        word &= ((zero & (~zero + 1)) >> 7) - 1;
        return true;
    };
    std::uint64_t head = 0, tail = 0;
    std::memcpy(&head, base, 8);
    std::memcpy(&tail, base + 8, 2);  // at most ten bytes count
    if (cut(head)) tail = 0;
    else cut(tail);
    BaseKey key;
    std::memcpy(key.bytes, &head, 8);
    std::memcpy(key.bytes + 8, &tail, 8);
    return key;
}

std::uint32_t hash_of(const BaseKey& key) {
    std::uint64_t head, tail;
    std::memcpy(&head, key.bytes, 8);
    std::memcpy(&tail, key.bytes + 8, 8);
    std::uint64_t h = head * 0x9e3779b97f4a7c15u ^ tail * 0xc2b2ae3d27d4eb4fu;
    h ^= h >> 29;
    h *= 0xbf58476d1ce4e5b9u;
    return static_cast<std::uint32_t>(h ^ h >> 32);
}

std::uint64_t make_slot(std::uint32_t hash, std::size_t number) {
    return std::uint64_t{hash} << 32 | (number + 1);
}
std::uint32_t slot_hash(std::uint64_t slot) { return static_cast<std::uint32_t>(slot >> 32); }
std::size_t slot_number(std::uint64_t slot) { return static_cast<std::size_t>(slot & 0xffffffffu) - 1; }

// The list order as one number: bands descending, then the sort key
// (station_sort_key gives 0 to 3072), then the first six bytes of the base
// call. Records with equal numbers differ in the rest of their calls.
std::uint64_t order_key(const StationRecord& record) {
    std::uint64_t key = static_cast<std::uint64_t>(kBandSlots - record.bands) << 12 |
                        static_cast<std::uint64_t>(record.sort_key & 0xfff);
    for (int i = 0; i < 6; ++i) key = key << 8 | static_cast<unsigned char>(record.base[i]);
    return key;
}

// Sorts count pairs of words (a key and a record number) by their keys: a
// radix sort, least significant digit first, through room for as many
// pairs. The order of equal keys is kept.
void sort_pairs(std::uint64_t* pairs, std::size_t count, std::uint64_t* room) {
    constexpr int kBits = 11;
    constexpr int kDigits = 6;  // 66 bits, the key has 63
    constexpr std::size_t kValues = std::size_t{1} << kBits;
    std::uint32_t counts[kDigits * kValues] = {};
    const auto digit = [](std::uint64_t key, int d) { return key >> (d * kBits) & (kValues - 1); };
    for (std::size_t n = 0; n < count; ++n)
        for (int d = 0; d < kDigits; ++d) ++counts[d * kValues + digit(pairs[2 * n], d)];

    std::uint64_t* from = pairs;
    std::uint64_t* to = room;
    for (int d = 0; d < kDigits; ++d) {
        std::uint32_t* at = &counts[d * kValues];
        if (count == 0 || at[digit(from[0], d)] == count) continue;  // one value: nothing moves
        std::uint32_t start = 0;
        for (std::size_t v = 0; v < kValues; ++v) start += std::exchange(at[v], start);
        for (std::size_t n = 0; n < count; ++n) {
            const std::size_t place = at[digit(from[2 * n], d)]++;
            to[2 * place] = from[2 * n];
            to[2 * place + 1] = from[2 * n + 1];
        }
        std::swap(from, to);
    }
    if (from != pairs) std::memcpy(pairs, from, 2 * count * sizeof *pairs);
}

constexpr std::size_t kFirstCapacity = 256;
constexpr std::size_t kLargestGuess = std::size_t{1} << 20;  // an index of 16 MiB

}  // namespace

StationList& StationList::operator=(StationList&& other) noexcept {
    records_ = std::move(other.records_);
    keep_lines_ = std::exchange(other.keep_lines_, false);
    lines_ = std::move(other.lines_);
    lines_room_ = std::exchange(other.lines_room_, 0);
    capacity_ = std::exchange(other.capacity_, 0);
    expected_ = std::exchange(other.expected_, 0);
    slots_ = std::move(other.slots_);
    indexed_ = std::exchange(other.indexed_, true);
    order_ = std::move(other.order_);
    order_words_ = std::exchange(other.order_words_, 0);
    sorted_ = std::exchange(other.sorted_, true);
    sorted_from_ = std::exchange(other.sorted_from_, 0);
    sorted_count_ = std::exchange(other.sorted_count_, 0);
    return *this;
}

void StationList::clear() {
    records_.clear();
    if (capacity_ > 0) std::memset(slots_.get(), 0, 2 * capacity_ * sizeof(std::uint64_t));
    indexed_ = true;
    keep_lines_ = false;  // the lines' room stays; each record's are cleared as it is made
    sorted_ = true;
    sorted_from_ = 0;
    sorted_count_ = 0;
}

StationList::Range StationList::order(int min_bands) const {
    if (!sorted_ || sorted_from_ != min_bands) sort(min_bands);
    const std::uint64_t* first = order_.get();
    const std::uint64_t* last = first + 2 * sorted_count_;
    return Range{Iterator(first, last, records_), Iterator(last, last, records_), sorted_count_};
}

// Records are read in the order they were added, which is their order in
// memory. Only those with enough bands are sorted: the rest would all come
// after them.
void StationList::sort(int min_bands) const {
    std::size_t count = 0;
    for (std::size_t n = 0; n < size(); ++n) count += record(n)->bands >= min_bands;
    if (2 * count > order_words_) {
        if (!resize(order_, 2 * count)) throw std::bad_alloc();
        order_words_ = 2 * count;
    }
    std::uint64_t* pairs = order_.get();
    count = 0;
    for (std::size_t n = 0; n < size(); ++n) {
        const StationRecord& r = *record(n);
        if (r.bands < min_bands) continue;
        pairs[2 * count] = order_key(r);
        pairs[2 * count + 1] = n;
        ++count;
    }
    indexed_ = false;
    std::uint64_t* room = slots_.get();
    sort_pairs(pairs, count, room);
    // Equal keys come from calls that agree in their first six bytes. Each
    // run of them is put in order by the rest of the calls, a stable sort of
    // its record numbers in the room, which sort_pairs no longer needs: a
    // log may hold any number of calls with one prefix.
    const auto rest_before = [this](std::uint64_t a, std::uint64_t b) {
        return std::memcmp(record(a)->base + 6, record(b)->base + 6, sizeof record(a)->base - 6) < 0;
    };
    for (std::size_t i = 0; i < count;) {
        std::size_t end = i + 1;
        while (end < count && pairs[2 * end] == pairs[2 * i]) ++end;
        if (end - i > 1) {
            for (std::size_t j = i; j < end; ++j) room[j - i] = pairs[2 * j + 1];
            std::stable_sort(room, room + (end - i), rest_before);
            for (std::size_t j = i; j < end; ++j) pairs[2 * j + 1] = room[j - i];
        }
        i = end;
    }
    sorted_ = true;
    sorted_from_ = min_bands;
    sorted_count_ = count;
}

// A slot holds the lower half of the base call's hash, which places it, and
// the record's number + 1 (0 for a free slot). A slot whose hash matches
// leads to the record, whose base call decides.
StationRecord* StationList::find(const char* base) const {
    if (size() == 0) return nullptr;
    if (!indexed_) index_again();
    const BaseKey key = base_key(base);
    const std::uint32_t hash = hash_of(key);
    const std::size_t mask = 2 * capacity_ - 1;
    for (std::size_t i = hash & mask; slots_[i] != 0; i = (i + 1) & mask) {
        if (slot_hash(slots_[i]) != hash) continue;
        StationRecord* r = record(slot_number(slots_[i]));
        if (std::memcmp(r->base, key.bytes, sizeof r->base) == 0) return r;
    }
    return nullptr;
}

void StationList::prefetch(const char (&base)[11]) const {
    if (capacity_ == 0) return;
    __builtin_prefetch(&slots_[hash_of(field_key(base)) & (2 * capacity_ - 1)]);
}

StationRecord* StationList::find_or_add(const CheckedQso& qso, bool ahr_order, bool& added,
                                        std::size_t& number) {
    added = false;
    if (!indexed_) index_again();
    const BaseKey key = field_key(qso.base);
    const std::uint32_t hash = hash_of(key);
    std::size_t mask = 2 * capacity_ - 1;
    std::size_t i = hash & mask;
    for (; capacity_ > 0 && slots_[i] != 0; i = (i + 1) & mask) {
        if (slot_hash(slots_[i]) != hash) continue;
        StationRecord* r = record(slot_number(slots_[i]));
        if (std::memcmp(r->base, key.bytes, sizeof r->base) == 0) {
            number = slot_number(slots_[i]);
            return r;
        }
    }

    if (!room_for_lines()) return nullptr;
    if (size() == capacity_) {
        if (!grow()) return nullptr;
        mask = 2 * capacity_ - 1;
        for (i = hash & mask; slots_[i] != 0; i = (i + 1) & mask) {
        }
    }
    number = size();
    auto* r = static_cast<StationRecord*>(records_.take());
    if (!r) return nullptr;
    if (keep_lines_) std::memset(first_lines(number), 0, kBandSlots * sizeof(std::uint32_t));
    std::memcpy(r->logged_call, qso.call, sizeof r->logged_call);
    std::memcpy(r->base, key.bytes, sizeof r->base);
    r->area = qso.area;
    r->sort_key = station_sort_key(r->base, ahr_order);
    slots_[i] = make_slot(hash, number);
    sorted_ = false;
    added = true;
    return r;
}

bool StationList::room_for_lines() {
    if (!keep_lines_ || size() < lines_room_) return true;
    const std::size_t room = lines_room_ ? 2 * lines_room_ : kFirstCapacity;
    const std::size_t width = kBandSlots * sizeof(std::uint32_t);
    void* grown = std::realloc(lines_.get(), room * width);
    if (!grown) return false;
    (void)lines_.release();
    lines_.reset(static_cast<std::uint32_t*>(grown));
    lines_room_ = room;  // each record's lines are cleared as it is made, no page before
    return true;
}

// Resizes the words to count words; they stay as they were when there is no
// room.
bool StationList::resize(Words& words, std::size_t count) {
    void* grown = std::realloc(words.get(), count * sizeof(std::uint64_t));
    if (!grown) return false;
    (void)words.release();
    words.reset(static_cast<std::uint64_t*>(grown));
    return true;
}

// Twice the room in the index, which thus stays at most half full; the
// first index as large as the guess, within reason. The new index is made
// from the records, so the old one can go at once. False, the index as it
// was, when there is no room.
bool StationList::grow() {
    std::size_t capacity = capacity_ ? 2 * capacity_ : kFirstCapacity;
    if (capacity_ == 0)
        while (capacity < expected_ && capacity < kLargestGuess) capacity *= 2;
    const auto new_slots = [](std::size_t slots) {
        const std::size_t bytes = slots * sizeof(std::uint64_t);
        return PageWords(static_cast<std::uint64_t*>(pages_alloc(bytes)), FreePages{bytes});
    };
    PageWords slots = new_slots(2 * capacity);
    if (!slots && capacity_ == 0 && capacity > kFirstCapacity) {
        capacity = kFirstCapacity;  // a guess that finds no room is dropped
        slots = new_slots(2 * capacity);
    }
    if (!slots) return false;
    slots_ = std::move(slots);
    capacity_ = capacity;
    index_again();
    return true;
}

// The index made again from the records: after it grew, or after the sort
// borrowed its slots.
void StationList::index_again() const {
    std::memset(slots_.get(), 0, 2 * capacity_ * sizeof(std::uint64_t));
    const std::size_t mask = 2 * capacity_ - 1;
    for (std::size_t n = 0; n < size(); ++n) {
        const std::uint32_t hash = hash_of(field_key(record(n)->base));
        std::size_t i = hash & mask;
        while (slots_[i]) i = (i + 1) & mask;
        slots_[i] = make_slot(hash, n);
    }
    indexed_ = true;
}

namespace {

// Compares the QSO with the station as first logged, and registers the band:
// false when a warning could not be kept. A record just made holds the QSO's
// call and area: nothing to compare.
bool register_band(StationRecord& record, bool added, const CheckedQso& qso, const QsoFields& fields,
                   CheckContext& context) {
    bool kept = true;
    if (!added && std::strcmp(record.logged_call, qso.call) != 0)
        kept = tell(context, {FindingKind::CALL_MISMATCH, fields, nullptr, &qso, 0, &record});
    if (!added && record.area != qso.area)
        kept = tell(context, {FindingKind::AREA_MISMATCH, fields, nullptr, &qso, 0, &record}) && kept;
    record.band_time[qso.band] = qso.minutes;
    record.worked[qso.band] = true;
    ++record.bands;
    ++context.counters.qsos_accepted;
    return kept;
}

}  // namespace

CheckResult record_qso(const CheckedQso& qso, const QsoFields& fields, CheckContext& context) {
    const Settings& settings = context.settings;
    bool added = false;
    std::size_t number = 0;
    StationRecord* record = context.stations.find_or_add(qso, settings.reports.ahr_order, added, number);
    if (!record) return CheckResult::OUT_OF_MEMORY;
    if (added) ++context.counters.stations_confirmed;
    bool kept = true;
    std::uint32_t* first_lines = context.stations.first_lines(number);
    Finding line{FindingKind::ACCEPTED, fields, nullptr, &qso};
    if (record->worked[qso.band]) {
        line.kind = FindingKind::DUPE;
        line.reason = "DUPE!!";
        line.first_line = first_lines ? first_lines[qso.band] : 0;
    } else {
        if (first_lines) first_lines[qso.band] = context.line_number;
        kept = register_band(*record, added, qso, fields, context);
        context.stations.changed();
        tally_qso(context.tally, qso.band, qso.points, qso.area, qso.hour, qso.slot);
    }
    if (record->bands >= settings.min_bands) record->hit = true;
    if (kept) kept = tell(context, line);
    return kept ? CheckResult::DONE : CheckResult::OUT_OF_MEMORY;
}
