/*
 * Runs the setter engine against property nodes that the tests build by hand, and compares the
 * answer with what ended up in the channel's record and its change flag. A test first fills the
 * node that modeProperty gives with elements and limits, then passes a member of the channel as
 * destination. Nodes are read anew at the next call, so some tests alter a limit between two
 * calls. A second fixture adds a referencing property with two variants for the dependent setters.
 * The hexadecimal parser is checked on its own, without a board.
 */
#include "qorin_api/top_level_api/channels/ai_mode_engine/generic_setter.h"

#include "qorin_api/log/log_settings.h"
#include "qorin_api/testing/ai_mode_board_fixture.h"
#include "qorin_api/testing/log_test_support.h"
#include "qorin_api/model/result_codes/api_error_code.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

namespace generic_setter_test {

// With this base the answers are -125006 not used, 125007 not valid, -125008 clamped to the upper
// limit and -125009 clamped to the lower one.
constexpr int kBase = 125006; // "OutputValueWindow"
// The same number as the integer marker 0x7ffffc00 used further down. It is a multiple of 128, so
// a float holds it exactly and comparing with == is reliable.
constexpr float kNotUsedFloat = 2147482624.0F;
constexpr int32_t kPercent = 0x90000;
constexpr int32_t kSecond = 0x70000;

// Attributes are stored as text, numeric limits included, so the engine has to read "7.5" or "-1"
// as a number itself. An earlier text of the same name is replaced.
void setAttribute(Prop::Property& property, const char* name, const char* text)
{
    *property.attributes[name] = ValueVariant(text);
}

class GenericSetter : public log_test::LogFiles, public qn_testing::AiModeBoard {
protected:
    void SetUp() override
    {
        // The log is closed before its file is removed and opened again afterwards, so
        // messages(devLog) starts without lines of an earlier test. Tests that count lines or read
        // the first one depend on this order.
        uni::log::shutdown();
        std::filesystem::remove(devLog);
        log_test::setUp(cmdLog, 0, devLog, 0);
        // Error lines must reach the file, because two tests look for "not found" in it.
        uni::log::setLogLevel(uni::log::LogOnError);
    }
};

TEST_F(GenericSetter, CodesFollowTheErrorBase)
{
    Prop::Property& window = modeProperty(0, "OutputValueWindow");
    setAttribute(window, "Unit", "%");
    setAttribute(window, "ProgMin", "10");
    setAttribute(window, "ProgMax", "90");
    Scalar& stored = channel(0).OutputValueWindow;

    // The last column ties the flag to storing: it is 1 for the two clamped values and the
    // accepted one, and 0 where the member keeps its old content.
    const struct {
        const char* what;
        Scalar requested;
        Scalar before;
        int result;
        Scalar after;
        uint8_t flag;
    } cases[] = {
        {"not used", {50.0F, kPercent}, {kNotUsedFloat, kPercent}, -125006, {kNotUsedFloat, kPercent}, 0},
        {"unit of another kind", {50.0F, 0x10000}, {1.0F, kPercent}, 125007, {1.0F, kPercent}, 0},
        {"no unit", {50.0F, static_cast<int32_t>(UNIT_INVALID)}, {1.0F, kPercent}, 125007, {1.0F, kPercent}, 0},
        {"above ProgMax", {95.0F, kPercent}, {1.0F, kPercent}, -125008, {90.0F, kPercent}, 1},
        {"below ProgMin", {5.0F, kPercent}, {1.0F, kPercent}, -125009, {10.0F, kPercent}, 1},
        {"inside", {50.0F, kPercent}, {1.0F, kPercent}, 0, {50.0F, kPercent}, 1},
    };
    for (const auto& c : cases) {
        // Member and flag are reset for each row, so a value or a flag left by the row before
        // cannot make a check pass.
        stored = c.before;
        changed(0) = 0;
        EXPECT_EQ(setChannelPropGeneric(0, 0, "OutputValueWindow", &c.requested, &stored, kBase), c.result) << c.what;
        EXPECT_EQ(stored.value, c.after.value) << c.what;
        EXPECT_EQ(stored.unit, c.after.unit) << c.what;
        EXPECT_EQ(changed(0), c.flag) << c.what;
    }
    // A Scalar of another kind is refused before the not-used test.
    stored = {kNotUsedFloat, kPercent};
    const Scalar volts {1.0F, 0x10000};
    // With the not-used test first this would answer -125006, as the first row of the table does
    // for a percent value.
    EXPECT_EQ(setChannelPropGeneric(0, 0, "OutputValueWindow", &volts, &stored, kBase), 125007);
}

// A value in another prefix is compared with the node's limits and elements in the node's unit,
// and stored in it.
TEST_F(GenericSetter, ScalarsAreConvertedIntoTheNodeUnit)
{
    constexpr int32_t kHz = 0x40000;
    constexpr int32_t kKiloHz = 0x40003;
    constexpr int32_t kVolt = 0x10000;
    constexpr int32_t kMilliVolt = 0x11003;
    // Limits of 1 to 1000 Hz: 2 kHz becomes 2000 and is clamped to 1000, while 0.5 kHz becomes 500
    // and fits. The bare numbers 2 and 0.5 would give other answers, so the rows show that
    // conversion comes before the comparison.
    Prop::Property& frequency = modeProperty(0, "Frequency");
    setAttribute(frequency, "Unit", "Hz");
    setAttribute(frequency, "ProgMin", "1");
    setAttribute(frequency, "ProgMax", "1000");
    // 2.5 kHz becomes 2500, which equals this element, so it is stored unclamped although the
    // upper limit is 1000. The element check therefore has to run before the clamp.
    frequency.elements.emplace_back(ValueVariant(2500.0F)); // listed beyond the limits
    Prop::Property& phase = modeProperty(0, "Phase"); // a volt node stands in for any other
    setAttribute(phase, "Unit", "V");
    setAttribute(phase, "ProgMin", "-1");
    setAttribute(phase, "ProgMax", "1");

    // The member pointer lets one loop serve both properties. In the fourth row 500 is scaled down
    // by a thousand to 0.5 Hz, below the lower limit of 1; in the last row -0.002 is scaled up to
    // -2 V, below -1.
    const struct {
        const char* name;
        Scalar tagBOARD_AI_CHANNEL_PROP::*member;
        Scalar requested;
        int base;
        int result;
        Scalar after;
    } cases[] = {
        {"Frequency", &tagBOARD_AI_CHANNEL_PROP::Frequency, {2.0F, kKiloHz}, 125506, -125508, {1000.0F, kHz}},
        {"Frequency", &tagBOARD_AI_CHANNEL_PROP::Frequency, {0.5F, kKiloHz}, 125506, 0, {500.0F, kHz}},
        {"Frequency", &tagBOARD_AI_CHANNEL_PROP::Frequency, {2.5F, kKiloHz}, 125506, 0, {2500.0F, kHz}},
        {"Frequency", &tagBOARD_AI_CHANNEL_PROP::Frequency, {500.0F, 0x41003}, 125506, -125509, {1.0F, kHz}},
        {"Phase", &tagBOARD_AI_CHANNEL_PROP::Phase, {500.0F, kMilliVolt}, 125406, 0, {0.5F, kVolt}},
        {"Phase", &tagBOARD_AI_CHANNEL_PROP::Phase, {1500.0F, kMilliVolt}, 125406, -125408, {1.0F, kVolt}},
        {"Phase", &tagBOARD_AI_CHANNEL_PROP::Phase, {-0.002F, 0x10003}, 125406, -125409, {-1.0F, kVolt}},
    };
    for (const auto& c : cases) {
        Scalar& stored = channel(0).*c.member;
        // The phase rows start with a unit that is not theirs, so finding volts afterwards proves
        // that the unit was written along with the value.
        stored = {0.0F, kHz};
        EXPECT_EQ(setChannelPropGeneric(0, 0, c.name, &c.requested, &stored, c.base), c.result)
            << c.name << " " << c.requested;
        // Unit conversion may round, so the value is compared with a tolerance here, unlike in the
        // percent cases, which need no conversion.
        EXPECT_FLOAT_EQ(stored.value, c.after.value) << c.name << " " << c.requested;
        EXPECT_EQ(stored.unit, c.after.unit) << c.name << " " << c.requested;
    }
}

TEST_F(GenericSetter, IntegerClampTruncatesAndKeepsExactValues)
{
    Prop::Property& divider = modeProperty(0, "SampleRateDivider");
    divider.elements.emplace_back(ValueVariant(uint32_t {12}));
    setAttribute(divider, "ProgMin", "0");
    // A limit with a fraction on an integer property: 9 is above 7.5, and the stored limit is cut
    // to 7, not rounded to 8.
    setAttribute(divider, "ProgMax", "7.5");
    uint32_t& stored = channel(0).SampleRateDivider;

    const uint32_t nine = 9;
    EXPECT_EQ(setChannelPropGeneric(0, 0, "SampleRateDivider", &nine, &stored, 126310), -126312);
    EXPECT_EQ(stored, 7U);
    EXPECT_EQ(changed(0), 1);

    const uint32_t listed = 12; // beyond the limits, but listed
    EXPECT_EQ(setChannelPropGeneric(0, 0, "SampleRateDivider", &listed, &stored, 126310), 0);
    EXPECT_EQ(stored, 12U);

    // A value with more bits than a float holds is stored as given when inside the limits.
    setAttribute(divider, "ProgMax", "4294967295");
    // This is 2 to the power 24 plus 1. A detour through float would store 16777216, so the check
    // fails if the engine writes back a converted copy.
    const uint32_t exact = 16777217;
    EXPECT_EQ(setChannelPropGeneric(0, 0, "SampleRateDivider", &exact, &stored, 126310), 0);
    EXPECT_EQ(stored, 16777217U);

    // The marker is tested on the member's current content, not on the requested value, and it
    // wins over the element check: 12 is listed, yet the answer is -B.
    stored = 0x7ffffc00;
    EXPECT_EQ(setChannelPropGeneric(0, 0, "SampleRateDivider", &listed, &stored, 126310), -126310)
        << "a listed value on a member that is not used";
}

TEST_F(GenericSetter, FlagFollowsWhatWasStored)
{
    Prop::Property& gain = modeProperty(0, "fullscalegain");
    gain.elements.emplace_back(ValueVariant(2.0F));
    float& stored = channel(0).fullscalegain;

    // Neither listed nor limited: nothing stored, the flag as it was.
    for (const uint8_t flag : {uint8_t {0}, uint8_t {1}}) {
        stored = 1.0F;
        changed(0) = flag;
        const float requested = 3.0F;
        EXPECT_EQ(setChannelPropGeneric(0, 0, "fullscalegain", &requested, &stored, 125010), 0);
        EXPECT_EQ(stored, 1.0F);
        EXPECT_EQ(changed(0), flag);
    }

    // The stored value again still raises the flag.
    stored = 2.0F;
    changed(0) = 0;
    const float same = 2.0F;
    EXPECT_EQ(setChannelPropGeneric(0, 0, "fullscalegain", &same, &stored, 125010), 0);
    EXPECT_EQ(changed(0), 1);

    // NaN equals no element and passes both limits.
    setAttribute(gain, "ProgMin", "0");
    setAttribute(gain, "ProgMax", "10");
    changed(0) = 0;
    // Each comparison with NaN is false, so it is neither above 10 nor below 0 and is stored as it
    // came. A clamp rewritten as "inside the limits, else clamp" would change this result.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    EXPECT_EQ(setChannelPropGeneric(0, 0, "fullscalegain", &nan, &stored, 125010), 0);
    EXPECT_TRUE(std::isnan(stored));
    EXPECT_EQ(changed(0), 1);

    // The same steps for a node the caller found.
    stored = 0.0F;
    const float high = 12.0F;
    // The node is passed directly, with no lookup by name. 12 is above the limit of 10, so the
    // answer is -(125010 + 2).
    EXPECT_EQ(checkAndStoreFloat(0, 0, &high, &stored, 125010, gain), -125012);
    EXPECT_EQ(stored, 10.0F);
}

TEST_F(GenericSetter, MissingNodeIsAnInternalError)
{
    // Gives the mode of channel 0 a node of another name, so the first call fails on the property
    // and not on an absent mode.
    modeProperty(0, "Other");
    uint32_t stored = 0;
    const uint32_t value = 1;
    EXPECT_EQ(setChannelPropGeneric(0, 0, "OutputMode", &value, &stored, 125000), ERR_INTERNAL_ERROR);
    // The second way to miss a node: the mode code itself leads to no name, so there is no mode to
    // search in.
    channel(1).Mode = 0xffff; // a mode without a name
    EXPECT_EQ(setChannelPropGeneric(0, 1, "OutputMode", &value, &stored, 125000), ERR_INTERNAL_ERROR);
    EXPECT_EQ(stored, 0U);
    std::vector<std::string> errors;
    for (const std::string& line : log_test::messages(devLog))
        if (line.find("not found") != std::string::npos)
            errors.push_back(line);
    // Each of the two failed calls must log one line. The check is an ASSERT because the next line
    // reads errors[0], which would be out of range on an empty list.
    ASSERT_EQ(errors.size(), 2U);
    EXPECT_NE(errors[0].find("OutputMode not found"), std::string::npos) << errors[0];
}

// "OutputValueWindowType" refers "OutputValueWindow" to the variant of its current type.
class GenericSetterDependent : public GenericSetter {
protected:
    void SetUp() override
    {
        GenericSetter::SetUp();
        Prop::Property& type = modeProperty(0, "OutputValueWindowType");
        // The attribute is a list separated by semicolons. The wanted name stands second, so a
        // lookup that compares the whole text or only the first entry would fail.
        setAttribute(type, "ReferenceNode", "Other;OutputValueWindow");
        // Each element links a value of the type to a variant: 0 carries "Percent", 1 carries
        // "Time", and the variant node with the same "Type" text is the one to check against.
        for (const auto& [value, name] : {std::pair {0U, "Percent"}, std::pair {1U, "Time"}}) {
            IDElement element(ValueVariant(uint32_t {value}));
            *element.attributes["Type"] = ValueVariant(name);
            type.elements.push_back(element);
        }
        // The node name has a suffix, so a lookup of plain "OutputValueWindow" finds nothing and
        // the call has to go on to its second stage.
        Prop::Property& percent = modeProperty(0, "OutputValueWindow Percent");
        setAttribute(percent, "Type", "Percent");
        setAttribute(percent, "Unit", "%");
        setAttribute(percent, "ProgMin", "0");
        setAttribute(percent, "ProgMax", "100");
        Prop::Property& time = modeProperty(0, "OutputValueWindow Time");
        setAttribute(time, "Type", "Time");
        setAttribute(time, "Unit", "sec");
        // This variant has no limits, only one listed value, so acceptance here depends on the
        // element check alone.
        time.elements.emplace_back(ValueVariant(Scalar {1.0F, kSecond}));
    }
};

TEST_F(GenericSetterDependent, VariantOfTheReferencingValueDecides)
{
    Scalar& stored = channel(0).OutputValueWindow;
    channel(0).OutputValueWindowType = 0;
    const Scalar high {150.0F, kPercent};
    // Type 0 selects the percent variant with its upper limit of 100. The answer is that of the
    // second stage; the first stage's ERR_INTERNAL_ERROR is replaced.
    EXPECT_EQ(setChannelPropGenericDependentNode(0, 0, "OutputValueWindow", &high, &stored, kBase), -125008);
    EXPECT_EQ(stored.value, 100.0F);
    EXPECT_EQ(changed(0), 1);
    EXPECT_NE(log_test::messages(devLog).at(0).find("OutputValueWindow not found"), std::string::npos)
        << "the first stage finds no node of that name";

    channel(0).OutputValueWindowType = 1;
    changed(0) = 0;
    const Scalar second {1.0F, kSecond};
    EXPECT_EQ(setChannelPropGenericDependentNode(0, 0, "OutputValueWindow", &second, &stored, kBase), 0);
    EXPECT_EQ(stored.unit, kSecond);
    EXPECT_EQ(changed(0), 1);

    channel(0).OutputValueWindowType = 7; // no element of the referencing property
    // No variant is selected, and a Scalar is then refused as not valid. The integer setter
    // answers 0 in the comparable case of NoMatchingVariantStoresNothing.
    EXPECT_EQ(setChannelPropGenericDependentNode(0, 0, "OutputValueWindow", &second, &stored, kBase), 125007);

    // The type is still 7, so the same call would answer 125007 again. The marker in the member
    // takes precedence over the missing variant.
    stored.value = kNotUsedFloat;
    EXPECT_EQ(setChannelPropGenericDependentNode(0, 0, "OutputValueWindow", &second, &stored, kBase), -125006);
}

TEST_F(GenericSetterDependent, NoMatchingVariantStoresNothing)
{
    // An integer property referred to by nothing of a type that no candidate carries.
    Prop::Property& type = modeProperty(0, "firfilter_type");
    setAttribute(type, "ReferenceNode", "firfilter_length");
    IDElement element(ValueVariant(uint32_t {0}));
    *element.attributes["Type"] = ValueVariant("Long");
    type.elements.push_back(element);
    Prop::Property& candidate = modeProperty(0, "firfilter_length Short");
    setAttribute(candidate, "Type", "Short");
    // The requested 64 is listed here, so it would be stored if the candidate were taken in spite
    // of its other type. The unchanged 5 and the flag at 0 show that it was passed over.
    candidate.elements.emplace_back(ValueVariant(uint32_t {64}));

    uint32_t stored = 5;
    const uint32_t requested = 64;
    EXPECT_EQ(setChannelPropGenericDependentNode(0, 0, "firfilter_length", &requested, &stored, 124810), 0);
    EXPECT_EQ(stored, 5U);
    EXPECT_EQ(changed(0), 0);
}

TEST_F(GenericSetter, ClampWithoutReferencingPropertyKeepsTheClampedValue)
{
    Prop::Property& divider = modeProperty(0, "SampleRateDivider");
    setAttribute(divider, "ProgMin", "1");
    setAttribute(divider, "ProgMax", "8");
    uint32_t& stored = channel(0).SampleRateDivider;
    // The first stage clamps 20 to 8 and answers -126312. As this is not 0, the second stage runs,
    // finds no "ReferenceNode" naming the property and replaces the answer, but does not undo the
    // store.
    const uint32_t requested = 20;
    EXPECT_EQ(setChannelPropGenericDependentNode(0, 0, "SampleRateDivider", &requested, &stored, 126310),
              ERR_INTERNAL_ERROR);
    EXPECT_EQ(stored, 8U);
}

TEST_F(GenericSetter, WithoutBoardManagerThrows)
{
    QorinEnclosureMgr::DestroyInstance();
    QorinBoardMgr::DestroyInstance();
    uint32_t stored = 0;
    const uint32_t value = 1;
    EXPECT_THROW(setChannelPropGeneric(0, 0, "OutputMode", &value, &stored, 125000), std::runtime_error);
    // With the marker in the member the dependent setter answers before it needs the board
    // manager, so this call returns a code where the plain setter above threw.
    stored = 0x7ffffc00;
    EXPECT_EQ(setChannelPropGenericDependentNode(0, 0, "OutputMode", &value, &stored, 125000), -125000);
    // Both managers are shared by the whole process, so they are put back for what runs
    // afterwards, in the reverse order of their removal.
    QorinBoardMgr::CreateInstance();
    QorinEnclosureMgr::CreateInstance();
}

TEST(ParseHexInt, ReadsTheLeadingNumber)
{
    const struct {
        const char* text;
        bool ok;
        int value;
    } cases[] = {
        {"1A", true, 26}, {"ff tail", true, 255}, {"zz", false, -1}, {nullptr, false, -1}, {"100000000", false, -1},
    };
    for (const auto& c : cases) {
        // Starts at a value that no row expects, so a -1 afterwards proves that the fallback was
        // written on failure. "ff tail" stops at the blank and gives 255; "100000000" is 2 to the
        // power 32 and does not fit an int.
        int out = 0;
        EXPECT_EQ(parseHexInt(c.text, &out, -1), c.ok) << (c.text ? c.text : "null");
        EXPECT_EQ(out, c.value) << (c.text ? c.text : "null");
    }
}

} // namespace generic_setter_test
