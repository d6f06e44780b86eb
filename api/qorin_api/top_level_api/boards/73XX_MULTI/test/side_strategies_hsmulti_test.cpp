// The high-speed multi-input board's CAN termination, counter inputs, calibration access and
// TEDS access, on the recording front-end bus.

#include "qorin_api/top_level_api/boards/73XX_MULTI/cal_access_hsmulti.h"
#include "qorin_api/top_level_api/boards/73XX_MULTI/param_update_can_high_speed_multi.h"
#include "qorin_api/top_level_api/boards/73XX_MULTI/param_update_cnt_hsmulti.h"
#include "qorin_api/top_level_api/boards/73XX_MULTI/teds_hw_access_hsmulti.h"

#include "qorin_api/testing/fake_board_backends.h"
#include "qorin_api/testing/front_end_board.h"
#include "qorin_api/top_level_api/updaters/param_update_channels/counter_code_maps.h"
#include "qorin_api/top_level_api/updaters/param_update_channels/param_update_channel_cnt.h"
#include "qorin_api/model/result_codes/api_error_code.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace hsmulti_side_test {

using qn_testing::FrontEndI2cBus;

// Has no single meaning across the cases: as a termination it acts like 0 and clears the bit, as
// an inversion it acts like 1.
constexpr uint32_t kNotUsed = 0x7FFFFC00;

// Only CAN channel 0 has a termination here, and its bit shares an expander with other functions.
// The update must therefore read the byte, change bit 7 and write it back.
TEST(HsMultiCanTermination, BitSevenOfChannelZerosSecondExpander)
{
    qn_testing::FrontEndBoard front;
    param_update_can::QorinHighSpeedMulti updater;
    EXPECT_EQ(updater.updateTermination(0, 1), ERR_CAN_CHANNEL_NOT_VALID);
    EXPECT_TRUE(front.bus.transfers().empty()) << "no traffic for channel 1";

    const struct {
        int32_t termination;
        uint8_t before, after;
    } cases[] = {{1, 0x35, 0xB5}, {0, 0xCA, 0x4A}, {static_cast<int32_t>(kNotUsed), 0xFF, 0x7F}};
    // Start values with mixed low bits show that bits 0 to 6 survive: 0x35 becomes 0xB5 when
    // switched on, 0xCA becomes 0x4A when switched off.
    for (const auto& c : cases) {
        front.record().m_can_channels[0].termination = c.termination;
        front.bus.group(0x40000, 0).tca6408[1] = c.before;
        EXPECT_EQ(updater.updateTermination(0, 0), 0);
        EXPECT_EQ(front.bus.group(0x40000, 0).tca6408[1], c.after) << c.termination << ": bits 0-6 as read";
    }
    // Refuses the read of the expander. With bits 0 to 6 unknown, a write would overwrite them
    // with guesses, so the update has to stop with an error.
    front.bus.refuse(0x42, 0x40000u, 0, true);
    front.bus.clearTransfers();
    EXPECT_EQ(updater.updateTermination(0, 0), ERR_SET_VALUE);
    for (const auto& t : front.bus.transfers())
        EXPECT_TRUE(t.address != 0x42 || t.read) << "not written after a failed read: " << t.text();
}

// The selector byte of one counter input as the counter register update forms it.
class HsMultiCounterInputs : public ::testing::Test {
protected:
    HsMultiCounterInputs()
    {
        // getCntInputSelect is given a board number and no updater, so the class under test is
        // supplied through the board's factory.
        front.installBackend(&BackendFactories::channelUpdateCnt,
                             [](int) { return std::make_shared<param_update_cnt::ChannelUpdateCntHSMulti>(); });
    }
    qn_testing::FrontEndBoard front;
};

// A selected input gives 0x80 plus its code, and inversion adds 0x40: source 27 on channel 1,
// inverted, is 0x80 + 0x40 + 3 = 0xC3. The comparator codes swap between the counters: source 27
// is code 0 on channel 0 and 3 on channel 1, source 28 the reverse. Source 12 leaves just the
// inversion bit, while source 240 gives 0 even when inverted. Channels other than 0 and 1 also
// give 0.
TEST_F(HsMultiCounterInputs, ComparatorInputsCrosswise)
{
    const struct {
        int channel;
        uint32_t source, inversion;
        uint8_t byte;
    } cases[] = {
        {0, 28, 0, 0x83}, {1, 28, 0, 0x80},     {0, 27, 0, 0x80},       {1, 27, 1, 0xC3}, // AI4, AI3
        {0, 30, 0, 0x83}, {1, 29, 0, 0x83},                                               // AI8, AI7
        {0, 14, 0, 0x8E}, {1, 31, 1, 0xD3},     {0, 12, 1, 0x40},       {1, 240, 1, 0x00},
        {0, kNotUsed, 0, 0x40}, {0, 28, kNotUsed, 0xC3},                                  // NOT_USED inverts
        {0, 20, 0, 0x00}, {1, 32, 0, 0x00},     {2, 28, 0, 0x00},       {-1, 28, 0, 0x00},
    };
    for (const auto& c : cases)
        EXPECT_EQ(getCntInputSelect(0, c.channel, c.source, c.inversion), c.byte)
            << "channel " << c.channel << " source " << c.source << " inversion " << c.inversion;
}

// A name without an entry, such as Input_AI1, yields 0xFFFF in place of a register offset, so
// callers can tell it from a real one or ask contains() first.
TEST(HsMultiLevelRegisters, ComparatorRegistersByExactName)
{
    const auto& table = param_update_channels::signalLevelRegisters73xxMulti();
    EXPECT_EQ(table.thresholdRegister("Input_AI7"), 0x4B0u);
    EXPECT_EQ(table.retriggerRegister("Input_AI8"), 0x4C4u);
    EXPECT_EQ(table.thresholdRegister("Input_AI1"), 0xFFFFu);
    EXPECT_FALSE(table.contains("input_ai3")) << "letter case counts";
    EXPECT_TRUE(table.contains("Input_AI3"));
}

TEST(HsMultiCalAccess, RegisterChannelsOfTheInterleavedBoard)
{
    // One access object serves both boards below, which shows that it looks up the layout at each
    // call: channel 2 maps to 1 with eight channels and to 2 with four.
    cal::CalAccess_HighSpeedMulti access;
    {
        qn_testing::FrontEndBoard front(8);
        // Even channels take the base board's registers 0 to 3 and odd ones the expansion board's
        // 4 to 7. Channel 5 is 5 / 2 = 2 on the expansion board, so 4 + 2 = 6.
        const int expected[] = {0, 4, 1, 5, 2, 6, 3, 7};
        for (int channel = 0; channel < 8; ++channel) {
            int hw = -1;
            EXPECT_EQ(access.getRegisterChannel(0, channel, &hw), 0);
            EXPECT_EQ(hw, expected[channel]) << channel;
        }
        int hw = -1;
        EXPECT_EQ(access.getRegisterChannel(0, 9, &hw), 0);
        EXPECT_EQ(hw, 9) << "a channel the board does not place maps to itself";
    }
    qn_testing::FrontEndBoard front(4);
    int hw = -1;
    EXPECT_EQ(access.getRegisterChannel(0, 2, &hw), 0);
    EXPECT_EQ(hw, 2);
}

// An analog updater that notes the channel's input type whenever it updates it.
class TypeNotingUpdater : public qn_testing::FakeChannelUpdateAI {
public:
    explicit TypeNotingUpdater(QorinDeviceRecord& device) : device_(device) {}
    int updateChannel(int channel) override
    {
        // Read from the live record before the fake runs, so the list keeps the type in force at
        // the time of the update even after the record is put back. A channel outside the record
        // throws.
        typesSeen.push_back(device_.m_ai_channels.at(static_cast<size_t>(channel)).InputType);
        return FakeChannelUpdateAI::updateChannel(channel);
    }
    std::vector<uint32_t> typesSeen;

private:
    QorinDeviceRecord& device_;
};

// Gives the TEDS access a board whose analog updater is one shared object. Its list of seen types
// therefore grows over prepare and restore and shows the sequence of both.
class HsMultiTeds : public ::testing::Test {
protected:
    explicit HsMultiTeds(int channels = 8) : front(channels)
    {
        front.installBackend(&BackendFactories::channelUpdateAI, [this](int) { return analog; });
    }
    // The texts show the port selection as a one-hot byte: port 2 is 1 << 2 = 04, port 3 is 08.
    std::vector<std::string> muxWrites() const
    {
        std::vector<std::string> texts;
        for (const auto& t : front.bus.transfers())
            if (t.address == FrontEndI2cBus::kMux && !t.read)
                texts.push_back(t.text());
        return texts;
    }

    // Must stay declared before the analog updater, whose initializer takes a reference to this
    // board's record and keeps it.
    qn_testing::FrontEndBoard front;
    std::shared_ptr<TypeNotingUpdater> analog = std::make_shared<TypeNotingUpdater>(front.record());
    teds::TEDSHWAccess_hsmulti access;
};

// Outside IEPE mode the excitation does not disturb the access, so there is no type change, no
// analog update and no pause, and restoring is a no-op.
TEST_F(HsMultiTeds, AVoltageChannelOnlySelectsItsPort)
{
    front.channel(5).Mode = 1;
    EXPECT_EQ(access.getI2CChannel(0, 5), 0x80000u);
    EXPECT_EQ(access.prepareHardware(0, 5), 0);
    EXPECT_EQ(muxWrites(), (std::vector<std::string> {"@80000 E0 w 04"})) << "port 2";
    EXPECT_TRUE(analog->typesSeen.empty());
    EXPECT_TRUE(front.sleeps.sleeps().empty());
    EXPECT_EQ(access.restoreHardware(0, 5), 0);
    EXPECT_TRUE(analog->typesSeen.empty());
}

// In IEPE mode the access saves the input type, sets 40, has the analog updater apply it and waits
// 20 ms. Restoring applies the saved type once; the cleared switch flag makes a second call
// harmless.
TEST_F(HsMultiTeds, AnIepeChannelScansForItsTedsAndComesBack)
{
    front.channel(4).Mode = 4;
    front.channel(4).InputType = 2; // Input
    EXPECT_EQ(access.prepareHardware(0, 4), 0);
    EXPECT_EQ(front.channel(4).InputType, 40u) << "during the access";
    EXPECT_TRUE(access.isScanSwitched());
    EXPECT_EQ(front.sleeps.sleeps(), (std::vector<uint32_t> {20}));
    EXPECT_EQ(access.restoreHardware(0, 4), 0);
    EXPECT_EQ(front.channel(4).InputType, 2u);
    EXPECT_EQ(analog->typesSeen, (std::vector<uint32_t> {40, 2})) << "updated twice";
    EXPECT_FALSE(access.isScanSwitched());
    EXPECT_EQ(access.restoreHardware(0, 4), 0) << "nothing more to restore";
    EXPECT_EQ(analog->typesSeen.size(), 2u);
}

// Negative update results are warnings and positive ones errors. Preparing drops a warning but
// stops on an error before the port is selected, while restoring passes the warning on.
TEST_F(HsMultiTeds, UpdateResultsOfTheScanSwitch)
{
    front.channel(6).Mode = 4;
    front.channel(6).InputType = 38;
    analog->results["update 6"] = -5;
    EXPECT_EQ(access.prepareHardware(0, 6), 0) << "a warning is dropped: the selection's result";
    EXPECT_EQ(access.restoreHardware(0, 6), -5);

    analog->results["update 6"] = ERR_SET_VALUE;
    front.bus.clearTransfers();
    EXPECT_EQ(access.prepareHardware(0, 6), ERR_SET_VALUE);
    EXPECT_TRUE(muxWrites().empty()) << "no selection after an error";
    // After a failed update the scan type stays in the record, so the caller still has to call
    // restoreHardware, which brings back 38.
    EXPECT_EQ(front.channel(6).InputType, 40u);
    analog->results.clear();
    EXPECT_EQ(access.restoreHardware(0, 6), 0);
    EXPECT_EQ(front.channel(6).InputType, 38u);
}

// With no updater to apply the change, the record gets its old type back at once, unlike after a
// failed update. The switch flag stays set and restoring reports the same error.
TEST_F(HsMultiTeds, WithoutAnAnalogUpdater)
{
    front.installBackend(&BackendFactories::channelUpdateAI, [](int) { return nullptr; });
    front.channel(1).Mode = 4;
    front.channel(1).InputType = 39;
    EXPECT_EQ(access.prepareHardware(0, 1), ERR_INTERNAL_ERROR);
    EXPECT_EQ(front.channel(1).InputType, 39u) << "put back";
    EXPECT_TRUE(access.isScanSwitched());
    EXPECT_EQ(access.restoreHardware(0, 1), ERR_INTERNAL_ERROR);
    EXPECT_TRUE(access.isScanSwitched()) << "nothing changed";
}

// An unplaced channel gets clock word 0 from getI2CChannel, which has no error code, while
// prepareHardware reports it. Neither may touch the bus.
TEST_F(HsMultiTeds, ChannelsTheBoardDoesNotPlace)
{
    EXPECT_EQ(access.prepareHardware(0, 8), ERR_AI_CHANNEL_NOT_VALID);
    EXPECT_EQ(access.getI2CChannel(0, 8), 0u);
    EXPECT_EQ(access.getI2CChannel(0, -1), 0u);
    EXPECT_TRUE(front.bus.transfers().empty());
}

class HsMultiTedsFourChannels : public HsMultiTeds {
protected:
    HsMultiTedsFourChannels() : HsMultiTeds(4) {}
};

TEST_F(HsMultiTedsFourChannels, TheBaseBoardsPorts)
{
    // The same channel would be on the expansion board, clock word 0x80000, if eight channels were
    // fitted.
    EXPECT_EQ(access.getI2CChannel(0, 3), 0x40000u);
    EXPECT_EQ(access.prepareHardware(0, 3), 0);
    EXPECT_EQ(muxWrites(), (std::vector<std::string> {"@40000 E0 w 08"}));
    EXPECT_EQ(access.prepareHardware(0, 4), ERR_AI_CHANNEL_NOT_VALID);
}

TEST(HsMultiTedsUnbound, TheDefaultRecordSwitchesNothing)
{
    qn_testing::FrontEndBoard front;
    // Takes the device record away, so the calls below fall back to the default record. Its mode 0
    // is not IEPE, which is why preparing ends with the port selection alone.
    front.board().bindDevice(0, nullptr);
    teds::TEDSHWAccess_hsmulti access;
    EXPECT_EQ(access.getI2CChannel(0, 1), 0x40000u) << "layout 0 without a device record";
    EXPECT_EQ(access.prepareHardware(0, 1), 0) << "no IEPE switch: the selection of port 1";
    EXPECT_FALSE(access.isScanSwitched());
    EXPECT_EQ(defaultChannelRecord().Mode, 0u);
    EXPECT_EQ(defaultChannelRecord().HWRangeNode0.ID, -1);
}

} // namespace hsmulti_side_test
