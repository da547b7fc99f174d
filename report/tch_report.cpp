// Time chart (.tch): QSOs per ten-minute slot, per band and in total.
#include <string>

#include "platform.h"
#include "report.h"
#include "text_format.h"

// One character per count keeps a slot one column wide: 9 gives '9', 10 gives 'A', 35 gives 'Z',
// and 36 or more gives '+'. The legend at the chart's end spells out the same mapping, so the two
// must change together.
char slot_char(unsigned count) {
    if (count == 0) return ' ';
    if (count <= 9) return static_cast<char>('0' + count);
    if (count <= 35) return static_cast<char>('A' + (count - 10));
    return '+';
}

namespace {

// One row: the head, then a character per ten-minute slot; line is the
// buffer every row of the chart reuses.
void put_slot_row(TextFile& file, std::string& line, std::string_view head, const TimeChart& chart,
                  int first, int last) {
    // Assigning replaces the previous row but can reuse its storage.
    line.assign(head);
    for (int h = first; h < last; ++h)
        for (int s = 0; s < kTenMinuteSlots; ++s) line += slot_char(chart.cells[h * kTenMinuteSlots + s]);
    file.put_line(line);
}

// Writes the hours from first up to, but not including, last. Each hour takes six columns in every
// line: the label and four blanks, "+-----", six slots, or a sum of four digits after two blanks.
void write_block(TextFile& file, const TimeChart* band_charts, const TimeChart& total_chart,
                 const Settings& settings, int first, int last) {
    // These three heads are six columns wide, like " label " and "  Sum " in front of the rows.
    std::string labels = "      ";
    std::string rule = "------";
    std::string totals = "      ";
    for (int h = first; h < last; ++h) {
        labels += clock_hour(h, settings) + "    ";
        rule += "+-----";
        // The hourly sum is taken from the total chart, the same cells that the "Sum" row shows.
        int sum = 0;
        for (int s = 0; s < kTenMinuteSlots; ++s) sum += total_chart.cells[h * kTenMinuteSlots + s];
        totals += "  " + right(sum, 4);
    }
    file.put("\n" + labels + "\n" + rule + "\n");
    std::string line;
    for (int b = 0; b < settings.band_count; ++b)
        put_slot_row(file, line, " " + report_label(b, settings) + " ", band_charts[b], first, last);
    file.put(rule + "\n");
    put_slot_row(file, line, "  Sum ", total_chart, first, last);
    file.put(totals + "\n");
}

}  // namespace

void write_tch_report(TextFile& file, const TimeChart* band_charts, const TimeChart& total_chart,
                      const Settings& settings) {
    file.put("Time chart\n");
    const int hours = contest_hours(settings);
    // A long contest is split after twelve hours to keep the lines short: 24 hours give blocks 0
    // to 11 and 12 to 23. The numbers are contest hours, not clock hours; clock_hour turns them
    // into labels.
    if (hours >= 12) {
        write_block(file, band_charts, total_chart, settings, 0, 12);
        write_block(file, band_charts, total_chart, settings, 12, hours);
    } else {
        write_block(file, band_charts, total_chart, settings, 0, hours);
    }
    file.put("\n");
    // The row gives the tens and the column the units: 23 is row 20, column 3, so 'N', just as
    // slot_char gives 'A' + 13.
    file.put("     + 0 1 2 3 4 5 6 7 8 9 \n");
    file.put("   10: A B C D E F G H I J \n");
    file.put("   20: K L M N O P Q R S T \n");
    file.put("   30: U V W X Y Z + + + + \n");
    file.put(" more: +                   \n\n");
}
