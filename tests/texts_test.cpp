// Every Japanese text's bytes must be the CP932 encoding of its UTF-8 text.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "platform.h"
#include "texts.h"

namespace {

// Each text is written out twice, as UTF-8 and as CP932 bytes, and this ties the two copies
// together in both directions. The EXPECT macros record a failure and go on, so one run lists all
// the wrong rows of a table. A failure is reported at a line of this helper, not of the loop that
// called it, so the streamed UTF-8 text is what tells which row is wrong.
void expect_cp932(const JaText& text) {
    EXPECT_EQ(utf8_to_cp932(text.utf8), std::string(text.sjis)) << text.utf8;
    // The way back is not implied by the way forth, because a conversion can lose characters. If a
    // character with no CP932 code became "?" and the stored bytes also held "?", the first
    // comparison would pass, while here "?" would not equal the original character.
    EXPECT_EQ(cp932_to_utf8(text.sjis), std::string(text.utf8)) << text.utf8;
}

}  // namespace

// Every console text, the ones only the full help shows included.
const ConsoleText* const kConsoleTexts[] = {
    &texts::kNotFound, &texts::kReadFailed, &texts::kBadFormat, &texts::kNoAdx, &texts::kUnknownOption, &texts::kUnknownOptionEnd,
    &texts::kOtherContest, &texts::kOtherContestMiddle, &texts::kOtherContestEnd, &texts::kNameExists,
    &texts::kNameExistsEnd, &texts::kHelpPointer, &texts::kKept, &texts::kNoMemory, &texts::kNoReport,
    &texts::kNameTooLong, &texts::kNoName, &texts::kPromptName, &texts::kPromptNoExt,
    &texts::kExists, &texts::kChoice, &texts::kWriteFailed,
    &texts::kHelpVu, &texts::kHelpKcwa, &texts::kHelpOne, &texts::kHelpPercent,
    &texts::kHelpZero, &texts::kHelpAhr, &texts::kHelpCounter, &texts::kHelpNoMbc,
    &texts::kHelpNoMbl, &texts::kHelpNoIfo, &texts::kHelpNoTch, &texts::kHelpNoMls,
    &texts::kHelpNoMmp, &texts::kHelpHourMap, &texts::kHelpBandList, &texts::kHelpHelp,
    &texts::kHelpKcj, &texts::kHelpJst, &texts::kHelpUtf8, &texts::kHelpSjis, &texts::kHelpEnglish,
    &texts::kHelpYes, &texts::kHelpJson, &texts::kHelpDate, &texts::kHelpShort, &texts::kHelpFull, &texts::kHelpVersion,
    &texts::kHelpSpelling, &texts::kHelpHtml, &texts::kHelpCross, &texts::kHelpRules,
    &texts::kRulesFrom, &texts::kRulesFromEnd, &texts::kRulesOriginal,
    &texts::kCrossBadExchange, &texts::kCrossBadMajority, &texts::kCrossBusted, &texts::kCrossBustedKnown,
    &texts::kCrossNil, &texts::kCrossNilNearest, &texts::kCrossMinutes, &texts::kCrossUnique,
    &texts::kCrossUniqueUnconfirmed, &texts::kCrossNoLogUnconfirmed, &texts::kCrossOtherBand, &texts::kCrossDupe,
    &texts::kCrossRejected,
    &texts::kCrossNotCounted, &texts::kCrossMiscopied, &texts::kCrossRight, &texts::kCrossEvidence,
    &texts::kCrossBadExchangeSlip, &texts::kCrossClock, &texts::kCrossClockHours, &texts::kCrossClockMinutes,
    &texts::kCrossClockBehind, &texts::kCrossClockAhead, &texts::kCrossClockInUtc, &texts::kCrossClockInJst,
    &texts::kCrossClocks,
    &texts::kCrossNoLog, &texts::kCrossNotFolder, &texts::kCrossTooLarge, &texts::kCrossChanged,
    &texts::kCrossNotACall, &texts::kCrossResultsIn, &texts::kCrossCheckLogs,
    &texts::kHelpJapanese,
    &texts::kScoreHead, &texts::kScorePoints, &texts::kScoreMults, &texts::kScoreClaimed,
    &texts::kScoreDiffers, &texts::kEmptyLog, &texts::kFirstLineHead, &texts::kFirstLineTail,
    &texts::kHeaderLikeQso,
    &texts::kPageZones, &texts::kPageOwnCodes, &texts::kPageLog, &texts::kPageFormat, &texts::kPageContest, &texts::kPagePeriod,
    &texts::kPageCall, &texts::kPageCategory, &texts::kPageScore, &texts::kPagePoints,
    &texts::kPageMults, &texts::kPageClaimed, &texts::kPageClaimDiffers, &texts::kPageHours,
    &texts::kPageFixedNarrow, &texts::kPageFixedWide, &texts::kPageJarlR2, &texts::kPageJarlR1,
    &texts::kPageBands, &texts::kPageRate, &texts::kPageBandHour, &texts::kPageMultMap,
    &texts::kPageMultiBand, &texts::kPageRejected, &texts::kPageWarnings, &texts::kPageBand,
    &texts::kPageQsos, &texts::kPagePointsHead, &texts::kPageMultsHead, &texts::kPageRatio,
    &texts::kPageTotal, &texts::kPageLine, &texts::kPageReason, &texts::kPageWhy,
    &texts::kPageAsRead, &texts::kPageCumulative, &texts::kPageNotWorked, &texts::kPageBandCount,
    &texts::kPageOneBand, &texts::kPageStations, &texts::kPageNoStation, &texts::kPageNoRejected,
    &texts::kPageNoWarning, &texts::kWhyClub, &texts::kWhyTime, &texts::kWhyTimeOver,
    &texts::kWhyArea, &texts::kWhyBand, &texts::kWhyPoints, &texts::kWhyZero, &texts::kWhyCall,
    &texts::kWhyDupe, &texts::kPageFirstQso, &texts::kWhyForm, &texts::kWhyCallForm, &texts::kWhyOtherArea,
    &texts::kPageCrossTitle, &texts::kPageLogsUsed, &texts::kPageRank, &texts::kPageClaimedHead, &texts::kPageCheckedHead,
    &texts::kPageFinalHead, &texts::kPageBusted, &texts::kPageBadExchange, &texts::kPageClock, &texts::kPageNotUsed, &texts::kPageReplacedBy, &texts::kPageFinalScore, &texts::kPageVerdict, &texts::kPageNoneRemoved, &texts::kPageNoMiscopied, &texts::kPageAllResults,
};

// Covers the encoding only. The same table feeds EveryConsoleTextHasAnAsciiForm, so a text added
// to it must also have a non-empty, one-line ASCII English form.
TEST(Cp932Texts, MessagesAndHelp) {
    for (const ConsoleText* text : kConsoleTexts) expect_cp932(*text);
    // Checked by name and not through the table, so the tests of English forms do not apply to it.
    expect_cp932(texts::kFullWidthSpace);
}

// The cross-check's result files: parts of lines, some of them empty in
// one language, and the heading of two lines.
const ConsoleText* const kResultsTexts[] = {
    &texts::kCrossCategoryNotStated, &texts::kCrossCategoryUnknown, &texts::kResultsCrossOf,
    &texts::kResultsLogsUsed, &texts::kResultsLogsUsedEnd, &texts::kResultsCategory, &texts::kResultsNotUsed,
    &texts::kResultsReplacedBy, &texts::kResultsNotALog, &texts::kReportSent, &texts::kReportClaimed,
    &texts::kReportChecked, &texts::kReportFinal, &texts::kReportQsos, &texts::kReportPoints, &texts::kReportMults,
    &texts::kReportScore, &texts::kReportClock, &texts::kReportClockEnd, &texts::kReportLine, &texts::kResultsHeading,
};

// Looser than the tests of the other tables: an empty English form is accepted, since the loop
// over its characters then runs zero times, and a line break is allowed.
TEST(Cp932Texts, CrossResultTexts) {
    for (const ConsoleText* text : kResultsTexts) {
        expect_cp932(*text);
        // The range is the printable ASCII characters, space (0x20) to tilde (0x7e); a tab or DEL
        // fails. A byte of 0x80 or more fails whether char is signed or not: as a negative value
        // it is below 0x20, as a positive one it is above 0x7e.
        for (char c : text->en) EXPECT_TRUE((c >= 0x20 && c < 0x7f) || c == '\n') << text->en;
    }
    // These are plain JaText values with no English form to look at, so only their bytes are
    // compared.
    for (const JaText& word : texts::kVerdictWords) expect_cp932(word);
}

// The web intake's pages and console lines.
const ConsoleText* const kServeTexts[] = {
    &texts::kServeNoServer, &texts::kServeFormTitle, &texts::kServeLogFile, &texts::kServeCall, &texts::kServeName, &texts::kServeEmail, &texts::kServeRemark, &texts::kServeSubmit, &texts::kServeDeadline, &texts::kServeDeadlinePassed, &texts::kServeListTitle, &texts::kServeNoneYet, &texts::kServeReceived, &texts::kServeReceiptTitle, &texts::kServeNumber, &texts::kServeStation, &texts::kServeFormCall, &texts::kServeFormCategory, &texts::kServeCallDiffers, &texts::kServeCategoryDiffers, &texts::kServeKeepReceipt, &texts::kServeErrorTitle, &texts::kServeTooLarge, &texts::kServeNoFile, &texts::kServeNotLog, &texts::kServeNoCall, &texts::kServeBadCall, &texts::kServeBadCategory, &texts::kServeBadText, &texts::kServeBadToken, &texts::kServeBadRequest, &texts::kServeStoreFailed, &texts::kServeNotFound, &texts::kServeBack, &texts::kServeCommittee, &texts::kServeKey, &texts::kServeSignIn, &texts::kServeBadKey, &texts::kServeSubmissions, &texts::kServeStatus, &texts::kServeLatest, &texts::kServeSuperseded, &texts::kServeDownload, &texts::kServeRunCross, &texts::kServePublish, &texts::kServePublished, &texts::kServeResults, &texts::kServeNoResults, &texts::kServeCrossFailed, &texts::kServePublicResults, &texts::kServeKeyLine, &texts::kServeListening, &texts::kServeNoStore, &texts::kServeBadOption, &texts::kServeNoBind, &texts::kServeHelpServe, &texts::kServeHelpPort, &texts::kServeHelpBind, &texts::kServeHelpDeadline, &texts::kServeHelpMaxLog, &texts::kServeHelpNewKey,
};

TEST(Cp932Texts, ServerTexts) {
    for (const ConsoleText* text : kServeTexts) {
        expect_cp932(*text);
        // Needed beside the character loop, which would pass an empty text without checking
        // anything. The message shows the Japanese text because the English one is empty when this
        // fails.
        EXPECT_FALSE(text->en.empty()) << text->utf8;
        // No line break is allowed here, unlike in the result files' texts.
        for (char c : text->en) EXPECT_TRUE(c >= 0x20 && c < 0x7f) << text->en;
    }
}

// The faults of a definition: each form has the same words of the file in
// it (%1, %2), so that no language says less.
const ConsoleText* const kDefinitionTexts[] = {
    &texts::kRulesUnknownField, &texts::kRulesNoSection, &texts::kRulesNotSection, &texts::kRulesMissing,
    &texts::kRulesNotText, &texts::kRulesEmpty, &texts::kRulesNotNumber, &texts::kRulesOutOfRange,
    &texts::kRulesNotFlag, &texts::kRulesNotTexts, &texts::kRulesNoKind, &texts::kRulesNoZone,
    &texts::kRulesNoClass, &texts::kRulesNoOption, &texts::kRulesBadOption, &texts::kRulesLastBeforeFirst,
    &texts::kRulesBadStart, &texts::kRulesBadDay, &texts::kRulesBadReason, &texts::kRulesNoBand,
    &texts::kRulesNotSections, &texts::kRulesTooManyBands, &texts::kRulesBadBandName, &texts::kRulesNoRange,
    &texts::kRulesBadRange, &texts::kRulesRangeOrder, &texts::kRulesOverlaps, &texts::kRulesOtherBand,
    &texts::kRulesNamesNoBand, &texts::kRulesNeedsAreas, &texts::kRulesNeedsContinents, &texts::kRulesNotCodes,
    &texts::kRulesNotCode, &texts::kRulesBadCode, &texts::kRulesTwice, &texts::kRulesTooManyOwnCodes, &texts::kRulesCodeIsZone,
    &texts::kRulesTooManyCodes, &texts::kRulesNoPointsRow, &texts::kRulesBadPointsRow, &texts::kRulesNoPoints,
    &texts::kRulesNotMultKind, &texts::kRulesNobodySends, &texts::kRulesBadPer, &texts::kRulesMultTwice,
    &texts::kRulesNotBandOfContest, &texts::kRulesNotCabrillo, &texts::kRulesDefaultTwice, &texts::kRulesNoToml,
    &texts::kRulesCannotOpen, &texts::kRulesCannotRead,
};

// Three forms of each fault are held against each other: the UTF-8 and CP932 ones must carry the
// same marks as the English one, in the same order.
TEST(Cp932Texts, DefinitionFaults) {
    // Joins the marks of a form into one string in the order they stand: "%1: no %2" gives "%1%2",
    // and a form with %2 first gives "%2%1". A translation that swaps, drops or repeats a mark
    // therefore fails, even if its wording reads well.
    const auto marks = [](std::string_view form) {
        std::string found;
        for (std::size_t at = form.find('%'); at != std::string_view::npos; at = form.find('%', at + 1))
            found += form.substr(at, 2);
        return found;
    };
    for (const ConsoleText* text : kDefinitionTexts) {
        expect_cp932(*text);
        for (char c : text->en) EXPECT_TRUE(c >= 0x20 && c < 0x7f) << text->en;
        EXPECT_EQ(marks(text->utf8), marks(text->en)) << text->en;
        // Searching the raw bytes works because the second byte of a two-byte CP932 character is
        // 0x40 or higher, so it can't be mistaken for "%" (0x25) or a digit.
        EXPECT_EQ(marks(text->sjis), marks(text->en)) << text->en;
    }
}

TEST(EnglishTexts, EveryConsoleTextHasAnAsciiForm) {
    for (const ConsoleText* text : kConsoleTexts) {
        EXPECT_FALSE(text->en.empty()) << text->utf8;
        for (char c : text->en) EXPECT_TRUE(c >= 0x20 && c < 0x7f) << text->en;
    }
}

// Byte counts serve as column counts here. An ASCII character is one byte and one column, and a
// full-width character is two bytes in CP932 and two columns on a console. The UTF-8 size would
// not do, as such a character takes three bytes there.
TEST(EnglishTexts, SideBySideHelpColumnsStayAligned) {
    // The short help prints these three before a second option on the line.
    for (const ConsoleText* text : {&texts::kHelpNoIfo, &texts::kHelpNoMls}) {
        // kHelpNoMbc is the measure for the other two, so a change to its length means padding
        // them to match, in each language separately.
        EXPECT_EQ(text->en.size(), texts::kHelpNoMbc.en.size()) << text->en;
        EXPECT_EQ(text->sjis.size(), texts::kHelpNoMbc.sjis.size()) << text->utf8;
    }
}

TEST(Cp932Texts, AreaNamesFitTheirField) {
    // Lives outside the loop so that it gathers the codes of all rows; insert reports false in its
    // second member when a code is already there.
    std::set<std::string> codes;
    for (const texts::AreaName& row : texts::kAreaNames) {
        expect_cp932(row.name);
        // Six bytes hold three full-width characters of two bytes each. Shorter names pass, and
        // the limit applies to name alone, not to rest.
        EXPECT_LE(row.name.sjis.size(), 6u) << row.name.utf8;
        // An empty rest is allowed and skipped.
        if (!row.rest.sjis.empty()) expect_cp932(row.rest);
        // The area table finds its names by code, so no code may stand twice.
        EXPECT_TRUE(codes.insert(row.code).second) << row.code;
    }
}
