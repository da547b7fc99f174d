// The page (-HTML): the whole result as one self-contained UTF-8 page, from
// the same tallies as the reports; charts and map are SVG made here.
#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "check.h"
#include "platform.h"
#include "report.h"
#include "text_format.h"
#include "texts.h"
#include "version.h"

// Roughly as the country lies: Hokkaido top right, Kyushu and Okinawa bottom
// left, the islands south of Tokyo in a column of their own, and the
// continents in the last row.  In the order of the area table.
const MapTile kMapTiles[kAreaCount] = {
    {"SY", 0, 14},  {"RM", 1, 13},  {"KK", 1, 14},  {"AB", 1, 15},  {"SC", 2, 13},  {"IS", 2, 12},
    {"NM", 2, 15},  {"SB", 3, 11},  {"TC", 2, 14},  {"KR", 3, 14},  {"HD", 3, 13},  {"IR", 3, 12},
    {"HY", 4, 10},  {"OM", 4, 11},  {"AM", 5, 11},  {"IT", 6, 11},  {"AT", 6, 10},  {"YM", 7, 10},
    {"MG", 7, 11},  {"FS", 8, 10},  {"NI", 8, 9},   {"NN", 9, 8},   {"TK", 10, 10}, {"OH", 12, 10},
    {"MY", 13, 10}, {"HJ", 14, 10}, {"OG", 15, 12}, {"MT", 15, 14}, {"KN", 11, 9},  {"CB", 10, 11},
    {"ST", 10, 9},  {"IB", 9, 11},  {"TG", 9, 10},  {"GM", 9, 9},   {"YN", 10, 8},  {"SO", 11, 8},
    {"GF", 9, 7},   {"AC", 10, 7},  {"ME", 11, 7},  {"KT", 10, 5},  {"SI", 10, 6},  {"NR", 11, 6},
    {"OS", 11, 5},  {"WK", 12, 6},  {"HG", 10, 4},  {"TY", 8, 8},   {"FI", 9, 6},   {"IK", 8, 7},
    {"OY", 11, 3},  {"SN", 10, 2},  {"YG", 11, 1},  {"TT", 10, 3},  {"HS", 11, 2},  {"KA", 12, 4},
    {"TS", 12, 5},  {"EH", 12, 3},  {"KC", 13, 4},  {"FO", 12, 1},  {"SG", 12, 0},  {"NS", 13, 0},
    {"TM", 10, 0},  {"KM", 13, 1},  {"OT", 13, 2},  {"MZ", 14, 2},  {"KG", 14, 1},  {"ON", 15, 0},
    {"AS", 16, 0},  {"NA", 16, 1},  {"SA", 16, 2},  {"EU", 16, 3},  {"AF", 16, 4},  {"OC", 16, 5},
};

namespace {

// One colour per band, told apart also by colour-blind readers.
constexpr const char* kBandColours[kBandSlots] = {"#e69f00", "#56b4e9", "#009e73", "#f0e442",
                                                   "#0072b2", "#d55e00", "#cc79a7"};
// Light to dark, for counts; white text from the fifth step on.
constexpr const char* kShades[] = {"#deebf7", "#c6dbef", "#9ecae1", "#6baed6",
                                   "#4292c6", "#2171b5", "#084594"};
// Must equal the number of entries in kShades. shade_step scales by it, and its result is used as
// an index there.
constexpr long long kShadeCount = 7;
// Stands outside the scale, so a count of 0 never looks like the lightest shade.
constexpr const char* kEmptyFill = "#ffffff";

// Written as UTF-8 bytes, so the source file's encoding does not matter. The blank after \x97 also
// ends the escape; a hex digit there would be read as part of it.
constexpr std::string_view kTimes = " \xc3\x97 ";  // multiplication sign
constexpr std::string_view kEnDash = " \xe2\x80\x93 ";

// The literal starts with a line break, which write_page_head drops. The class names must match
// those the writers below pass, and the nth-child rules rest on the order of the cells in the
// ranking and findings tables.
constexpr std::string_view kStyle = R"(
:root{color-scheme:light}
body{font-family:system-ui,-apple-system,"Segoe UI","Hiragino Sans","Noto Sans CJK JP","Yu Gothic",sans-serif;margin:0 auto;max-width:1000px;padding:12px 16px;color:#1a1a1a;background:#fff;line-height:1.5}
h1{font-size:1.6rem;margin:.25rem 0 .5rem;line-height:1.25}
h2{font-size:1.2rem;margin:1.75rem 0 .5rem;padding-bottom:.15rem;border-bottom:2px solid #ddd}
h3{font-size:1rem;margin:1rem 0 .25rem}
dl.facts{display:flex;flex-wrap:wrap;gap:.1rem 1.5rem;margin:0}
dl.facts div{display:flex;gap:.5rem;min-width:0}
dt{color:#555}
dd{margin:0;font-weight:600;overflow-wrap:anywhere}
.score{margin:1rem 0 .5rem}
.score .figure{display:block;font-size:3rem;font-weight:700;line-height:1.1}
.warn{background:#fff3cd;border-left:4px solid #d55e00;padding:.4rem .6rem}
.scroll{overflow-x:auto}
table{border-collapse:collapse}
th,td{padding:.2rem .5rem;border-bottom:1px solid #e3e3e3;text-align:right;vertical-align:top}
th{background:#f4f4f4;white-space:nowrap}
table.bands td:first-child{white-space:nowrap}
th:first-child,td:first-child{text-align:left}
tfoot td{font-weight:700;border-top:2px solid #bbb}
table.findings td,table.findings th{text-align:left}
table.ranking td:nth-child(2),table.ranking td:last-child{text-align:left}
table.findings td.num{text-align:right}
code{font-family:ui-monospace,"Noto Sans Mono CJK JP",monospace;white-space:pre-wrap;overflow-wrap:anywhere}
code.word{white-space:pre}
.first{display:block;color:#555}
svg{display:block;width:100%;height:auto}
.wide svg{min-width:600px}
.wide.tiles svg{min-width:0}
svg text{font-size:13px;fill:#1a1a1a}
svg .axis{font-size:12px;fill:#444}
svg .light{fill:#fff}
svg .code{font-size:20px;font-weight:700}
svg .none{fill:#999}
.legend{list-style:none;padding:0;margin:.4rem 0;display:flex;flex-wrap:wrap;gap:.2rem 1.2rem}
.swatch{display:inline-block;width:1em;height:1em;vertical-align:-.15em;margin-right:.35em;border:1px solid #777}
.swatch.empty{border-style:dashed}
.swatch.line{height:0;border:0;border-top:3px solid #1a1a1a;vertical-align:.3em}
ul.calls{list-style:none;padding:0;margin:0;display:flex;flex-wrap:wrap;gap:.1rem 1.2rem}
ul.calls li{font-family:ui-monospace,monospace}
footer{margin-top:2rem;padding-top:.4rem;color:#555;font-size:.9rem;border-top:1px solid #ddd}
@media (max-width:600px){body{padding:8px}th,td{padding:.15rem .3rem}table{font-size:.9rem}
table.findings thead{display:none}
table.findings,table.findings tbody,table.findings tr{display:block}
table.findings tr{padding:.3rem 0;border-bottom:1px solid #e3e3e3}
table.findings td{display:block;border:0;padding:0}
table.findings td.num,table.findings td:nth-child(2){display:inline-block;margin-right:.6rem}}
@page{size:A4;margin:12mm}
@media print{body{max-width:none;padding:0;font-size:10pt}.wide svg{min-width:0}.scroll{overflow:visible}h2{break-after:avoid}figure,tr,.tiles{break-inside:avoid}}
)";

// What each section writer needs, held by reference. It is made in write_html_report and must not
// outlive the writer and tables given there.
struct Page {
    HtmlWriter& html;
    const ReportTables& t;
    bool en;
    std::string_view say(const ConsoleText& text) const { return en ? text.en : text.utf8; }
};

std::string number(long long value) { return std::to_string(value); }

// The band as the page names it: "3.5MHz", "10GHz".
std::string band_name(int band, const Settings& settings) {
    return std::string(trimmed(titled_label(band, settings), " "));
}

// A step of 1, 2 or 5 times a power of ten that divides up to most into at
// most five parts.
long long axis_step(long long most) {
    // Walks 1, 2, 5, 10, 20, 50 and so on until five steps reach most. For 37, 5 gives only 25, so
    // the step is 10. For 0 the answer is 1, never 0, so the charts can divide by it and count up
    // with it.
    for (long long scale = 1;; scale *= 10)
        for (long long step : {scale, 2 * scale, 5 * scale})
            if (step * 5 >= most) return step;
}

// The shade of count among counts up to most: the darkest for most, 0 is
// empty.
long long shade_step(long long count, long long most) { return (count * kShadeCount - 1) / most; }
// The test on most must come first, since shade_step divides by it. With most 100, a count of 1
// gives 6 / 100 = 0 and a count of 100 gives 699 / 100 = 6, the first and last shade. A count
// above most would run past the table.
const char* shade(long long count, long long most) {
    if (count <= 0 || most <= 0) return kEmptyFill;
    return kShades[shade_step(count, most)];
}
// Step 4 is the fifth shade, where white text begins. With most 7, a count of 5 gives 34 / 7 = 4
// and is dark, while 4 gives 27 / 7 = 3 and is not. There is no test of most here, so it must be
// at least count.
bool dark_shade(long long count, long long most) { return count > 0 && shade_step(count, most) >= 4; }

// Covers the formats whose names differ by language. format_name answers for the other four itself
// before it comes here, so the return after the switch only gives those cases a value.
const ConsoleText& format_text(LogFormat format) {
    switch (format) {
    case FIXED_NARROW: return texts::kPageFixedNarrow;
    case FIXED_WIDE: return texts::kPageFixedWide;
    case JARL_R2: return texts::kPageJarlR2;
    case JARL_R1: return texts::kPageJarlR1;
    case CABRILLO: break;
    case ZLOG_ALL: break;
    case ADIF: break;
    case ADX: break;
    }
    return texts::kPageFixedNarrow;
}

std::string format_name(const Page& p) {
    const LogFormat format = p.t.settings.log.format;
    if (format == CABRILLO) return "Cabrillo";
    if (format == ZLOG_ALL) return "zLog ALL";
    if (format == ADIF) return "ADIF";
    if (format == ADX) return "ADX";
    return std::string(p.say(format_text(format)));
}

// Shows the contest's hours on the clock, with dates in front only when the log has given a
// contest day.
std::string period(const Page& p) {
    const ContestRecord& contest = contest_record(contest_variant(p.t.settings));
    // The hour may be 24 or more when the contest runs past midnight, so it is taken modulo 24.
    // The buffer has no terminator, hence the explicit length of 2.
    const auto clock = [](int hour, const char* minutes) {
        char digits[2];
        two_digits(static_cast<std::int16_t>(hour % 24), digits);
        return std::string(digits, 2) + minutes;
    };
    // The days only when the log's dates were checked against them.
    const RunCounters& counters = p.t.counters;
    // The last hour is counted on from midnight of the first day. A start at 21 with 24 hours
    // gives 44: 44 % 24 shows 20:59, and 44 / 24 = 1 puts it on the next day.
    const int last_hour = contest.first_hour + contest.hours - 1;
    const std::string first_day = counters.dated ? day_text(counters.start_day) + " " : "";
    const std::string last_day = counters.dated ? day_text(counters.start_day + last_hour / 24) + " " : "";
    return first_day + clock(contest.first_hour, ":00") + std::string(kEnDash) + last_day +
           clock(last_hour, ":59") + " (" + number(contest.hours) + std::string(p.say(texts::kPageHours)) + ")";
}

// Writes one term and its value, grouped so that the style can keep them on one line. It must be
// called while the facts list is open.
void fact(const Page& p, const ConsoleText& term, std::string_view value) {
    p.html.open("div");
    p.html.leaf("dt", p.say(term));
    p.html.leaf("dd", value);
    p.html.close();
}

void write_header(const Page& p) {
    const ContestRecord& contest = contest_record(contest_variant(p.t.settings));
    p.html.open("header");
    p.html.leaf("h1", contest.title);
    p.html.open("dl", {{"class", "facts"}});
    // findings and entrant may both be null, and each fact that depends on them is then left out.
    if (p.t.findings) fact(p, texts::kPageLog, file_name_utf8(p.t.findings->log_path));
    fact(p, texts::kPageFormat, format_name(p));
    fact(p, texts::kPagePeriod, period(p));
    // The log's own text is CP932 and the page is UTF-8, so it is converted on its way out.
    if (p.t.entrant && !p.t.entrant->call.empty()) fact(p, texts::kPageCall, cp932_to_utf8(p.t.entrant->call));
    if (p.t.entrant && !p.t.entrant->category.empty())
        fact(p, texts::kPageCategory, cp932_to_utf8(p.t.entrant->category));
    p.html.close();
    const BandStats& total = p.t.tally.total_stats;
    // The score comes from the rules, and the line below the figure only spells out its points and
    // multipliers. The same value is compared with the claim further down.
    const long long score = rules_score(total, *p.t.settings.rules);
    p.html.open("p", {{"class", "score"}});
    p.html.leaf("span", {{"class", "figure"}, {"id", "score"}}, number(score));
    p.html.leaf("span", number(total.points) + " " + std::string(p.say(texts::kPagePoints)) +
                            std::string(kTimes) + number(total.mults) + " " +
                            std::string(p.say(texts::kPageMults)) + " = " + number(score));
    p.html.close();
    // Without a claim nothing is said. With one the claimed figure is always shown, and the
    // warning follows only when it differs from the score found here.
    if (p.t.counters.score_claimed) {
        p.html.leaf("p", std::string(p.say(texts::kPageClaimed)) + ": " + number(p.t.counters.claimed_score));
        if (p.t.counters.claimed_score != score)
            p.html.leaf("p", {{"class", "warn"}}, p.say(texts::kPageClaimDiffers));
    }
    p.html.close();
}

// An empty span gets its size from the style sheet, and the colour is set inline because it varies
// with band or count. The callers write the name beside it, so colour is never the only sign.
void swatch(const Page& p, const char* colour) {
    p.html.empty("span", {{"class", "swatch"}, {"style", std::string("background:") + colour}});
}

void write_band_table(const Page& p) {
    p.html.leaf("h2", p.say(texts::kPageBands));
    p.html.open("div", {{"class", "scroll"}});
    p.html.open("table", {{"class", "bands"}});
    p.html.open("thead");
    p.html.open("tr");
    for (const ConsoleText* head : {&texts::kPageBand, &texts::kPageQsos, &texts::kPagePointsHead,
                                    &texts::kPageMultsHead})
        p.html.leaf("th", p.say(*head));
    // These heads stand over the cells that ifo_cells gives, in its order, so a change there needs
    // the same change here.
    for (const char* head : {"P/M", "Q/M", "M/Q"}) p.html.leaf("th", head);
    p.html.leaf("th", p.say(texts::kPageRatio));
    p.html.close();
    p.html.close();
    // A band of -1 marks the total row, which has no colour; the test also keeps -1 from being
    // used as an index into kBandColours.
    const auto row = [&](const BandStats& stats, int band) {
        p.html.open("tr");
        if (band >= 0) {
            p.html.open("td");
            swatch(p, kBandColours[band]);
            p.html.text(band_name(band, p.t.settings));
            p.html.close();
        } else {
            p.html.leaf("td", p.say(texts::kPageTotal));
        }
        for (const std::string& cell : ifo_cells(stats, p.t.settings).cell) p.html.leaf("td", trimmed(cell, " "));
        p.html.close();
    };
    p.html.open("tbody");
    for (int b = 0; b < p.t.settings.band_count; ++b) row(p.t.tally.band_stats[b], b);
    p.html.close();
    p.html.open("tfoot");
    // The total goes into the table's foot, which the style sets in bold with a line above it.
    row(p.t.tally.total_stats, -1);
    p.html.close();
    p.html.close();
    p.html.close();
}

// Ties the colours to band names, in the order of the band table. The rate chart also asks for the
// score line's entry; the map has no such line.
void band_legend(const Page& p, bool with_score) {
    p.html.open("ul", {{"class", "legend"}});
    for (int b = 0; b < p.t.settings.band_count; ++b) {
        p.html.open("li");
        swatch(p, kBandColours[b]);
        p.html.text(band_name(b, p.t.settings));
        p.html.close();
    }
    if (with_score) {
        p.html.open("li");
        p.html.empty("span", {{"class", "swatch line"}});
        p.html.text(p.say(texts::kPageCumulative));
        p.html.close();
    }
    p.html.close();
}

// QSOs of one band in one contest hour, from its ten-minute slots.
long long hour_qsos(const TimeChart& chart, int hour) {
    // An hour's slots lie next to each other in the chart, starting at hour times the number of
    // slots in an hour.
    long long sum = 0;
    for (int s = 0; s < kTenMinuteSlots; ++s) sum += chart.cells[hour * kTenMinuteSlots + s];
    return sum;
}

// The score at the end of each contest hour: the points of the QSOs so far
// (each tallied QSO is a band a station was first worked on) times the
// multipliers so far (each area's first hour on each band).
std::vector<long long> score_by_hour(const ReportTables& t, int hours) {
    // Points and multipliers are first put down at the hour they were gained, and only the last
    // loop adds them up.
    std::vector<long long> points(static_cast<std::size_t>(hours), 0);
    std::vector<long long> mults(static_cast<std::size_t>(hours), 0);
    const RulesInForce& rules = *t.settings.rules;
    // Without an entrant the class is that of an empty call.
    const StationClass entrant = entrant_class(t.entrant ? t.entrant->call : std::string());
    for (std::size_t n = 0; n < t.stations.size(); ++n) {
        const StationRecord& station = *t.stations.at(n);
        // Points depend on the entrant's and the station's class, not on the band, so one value
        // serves for all bands of the station.
        const int each = rules_points(rules, entrant, rules_station_class(station.base, rules));
        for (int b = 0; b < t.settings.band_count; ++b) {
            const int hour = station.band_time[b] / 60;
            // A band without a QSO has no time worth reading, and an hour outside the contest
            // would write past the vector.
            if (station.worked[b] && hour >= 0 && hour < hours) points[static_cast<std::size_t>(hour)] += each;
        }
    }
    for (int b = 0; b < t.settings.band_count; ++b)
        for (const int a : rules.numbers)
            for (int h = 0; h < hours; ++h)
                if (worked_in_hour(t.tally, b, a, h)) {
                    ++mults[static_cast<std::size_t>(h)];
                    // Only the first hour counts. An area worked on a band in hours 2 and 5 adds
                    // one multiplier to hour 2 and none to hour 5.
                    break;
                }
    std::vector<long long> scores;
    long long sum_points = 0, sum_mults = 0;
    for (int h = 0; h < hours; ++h) {
        sum_points += points[static_cast<std::size_t>(h)];
        sum_mults += mults[static_cast<std::size_t>(h)];
        // The product of the two running sums, not a sum of hourly products. With 10 points and 4
        // multipliers, then 5 and 1 more, the scores are 40 and 15 * 5 = 75.
        scores.push_back(sum_points * sum_mults);
    }
    return scores;
}

// y is the baseline of the text, not its middle, which is why callers add 4 or 5 to centre a
// label. anchor says which part of the text stands at x.
void svg_text(const Page& p, long long x, long long y, std::string_view text, const char* anchor,
              const char* css_class = nullptr) {
    if (css_class) {
        p.html.leaf("text", {{"x", number(x)}, {"y", number(y)}, {"text-anchor", anchor}, {"class", css_class}}, text);
    } else {
        p.html.leaf("text", {{"x", number(x)}, {"y", number(y)}, {"text-anchor", anchor}}, text);
    }
}

// Without extra_stroke the attribute is left out and the rectangle has no outline.
void svg_rect(const Page& p, long long x, long long y, long long w, long long h, const char* fill, const char* extra_stroke = nullptr) {
    if (extra_stroke) {
        p.html.empty("rect", {{"x", number(x)}, {"y", number(y)}, {"width", number(w)}, {"height", number(h)},
                              {"fill", fill}, {"stroke", extra_stroke}});
    } else {
        p.html.empty("rect", {{"x", number(x)}, {"y", number(y)}, {"width", number(w)}, {"height", number(h)},
                              {"fill", fill}});
    }
}

// Leaves the element open, so each caller closes it after its drawing. The viewBox fixes the units
// used for coordinates, while the style sheet scales the picture to the page. The label gives
// screen readers a name for it.
void open_svg(const Page& p, long long width, long long height, const std::string& label) {
    p.html.open("svg", {{"xmlns", "http://www.w3.org/2000/svg"},
                        {"viewBox", "0 0 " + number(width) + " " + number(height)},
                        {"role", "img"},
                        {"aria-label", label}});
}

void write_rate_chart(const Page& p) {
    const Settings& settings = p.t.settings;
    const int hours = contest_hours(settings);
    // The margins hold the labels: QSO counts on the left, scores on the right, hours at the
    // bottom and the two axis names at the top.
    constexpr long long kLeft = 56, kTop = 26, kPlotHeight = 300, kBottom = 40, kRight = 76;
    // Whole units keep the bars equally wide, and plot_width is taken back from them so that the
    // last bar ends at the plot's edge. For 24 hours a bar is 34 and the plot 816, not 832.
    const long long bar = 832 / hours;
    const long long plot_width = bar * hours;
    const long long width = kLeft + plot_width + kRight, height = kTop + kPlotHeight + kBottom;
    long long most = 0;
    for (int h = 0; h < hours; ++h) {
        // The bars are stacked, so the axis has to reach the sum of all bands in an hour, not the
        // best single band.
        long long sum = 0;
        for (int b = 0; b < settings.band_count; ++b) sum += hour_qsos(p.t.tally.band_charts[b], h);
        most = std::max(most, sum);
    }
    const long long q_step = axis_step(most);
    // Rounds up to a whole number of steps: 37 with step 10 gives 46 / 10 * 10 = 40. With no QSO
    // the maximum yields 1, since y_of divides by the top.
    const long long q_top = std::max(q_step, (most + q_step - 1) / q_step * q_step);
    const std::vector<long long> scores = score_by_hour(p.t, hours);
    const long long best = scores.empty() ? 0 : scores.back();
    const long long s_step = axis_step(best);
    // The scores have a scale of their own, rounded up in the same way.
    const long long s_top = std::max(s_step, (best + s_step - 1) / s_step * s_step);
    // SVG counts y downwards, so the height is taken off the base line at 326. Adding half of top
    // rounds to the nearest unit: 10 of 40 gives 3020 / 40 = 75, so y is 251.
    const auto y_of = [&](long long value, long long top) { return kTop + kPlotHeight - (value * kPlotHeight + top / 2) / top; };

    p.html.leaf("h2", p.say(texts::kPageRate));
    p.html.open("figure", {{"class", "wide scroll"}, {"id", "rate"}});
    open_svg(p, width, height, std::string(p.say(texts::kPageRate)));
    // The grid is written first because SVG paints in the order of the elements; bars and line
    // then lie over it.
    for (long long v = 0; v <= q_top; v += q_step) {
        const long long y = y_of(v, q_top);
        p.html.empty("line", {{"x1", number(kLeft)}, {"y1", number(y)}, {"x2", number(kLeft + plot_width)},
                              {"y2", number(y)}, {"stroke", v == 0 ? "#888" : "#e3e3e3"}});
        svg_text(p, kLeft - 6, y + 4, number(v), "end", "axis");
    }
    // The right-hand axis has labels only. A second set of grid lines would fall between those of
    // the QSO counts.
    for (int s = 0; s * s_step <= s_top; ++s)
        svg_text(p, kLeft + plot_width + 6, y_of(s * s_step, s_top) + 4, number(s * s_step), "start", "axis");
    svg_text(p, kLeft, 14, p.say(texts::kPageQsos), "start", "axis");
    svg_text(p, kLeft + plot_width + kRight - 4, 14, p.say(texts::kPageCumulative), "end", "axis");
    for (int h = 0; h < hours; ++h) {
        long long below = 0;
        const long long x = kLeft + h * bar;
        for (int b = 0; b < settings.band_count; ++b) {
            const long long q = hour_qsos(p.t.tally.band_charts[b], h);
            // An empty band adds no height, so it gets no rectangle and no tooltip.
            if (q == 0) continue;
            // Both edges go through y_of with running totals. The top of one band is therefore the
            // very number used as the bottom of the next, and rounding leaves no gap or overlap.
            const long long y0 = y_of(below, q_top), y1 = y_of(below + q, q_top);
            // Opened rather than written as an empty element, because the title inside it is what
            // browsers show as a tooltip. Two units are left free on either side of the bar.
            p.html.open("rect", {{"x", number(x + 2)}, {"y", number(y1)}, {"width", number(bar - 4)},
                                 {"height", number(y0 - y1)}, {"fill", kBandColours[b]}});
            p.html.leaf("title", clock_hour(h, settings) + ":00 " + band_name(b, settings) + ": " + number(q));
            p.html.close();
            below += q;
        }
        svg_text(p, x + bar / 2, kTop + kPlotHeight + 18, clock_hour(h, settings), "middle", "axis");
    }
    // The line starts at score 0 on the left edge. Each hour's score then stands at the right edge
    // of its bar, as it is the score at the end of that hour.
    std::string points = number(kLeft) + "," + number(y_of(0, s_top));
    for (int h = 0; h < hours; ++h)
        points += " " + number(kLeft + (h + 1) * bar) + "," + number(y_of(scores[static_cast<std::size_t>(h)], s_top));
    // Without a fill of none SVG would paint the area under the line black and hide the bars.
    p.html.open("polyline", {{"points", points}, {"fill", "none"}, {"stroke", "#1a1a1a"}, {"stroke-width", "2.5"},
                             {"id", "cumulative"}});
    p.html.leaf("title", std::string(p.say(texts::kPageCumulative)) + ": " + number(best));
    p.html.close();
    // Ends the drawing but not the figure. The legend is an HTML list, so it has to stand outside
    // the svg.
    p.html.close();
    band_legend(p, true);
    p.html.close();
}

void write_band_hours(const Page& p) {
    const Settings& settings = p.t.settings;
    const int hours = contest_hours(settings);
    constexpr long long kLabel = 64, kHead = 22, kRow = 28;
    // A cell is at most 36 wide, so a short contest does not stretch the table. 24 hours give 864
    // / 24 = 36, and 48 hours give 18.
    const long long cell = std::min(36LL, 864LL / hours);
    // One row more than there are bands, for the total.
    const long long width = kLabel + cell * hours + 4, height = kHead + kRow * (settings.band_count + 1) + 4;
    p.html.leaf("h2", p.say(texts::kPageBandHour));
    p.html.open("figure", {{"class", "wide scroll"}, {"id", "band-hours"}});
    open_svg(p, width, height, std::string(p.say(texts::kPageBandHour)));
    for (int h = 0; h < hours; ++h)
        svg_text(p, kLabel + h * cell + cell / 2, kHead - 7, clock_hour(h, settings), "middle", "axis");
    // The band rows share one scale, the total row has its own.
    long long band_most = 0, total_most = 0;
    for (int h = 0; h < hours; ++h) {
        for (int b = 0; b < settings.band_count; ++b) band_most = std::max(band_most, hour_qsos(p.t.tally.band_charts[b], h));
        total_most = std::max(total_most, hour_qsos(p.t.tally.total_chart, h));
    }
    // line is the row's place from the top. most must be no smaller than any hour of the chart, or
    // shade would index past its table.
    const auto row = [&](int line, std::string_view label, const TimeChart& chart, long long most) {
        const long long y = kHead + line * kRow;
        svg_text(p, 4, y + kRow / 2 + 5, label, "start");
        for (int h = 0; h < hours; ++h) {
            const long long q = hour_qsos(chart, h);
            // An hour without QSOs gets a pale grey in place of shade's white, so the grid stays
            // visible, and no figure is written in it. The cell is drawn one unit smaller on each
            // side to leave a gap.
            svg_rect(p, kLabel + h * cell + 1, y + 1, cell - 2, kRow - 2, q ? shade(q, most) : "#f6f6f6");
            if (q) svg_text(p, kLabel + h * cell + cell / 2, y + kRow / 2 + 5, number(q), "middle",
                            dark_shade(q, most) ? "light" : nullptr);
        }
    };
    // band_most was taken over all bands, so the same colour means the same count in every band
    // row. The total row can be compared only within itself.
    for (int b = 0; b < settings.band_count; ++b) row(b, band_name(b, settings), p.t.tally.band_charts[b], band_most);
    row(settings.band_count, p.say(texts::kPageTotal), p.t.tally.total_chart, total_most);
    p.html.close();
    p.html.close();
}

void write_mult_map(const Page& p) {
    const Settings& settings = p.t.settings;
    const RulesInForce& rules = *settings.rules;
    const int bands = settings.band_count;
    constexpr long long kPitch = 56, kTile = 52, kMargin = 2;
    // The areas of the rules on the map; the zones and the rules' own codes,
    // which have no place on it, in rows of their own beside it.
    std::vector<int> areas, zones, own;
    // The number alone tells the kind: below kAreaCount an area of the table, below kOwnNumberBase
    // a zone, from there on a code of the rules' own. Only the first kind may index kMapTiles.
    for (const int a : rules.numbers) (a < kAreaCount ? areas : a < kOwnNumberBase ? zones : own).push_back(a);
    int rows = 0, columns = 0;
    for (const int a : areas) {
        // The drawing is only as large as the areas of these rules need, since tiles further down
        // or to the right may not be in use.
        rows = std::max(rows, kMapTiles[a].row + 1);
        columns = std::max(columns, kMapTiles[a].column + 1);
    }
    // Fits one small mark per band into the tile, with gaps of 2 between them. For 7 bands this is
    // (52 - 8 - 12) / 7 = 4, and the marks take 4 * 7 + 12 = 40. For one band 44 would fit, and
    // the limit of 20 holds.
    const long long pip = std::min(20LL, (kTile - 8 - 2LL * (bands - 1)) / bands);
    const long long pips_width = pip * bands + 2LL * (bands - 1);
    // Draws one area, zone or own code at a given place. All three drawings below use it, so a
    // tile looks and reads the same in each.
    const auto tile = [&](int a, long long x, long long y, const std::string& name) {
        int worked = 0;
        std::string on;
        for (int b = 0; b < bands; ++b)
            if (qsos_with(p.t.tally, b, a) != 0) {
                ++worked;
                on += " " + band_name(b, settings);
            }
        const std::string code = code_text(a, rules);
        const bool zone = a >= kZoneNumberBase && a < kOwnNumberBase;
        // The prefix keeps a zone's id apart from that of an area or own code with the same text;
        // ids must be unique in the page.
        p.html.open("g", {{"class", "tile"}, {"id", std::string(zone ? "zone-" : "area-") + code}});
        // The tooltip names the bands worked, so nobody has to tell them by the colours of the
        // marks.
        p.html.leaf("title", name + " " + code + ":" + (worked ? on : " " + std::string(p.say(texts::kPageNotWorked))));
        if (worked) {
            p.html.empty("rect", {{"x", number(x)}, {"y", number(y)}, {"width", number(kTile)},
                                  {"height", number(kTile)}, {"rx", "4"}, {"fill", shade(worked, bands)},
                                  {"stroke", "#5b7a99"}});
        } else {
            p.html.empty("rect", {{"x", number(x)}, {"y", number(y)}, {"width", number(kTile)},
                                  {"height", number(kTile)}, {"rx", "4"}, {"fill", kEmptyFill},
                                  {"stroke", "#aaa"}, {"stroke-dasharray", "4 3"}});
        }
        // White text is used only on the dark shades. A tile that was not worked has a white
        // ground and gets grey text.
        svg_text(p, x + kTile / 2, y + 25, code, "middle",
                 worked ? (dark_shade(worked, bands) ? "code light" : "code") : "code none");
        if (worked) {
            // Centres the row of marks: with 7 bands (52 - 40) / 2 = 6 units are left on each
            // side. Bands not worked keep their place as a white box with an outline, so a band
            // stands at the same spot in every tile.
            const long long left = x + (kTile - pips_width) / 2;
            for (int b = 0; b < bands; ++b) {
                const bool band_on = qsos_with(p.t.tally, b, a) != 0;
                svg_rect(p, left + b * (pip + 2), y + 34, pip, 10, band_on ? kBandColours[b] : "#ffffff",
                         band_on ? nullptr : "#999");
            }
        }
        p.html.close();
    };
    p.html.leaf("h2", p.say(texts::kPageMultMap));
    // Rules without the table's areas have no map.
    if (!areas.empty()) {
        p.html.open("figure", {{"class", "wide scroll tiles"}, {"id", "map"}});
        open_svg(p, columns * kPitch + 2 * kMargin, rows * kPitch + 2 * kMargin,
                 std::string(p.say(texts::kPageMultMap)));
        for (const int a : areas)
            tile(a, kMargin + kMapTiles[a].column * kPitch, kMargin + kMapTiles[a].row * kPitch,
                 std::string(code_name(a, rules)));
        p.html.close();
    }
    if (!own.empty()) {
        // As many to a row as the map is wide.
        constexpr long long kPerRow = 16;
        // Signed on purpose, as it goes into the same sums as the other coordinates.
        const long long count = static_cast<long long>(own.size());
        const long long per_row = std::min(count, kPerRow);
        // Rounds up: 20 codes need 35 / 16 = 2 rows. With fewer than 16 codes the drawing is only
        // as wide as they are.
        const long long own_rows = (count + kPerRow - 1) / kPerRow;
        p.html.open("figure", {{"class", "wide scroll tiles"}, {"id", "own-codes"}});
        open_svg(p, per_row * kPitch + 2 * kMargin, own_rows * kPitch + 2 * kMargin,
                 std::string(p.say(texts::kPageOwnCodes)));
        for (long long i = 0; i < count; ++i) {
            const int a = own[static_cast<std::size_t>(i)];
            // Fills row by row: the code at index 17 lands in column 1 of row 1, both counted from
            // 0.
            tile(a, kMargin + i % kPerRow * kPitch, kMargin + i / kPerRow * kPitch, std::string(code_name(a, rules)));
        }
        p.html.close();
    }
    // The zones stand in a single row, as wide as there are zones. They share one name in the
    // tooltip, so the code is what tells them apart.
    if (!zones.empty()) {
        p.html.open("figure", {{"class", "wide scroll tiles"}, {"id", "zones"}});
        const long long width = static_cast<long long>(zones.size()) * kPitch + 2 * kMargin;
        open_svg(p, width, kPitch + 2 * kMargin, std::string(p.say(texts::kPageZones)));
        for (std::size_t i = 0; i < zones.size(); ++i)
            tile(zones[i], kMargin + static_cast<long long>(i) * kPitch, kMargin, std::string(p.say(texts::kPageZones)));
        p.html.close();
    }
    p.html.open("ul", {{"class", "legend"}});
    p.html.open("li");
    p.html.empty("span", {{"class", "swatch empty"}});
    p.html.text(p.say(texts::kPageNotWorked));
    p.html.close();
    // Uses the same call to shade as the tiles, with the number of bands as the most, so legend
    // and map cannot drift apart.
    for (int k = 1; k <= bands; ++k) {
        p.html.open("li");
        swatch(p, shade(k, bands));
        p.html.text(number(k) + std::string(p.say(k == 1 ? texts::kPageOneBand : texts::kPageBandCount)));
        p.html.close();
    }
    p.html.close();
    band_legend(p, false);
    p.html.close();
}

// Lists the stations worked on at least min_bands bands, grouped by the number of bands. It goes
// over the same order twice, first to count each group and then to write it, because the heading
// shows the size before the calls.
void write_multi_band(const Page& p) {
    p.html.leaf("h2", p.say(texts::kPageMultiBand));
    p.html.open("section", {{"id", "multi-band"}});
    const int min_bands = p.t.settings.min_bands;
    // More bands come first, so each group is one run of the order; its
    // size is counted before it is written.
    const StationList::Range order = p.t.stations.order(min_bands);
    // One place more than there are band slots, because the index is the number of bands itself
    // and may be as high as kBandSlots.
    long long in_group[kBandSlots + 1] = {};
    for (const StationRecord* record : order) {
        // Records with more bands come first, so nothing after this one can qualify and the loop
        // may end.
        if (record->bands < min_bands) break;
        ++in_group[record->bands];
    }
    // No record has -1 bands, so the first one always opens a group. The value also tells
    // afterwards whether any list was opened.
    int group = -1;
    for (const StationRecord* record : order) {
        if (record->bands < min_bands) break;
        if (record->bands != group) {
            // A new group first closes the list of the one before; for the first group there is
            // none to close.
            if (group >= 0) p.html.close();
            group = record->bands;
            p.html.leaf("h3", number(group) + std::string(p.say(group == 1 ? texts::kPageOneBand : texts::kPageBandCount)) +
                                  " (" + number(in_group[group]) + std::string(p.say(texts::kPageStations)) + ")");
            p.html.open("ul", {{"class", "calls"}});
        }
        // The stored call has a fixed width, so its padding is cut off before it is converted for
        // the page.
        p.html.leaf("li", cp932_to_utf8(trimmed(field_text(record->logged_call, sizeof record->logged_call), " ")));
    }
    if (group < 0) {
        p.html.leaf("p", p.say(texts::kPageNoStation));
    } else {
        // Closes the last group's list, which the loop leaves open. With no station at all there
        // is no list, and the paragraph is written instead.
        p.html.close();
    }
    p.html.close();
}

// The four heads must stay in step with the four cells of finding_row. On narrow screens the style
// hides this row and shows the cells as blocks.
void finding_head(const Page& p) {
    p.html.open("thead");
    p.html.open("tr");
    for (const ConsoleText* head : {&texts::kPageLine, &texts::kPageReason, &texts::kPageWhy, &texts::kPageAsRead})
        p.html.leaf("th", p.say(*head));
    p.html.close();
    p.html.close();
}

// word is what the line was marked with and why its explanation in the page's language. The word's
// style keeps its blanks, so it appears exactly as given.
void finding_row(const Page& p, const std::string& id, const RunFindings::Finding& finding, std::string_view word,
                 std::string_view why) {
    p.html.open("tr", {{"id", id}});
    p.html.leaf("td", {{"class", "num"}}, number(static_cast<long long>(finding.line)));
    p.html.open("td");
    p.html.leaf("code", {{"class", "word"}}, word);
    p.html.close();
    // A first_line of 0 means that no earlier line is involved. Otherwise the cell also names that
    // line, under the explanation.
    if (finding.first_line != 0) {
        p.html.open("td");
        p.html.text(why);
        p.html.leaf("span", {{"class", "first"}},
                    std::string(p.say(texts::kPageFirstQso)) + number(static_cast<long long>(finding.first_line)));
        p.html.close();
    } else {
        p.html.leaf("td", why);
    }
    p.html.open("td");
    // The finding holds the text in the log's CP932, while word and why need no conversion.
    p.html.leaf("code", cp932_to_utf8(finding.text));
    p.html.close();
    p.html.close();
}

// The rejected lines, or the warnings, as a table; a paragraph when there
// is none.
void write_finding_table(const Page& p, bool rejected) {
    const RunFindings& findings = *p.t.findings;
    const char* id = rejected ? "rejected" : "warnings";
    p.html.leaf("h2", p.say(rejected ? texts::kPageRejected : texts::kPageWarnings));
    bool any = false;
    // A first visit only looks for an entry of the wanted kind, so that no table with an empty
    // body is written. A second visit below writes the rows.
    findings.visit([&](const RunFindings::Finding& finding) { any = any || finding.rejected == rejected; });
    if (!any) {
        // The paragraph carries the id the table would have had, so a link to the section works
        // either way.
        p.html.leaf("p", {{"id", id}}, p.say(rejected ? texts::kPageNoRejected : texts::kPageNoWarning));
        return;
    }
    p.html.open("div", {{"class", "scroll"}});
    p.html.open("table", {{"class", "findings"}, {"id", id}});
    finding_head(p);
    p.html.open("tbody");
    findings.visit([&](const RunFindings::Finding& finding) {
        if (finding.rejected != rejected) return;
        const std::string line = number(static_cast<long long>(finding.line));
        if (rejected) {
            // A word may have no explanation. The null pointer then gives an empty cell and the
            // row is still shown.
            const ConsoleText* why = reason_text(finding.word);
            // Rows of the two tables have different prefixes, since the same line number may occur
            // in both and ids must be unique.
            finding_row(p, "line-" + line, finding, finding.word, why ? p.say(*why) : "");
        } else {
            // Any kind other than MISMATCH_CALL is shown as an area warning, so a new kind of
            // warning would need a case here.
            const bool call = finding.kind == MISMATCH_CALL;
            finding_row(p, "warning-" + line, finding, call ? "check call" : "check aja",
                        p.say(call ? texts::kWhyCallForm : texts::kWhyOtherArea));
        }
    });
    p.html.close();
    p.html.close();
    p.html.close();
}

void write_findings(const Page& p) {
    // Without findings both sections are left out, headings too. That is different from findings
    // that hold no entry, which give a paragraph saying so.
    if (!p.t.findings) return;
    write_finding_table(p, true);
    write_finding_table(p, false);
}

}  // namespace

// Defined outside the unnamed namespace, so other pages can use the same head and style.
void write_page_head(HtmlWriter& html, std::string_view title) {
    html.open("head");
    html.empty("meta", {{"charset", "utf-8"}});
    html.empty("meta", {{"name", "viewport"}, {"content", "width=device-width, initial-scale=1"}});
    html.leaf("title", title);
    html.open("style");
    // Browsers do not decode entities inside a style element, so the text goes out as it is;
    // escaping its quotes and '>' would break the rules. substr(1) drops the line break at the
    // start of kStyle.
    html.raw(kStyle.substr(1));
    html.close();
    html.close();
}

void write_page_footer(HtmlWriter& html) {
    html.open("footer");
    html.leaf("p", std::string("talloga ") + kProgramVersion);
    html.close();
}

// Opens the page, writes the sections in reading order and finishes the writer. Each section
// closes what it opens, so sections can be moved or left out without harm to the nesting.
void write_html_report(TextFile& file, const ReportTables& t) {
    const bool en = t.settings.console.english;
    HtmlWriter html(file, en ? "en" : "ja");
    const Page p{html, t, en};
    const ContestRecord& contest = contest_record(contest_variant(t.settings));
    // The title begins with the log's file name when it is known, so that several open pages can
    // be told apart by their tabs.
    write_page_head(html, (t.findings ? file_name_utf8(t.findings->log_path) + std::string(kEnDash) : std::string()) +
                              contest.title);
    html.open("body");
    write_header(p);
    html.open("main");
    write_band_table(p);
    write_rate_chart(p);
    write_band_hours(p);
    write_mult_map(p);
    write_multi_band(p);
    write_findings(p);
    // Ends main, so the footer stands after it in the body. The body itself is still open when
    // finish is called, which therefore has to come last.
    html.close();
    write_page_footer(html);
    html.finish();
}
