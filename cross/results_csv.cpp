// results.csv: the ranking, in UTF-8 with a byte order mark, lines ended
// CR LF.
#include <iterator>
#include <string>
#include <string_view>

#include "platform.h"
#include "results.h"

namespace {

// A CSV field, quoted where it must be.
std::string csv_field(const std::string& text) {
    if (text.find_first_of(",\"\r\n") == std::string::npos) return text;
    std::string quoted = "\"";
    for (char c : text) {
        if (c == '"') quoted += '"';
        quoted += c;
    }
    return quoted + "\"";
}

// A text field that a spreadsheet shows as text: one beginning with a
// character that starts a formula gets an apostrophe before it.
std::string csv_text(const std::string& text) {
    if (!text.empty() && std::string_view("=+-@\t\r").find(text[0]) != std::string_view::npos)
        return csv_field("'" + text);
    return csv_field(text);
}

}  // namespace

void write_results_csv(TextFile& file, const CrossResults& results) {
    std::string text = "\xef\xbb\xbf";
    text += "category,rank,call,file,claimed_score,checked_qsos,checked_multipliers,checked_score,final_qsos,"
            "final_multipliers,final_score,nil,busted_call,bad_exchange,clock_offset_minutes,stated_call,"
            "call_correction\r\n";
    for (const RankedLog& ranked : results.ranking) {
        const CrossLog& log = *ranked.log;
        // Numbers as they are, "-5" among them; the texts made safe.
        const std::string fields[] = {
            csv_text(utf8_of(category_code(log))), std::to_string(ranked.rank), csv_text(utf8_of(log.call)),
            csv_text(file_name_utf8(log.file)), log.stated_score >= 0 ? std::to_string(log.stated_score) : "",
            std::to_string(log.checked.qsos), std::to_string(log.checked.multipliers),
            std::to_string(log.checked.score), std::to_string(log.final_score.qsos),
            std::to_string(log.final_score.multipliers), std::to_string(log.final_score.score),
            std::to_string(count_of(log, VERDICT_NIL)), std::to_string(count_of(log, VERDICT_BUSTED_CALL)),
            std::to_string(count_of(log, VERDICT_BAD_EXCHANGE)), std::to_string(clock_offset(log)),
            csv_text(stated_call_text(log)), call_correction_name(log)};
        for (std::size_t k = 0; k < std::size(fields); ++k) {
            if (k > 0) text += ',';
            text += fields[k];
        }
        text += "\r\n";
    }
    file.put_bytes(text);
}
