// What the tests of the command line share: the settings shown field by
// field, and a table of argument lists with the settings they give.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "run.h"

// Every field of the record, so that a failure shows which one moved.
inline std::string describe(const Settings& s) {
    std::ostringstream out;
    out << "flag_column=" << int(s.flag_column)
        << " band_count=" << int(s.band_count) << " min_bands=" << int(s.min_bands)
        << " first_day_given=" << int(s.first_day_given) << " first_day=" << s.first_day
        << " log_name=\"" << s.log_name << "\""
        << " rules_file=\"" << s.rules_file << "\""
        << " own_rules=" << (s.own_rules != nullptr) << " rules=" << (s.rules != nullptr);
    const ReportChoice& r = s.reports;
    out << " reports: mbc=" << int(r.write_mbc) << " mbl=" << int(r.write_mbl)
        << " ifo=" << int(r.write_ifo) << " tch=" << int(r.write_tch) << " mls=" << int(r.write_mls)
        << " mmp=" << int(r.mmp_mode) << " json=" << int(r.write_json) << " html=" << int(r.write_html)
        << " percent=" << int(r.show_percent) << " zero=" << int(r.show_zero)
        << " band_list=" << int(r.mmp_band_list) << " ahr=" << int(r.ahr_order)
        << " overwrite_all=" << int(r.overwrite_all);
    const ConsoleChoice& c = s.console;
    out << " console: charset=" << int(c.charset) << " english=" << int(c.english)
        << " japanese=" << int(c.japanese) << " counter=" << int(c.show_counter);
    const LogFacts& l = s.log;
    out << " log: format=" << int(l.format) << " wide=" << int(l.wide_layout) << " bom=" << int(l.bom)
        << " utf8=" << int(l.utf8) << " jst=" << int(l.cabrillo_jst) << " headless=" << int(l.headless);
    const RunMode& m = s.mode;
    out << " mode: help=" << int(m.help_requested) << " full_help=" << int(m.full_help_requested)
        << " version=" << int(m.version_requested) << " cross=" << int(m.cross_check)
        << " serve=" << int(m.serve);
    return out.str();
}

inline Settings defaults() {
    Settings s;
    set_defaults(s);
    return s;
}

inline void vu(Settings& s) {
    s.flag_column = 1;
    s.band_count = 7;
}
inline void kcwa(Settings& s) {
    s.flag_column = 2;
    s.band_count = 2;
}

struct ParseCase {
    std::vector<const char*> args;  // after the program's name
    NameResult result;
    const char* log_name;
    std::function<void(Settings&)> change;
};

// Each case parsed into fresh defaults gives its result and its settings.
inline void expect_parses(const std::vector<ParseCase>& cases) {
    for (const ParseCase& c : cases) {
        std::vector<const char*> argv = {"talloga"};
        argv.insert(argv.end(), c.args.begin(), c.args.end());
        std::string trace;
        for (const char* a : argv) trace += std::string(a) + " ";
        SCOPED_TRACE(trace);
        Settings expected = defaults();
        c.change(expected);
        expected.log_name = c.log_name;
        Settings s = defaults();
        EXPECT_EQ(parse_arguments(s, static_cast<int>(argv.size()), argv.data()), c.result);
        EXPECT_EQ(describe(s), describe(expected));
    }
}

inline void rules_file(Settings& s, const std::string& path) { s.rules_file = path; }

// -RULES=FILE: the path after the word, whole; the one nearest the start
// wins; a path too long for its room is cut, so that opening it fails.
inline const std::string kLongRulesPath(kLogNameMax + 1, 'r');
inline const std::string kLongRulesArg = "-RULES=" + kLongRulesPath;
inline const std::vector<ParseCase> kRulesOptionCases = {
    {{"-RULES=my.toml", "LOG"}, NameResult::TAKEN, "LOG", [](Settings& s) { rules_file(s, "my.toml"); }},
    {{"/rules=c:x.toml"}, NameResult::NONE, "", [](Settings& s) { rules_file(s, "c:x.toml"); }},
    {{"-RULES=a b/r.toml"}, NameResult::NONE, "", [](Settings& s) { rules_file(s, "a b/r.toml"); }},
    {{"-RULES=a.toml", "-RULES=b.toml"}, NameResult::NONE, "", [](Settings& s) { rules_file(s, "a.toml"); }},
    {{"-RULES=", "LOG"}, NameResult::TAKEN, "LOG", [](Settings&) {}},
    {{"-Rules=a.toml"}, NameResult::NONE, "", [](Settings&) {}},
    {{"--RULES=a.toml"}, NameResult::NONE, "", [](Settings&) {}},
    {{"-RULES"}, NameResult::NONE, "", [](Settings&) {}},
    {{kLongRulesArg.c_str()}, NameResult::NONE, "",
     [](Settings& s) { rules_file(s, kLongRulesPath.substr(0, kLogNameMax)); }},
};
