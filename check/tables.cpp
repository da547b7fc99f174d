// The fixed tables of the three contests: areas, bands and parameters.
#include <cstring>

#include "check.h"
#include "platform.h"
#include "texts.h"

// Columns of flags: KCJ, VU, KCWA.
const AreaRecord kAreaTable[kAreaCount] = {
    {"SY", texts::kAreaNames[0].sjis, {1, 1, 1}},
    {"RM", texts::kAreaNames[1].sjis, {1, 1, 1}},
    {"KK", texts::kAreaNames[2].sjis, {1, 1, 1}},
    {"AB", texts::kAreaNames[3].sjis, {1, 1, 1}},
    {"SC", texts::kAreaNames[4].sjis, {1, 1, 1}},
    {"IS", texts::kAreaNames[5].sjis, {1, 1, 1}},
    {"NM", texts::kAreaNames[6].sjis, {1, 1, 1}},
    {"SB", texts::kAreaNames[7].sjis, {1, 1, 1}},
    {"TC", texts::kAreaNames[8].sjis, {1, 1, 1}},
    {"KR", texts::kAreaNames[9].sjis, {1, 1, 1}},
    {"HD", texts::kAreaNames[10].sjis, {1, 1, 1}},
    {"IR", texts::kAreaNames[11].sjis, {1, 1, 1}},
    {"HY", texts::kAreaNames[12].sjis, {1, 1, 1}},
    {"OM", texts::kAreaNames[13].sjis, {1, 1, 1}},
    {"AM", texts::kAreaNames[14].sjis, {1, 1, 1}},
    {"IT", texts::kAreaNames[15].sjis, {1, 1, 1}},
    {"AT", texts::kAreaNames[16].sjis, {1, 1, 1}},
    {"YM", texts::kAreaNames[17].sjis, {1, 1, 1}},
    {"MG", texts::kAreaNames[18].sjis, {1, 1, 1}},
    {"FS", texts::kAreaNames[19].sjis, {1, 1, 1}},
    {"NI", texts::kAreaNames[20].sjis, {1, 1, 1}},
    {"NN", texts::kAreaNames[21].sjis, {1, 1, 1}},
    {"TK", texts::kAreaNames[22].sjis, {1, 1, 1}},
    {"OH", texts::kAreaNames[23].sjis, {1, 1, 0}},
    {"MY", texts::kAreaNames[24].sjis, {1, 1, 0}},
    {"HJ", texts::kAreaNames[25].sjis, {1, 1, 0}},
    {"OG", texts::kAreaNames[26].sjis, {1, 1, 1}},
    {"MT", texts::kAreaNames[27].sjis, {0, 0, 1}},
    {"KN", texts::kAreaNames[28].sjis, {1, 1, 1}},
    {"CB", texts::kAreaNames[29].sjis, {1, 1, 1}},
    {"ST", texts::kAreaNames[30].sjis, {1, 1, 1}},
    {"IB", texts::kAreaNames[31].sjis, {1, 1, 1}},
    {"TG", texts::kAreaNames[32].sjis, {1, 1, 1}},
    {"GM", texts::kAreaNames[33].sjis, {1, 1, 1}},
    {"YN", texts::kAreaNames[34].sjis, {1, 1, 1}},
    {"SO", texts::kAreaNames[35].sjis, {1, 1, 1}},
    {"GF", texts::kAreaNames[36].sjis, {1, 1, 1}},
    {"AC", texts::kAreaNames[37].sjis, {1, 1, 1}},
    {"ME", texts::kAreaNames[38].sjis, {1, 1, 1}},
    {"KT", texts::kAreaNames[39].sjis, {1, 1, 1}},
    {"SI", texts::kAreaNames[40].sjis, {1, 1, 1}},
    {"NR", texts::kAreaNames[41].sjis, {1, 1, 1}},
    {"OS", texts::kAreaNames[42].sjis, {1, 1, 1}},
    {"WK", texts::kAreaNames[43].sjis, {1, 1, 1}},
    {"HG", texts::kAreaNames[44].sjis, {1, 1, 1}},
    {"TY", texts::kAreaNames[45].sjis, {1, 1, 1}},
    {"FI", texts::kAreaNames[46].sjis, {1, 1, 1}},
    {"IK", texts::kAreaNames[47].sjis, {1, 1, 1}},
    {"OY", texts::kAreaNames[48].sjis, {1, 1, 1}},
    {"SN", texts::kAreaNames[49].sjis, {1, 1, 1}},
    {"YG", texts::kAreaNames[50].sjis, {1, 1, 1}},
    {"TT", texts::kAreaNames[51].sjis, {1, 1, 1}},
    {"HS", texts::kAreaNames[52].sjis, {1, 1, 1}},
    {"KA", texts::kAreaNames[53].sjis, {1, 1, 1}},
    {"TS", texts::kAreaNames[54].sjis, {1, 1, 1}},
    {"EH", texts::kAreaNames[55].sjis, {1, 1, 1}},
    {"KC", texts::kAreaNames[56].sjis, {1, 1, 1}},
    {"FO", texts::kAreaNames[57].sjis, {1, 1, 1}},
    {"SG", texts::kAreaNames[58].sjis, {1, 1, 1}},
    {"NS", texts::kAreaNames[59].sjis, {1, 1, 1}},
    {"TM", texts::kAreaNames[60].sjis, {1, 1, 0}},
    {"KM", texts::kAreaNames[61].sjis, {1, 1, 1}},
    {"OT", texts::kAreaNames[62].sjis, {1, 1, 1}},
    {"MZ", texts::kAreaNames[63].sjis, {1, 1, 1}},
    {"KG", texts::kAreaNames[64].sjis, {1, 1, 1}},
    {"ON", texts::kAreaNames[65].sjis, {1, 1, 1}},
    {"AS", texts::kAreaNames[66].sjis, {2, 0, 0}},
    {"NA", texts::kAreaNames[67].sjis, {2, 0, 0}},
    {"SA", texts::kAreaNames[68].sjis, {2, 0, 0}},
    {"EU", texts::kAreaNames[69].sjis, {2, 0, 0}},
    {"AF", texts::kAreaNames[70].sjis, {2, 0, 0}},
    {"OC", texts::kAreaNames[71].sjis, {2, 0, 0}},
};

const BandRecord kBandTable[kBandCountAll] = {
    {"1.9", " 1.9M", " 1.9"},
    {"3.5", " 3.5M", " 3.5"},
    {"7", "   7M", "   7"},
    {"14", "  14M", "  14"},
    {"21", "  21M", "  21"},
    {"28", "  28M", "  28"},
    {"50", "  50M", "  50"},
    {"144", " 144M", " 144"},
    {"430", " 430M", " 430"},
    {"1200", "1200M", "1200"},
    {"2400", "2400M", "2400"},
    {"5600", "5600M", "5600"},
    {"10G", "  10G", " 10G"},
};

namespace {
struct ContestParameters {
    std::uint8_t band_offset;
    std::uint8_t band_count;
};
// Indexed by ContestVariant, which is also the flag column.
constexpr ContestParameters kContests[3] = {{0, 6}, {6, 7}, {1, 2}};
}  // namespace

ContestVariant contest_variant(const Settings& settings) {
    return static_cast<ContestVariant>(settings.flag_column);
}

void set_contest(Settings& settings, ContestVariant variant) {
    settings.band_offset = kContests[variant].band_offset;
    settings.flag_column = static_cast<std::uint8_t>(variant);
    settings.band_count = kContests[variant].band_count;
}

int find_band_name(std::string_view band_text) {
    for (int i = 0; i < kBandCountAll; ++i)
        if (band_text == kBandTable[i].log_name) return i;
    return kNone;
}

void print_console_label(int band_index, int band_offset) {
    con_write(kBandTable[band_index + band_offset].console_label);
}

void copy_report_label(int band_index, int band_offset, char* buffer) {
    std::strcpy(buffer, kBandTable[band_index + band_offset].report_label);
}
