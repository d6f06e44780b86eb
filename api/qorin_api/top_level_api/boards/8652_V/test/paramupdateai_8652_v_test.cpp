/*
 * Runs the updater against a simulated board and checks the words it shifts out, the word it
 * stores in the device record and the result code it returns. The fixture links one updater to a
 * board of eight channels whose calibration access answers with the range a test puts into it. A
 * test then changes the channel record or that range, calls the updater and reads the bus log. The
 * log keeps growing until it is cleared, so counts and comparisons depend on when that was last
 * done.
 */
#include "qorin_api/top_level_api/boards/8652_V/paramupdateai_8652_v.h"

#include "qorin_api/model/property_tree/prop_tree.h"
#include "qorin_api/top_level_api/PropertyXML/xml_channel_prop_ai.h"
#include "qorin_api/top_level_api/boards/test/plugin_board.h"
#include "qorin_api/model/result_codes/api_error_code.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <vector>

namespace v8652_updater_test {

using paramupdateai::ChannelUpdateAI_8652_V;

// The three markers are multiples of 128, the spacing of floats just below 2^31, so each is held
// exactly and can be compared for equality.
constexpr float kNotUsed = 2147482624.0F;
constexpr float kAuto = 2147480576.0F;
constexpr float kOff = 2147480064.0F;
constexpr uint32_t kShiftData = 0x200;
constexpr uint32_t kShiftControl = 0x204;
constexpr uint32_t kIirSelect = 752;

// The analog low-pass corners of the board: alternative n selects bits 3-4 of the word; ID4 is
// a corner the front end has no bits for.
constexpr const char* kProperties =
    "<Variable><LPF><ID0>100000</ID0><ID1>58000</ID1><ID2>10000</ID2><ID3>1000</ID3><ID4>500</ID4></LPF></Variable>";

// Every channel starts as a used Voltage channel with its analog and IIR filters inactive, so a
// plain update shows only the range bits and 0x18, the bits of an unused low-pass.
class V8652 : public ::testing::Test {
protected:
    V8652() : board(8, kProperties)
    {
        board.record().m_sample_rates[0].rate = 10000.0F;
        board.cal->hwRange = {0, 0.5F};
        // The updater exists by now, because its default member initializer runs before the
        // constructor body.
        board.useUpdater(updater);
        // The low-pass setter validates "Auto"'s replacement against the channel's mode.
        board.board().setProperties(std::make_shared<Prop::Board>(0));
        pugi::xml_document mode;
        // This list must hold the corners that "Auto" is replaced by in the tests below, 58000 and
        // 10000. Unlike the board's own list it has no 500.
        mode.load_string("<Mode Mode='Voltage'><lpfilter_val Default='0'><ID0>Auto</ID0><ID1>100000</ID1>"
                         "<ID2>58000</ID2><ID3>10000</ID3><ID4>1000</ID4></lpfilter_val></Mode>");
        for (int c = 0; c < 8; ++c) {
            board.board().getProperties()->addChannel(c, PropChannelAI);
            // EXPECT_EQ and not ASSERT_EQ, because the fatal macros return from the function with
            // a value, which a constructor does not allow.
            EXPECT_EQ(ProcessChannelPropAIMode(mode.first_child(), board.board().getProperties(), c), 0);
            tagBOARD_AI_CHANNEL_PROP& record = board.channel(c);
            record.Mode = 1; // Voltage
            record.Used = 1;
            record.lpfilter_val = kNotUsed;
            record.hpfilter_val = 0.0F;
            record.iirfilter_val = kOff;
        }
    }

    tagBOARD_AI_CHANNEL_PROP& channel(int c) { return board.channel(c); }
    uint32_t& stored(int c) { return board.record().m_ai_control_words.at(static_cast<size_t>(c)); }
    // One update, the shift-register engine idle before it as a finished transfer leaves it.
    int update(int c)
    {
        board.bus.preset(1, kShiftControl, 0);
        return updater->updateChannel(c);
    }
    std::vector<uint32_t> shifted() const { return board.bus.writesTo(1, kShiftData); }

    plugin_test::PluginBoard board;
    std::shared_ptr<ChannelUpdateAI_8652_V> updater = std::make_shared<ChannelUpdateAI_8652_V>(0);
};

// Bits 3-4 hold 3 - n for alternative n: 0 gives 11 (0x18) and 3 gives 00. An unused filter shares
// the bits of alternative 0 and a rejected low-pass those of alternative 3, so in the latter case
// only the result code tells them apart. The row with range 1 and previous word 0xFF keeps 0xC0,
// adds 0x18 and 1, stores 0xD9 and sends 0xF9.
TEST_F(V8652, ControlWordFromRangeAndLowPass)
{
    struct Case {
        int32_t range;
        float lowPass;
        uint32_t previous; // the stored word before the update
        uint32_t word;     // stored afterwards; sent with bit 5
        int result;
    };
    const Case cases[] = {
        {3, kNotUsed, 0x00, 0x1B, 0},                            // unused filter: bits 3-4 = 11
        {7, 100000.0F, 0x00, 0x1F, 0},                           // alternative 0
        {0, 58000.0F, 0x00, 0x10, 0},                            // alternative 1
        {5, 10000.0F, 0x00, 0x0D, 0},                            // alternative 2
        {2, 1000.0F, 0x00, 0x02, 0},                             // alternative 3
        {1, kNotUsed, 0xFF, 0xD9, 0},                            // bits 6-7 kept, the old bits 0-5 not
        {6, 1000.0F, 0x40, 0x46, 0},                             // one ADC mode bit
        {8, kNotUsed, 0x80, 0x98, ERROR_AI_RANGE_NOT_VALID},     // beyond the eight ranges
        {-1, 10000.0F, 0x00, 0x08, ERROR_AI_RANGE_NOT_VALID},    // no range
        {4, 500.0F, 0x00, 0x04, ERROR_AI_LPFILTER_VAL_NOT_VALID}, // no bits for ID4
        {4, 2000.0F, 0x00, 0x04, ERROR_AI_LPFILTER_VAL_NOT_VALID}, // not in the list
        {9, 500.0F, 0x00, 0x00, ERROR_AI_LPFILTER_VAL_NOT_VALID}, // both: the later error
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "range " << c.range << ", low-pass " << c.lowPass);
        // Without this the vectors compared below would also hold the writes of the earlier rows.
        board.bus.clearLog();
        board.cal->hwRange = {c.range, 1.0F};
        channel(2).lpfilter_val = c.lowPass;
        stored(2) = c.previous;
        EXPECT_EQ(update(2), c.result);
        EXPECT_EQ(shifted(), std::vector<uint32_t> {c.word | 0x20}) << "the word is sent even after an error";
        // Channel 2 gives mask 4, so the control register takes 0x10000004.
        EXPECT_EQ(board.bus.writesTo(1, kShiftControl), std::vector<uint32_t> {0x10000000u | 1u << 2})
            << "channel 2's mask, engine started";
        EXPECT_EQ(stored(2), c.word) << "stored without bit 5";
    }
}

TEST_F(V8652, UpdateStoresBothRangesAndNeverAsksForAPostUpdate)
{
    board.cal->hwRange = {6, 50.0F};
    // Set beforehand, so the 0 expected below proves that the update itself clears the flag.
    board.record().m_ai_update[4].PostUpdateNeeded = 1;
    EXPECT_EQ(update(4), 0);
    EXPECT_EQ(board.record().m_ai_update[4].PostUpdateNeeded, 0);
    EXPECT_EQ(channel(4).HWRangeNode0.ID, 6);
    EXPECT_EQ(channel(4).HWRangeNode1.ID, 6);
    EXPECT_FLOAT_EQ(channel(4).HWRangeNode1.fVal, 50.0F);

    // From here the calibration access fails whatever hwRange holds. The range ID becomes -1, bits
    // 0-2 stay 0 and the unused low-pass alone gives 0x18.
    board.cal->hwRangeResult = ERR_INTERNAL_ERROR;
    EXPECT_EQ(update(4), ERROR_AI_RANGE_NOT_VALID) << "a range the calibration access cannot give";
    EXPECT_EQ(channel(4).HWRangeNode0.ID, -1);
    EXPECT_EQ(stored(4), 0x18u);
}

// The marker has to survive the update: the second half changes only the sample rate, and the new
// corner comes out because "Auto" is still in the record. Alternative 1 is 10 in bits 3-4 (0x10),
// alternative 2 is 01 (0x08).
TEST_F(V8652, AutoLowPassAsksForTheRateShareAndStaysAuto)
{
    channel(1).lpfilter_val = kAuto;
    board.cal->hwRange = {0, 1.0F};
    EXPECT_EQ(update(1), 0);
    EXPECT_EQ(stored(1), 0x10u) << "29/5 of 10 kHz is 58 kHz, alternative 1";
    EXPECT_EQ(channel(1).lpfilter_val, kAuto);

    board.record().m_sample_rates[0].rate = 1000.0F;
    EXPECT_EQ(update(1), 0);
    EXPECT_EQ(stored(1), 0x08u) << "5.8 kHz is raised to the next listed corner, 10 kHz";
    EXPECT_EQ(channel(1).lpfilter_val, kAuto);
}

TEST_F(V8652, AFailedShiftWriteReplacesTheResult)
{
    // Range 8 alone would give ERROR_AI_RANGE_NOT_VALID, so two failures meet in one update and
    // the result shows which code wins.
    board.cal->hwRange = {8, 1.0F};
    board.bus.failWrites(1, kShiftData);
    EXPECT_EQ(update(0), ERR_SET_VALUE) << "in place of ERROR_AI_RANGE_NOT_VALID";
    EXPECT_EQ(stored(0), 0x18u) << "the word is stored all the same";
}

TEST_F(V8652, SpecialGainAndOffset)
{
    // Neither 1.0 nor 0.0, so the checks below pass only if both values were written.
    channel(3).SpecialGain = 7.0F;
    channel(3).SpecialOffset = 7.0F;
    EXPECT_EQ(updater->updateSpecialGain(3), 0);
    EXPECT_EQ(updater->updateSpecialOffset(3), 0);
    EXPECT_FLOAT_EQ(channel(3).SpecialGain, 1.0F);
    EXPECT_FLOAT_EQ(channel(3).SpecialOffset, 0.0F);

    EXPECT_EQ(updater->updateSpecialGain(32), ERR_AI_CHANNEL_NOT_VALID);
    EXPECT_EQ(updater->updateSpecialOffset(-1), ERR_AI_CHANNEL_NOT_VALID);
    // 129 is the first number above the limit of 128. The updater can be built for it, and each of
    // the calls refuses it.
    ChannelUpdateAI_8652_V beyond(129);
    EXPECT_EQ(beyond.updateSpecialGain(0), ERR_BOARD_NOT_FOUND);
    EXPECT_EQ(beyond.updateSpecialOffset(0), ERR_BOARD_NOT_FOUND);
    EXPECT_EQ(beyond.updateChannel(0), ERR_BOARD_NOT_FOUND);
}

TEST_F(V8652, DigitalFilterInItsOwnRegistersAndCached)
{
    channel(5).iirfilter_val = 100.0F;
    channel(5).iirfilter_order = 2;
    channel(5).iirfilter_type = 0;
    // Counts over the whole log, so a repeated filter write doubles the number and a skipped one
    // leaves it as it was.
    const auto selects = [&] { return board.bus.writesTo(1, kIirSelect).size(); };
    EXPECT_EQ(updater->updateDigitalFilters(5), 0);
    const size_t first = selects();
    EXPECT_GT(first, 0u);
    EXPECT_FALSE(board.bus.writesTo(1, 524).empty()) << "the first stage block";
    EXPECT_TRUE(shifted().empty()) << "the filter leaves the shift register alone";

    EXPECT_EQ(updater->updateDigitalFilters(5), 0);
    EXPECT_EQ(selects(), first) << "unchanged registers are not written again";
    board.bus.preset(1, kShiftControl, 0);
    EXPECT_EQ(updater->updateChannel(5), 0);
    EXPECT_EQ(selects(), first) << "nor by the channel update";
    EXPECT_EQ(updater->clearPendingUpdates(), 0);
    EXPECT_EQ(updater->updateDigitalFilters(5), 0);
    EXPECT_EQ(selects(), 2 * first) << "after clearing the cache they are";

    board.bus.clearLog();
    // Channel 8 is within the limit of 32 but past the eight channels of this board, so the two
    // calls fail with different codes.
    EXPECT_EQ(updater->updateDigitalFilters(8), ERR_INVALID_CHANNEL_NO) << "channel = the board's channel count";
    EXPECT_EQ(updater->updateDigitalFilters(32), ERR_AI_CHANNEL_NOT_VALID);
    EXPECT_TRUE(board.bus.writes().empty());
}

// The "Off" and not-used markers are large positive floats, so a comparison with 0 alone would
// take them for AC. NaN equals neither a marker nor 0 and therefore counts as AC.
TEST_F(V8652, CouplingFollowsTheHighPass)
{
    const struct {
        float highPass;
        bool ac;
    } cases[] = {{kOff, false}, {kNotUsed, false}, {0.0F, false}, {1.0F, true},
                 {std::numeric_limits<float>::quiet_NaN(), true}};
    for (const auto& c : cases) {
        channel(6).hpfilter_val = c.highPass;
        EXPECT_EQ(updater->determineCoupling(6), c.ac) << c.highPass;
    }
}

} // namespace v8652_updater_test
