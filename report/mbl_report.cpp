// Multi Band(s) Data List (.mbl): the clock time of each band's QSO for
// every station worked on several bands.
#include <string>

#include "platform.h"
#include "report.h"
#include "text_format.h"
#include "texts.h"

void write_mbl_report(TextFile& file, const StationList& stations, const Settings& settings) {
    std::string title;
    for (int i = 0; i < 10; ++i) title += texts::kFullWidthSpace.sjis;
    file.put(title + "Multi Band(s) Data List\n");
    const int start_minute = contest_start_minute(settings);
    // The area codes right-aligned in two bytes: a code has at most two.
    // Every number a record may hold, a blank one for an exchange without a code.
    char area_codes[256][2];
    for (int a = 0; a < 256; ++a) copy_right(area_codes[a], code_text(a, *settings.rules), 2);
    int group = -1;
    // A station's line: call, area, and six bytes per band.
    char line[sizeof StationRecord::logged_call + 6 + 6 * kBandSlots + 1];
    for (const StationRecord* record : stations.order(settings.min_bands)) {
        // More bands come first, so every station after this one has too few.
        if (record->bands < settings.min_bands) break;
        if (record->bands != group) {
            group = record->bands;
            std::string header = "\n[" + right(group, 1) + " Band" + (group == 1 ? " ]" : "s]") + " Mult. ";
            std::string rule(16, '-');
            for (int b = 0; b < settings.band_count; ++b) {
                header += "|" + right(report_label(b, settings), 4) + " ";
                rule += "+-----";
            }
            file.put(header + "|\n" + rule + "+\n");
        }
        char* end = copy_field(line, record->logged_call);
        end = copy_text(end, "  ");
        end = copy_text(end, std::string_view(area_codes[record->area], 2));
        end = copy_text(end, "  ");
        for (int b = 0; b < settings.band_count; ++b) {
            if (record->worked[b]) {
                *end = '|';
                clock_digits(record->band_time[b], start_minute, end + 1);
                end[5] = ' ';
                end += 6;
            } else {
                end = copy_text(end, "|---- ");
            }
        }
        *end++ = '|';
        file.put_line(std::string_view(line, static_cast<std::size_t>(end - line)));
    }
    file.put("\n");
}
