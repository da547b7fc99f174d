// Multi Band(s) Check List (.mbc): the stations worked on several bands.
#include <string>

#include "platform.h"
#include "report.h"
#include "text_format.h"
#include "texts.h"

void write_mbc_report(TextFile& file, const StationList& stations, const Settings& settings) {
    std::string title;
    for (int i = 0; i < 13; ++i) title += texts::kFullWidthSpace.sjis;
    file.put(title + "Multi Band(s) Check List\n");
    int on_line = 0;
    int group = -1;
    for (const StationRecord* record : stations.order(settings.min_bands)) {
        // More bands come first, so every station after this one has too few.
        if (record->bands < settings.min_bands) break;
        if (record->bands != group) {
            group = record->bands;
            file.put("\n[ " + right(group, 2) + " Band" + (group == 1 ? " ] " : "s] "));
            on_line = 0;
        } else if (on_line == 6) {
            file.put("\n            ");
            on_line = 0;
        }
        file.put(record->logged_call);
        file.put(" ");
        ++on_line;
    }
    if (on_line == 6) file.put("\n");
    file.put("\n\n");
}
