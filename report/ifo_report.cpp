// Band information (.ifo): QSOs, points, multipliers, quotients and score.
#include <string>

#include "check.h"
#include "platform.h"
#include "report.h"
#include "text_format.h"

namespace {

// P/M and Q/M: wider for large values, a dash without multipliers.
std::string per_mult_cell(float x, int mults) {
    // The dash cell is five characters wide, like the numbers, so the columns stay in line.
    if (mults == 0) return "  -  ";
    if (x >= 1000.0f) return fixed(x, 6, 5);
    if (x >= 100.0f) return fixed(x, 1, 5);
    return fixed(x, 2, 5);
}

std::string m_per_q_cell(float x) {
    if (x == 0.0f) return "   -  ";
    return " " + fixed(x, 3, 5);
}

std::string ratio_cell(float r, int qsos, const Settings& settings) {
    // Tests the QSO count and not the ratio, so a band with QSOs and a ratio of 0 still shows a
    // number.
    if (qsos == 0) return "   -  ";
    if (settings.reports.show_percent) {
        // 0.456 becomes " 45.6%", six characters. A full "100.0%" with its leading space would
        // take seven, so 1 has its own text.
        if (r == 1.0f) return "  100%";
        return " " + fixed(static_cast<double>(r) * 100.0, 1, 4) + "%";
    }
    return " " + fixed(r, 3, 5);
}

std::string row(const std::string& label, const BandStats& s, const Settings& settings) {
    // The last two cells bring their own leading space, so they are joined without one. With a
    // label of seven characters the row comes to 50, the length of the rule.
    const IfoCells c = ifo_cells(s, settings);
    return label + " " + c.cell[0] + " " + c.cell[1] + "   " + c.cell[2] + " " + " " + c.cell[3] + " " +
           c.cell[4] + c.cell[5] + c.cell[6] + "\n";
}

}  // namespace

// The order of the cells is fixed: row picks them by index under the column headings.
IfoCells ifo_cells(const BandStats& s, const Settings& settings) {
    return {{right(s.qsos, 4), right(s.points, 6), right(s.mults, 3), per_mult_cell(s.p_per_m, s.mults),
             per_mult_cell(s.q_per_m, s.mults), m_per_q_cell(s.m_per_q),
             ratio_cell(s.ratio, s.qsos, settings)}};
}

void write_ifo_report(TextFile& file, const BandStats* band_stats, const BandStats& total_stats,
                      const Settings& settings) {
    const std::string rule(50, '-');
    file.put("Band information\n\n");
    file.put("        QSOs Points  Mult   P/M   Q/M   M/Q  Ratio\n");
    file.put(rule + "\n");
    // band_stats must hold at least band_count entries, in the band order of the settings.
    for (int i = 0; i < settings.band_count; ++i) {
        file.put(row(titled_label(i, settings), band_stats[i], settings));
    }
    file.put(rule + "\n");
    file.put(row("Total  ", total_stats, settings));
    // 7 + 21 + 12 + 10 characters make 50, so the score ends flush with the rule.
    file.put("CW Only" + std::string(21, ' ') + "Total score:" + right(static_cast<long long>(rules_score(total_stats, *settings.rules)), 10) + "\n\n");
}
