/*
 * Tests the analog channel updaters of the standard and custom A boards on a simulated board. A
 * templated fixture gives every channel the same neutral settings and a simple calibration, so
 * that a test changes one or two fields and can work out the expected bits and DAC codes by hand.
 * Some tests call a single bit helper with a prepared word; others run a whole update and then
 * read the recorded bus frames, the stored control word and the pauses. Clearing the trace between
 * two updates in one test separates their frames.
 */
#include "qorin_api/top_level_api/boards/8652_MULTI/paramupdateai_8652_multi.h"

#include "qorin_api/top_level_api/boards/test/plugin_board.h"
#include "qorin_api/model/result_codes/api_error_code.h"
#include "qorin_api/units/result_merge.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace multi8652_updater_test {

using paramupdateai::ChannelUpdateAI_8652_MULTI_common;
using paramupdateai::ChannelUpdateAI_8652_MULTI_S1;
using paramupdateai::ChannelUpdateAI_8652_MULTI_STD;

constexpr uint32_t kVolt = 0x10000;
// Unit codes combine a kind with a prefix: the tests below also use 0x11003 for millivolts and
// 0x20000 for amperes.
constexpr uint32_t kMilliampere = 0x21003;
// Exactly representable as a float, so the updater's equality test recognises it.
constexpr float kNotUsed = 2147482624.0F;
constexpr uint32_t kShort = 0;
constexpr uint32_t kCalSource = 1;
constexpr uint32_t kExtRef = 33;

// Filter, bridge and shunt lists of the multi-input boards.
constexpr const char* kProperties =
    "<Variable><LPF><ID0>500000</ID0><ID1>20000</ID1><ID2>2000</ID2></LPF><HPF><ID0>0</ID0><ID1>1</ID1></HPF>"
    "<BridgeRes><ID0>120</ID0><ID1>350</ID1></BridgeRes><ShuntRes><ID0>100000</ID0><ID1>50000</ID1></ShuntRes>"
    "</Variable>";

// Excitation voltage 0..30 V over words 0..60000 (2000 a volt); current in its normal range
// (tag 0) 20..200 mA over 10000..100000 (500 a mA, so that 200 mA is cut to 65535), and in its
// low range (tag 1) 0..20 mA over 0..40000.
std::string baseEeprom()
{
    // Calibration is built for eight channels even when the board under test has fewer.
    std::string cal;
    for (int c = 0; c < 8; ++c)
        cal += "<AI" + std::to_string(c) +
               "><ExcVoltage Tag='0'><ID0>60000</ID0><ID1>0</ID1></ExcVoltage>"
               "<ExcCur Tag='0'><ID0>100000</ID0><ID1>10000</ID1></ExcCur>"
               "<ExcCur Tag='1'><ID0>40000</ID0><ID1>0</ID1></ExcCur></AI" +
               std::to_string(c) + ">";
    // The physical end points here pair with the words above by ID. In the normal range 36 mA
    // becomes 18000; in the low range, at 2000 words a milliampere, 10 mA becomes 20000.
    return "<BaseEEPROM><CalMethod><AI_ExcVoltage Unit='V' Tag='0'><ID0>30</ID0><ID1>0</ID1></AI_ExcVoltage>"
           "<AI_ExcCur Unit='mA' Min='20' Max='1000' Tag='0'><ID0>200</ID0><ID1>20</ID1></AI_ExcCur>"
           "<AI_ExcCur Unit='mA' Min='-1' Max='20' Tag='1'><ID0>20</ID0><ID1>0</ID1></AI_ExcCur></CalMethod>"
           "<BaseCal>" +
           cal + "</BaseCal></BaseEEPROM>";
}

template <class Updater>
class Multi8652Board : public ::testing::Test {
protected:
    explicit Multi8652Board(int channels = 8) : board(channels, kProperties)
    {
        board.record().m_channel_counts.ai = channels;
        board.setBaseEeprom(baseEeprom());
        // Range index 2 shows up as 0x4000 in the control word.
        board.cal->hwRange = {2, 1.0F};
        // The updater is a default member initialiser, so it already exists when the constructor
        // body runs.
        board.useUpdater(updater);
        for (int c = 0; c < channels; ++c) {
            tagBOARD_AI_CHANNEL_PROP& record = board.channel(c);
            record.Mode = 1; // Voltage
            record.Used = 1;
            record.InputType = 4; // DIFF
            record.lpfilter_val = 20000.0F;
            record.hpfilter_val = 0.0F;
            record.iirfilter_val = 2147480064.0F; // Off
            record.LinearisationTable = 1;        // none
            record.Excitation = kNotUsed;
            // A voltage unit keeps the range-hold step out of updates that do not test it.
            record.ExcitationUnit = kVolt;
            record.bridgeres = kNotUsed;
            record.shunttype = 0x7FFFF200; // Off
        }
    }
    static uint32_t word(int channel) { return 0x10000u << channel; }
    tagBOARD_AI_CHANNEL_PROP& channel(int c) { return board.channel(c); }
    void excite(int c, float value, uint32_t unit)
    {
        channel(c).Excitation = value;
        channel(c).ExcitationUnit = unit;
    }
    // The AD5667R frames on the channel's word: command byte and code.
    std::vector<std::pair<uint8_t, uint16_t>> dacWrites(int c) const
    {
        // The code travels high byte first: 0x4E 0x20 is 20000.
        std::vector<std::pair<uint8_t, uint16_t>> writes;
        for (const auto& frame : board.bus.frames())
            if (frame.channel == word(c) && frame.bytes.size() == 4 && frame.bytes[0] == 0x1E)
                writes.emplace_back(frame.bytes[1], static_cast<uint16_t>(frame.bytes[2] << 8 | frame.bytes[3]));
        return writes;
    }
    // The values written to register 1 of the PCA9554 at 0x70 + 2 * device on the word.
    std::vector<uint8_t> pca9554Writes(uint32_t channelWord, int device) const
    {
        std::vector<uint8_t> values;
        // Frames to the direction register are skipped; only changes of the pins count.
        for (const auto& frame : board.bus.frames())
            if (frame.channel == channelWord && frame.bytes.size() == 3 && frame.bytes[0] == 0x70 + 2 * device &&
                frame.bytes[1] == 1)
                values.push_back(frame.bytes[2]);
        return values;
    }
    // The start value lets a test plant old bits and see which of them the helper clears. The
    // result code goes to last, so word and result can be checked separately.
    int modeBits(int c, int start = 0)
    {
        int value = start;
        last = updater->GetModeInputPortExpanderVal(c, &value);
        return value;
    }

    // Declared ahead of the updater, so board 0 is in place when the updater for it is constructed
    // and outlives the fixture's own pointer to it.
    plugin_test::PluginBoard board;
    std::shared_ptr<Updater> updater = std::make_shared<Updater>(0);
    int last = 0;
};

using Multi8652Std = Multi8652Board<ChannelUpdateAI_8652_MULTI_STD>;
using Multi8652CustA = Multi8652Board<ChannelUpdateAI_8652_MULTI_S1>;

// Too small to have channel 6, whose control word carries the routing on custom A boards.
class Multi8652CustAFourChannels : public Multi8652CustA {
protected:
    Multi8652CustAFourChannels() : Multi8652CustA(4) {}
};

struct LimitCase {
    float value;
    uint32_t unit;
    float limit;
};

TEST(Multi8652Limits, StandardPowerRule)
{
    // 500 divided by 10 V gives 50 mA and by 25 V gives 20 mA. The 5000 mV case proves the
    // conversion: taken as volts, it would give 0.1 mA instead of 100 mA.
    for (const LimitCase& c : {LimitCase {5.0F, kVolt, 100.0F}, LimitCase {10.0F, kVolt, 50.0F},
                               LimitCase {5000.0F, 0x11003, 100.0F}, LimitCase {25.0F, kVolt, 20.0F}}) {
        Scalar current;
        EXPECT_EQ(ChannelUpdateAI_8652_MULTI_STD::excitationCurrentLimit({c.value, static_cast<int32_t>(c.unit)}, current), 0);
        EXPECT_FLOAT_EQ(current.convertTo(static_cast<int32_t>(kMilliampere)).value, c.limit) << c.value;
    }
    // 20 mA and 0.06 A lie exactly on the step bounds and still get the higher voltage. The second
    // one also compares amperes with a bound given in milliamperes.
    for (const LimitCase& c : {LimitCase {20.0F, kMilliampere, 24.0F}, LimitCase {25.0F, kMilliampere, 10.0F},
                               LimitCase {0.06F, 0x20000, 10.0F}, LimitCase {61.0F, kMilliampere, 5.0F}}) {
        Scalar voltage;
        EXPECT_EQ(ChannelUpdateAI_8652_MULTI_STD::excitationVoltageLimit({c.value, static_cast<int32_t>(c.unit)}, voltage), 0);
        EXPECT_FLOAT_EQ(voltage.convertTo(static_cast<int32_t>(kVolt)).value, c.limit) << c.value;
    }
    // A limit function given the wrong kind of quantity must refuse it.
    Scalar out;
    EXPECT_EQ(ChannelUpdateAI_8652_MULTI_STD::excitationCurrentLimit({1.0F, static_cast<int32_t>(kMilliampere)}, out),
              ERR_INTERNAL_ERROR);
    EXPECT_EQ(ChannelUpdateAI_8652_MULTI_STD::excitationVoltageLimit({1.0F, static_cast<int32_t>(kVolt)}, out),
              ERR_INTERNAL_ERROR);
}

TEST(Multi8652Limits, CustomAPowerRule)
{
    // The limit is flat at 120 mA at 10 V but only 50 mA at 12 V, so the curve has a jump between
    // these points.
    for (const LimitCase& c : {LimitCase {10.0F, kVolt, 120.0F}, LimitCase {12.0F, kVolt, 50.0F},
                               LimitCase {20.0F, kVolt, 40.0F}, LimitCase {25.0F, kVolt, 30.0F}}) {
        Scalar current;
        EXPECT_EQ(ChannelUpdateAI_8652_MULTI_S1::excitationCurrentLimit({c.value, static_cast<int32_t>(c.unit)}, current), 0);
        // Compared without conversion, so the unit in which the limit comes back is tested along
        // with its value.
        EXPECT_FLOAT_EQ(current.value, c.limit) << c.value;
    }
    for (const LimitCase& c : {LimitCase {20.0F, kMilliampere, 32.0F}, LimitCase {50.0F, kMilliampere, 15.0F},
                               LimitCase {61.0F, kMilliampere, 10.0F}}) {
        Scalar voltage;
        EXPECT_EQ(ChannelUpdateAI_8652_MULTI_S1::excitationVoltageLimit({c.value, static_cast<int32_t>(c.unit)}, voltage), 0);
        EXPECT_FLOAT_EQ(voltage.value, c.limit) << c.value;
    }
}

TEST_F(Multi8652Std, RangeBitsByHardwareRange)
{
    struct Case {
        int32_t index;
        int bits;
        int result;
    };
    // Index 14 lies past the end and -1 before the start; both fall back to the bits of index 0
    // and report the error.
    for (const Case& c : {Case {0, 0x2000, 0}, Case {2, 0x4000, 0}, Case {4, 0x0410, 0}, Case {5, 0x2410, 0},
                          Case {8, 0x4410, 0}, Case {13, 0x6410, 0}, Case {14, 0x2000, ERROR_AI_RANGE_NOT_VALID},
                          Case {-1, 0x2000, ERROR_AI_RANGE_NOT_VALID}}) {
        board.cal->hwRange = {c.index, 1.0F};
        // Starts with all four range bits set, to show that old ones are cleared, and with bit 0
        // set, to show that foreign ones are kept.
        int value = 0x6410 | 0x1;
        EXPECT_EQ(updater->GetRangePortExpanderVal(1, &value), c.result) << c.index;
        EXPECT_EQ(value, c.bits | 0x1) << c.index;
        EXPECT_EQ(channel(1).HWRangeNode0.ID, c.index);
    }
    // A failed lookup is reported as an invalid range, not with the lookup's own code.
    board.cal->hwRangeResult = ERR_INTERNAL_ERROR;
    int value = 0;
    EXPECT_EQ(updater->GetRangePortExpanderVal(1, &value), ERROR_AI_RANGE_NOT_VALID) << "no range: index -1";
    EXPECT_EQ(value, 0x2000);
}

TEST_F(Multi8652Std, InputTypeBitsOfTheStandardBoard)
{
    struct Case {
        uint32_t inputType;
        int bits;
        int result;
    };
    // Types 31 and 32 each remove one of the two range bits planted below. Types 34 and 36 are
    // refused here and add no bits.
    for (const Case& c : {Case {4, 0x8800, 0}, Case {5, 0x8810, 0}, Case {7, 0x8850, 0}, Case {9, 0x8850, 0},
                          Case {10, 0x8A50, 0}, Case {31, 0x0010 | 0x80B0, 0}, Case {32, 0x0400 | 0x8860, 0},
                          Case {35, 0x8820, 0}, Case {34, 0, ERR_INTERNAL_ERROR}, Case {36, 0, ERR_INTERNAL_ERROR}}) {
        channel(3).InputType = c.inputType;
        // The planted 0x0410 stands for the range step's bits, and 0x8AE0 for leftovers that have
        // to disappear. For type 32 the outcome is 0x8860 | 0x0400 = 0x8C60.
        EXPECT_EQ(modeBits(3, 0x0410 | 0x8AE0), c.bits | (0x0410 & ~(c.inputType == 31 ? 0x400 : c.inputType == 32 ? 0x10 : 0)))
            << c.inputType;
        EXPECT_EQ(last, c.result) << c.inputType;
    }
    channel(3).InputType = 3; // SE
    EXPECT_EQ(modeBits(3), 0x8000) << "without excitation";
    // With an excitation set, a single-ended input is switched to the differential pattern and
    // answered with a warning.
    excite(3, 5.0F, kVolt);
    EXPECT_EQ(modeBits(3), 0x8800);
    EXPECT_EQ(last, WARNING_AI_INPUTTYPE_NOT_VALID);
    // In this mode the stored input type no longer counts: type 34, refused above, now gives the
    // differential bits without an error.
    channel(3).Mode = 20; // a sensor-adapter mode
    channel(3).InputType = 34;
    EXPECT_EQ(modeBits(3), 0x8800);
    EXPECT_EQ(last, 0);
}

TEST_F(Multi8652Std, ShortDependsOnTheRangeValue)
{
    channel(2).InputType = kShort;
    // The helper reads the range from the record, where the range step leaves it. This is why
    // updateChannel runs that step first.
    channel(2).HWRangeNode0 = {1, 10.0F};
    EXPECT_EQ(modeBits(2), 0x8860);
    channel(2).HWRangeNode0 = {1, 20.0F};
    EXPECT_EQ(modeBits(2), 0);
    // A default range node holds NaN, which ends in the same result as a range that is too large.
    channel(2).HWRangeNode0 = {};
    EXPECT_EQ(modeBits(2), 0) << "NaN";
}

// 10 V: voltage word 20000, the current DAC at the 0.5 W limit of 50 mA (word 25000); the
// written word carries the excitation (bit 21) and below 27 V (bit 22). DAC A goes to its input
// register, DAC B updates both outputs.
TEST_F(Multi8652Std, VoltageExcitationUnderThePowerLimit)
{
    excite(1, 10.0F, kVolt);
    EXPECT_EQ(updater->updateChannel(1), 0);
    EXPECT_EQ(dacWrites(1), (std::vector<std::pair<uint8_t, uint16_t>> {{0x00, 20000}, {0x11, 25000}}));
    const uint32_t stored = board.record().m_ai_control_words[1];
    // Bit 20 and the two excitation bits make 0x700000, the 20 kHz low-pass adds 0x10000, range
    // index 2 adds 0x4000, the differential input 0x8800, and bridge and shunt off 0xF. The sum is
    // 0x71C80F.
    EXPECT_EQ(stored, 0x100000u | 0x600000u | 0x20000u * 0 | 0x10000u | 0x4000u | 0x8800u | 0xFu)
        << std::hex << stored;
    const std::vector<uint32_t> images = board.expanderImages(word(1));
    ASSERT_FALSE(images.empty());
    EXPECT_EQ(images.back(), stored);
    const std::vector<uint32_t> sleeps = board.sleeps.sleeps();
    ASSERT_GE(sleeps.size(), 2u);
    // Only the last two pauses are compared, so pauses of earlier steps do not matter.
    EXPECT_EQ(std::vector<uint32_t>(sleeps.end() - 2, sleeps.end()), (std::vector<uint32_t> {20, 2}))
        << "after the excitation step's write, then between the DACs";
}

TEST_F(Multi8652Std, CurrentExcitationHoldsTheRangeBitFirstAndIsFloored)
{
    excite(2, 36.0F, kMilliampere); // word 18000 in the normal range
    // The calibrated code 18000 is below the smallest code allowed, 18724, so it is raised and the
    // update answers with a warning.
    EXPECT_EQ(updater->updateChannel(2), WARNING_AI_EXCITATION_ADJUSTED);
    const std::vector<uint32_t> images = board.expanderImages(word(2));
    ASSERT_GE(images.size(), 2u);
    EXPECT_EQ(images.front(), 0x1000u) << "the last word with bit 12, before anything else";
    // 36 mA lies between the 20 and 60 mA steps, so the voltage is 10 V, at 2000 words a volt.
    EXPECT_EQ(dacWrites(2), (std::vector<std::pair<uint8_t, uint16_t>> {{0x00, 20000}, {0x11, 18724}}))
        << "10 V at 36 mA; the current floor";
    EXPECT_EQ(board.record().m_ai_control_words[2] & 0x1000u, 0u) << "the normal range";

    board.bus.clearTrace();
    // The first update left bit 12 clear, so this one goes through the hold step again, and the
    // low range then keeps the bit set.
    excite(2, 10.0F, kMilliampere);
    EXPECT_EQ(updater->updateChannel(2), 0);
    EXPECT_EQ(dacWrites(2), (std::vector<std::pair<uint8_t, uint16_t>> {{0x00, 48000}, {0x11, 20000}})) << "24 V, low range";
    EXPECT_EQ(board.record().m_ai_control_words[2] & 0x1000u, 0x1000u);
}

TEST_F(Multi8652Std, ZeroExcitation)
{
    excite(0, 0.0F, kMilliampere);
    EXPECT_EQ(updater->updateChannel(0), 0);
    // A zero current leaves the DACs at their former codes; only the output bit is taken away.
    EXPECT_TRUE(dacWrites(0).empty()) << "0 mA writes nothing";
    EXPECT_EQ(board.record().m_ai_control_words[0] & 0x200000u, 0u);

    excite(0, 0.0F, kVolt);
    EXPECT_EQ(updater->updateChannel(0), 0);
    // A zero voltage does program both DACs: the power rule allows 100 mA at 0 V, and 100 times
    // 500 is 50000.
    EXPECT_EQ(dacWrites(0), (std::vector<std::pair<uint8_t, uint16_t>> {{0x00, 0}, {0x11, 50000}})) << "100 mA";
    EXPECT_EQ(board.record().m_ai_control_words[0] & 0x200000u, 0u) << "0 V leaves the output off";
}

TEST_F(Multi8652Std, TwoInternalSourcesFailEveryChannelButStillWrite)
{
    channel(1).InputType = kShort;
    channel(2).InputType = kExtRef;
    // Channel 4 uses neither source. The conflict between channels 1 and 2 counts for the whole
    // board, but does not stop the write.
    EXPECT_EQ(updater->updateChannel(4), ERR_INTERNAL_ERROR);
    EXPECT_FALSE(board.expanderImages(word(4)).empty());
}

TEST_F(Multi8652Std, PortExpanderBeyondChannelSevenTouchesNothing)
{
    EXPECT_EQ(updater->SetPortExpander(8, 0x123), ERR_INVALID_CHANNEL_NO);
    EXPECT_EQ(updater->SetPortExpander(-1, 0x123), ERR_INVALID_CHANNEL_NO);
    // The channel number is checked before anything is selected or sent.
    EXPECT_TRUE(board.bus.frames().empty());
}

// The LED bits of channel 3 (device 1, bits 2-3) go both low during the update, then only the
// upper one; in CAN mode they stay both low and the channel feeds 24 V under 200 mA.
TEST_F(Multi8652Std, ChannelLedAndCanSupply)
{
    EXPECT_EQ(updater->updateChannel(3), 0);
    EXPECT_EQ(pca9554Writes(0x4000000, 1), (std::vector<uint8_t> {0x00, 0x04}));

    board.bus.clearTrace();
    channel(3).Mode = 12;
    EXPECT_EQ(updater->updateChannel(3), 0);
    // A single image: the CAN path sends its fixed word once and skips the composing steps.
    EXPECT_EQ(board.expanderImages(word(3)), std::vector<uint32_t> {0x60880F});
    EXPECT_EQ(board.record().m_ai_control_words[3], 0x60880Fu);
    // 24 V at 2000 words a volt is 48000. 200 mA at 500 words a milliampere would be 100000 and is
    // cut to the 16-bit maximum.
    EXPECT_EQ(dacWrites(3), (std::vector<std::pair<uint8_t, uint16_t>> {{0x00, 48000}, {0x11, 65535}}));
    const std::vector<uint8_t> leds = pca9554Writes(0x4000000, 1);
    ASSERT_FALSE(leds.empty());
    EXPECT_EQ(leds.back() & 0x0C, 0) << "still updating";
}

TEST_F(Multi8652Std, BridgeAndShuntBits)
{
    struct Case {
        uint32_t inputType;
        uint32_t mode;
        float bridgeres;
        uint32_t shunttype;
        float shunt;
        int bits;
        int result;
    };
    const uint32_t off = 0x7FFFF200;
    // The first four rows vary the bridge resistor, bits 0 and 1, and the rest the shunt, bits 2
    // and 3. An unknown resistor or shunt value leaves its pair low and reports an error. The last
    // row has an invalid shunt type outside bridge mode, where it is ignored.
    for (const Case& c : {Case {9, 1, kNotUsed, off, 0, 0xF, 0}, Case {9, 1, 120.0F, off, 0, 0xC, 0},
                          Case {10, 1, 350.0F, off, 0, 0xE, 0}, Case {10, 1, 1000.0F, off, 0, 0xC,
                                                                       ERROR_AI_BRIDGERESISTANCE_NOT_VALID},
                          Case {4, 5, kNotUsed, 0, 100000.0F, 0xB, 0}, Case {4, 5, kNotUsed, 0, 50000.0F, 0x7, 0},
                          Case {4, 5, kNotUsed, 0, 1.0F, 0x3, ERROR_AI_SHUNTRESISTANCE_NOT_VALID},
                          Case {4, 5, kNotUsed, 1, 0, 0x3, 0}, Case {4, 5, kNotUsed, 7, 0, 0x3, ERROR_AI_SHUNTTYPE_NOT_VALID},
                          Case {4, 1, kNotUsed, 7, 0, 0xF, 0}}) {
        channel(5).InputType = c.inputType;
        channel(5).Mode = c.mode;
        channel(5).bridgeres = c.bridgeres;
        channel(5).shunttype = c.shunttype;
        channel(5).shuntresistance = {c.shunt, 0x30000};
        // The same start value that updateChannel hands to these two steps.
        int value = 0xF;
        int result = updater->GetQBridgePortExpanderVal(5, &value);
        // Each row has at most one failing helper, so the merged result is that helper's code.
        result = combineResult(result, updater->GetShuntPortExpanderVal(5, &value));
        EXPECT_EQ(value, c.bits) << c.inputType << " " << c.bridgeres << " " << c.shunt;
        EXPECT_EQ(result, c.result) << c.inputType << " " << c.bridgeres << " " << c.shunt;
    }
}

TEST_F(Multi8652Std, HighPassBit)
{
    int value = 0;
    channel(1).hpfilter_val = 1.0F;
    EXPECT_EQ(updater->GetHPFPortExpanderVal(1, &value), 0);
    EXPECT_EQ(value, 0x100);
    // The list knows only 0 and 1. Any other value sets the filter bit and adds the error.
    channel(1).hpfilter_val = 5.0F;
    value = 0;
    EXPECT_EQ(updater->GetHPFPortExpanderVal(1, &value), ERROR_AI_HPFILTER_VAL_NOT_VALID);
    EXPECT_EQ(value, 0x100);
    // Not used leaves the bit alone and is no error.
    channel(1).hpfilter_val = kNotUsed;
    value = 0;
    EXPECT_EQ(updater->GetHPFPortExpanderVal(1, &value), 0);
    EXPECT_EQ(value, 0);
}

TEST_F(Multi8652Std, LowPassBits)
{
    struct Case {
        float value;
        int bits;
        int result;
    };
    // Not used selects the same bits as the 500 kHz entry. An unknown value falls back to them
    // too, but with an error.
    for (const Case& c : {Case {500000.0F, 0x20000, 0}, Case {20000.0F, 0x10000, 0}, Case {2000.0F, 0, 0},
                          Case {kNotUsed, 0x20000, 0}, Case {7.0F, 0x20000, ERROR_AI_LPFILTER_VAL_NOT_VALID}}) {
        channel(1).lpfilter_val = c.value;
        // Both filter bits are planted to show that they are replaced, and bit 0 to show that it
        // is kept.
        int value = 0x30001;
        const int result = updater->GetLPFPortExpanderVal(1, &value);
        EXPECT_EQ(value, c.bits | 1) << c.value;
        // Only error or no error is compared, not the exact code.
        EXPECT_EQ(result > 0, c.result > 0) << c.value;
    }
}

TEST_F(Multi8652Std, FinalizeRoutesTheInternalSourceAndKeepsTheTermination)
{
    channel(4).InputType = kCalSource;
    // All bits read as set: only the termination bit may survive, and the calibration source adds
    // bit 0.
    board.bus.answerReads({0xFF});
    EXPECT_EQ(updater->finalizeUpdate(), 0);
    EXPECT_EQ(pca9554Writes(0x10000, 0), std::vector<uint8_t> {0x09});

    board.bus.clearTrace();
    channel(0).Mode = 12;
    // Channel 4 still uses the calibration source, so the short on channel 5 makes a conflict. The
    // routing bits stay low, while the CAN bit of channel 0 is set regardless.
    channel(5).InputType = kShort;
    board.bus.answerReads({0x00});
    EXPECT_EQ(updater->finalizeUpdate(), ERR_INTERNAL_ERROR);
    EXPECT_EQ(pca9554Writes(0x10000, 0), std::vector<uint8_t> {0x04}) << "no routing with a shorted channel";

    board.bus.clearTrace();
    board.bus.failByteReads(true);
    // The conflict from before still exists, but the read error is the code that comes out.
    EXPECT_EQ(updater->finalizeUpdate(), ERR_GET_VALUE);
    EXPECT_TRUE(pca9554Writes(0x10000, 0).empty()) << "an unread byte is not written back";
}

TEST_F(Multi8652Std, SpecialGainAndDisabledChannels)
{
    channel(1).InputType = 35;
    channel(1).hpfilter_val = 1.0F;
    EXPECT_EQ(updater->updateSpecialGain(1), 0);
    // Type 35 doubles the gain, and the high-pass correction is multiplied on top.
    EXPECT_FLOAT_EQ(channel(1).SpecialGain, 2.0F * 1.0013F);
    // An invalid channel has to be refused before its record is touched.
    EXPECT_EQ(updater->updateSpecialGain(32), ERR_AI_CHANNEL_NOT_VALID);
    EXPECT_TRUE(updater->updateWhenDisabled(0));
    EXPECT_FALSE(updater->updateWhenDisabled(1));
}

TEST_F(Multi8652Std, FiltersRewriteAfterClearingTheCache)
{
    // Counts the writes to one register as a measure of the filter traffic, so the test needs no
    // knowledge of the values.
    const auto selects = [&] { return board.bus.writesTo(1, 752).size(); };
    EXPECT_EQ(updater->updateDigitalFilters(2), 0);
    const size_t first = selects();
    EXPECT_GT(first, 0u);
    EXPECT_EQ(updater->updateDigitalFilters(2), 0);
    EXPECT_EQ(selects(), first) << "the same registers are not written again";
    // Forgetting what was written makes the next update send the same amount once more.
    EXPECT_EQ(updater->clearPendingUpdates(), 0);
    EXPECT_EQ(updater->updateDigitalFilters(2), 0);
    EXPECT_EQ(selects(), 2 * first);
    EXPECT_EQ(updater->updateAiQorinIIR(8, {}), ERR_INVALID_CHANNEL_NO);
}

TEST_F(Multi8652CustA, CustomAExcitationAndRouting)
{
    excite(1, 25.0F, kVolt);
    EXPECT_EQ(updater->updateChannel(1), WARNING_AI_EXCITATION_ADJUSTED);
    // 25 V at 2000 words a volt is 50000, and 30 mA at 500 words a milliampere is 15000.
    EXPECT_EQ(dacWrites(1), (std::vector<std::pair<uint8_t, uint16_t>> {{0x00, 50000}, {0x11, 18724}}))
        << "25 V under 30 mA, whose word 15000 is raised to the floor";
    const uint32_t stored = board.record().m_ai_control_words[1];
    // The mask picks bits 21, 12 and 1. The below-27 V flag sits in bit 1 on this board, not in
    // bit 22 as on the standard one.
    EXPECT_EQ(stored & 0x201002u, 0x200002u) << "output on, below 27 V in bit 1, bit 12 clear";
    const std::vector<uint32_t> images = board.expanderImages(word(1));
    ASSERT_GE(images.size(), 3u);
    // The middle image still has bit 12 set although the final word clears it, so the range
    // changes only with the last write.
    EXPECT_EQ(images[1] & 0x1000u, 0x1000u) << "the excitation step's write holds bit 12";
    EXPECT_EQ(images.back(), stored);
    const std::vector<uint32_t> sleeps = board.sleeps.sleeps();
    ASSERT_GE(sleeps.size(), 2u);
    EXPECT_EQ(std::vector<uint32_t>(sleeps.end() - 2, sleeps.end()), (std::vector<uint32_t> {10, 1}));
    EXPECT_TRUE(pca9554Writes(0x4000000, 1).empty()) << "no channel LED";

    // This quarter-bridge type works on the standard board but is refused here.
    channel(2).InputType = 9;
    EXPECT_EQ(updater->updateChannel(2), ERR_INTERNAL_ERROR);
}

TEST_F(Multi8652CustA, VoltageModeWithoutExcitationSetsTheOutputBitOnly)
{
    EXPECT_EQ(updater->updateChannel(3), 0);
    EXPECT_TRUE(dacWrites(3).empty());
    // With the excitation not used, the output bit is set although neither DAC is written.
    EXPECT_EQ(board.record().m_ai_control_words[3] & 0x200000u, 0x200000u);
    // Differs from the standard board, which does update a disabled channel 0.
    EXPECT_FALSE(updater->updateWhenDisabled(0));
}

TEST_F(Multi8652CustA, InputTypeBitsOfTheCustomABoard)
{
    struct Case {
        uint32_t inputType;
        int bits;
    };
    // Types 34, 36 and 37 exist on this board only, and types 5, 7 and 35 have other bits than on
    // the standard board.
    for (const Case& c : {Case {5, 0x8800}, Case {7, 0x8840}, Case {34, 0x8100}, Case {35, 0x8A20}, Case {36, 0x8A28},
                          Case {37, 0x8900}}) {
        channel(2).InputType = c.inputType;
        EXPECT_EQ(modeBits(2), c.bits) << c.inputType;
        EXPECT_EQ(last, 0);
    }
    // The four-wire quarter bridge is refused and leaves the word at zero.
    channel(2).InputType = 10;
    EXPECT_EQ(modeBits(2), 0);
    EXPECT_EQ(last, ERR_INTERNAL_ERROR);
}

TEST_F(Multi8652CustA, FinalizeWritesChannelSixWithTheRouting)
{
    channel(2).InputType = kCalSource;
    EXPECT_EQ(updater->finalizeUpdate(), 0);
    const std::vector<uint32_t> images = board.expanderImages(word(6));
    ASSERT_FALSE(images.empty());
    // The routing lives in bits 22 and 23 of channel 6's control word, and the calibration source
    // sets the lower one.
    EXPECT_EQ(images.back() & 0xC00000u, 0x400000u);

    channel(3).InputType = kShort;
    // Channel 2 goes back to differential, so the short on channel 3 is the only internal source
    // left and no conflict arises.
    channel(2).InputType = 4;
    EXPECT_EQ(updater->finalizeUpdate(), 0);
    EXPECT_EQ(board.record().m_ai_control_words[6] & 0xC00000u, 0u);
    const std::vector<uint32_t> sleeps = board.sleeps.sleeps();
    // The routing write is followed by a pause of 8 ms.
    EXPECT_EQ(sleeps.back(), 8u);
}

TEST_F(Multi8652CustA, SpecialGainOfBothThreeWireTypes)
{
    // Type 36 doubles the gain as type 35 does. The filter is on, yet the factor of 1.0013 used on
    // the standard board is not applied.
    channel(1).InputType = 36;
    channel(1).hpfilter_val = 1.0F;
    EXPECT_EQ(updater->updateSpecialGain(1), 0);
    EXPECT_FLOAT_EQ(channel(1).SpecialGain, 2.0F) << "no high-pass correction";
}

TEST_F(Multi8652CustAFourChannels, NoRoutingChannelOnASmallBoard)
{
    channel(1).InputType = kCalSource;
    EXPECT_EQ(updater->finalizeUpdate(), 0);
    // Without channel 6 there is no word to carry the routing, so nothing is sent, and this is no
    // error.
    EXPECT_TRUE(board.bus.frames().empty());
}

} // namespace multi8652_updater_test
