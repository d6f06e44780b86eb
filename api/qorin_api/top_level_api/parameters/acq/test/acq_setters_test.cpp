/*
 * Exercises the setters for board-wide acquisition settings, which take a whole request record and
 * use one field of it. The plain ones share a pattern, so a table of rows drives the same two
 * tests for each: board number, not-used state, unchanged value, property lookup, validation, then
 * storing and raising change flags. Separate tests cover what the pattern leaves out, namely
 * values with units and rounding, values moved to a neighbouring element, exact large integers, a
 * missing board manager and log lines. Most work on a board tree of their own, so stored values,
 * properties and flags do not leak between tests.
 */
#include "qorin_api/top_level_api/parameters/acq/acq_setters.h"

#include "acq_test_fixture.h"
#include "qorin_api/testing/log_test_support.h"
#include "qorin_api/model/result_codes/api_error_code.h"

#include <gtest/gtest.h>

#include <variant>
#include <vector>

namespace acq_setters_test {

using namespace acq_test;

using AcqSetter = int (*)(int, int, BOARD_ACQUISITION_PROP&);
using WordField = uint32_t BOARD_ACQUISITION_PROP::*;
using FloatField = float BOARD_ACQUISITION_PROP::*;

// Limits rows accept a range from ProgMin to ProgMax, while Elements rows accept only the values
// listed in the property.
enum class Check { Limits, Elements };

// One board-wide setter: where its property lives, how it validates, its codes and flags.
struct SetterRow {
    // Also becomes the name of the test instance, so it must be unique and consist of characters
    // allowed in a test name.
    const char* name;
    AcqSetter setter;
    bool timing; // a child of "Timing", else a property of "AcqProp"
    const char* property;
    // Most fields are unsigned words and some are floats. The variant keeps the member pointer's
    // type, so values are written and read without reinterpreting them.
    std::variant<WordField, FloatField> field;
    Check check;
    // Returned, without storing, while the record holds the not-used code for this field.
    int notUsed;
    int tooHigh; // limits: too high and too low; elements: not valid in tooHigh
    // Zero in Elements rows, whose test branch does not read it.
    int tooLow;
    // Set when a successful change must raise SigRouteChanged in addition to AcqSettingsChanged.
    bool routeFlag;
};

// The table is a local static, so it is built on the first call. The suite registration calls this
// during static initialisation, when a namespace-level table in another file might not exist yet.
const std::vector<SetterRow>& rows()
{
    static const std::vector<SetterRow> table = {
        {"StartCounter", SetAcqStartCounter, false, "StartCounter", &BOARD_ACQUISITION_PROP::StartCounter, Check::Limits,
         WARNING_STARTCOUNTER_NOT_USED, ERROR_STARTCOUNTER_TOO_HIGH, ERROR_STARTCOUNTER_TOO_LOW, false},
        {"SampleRateDivider", SetAcqSampleRateDivider, false, "SampleRateDivider",
         &BOARD_ACQUISITION_PROP::SampleRateDivider, Check::Limits, WARNING_SAMPLERATEDIVIDER_NOT_USED,
         ERROR_SAMPLERATEDIVIDER_TOO_HIGH, ERROR_SAMPLERATEDIVIDER_TOO_LOW, false},
        {"OverSampling", SetOversampling, false, "OverSampling", &BOARD_ACQUISITION_PROP::OverSampling, Check::Elements,
         WARNING_OVERSAMPLING_NOT_USED, ERROR_OVERSAMPLING_NOT_VALID, 0, false},
        {"ClockSelect", SetBoardClockSelect, false, "ClockSelect", &BOARD_ACQUISITION_PROP::ClockSelect,
         Check::Elements, WARNING_CLOCK_SELECT_NOT_USED, ERROR_CLOCK_SELECT_NOT_VALID, 0, true},
        {"StartCondition", SetBoardStartCond, false, "StartCondition", &BOARD_ACQUISITION_PROP::StartCondition,
         Check::Elements, WARNING_STARTCONDITION_NOT_USED, ERROR_STARTCONDITION_NOT_VALID, 0, false},
        {"OptionExtClkDiv", SetTimingExtClkDiv, true, "OptionExtClkDiv", &BOARD_ACQUISITION_PROP::OptionExtClkDiv,
         Check::Limits, WARNING_EXTCLKDIV_NOT_USED, ERROR_EXTCLKDIV_TOO_HIGH, ERROR_EXTCLKDIV_TOO_LOW, false},
        {"PropCoeff", SetTimingPropCoef, true, "PropCoeff", &BOARD_ACQUISITION_PROP::PropCoeff, Check::Limits,
         WARNING_PROPCOEF_NOT_USED, ERROR_PROPCOEF_TOO_HIGH, ERROR_PROPCOEF_TOO_LOW, false},
        {"IntCoeff", SetTimingIntCoef, true, "IntCoeff", &BOARD_ACQUISITION_PROP::IntCoeff, Check::Limits,
         WARNING_INTCOEF_NOT_USED, ERROR_INTCOEF_TOO_HIGH, ERROR_INTCOEF_TOO_LOW, false},
        {"ControlValue", SetTimingControlValue, true, "ControlValue", &BOARD_ACQUISITION_PROP::ControlValue,
         Check::Limits, WARNING_CONTROLVALUE_NOT_USED, ERROR_CONTROLVALUE_TOO_HIGH, 191011, false},
        {"DelayComp", SetTimingDelayCompValue, true, "DelayComp", &BOARD_ACQUISITION_PROP::DelayComp, Check::Limits,
         WARNING_DELAYCOMP_NOT_USED, ERROR_DELAYCOMP_TOO_HIGH, ERROR_DELAYCOMP_TOO_LOW, false},
        {"OptionGPS", SetTimingOptionGPS, true, "OptionGPS", &BOARD_ACQUISITION_PROP::OptionGPS, Check::Elements,
         WARNING_OPTIONGPS_NOT_USED, ERROR_OPTIONGPS_NOT_VALID, 0, false},
        {"OptionIrig", SetTimingOptionIrig, true, "OptionIrig", &BOARD_ACQUISITION_PROP::OptionIrig, Check::Elements,
         WARNING_OPTIONIRIG_NOT_USED, ERROR_OPTIONIRIG_NOT_VALID, 0, false},
        {"Enable", SetTimingEnable, true, "Enable", &BOARD_ACQUISITION_PROP::Enable, Check::Elements,
         WARNING_TIMINGENABLE_NOT_USED, ERROR_TIMINGENABLE_NOT_VALID, 0, false},
        {"OptionExtClkSrc", SetTimingExtClkSrc, true, "OptionExtClkSrc", &BOARD_ACQUISITION_PROP::OptionExtClkSrc,
         Check::Elements, WARNING_EXTCLKSRC_NOT_USED, ERROR_EXTCLKSRC_NOT_VALID, 0, false},
        {"IrigOut", SetTimingIrigOut, true, "IrigOut", &BOARD_ACQUISITION_PROP::IrigOut, Check::Elements,
         WARNING_IRIGOUT_NOT_USED, ERROR_IRIGOUT_NOT_VALID, 0, false},
        {"TimeSource", SetTimingTimeSource, true, "TimeSource", &BOARD_ACQUISITION_PROP::TimeSource, Check::Elements,
         WARNING_TIMESOURCE_NOT_USED, ERROR_TIMESOURCE_NOT_VALID, 0, false},
        {"ExtTrigger", SetBoardExtTrig, false, "ExtTrigger", &BOARD_ACQUISITION_PROP::ExtTrigger, Check::Elements,
         WARNING_EXTTRIGGER_NOT_USED, ERROR_EXTTRIGGER_NOT_VALID, 0, false},
        {"ExtClk", SetBoardExtClk, false, "ExtClk", &BOARD_ACQUISITION_PROP::ExtClk, Check::Elements,
         WARNING_EXTCLK_NOT_USED, ERROR_EXTCLK_NOT_VALID, 0, false},
    };
    return table;
}

// Holds the helpers that hide a row's field type and its place in the tree, so the two tests below
// can be written once in terms of double.
class AcqSetters_BoardWide : public ::testing::TestWithParam<SetterRow> {
protected:
    // Writes the value into the row's field of the record, as that field's type.
    static void put(BOARD_ACQUISITION_PROP& record, const SetterRow& row, double value)
    {
        std::visit(
            [&](auto field) {
                auto& target = record.*field;
                // target is a reference, so its decltype is a reference type too. Without removing
                // that, the cast would try to bind a reference to the double instead of converting
                // it.
                target = static_cast<std::remove_reference_t<decltype(target)>>(value);
            },
            row.field);
    }
    // Writes past the setter, so neither validation nor a change flag is involved.
    void setStored(double value) { put(board.acq().AcqProp, GetParam(), value); }
    // A double holds every 32-bit integer and every float exactly, so comparing through it loses
    // nothing.
    double stored()
    {
        return std::visit([&](auto field) { return static_cast<double>(board.acq().AcqProp.*field); },
                          GetParam().field);
    }
    // Only the row's own field is filled in. A row that pairs a setter with the wrong field
    // therefore fails its tests.
    int call(double value, int boardNo = 0)
    {
        BOARD_ACQUISITION_PROP request;
        put(request, GetParam(), value);
        return GetParam().setter(boardNo, 7, request);
    }
    // The missing-property test must stay away from this helper, since it relies on a tree in
    // which the property was not set up.
    Prop::Property& property()
    {
        return GetParam().timing ? board.timingProp(GetParam().property) : board.acqProp(GetParam().property);
    }
    // The flags a successful call raised; cleared again.
    std::pair<int, int> takeFlags()
    {
        // Copied before the flags are cleared, so each call reports only what was raised since the
        // last one.
        const std::pair<int, int> flags {board.acq().AcqSettingsChanged, board.acq().SigRouteChanged};
        board.clearFlags();
        return flags;
    }
    // In the order of takeFlags: AcqSettingsChanged first, then SigRouteChanged.
    std::pair<int, int> successFlags() const { return {1, GetParam().routeFlag ? 1 : 0}; }

    AcqBoardTree board;
};

// Walks through the early exits in their order. None of them needs the property, until a value
// really changes.
TEST_P(AcqSetters_BoardWide, BoardNumberNotUsedUnchangedAndMissingProperty)
{
    const SetterRow& row = GetParam();
    for (const int boardNo : {129, -1, 1000})
        EXPECT_EQ(call(1, boardNo), ERR_BOARD_NOT_FOUND) << boardNo;

    setStored(kNotUsedCode);
    EXPECT_EQ(call(1), row.notUsed);
    // The code is 2147482624, or 2^31 - 1024, which a float represents exactly. One expectation
    // therefore fits both word and float fields.
    EXPECT_EQ(stored(), static_cast<double>(static_cast<float>(kNotUsedCode)));

    // Storing 3 and requesting 3 ends before the tree is consulted; requesting 4 goes on to the
    // lookup and fails there.
    setStored(3);
    EXPECT_EQ(call(3), ERR_NONE) << "unchanged: no property needed";
    EXPECT_EQ(call(4), ERR_INTERNAL_ERROR) << "no property in the tree";
    EXPECT_EQ(stored(), 3.0);
    EXPECT_EQ(takeFlags(), std::make_pair(0, 0));

    // Both flags start raised, to cover the unchanged path as well as the failing one.
    board.acq().AcqSettingsChanged = board.acq().SigRouteChanged = 1;
    EXPECT_EQ(call(3), ERR_NONE);
    EXPECT_EQ(call(4), ERR_INTERNAL_ERROR);
    EXPECT_EQ(takeFlags(), std::make_pair(1, 1)) << "setters never clear a flag";
}

TEST_P(AcqSetters_BoardWide, ValidatesStoresAndFlags)
{
    const SetterRow& row = GetParam();
    // A known start value that differs from each request below, so no call can end early as
    // unchanged.
    setStored(0);
    if (row.check == Check::Limits) {
        // 50 lies below this upper limit, but a range with only one end is treated as a missing
        // configuration.
        setAttribute(property(), "ProgMax", "100");
        EXPECT_EQ(call(50), ERR_INTERNAL_ERROR) << "without ProgMin a value that was never stored is no success";
        EXPECT_EQ(stored(), 0.0);
        EXPECT_EQ(takeFlags(), std::make_pair(0, 0));
        // Both limits are now present. 101 and 9 lie just outside them.
        limits(property(), "10", "100");
        EXPECT_EQ(call(101), row.tooHigh);
        EXPECT_EQ(call(9), row.tooLow);
        EXPECT_EQ(stored(), 0.0) << "a refused value is not clamped in";
        EXPECT_EQ(takeFlags(), std::make_pair(0, 0));
        // The upper limit itself is accepted.
        EXPECT_EQ(call(100), ERR_NONE);
        EXPECT_EQ(stored(), 100.0);
        EXPECT_EQ(takeFlags(), successFlags());
    } else {
        // 2 lies between the listed values and is still refused: these setters do not move a
        // request to a neighbouring element.
        words(property(), {1, 3});
        EXPECT_EQ(call(2), row.tooHigh) << "not among the elements";
        EXPECT_EQ(stored(), 0.0);
        EXPECT_EQ(takeFlags(), std::make_pair(0, 0));
        EXPECT_EQ(call(3), ERR_NONE);
        EXPECT_EQ(stored(), 3.0);
        EXPECT_EQ(takeFlags(), successFlags());
    }
}

INSTANTIATE_TEST_SUITE_P(Rows, AcqSetters_BoardWide, ::testing::ValuesIn(rows()),
                         [](const auto& info) { return std::string(info.param.name); });

// A float has 24 significant bits, so 16777217 would become 16777216. The stored count would then
// be one short, and the divider would appear to equal its limit and pass.
TEST(AcqSetters_Integers, CountsAbove2Pow24AreKeptExactly)
{
    AcqBoardTree board;
    limits(board.acqProp("StartCounter"), "0", "4294967295");
    limits(board.acqProp("SampleRateDivider"), "1", "16777216");
    BOARD_ACQUISITION_PROP request;
    request.StartCounter = 16777217u;
    EXPECT_EQ(SetAcqStartCounter(0, 0, request), ERR_NONE);
    EXPECT_EQ(board.acq().AcqProp.StartCounter, 16777217u);
    request.SampleRateDivider = 16777217u;
    EXPECT_EQ(SetAcqSampleRateDivider(0, 0, request), ERROR_SAMPLERATEDIVIDER_TOO_HIGH)
        << "one above the limit, which a float would not see";
}

// A changed clock selection affects signal routes as well as acquisition settings, hence two
// flags. The second half shows that the special code for "Off" is stored like an ordinary value
// when the property lists it.
TEST(AcqSetters_Names, ClockSelectRaisesBothFlagsAndOffIsAValue)
{
    AcqBoardTree board;
    words(board.acqProp("ClockSelect"), {0, 1});
    BOARD_ACQUISITION_PROP request;
    request.ClockSelect = 1; // "ClkExtIn"
    EXPECT_EQ(SetBoardClockSelect(0, 0, request), ERR_NONE);
    EXPECT_EQ(board.acq().AcqProp.ClockSelect, 1u);
    EXPECT_EQ(board.acq().AcqSettingsChanged, 1);
    EXPECT_EQ(board.acq().SigRouteChanged, 1);

    words(board.acqProp("OverSampling"), {0x7FFFF200u});
    request.OverSampling = 0x7FFFF200u; // "Off" as the name handler passes it
    EXPECT_EQ(SetOversampling(0, 0, request), ERR_NONE);
    EXPECT_EQ(board.acq().AcqProp.OverSampling, 0x7FFFF200u);
}

// Inside the valid board range the setter needs the manager and throws without it. Board 129 is
// turned away before the manager is asked for.
TEST(AcqSetters_Manager, MissingBoardManagerThrows)
{
    qn_testing::ScopedDeviceTable table;
    BOARD_ACQUISITION_PROP request;
    EXPECT_THROW(SetAcqStartCounter(0, 0, request), std::runtime_error);
    EXPECT_EQ(SetAcqStartCounter(129, 0, request), ERR_BOARD_NOT_FOUND) << "the board number is checked first";
}

// A value with unit: start delay and correction limit.
class AcqSetters_Unit : public ::testing::Test {
protected:
    Scalar seconds(float v) { return {v, unitCodeFromName("sec")}; }
    Scalar millis(float v) { return {v, unitCodeFromName("ms")}; }
    int delay(Scalar value, int boardNo = 0)
    {
        BOARD_ACQUISITION_PROP request;
        request.StartDelay = value;
        return SetAcqStartDelay(boardNo, 0, request);
    }
    int corrLimit(Scalar value)
    {
        BOARD_ACQUISITION_PROP request;
        request.CorrLimit = value;
        return SetTimingCorrLimitValue(0, 0, request);
    }
    // The unit belongs to the property. Requests in other time units are converted to it before
    // they are compared with limits or elements.
    Prop::Property& delayProp()
    {
        Prop::Property& p = board.acqProp("StartDelay");
        setAttribute(p, "Unit", "sec");
        return p;
    }

    AcqBoardTree board;
};

// The request is converted to the property's unit, rounded up to a multiple of the resolution,
// checked against the limits and stored back in the unit it came in.
TEST_F(AcqSetters_Unit, StartDelayRoundsUpToTheResolution)
{
    Prop::Property& p = limits(delayProp(), "0", "1");
    setAttribute(p, "Resolution", "0.1");
    EXPECT_EQ(delay(seconds(0.25F)), WARNING_STARTDELAY_ADJUSTED);
    // Compared with a tolerance, because 0.1 and its multiples have no exact float form.
    EXPECT_NEAR(board.acq().AcqProp.StartDelay.value, 0.3F, 1e-6F);
    EXPECT_EQ(board.acq().AcqProp.StartDelay.unit, unitCodeFromName("sec"));
    EXPECT_EQ(board.acq().AcqSettingsChanged, 1);

    // 250 ms is 0.25 s, which rounds up to 0.3 s and is stored as 300 ms.
    EXPECT_EQ(delay(millis(250.0F)), WARNING_STARTDELAY_ADJUSTED);
    EXPECT_NEAR(board.acq().AcqProp.StartDelay.value, 300.0F, 1e-3F) << "kept in the request's unit";
    EXPECT_EQ(board.acq().AcqProp.StartDelay.unit, unitCodeFromName("ms"));

    // The limits are applied after rounding: 1.05 s lies above 1 s in any case, and becomes 1.1 s
    // first.
    EXPECT_EQ(delay(seconds(1.05F)), ERROR_STARTDELAY_TOO_HIGH) << "rounded to 1.1, above the limit";
    EXPECT_EQ(delay(seconds(-0.5F)), ERROR_STARTDELAY_TOO_LOW);
    // The refused requests were in seconds, so the unit still being ms shows that nothing was
    // written.
    EXPECT_EQ(board.acq().AcqProp.StartDelay.unit, unitCodeFromName("ms"));
}

// With elements in place of limits, a value must equal an element after conversion. An equal value
// in another unit counts as unchanged and leaves the stored unit alone.
TEST_F(AcqSetters_Unit, StartDelayElementsUnitsAndRefusals)
{
    Prop::Property& p = floats(delayProp(), {0.5F});
    EXPECT_EQ(delay(millis(500.0F)), ERR_NONE) << "equal to an element once in seconds";
    EXPECT_EQ(board.acq().AcqProp.StartDelay.value, 500.0F);
    EXPECT_EQ(board.acq().AcqProp.StartDelay.unit, unitCodeFromName("ms"));
    EXPECT_EQ(board.acq().AcqSettingsChanged, 1);
    EXPECT_EQ(delay(seconds(0.5F)), ERR_NONE) << "equal after conversion: unchanged";
    EXPECT_EQ(board.acq().AcqProp.StartDelay.unit, unitCodeFromName("ms"));

    // Volts cannot be converted to the property's seconds, so the value is refused as not valid
    // rather than as out of range.
    EXPECT_EQ(delay({1.0F, unitCodeFromName("V")}), ERROR_STARTDELAY_NOT_VALID);
    EXPECT_EQ(delay(seconds(0.2F)), ERR_INTERNAL_ERROR) << "no element and no limits: nothing to store";
    EXPECT_EQ(board.acq().AcqProp.StartDelay.value, 500.0F);
    // Removes the "Unit" attribute, leaving the setter nothing to convert to.
    p.getAttributes().clear();
    EXPECT_EQ(delay(seconds(0.2F)), ERROR_STARTDELAY_NOT_VALID) << "no unit";

    board.acq().AcqProp.StartDelay = {kNotUsedFloat, UNIT_INVALID};
    EXPECT_EQ(delay(seconds(0.5F)), WARNING_STARTDELAY_NOT_USED);
    // The not-used marker has to go first, or its warning would answer before the missing property
    // is noticed.
    board.acq().AcqProp.StartDelay = {};
    board.removeGroups();
    EXPECT_EQ(delay(seconds(0.5F)), ERR_INTERNAL_ERROR);
    EXPECT_EQ(delay(seconds(0.5F), -1), ERR_BOARD_NOT_FOUND);
}

// Limits are given in seconds but the resolution in microseconds, so the value is rounded in one
// unit and checked in another. 25 us goes up to 30 us, well under the limit of 0.01 s.
TEST_F(AcqSetters_Unit, CorrLimitRoundsInItsResolutionUnit)
{
    Prop::Property& p = board.timingProp("CorrLimit");
    setAttribute(p, "Unit", "sec");
    limits(p, "0", "0.01");
    setAttribute(p, "Resolution", "10");
    setAttribute(p, "ResolutionUnit", "us");
    board.acq().AcqProp.CorrLimit = {0.0F, unitCodeFromName("us")}; // as the defaults load it
    const Scalar us25 {25.0F, unitCodeFromName("us")};
    EXPECT_EQ(corrLimit(us25), WARNING_CORRLIMIT_ADJUSTED);
    EXPECT_EQ(board.acq().AcqProp.CorrLimit.value, 30.0F);
    EXPECT_EQ(board.acq().AcqProp.CorrLimit.unit, unitCodeFromName("us"));
    EXPECT_EQ(board.acq().AcqSettingsChanged, 1);

    // The flag from the first call is cleared so that the next check sees only the second call. 26
    // us rounds to the stored 30 us: the warning remains, since the request was adjusted, but
    // nothing changed.
    board.clearFlags();
    EXPECT_EQ(corrLimit({26.0F, unitCodeFromName("us")}), WARNING_CORRLIMIT_ADJUSTED) << "rounds to the stored 30 us";
    EXPECT_EQ(board.acq().AcqSettingsChanged, 0) << "an unchanged value raises no flag";

    // 0.02 s is twice the upper limit.
    EXPECT_EQ(corrLimit(seconds(0.02F)), ERROR_CORRLIMIT_TOO_HIGH);
    EXPECT_EQ(corrLimit({1.0F, unitCodeFromName("V")}), ERROR_CORRLIMIT_NOT_VALID);
    EXPECT_EQ(board.acq().AcqProp.CorrLimit.value, 30.0F);
    board.acq().AcqProp.CorrLimit = {kNotUsedFloat, UNIT_INVALID};
    EXPECT_EQ(corrLimit(us25), WARNING_CORRLIMIT_NOT_USED);
}

// A request between two elements takes the lower one, so 300 becomes 200. Requests outside the
// list are refused instead of being moved to its ends.
TEST(AcqSetters_GpsUart, MovesDownToTheNextElementWithoutWarning)
{
    AcqBoardTree board;
    floats(board.timingProp("OptionGPSUart"), {100.0F, 200.0F, 400.0F});
    struct Case {
        float request;
        int result;
        // The board is shared by the cases, so the two refused requests expect the 200 left by the
        // first one.
        float stored;
    };
    for (const Case c : {Case {300.0F, ERR_NONE, 200.0F}, Case {50.0F, ERROR_OPTIONGPSUART_TOO_LOW, 200.0F},
                         Case {500.0F, ERROR_OPTIONGPSUART_TOO_HIGH, 200.0F}, Case {400.0F, ERR_NONE, 400.0F}}) {
        BOARD_ACQUISITION_PROP request;
        request.OptionGPSUart = c.request;
        EXPECT_EQ(SetTimingOptionGPSUart(0, 0, request), c.result) << c.request;
        EXPECT_EQ(board.acq().AcqProp.OptionGPSUart, c.stored) << c.request;
    }
    EXPECT_EQ(board.acq().AcqSettingsChanged, 1);
    board.acq().AcqProp.OptionGPSUart = kNotUsedFloat;
    BOARD_ACQUISITION_PROP request;
    request.OptionGPSUart = 200.0F;
    EXPECT_EQ(SetTimingOptionGPSUart(0, 0, request), WARNING_OPTIONGPSUART_NOT_USED);
    EXPECT_EQ(SetTimingOptionGPSUart(129, 0, request), ERR_BOARD_NOT_FOUND);
}

// The text is either a number or "Off" in any case. A number between elements moves to a lower one
// with a warning: 50 becomes 10. However, 5 also becomes 10 and not the listed 0, while 0 itself
// is reached by "abc", which reads as zero.
TEST(AcqSetters_Filter, OffNumbersAndTheNextLowerElement)
{
    AcqBoardTree board;
    // The last element is 0x7FFFF200, the code for "Off", as a float. It is 2^31 - 3584 and
    // converts exactly.
    floats(board.acqProp("FilterExtTrg"), {0.0F, 10.0F, 100.0F, 2147480064.0F});
    struct Case {
        const char* text;
        int result;
        float stored;
    };
    for (const Case c : {Case {"50", WARNING_FILTER_EXT_ADJUSTED, 10.0F}, Case {"100", ERR_NONE, 100.0F},
                         Case {"oFF", ERR_NONE, 2147480064.0F}, Case {"5", WARNING_FILTER_EXT_ADJUSTED, 10.0F},
                         Case {"-1", ERROR_FILTER_EXT_TOO_LOW, 10.0F}, Case {"abc", ERR_NONE, 0.0F}}) {
        EXPECT_EQ(SetFilterExtTrg_Str(0, 0, c.text), c.result) << c.text;
        EXPECT_EQ(board.acq().AcqProp.FilterExtTrg, c.stored) << c.text;
    }
    EXPECT_EQ(board.acq().AcqSettingsChanged, 1);
    EXPECT_EQ(SetFilterExtClk_Str(0, 0, "10"), ERR_INTERNAL_ERROR) << "no property, no line";
    // The warning comes although the property is still absent, so the not-used state is tested
    // before the lookup.
    board.acq().AcqProp.FilterExtClk = kNotUsedFloat;
    EXPECT_EQ(SetFilterExtClk_Str(0, 0, "10"), WARNING_FILTER_EXT_NOT_USED);
    EXPECT_EQ(SetFilterExtClk_Str(-1, 0, "10"), ERR_BOARD_NOT_FOUND);
}

class AcqSettersLog : public log_test::LogFiles {};

// Pins the wording of the failure lines, including the entry text that precedes the reason.
TEST_F(AcqSettersLog, MissingPropertyLineCarriesTheEntryText)
{
    AcqBoardTree board;
    log_test::setUp("", 0, devLog, 0);
    uni::log::setLogLevel(7);
    BOARD_ACQUISITION_PROP request;
    // Must differ from the stored time source; an unchanged value would return before the lookup
    // and log nothing of interest.
    request.TimeSource = 1;
    EXPECT_EQ(SetTimingTimeSource(0, 5, request), ERR_INTERNAL_ERROR);
    limits(board.acqProp("StartCounter"), "0", "10");
    // limits sets both ends, so one is taken out again to reach the message about an incomplete
    // range.
    board.acqProp("StartCounter").getAttributes().erase("ProgMin");
    request.StartCounter = 4;
    EXPECT_EQ(SetAcqStartCounter(0, 0, request), ERR_INTERNAL_ERROR);
    const std::vector<std::string> lines = log_test::messages(devLog);
    // Each failing call writes two lines, one with the entry text and reason and one on exit.
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0], "Entering SetTimingTimeSource( int nBoardNo = 0, int nTargetNo = 5, BOARD_ACQUISITION_PROP "
                        "BrdAcqProp = {...},) : Timing.TimeSource not found");
    EXPECT_EQ(lines[1], "... exiting SetTimingTimeSource.");
    // Only the ending is compared, as the entry text was already checked in full on the first
    // line.
    EXPECT_TRUE(lines[2].ends_with(",) : ProgMin or ProgMax not found")) << lines[2];
}

} // namespace acq_setters_test
