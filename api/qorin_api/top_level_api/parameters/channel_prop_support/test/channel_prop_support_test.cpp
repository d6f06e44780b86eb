/*
 * Exercises the limit checks, the element searches, the moves to a neighbouring element and the
 * XML lookup on small nodes built in memory. The helpers range() and list() make the two kinds of
 * property node, and expectAdjust() runs one move in either direction and checks result, target
 * and flag. Most targets start at a value that differs from the expected one, so that a missing or
 * stray write shows. The log and board tests depend on global state, which they set up before
 * their first call.
 */
#include "qorin_api/top_level_api/parameters/channel_prop_support/channel_prop_support.h"

#include "qorin_api/low_level_api/board_mgr/qorin_board_mgr.h"
#include "qorin_api/testing/log_test_support.h"
#include "qorin_api/testing/scoped_device_table.h"
#include "qorin_api/model/result_codes/api_error_code.h"

#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <limits>
#include <memory>

namespace channel_prop_support_test {

// Equals 0x7ffffc00 and is a multiple of 128, the spacing of floats in this range. It is therefore
// held exactly, and comparing with == works.
constexpr float kNotUsed = 2147482624.0F;

// A null argument leaves the attribute out altogether, which is how the tests build a node with
// only one limit.
Prop::Property range(const char* min, const char* max)
{
    Prop::Property p;
    if (min != nullptr)
        *p.getAttributes()["ProgMin"] = ValueVariant(min);
    if (max != nullptr)
        *p.getAttributes()["ProgMax"] = ValueVariant(max);
    return p;
}

// Elements keep the order of the arguments, so the expected indexes can be counted off the call.
// They are stored as floats because the searches pass over other types.
Prop::Property list(std::initializer_list<float> values)
{
    Prop::Property p;
    for (float v : values)
        p.getElements().emplace_back(ValueVariant(v));
    return p;
}

TEST(ChannelPropLimits_Clamp, OneLimitAloneIsNoRange)
{
    const Prop::Property onlyMin = range("0", nullptr);
    EXPECT_FALSE(HasProgLimits(onlyMin));
    uint8_t flag = 0;
    // Differs from the requested 3.0, so a write despite the missing limit would be noticed.
    float target = 7.0F;
    EXPECT_EQ(ClampToProgLimits(&flag, &target, onlyMin, 3.0F), kLimitNoRange);
    EXPECT_EQ(flag, 0);
    EXPECT_EQ(target, 7.0F);
    EXPECT_EQ(CheckProgLimits(RationalScalar(Rational(1), unitCodeFromName("V")), onlyMin), kLimitNoRange);
    EXPECT_TRUE(HasProgLimits(range("0", "1")));
}

TEST(ChannelPropLimits_Clamp, ClampsIntoTheRangeAndAlwaysRaisesTheFlag)
{
    const Prop::Property node = range("-10", "10");
    struct Case {
        float value;
        float stored;
        int result;
    };
    for (const Case c : {Case {12.5F, 10.0F, kLimitTooHigh}, Case {-11.0F, -10.0F, kLimitTooLow},
                         Case {3.0F, 3.0F, kLimitOk}, Case {10.0F, 10.0F, kLimitOk}}) {
        uint8_t flag = 0;
        float target = c.stored; // already the result: the flag still goes up
        EXPECT_EQ(ClampToProgLimits(&flag, &target, node, c.value), c.result) << c.value;
        EXPECT_EQ(target, c.stored) << c.value;
        EXPECT_EQ(flag, 1) << c.value;
    }
    float target = 0.0F;
    // The suffix in "10k" is not applied: the limit is 10, so 20 is too high.
    EXPECT_EQ(ClampToProgLimits(nullptr, &target, range(" 1", "10k"), 20.0F), kLimitTooHigh);
    EXPECT_EQ(target, 10.0F) << "the number at the start of the limit's text counts";
    EXPECT_EQ(ClampToProgLimits(nullptr, &target, range("abc", "0x10"), -1.0F), kLimitTooLow);
    EXPECT_EQ(target, 0.0F) << "no number reads as 0";
    // "0x10" reads as 0 as well, since the number ends at the "x". The range is therefore 0 to 0
    // and 0.5 lies above it.
    EXPECT_EQ(ClampToProgLimits(nullptr, &target, range("abc", "0x10"), 0.5F), kLimitTooHigh);
}

TEST(ChannelPropLimits_Clamp, IntegersAbove2Pow24KeepEveryBit)
{
    uint32_t target = 0;
    uint8_t flag = 0;
    // 16777217 is 2^24 + 1, the first integer a float cannot hold; going through float would store
    // 16777216.
    EXPECT_EQ(ClampToProgLimits(&flag, &target, range("0", "4294967295"), 16777217u), kLimitOk);
    EXPECT_EQ(target, 16777217u);
    EXPECT_EQ(flag, 1);
    EXPECT_EQ(ClampToProgLimits(nullptr, &target, range("0", "16777216"), 16777217u), kLimitTooHigh)
        << "a float comparison would take both for equal";
    EXPECT_EQ(target, 16777216u);
    // The lower limit 2.5 has to be rounded up. Truncating it would store 2, which is outside the
    // range.
    EXPECT_EQ(ClampToProgLimits(nullptr, &target, range("2.5", "9"), 1u), kLimitTooLow);
    EXPECT_EQ(target, 3u) << "the lowest integer inside the range";
    EXPECT_EQ(ClampToProgLimits(nullptr, &target, range("0", nullptr), 5u), kLimitNoRange);
}

TEST(ChannelPropLimits_Check, ExactValuesAgainstLimitsWithUnit)
{
    Prop::Property node = range("-5", "5");
    *node.getAttributes()["Unit"] = ValueVariant("V");
    const int32_t mV = unitCodeFromName("mV");
    // The limits are in V and the values in mV, so 5000 mV meets the upper limit exactly and 5001
    // mV exceeds it by 0.001 V.
    EXPECT_EQ(CheckProgLimits(RationalScalar(Rational(5000), mV), node), kLimitOk);
    EXPECT_EQ(CheckProgLimits(RationalScalar(Rational(5001), mV), node), kLimitTooHigh);
    EXPECT_EQ(CheckProgLimits(RationalScalar(Rational(-5001), mV), node), kLimitTooLow);
    EXPECT_EQ(CheckProgLimits(RationalScalar(Rational(1), unitCodeFromName("Hz")), node), kLimitTooLow)
        << "another quantity kind cannot be compared and counts as below";
}

TEST(ChannelPropLimits_Elements, SearchesSkipSymbolsAndKeepTheFirstOfEqualValues)
{
    // Skipped elements still count in the indexes: the symbols sit at 1 and 4, the two equal
    // minima at 2 and 3, and the maximum 9 at 5.
    Prop::Property p = list({5.0F, 2147480064.0F, 1.0F, 1.0F, kNotUsed, 9.0F});
    p.getElements().emplace_back(ValueVariant(uint32_t {100})); // not a float: no part
    ElementPick low;
    ElementPick high;
    GetElementMinMax(p.getElements(), &low, &high);
    EXPECT_EQ(low.index, 2);
    EXPECT_EQ(high.index, 5);
    // Both 5 and 9 are at or above 2; the smaller one wins although it stands first and not next
    // to the value.
    EXPECT_EQ(GetElementEqualOrHigher(p.getElements(), 2.0F).index, 0);
    EXPECT_EQ(GetElementEqualOrLower(p.getElements(), false, 4.0F).index, 2);
    EXPECT_EQ(GetElementEqualOrHigher(p.getElements(), 10.0F).index, -1);
    // A search without a match still returns a number, so callers have to look at the index and
    // not at the value.
    EXPECT_EQ(GetElementEqualOrHigher(p.getElements(), 10.0F).value, std::numeric_limits<float>::max());
    // Comparisons with NaN are false, so no element qualifies.
    EXPECT_EQ(GetElementEqualOrLower(p.getElements(), false, std::nanf("")).index, -1);
    GetElementMinMax({}, &low, &high);
    EXPECT_EQ(low.value, std::numeric_limits<float>::max());
    EXPECT_EQ(high.value, -std::numeric_limits<float>::max());
}

// One move and its expected outcome. allowZero has no effect when higher is set, because the
// upward call takes no such argument.
struct AdjustCase {
    bool higher;
    uint32_t allowZero;
    float value;
    float stored;
    int result;
};

void expectAdjust(const Prop::Property& p, const AdjustCase& c)
{
    // No list used with this helper contains -1, so a move always changes the target and the flag
    // has to go up.
    float target = -1.0F;
    uint8_t flag = 0;
    const int result = c.higher ? AdjustFloatToHigher(&flag, &target, c.value, p)
                                : AdjustFloatToLower(&flag, &target, c.value, p, c.allowZero);
    EXPECT_EQ(result, c.result) << (c.higher ? "higher " : "lower ") << c.value;
    EXPECT_EQ(target, c.stored) << (c.higher ? "higher " : "lower ") << c.value;
    EXPECT_EQ(flag, 1);
}

TEST(ChannelPropLimits_Adjust, MovesToTheNextElement)
{
    const Prop::Property p = list({1.0F, 2.0F, 5.0F, 10.0F});
    // A value outside the list lands on the nearest end but reports 10 or 11 instead of -11: 0.5
    // is stored as 1 with "too low". NaN matches no element and falls back to the end of the
    // search direction, yet is neither above nor below the list, so it reports -11.
    for (const AdjustCase& c : {AdjustCase {true, 0, 3.0F, 5.0F, kLimitAdjusted}, AdjustCase {true, 0, 5.0F, 5.0F, 0},
                                AdjustCase {true, 0, 0.5F, 1.0F, kLimitTooLow},
                                AdjustCase {true, 0, 12.0F, 10.0F, kLimitTooHigh},
                                AdjustCase {false, 0, 3.0F, 2.0F, kLimitAdjusted},
                                AdjustCase {false, 0, 12.0F, 10.0F, kLimitTooHigh},
                                AdjustCase {false, 0, 0.5F, 1.0F, kLimitTooLow},
                                AdjustCase {true, 0, std::nanf(""), 10.0F, kLimitAdjusted},
                                AdjustCase {false, 0, std::nanf(""), 1.0F, kLimitAdjusted}})
        expectAdjust(p, c);
    // If the symbol counted as a number, 6 would move up to it instead of falling back to 5.
    const Prop::Property withSymbol = list({1.0F, kNotUsed, 5.0F});
    expectAdjust(withSymbol, {true, 0, 6.0F, 5.0F, kLimitTooHigh});
}

TEST(ChannelPropLimits_Adjust, ZeroTakesPartDownwardOnlyWhenAllowed)
{
    const Prop::Property p = list({0.0F, 10.0F, 20.0F});
    // With zero barred, 5 has no lower element left and goes up to 10. An exact request for 0 is
    // still accepted, because the equal element is taken before the bar applies.
    for (const AdjustCase& c : {AdjustCase {false, 0, 5.0F, 10.0F, kLimitAdjusted},
                                AdjustCase {false, 0, -5.0F, 10.0F, kLimitTooLow},
                                AdjustCase {false, 0, 0.0F, 0.0F, kLimitOk},
                                AdjustCase {false, 0x100, 5.0F, 10.0F, kLimitAdjusted}, // only the low byte counts
                                AdjustCase {false, 1, 5.0F, 0.0F, kLimitAdjusted}})
        expectAdjust(p, c);
}

TEST(ChannelPropLimits_Adjust, TargetChecksAndFlag)
{
    const Prop::Property p = list({1.0F, 2.0F});
    EXPECT_EQ(AdjustFloatToHigher(nullptr, nullptr, 1.0F, p), kLimitNoTarget);
    EXPECT_EQ(AdjustFloatToLower(nullptr, nullptr, 1.0F, p), kLimitNoTarget);
    // What the target already holds decides here: the request 1.0 is in the list, yet nothing is
    // written.
    float target = kNotUsed;
    uint8_t flag = 0;
    EXPECT_EQ(AdjustFloatToHigher(&flag, &target, 1.0F, p), kLimitNotUsed);
    EXPECT_EQ(AdjustFloatToLower(&flag, &target, 1.0F, p), kLimitNotUsed);
    EXPECT_EQ(target, kNotUsed);
    EXPECT_EQ(flag, 0);
    target = 2.0F;
    // 1.5 moves to 2, which the target already holds, so the result is -11 while the flag stays
    // down. Passing &p selects the overload that takes the property as const void*.
    EXPECT_EQ(AdjustFloatToHigher(&flag, &target, 1.5F, &p), kLimitAdjusted);
    EXPECT_EQ(flag, 0) << "the stored value did not change";
}

class ChannelPropLimitsLog : public log_test::LogFiles {};

TEST_F(ChannelPropLimitsLog, NoUsableElementIsLoggedAndStoresTheRequest)
{
    log_test::setUp("", 0, devLog, 0);
    uni::log::setLogLevel(7);
    Prop::Property p;
    // A text element is no float, so the list is not empty but has nothing to choose from.
    p.getElements().emplace_back(ValueVariant("text"));
    float target = 0.0F;
    EXPECT_EQ(AdjustFloatToHigher(nullptr, &target, 4.0F, p), ERR_INTERNAL_ERROR);
    EXPECT_EQ(target, 4.0F);
    EXPECT_EQ(AdjustFloatToLower(nullptr, &target, 3.0F, p), ERR_INTERNAL_ERROR);
    EXPECT_EQ(target, 3.0F);
    const std::vector<std::string> lines = log_test::messages(devLog);
    // Each of the two calls logs two lines, the entry line with the exception and the exit line.
    ASSERT_EQ(lines.size(), 4u);
    // rfind with position 0 tests for a prefix; the text stops at "0x" because the logged pointer
    // value is not part of the expectation.
    EXPECT_EQ(lines[0].rfind("Entering AdjustFloatToHigher( void* pChangeFlag = 0x", 0), 0u) << lines[0];
    EXPECT_NE(lines[0].find(" float fValueToSet = 4.000000, Property rProp = {...},) : Exception:  const char* e.what() = '"),
              std::string::npos)
        << lines[0];
    EXPECT_EQ(lines[1], "... exiting AdjustFloatToHigher.");
    // The overload without bAllowZero shows up in the log with the value 0, so zero is barred by
    // default.
    EXPECT_NE(lines[2].find(" uint32 bAllowZero = 0x00000000,) : Exception: "), std::string::npos) << lines[2];
}

TEST(ChannelPropLimits_XmlNode, FindsTheIdChildWithTheValue)
{
    // Decoys precede two of the matches: <Other> holds 7 before ID3 and <IDx> holds 8 before ID4.
    // They must be passed over because their names are not "ID" plus a number. ID1 needs its
    // blanks trimmed, and ID2 spells "off" in capitals.
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_string("<Board><Variable><BridgeRes><ID0>0.5</ID0><ID1>  1 </ID1><Other>7</Other>"
                                "<ID2>OFF</ID2><ID3>7</ID3><IDx>8</IDx><ID4>8</ID4></BridgeRes><Empty/></Variable>"
                                "</Board>"));
    const pugi::xml_node root = doc.document_element();
    struct Case {
        float value;
        int result;
        int element;
    };
    for (const Case c : {Case {1.0F, 0, 1}, Case {2147480064.0F, 0, 2}, Case {2.0F, ERR_INTERNAL_ERROR, -1},
                         Case {7.0F, 0, 3}, Case {8.0F, 0, 4}}) {
        // Starts at 5 so that the -1 of a failed search is seen to be written.
        _sValNode node {5, 0.0F};
        EXPECT_EQ(GetXMLNodeEqual(root, "Variable/BridgeRes", &node, c.value), c.result) << c.value;
        EXPECT_EQ(node.ID, c.element) << c.value;
        if (c.element >= 0) {
            EXPECT_EQ(node.fVal, c.value);
        }
    }
    _sValNode node;
    EXPECT_EQ(GetXMLNodeEqual(root, "Variable/Missing", &node, 1.0F), ERR_TARGET_UNKNOWN);
    EXPECT_EQ(GetXMLNodeEqual(root, "Variable/Empty", &node, 1.0F), ERR_TARGET_UNKNOWN);
    EXPECT_EQ(GetXMLNodeEqual(root, "Variable/BridgeRes", nullptr, 1.0F), ERR_PARAM_INVALID);
    // The path ends in a text node, which is selected but is not an element.
    EXPECT_ANY_THROW(GetXMLNodeEqual(root, "Variable/BridgeRes/ID0/text()", &node, 1.0F));
}

TEST(ChannelPropLimits_XmlNode, ByBoardChecksTheNumberAndTheDocument)
{
    qn_testing::ScopedDeviceTable table;
    _sValNode node;
    // Has to come before CreateInstance, since it expects the error raised without a board
    // manager.
    EXPECT_THROW(GetXMLNodeEqual(0, 1.0F, "X", &node), std::runtime_error);
    QorinBoardMgr::CreateInstance();
    for (const int board : {-1, 129})
        EXPECT_EQ(GetXMLNodeEqual(board, 1.0F, "X", &node), ERR_INTERNAL_ERROR) << board;
    // Board 0 has no document yet, so this result shows that the null record is checked before the
    // document is looked up.
    EXPECT_EQ(GetXMLNodeEqual(0, 1.0F, "X", nullptr), ERR_PARAM_INVALID);
    EXPECT_EQ(GetXMLNodeEqual(0, 1.0F, "X", &node), ERR_TARGET_UNKNOWN) << "a board without document";
    deviceTable().count = 1;
    auto doc = std::make_shared<pugi::xml_document>();
    ASSERT_TRUE(doc->load_string("<B><X><ID0>1</ID0><ID9>2</ID9></X></B>"));
    QorinBoardMgr::instance()->getBoard(0)->setPropertyDoc(doc);
    // The reported ID is the number in the element's name, not its position: ID9 is the second
    // child and gives 9.
    EXPECT_EQ(GetXMLNodeEqual(0, 2.0F, "X", &node), 0);
    EXPECT_EQ(node.ID, 9);
    // The manager is a singleton and would otherwise outlive this test and its device table.
    QorinBoardMgr::DestroyInstance();
}

} // namespace channel_prop_support_test
