// Which contest definition a run applies: a committee's own file, or the
// built-in era of the contest that the contest's date chooses.
#include <algorithm>
#include <string>
#include <vector>

#include "check.h"
#include "contest.h"
#include "platform.h"
#include "run.h"
#include "texts.h"

// Relies on day_text putting the year in its first four characters.
int year_of_day(std::int32_t day) { return std::stoi(day_text(day).substr(0, 4)); }

// A first day given in the settings wins over the day counted from the logs; 0 means that neither
// is known.
int rules_year(const Settings& settings, const RunCounters& counters) {
    if (settings.first_day_given) return year_of_day(settings.first_day);
    if (counters.dated) return year_of_day(counters.start_day);
    return 0;
}

// The committee's own rules apply whatever the year. The last line dereferences without a test, so
// each contest word needs a valid built-in definition whose first_year is 0.
const ContestRules& applied_rules(const Settings& settings, int year) {
    if (settings.own_rules) return *settings.own_rules;
    const char* word = contest_record(contest_variant(settings)).short_name;
    if (const ContestRules* rules = find_builtin_rules(word, year)) return *rules;
    // A year that no era holds: the original rules.
    return *find_builtin_rules(word, 0);
}

const ContestRules& applied_rules(const Settings& settings, const RunCounters& counters) {
    return applied_rules(settings, rules_year(settings, counters));
}

void print_rules_line(const ContestRules& rules) {
    con_write("  " + rules.name);
    if (rules.first_year == 0) {
        con_text(texts::kRulesOriginal);
    } else {
        con_text(texts::kRulesFrom);
        con_write(std::to_string(rules.first_year));
        con_text(texts::kRulesFromEnd);
    }
    con_write("\n");
}

// Counts logs per era and returns the first year seen in the era with the most; a tie goes to the
// later first_year. With eras from 0 and 2022, years 2019, 2023, 0 and 2024 count 1 and 2 and give
// 2023. Undated logs are skipped, and 0 comes back if none is dated.
int sponsor_rules_year(const Settings& settings, const std::vector<int>& log_years) {
    struct Era {
        const ContestRules* rules;
        int year;
        std::size_t logs;
    };
    std::vector<Era> eras;
    for (int year : log_years) {
        if (year == 0) continue;
        // Eras are told apart by address, which works because repeated lookups return the same
        // stored record.
        const ContestRules* rules = &applied_rules(settings, year);
        auto era = std::find_if(eras.begin(), eras.end(), [rules](const Era& e) { return e.rules == rules; });
        if (era == eras.end()) eras.push_back(Era{rules, year, 1});
        else ++era->logs;
    }
    const Era* best = nullptr;
    for (const Era& era : eras)
        if (!best || era.logs > best->logs || (era.logs == best->logs && era.rules->first_year > best->rules->first_year))
            best = &era;
    return best ? best->year : 0;
}
