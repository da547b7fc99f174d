// The worked stations, kept in report order, with duplicate and
// consistency checks.
#include <cstring>
#include <new>

#include "check.h"
#include "platform.h"
#include "text_format.h"

bool StationOrder::operator()(const StationRecord* a, const StationRecord* b) const {
    if (a->bands != b->bands) return a->bands > b->bands;
    if (a->sort_key != b->sort_key) return a->sort_key < b->sort_key;
    return std::strcmp(a->base, b->base) < 0;
}

StationList::~StationList() {
    for (StationRecord* record : order) heap_free(record);
}

int area_digit_index(char c) {
    if (c >= '1' && c <= '9') return c - '1';
    if (c == '0') return 10;
    return kNone;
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
    const int d = (first && second) ? area_digit_index(base[2]) : kNone;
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
    return static_cast<std::int16_t>(d == kNone ? kOther : key);
}

namespace {

using StationNode = std::set<StationRecord*, StationOrder>::node_type;

// The station's record taken out of the list, or an empty node.
StationNode find_station(StationList& stations, const char* base) {
    auto found = stations.by_base.find(std::string_view(base));
    if (found == stations.by_base.end()) return {};
    return stations.order.extract(found->second);
}

// A new record, out of the list but in its index; empty when memory ran out.
StationNode new_station(StationList& stations, const CheckedQso& qso, std::int16_t sort_key) {
    auto* record = static_cast<StationRecord*>(heap_zalloc(sizeof(StationRecord)));
    if (!record) return {};
    std::memcpy(record->logged_call, qso.call, sizeof record->logged_call);
    std::memcpy(record->base, qso.base, sizeof record->base);
    record->area = qso.area;
    record->sort_key = sort_key;
    // Both indexes take their nodes now, so that putting the record back
    // later never needs memory.
    try {
        auto placed = stations.order.insert(record);
        try {
            stations.by_base.emplace(std::string_view(record->base), record);
        } catch (const std::bad_alloc&) {
            stations.order.erase(placed.first);
            throw;
        }
    } catch (const std::bad_alloc&) {
        heap_free(record);
        return {};
    }
    return stations.order.extract(record);
}

enum MismatchKind { MISMATCH_CALL, MISMATCH_AREA };

void print_mismatch(int band, const char* call, MismatchKind kind, int band_offset) {
    con_write(kind == MISMATCH_CALL ? "check call=>" : "check aja==>");
    con_write(" ");
    con_write(right(call, 10));
    con_write(" BAND:");
    print_console_label(band, band_offset);
    con_write("Hz ");
}

void register_band(StationRecord& record, const char* call, int band, std::int16_t minutes,
                   int area, CheckContext& context) {
    const int band_offset = context.settings.band_offset;
    if (std::strcmp(record.logged_call, call) != 0) {
        print_mismatch(band, call, MISMATCH_CALL, band_offset);
        con_write("        ORG:");
        con_write(right(record.logged_call, 10));
        con_write("\n");
    }
    if (record.area != area) {
        print_mismatch(band, call, MISMATCH_AREA, band_offset);
        con_write("KCJ:");
        con_write(right(kAreaTable[area].code, 3));
        con_write(" ORG:");
        con_write(right(kAreaTable[record.area].code, 3));
        con_write("\n");
    }
    record.band_time[band] = minutes;
    record.worked[band] = true;
    ++record.bands;
    ++context.counters.qsos_accepted;
}

void insert_station(StationList& stations, StationNode node) {
    stations.order.insert(std::move(node));
}

}  // namespace

CheckResult record_qso(const CheckedQso& qso, const QsoFields& fields, CheckContext& context) {
    const Settings& settings = context.settings;
    const std::int16_t key = station_sort_key(qso.base, settings.ahr_order);
    StationNode node = find_station(context.stations, qso.base);
    if (node.empty()) {
        node = new_station(context.stations, qso, key);
        if (node.empty()) return OUT_OF_MEMORY;
        ++context.counters.stations_confirmed;
    }
    StationRecord& record = *node.value();
    if (record.worked[qso.band]) {
        print_reject_line("DUPE!!", fields);
    } else {
        register_band(record, qso.call, qso.band, qso.minutes, qso.area, context);
        tally_points(static_cast<std::uint8_t>(qso.band), static_cast<std::int8_t>(qso.points),
                     context.band_stats);
        tally_time(static_cast<std::uint8_t>(qso.band), qso.hour, qso.slot, context.band_charts);
        tally_area(static_cast<std::uint8_t>(qso.band), qso.area, qso.hour, context.band_blocks);
    }
    insert_station(context.stations, std::move(node));
    if (record.bands >= settings.min_bands) record.hit = true;
    return DONE;
}
