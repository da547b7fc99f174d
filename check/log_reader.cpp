// Reads the contest log: the layout from the first line, then the five
// fixed-column fields of every further line.
#include <algorithm>
#include <cstring>
#include <string>

#include "check.h"
#include "platform.h"
#include "text_format.h"

namespace {

struct Columns {
    std::size_t time, call, area_code, band, points;  // 0-based first column
};

constexpr Columns kNarrow{8, 13, 40, 58, 68};
constexpr Columns kWide{8, 13, 61, 100, 110};

// Enough of a line to hold every field of the wide layout.
constexpr std::size_t kKeepColumns = 128;

// Copies what the line holds of its columns [first, first + size).
template <std::size_t N>
void take(std::string_view line, std::size_t first, std::size_t size, char (&field)[N]) {
    static_assert(N >= 2);
    std::size_t n = 0;
    if (first < line.size()) n = std::min({size, line.size() - first, N - 1});
    if (n > 0) std::memcpy(field, line.data() + first, n);
    field[n] = '\0';
}

}  // namespace

void take_fields(std::string_view line, LogLayout layout, QsoFields& fields) {
    const Columns& c = layout == WIDE ? kWide : kNarrow;
    take(line, c.time, 4, fields.time);
    take(line, c.call, 10, fields.call);
    take(line, c.area_code, 2, fields.area_code);
    take(line, c.band, 4, fields.band);
    take(line, c.points, 1, fields.points);
}

int detect_layout(LogFile& log, Settings& settings) {
    std::string line;
    std::size_t length = 0;
    if (!log.read_line(line, 0, length)) return -1;
    switch (length) {
    case 71:
    case 76:
        return 0;
    case 113:
    case 118:
    case 132:
        settings.wide_layout = true;
        return 0;
    default:
        return -1;
    }
}

int read_log(LogFile& log, CheckContext& context) {
    const LogLayout layout = context.settings.wide_layout ? WIDE : NARROW;
    std::string line;
    line.reserve(kKeepColumns);
    std::size_t length = 0;
    QsoFields fields{};
    RunCounters& counters = context.counters;
    while (log.read_line(line, kKeepColumns, length)) {
        const bool comment = !line.empty() && (line[0] == 'm' || line[0] == ';');
        if (!comment) {
            take_fields(line, layout, fields);
            if (check_line(fields, context) == OUT_OF_MEMORY) {
                log.close();
                return -1;
            }
        }
        ++counters.lines_read;
        if (context.settings.show_counter) {
            con_write("  ");
            con_write(right(counters.lines_read, 4));
            con_write(" Data read\r");
        }
    }
    return 0;
}
