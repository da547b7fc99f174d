// Multi list (.mls): QSOs per area and band, with the area names.
#include <string>

#include "platform.h"
#include "report.h"
#include "text_format.h"

namespace {

std::string count_cell(int count, const Settings& settings) {
    if (count == 0 && !settings.show_zero) return "   -- ";
    return "  " + right(count, 4);
}

// Completes a name that the table holds cut; else four blanks.
std::string_view name_end(int area) {
    const std::string_view rest = kAreaTable[area].name_rest;
    return rest.empty() ? "    " : rest;
}

}  // namespace

void write_mls_report(TextFile& file, const MultiBlock* band_blocks, const MultiBlock& total_block,
                      const BandStats* band_stats, const Settings& settings) {
    const std::string rule(6 * settings.band_count + 24, '-');
    std::string head = "Mult.           ";
    for (int b = 0; b < settings.band_count; ++b) head += "  " + report_label(b, settings);
    file.put("Multi list\n\n");
    file.put(head + "     Sum\n");
    file.put(rule + "\n");
    for (int a = 0; a < kAreaCount; ++a) {
        if (!area_shown(a, settings)) continue;
        std::string line = std::string("  ") + kAreaTable[a].code + "  ";
        line += left(kAreaTable[a].name, 6);
        line += name_end(a);
        for (int b = 0; b < settings.band_count; ++b)
            line += count_cell(band_blocks[b].qsos_per_area[a], settings);
        line += "  " + count_cell(total_block.qsos_per_area[a], settings);
        file.put(line + "\n");
    }
    file.put(rule + "\n");
    std::string total = "Total           ";
    std::int16_t sum = 0;
    for (int b = 0; b < settings.band_count; ++b) {
        total += "  " + right(band_stats[b].qsos, 4);
        sum = static_cast<std::int16_t>(sum + band_stats[b].qsos);
    }
    file.put(total + "    " + right(sum, 4) + "\n");
    file.put("\n");
}
