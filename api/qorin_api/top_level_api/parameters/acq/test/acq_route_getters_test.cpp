#include "qorin_api/top_level_api/parameters/acq/acq_getters.h"

#include "acq_test_fixture.h"
#include "qorin_api/model/result_codes/api_error_code.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace acq_route_getters_test {

using namespace acq_test;

using RouteGetter = int (*)(const TargetPart&, const TargetPart&, const std::string&, std::string&);

TargetPart boardPart(int boardNo)
{
    return {0, boardNo, "BoardID", "BoardID"};
}

TargetPart routePart(const char* keyword, int number)
{
    return {42, number, keyword, keyword};
}

class AcqRouteGetters : public ::testing::Test {
protected:
    AcqStoredSettings& acq() { return board.acq(); }
    int read(RouteGetter getter, const char* keyword, int number, std::string& text, int boardNo = 0)
    {
        return getter(boardPart(boardNo), routePart(keyword, number), "prop", text);
    }

    AcqBoardTree board;
};

struct RouteCase {
    RouteGetter getter;
    const char* keyword;
    int number;
    std::function<void(AcqStoredSettings&)> store;
    int result;
    const char* text; // the text after the call; "kept" when refused
};

TEST_F(AcqRouteGetters, EachGetterReadsItsRoutesAndRefusesTheOthers)
{
    const std::vector<RouteCase> cases {
        // Sources: signal words, whole codes, special codes, unnamed values.
        {GetAcqSigRouteSource_Str, "TRIG", 3, [](auto& a) { a.SigRoute[kSigRouteTrig + 3].Source = 13; }, 0, "PLL_CLK"},
        {GetAcqSigRouteSource_Str, "trig", 3, [](auto& a) { a.SigRoute[kSigRouteTrig + 3].Source = 0x5000d; }, 0,
         "PLL_CLK"},
        {GetAcqSigRouteSource_Str, "TRIG", 3, [](auto& a) { a.SigRoute[kSigRouteTrig + 3].Source = 12; }, 0, ""},
        {GetAcqSigRouteSource_Str, "TRIG", 3, [](auto& a) { a.SigRoute[kSigRouteTrig + 3].Source = kNotUsedCode; }, 0,
         "PARAM_NOT_USED"},
        {GetAcqSigRouteSource_Str, "TRIG", 3, [](auto& a) { a.SigRoute[kSigRouteTrig + 3].Source = 0x7FFFF200; }, 0,
         "Off"},
        {GetAcqSigRouteSource_Str, "TRIG", 8, nullptr, ERR_SIGROUTE_CHANNEL_NOT_VALID, "kept"},
        {GetAcqSigRouteSource_Str, "Star", 12, [](auto& a) { a.SigRoute[kSigRouteStar + 12].Source = 84; }, 0,
         "FreqOut0"},
        {GetAcqSigRouteSource_Str, "Star", 13, nullptr, ERR_SIGROUTE_CHANNEL_NOT_VALID, "kept"},
        {GetAcqSigRouteSource_Str, "ExtSync", 31, [](auto& a) { a.SigRoute[kSigRouteExtSync + 31].Source = 255; }, 0,
         "Disable"},
        {GetAcqSigRouteSource_Str, "ExtSync", 32, nullptr, ERR_SIGROUTE_CHANNEL_NOT_VALID, "kept"},
        {GetAcqSigRouteSource_Str, "IntSig", 1, [](auto& a) { a.IntSig[1].Source = 16; }, 0, "IntSig0"},
        {GetAcqSigRouteSource_Str, "IntSig", 2, nullptr, ERR_INTSIG_CHANNEL_NOT_VALID, "kept"},
        {GetAcqSigRouteSource_Str, "StarHub", 0, [](auto& a) { a.SigRoute[kSigRouteStarHub].Source = 8; }, 0,
         "STAR_HUB"},
        {GetAcqSigRouteSource_Str, "AUX", 1, [](auto& a) { a.SigRoute[kSigRouteAux].Source = 10; }, 0, "AUX"},
        {GetAcqSigRouteSource_Str, "FreqOut", 0, nullptr, ERR_TARGET_UNKNOWN, "kept"},
        {GetAcqSigRouteSource_Str, "AcqProp", 0, nullptr, ERR_TARGET_UNKNOWN, "kept"},
        // Switches.
        {GetAcqSigRouteStartSync_Str, "IntSig", 0, [](auto& a) { a.IntSig[0].StartSync = 1; }, 0, "True"},
        {GetAcqSigRouteStartSync_Str, "IntSig", 0, [](auto& a) { a.IntSig[0].StartSync = 0; }, 0, "False"},
        {GetAcqSigRouteStartSync_Str, "IntSig", 0, [](auto& a) { a.IntSig[0].StartSync = 2; }, 0, ""},
        {GetAcqSigRouteStartSync_Str, "TRIG", 0, nullptr, ERR_TARGET_UNKNOWN, "kept"},
        {GetAcqSigRouteInvertedInput_Str, "IntSig", 1, [](auto& a) { a.IntSig[1].Inverted_Input = 1; }, 0, "True"},
        {GetAcqSigRouteInvertedInput_Str, "IntSig", 2, nullptr, ERR_INTSIG_CHANNEL_NOT_VALID, "kept"},
        {GetAcqSigRouteGlitchFilt_Str, "TRIG_IN", 0, nullptr, ERR_TARGET_UNKNOWN, "kept"},
        {GetAcqSigRouteGlitchFilt_Str, "AcqClk", 0, [](auto& a) { a.SigRoute[kSigRouteAcqClk].GlitchFilt = 1; }, 0,
         "True"},
        {GetAcqSigRouteGlitchFilt_Str, "LBR", 8, nullptr, ERR_SIGROUTE_CHANNEL_NOT_VALID, "kept"},
        {GetAcqSigRouteGlitchFilt_Str, "IntSig", 1, [](auto& a) { a.IntSig[1].GlitchFilt = kNotUsedCode; }, 0,
         "PARAM_NOT_USED"},
        {GetAcqSigRouteContOut_Str, "FreqOut", 1, [](auto& a) { a.FreqOut[1].ContinuousOutput = 0; }, 0, "False"},
        {GetAcqSigRouteContOut_Str, "FreqOut", 2, nullptr, ERR_SIGROUTE_CHANNEL_NOT_VALID, "kept"},
        // Numbers, special codes included.
        {GetAcqSigRouteClkNum_Str, "FreqOut", 1, [](auto& a) { a.FreqOut[1].ClkNum = 25; }, 0, "25"},
        {GetAcqSigRouteClkNum_Str, "FreqOut", 1, [](auto& a) { a.FreqOut[1].ClkNum = kNotUsedCode; }, 0,
         "2147482624"},
        {GetAcqSigRouteClkNum_Str, "FreqOut", 1, [](auto& a) { a.FreqOut[1].ClkNum = 0xFFFFFFFF; }, 0, "4294967295"},
        {GetAcqSigRouteClkNum_Str, "FreqOut", 2, nullptr, ERR_INTSIG_CHANNEL_NOT_VALID, "kept"},
        {GetAcqSigRouteClkInterval_Str, "FreqOut", 0, [](auto& a) { a.FreqOut[0].ClkInterval = 7; }, 0, "7"},
        {GetAcqSigRouteClkDenom_Str, "FreqOut", 0, [](auto& a) { a.FreqOut[0].ClkDenom = 0; }, 0, "0"},
        {GetAcqSigRouteClkDenom_Str, "IntSig", 0, nullptr, ERR_TARGET_UNKNOWN, "kept"},
        {GetAcqSigRouteDivider_Str, "IntSig", 1, [](auto& a) { a.IntSig[1].Divider = 11; }, 0, "11"},
        {GetAcqSigRouteDivider_Str, "FreqOut", 1, [](auto& a) { a.FreqOut[1].Divider = 12; }, 0, "12"},
        {GetAcqSigRouteDivider_Str, "TRIG", 0, nullptr, ERR_TARGET_UNKNOWN, "kept"},
        {GetAcqSigRouteDivHigh_Str, "IntSig", 0, [](auto& a) { a.IntSig[0].DivHigh = 3; }, 0, "3"},
        {GetAcqSigRouteDivHigh_Str, "FreqOut", 0, nullptr, ERR_TARGET_UNKNOWN, "kept"},
        // The trigger source of frequency output n, whatever the keyword.
        {GetAcqSigRouteTrigSource_Str, "FreqOut", 1, [](auto& a) { a.FreqOut[1].TrigSource = 84; }, 0, "FreqOut0"},
        {GetAcqSigRouteTrigSource_Str, "IntSig", 1, [](auto& a) { a.FreqOut[1].TrigSource = 13; }, 0, "PLL_CLK"},
        {GetAcqSigRouteTrigSource_Str, "AcqProp", 0, [](auto& a) { a.FreqOut[0].TrigSource = 85; }, 0, "FreqOut1"},
        {GetAcqSigRouteTrigSource_Str, "TRIG", 3, nullptr, ERR_SIGROUTE_CHANNEL_NOT_VALID, "kept"},
    };
    for (const RouteCase& c : cases) {
        if (c.store)
            c.store(acq());
        std::string text = "kept";
        EXPECT_EQ(read(c.getter, c.keyword, c.number, text), c.result) << c.keyword << c.number;
        EXPECT_EQ(text, c.text) << c.keyword << c.number;
    }
}

TEST_F(AcqRouteGetters, BoardsOutsideTheTableAreRefused)
{
    for (const RouteGetter getter :
         {GetAcqSigRouteSource_Str, GetAcqSigRouteGlitchFilt_Str, GetAcqSigRouteDivider_Str, GetAcqSigRouteDivHigh_Str,
          GetAcqSigRouteInvertedInput_Str, GetAcqSigRouteStartSync_Str, GetAcqSigRouteClkInterval_Str,
          GetAcqSigRouteClkDenom_Str, GetAcqSigRouteClkNum_Str, GetAcqSigRouteContOut_Str,
          GetAcqSigRouteTrigSource_Str})
        for (const int boardNo : {129, -1}) {
            std::string text = "kept";
            EXPECT_EQ(read(getter, "IntSig", 0, text, boardNo), ERR_BOARD_NOT_FOUND);
            EXPECT_EQ(text, "kept");
        }
}

// Frequency output 1 of board 0 whose "FreqOut1" group lists the sources 13 and 16.
class AcqTrigSourceSetter : public AcqRouteGetters {
protected:
    AcqTrigSourceSetter()
    {
        words(board.group("FreqOut1", "TrigSource"), {13, 16});
        acq().FreqOut[1].TrigSource = 84;
    }
    int set(const char* value, const char* keyword = "FreqOut", int number = 1, int boardNo = 0)
    {
        return SetAcqSigRouteTrigSource_Str(boardPart(boardNo), routePart(keyword, number), "TrigSource", value);
    }
    uint32_t stored() { return acq().FreqOut[1].TrigSource; }
};

TEST_F(AcqTrigSourceSetter, StoresAListedSignalAndFlagsTheRoutes)
{
    EXPECT_EQ(set("PLL_CLK"), ERR_NONE);
    EXPECT_EQ(stored(), 13u);
    EXPECT_EQ(acq().SigRouteChanged, 1);
    std::string text;
    EXPECT_EQ(read(GetAcqSigRouteTrigSource_Str, "FreqOut", 1, text), ERR_NONE);
    EXPECT_EQ(text, "PLL_CLK");

    // The same value again changes nothing and does not look at the tree.
    board.clearFlags();
    board.removeGroups();
    EXPECT_EQ(set("pll_clk"), ERR_NONE);
    EXPECT_EQ(acq().SigRouteChanged, 0);

    // The signal word, not the start condition word of the same name.
    words(board.group("FreqOut1", "TrigSource"), {16});
    EXPECT_EQ(set("IntSig0"), ERR_NONE);
    EXPECT_EQ(stored(), 16u);
}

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
        EXPECT_EQ(stored(), 84u);
        EXPECT_EQ(acq().SigRouteChanged, 0);
    }

    // While the stored source is not used, every value is answered with the warning.
    acq().FreqOut[1].TrigSource = kNotUsedCode;
    EXPECT_EQ(set("PLL_CLK"), WARNING_SIGROUTE_SOURCE_NOT_USED);
    EXPECT_EQ(stored(), kNotUsedCode);
    EXPECT_EQ(acq().SigRouteChanged, 0);
}

TEST_F(AcqTrigSourceSetter, AnUnknownWordMatchesOnlyWhereItIsStoredOrListed)
{
    acq().FreqOut[1].TrigSource = 0x7FFFF800;
    board.removeGroups();
    EXPECT_EQ(set("FOO"), ERR_NONE);
    words(board.group("FreqOut1", "TrigSource"), {kNotUsedCode});
    EXPECT_EQ(set("PARAM_NOT_USED"), ERR_NONE);
    EXPECT_EQ(stored(), kNotUsedCode);
    EXPECT_EQ(SetAcqSigRouteTrigSource(0, 1, "FreqOut", nullptr), ERR_PARAM_INVALID);
}

} // namespace acq_route_getters_test
