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
    out << "band_offset=" << int(s.band_offset) << " flag_column=" << int(s.flag_column)
        << " log_name=\"" << std::string(s.log_name, strnlen(s.log_name, sizeof s.log_name))
        << "\" help=" << int(s.help_requested) << " wide=" << int(s.wide_layout)
        << " min_bands=" << int(s.min_bands) << " band_count=" << int(s.band_count)
        << " percent=" << int(s.show_percent) << " zero=" << int(s.show_zero)
        << " band_list=" << int(s.mmp_band_list) << " mbc=" << int(s.write_mbc)
        << " mbl=" << int(s.write_mbl) << " ifo=" << int(s.write_ifo)
        << " tch=" << int(s.write_tch) << " mls=" << int(s.write_mls)
        << " mmp=" << int(s.mmp_mode) << " ahr=" << int(s.ahr_order)
        << " counter=" << int(s.show_counter) << " format=" << int(s.log_format)
        << " bom=" << int(s.log_bom) << " jst=" << int(s.cabrillo_jst)
        << " charset=" << int(s.console_charset) << " english=" << int(s.english)
        << " japanese=" << int(s.japanese)
        << " overwrite_all=" << int(s.overwrite_all) << " full_help=" << int(s.full_help_requested)
        << " version=" << int(s.version_requested) << " json=" << int(s.write_json)
        << " first_day_given=" << int(s.first_day_given) << " first_day=" << s.first_day
        << " html=" << int(s.write_html) << " serve=" << int(s.serve)
        << " rules_file=\"" << std::string(s.rules_file, strnlen(s.rules_file, sizeof s.rules_file)) << "\"";
    return out.str();
}

inline Settings defaults() {
    Settings s;
    set_defaults(s);
    return s;
}

inline void vu(Settings& s) {
    s.band_offset = 6;
    s.flag_column = 1;
    s.band_count = 7;
}
inline void kcwa(Settings& s) {
    s.band_offset = 1;
    s.flag_column = 2;
    s.band_count = 2;
}

struct ParseCase {
    std::vector<const char*> args;  // after the program's name
    int result;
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
        std::strcpy(expected.log_name, c.log_name);
        Settings s = defaults();
        EXPECT_EQ(parse_arguments(s, static_cast<int>(argv.size()), argv.data()), c.result);
        EXPECT_EQ(describe(s), describe(expected));
    }
}

inline void rules_file(Settings& s, const std::string& path) { std::strcpy(s.rules_file, path.c_str()); }

// -RULES=FILE: the path after the word, whole; the one nearest the start
// wins; a path too long for its room is cut, so that opening it fails.
inline const std::string kLongRulesPath(kLogNameMax + 1, 'r');
inline const std::string kLongRulesArg = "-RULES=" + kLongRulesPath;
inline const std::vector<ParseCase> kRulesOptionCases = {
    {{"-RULES=my.toml", "LOG"}, NAME_TAKEN, "LOG", [](Settings& s) { rules_file(s, "my.toml"); }},
    {{"/rules=c:x.toml"}, NAME_NONE, "", [](Settings& s) { rules_file(s, "c:x.toml"); }},
    {{"-RULES=a b/r.toml"}, NAME_NONE, "", [](Settings& s) { rules_file(s, "a b/r.toml"); }},
    {{"-RULES=a.toml", "-RULES=b.toml"}, NAME_NONE, "", [](Settings& s) { rules_file(s, "a.toml"); }},
    {{"-RULES=", "LOG"}, NAME_TAKEN, "LOG", [](Settings&) {}},
    {{"-Rules=a.toml"}, NAME_NONE, "", [](Settings&) {}},
    {{"--RULES=a.toml"}, NAME_NONE, "", [](Settings&) {}},
    {{"-RULES"}, NAME_NONE, "", [](Settings&) {}},
    {{kLongRulesArg.c_str()}, NAME_NONE, "",
     [](Settings& s) { rules_file(s, kLongRulesPath.substr(0, kLogNameMax)); }},
};
