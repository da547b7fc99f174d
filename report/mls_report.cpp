// Multi list (.mls): QSOs per area and band, with the area names.
#include <string>

#include "platform.h"
#include "report.h"
#include "text_format.h"

namespace {

// The most a count cell takes: two blanks and the digits of any count.
constexpr std::size_t kCellRoom = 2 + 20;

char* copy_count_cell(char* out, int count, const Settings& settings) {
    if (count == 0 && !settings.reports.show_zero) return copy_text(out, "   -- ");
    return copy_right(copy_text(out, "  "), count, 4);
}

// The room for a name: five double-byte characters.
constexpr std::size_t kNameRoom = 10;

// The Shift-JIS name as far as its room holds whole characters.
std::string_view name_in_room(std::string_view name) {
    std::size_t end = 0;
    while (end < name.size()) {
        const unsigned char c = static_cast<unsigned char>(name[end]);
        const std::size_t width = (c >= 0x81 && c <= 0x9f) || (c >= 0xe0 && c <= 0xfc) ? 2 : 1;
        if (end + width > kNameRoom || end + width > name.size()) break;
        end += width;
    }
    return name.substr(0, end);
}

}  // namespace

void write_mls_report(TextFile& file, const Tally& tally, const Settings& settings) {
    const std::string rule(6 * settings.band_count + 24, '-');
    std::string head = "Mult.           ";
    for (int b = 0; b < settings.band_count; ++b) head += "  " + report_label(b, settings);
    file.put("Multi list\n\n");
    file.put(head + "     Sum\n");
    file.put(rule + "\n");
    std::string line;  // one buffer for every area's line
    for (const int a : settings.rules->numbers) {
        // A zone has no name of its own: its kind says what it is.
        const bool zone = a >= kZoneNumberBase && a < kOwnNumberBase;
        const std::string_view name = zone ? "CQ zone" : name_in_room(code_name_sjis(a, *settings.rules));
        line.resize(2 + 2 + 2 + kNameRoom + kCellRoom * (settings.band_count + 1) + 2);
        char* end = copy_text(line.data(), "  ");
        end = copy_right(end, code_text(a, *settings.rules), 2);
        end = copy_text(end, "  ");
        end = copy_left(end, name, kNameRoom);
        for (int b = 0; b < settings.band_count; ++b)
            end = copy_count_cell(end, qsos_with(tally, b, a), settings);
        end = copy_text(end, "  ");
        end = copy_count_cell(end, total_qsos_with(tally, a), settings);
        file.put_line(std::string_view(line.data(), static_cast<std::size_t>(end - line.data())));
    }
    file.put(rule + "\n");
    std::string total = "Total           ";
    long long sum = 0;
    for (int b = 0; b < settings.band_count; ++b) {
        total += "  " + right(tally.band_stats[b].qsos, 4);
        sum += tally.band_stats[b].qsos;
    }
    file.put(total + "    " + right(sum, 4) + "\n");
    file.put("\n");
}
