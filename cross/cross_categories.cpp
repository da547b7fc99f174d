// The category of each used log and the check logs, which are compared
// with the others and never ranked.
#include <cctype>
#include <string>

#include "check.h"
#include "contest.h"
#include "cross.h"

namespace {

// Cabrillo's CATEGORY-OPERATOR: CHECKLOG, among the category's words.
bool states_check_log(const std::string& category) {
    std::string words = " " + category + " ";
    for (char& c : words) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return words.find(" CHECKLOG ") != std::string::npos;
}

bool has_check_log_prefix(const ContestRules& rules, const std::string& call) {
    for (const std::string& prefix : rules.check_log_prefixes)
        if (call.compare(0, prefix.size(), prefix) == 0) return true;
    return false;
}

}  // namespace

void place_cross_logs(CrossRun& run) {
    const ContestRules& rules = *run.settings.rules->rules;
    for (CrossLog& log : run.logs) {
        if (log.status != LOG_USED) continue;
        log.category_rule = nullptr;
        log.category_fit = CATEGORY_STATED;
        if (!rules.categories.empty()) {
            const StationClass who = entrant_class(log.call);
            const StatedCategory form = log.format == CABRILLO ? STATED_CABRILLO : STATED_CODE;
            const bool stated = log.category.find_first_not_of(" \t") != std::string::npos;
            log.category_rule = category_of_log(rules, log.category, form, who);
            if (!stated) log.category_fit = CATEGORY_NOT_STATED;
            // What fits no category goes where a log that states none goes.
            if (!log.category_rule) {
                log.category_rule = category_of_log(rules, "", form, who);
                log.category_fit = CATEGORY_UNKNOWN;
            }
        }
        log.check_log = states_check_log(log.category) || (log.category_rule && log.category_rule->check_log) ||
                        has_check_log_prefix(rules, log.call);
    }
}
