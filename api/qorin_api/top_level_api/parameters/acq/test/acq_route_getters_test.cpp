/*
 * Exercises the getters of signal routes and the setter for the trigger source of a frequency
 * output. The getters are looked up by property name in the acquisition property table when the
 * file's constants are initialised, and each call names a board and a route through two target
 * parts. Tests write codes straight into the stored settings and compare the printed text, or call
 * the setter and look at the stored code and the route flag. The setter side also needs a tree
 * group such as "FreqOut1", whose elements list the permitted sources.
 */
#include "qorin_api/top_level_api/parameters/acq/acq_getters.h"

#include "acq_row_test_support.h"
#include "acq_test_fixture.h"
#include "qorin_api/model/result_codes/api_error_code.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace acq_route_getters_test {

using namespace acq_test;

using RouteGetter = int (*)(const TargetPart&, const TargetPart&, const std::string&, std::string&);

// The route rows' getters.
const RouteGetter GetSource = acq_rows::routeGetter("Source");
const RouteGetter GetGlitchFilt = acq_rows::routeGetter("GlitchFilt");
const RouteGetter GetDivider = acq_rows::routeGetter("Divider");
const RouteGetter GetDivHigh = acq_rows::routeGetter("DivHigh");
const RouteGetter GetInvertedInput = acq_rows::routeGetter("Inverted_Input");
const RouteGetter GetStartSync = acq_rows::routeGetter("StartSync");
const RouteGetter GetClkInterval = acq_rows::routeGetter("ClkInterval");
const RouteGetter GetClkDenom = acq_rows::routeGetter("ClkDenom");
const RouteGetter GetClkNum = acq_rows::routeGetter("ClkNum");
const RouteGetter GetContOut = acq_rows::routeGetter("ContinuousOutput");
const RouteGetter GetTrigSource = acq_rows::routeGetter("TrigSource");

TargetPart boardPart(int boardNo)
{
    return {0, boardNo, "BoardID", "BoardID"};
}

// The keyword selects the kind of route and the number the channel within it, so {"TRIG", 3}
// addresses the stored route kSigRouteTrig + 3.
TargetPart routePart(const char* keyword, int number)
{
    return {42, number, keyword, keyword};
}

class AcqRouteGetters : public ::testing::Test {
protected:
    AcqStoredSettings& acq() { return board.acq(); }
    // The text is passed by reference so that a caller can preset it and see whether a refused
    // call touched it. Each getter receives the same property name "prop", so the field it reads
    // cannot depend on that argument.
    int read(RouteGetter getter, const char* keyword, int number, std::string& text, int boardNo = 0)
    {
        return getter(boardPart(boardNo), routePart(keyword, number), "prop", text);
    }

    AcqBoardTree board;
};

// One call on a getter. The board is shared by the whole table, so a value stored by one case
// stays in place for the following ones.
struct RouteCase {
    RouteGetter getter;
    const char* keyword;
    int number;
    // Left null in the cases that are refused, since no stored value matters there.
    std::function<void(AcqStoredSettings&)> store;
    int result;
    const char* text; // the text after the call; "kept" when refused
};

// A refusal leaves the text alone, while a stored code without a name succeeds with an empty text:
// source 12 gives "" and result 0. The two outcomes must stay distinguishable.
TEST_F(AcqRouteGetters, EachGetterReadsItsRoutesAndRefusesTheOthers)
{
    // Signal codes are matched by their lower 16 bits: 0x5000d has 0x000d there, which is 13 and
    // prints as "PLL_CLK". Channel ranges depend on the keyword, for example 0 to 12 for "Star"
    // and 0 to 31 for "ExtSync". The code for a channel out of range depends on the getter too:
    // "FreqOut" 2 is answered with the IntSig code by ClkNum but with the SigRoute code by
    // ContinuousOutput. Number getters print special codes as plain digits, where sources and
    // switches print a word.
    const std::vector<RouteCase> cases {
        // Sources: signal words, whole codes, special codes, unnamed values.
        {GetSource, "TRIG", 3, [](auto& a) { a.SigRoute[kSigRouteTrig + 3].Source = 13; }, 0, "PLL_CLK"},
        {GetSource, "trig", 3, [](auto& a) { a.SigRoute[kSigRouteTrig + 3].Source = 0x5000d; }, 0,
         "PLL_CLK"},
        {GetSource, "TRIG", 3, [](auto& a) { a.SigRoute[kSigRouteTrig + 3].Source = 12; }, 0, ""},
        {GetSource, "TRIG", 3, [](auto& a) { a.SigRoute[kSigRouteTrig + 3].Source = kNotUsedCode; }, 0,
         "PARAM_NOT_USED"},
        {GetSource, "TRIG", 3, [](auto& a) { a.SigRoute[kSigRouteTrig + 3].Source = 0x7FFFF200; }, 0,
         "Off"},
        {GetSource, "TRIG", 8, nullptr, ERR_SIGROUTE_CHANNEL_NOT_VALID, "kept"},
        {GetSource, "Star", 12, [](auto& a) { a.SigRoute[kSigRouteStar + 12].Source = 84; }, 0,
         "FreqOut0"},
        {GetSource, "Star", 13, nullptr, ERR_SIGROUTE_CHANNEL_NOT_VALID, "kept"},
        {GetSource, "ExtSync", 31, [](auto& a) { a.SigRoute[kSigRouteExtSync + 31].Source = 255; }, 0,
         "Disable"},
        {GetSource, "ExtSync", 32, nullptr, ERR_SIGROUTE_CHANNEL_NOT_VALID, "kept"},
        {GetSource, "IntSig", 1, [](auto& a) { a.IntSig[1].Source = 16; }, 0, "IntSig0"},
        {GetSource, "IntSig", 2, nullptr, ERR_INTSIG_CHANNEL_NOT_VALID, "kept"},
        {GetSource, "StarHub", 0, [](auto& a) { a.SigRoute[kSigRouteStarHub].Source = 8; }, 0,
         "STAR_HUB"},
        {GetSource, "AUX", 1, [](auto& a) { a.SigRoute[kSigRouteAux].Source = 10; }, 0, "AUX"},
        {GetSource, "FreqOut", 0, nullptr, ERR_TARGET_UNKNOWN, "kept"},
        {GetSource, "AcqProp", 0, nullptr, ERR_TARGET_UNKNOWN, "kept"},
        // Switches.
        {GetStartSync, "IntSig", 0, [](auto& a) { a.IntSig[0].StartSync = 1; }, 0, "True"},
        {GetStartSync, "IntSig", 0, [](auto& a) { a.IntSig[0].StartSync = 0; }, 0, "False"},
        {GetStartSync, "IntSig", 0, [](auto& a) { a.IntSig[0].StartSync = 2; }, 0, ""},
        {GetStartSync, "TRIG", 0, nullptr, ERR_TARGET_UNKNOWN, "kept"},
        {GetInvertedInput, "IntSig", 1, [](auto& a) { a.IntSig[1].Inverted_Input = 1; }, 0, "True"},
        {GetInvertedInput, "IntSig", 2, nullptr, ERR_INTSIG_CHANNEL_NOT_VALID, "kept"},
        {GetGlitchFilt, "TRIG_IN", 0, nullptr, ERR_TARGET_UNKNOWN, "kept"},
        {GetGlitchFilt, "AcqClk", 0, [](auto& a) { a.SigRoute[kSigRouteAcqClk].GlitchFilt = 1; }, 0,
         "True"},
        {GetGlitchFilt, "LBR", 8, nullptr, ERR_SIGROUTE_CHANNEL_NOT_VALID, "kept"},
        {GetGlitchFilt, "IntSig", 1, [](auto& a) { a.IntSig[1].GlitchFilt = kNotUsedCode; }, 0,
         "PARAM_NOT_USED"},
        {GetContOut, "FreqOut", 1, [](auto& a) { a.FreqOut[1].ContinuousOutput = 0; }, 0, "False"},
        {GetContOut, "FreqOut", 2, nullptr, ERR_SIGROUTE_CHANNEL_NOT_VALID, "kept"},
        // Numbers, special codes included.
        {GetClkNum, "FreqOut", 1, [](auto& a) { a.FreqOut[1].ClkNum = 25; }, 0, "25"},
        {GetClkNum, "FreqOut", 1, [](auto& a) { a.FreqOut[1].ClkNum = kNotUsedCode; }, 0,
         "2147482624"},
        {GetClkNum, "FreqOut", 1, [](auto& a) { a.FreqOut[1].ClkNum = 0xFFFFFFFF; }, 0, "4294967295"},
        {GetClkNum, "FreqOut", 2, nullptr, ERR_INTSIG_CHANNEL_NOT_VALID, "kept"},
        {GetClkInterval, "FreqOut", 0, [](auto& a) { a.FreqOut[0].ClkInterval = 7; }, 0, "7"},
        {GetClkDenom, "FreqOut", 0, [](auto& a) { a.FreqOut[0].ClkDenom = 0; }, 0, "0"},
        {GetClkDenom, "IntSig", 0, nullptr, ERR_TARGET_UNKNOWN, "kept"},
        {GetDivider, "IntSig", 1, [](auto& a) { a.IntSig[1].Divider = 11; }, 0, "11"},
        {GetDivider, "FreqOut", 1, [](auto& a) { a.FreqOut[1].Divider = 12; }, 0, "12"},
        {GetDivider, "TRIG", 0, nullptr, ERR_TARGET_UNKNOWN, "kept"},
        {GetDivHigh, "IntSig", 0, [](auto& a) { a.IntSig[0].DivHigh = 3; }, 0, "3"},
        {GetDivHigh, "FreqOut", 0, nullptr, ERR_TARGET_UNKNOWN, "kept"},
        // The trigger source of frequency output n, whatever the keyword.
        {GetTrigSource, "FreqOut", 1, [](auto& a) { a.FreqOut[1].TrigSource = 84; }, 0, "FreqOut0"},
        {GetTrigSource, "IntSig", 1, [](auto& a) { a.FreqOut[1].TrigSource = 13; }, 0, "PLL_CLK"},
        {GetTrigSource, "AcqProp", 0, [](auto& a) { a.FreqOut[0].TrigSource = 85; }, 0, "FreqOut1"},
        {GetTrigSource, "TRIG", 3, nullptr, ERR_SIGROUTE_CHANNEL_NOT_VALID, "kept"},
    };
    for (const RouteCase& c : cases) {
        // Calling an empty std::function throws, so cases without a store step must be skipped
        // here.
        if (c.store)
            c.store(acq());
        // Preset for every case, because the text of the case before would otherwise hide a getter
        // that writes nothing.
        std::string text = "kept";
        EXPECT_EQ(read(c.getter, c.keyword, c.number, text), c.result) << c.keyword << c.number;
        EXPECT_EQ(text, c.text) << c.keyword << c.number;
    }
}

// The board number is checked before the keyword. ClkDenom does not know "IntSig" and answers
// ERR_TARGET_UNKNOWN for it on board 0, yet here it reports the missing board.
TEST_F(AcqRouteGetters, BoardsOutsideTheTableAreRefused)
{
    for (const RouteGetter getter :
         {GetSource, GetGlitchFilt, GetDivider, GetDivHigh,
          GetInvertedInput, GetStartSync, GetClkInterval,
          GetClkDenom, GetClkNum, GetContOut,
          GetTrigSource})
        for (const int boardNo : {129, -1}) {
            std::string text = "kept";
            EXPECT_EQ(read(getter, "IntSig", 0, text, boardNo), ERR_BOARD_NOT_FOUND);
            EXPECT_EQ(text, "kept");
        }
}

// Frequency output 1 of board 0 whose "FreqOut1" group lists the sources 13 and 16.
class AcqTrigSourceSetter : public AcqRouteGetters {
protected:
    // The stored 84 is deliberately not among the listed sources 13 and 16, so both an accepted
    // and a refused value can be told from the starting state.
    AcqTrigSourceSetter()
    {
        words(board.group("FreqOut1", "TrigSource"), {13, 16});
        acq().FreqOut[1].TrigSource = 84;
    }
    // The defaults address the prepared output, so a test names only the part it wants to vary.
    int set(const char* value, const char* keyword = "FreqOut", int number = 1, int boardNo = 0)
    {
        return SetAcqSigRouteTrigSource_Str(boardPart(boardNo), routePart(keyword, number), "TrigSource", value);
    }
    uint32_t stored() { return acq().FreqOut[1].TrigSource; }
};

// Follows one value through the setter: the word is turned into a code, compared with the stored
// one, looked up in the group's elements and only then stored and flagged.
TEST_F(AcqTrigSourceSetter, StoresAListedSignalAndFlagsTheRoutes)
{
    EXPECT_EQ(set("PLL_CLK"), ERR_NONE);
    EXPECT_EQ(stored(), 13u);
    EXPECT_EQ(acq().SigRouteChanged, 1);
    std::string text;
    EXPECT_EQ(read(GetTrigSource, "FreqOut", 1, text), ERR_NONE);
    EXPECT_EQ(text, "PLL_CLK");

    // The same value again changes nothing and does not look at the tree.
    board.clearFlags();
    // With the groups gone, any lookup would fail, so success proves that the comparison with the
    // stored code comes first. It also shows that the word is matched regardless of case.
    board.removeGroups();
    EXPECT_EQ(set("pll_clk"), ERR_NONE);
    EXPECT_EQ(acq().SigRouteChanged, 0);

    // The signal word, not the start condition word of the same name.
    words(board.group("FreqOut1", "TrigSource"), {16});
    // A changed value does need the tree, so the group removed above has to exist again, listing
    // 16, before this call.
    EXPECT_EQ(set("IntSig0"), ERR_NONE);
    EXPECT_EQ(stored(), 16u);
}

// A source is accepted only as a word that the group lists. The digits "13" are refused although
// code 13 is listed, and a valid word fails when the group belongs to another keyword.
TEST_F(AcqTrigSourceSetter, RefusalsChangeNothing)
{
    struct Case {
        const char* value;
        const char* keyword;
        int number;
        int boardNo;
        int result;
    };
    const std::vector<Case> cases {
        {"FOO", "FreqOut", 1, 0, ERR_SIGROUTE_ITEM_NOT_VALID},
        {"13", "FreqOut", 1, 0, ERR_SIGROUTE_ITEM_NOT_VALID},
        {"", "FreqOut", 1, 0, ERR_SIGROUTE_ITEM_NOT_VALID},
        {"PARAM_NOT_USED", "FreqOut", 1, 0, ERR_SIGROUTE_ITEM_NOT_VALID},
        {"CLK10", "FreqOut", 1, 0, ERR_SIGROUTE_ITEM_NOT_VALID},
        {"PLL_CLK", "IntSig", 1, 0, ERR_SIGROUTE_ITEM_NOT_VALID}, // group "IntSig1" has no "TrigSource"
        {"PLL_CLK", "FreqOut", 2, 0, ERR_SIGROUTE_CHANNEL_NOT_VALID},
        {"PLL_CLK", "FreqOut", 1, 129, ERR_BOARD_NOT_FOUND},
        {"PLL_CLK", "FreqOut", 1, -1, ERR_BOARD_NOT_FOUND},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(set(c.value, c.keyword, c.number, c.boardNo), c.result) << c.value << ' ' << c.keyword;
        // Checked after each case, so the case that lets a value through is the one reported.
        EXPECT_EQ(stored(), 84u);
        EXPECT_EQ(acq().SigRouteChanged, 0);
    }

    // While the stored source is not used, every value is answered with the warning.
    acq().FreqOut[1].TrigSource = kNotUsedCode;
    // "PLL_CLK" is listed and would otherwise be stored, so the not-used state must be tested
    // before the elements are.
    EXPECT_EQ(set("PLL_CLK"), WARNING_SIGROUTE_SOURCE_NOT_USED);
    EXPECT_EQ(stored(), kNotUsedCode);
    EXPECT_EQ(acq().SigRouteChanged, 0);
}

// An unknown word is handled as the code 0x7FFFF800. It is refused as unlisted in the usual case,
// but counts as unchanged when exactly that code is stored.
TEST_F(AcqTrigSourceSetter, AnUnknownWordMatchesOnlyWhereItIsStoredOrListed)
{
    acq().FreqOut[1].TrigSource = 0x7FFFF800;
    board.removeGroups();
    // No group exists at this point, so only equality with the stored code can make this succeed.
    EXPECT_EQ(set("FOO"), ERR_NONE);
    words(board.group("FreqOut1", "TrigSource"), {kNotUsedCode});
    // The not-used code can be set like any other source once it is listed. From then on the
    // stored value itself is not used.
    EXPECT_EQ(set("PARAM_NOT_USED"), ERR_NONE);
    EXPECT_EQ(stored(), kNotUsedCode);
    // The stored source is now not used, which would be answered with a warning. The error shows
    // that the null pointer is checked before that.
    EXPECT_EQ(SetAcqSigRouteTrigSource(0, 1, "FreqOut", nullptr), ERR_PARAM_INVALID);
}

} // namespace acq_route_getters_test
