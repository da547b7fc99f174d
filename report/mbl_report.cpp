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
    int group = -1;
    std::string line;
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
        line.assign(record->logged_call);
        line += "  ";
        line += right(kAreaTable[record->area].code, 2);
        line += "  ";
        for (int b = 0; b < settings.band_count; ++b) {
            if (record->worked[b]) {
                char label[5];
                clock_label(record->band_time[b], settings, label);
                line += '|';
                line += label;
                line += ' ';
            } else {
                line += "|---- ";
            }
        }
        line += "|\n";
        file.put(line);
    }
    file.put("\n");
}
