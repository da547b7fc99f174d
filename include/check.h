// Log checking: contest tables, the QSO checker and the station list.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "contest.h"
#include "platform.h"
#include "settings.h"
#include "tally.h"

// ---- contest reference tables

// How an area code counts in one contest.
enum AreaFlag : std::uint8_t {
    AREA_INVALID = 0,    // not a multiplier of the contest
    AREA_DOMESTIC = 1,   // a Japanese station's exchange, 1 point
    AREA_CONTINENT = 2,  // a foreign station's exchange, 5 points
};

struct AreaRecord {
    char code[3];
    std::string_view name;       // Shift-JIS, at most three double-byte characters
    std::string_view name_rest;  // the rest of a name cut to fit, else empty
    AreaFlag flags[3];           // per contest, by flag column
};

inline constexpr int kBandCountAll = 13;

struct BandRecord {
    const char* log_name;
    const char* console_label;  // five characters
    const char* report_label;   // four characters
    long low_khz, high_khz;     // the frequencies that belong to the band
    const char* other_names;    // blank-separated, as the text log formats write it
};

extern const AreaRecord kAreaTable[kAreaCount];
extern const BandRecord kBandTable[kBandCountAll];

// The contest; also the flag column of its area flags.
enum ContestVariant : std::uint8_t { KCJ = 0, VU = 1, KCWA = 2 };
inline constexpr int kContestCount = 3;

// What sets the contests apart besides their area flags.
struct ContestRecord {
    const char* short_name;    // as the JSON result names it
    std::uint8_t band_offset;  // its first band in the band table
    std::uint8_t band_count;   // its bands follow on from there
    std::uint8_t first_hour;   // clock hour of contest minute 0
    std::uint8_t hours;        // length of the time window
    const char* title;         // its full name
};

extern const ContestRecord kContestTable[kContestCount];
inline constexpr int kMinutesPerDay = 24 * 60;

// The running contest, from the settings that the contest options set.
inline ContestVariant contest_variant(const Settings& settings) {
    return static_cast<ContestVariant>(settings.flag_column);
}
inline const ContestRecord& contest_record(ContestVariant variant) { return kContestTable[variant]; }
// Sets the contest's fields of the settings together: its flag column, its
// band count and its rules.
void set_contest(Settings& settings, ContestVariant variant);

// Up to four bytes as one number, the first one lowest, zero-filled.
constexpr std::uint32_t packed(std::string_view text) {
    std::uint32_t value = 0;
    for (std::size_t i = text.size() < 4 ? text.size() : 4; i-- > 0;)
        value = value << 8 | static_cast<unsigned char>(text[i]);
    return value;
}

// A log name of at most four bytes right-aligned in four columns, as one
// number.
constexpr std::uint32_t packed_column(std::string_view name) {
    std::uint32_t value = 0;
    const std::size_t blanks = name.size() < 4 ? 4 - name.size() : 0;
    for (std::size_t i = 4; i-- > 0;)
        value = value << 8 | (i < blanks ? ' ' : static_cast<unsigned char>(name[i - blanks]));
    return value;
}

std::optional<int> find_area_code(const char* code);  // area index by the exact code
// The lookups of the band table give an absolute band number, none where
// the table has no such band.
std::optional<int> find_band_name(std::string_view band_text);
// The band whose log name the four bytes hold right-aligned, blanks before
// it; none for any other bytes.
std::optional<int> find_band_column(std::string_view column);
// The log name, one of the band's other names, either with "MHz" after it,
// or a "GHz" written for "G".
std::optional<int> find_band_spelling(std::string_view band_text);
std::optional<int> find_band_khz(long khz);
// The report label with its unit, seven characters (" 3.5MHz", "  10GHz").
void copy_titled_label(int band_index, int band_offset, char* buffer);  // at least 8 bytes

// ---- the fields of one QSO, as a reader takes them from a line

struct QsoFields {
    char time[5];
    char call[11];
    char area_code[3];
    char band[5];
    char points[2];
    // A text log's word longer than its field: the field holds its start,
    // and the checks reject the line rather than take the cut word.
    bool call_too_long;
    bool exchange_too_long;
};

// ---- QSO checker

struct CheckContext;

enum class CheckResult : std::uint8_t { DONE, REJECTED, OUT_OF_MEMORY };
enum StationClass : std::uint8_t { DOMESTIC, FOREIGN, CLUB };

struct CheckedQso {
    char call[11];
    char base[11];
    std::int8_t band;
    std::uint8_t area;
    std::uint8_t points;
    std::int16_t minutes;
    std::int16_t hour;
    std::int16_t slot;
};

// Where a time field puts a QSO in the rules' window: its minute since the
// window's start, or why it has none.
enum class TimeFault : std::uint8_t { NONE, BAD_TIME, OUTSIDE_WINDOW };
struct ContestTime {
    TimeFault fault;
    int minutes;  // 0 unless fault is NONE
};

// ---- the dates of a text log

// Days since 1970-01-01 of "yyyy-mm-dd" or "yyyy/mm/dd"; false for a text of
// another shape or a day that the calendar does not have.
bool calendar_day(std::string_view date, std::int32_t& day);
// The day as "yyyy-mm-dd".
std::string day_text(std::int32_t day);
// The minutes since midnight of an HHMM time field; none for another text.
std::optional<int> clock_minutes(const char* time);
// The first day of the contest whose window holds the JST minute (counted
// from 1970-01-01 00:00); none when the minute lies in no window: the
// rules' window, on any day, or on the day they fix (the 3rd Saturday of
// August) unless any_day (-DATE= gave the day).
std::optional<std::int32_t> window_day(std::int64_t minute, const RulesInForce& rules, bool any_day = false);

// The call without portable designators; base holds at least 11 bytes.
void base_call(const char* call, char* base);
StationClass station_class(const char* base);
// Minutes since the start of the rules' window, or the time's fault; shift
// minutes are added to the clock first, across midnight.
ContestTime contest_minutes(const char* time, const RulesInForce& rules, int shift = 0);
// The area index; none for a code that is not valid in the contest or does
// not fit the station's class.
std::optional<int> find_area(const char* area_code, int flag_column, StationClass station);
// The band index within the contest's rules of a band field (its log name,
// blanks anywhere in the four columns dropped); none for another band.
std::optional<int> find_band(const char* band, const RulesInForce& rules);
// 5, 1 or 0 points; none for points the area is not due.
std::optional<int> check_points(char points, AreaFlag area_flag);
// The points due (none when 0), 0 for a claimed 0; none for other points.
std::optional<int> check_points(char points, int due);
// The note ends the line, before its line feed (empty: none).
void print_reject_line(const char* reason, const QsoFields& fields, std::string_view note = {});

// DONE for a line that was accepted or was a duplicate, REJECTED after its
// notice, OUT_OF_MEMORY when no station record could be made.
CheckResult check_line(const QsoFields& fields, CheckContext& context);
// The two halves of check_line. assess_line runs the checks, which need no
// run state: the reason word of the first that fails, or nullptr with the
// qso made. act_on_line prints and keeps the rejection, or records the QSO.
// The points follow the entrant's class.
const char* assess_line(const QsoFields& fields, const Settings& settings, CheckedQso& qso,
                        StationClass entrant = DOMESTIC);
CheckResult act_on_line(const char* reason, const CheckedQso& qso, const QsoFields& fields,
                        CheckContext& context);

// ---- station list

struct StationRecord {
    char logged_call[11];
    char base[11];
    bool worked[kBandSlots];
    std::int16_t band_time[kBandSlots];
    std::int16_t bands;
    std::int16_t sort_key;  // see station_sort_key
    std::uint8_t area;
    bool hit;  // worked on min_bands bands at least
};

// Gives back words that pages_alloc gave.
struct FreePages {
    std::size_t bytes = 0;
    void operator()(std::uint64_t* words) const { pages_free(words, bytes); }
};

// The worked stations. While the log is read a station is found by its
// base call through an index; the list order (more bands first, then sort
// key, then base call) is made by one sort, the first time the order is read
// after a change.
class StationList {
public:
    // Walks the order, which is kept as pairs of a sort key and a record
    // number; fetches records a few steps ahead, since the order visits them
    // far apart in memory.
    class Iterator {
    public:
        Iterator(const std::uint64_t* at, const std::uint64_t* end, const RecordStore& records)
            : at_(at), end_(end), records_(&records) {}
        StationRecord* operator*() const { return static_cast<StationRecord*>(records_->at(at_[1])); }
        Iterator& operator++() {
            at_ += 2;
            if (end_ - at_ > 2 * kAhead) __builtin_prefetch(records_->at(at_[2 * kAhead + 1]));
            return *this;
        }
        bool operator!=(const Iterator& other) const { return at_ != other.at_; }
        bool operator==(const Iterator& other) const { return at_ == other.at_; }

    private:
        static constexpr int kAhead = 8;
        const std::uint64_t* at_;
        const std::uint64_t* end_;
        const RecordStore* records_;
    };

    struct Range {
        Iterator first, last;
        std::size_t count;
        Iterator begin() const { return first; }
        Iterator end() const { return last; }
        std::size_t size() const { return count; }
        bool empty() const { return count == 0; }
    };

    StationList() = default;
    // A list for many short logs in turn, with clear between them: its
    // records in small pages, of which a short log touches only a few.
    struct ForShortLogs {};
    explicit StationList(ForShortLogs) : records_(sizeof(StationRecord), false) {}
    StationList(const StationList&) = delete;
    StationList& operator=(const StationList&) = delete;
    // Leaves the other list empty.
    StationList(StationList&& other) noexcept { *this = std::move(other); }
    StationList& operator=(StationList&& other) noexcept;

    // The records worked on at least min_bands bands, in list order: all of
    // them, or the head of the whole order that has enough bands. Throws
    // std::bad_alloc when there is no room to make the order.
    Range order(int min_bands = 0) const;
    std::size_t size() const { return records_.count(); }
    // A record by its number, in the order the records were made.
    const StationRecord* at(std::size_t number) const { return record(number); }

    StationRecord* find(const char* base) const;
    // Starts fetching the index slot of the base call, so that a lookup soon
    // after finds it at hand.
    void prefetch(const char (&base)[11]) const;
    // The record of the QSO's base call, found, or else made new (`added`)
    // from the QSO with the sort key of its base call; `number` is its
    // number. nullptr when a new record finds no memory; the list is then as
    // it was.
    StationRecord* find_or_add(const CheckedQso& qso, bool ahr_order, bool& added, std::size_t& number);
    // Empty again for another log, its storage kept: a list reused takes
    // no new pages for each log.
    void clear();
    // A record's bands changed: the order is made again when next read.
    void changed() { sorted_ = false; }
    // A guess of how many stations the list will hold: the index is made
    // that large at once, instead of growing there step by step.
    void expect(std::size_t stations) { expected_ = stations; }
    // From now on, the line of the QSO that first worked each band of a
    // station is kept too, for a dupe to point at. Only for an empty list.
    // The lines lie apart from the records, which keep their size.
    void keep_first_lines() {
        if (size() == 0) keep_lines_ = true;
    }
    // The lines of the record with this number, by band (0 where the band
    // is not worked), or nullptr when they are not kept.
    std::uint32_t* first_lines(std::size_t number) const {
        return keep_lines_ ? lines_.get() + number * kBandSlots : nullptr;
    }

private:
    struct FreeWords {
        void operator()(std::uint64_t* words) const { std::free(words); }
    };
    // Grown with realloc, so that the pages already in use stay in use.
    using Words = std::unique_ptr<std::uint64_t[], FreeWords>;
    // In pages of their own, large pages for a large index.
    using PageWords = std::unique_ptr<std::uint64_t[], FreePages>;

    StationRecord* record(std::size_t number) const {
        return static_cast<StationRecord*>(records_.at(number));
    }
    static bool resize(Words& words, std::size_t count);  // false: no room, words kept
    bool grow();
    void sort(int min_bands) const;
    void index_again() const;

    struct FreeLines {
        void operator()(std::uint32_t* lines) const { std::free(lines); }
    };
    // Room for the first lines of one more record: false when there is none.
    bool room_for_lines();

    RecordStore records_{sizeof(StationRecord)};
    // The first lines, kBandSlots for each record by number, in room for
    // lines_room_ records; grown with realloc.
    bool keep_lines_ = false;
    std::unique_ptr<std::uint32_t[], FreeLines> lines_;
    std::size_t lines_room_ = 0;
    std::size_t capacity_ = 0;  // records that the index has room for
    std::size_t expected_ = 0;
    // The index by base call: 2 * capacity_ slots of open addressing. The
    // sort borrows them as room for its work, and then they are made again
    // when next needed.
    PageWords slots_;
    mutable bool indexed_ = true;
    // The order made by the sort: a key and a record number for each record
    // in it, in order_words_ words of room.
    mutable Words order_;
    mutable std::size_t order_words_ = 0;
    mutable bool sorted_ = true;
    mutable int sorted_from_ = 0;         // the min_bands of the order made
    mutable std::size_t sorted_count_ = 0;  // the records in it
};

enum MismatchKind { MISMATCH_CALL, MISMATCH_AREA };

// What checking the log found, kept for the JSON result (-JSON): each
// rejected line and each warning, with its physical line number and the
// whole line as read.  Only these lines are kept, so that a long log costs
// nothing more; each is kept as a few bytes and its texts, one after another
// in large blocks, since a log may reject millions of lines.
class RunFindings {
public:
    // One finding as kept: views into the blocks, valid while they stay.
    struct Finding {
        bool rejected;      // else a warning of the kind
        MismatchKind kind;  // of a warning
        std::uint32_t line;
        std::uint32_t first_line;  // a dupe's: the line of the QSO it repeats, else 0
        std::string_view word;     // the reason word, or the call column without its blanks
        std::string_view text;
    };

    RunFindings() = default;
    RunFindings(const RunFindings&) = delete;
    RunFindings& operator=(const RunFindings&) = delete;

    // Keep a finding; throw std::bad_alloc when there is no room, and the
    // findings are then as they were.
    void add_rejection(std::uint32_t line, std::string_view reason, std::string_view text,
                       std::uint32_t first_line = 0);
    void add_warning(std::uint32_t line, MismatchKind kind, std::string_view call, std::string_view text);
    // Every finding in the order it was kept.
    template <class Visit>
    void visit(Visit&& visit) const {
        for (const Block& block : blocks_)
            for (std::size_t at = 0; at < block.used;) visit(read(block, at));
    }

    std::string log_path;  // the name the log was opened by
    std::size_t log_lines = 0;

private:
    struct Block {
        std::unique_ptr<char[]> bytes;
        std::size_t size = 0, used = 0;
    };
    void add(std::uint8_t tag, std::uint32_t line, std::uint32_t first_line, std::string_view word,
             std::string_view text);
    static Finding read(const Block& block, std::size_t& at);

    std::vector<Block> blocks_;
};

// What a log states of its entrant, where its format says it: empty
// otherwise. The readers fill it, in the bytes of the lines they read (CP932
// for a text log, after a UTF-8 one is converted); LOG.json and the
// cross-check read it.
struct LogEntrant {
    std::string call;      // own call as stated (summary sheet, Cabrillo or ADIF header)
    std::string category;  // the category code or name, Cabrillo's CATEGORY-* lines joined
    std::string sent;      // the sent exchange (area code) of the rows, where they give one
};

struct CheckContext;

// One QSO line as checking ended it: accepted (reason nullptr), a duplicate
// ("DUPE!!", with the QSO made) or rejected (qso nullptr). The line's number
// and text are the context's.
struct CheckedLine {
    const QsoFields& fields;
    const char* reason;
    const CheckedQso* qso;
};

// Takes every QSO line of a log, for a run that keeps them all (the
// cross-check); false when memory ran out.
struct LineSink {
    bool (*take)(void* keeper, const CheckContext& context, const CheckedLine& line);
    void* keeper;
};

// The run objects that checking a line reads and changes.
struct CheckContext {
    const Settings& settings;
    StationList& stations;
    Tally& tally;
    RunCounters& counters;
    // The line being checked: its number in the file, from 1, and its text.
    std::uint32_t line_number = 0;
    std::string_view line_text;
    RunFindings* findings = nullptr;  // only with -JSON
    LogEntrant* entrant = nullptr;    // filled where the format states it
    // With a sink, every QSO line goes to it and no rejection is printed.
    const LineSink* sink = nullptr;
    // A terminal shows the line of each rejection and warning; the station
    // list must then keep its first lines (keep_first_lines).
    bool show_lines = false;
    // What a text log's row states beside its fields: the sent exchange
    // (empty where it has none), and whether its time was read as UTC.
    std::string_view line_sent = {};
    bool line_utc = false;
    // The sponsor mode's call from the log's file name: the entrant's where
    // the log states none.
    std::string_view named_call = {};
};

// ---- findings

// What checking found of one QSO line, said once: the verdict on the line,
// or a warning that its station was logged before with another call text or
// area. The console shows the rejections and warnings (unless the run has a
// sink), the run's findings keep them, and a sink takes every verdict.
enum class FindingKind : std::uint8_t { ACCEPTED, DUPE, REJECTED, CALL_MISMATCH, AREA_MISMATCH };

struct Finding {
    FindingKind kind;
    const QsoFields& fields;
    const char* reason = nullptr;            // a rejection's reason word, "DUPE!!" for a dupe
    const CheckedQso* qso = nullptr;         // the QSO made: all but a rejection
    std::uint32_t first_line = 0;            // a dupe's: the line of the QSO it repeats, when known
    const StationRecord* station = nullptr;  // a warning's: the station as first logged
    // A rejected row's own words, which the console shows in place of the
    // fields taken from them (a row of a text format); else nullptr.
    const std::string* words = nullptr;
};

// Hands the finding on the line being checked to each that takes it: false
// when memory ran out.
bool tell(const CheckContext& context, const Finding& finding);
// Tells the line's rejection for the reason: REJECTED, or OUT_OF_MEMORY.
CheckResult reject_line(const char* reason, const QsoFields& fields, CheckContext& context,
                        const std::string* words = nullptr);

// Finds or makes the station's record, rejects a duplicate, registers the
// band and tallies the QSO: DONE, or OUT_OF_MEMORY, with nothing changed when
// no record could be made (after the QSO when its note for the JSON result
// could not be kept).
CheckResult record_qso(const CheckedQso& qso, const QsoFields& fields, CheckContext& context);
// The key that orders Japanese calls by call area and prefix (its layout is
// described where it is made).
std::int16_t station_sort_key(const char* base, bool ahr_order);
// 0 to 8 for the digits 1 to 9, 10 for 0; none for another character.
std::optional<int> area_digit_index(char c);

// ---- the contest rules a run follows

struct ContestRules;

// Multiplier numbers: the rows of the area table, then the CQ zones 1 to
// 40, then the codes a definition has that the table does not, in the
// definition's order.
inline constexpr int kZoneNumberBase = kAreaCount;
inline constexpr int kOwnNumberBase = kZoneNumberBase + kZoneCount;
inline constexpr int kMultNumbers = kMultSlots;
inline constexpr std::uint8_t kNoMultiplier = 0xff;  // an exchange that counts for nothing
// A multiplier number the rules have no code for: code_index is looked up
// for every zone a log sends, so it stays a plain array.
inline constexpr std::int16_t kNoCodeIndex = -1;
static_assert(kOwnNumberBase + kRulesMaxOwnCodes == kMultNumbers, "own codes fill the numbers a byte holds");

// A code of the definition that the area table does not have (or has as
// another kind), with the number it counts under.
struct OwnCode {
    char code[3];
    std::uint8_t number;
    bool sent[2];  // by the class: whether a station of it may send the code
};

// What checking and the reports look up in a contest's rules, made once.
struct RulesInForce {
    const ContestRules* rules;
    std::uint64_t serial;  // the rules record's
    std::uint8_t band_count;
    // Each band's log name as four bytes, zero-filled and right-aligned in
    // blanks: a band field is matched as one number.
    std::uint32_t band_names[kRulesMaxBands];
    std::uint32_t band_columns[kRulesMaxBands];
    int window_start;   // JST clock minute of contest minute 0
    int window_length;  // minutes
    int mult_count;            // multiplier numbers a tally needs
    std::vector<int> numbers;  // the multiplier number of each code, in the rules' order
    std::vector<OwnCode> own_codes;  // the rules' codes of their own, by number
    std::int16_t code_index[kMultNumbers];  // by multiplier number: its code in the rules, or kNoCodeIndex
    MultCount counts[2][kMultNumbers];      // by the entrant's class: how each number counts
    bool fixed_stations;  // club and special stations as station_class tells them
    // Looked up for every line, so kept here and not in the rules' strings:
    ExchangeKind sends[2];                  // by the station's class: what it sends
    bool area_sent[2][kAreaCount];          // by the class: the area codes it may send
    std::uint8_t points[2][2];              // by the entrant's class and the station's
};

// The rules of the three original contests, as the tables give them.
const ContestRules& original_rules(ContestVariant variant);
// Whether the rules are an original contest's: its table-made record, or a
// built-in definition of the original rules.
bool is_original_rules(const ContestRules& rules);
// The multiplier number of a zone: "03", or "3" where the log leaves out the
// zero; none for another text.
std::optional<int> find_zone(const char* code);
// The rules in force for a rules record, made the first time it is asked for.
const RulesInForce& rules_in_force(const ContestRules& rules);
// The run follows the rules: its band fields come from them.
void set_rules(Settings& settings, const ContestRules& rules);
// What a text log writes for a band, found among the rules' bands (a log
// name or another name, with MHz or GHz after it or not; a frequency in
// kHz): the band's log name. A band of the band table that the rules do not
// have gives the table's name, so that the line is rejected showing it;
// empty where neither has the band, or where the table's name is one of
// the rules' bands (3.7 MHz where 3.5 MHz ends at 3580 kHz).
std::string_view band_of_word(std::string_view word, const RulesInForce& rules);
std::string_view band_of_khz(long khz, const RulesInForce& rules);
// The band's five-character label on the console (" 1.9M", "  10G").
void print_console_label(int band_index, const RulesInForce& rules);
// The multiplier number the area table or the CQ zones give a code of the
// rules; none for a code of the rules' own.
std::optional<int> table_number(const ExchangeCode& code);
// The code of a multiplier number: "TK", a zone's two digits ("03"), or a
// code of the rules' own; empty for a number they do not have.
const char* code_text(int number, const RulesInForce& rules);
// The Shift-JIS name of a multiplier number's code as the rules give it;
// empty for a zone and a number they do not have.
std::string_view code_name_sjis(int number, const RulesInForce& rules);
// The same in UTF-8.
std::string_view code_name(int number, const RulesInForce& rules);
// The class of a station as the rules tell it: CLUB for a club or special
// station that they reject.
StationClass rules_station_class(const char* base, const RulesInForce& rules);
// The multiplier number of the received code, kNoMultiplier for an
// exchange that is no multiplier; none when the station may not send it.
std::optional<int> find_code(const char* code, const RulesInForce& rules, StationClass station);
// The number of a code of the rules' own that a station of the class
// (kClassDomestic, kClassForeign; -1 for either) may send; none for another.
std::optional<int> find_own_code(const char* code, const RulesInForce& rules, int sender);
// The points of a QSO of the entrant with the station.
int rules_points(const RulesInForce& rules, StationClass entrant, StationClass station);
// The multiplier number of any code of the area table, or of a zone where
// the rules have zones; none for another text.
std::optional<int> any_code(const char* code, const RulesInForce& rules);
// How a log states its category: a JARL summary sheet's <CATEGORYCODE>, or
// Cabrillo's CATEGORY-* values joined by blanks.
enum StatedCategory : std::uint8_t { STATED_CODE, STATED_CABRILLO };
// The category of the rules that the log's stated category puts it in: the
// first, in order, that takes the entrant's class and whose JARL codes hold
// the stated code, or one of whose Cabrillo sets the stated values fit, any
// case. A log that states none is in the default category, or the first that
// takes its class. nullptr where no category fits.
const CategoryRule* category_of_log(const ContestRules& rules, std::string_view stated, StatedCategory form,
                                    StationClass entrant);
// The entrant's class from its call: a log that states none is a Japanese
// entrant's.
StationClass entrant_class(const std::string& call);
// The points that a text format leaves to the program, from the code and
// the rules (a blank for a code they do not know).
void infer_points(QsoFields& fields, const Settings& settings, StationClass entrant);
// Points that are a Japanese entrant's for the code become the entrant's:
// a text log's rows are read before it is known whose log it is.
void refer_points_to(QsoFields& fields, const Settings& settings, StationClass entrant);
// The score under the rules: points times multipliers, or the points alone
// where the rules have no multipliers.
std::int64_t rules_score(const BandStats& total_stats, const RulesInForce& rules);
// How each multiplier counts for the entrant.
void set_tally_counts(Tally& tally, const RulesInForce& rules, StationClass entrant);
