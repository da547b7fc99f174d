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
    // The line being built: a group head or blanks, then up to six calls.
    constexpr int kPerLine = 6;
    char line[12 + kPerLine * sizeof StationRecord::logged_call];
    char* end = line;
    const auto end_line = [&] {
        file.put_line(std::string_view(line, static_cast<std::size_t>(end - line)));
        end = line;
    };
    int on_line = 0;
    int group = -1;
    for (const StationRecord* record : stations.order(settings.min_bands)) {
        // More bands come first, so every station after this one has too few.
        if (record->bands < settings.min_bands) break;
        if (record->bands != group) {
            group = record->bands;
            end_line();
            end = copy_text(end, "[ ");
            end = copy_text(end, right(group, 2));
            end = copy_text(end, group == 1 ? " Band ] " : " Bands] ");
            on_line = 0;
        } else if (on_line == kPerLine) {
            end_line();
            end = copy_text(end, "            ");
            on_line = 0;
        }
        end = copy_field(end, record->logged_call);
        *end++ = ' ';
        ++on_line;
    }
    end_line();
    if (on_line == kPerLine) end_line();
    end_line();
}
