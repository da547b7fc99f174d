// The fixed tables of the three contests: areas, bands and parameters.
#include <algorithm>
#include <array>
#include <cctype>
#include <cstring>
#include <optional>
#include <string>

#include "check.h"
#include "platform.h"
#include "texts.h"

namespace {

// The name row of an area code; a code without a name stops the build.
constexpr const texts::AreaName& name_row(const char* code) {
    for (const texts::AreaName& row : texts::kAreaNames)
        if (row.code[0] == code[0] && row.code[1] == code[1] && row.code[2] == '\0') return row;
    // Reaching a throw makes the call no constant expression. kAreaTable is constexpr, so a code
    // missing from texts::kAreaNames fails at compile time and never at run time.
    throw "area code without a name";
}

// The array parameter takes a two-letter literal with its terminator and no longer one. The flags
// are stored in the order KCJ, VU, KCWA, the order of the rows of kContestTable.
constexpr AreaRecord area(const char (&code)[3], AreaFlag kcj, AreaFlag vu, AreaFlag kcwa) {
    const texts::AreaName& names = name_row(code);
    return AreaRecord{{code[0], code[1], '\0'}, names.name.sjis, names.rest.sjis, {kcj, vu, kcwa}};
}

constexpr AreaFlag D = AREA_DOMESTIC;
constexpr AreaFlag C = AREA_CONTINENT;
constexpr AreaFlag N = AREA_INVALID;

}  // namespace

// Flags per contest: KCJ, VU, KCWA.
constexpr AreaRecord kAreaTable[kAreaCount] = {
    area("SY", D, D, D),
    area("RM", D, D, D),
    area("KK", D, D, D),
    area("AB", D, D, D),
    area("SC", D, D, D),
    area("IS", D, D, D),
    area("NM", D, D, D),
    area("SB", D, D, D),
    area("TC", D, D, D),
    area("KR", D, D, D),
    area("HD", D, D, D),
    area("IR", D, D, D),
    area("HY", D, D, D),
    area("OM", D, D, D),
    area("AM", D, D, D),
    area("IT", D, D, D),
    area("AT", D, D, D),
    area("YM", D, D, D),
    area("MG", D, D, D),
    area("FS", D, D, D),
    area("NI", D, D, D),
    area("NN", D, D, D),
    area("TK", D, D, D),
    area("OH", D, D, N),
    area("MY", D, D, N),
    area("HJ", D, D, N),
    area("OG", D, D, D),
    area("MT", N, N, D),
    area("KN", D, D, D),
    area("CB", D, D, D),
    area("ST", D, D, D),
    area("IB", D, D, D),
    area("TG", D, D, D),
    area("GM", D, D, D),
    area("YN", D, D, D),
    area("SO", D, D, D),
    area("GF", D, D, D),
    area("AC", D, D, D),
    area("ME", D, D, D),
    area("KT", D, D, D),
    area("SI", D, D, D),
    area("NR", D, D, D),
    area("OS", D, D, D),
    area("WK", D, D, D),
    area("HG", D, D, D),
    area("TY", D, D, D),
    area("FI", D, D, D),
    area("IK", D, D, D),
    area("OY", D, D, D),
    area("SN", D, D, D),
    area("YG", D, D, D),
    area("TT", D, D, D),
    area("HS", D, D, D),
    area("KA", D, D, D),
    area("TS", D, D, D),
    area("EH", D, D, D),
    area("KC", D, D, D),
    area("FO", D, D, D),
    area("SG", D, D, D),
    area("NS", D, D, D),
    area("TM", D, D, N),
    area("KM", D, D, D),
    area("OT", D, D, D),
    area("MZ", D, D, D),
    area("KG", D, D, D),
    area("ON", D, D, D),
    area("AS", C, N, N),
    area("NA", C, N, N),
    area("SA", C, N, N),
    area("EU", C, N, N),
    area("AF", C, N, N),
    area("OC", C, N, N),
};

// A row's position is the band number that the find functions return, and copy_titled_label counts
// on 10 GHz being row 12, so rows cannot be moved freely. The kHz ranges do not overlap.
constexpr BandRecord kBandTable[kBandCountAll] = {
    {"1.9", " 1.9M", " 1.9", 1800, 2000, "160M"},
    {"3.5", " 3.5M", " 3.5", 3500, 4000, "80M"},
    {"7", "   7M", "   7", 7000, 7300, "40M"},
    {"14", "  14M", "  14", 14000, 14350, "20M"},
    {"21", "  21M", "  21", 21000, 21450, "15M"},
    {"28", "  28M", "  28", 28000, 29700, "10M"},
    {"50", "  50M", "  50", 50000, 54000, "6M"},
    {"144", " 144M", " 144", 144000, 148000, "2M"},
    {"430", " 430M", " 430", 430000, 440000, "432 70CM"},
    {"1200", "1200M", "1200", 1240000, 1300000, "1.2G 23CM"},
    {"2400", "2400M", "2400", 2300000, 2450000, "2.3G 2.4G 13CM"},
    {"5600", "5600M", "5600", 5650000, 5850000, "5.6G 5.7G 6CM"},
    {"10G", "  10G", " 10G", 10000000, 10500000, "10.1G 3CM"},
};

// KCJ and VU start at 21:00, KCWA at 10:00.
const ContestRecord kContestTable[kContestCount] = {
    {"KCJ", 0, 6, 21, 24, "KCJ Contest"},
    {"VU", 6, 7, 21, 18, "KCJ VHF&UP Contest"},
    {"KCWA", 1, 2, 10, 10, "KCWA Contest"},
};

// The variant's number serves both as flag column and as row of kContestTable, so the enum, the
// flags and that table must keep one order. The settings keep a pointer to the rules, not a copy.
void set_contest(Settings& settings, ContestVariant variant) {
    settings.flag_column = static_cast<std::uint8_t>(variant);
    settings.band_count = kContestTable[variant].band_count;
    settings.rules = &rules_in_force(original_rules(variant));
}

namespace {

constexpr int kLetters = 26;

// Plain comparisons work in constant expressions and do not depend on the locale, as std::isupper
// would.
constexpr bool upper_letter(char c) { return c >= 'A' && c <= 'Z'; }

// Area index by the two letters of the code; -1 for letters of no code.
constexpr auto kAreaByLetters = [] {
    std::array<std::int8_t, kLetters * kLetters> by_letters{};
    // Zero is a real area, SY, so unused pairs need -1.
    for (std::int8_t& a : by_letters) a = -1;
    for (int a = 0; a < kAreaCount; ++a) {
        const char* c = kAreaTable[a].code;
        // SY, for example, goes to 18 * 26 + 24 = 492. The codes must be two capital letters, or
        // the index would leave the table.
        by_letters[static_cast<std::size_t>((c[0] - 'A') * kLetters + (c[1] - 'A'))] =
            static_cast<std::int8_t>(a);
    }
    return by_letters;
}();

// Band numbers by packed name: open addressing in 32 slots, where the
// multiplier gives every name, in either form, a slot of its own.
struct BandKeys {
    std::uint32_t key[32];  // 0 for a free slot: no name packs to 0
    std::int8_t band[32];
};

// The product wraps at 32 bits and its top five bits are kept, which gives a slot from 0 to 31.
constexpr std::size_t band_slot(std::uint32_t key) { return (key * 0x8c7e134fu) >> 27; }

template <typename Pack>
constexpr BandKeys band_keys(Pack pack) {
    BandKeys keys{};
    for (int b = 0; b < kBandCountAll; ++b) {
        const std::uint32_t key = pack(kBandTable[b].log_name);
        // On a taken slot the search moves on, from 31 back to 0. find_key must step in the same
        // way to meet the key again.
        std::size_t i = band_slot(key);
        while (keys.key[i] != 0) i = (i + 1) % 32;
        keys.key[i] = key;
        keys.band[i] = static_cast<std::int8_t>(b);
    }
    return keys;
}

constexpr BandKeys kBandsByName = band_keys(packed);
constexpr BandKeys kBandsByColumn = band_keys(packed_column);

// The search ends at the first free slot, so the table must never be full; thirteen bands in 32
// slots leave room. A key of 0 is never found, as it looks like a free slot.
std::optional<int> find_key(const BandKeys& keys, std::uint32_t key) {
    for (std::size_t i = band_slot(key); keys.key[i] != 0; i = (i + 1) % 32)
        if (keys.key[i] == key) return keys.band[i];
    return std::nullopt;
}

}  // namespace

std::optional<int> find_area_code(const char* code) {
    // The order of the tests matters: each character is read only after the one before proved to
    // be a letter, so a short or empty string is not read past its end. The tests also keep the
    // index below within the 676 entries.
    if (!upper_letter(code[0]) || !upper_letter(code[1]) || code[2] != '\0') return std::nullopt;
    const int a = kAreaByLetters[static_cast<std::size_t>((code[0] - 'A') * kLetters + (code[1] - 'A'))];
    if (a < 0) return std::nullopt;
    return a;
}

std::optional<int> find_band_name(std::string_view band_text) {
    // No log name holds a zero byte or more than four bytes.
    if (band_text.size() > 4) return std::nullopt;
    for (char c : band_text)
        if (c == '\0') return std::nullopt;
    return find_key(kBandsByName, packed(band_text));
}

// The column must be given at its full width of four, blanks included. The table was filled
// through packed_column but is searched through packed, so both must give one key for the same
// column.
std::optional<int> find_band_column(std::string_view column) {
    if (column.size() != 4) return std::nullopt;
    return find_key(kBandsByColumn, packed(column));
}

namespace {
// Only the text is lowered, so the tail must be given in lower case.
bool ends_with_nocase(std::string_view text, std::string_view tail) {
    if (text.size() < tail.size()) return false;
    const std::string_view end = text.substr(text.size() - tail.size());
    // std::tolower is undefined for negative values, which a plain char above 127 may have, hence
    // the cast.
    for (std::size_t i = 0; i < tail.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(end[i])) != tail[i]) return false;
    return true;
}
}  // namespace

std::optional<int> find_band_spelling(std::string_view band_text) {
    std::string text(band_text);
    // Megahertz lose the whole unit, while gigahertz keep the G that their names carry: "144MHz"
    // becomes "144" and "10GHz" becomes "10G".
    if (ends_with_nocase(text, "mhz")) text.resize(text.size() - 3);
    else if (ends_with_nocase(text, "ghz")) text.resize(text.size() - 2);
    // A bare "MHz" leaves nothing to look up.
    if (text.empty()) return std::nullopt;
    if (const std::optional<int> band = find_band_name(text)) return band;
    for (int i = 0; i < kBandCountAll; ++i) {
        std::string_view names = kBandTable[i].other_names;
        while (!names.empty()) {
            // The names are separated by single blanks and compared whole, with case: "1.2GHz",
            // cut to "1.2G", finds the first other name of 1200, band 9. After the last name there
            // is no blank, and the empty view ends the loop.
            const std::size_t blank = names.find(' ');
            if (names.substr(0, blank) == text) return i;
            names = blank == std::string_view::npos ? std::string_view() : names.substr(blank + 1);
        }
    }
    return std::nullopt;
}

// Both limits belong to the band: 7000 and 7300 give band 2, while 7301 lies between bands and
// gives none.
std::optional<int> find_band_khz(long khz) {
    for (int i = 0; i < kBandCountAll; ++i)
        if (khz >= kBandTable[i].low_khz && khz <= kBandTable[i].high_khz) return i;
    return std::nullopt;
}

// The buffer must hold eight bytes, seven characters and the terminator, and the sum of index and
// offset must be a row of kBandTable.
void copy_titled_label(int band_index, int band_offset, char* buffer) {
    // 10 GHz has a blank before its label and Hz after it, so that every
    // title is seven characters long.
    constexpr int kFirstGigahertzBand = 12;
    // Index 0 with offset 6 gives row 6, the 50 MHz band.
    const int band = band_index + band_offset;
    // The labels are four characters wide, so "   7" becomes "   7MHz" and " 10G" becomes "
    // 10GHz".
    if (band < kFirstGigahertzBand) {
        std::strcpy(buffer, kBandTable[band].report_label);
        std::strcat(buffer, "MHz");
    } else {
        std::strcpy(buffer, " ");
        std::strcat(buffer, kBandTable[band].report_label);
        std::strcat(buffer, "Hz");
    }
}
