// Multi map (.mmp): worked areas per band, with the optional band groups
// and hour maps.
#include <string>

#include "platform.h"
#include "report.h"
#include "text_format.h"

namespace {

// Builds two rows that spell each area code downwards, so that an area takes one column in the
// maps below. The five leading blanks match the "[hh] " that write_hour_map sets before its marks.
std::string code_header(const Settings& settings) {
    std::string first = "     ";
    std::string second = "     ";
    for (const int a : settings.rules->numbers) {
        // A code of one character stands right-aligned, as in every report.
        const char* code = code_text(a, *settings.rules);
        // The order of the tests matters: code[1] is read only when code[0] is not already the
        // terminator.
        const bool one = code[0] == '\0' || code[1] == '\0';
        first += one ? ' ' : code[0];
        second += one ? code[0] : code[1];
    }
    return first + "\n" + second + "\n";
}

// Counts the bands of each area first, then makes one pass over the areas for each count, from the
// highest down, so that a group keeps the order of the rules' numbers.
void write_band_groups(TextFile& file, const Tally& tally, const Settings& settings) {
    // Indexed by area number, not by position in the list, so every number in the rules must lie
    // below kMultSlots.
    int bands_of[kMultSlots] = {};
    int most = 0;
    for (const int a : settings.rules->numbers) {
        for (int b = 0; b < settings.band_count; ++b)
            if (qsos_with(tally, b, a) != 0) ++bands_of[a];
        if (bands_of[a] > most) most = bands_of[a];
    }
    // Zero is included: the areas worked on no band form the last group.
    for (int k = most; k >= 0; --k) {
        std::string group;
        // Seven is the width of "3Bands:" and, thanks to its extra blank, of "1Band :". Each code
        // adds three, so a line ends after 23 codes, at 7 + 69 = 76.
        int column = 7;
        bool any = false;
        for (const int a : settings.rules->numbers) {
            if (bands_of[a] != k) continue;
            any = true;
            // Column 0 means that the line is full and ended. The indent waits for the next code,
            // so a group of exactly 23 leaves no empty continuation line.
            if (column == 0) {
                group += "      :";
                column = 7;
            }
            group += " " + right(code_text(a, *settings.rules), 2);
            column += 3;
            if (column >= 75) {
                group += "\n";
                column = 0;
            }
        }
        if (!any) continue;
        if (column != 0) group += "\n";
        file.put(right(k, 1) + "Band" + (k == 1 ? " " : "s") + ":" + group);
    }
    file.put("\n");
}

// The marks follow the same list of numbers as code_header, which keeps them under their codes; a
// change of order has to be made in both.
void write_hour_map(TextFile& file, const Tally& tally, int band, const Settings& settings,
                    const std::string& header) {
    file.put("[" + titled_label(band, settings) + "]\n");
    file.put(header);
    for (int h = 0; h < contest_hours(settings); ++h) {
        std::string line = "[" + clock_hour(h, settings) + "] ";
        for (const int a : settings.rules->numbers) line += worked_in_hour(tally, band, a, h) ? '*' : '.';
        file.put(line + "\n");
    }
    file.put("\n");
}

}  // namespace

// MMP_NONE is not tested here, since switched_on keeps this report from being called in that mode.
// The first map has a row for every band, while hour maps leave out bands without a QSO.
void write_mmp_report(TextFile& file, const Tally& tally, const Settings& settings) {
    const std::string header = code_header(settings);
    file.put("Multi map\n\n");
    file.put(header);
    for (int b = 0; b < settings.band_count; ++b) {
        std::string line = report_label(b, settings) + " ";
        for (const int a : settings.rules->numbers) line += qsos_with(tally, b, a) != 0 ? '*' : '.';
        file.put(line + "\n");
    }
    file.put("\n");
    if (settings.reports.mmp_band_list) write_band_groups(file, tally, settings);
    if (settings.reports.mmp_mode == MMP_HOUR_MAPS)
        for (int b = 0; b < settings.band_count; ++b)
            if (tally.band_stats[b].qsos != 0) write_hour_map(file, tally, b, settings, header);
}
