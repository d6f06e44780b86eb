// Values with units as a client sends them through the exported text interface, on the shipped
// default node: every setter that takes a value with a unit, in every prefix the unit table
// knows, within and beyond its limits, with a unit the table lacks, a unit of another quantity
// and malformed numbers; each case checked in the answer, the text read back and the stored
// setting. Sweeps over the node's documents cover every comparator level of the counters,
// digital inputs and board counters, a voltage range written with two prefixes on every board
// that has one, and every current range of every mode that lists them.

#include "driver_environment.h"
#include "exported_text.h"

#include "qorin_api/api/hxcor_api.h"
#include "qorin_api/low_level_api/board/qorin_board.h"
#include "qorin_api/low_level_api/board_mgr/qorin_board_mgr.h"
#include "qorin_api/low_level_api/device_table.h"
#include "qorin_api/testing/fake_sleep_context.h"
#include "qorin_api/top_level_api/PropertyXML/xml_channel_prop_ai_elements.h"
#include "qorin_api/model/result_codes/api_error_code.h"
#include "qorin_api/units/scalar_text.h"
#include "qorin_api/units/unit_table.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>
#include <strings.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace values_with_units {

using driver_test::getText;
using driver_test::setText;

// Sends values as text through the exported functions and checks them in the answer, in the text
// read back and in the driver's device record. One environment with every board open serves the
// whole suite, so settings persist from test to test, and the tests avoid clashes by working on
// different channels or by setting the mode or range they need first. A table of setter families
// feeds one test, while the sweeps take their cases from the boards' property documents. Values
// are converted to a common unit before they are compared, since the driver may keep or return
// them in another prefix.
constexpr int kCmdOpen = 1;
constexpr int kCmdClose = 2;

// Names differ by case alone in places: mV is milli and MV is mega. The first name of each list
// also tells the test which quantity the list belongs to, so it must be one the unit table knows.
const std::vector<const char*> kVolts {"pV", "nV", "uV", "mV", "V", "kV", "MV", "GV",
                                       "pVolt", "nVolt", "uVolt", "mVolt", "Volt", "kVolt", "MVolt", "GVolt"};
const std::vector<const char*> kAmperes {"pA", "nA", "uA", "mA", "A", "kA", "MA", "GA"};
const std::vector<const char*> kOhms {"mOhm", "Ohm", "kOhm", "MOhm", "GOhm"};
const std::vector<const char*> kHertz {"mHz", "Hz", "kHz", "MHz", "GHz"};
const std::vector<const char*> kSeconds {"sec", "msec", "ms", "usec", "us", "nsec", "ns"};
const std::vector<const char*> kVoltAmperes {"VA"};

// The number as a client writes it: 5, 0.004, 3e+12.
std::string number(double value)
{
    // Nine significant digits are enough to identify a float exactly. Large results switch to
    // exponent form, so 5 V written in pV becomes "5e+12 pV" and the sweeps exercise exponents as
    // well.
    char text[64];
    std::snprintf(text, sizeof text, "%.9g", value);
    return text;
}

// `value` (in the kind's unprefixed unit) written in `unit`: 5 V as "5000 mV".
std::string inUnit(double value, const char* unit)
{
    // The exponent is the unit's power of ten: for mV it is -3, so 5 / 10^-3 gives "5000 mV".
    return number(value / std::pow(10.0, Scalar::exponentOf(unitCodeFromName(unit)))) + " " + unit;
}

// A unit the table knows, of another quantity than `unit`'s.
const char* otherQuantity(const char* unit)
{
    // Masking leaves the kind without its prefix, so mV and kV both count as voltage and get "Hz";
    // every other quantity gets "V".
    const int32_t kind = unitCodeFromName(unit) & UNIT_KIND_MASK;
    return kind == (unitCodeFromName("V") & UNIT_KIND_MASK) ? "Hz" : "V";
}

// The texts a setter of a single value refuses: a unit the table lacks, a unit of another
// quantity, an exponent marker without digits, a range.
std::vector<std::string> refusedSingleValues(double value, const char* unit)
{
    // For 5 V the texts are "5 Vx", "5 Hz", "5e V", "5e+ V" and "5..-5 V".
    const std::string n = number(value);
    return {n + " " + unit + "x", n + " " + otherQuantity(unit), n + "e " + unit, n + "e+ " + unit,
            n + "..-" + n + " " + unit};
}

std::vector<std::string> refusedRanges(double value, const char* unit)
{
    // For 5 V the texts are "-5..5 Vx", "-5..5 Hz", "-5e..5 V" and "5e+ V". The last has no dots
    // because a range setter also takes a single number, as the current ranges below show.
    const std::string n = number(value);
    return {"-" + n + ".." + n + " " + unit + "x", "-" + n + ".." + n + " " + otherQuantity(unit),
            "-" + n + "e.." + n + " " + unit, n + "e+ " + unit};
}

std::string target(int board, const std::string& rest)
{
    return "BoardId" + std::to_string(board) + "/" + rest;
}

QorinDeviceRecord& record(int board)
{
    // A reference into the live device table, so a read after a set sees what the driver stored.
    // An unknown board number throws instead of reading past the end.
    return deviceTable().records.at(static_cast<size_t>(board));
}

const tagBOARD_AI_CHANNEL_PROP& ai(int board, int channel)
{
    return record(board).m_ai_channels.at(static_cast<size_t>(channel));
}

Scalar unitOf(float value, uint32_t unit)
{
    // The record holds the unit as unsigned while Scalar wants it signed; the cast avoids a
    // narrowing conversion, which braces do not allow.
    return {value, static_cast<int32_t>(unit)};
}

// The first board of the default node with this internal name, or the last.
int boardNamed(const std::string& name, bool last = false)
{
    QorinBoardMgr* boards = QorinBoardMgr::instance();
    // Without `last` only the first match is taken; with it each later match replaces the earlier
    // one.
    int found = -1;
    for (int board = 0; board < boards->getBoardCount(); ++board)
        if (::strcasecmp(boards->getBoard(board)->getInternalName().c_str(), name.c_str()) == 0 &&
            (found < 0 || last))
            found = board;
    if (found < 0)
        ADD_FAILURE() << "the default node has no " << name;
    // A missing board has already failed the test, and board 0 is returned so that callers still
    // index with a valid number.
    return std::max(found, 0);
}

// The default node's second 7324 dLV, whose settings the table of setters leaves alone.
std::string secondDlv(const std::string& rest)
{
    // The inequality proves that the node really has two such boards. With one, both searches
    // would find the same board and its settings would be shared with the table of setters.
    const int board = boardNamed("qorin-7324-dlv", true);
    EXPECT_NE(board, boardNamed("qorin-7324-dlv"));
    return target(board, rest);
}

pugi::xml_node channelProperties(int board)
{
    // The node is a handle into the board's own document, not a copy, so it is usable only while
    // that document exists.
    return QorinBoardMgr::instance()->getBoard(board)->getPropertyDoc()->select_node("//ChannelProperties").node();
}

pugi::xml_node childNoCase(pugi::xml_node parent, const char* name)
{
    // pugixml compares names by case, and the lookup must not depend on how the document spells
    // them. An empty node comes back when nothing matches, and its attributes and children read as
    // empty, so callers can test the result late.
    for (pugi::xml_node child : parent.children())
        if (::strcasecmp(child.name(), name) == 0)
            return child;
    return {};
}

pugi::xml_node modeNamed(pugi::xml_node channels, const std::string& mode)
{
    // A channel's modes are child elements called Mode that carry their name in an attribute also
    // called Mode.
    return channels.find_child_by_attribute("Mode", "Mode", mode.c_str());
}

// The numbers listed by a property's elements (spans and words left out).
std::vector<double> listedNumbers(pugi::xml_node property)
{
    // An element such as <ID0>0.5</ID0> adds 0.5. A null result from the parser means its text is
    // no plain number, and the element is skipped. Values pass through a float, so they compare
    // equal only within a tolerance.
    std::vector<double> numbers;
    for (pugi::xml_node element : property.children()) {
        float value = 0.0F;
        if (std::string_view(element.name()).starts_with("ID") &&
            parseFloatText(&value, element.text().get(), nullptr) != nullptr)
            numbers.push_back(value);
    }
    return numbers;
}

Scalar upperEndOfAi0(int board)
{
    // The families write ranges as -x..x, so the upper end is the x to compare. It is paired with
    // the stored range unit because the record may hold it in mV.
    return unitOf(ai(board, 0).RangeMax, ai(board, 0).rangeunit);
}

// A filter value of an AI channel, in Hz.
template <float tagBOARD_AI_CHANNEL_PROP::*Member, int Channel>
Scalar hertzOf(int board)
{
    // Member and channel are template arguments rather than parameters, so each instance has the
    // plain signature that Family::stored needs.
    return {ai(board, Channel).*Member, 0x40000};
}

// One setter family: where it is set and read, the value inside its limits in the kind's
// unprefixed unit, a value beyond them in another prefix and what becomes of it, the answer to
// a refused text, and the stored setting.
struct Family {
    // Names the row in the trace of a failed check.
    const char* what;
    const char* board; // internal name
    const char* target;
    const char* item;
    // These put the channel into the mode or range in which the item applies, and run in the
    // listed order before the first value.
    std::vector<std::pair<const char*, const char*>> setup; // items set first on the target
    // Each unit of the list is tried with the inside value.
    const std::vector<const char*>* units;
    double inside;
    // Written in another prefix than the base unit in most rows, so that the limit has to be
    // applied after conversion.
    const char* outside; // none: not checked
    int outsideResult;
    // A setter that clamps leaves its limit here, and one that refuses leaves the inside value:
    // 12000 mV of input offset becomes 10 V, while 0.009 A of excitation current leaves 0.004 A.
    double afterOutside; // unprefixed; the inside value when the setting stays
    int notValid;
    // A plain function pointer, which lambdas without captures convert to. It reads the device
    // record, bypassing the text interface.
    Scalar (*stored)(int board);
    // Last and with a default, so rows of single values can leave it out of their braces.
    bool range = false; // written as -x..x
};

// The range of AI0, one beyond its limits clamped to `limit`.
Family voltageRange(const char* what, const char* board, double inside, const char* outside, double limit)
{
    // Each such row works on AI0 and is written as a symmetric range: an inside value of 5 becomes
    // "-5..5 V", and the limit of 10 then stands for -10..10 V.
    return {what, board, "AI0", "range", {}, &kVolts, inside, outside, WARNING_AI_RANGE_ADJUSTED, limit,
            ERROR_AI_RANGE_NOT_VALID, &upperEndOfAi0, true};
}

const std::vector<Family>& families()
{
    // Built once, at the first call. Each row has a board and target of its own, so the setup of
    // one row cannot disturb the value of another.
    static const std::vector<Family> rows {
        voltageRange("range", "qorin-7324-dlv", 5.0, "-12000..12000 mV", 10.0),
        {"input offset", "qorin-7324-dlv", "AI1", "inputoffset", {{"range", "-10..10 V"}}, &kVolts, 0.5, "12000 mV",
         WARNING_AI_RANGE_INPUT_OFFSET_ADJUSTED, 10.0, ERROR_AI_INPUTOFFSET_NOT_VALID,
         [](int b) { return Scalar {ai(b, 1).inputoffset, 0x10000}; }},
        {"excitation voltage", "qorin-73xx-multi", "AI0", "Excitation", {}, &kVolts, 5.0, "7000 mV",
         WARNING_AI_EXCITATION_ADJUSTED, 5.0, ERROR_AI_EXCITATION_NOT_VALID,
         [](int b) { return unitOf(ai(b, 0).Excitation, ai(b, 0).ExcitationUnit); }},
        {"excitation current", "qorin-73xx-multi", "AI1", "Excitation", {{"Mode", "IEPE"}}, &kAmperes, 0.004,
         "0.009 A", ERROR_AI_EXCITATION_TO_HIGH, 0.004, ERROR_AI_EXCITATION_NOT_VALID,
         [](int b) { return unitOf(ai(b, 1).Excitation, ai(b, 1).ExcitationUnit); }},
        {"sample rate", "qorin-7324-dlv", "AcqProp", "SampleRate", {}, &kHertz, 2000.0, "0.5 MHz",
         WARNING_SAMPLERATE_ADJUSTED, 200000.0, ERROR_SAMPLERATE_NOT_VALID,
         [](int b) { return Scalar {record(b).m_sample_rates.at(0).rate, 0x40000}; }},
        {"IIR filter", "qorin-7324-dlv", "AI2", "iirfilter_val", {}, &kHertz, 1000.0, "0.002 MHz",
         WARNING_AI_IIRFILTER_VAL_ADJUSTED, 5000.0, ERROR_AI_IIRFILTER_VAL_NOT_VALID,
         &hertzOf<&tagBOARD_AI_CHANNEL_PROP::iirfilter_val, 2>},
        {"delay compensation", "qorin-7324-dlv", "AI3", "delaycompensation", {}, &kSeconds, 0.002, "0.02 sec",
         ERROR_AI_DELAYCOMPENSATION_TOO_HIGH, 0.002, ERROR_AI_DELAYCOMPENSATION_NOT_VALID,
         [](int b) { return ai(b, 3).delaycompensation; }},
        {"output offset", "qorin-47xx-ao", "AI0", "Offset", {{"Mode", "FunctionGenerator"}}, &kVolts, 2.0,
         "-0.012 kV", WARNING_AO_OFFSET_TOO_LOW, -10.0, ERROR_AO_OFFSET_NOT_VALID,
         [](int b) { return ai(b, 0).Offset; }},
        {"output amplitude", "qorin-47xx-ao", "AI1", "Amplitude", {{"Mode", "FunctionGenerator"}}, &kVolts, 5.0,
         "12000 mV", WARNING_AO_AMPLITUDE_TOO_HIGH, 10.0, ERROR_AO_AMPLITUDE_NOT_VALID,
         [](int b) { return ai(b, 1).Amplitude; }},
        {"output frequency", "qorin-47xx-ao", "AI2", "Frequency", {{"Mode", "FunctionGenerator"}}, &kHertz, 2500.0,
         "0.2 MHz", WARNING_AO_FREQUENCY_TOO_HIGH, 100000.0, ERROR_AO_FREQUENCY_NOT_VALID,
         [](int b) { return ai(b, 2).Frequency; }},
        {"trigger level of a signal source", "qorin-7324-dlv", "CounterSignalSources/DI1", "threshold", {}, &kVolts,
         2.5, "30000 mV", WARNING_CNT_THRESHOLD_ADJUSTED, 24.0, ERROR_CNT_THRESHOLD_NOT_VALID,
         [](int b) { // in percent of the comparator's 0..24 V
             // 2.5 V is stored as about 10.417 %, and 10.417 / 100 * 24 gives 2.5 V again. The
             // outside value of 30000 mV is clamped to 100 %, which is 24 V.
             const float percent = record(b).m_trigger_levels.at("DI1").first;
             return Scalar {percent / 100.0F * 24.0F, 0x10000};
         }},
        {"power limit", "qorin-73xx-multi", "AI2", "powerpeak", {}, &kVoltAmperes, 1.0, "2 VA",
         ERROR_AI_POWERPEAK_NOT_VALID, 1.0, ERROR_AI_POWERPEAK_NOT_VALID, [](int b) { return ai(b, 2).powerpeak; }},
        {"bridge resistance", "qorin-73xx-multi", "AI3", "bridgeres", {{"Mode", "Bridge"}}, &kOhms, 350.0, "2 kOhm",
         ERROR_AI_BRIDGERESISTANCE_NOT_VALID, 350.0, ERROR_AI_BRIDGERESISTANCE_NOT_VALID,
         [](int b) { return Scalar {ai(b, 3).bridgeres, 0x30000}; }},
        {"UART rate", "qorin-7324-dlv", "UART0", "BaudRate", {}, &kHertz, 38400.0, "57.6 kHz",
         ERROR_UART_BAUD_RATE_NOT_VALID, 38400.0, ERR_PARAM_INVALID,
         [](int b) {
             // The rate is kept as an integer in a word of the channel block. 57.6 kHz, or 57600,
             // is refused, and the word must still hold 38400.
             const int32_t rate = record(b).m_uart_channels.at(0).words.at(QorinUartChannelBlock::kBaudRate);
             return Scalar {static_cast<float>(rate), 0x40000};
         }},
        {"low-pass of the 5138 LV", "qorin-5138-lv", "AI1", "lpfilter_val", {}, &kHertz, 100000.0, "2 MHz",
         ERROR_AI_LPFILTER_VAL_TO_HIGH, 1.0e6, ERROR_AI_LPFILTER_VAL_NOT_VALID,
         &hertzOf<&tagBOARD_AI_CHANNEL_PROP::lpfilter_val, 1>},
        {"low-pass of the 5138 LV L1B", "qorin-5138-lv-l1b", "AI1", "lpfilter_val", {}, &kHertz, 10000.0,
         "0.5 kHz", ERROR_AI_LPFILTER_VAL_TO_LOW, 10000.0, ERROR_AI_LPFILTER_VAL_NOT_VALID,
         &hertzOf<&tagBOARD_AI_CHANNEL_PROP::lpfilter_val, 1>},
        voltageRange("range of the 5138 LV", "qorin-5138-lv", 1.0, "-0.02..0.02 kV", 10.0),
        {"high-pass of the 8652 accelerometer board", "qorin-8652-dacc", "AI1", "hpfilter_val", {}, &kHertz, 0.5,
         "0.02 kHz", ERROR_AI_HPFILTER_VAL_TO_HIGH, 10.0, ERROR_AI_HPFILTER_VAL_NOT_VALID,
         &hertzOf<&tagBOARD_AI_CHANNEL_PROP::hpfilter_val, 1>},
        voltageRange("range of the 8652 voltage board", "qorin-8652-v", 5.0, "-0.12..0.12 kV", 100.0),
        {"IIR filter of the 8652 voltage board", "qorin-8652-v", "AI1", "iirfilter_val", {}, &kHertz, 100.0,
         "0.5 kHz", WARNING_AI_IIRFILTER_VAL_ADJUSTED, 1000.0, ERROR_AI_IIRFILTER_VAL_NOT_VALID,
         &hertzOf<&tagBOARD_AI_CHANNEL_PROP::iirfilter_val, 1>},
        voltageRange("range of the 8652 multi-input board", "qorin-8652-multi", 0.1, "-200000..200000 mV", 100.0),
        voltageRange("range of the 86XX board", "qorin-86xx-lv-acc", 0.2, "-12000..12000 mV", 10.0),
        {"high-pass IIR of the 86XX board", "qorin-86xx-lv-acc", "AI1", "hpiirfilter_val", {}, &kHertz, 1.0,
         "5000 mHz", ERROR_AI_HPIIRFILTER_VAL_TO_HIGH, 3.5, ERROR_AI_HPIIRFILTER_VAL_NOT_VALID,
         &hertzOf<&tagBOARD_AI_CHANNEL_PROP::hpiirfilter_val, 1>},
        // No value beyond the limits: the cut-off is clamped, then answers ERR_INTERNAL_ERROR, its
        // node listing no number to move it to.
        {"FIR cut-off of the 86XX board", "qorin-86xx-lv-acc", "AI2", "firfilter_lowcutofffreq_0", {}, &kHertz,
         2500.0, nullptr, 0, 0.0, ERROR_AI_FIRFILTER_VAL_NOT_VALID,
         [](int b) { return Scalar {ai(b, 2).firfilter_lowcutofffreq[0], 0x40000}; }},
        voltageRange("range of the 73XX power board", "qorin-73xx-power", 1.0, "-12000..12000 mV", 10.0),
        {"IIR filter of the 73XX power board", "qorin-73xx-power", "AI1", "iirfilter_val", {}, &kHertz, 1000.0,
         "0.02 MHz", ERROR_AI_IIRFILTER_VAL_TO_HIGH, 10000.0, ERROR_AI_IIRFILTER_VAL_NOT_VALID,
         &hertzOf<&tagBOARD_AI_CHANNEL_PROP::iirfilter_val, 1>},
        {"delay compensation of the 73XX power board, second revision", "qorin-73xx-power-v2", "AI2",
         "delaycompensation", {}, &kSeconds, -0.005, "-12 msec", ERROR_AI_DELAYCOMPENSATION_TOO_LOW, -0.005,
         ERROR_AI_DELAYCOMPENSATION_NOT_VALID, [](int b) { return ai(b, 2).delaycompensation; }},
    };
    return rows;
}

// The default node, every board open. A channel of the multi-input board also lists power
// limits in its voltage mode, which no catalogued board does.
class ValuesWithUnits : public ::testing::Test {
public:
    // The environment exists before the driver is initialised. It is built once for the suite
    // because opening every board of the node for each test would repeat the same work.
    static void SetUpTestSuite()
    {
        environment_ = std::make_unique<driver_test::DriverEnvironment>();
        sleeps_ = std::make_unique<qn_testing::FakeSleepContext>();
        int boards = 0;
        ASSERT_EQ(KaLoDriverInit(&boards), ERR_NONE);
        // The count is negative for simulated boards, and the loop below negates it to get the
        // board numbers.
        ASSERT_EQ(boards, -driver_test::DriverEnvironment::configuredBoards());
        for (int board = 0; board < -boards; ++board)
            ASSERT_EQ(KaLoSetParam_i32(board, kCmdOpen, 0), ERR_NONE) << board;
        pugi::xml_document powers;
        // These lists serve the power limit row: 1 VA is among the listed peaks and is accepted,
        // while 2 VA is not and is refused.
        ASSERT_TRUE(powers.load_string(R"(<powerpeak Unit="VA" Default="0"><ID0>0.5</ID0><ID1>1</ID1></powerpeak>
            <powercontinous Unit="VA" Default="0"><ID0>0.25</ID0></powercontinous>)"));
        const int multi = boardNamed("qorin-73xx-multi");
        Prop::Board* document = QorinBoardMgr::instance()->getBoard(multi)->getProperties();
        // Channel 2 and the mode "Voltage" must match the AI2 target of the power limit row, or
        // its values would find no list.
        ASSERT_EQ(ProcessChannelPropAIPowerPeak(powers.child("powerpeak"), document, 2, "Voltage"), 0);
        ASSERT_EQ(ProcessChannelPropAIPowerContinous(powers.child("powercontinous"), document, 2, "Voltage"), 0);
        // Selecting the mode comes after the document has been extended, so that its defaults are
        // applied with the new limits in place.
        ASSERT_EQ(setText(target(multi, "AI2"), "Mode", "Voltage"), ERR_NONE) << "the mode's defaults again";
    }
    // Reverse order of the setup: the driver goes down while the sleep context and the environment
    // still exist.
    static void TearDownTestSuite()
    {
        EXPECT_EQ(KaLoDriverDeInit(), ERR_NONE);
        sleeps_.reset();
        environment_.reset();
    }

protected:
    // The text read back as a value: a bare number is in `unit`.
    static Scalar readBack(const std::string& on, const std::string& item, int32_t unit)
    {
        std::string text;
        EXPECT_EQ(getText(on, item, text), ERR_NONE) << on << " " << item;
        // A text such as "1500" parses without a unit, and its number is then taken in the unit
        // the caller expects. An empty text is left alone because std::stof would throw on it.
        Scalar value = parseScalar(text.c_str(), nullptr);
        if (value.unit == UNIT_INVALID && !text.empty())
            value = {std::stof(text), unit};
        return value;
    }

    // Both ends of a range read back.
    static std::pair<Scalar, Scalar> rangeReadBack(const std::string& on)
    {
        std::string text;
        EXPECT_EQ(getText(on, "range", text), ERR_NONE) << on;
        bool ok = false;
        // Both ends come from the parser because a symmetric range can read back as one number:
        // -300..300 mV reads "300 mV", which has no dots to split at.
        const auto ends = parseScalarRange(text, nullptr, &ok);
        EXPECT_TRUE(ok) << on << " reads " << text;
        return ends;
    }

    static void expectValue(const Scalar& actual, double expected, int32_t unit, const std::string& what)
    {
        // Conversion comes first, so 5000 mV and 5 V are equal. The tolerance is relative, with a
        // small fixed part that keeps it above zero when zero is expected: for 5 V it is about
        // 0.00005 V, far above the rounding of a float.
        const Scalar converted = actual.convertTo(unit);
        EXPECT_EQ(converted.unit, unit) << what << ": " << actual;
        EXPECT_NEAR(converted.value, expected, 1e-5 * std::fabs(expected) + 1e-9) << what << ": " << actual;
    }

private:
    // Static because GoogleTest makes a new fixture object for every test, while the environment
    // and the driver must outlive them all.
    static std::unique_ptr<driver_test::DriverEnvironment> environment_;
    static std::unique_ptr<qn_testing::FakeSleepContext> sleeps_;
};

std::unique_ptr<driver_test::DriverEnvironment> ValuesWithUnits::environment_;
std::unique_ptr<qn_testing::FakeSleepContext> ValuesWithUnits::sleeps_;

// The order of the steps carries the test. Good values come first, so the refused texts have a
// known setting that they must leave unchanged, and the value beyond the limits comes last because
// it may move the setting.
TEST_F(ValuesWithUnits, EverySetterTakesEveryPrefixOfItsUnit)
{
    for (const Family& family : families()) {
        SCOPED_TRACE(family.what);
        const int board = boardNamed(family.board);
        const std::string on = target(board, family.target);
        // Answers below ERR_NONE pass as well as ERR_NONE itself, so a setup item that is accepted
        // with a warning does not end the test.
        for (const auto& [item, value] : family.setup)
            ASSERT_LE(setText(on, item, value), ERR_NONE) << item << " " << value;
        // The mask drops the prefix, so the list that begins with pV yields plain V, the unit in
        // which `inside` and `afterOutside` are given.
        const int32_t baseUnit = unitCodeFromName(family.units->front()) & UNIT_KIND_MASK;
        const char* baseName = unitName(baseUnit);
        // Refused texts go through the same three checks, with the earlier value as the expected
        // one, so a setter that answers an error but still changes the setting is caught.
        const auto check = [&](const std::string& text, int result, double expected) {
            EXPECT_EQ(setText(on, family.item, text), result) << text;
            expectValue(readBack(on, family.item, baseUnit), expected, baseUnit, "read back after " + text);
            expectValue(family.stored(board), expected, baseUnit, "stored after " + text);
        };
        for (const char* unit : *family.units) {
            const std::string value = inUnit(family.inside, unit);
            // The unit is written once, behind the upper end: "5000 mV" is cut at the space and
            // becomes "-5000..5000 mV".
            check(family.range ? "-" + value.substr(0, value.find(' ')) + ".." + value : value, ERR_NONE,
                  family.inside);
        }
        for (const std::string& text : family.range ? refusedRanges(family.inside, baseName)
                                                    : refusedSingleValues(family.inside, baseName))
            check(text, family.notValid, family.inside);
        if (family.outside != nullptr)
            check(family.outside, family.outsideResult, family.afterOutside);
    }
}

// A comparator level of the document: its node in the channel's default mode and where its
// value is set, read and stored.
struct Level {
    int board;
    std::string on;
    std::string item;
    // Points into the device record, so it shows each new value without another lookup. It holds
    // as long as the record's channel lists are not reallocated.
    float* stored;
    // Becomes the leading digits of the expected answers, as 13 does in 131212.
    int area; // of the result codes
    bool threshold;
    // These limits are the document's own, in the same volts as the stored level.
    double progMin;
    double progMax;
};

// The channel number of a document node named kind and number ("CNT2"); -1 for another name.
int channelOf(const char* node, const std::string& kind)
{
    const std::string name = node;
    // "CNT2" gives 2 for the kind "CNT", while "BoardCNT2" does not start with it and gives -1. A
    // bare "CNT" is refused before std::stoi, which would throw on the empty rest.
    if (!name.starts_with(kind) || name.size() == kind.size() ||
        name.find_first_not_of("0123456789", kind.size()) != std::string::npos)
        return -1;
    return std::stoi(name.substr(kind.size()));
}

std::vector<Level> comparatorLevels()
{
    const struct {
        const char* kind;
        int area;
    } kinds[] = {{"CNT", 13}, {"Discret", 15}, {"BoardCNT", 16}};
    std::vector<Level> levels;
    for (int board = 0; board < QorinBoardMgr::instance()->getBoardCount(); ++board) {
        QorinDeviceRecord& r = record(board);
        for (pugi::xml_node node : channelProperties(board).children()) {
            for (const auto& kind : kinds) {
                const int channel = channelOf(node.name(), kind.kind);
                if (channel < 0)
                    continue;
                // The limits are those of the channel's default mode, and the sweep that uses them
                // sets no mode itself.
                const pugi::xml_node mode = modeNamed(node, node.attribute("Default").value());
                // The trigger level is listed before the re-arm level of the same channel, and the
                // sweep sets them in this order.
                for (const bool threshold : {true, false}) {
                    const pugi::xml_node level = childNoCase(mode, threshold ? "threshold" : "retrigger");
                    // A channel without this level, or with a level that has no programmable
                    // limits, adds nothing. A missing mode ends here too, since an empty node has
                    // no children.
                    if (!level || !level.attribute("ProgMin") || !level.attribute("ProgMax"))
                        continue;
                    const auto c = static_cast<size_t>(channel);
                    // Generic because the three kinds of channel may keep their levels in blocks
                    // of different types; each has both members as floats.
                    const auto pick = [threshold](auto& block) {
                        return threshold ? &block.Threshold : &block.ReTrigger;
                    };
                    // The area selects the channel list of the record. A channel number that the
                    // document names but the record lacks throws here instead of yielding a stray
                    // pointer.
                    float* stored = kind.area == 13   ? pick(r.m_counter_channels.at(c))
                                    : kind.area == 15 ? pick(r.m_di_channels.at(c))
                                                      : pick(r.m_board_counters.at(c));
                    // The item takes the document's own spelling of the level's name.
                    levels.push_back({board, target(board, node.name()), level.name(), stored, kind.area, threshold,
                                      level.attribute("ProgMin").as_double(), level.attribute("ProgMax").as_double()});
                }
            }
        }
    }
    return levels;
}

// Each channel's trigger level is set before its re-arm level, which stays below it.
TEST_F(ValuesWithUnits, EveryComparatorLevelTakesEveryPrefixOfItsUnit)
{
    // Collected to prove at the end that the sweep met the levels it is meant for; with no levels
    // found, the loop would pass without a single check.
    std::set<std::pair<int, int>> kinds; // {board, result-code area} of the levels seen
    for (const Level& level : comparatorLevels()) {
        SCOPED_TRACE(level.on + " " + level.item);
        kinds.insert({level.board, level.area});
        const int32_t volt = unitCodeFromName("V");
        const double span = level.progMax - level.progMin;
        // For limits of 0..24 V the trigger level is 3 V and the re-arm level 1.5 V. The smaller
        // fraction keeps the re-arm level below the trigger level set just before.
        const double inside = level.progMin + span * (level.threshold ? 0.125 : 0.0625);
        // Answers are built from area, item and reason. For a counter's trigger level the base is
        // 13 * 10000 + 12 * 100 = 131200, so a refused text answers 131212 and a value above the
        // limit 131210; its re-arm level starts from 131300.
        const int codes = level.area * 10000 + (level.threshold ? 12 : 13) * 100;
        const auto check = [&](const std::string& text, int result, double expected) {
            EXPECT_EQ(setText(level.on, level.item, text), result) << text;
            expectValue(readBack(level.on, level.item, volt), expected, volt, "read back after " + text);
            expectValue({*level.stored, volt}, expected, volt, "stored after " + text);
        };
        for (const char* unit : kVolts)
            check(inUnit(inside, unit), ERR_NONE, inside);
        for (const std::string& text : refusedSingleValues(inside, "V"))
            check(text, codes + 12, inside);
        // A quarter of the span above the upper limit: with 0..24 V that is 30 V, sent as "30000
        // mV", and the level must end at 24 V. This runs last because it moves the level.
        check(inUnit(level.progMax + span / 4.0, "mV"), codes + 10, level.progMax);
    }
    const int dlv = boardNamed("qorin-7324-dlv");
    const int dlv32 = boardNamed("qorin-7324-dlv-32");
    // The 32-channel board is expected to contribute counters and board counters, but no digital
    // input levels are demanded of it.
    for (const std::pair<int, int>& kind : {std::pair {dlv, 13}, {dlv, 15}, {dlv, 16}, {dlv32, 13}, {dlv32, 16}})
        EXPECT_TRUE(kinds.contains(kind)) << "board " << kind.first << ", code area " << kind.second;
}

// The AI channel of each board that the sweeps set, the last one.
struct SweptChannel {
    // The XML node is kept beside the numbers so that the sweeps can read the channel's modes and
    // ranges from the document.
    int board;
    int channel;
    pugi::xml_node ai;
};

std::vector<SweptChannel> sweptChannels()
{
    std::vector<SweptChannel> channels;
    for (int board = 0; board < QorinBoardMgr::instance()->getBoardCount(); ++board) {
        // Starting at -1 lets channel 0 win the first comparison and marks a board without AI
        // channels, which is left out. The highest number wins, whatever the order in the
        // document.
        SweptChannel last {board, -1, {}};
        for (pugi::xml_node node : channelProperties(board).children())
            if (const int channel = channelOf(node.name(), "AI"); channel > last.channel)
                last = {board, channel, node};
        if (last.channel >= 0)
            channels.push_back(last);
    }
    return channels;
}

// "-10000 mV..10 V" is -10..10 V: each end counts in its own unit.
TEST_F(ValuesWithUnits, ARangeTakesEachEndInItsOwnPrefix)
{
    int boards = 0;
    for (const SweptChannel& swept : sweptChannels()) {
        // The voltage mode is preferred where the channel has one; otherwise its default mode is
        // tried.
        const std::string mode = modeNamed(swept.ai, "Voltage") ? "Voltage" : swept.ai.attribute("Default").value();
        const pugi::xml_node range = childNoCase(modeNamed(swept.ai, mode), "Range");
        // A mode without a range reads an empty unit and is skipped here. So is a range in mV, or
        // one that lists no plain number to build the texts from.
        if (std::string(range.attribute("Unit").value()) != "V" || listedNumbers(range).empty())
            continue;
        const std::string on = target(swept.board, "AI" + std::to_string(swept.channel));
        SCOPED_TRACE(on + " in " + mode);
        ASSERT_LE(setText(on, "Mode", mode), ERR_NONE);
        ++boards;
        const std::vector<double> listed = listedNumbers(range);
        // The largest listed range, so the value is one the document names and needs no
        // adjustment.
        const double x = *std::max_element(listed.begin(), listed.end());
        const std::string volts = number(x);
        const std::string millivolts = number(x * 1000.0);
        // For 10 V these are "-10000 mV..10 V", "-10 V..10000 mV" and "10000 mV..-10 V". The third
        // names the upper end first, and the ends must still be stored and read back from low to
        // high.
        for (const std::string& text : {"-" + millivolts + " mV.." + volts + " V",
                                        "-" + volts + " V.." + millivolts + " mV",
                                        millivolts + " mV..-" + volts + " V"}) {
            EXPECT_EQ(setText(on, "range", text), ERR_NONE) << text;
            const auto [low, high] = rangeReadBack(on);
            const tagBOARD_AI_CHANNEL_PROP& stored = ai(swept.board, swept.channel);
            expectValue(low, -x, 0x10000, "lower end read back after " + text);
            expectValue(high, x, 0x10000, "upper end read back after " + text);
            // Both ends share one stored unit, although the text gave each its own, so the end
            // written in the other prefix must have been converted.
            expectValue(unitOf(stored.RangeMin, stored.rangeunit), -x, 0x10000, "lower end stored after " + text);
            expectValue(unitOf(stored.RangeMax, stored.rangeunit), x, 0x10000, "upper end stored after " + text);
        }
    }
    // Guards the filter above: boards that drop out of the sweep would otherwise go unnoticed.
    EXPECT_GE(boards, 15) << "every family with voltage ranges";
}

// Every listed current range in the range's unit, in A and in uA; one beyond the limits ends
// at the limit.
TEST_F(ValuesWithUnits, EveryModeTakesItsCurrentRanges)
{
    int modes = 0;
    const int32_t ampere = unitCodeFromName("A");
    for (const SweptChannel& swept : sweptChannels()) {
        // Every mode of the channel is looked at, not only the default, because a current range
        // may belong to a mode that is not active at opening.
        for (pugi::xml_node mode : swept.ai.children("Mode")) {
            const pugi::xml_node range = childNoCase(mode, "Range");
            const int32_t unit = unitCodeFromName(range.attribute("Unit").value());
            // An unknown or missing unit is ruled out before the mask is applied, since the masked
            // code of an invalid unit means nothing. Plain A has no prefix, so its code can be
            // compared with a masked kind.
            if (unit == UNIT_INVALID || (unit & UNIT_KIND_MASK) != ampere)
                continue;
            const std::string on = target(swept.board, "AI" + std::to_string(swept.channel));
            SCOPED_TRACE(on + " in " + mode.attribute("Mode").value());
            ++modes;
            ASSERT_LE(setText(on, "Mode", mode.attribute("Mode").value()), ERR_NONE);
            // Turns the document's numbers into amperes: for a range in mA the factor is 0.001, so
            // a listed 20 is 0.02 A.
            const double toAmpere = std::pow(10.0, Scalar::exponentOf(unit));
            const auto check = [&](const std::string& text, int result, double amperes) {
                EXPECT_EQ(setText(on, "range", text), result) << text;
                const auto [low, high] = rangeReadBack(on);
                const tagBOARD_AI_CHANNEL_PROP& stored = ai(swept.board, swept.channel);
                expectValue(low, -amperes, ampere, "lower end read back after " + text);
                expectValue(high, amperes, ampere, "upper end read back after " + text);
                expectValue(unitOf(stored.RangeMin, stored.rangeunit), -amperes, ampere, "lower end stored");
                expectValue(unitOf(stored.RangeMax, stored.rangeunit), amperes, ampere, "upper end stored");
            };
            for (const double listed : listedNumbers(range)) {
                const double amperes = listed * toAmpere;
                // A range of 20 mA is sent as "20 mA", "0.02 A" and "20000 uA". The single number
                // stands for both ends, so each text must give -0.02..0.02 A.
                for (const char* written : {range.attribute("Unit").value(), "A", "uA"})
                    check(inUnit(amperes, written), ERR_NONE, amperes);
            }
            // Half as much again as the upper limit: with a limit of 20 mA the text is "0.03 A",
            // and the range must end at -0.02..0.02 A.
            const double limit = range.attribute("ProgMax").as_double() * toAmpere;
            check(inUnit(limit * 1.5, "A"), WARNING_AI_RANGE_ADJUSTED, limit);
        }
    }
    // Fails when no mode passed the unit filter, in which case nothing above would have been
    // checked.
    EXPECT_GE(modes, 1) << "the current monitor of the 73XX multi-input board";
}

// The input offset is kept in V: conversions of the range in mV, which every excitation set
// runs, leave it as it was.
TEST_F(ValuesWithUnits, AnInputOffsetSurvivesRepeatedRangeConversions)
{
    const std::string on = target(boardNamed("qorin-73xx-multi"), "AI4");
    // The range is set in mV before the offset, so that the stored range unit differs from the
    // volts in which the offset is kept.
    ASSERT_EQ(setText(on, "range", "-300..300 mV"), ERR_NONE);
    ASSERT_EQ(setText(on, "inputoffset", "30 mV"), ERR_NONE);
    // Three sets in a row, because a conversion that also scaled the offset would move it further
    // with every pass. The last repeats 5 V in another prefix.
    for (const char* excitation : {"5 V", "10 V", "5000 mV"}) {
        SCOPED_TRACE(excitation);
        ASSERT_EQ(setText(on, "Excitation", excitation), ERR_NONE);
        // 30 mV is 0.03 in the record. Had the offset been rescaled with the range, it would be
        // off by a factor of 1000.
        EXPECT_FLOAT_EQ(ai(boardNamed("qorin-73xx-multi"), 4).inputoffset, 0.03F);
        // The text follows the prefix of the range, while the record stays in volts.
        EXPECT_EQ(driver_test::text(on, "inputoffset"), "30 mV");
        EXPECT_EQ(driver_test::text(on, "range"), "300 mV");
    }
}

TEST_F(ValuesWithUnits, TheExcitationUnitIsReadNotSet)
{
    const std::string on = target(boardNamed("qorin-73xx-multi"), "AI5");
    ASSERT_EQ(setText(on, "Excitation", "10000 mV"), ERR_NONE);
    // The unit comes from the text of the last excitation set, so 10000 mV reports mV and not V.
    EXPECT_EQ(driver_test::text(on, "ExcitationUnit"), "mV");
    EXPECT_EQ(setText(on, "ExcitationUnit", "V"), ERR_INTERNAL_ERROR) << "read-only";
    // The refused set must leave the excitation alone, with its number and its prefix as they were
    // sent.
    EXPECT_EQ(driver_test::text(on, "Excitation"), "10000 mV");
}

// A bridge resistance the input type lists is taken whatever the input type, in any prefix.
TEST_F(ValuesWithUnits, ABridgeTakesItsResistancesInEveryInputType)
{
    const int multi = boardNamed("qorin-73xx-multi");
    const std::string on = target(multi, "AI6");
    // Sent before the channel enters the bridge mode, so the answer is the warning that the value
    // has no use there.
    EXPECT_EQ(setText(on, "bridgeres", "350 Ohm"), WARNING_AI_BRIDGERESISTANCE_NOT_USED)
        << "not used in the voltage mode";
    ASSERT_EQ(setText(on, "Mode", "Bridge"), ERR_NONE);
    for (const char* type : {"BRFULL", "BRHALF", "BRQUARTER3W", "BRQUARTER4W"}) {
        SCOPED_TRACE(type);
        ASSERT_EQ(setText(on, "InputType", type), ERR_NONE);
        // 0.12 kOhm is 120 Ohm and 1000000 mOhm is 1000 Ohm. Both are whole numbers that a float
        // holds exactly, so the record is compared without a tolerance.
        for (const auto& [text, ohms] : {std::pair {"0.12 kOhm", 120.0F}, std::pair {"1000000 mOhm", 1000.0F}}) {
            EXPECT_LE(setText(on, "bridgeres", text), ERR_NONE) << text;
            EXPECT_EQ(ai(multi, 6).bridgeres, ohms) << text;
        }
        // 130 Ohm is a well-formed value that lies between the two accepted ones, so the answer
        // shows that listed resistances count and not merely a span.
        EXPECT_EQ(setText(on, "bridgeres", "130 Ohm"), ERROR_AI_BRIDGERESISTANCE_NOT_VALID);
    }
}

// The comparator levels of a digital input read and set in volts; those of an analog input
// follow its range in whatever prefix the range was set.
TEST_F(ValuesWithUnits, TriggerLevelsAreValuesInTheirSignalsUnit)
{
    // The second board is used because the table of setters has already changed DI1 of the first,
    // and the next checks need the levels as they are after the reset.
    const std::string di = secondDlv("CounterSignalSources/DI1");
    // 0.875 * 24 is 21 V, and 0.625 * 24 is the 15 V of the re-arm level.
    EXPECT_EQ(driver_test::text(di, "threshold"), "21 V") << "87.5 % of 0..24 V after the reset";
    EXPECT_EQ(driver_test::text(di, "retrigger"), "15 V") << "62.5 %";
    EXPECT_EQ(setText(di, "retrigger", "1500 mV"), ERR_NONE);
    // The suffix asks for the value in a given unit and returns the bare number, so 1500 comes
    // back without "mV".
    EXPECT_EQ(driver_test::text(di, "retrigger[asUnit(mV)]"), "1500");

    const std::string analog = secondDlv("CounterSignalSources/Input_AI1");
    // The range is set first because the levels of an analog source are limited by the range of
    // its channel.
    ASSERT_EQ(setText(secondDlv("AI1"), "range", "-100..100 mV"), ERR_NONE);
    EXPECT_EQ(setText(analog, "threshold", "50 mV"), ERR_NONE);
    EXPECT_EQ(driver_test::text(analog, "threshold[asUnit(mV)]"), "50");
    // 0.2 V is 200 mV, twice the upper end of the range, so the level is clamped to 100 mV.
    EXPECT_EQ(setText(analog, "threshold", "0.2 V"), WARNING_CNT_THRESHOLD_ADJUSTED) << "above the 100 mV range";
    EXPECT_EQ(driver_test::text(analog, "threshold[asUnit(mV)]"), "100");
}

TEST_F(ValuesWithUnits, AChainSelectorForAllChannelsReachesEachChannel)
{
    // One set on the group target stands for every AI channel; a low, a middle and a high channel
    // are read back as samples.
    ASSERT_EQ(setText(secondDlv("aiall"), "tedschainselector", "TEDSData[2]"), ERR_NONE);
    for (const char* channel : {"AI0", "AI7", "AI15"})
        EXPECT_EQ(driver_test::text(secondDlv(channel), "tedschainselector"), "TEDSData[2]") << channel;
    // An empty text clears the selector of a single channel, and the neighbour must keep the value
    // it got from the group.
    ASSERT_EQ(setText(secondDlv("AI7"), "tedschainselector", ""), ERR_NONE);
    EXPECT_EQ(driver_test::text(secondDlv("AI7"), "tedschainselector"), "");
    EXPECT_EQ(driver_test::text(secondDlv("AI8"), "tedschainselector"), "TEDSData[2]");
}

// Opening a board gives each channel the use state its document names.
TEST_F(ValuesWithUnits, ABoardOpensWithTheDocumentsUseStates)
{
    const int board = boardNamed("qorin-7324-dlv", true);
    // Each channel is moved away from the state its document names, one to unused and one to used,
    // so that reopening has something to undo in both directions.
    ASSERT_EQ(setText(secondDlv("AI0"), "Used", "False"), ERR_NONE);
    ASSERT_EQ(setText(secondDlv("CNT0"), "Used", "True"), ERR_NONE);
    ASSERT_EQ(KaLoSetParam_i32(board, kCmdClose, 0), ERR_NONE);
    // The board is left open again, as the other tests of the suite expect to find it.
    ASSERT_EQ(KaLoSetParam_i32(board, kCmdOpen, 0), ERR_NONE);
    EXPECT_EQ(driver_test::text(secondDlv("AI0"), "Used"), "True");
    EXPECT_EQ(driver_test::text(secondDlv("CNT0"), "Used"), "False");
}

} // namespace values_with_units
