/*
 * Checks reading the limit monitor over I2C, from single bus bytes up to the scaled text of the AI
 * getters. The fake bus answers queued bytes and records a trace, which pins register order,
 * device address and bus selection. Raw codes are then turned into values along a line through two
 * calibration points taken from the base EEPROM document. The getter tests reuse the same board
 * with the handler table installed, and also pin which checks come before bus access.
 */
#include "qorin_api/top_level_api/channels/ai_props/ai_limit_monitor_reads.h"
#include "qorin_api/top_level_api/channels/ai_props/ai_monitor_getters.h"

#include "qorin_api/model/config/qorin_config.h"
#include "qorin_api/low_level_api/board/qorin_board.h"
#include "qorin_api/low_level_api/board_mgr/qorin_board_mgr.h"
#include "qorin_api/low_level_api/device_backend.h"
#include "qorin_api/low_level_api/enclosure_mgr/qorin_enclosure_mgr.h"
#include "qorin_api/testing/fake_i2c_bus.h"
#include "qorin_api/testing/fake_sleep_context.h"
#include "qorin_api/testing/scoped_device_table.h"
#include "qorin_api/top_level_api/parameters/param_text/param_struct_str.h"
#include "qorin_api/model/result_codes/api_error_code.h"

#include "ai_row_test_support.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <memory>
#include <string>
#include <vector>

namespace ai_limit_monitor_reads_test {

using Sleeps = std::vector<uint32_t>;

// References 10000 (high) and 0 (low); channel 0 reads 3000 at the high and 1000 at the low
// reference on its positive input, 4000 and 0 on its negative one; channel 3 has one count
// for both references.
constexpr const char* kMonitorCalibration =
    "<BaseEEPROM><CalMethod><AI_Monitor><Table><ID0>10000</ID0><ID1>0</ID1></Table></AI_Monitor></CalMethod>"
    "<BaseCal>"
    "<AI0><MonitorInPos><ID0>3000</ID0><ID1>1000</ID1></MonitorInPos>"
    "<MonitorInNeg><ID0>4000</ID0><ID1>0</ID1></MonitorInNeg></AI0>"
    "<AI3><MonitorInPos><ID0>700</ID0><ID1>700</ID1></MonitorInPos>"
    "<MonitorInNeg><ID0>700</ID0><ID1>700</ID1></MonitorInNeg></AI3>"
    "</BaseCal></BaseEEPROM>";

// Board 0 open with eight AI channels, its I2C master on a fake bus, its sleeps recorded and
// its monitor calibration in the base EEPROM document.
class LimitMonitorReads : public ::testing::Test {
protected:
    // The managers come first because the calibration document is handed to board 0, which the
    // board manager owns. The record is marked as open with a driver handle, since these reads go
    // to the device and not just to stored properties.
    LimitMonitorReads()
    {
        QorinBoardMgr::CreateInstance();
        QorinEnclosureMgr::CreateInstance()->setEnclosureCount(1);
        deviceTable().count = 1;
        record().DrvHandle = &handle;
        record().m_opened = 1;
        record().m_acq_prop_used = 1;
        record().m_channel_counts.ai = 8;
        auto document = std::make_shared<pugi::xml_document>();
        EXPECT_TRUE(document->load_string(kMonitorCalibration));
        QorinBoardMgr::instance()->getBoard(0)->setBaseEepromXml(document, 0);
    }
    ~LimitMonitorReads() override
    {
        QorinEnclosureMgr::DestroyInstance();
        QorinBoardMgr::DestroyInstance();
        // Drops settings made by a test, such as "sleeps/skip", so that they do not reach the next
        // one.
        QorinConfig::release();
    }

    QorinDeviceRecord& record() { return table.record(0); }

    qn_testing::ScopedDeviceTable table; // first: outlives the board manager
    qn_testing::FakeI2cBus bus {DevGetBackendMode()};
    qn_testing::FakeSleepContext sleeps;
    int handle = 0;
};

TEST_F(LimitMonitorReads, LimitRegistersOfEachInput)
{
    // In a trace, S42 addresses the device for writing and S43 the same device for reading, P is a
    // stop and r a byte read. Each monitor input n has its low limit at register 04 + 3n and its
    // high limit one further: channel 7 negative uses n = 3, so 0D and 0E. The codes have 12 bits,
    // so the upper four of FF 34 are dropped, leaving F34.
    const struct {
        int channel;
        int polarity;
        const char* trace; // with reads answering FF 34 for the low and 01 02 for the high limit
    } cases[] = {
        {0, 1, "@00010000 S42 04P S43 rFF r34 S42 05P S43 r01 r02"},
        {7, 2, "@00100000 S44 0DP S45 rFF r34 S44 0EP S45 r01 r02"},
        {1, 1, "@00010000 S42 0AP S43 rFF r34 S42 0BP S43 r01 r02"},
        {4, 5, "@00100000 S42 07P S43 rFF r34 S42 08P S43 r01 r02"}, // any polarity but 1: negative
    };
    for (const auto& c : cases) {
        bus.clearTrace();
        bus.answerReads({0xFF, 0x34, 0x01, 0x02});
        int low = -1;
        int high = -1;
        EXPECT_EQ(ReadLimitMonitorLimit(0, c.channel, c.polarity, &low, &high), 0) << c.channel;
        EXPECT_EQ(bus.trace(), c.trace) << c.channel;
        EXPECT_EQ(low, 0xF34) << c.channel;
        EXPECT_EQ(high, 0x102) << c.channel;
    }
}

TEST_F(LimitMonitorReads, ConversionSelectsWaitsAndRestores)
{
    // The sequence saves configuration register 02, writes a selection to it, reads the result
    // from register 00 and puts the saved AB back. The upper half of the selection has one bit per
    // input: 1C, 2C, 4C and 8C select inputs 0 to 3.
    const struct {
        int channel;
        int polarity;
        const char* trace; // saved configuration AB, result bytes FF 34
    } cases[] = {
        {0, 1, "@00010000 S42 02P S43 rABP S42 02 1CP S42 00P S43 rFF r34P S42 02 ABP"},
        {7, 2, "@00100000 S44 02P S45 rABP S44 02 8CP S44 00P S45 rFF r34P S44 02 ABP"},
        {1, 1, "@00010000 S42 02P S43 rABP S42 02 4CP S42 00P S43 rFF r34P S42 02 ABP"},
        {2, 2, "@00010000 S44 02P S45 rABP S44 02 2CP S44 00P S45 rFF r34P S44 02 ABP"},
    };
    for (const auto& c : cases) {
        bus.clearTrace();
        bus.answerReads({0xAB, 0xFF, 0x34});
        int raw = -1;
        EXPECT_EQ(ReadLimitMonitorADC(0, c.channel, c.polarity, &raw), 0) << c.channel;
        EXPECT_EQ(bus.trace(), c.trace) << c.channel;
        EXPECT_EQ(raw, 0xF34) << c.channel;
    }
    // Each conversion sleeps twice, 25 and then 10, and the record runs on over the four cases.
    EXPECT_EQ(sleeps.sleeps(), (Sleeps {25, 10, 25, 10, 25, 10, 25, 10}));
}

// With simulated boards and the skip setting both on, the conversion still succeeds but records no
// sleep.
TEST_F(LimitMonitorReads, SkippedSleepsOfSimulatedBoards)
{
    sleeps.setBoardsSimulated(true);
    ASSERT_EQ(QorinConfig::instance().setValue("sleeps/skip", "true"), 1);
    int raw = -1;
    EXPECT_EQ(ReadLimitMonitorADC(0, 3, 1, &raw), 0);
    EXPECT_TRUE(sleeps.sleeps().empty());
}

TEST_F(LimitMonitorReads, RefusedBeforeTheTransfers)
{
    int low = -1;
    int high = -1;
    int raw = -1;
    // Even a bad channel number gets a bus selected first: 8 takes the upper one, -1 the lower.
    // The refusal follows before a single byte is sent.
    EXPECT_EQ(ReadLimitMonitorLimit(0, 8, 1, &low, &high), ERR_INTERNAL_ERROR);
    EXPECT_EQ(ReadLimitMonitorADC(0, -1, 1, &raw), ERR_INTERNAL_ERROR);
    EXPECT_EQ(bus.trace(), "@00100000 @00010000") << "selected, then refused";
    bus.clearTrace();
    EXPECT_EQ(ReadLimitMonitorLimit(129, 0, 1, &low, &high), ERR_BOARD_NOT_FOUND);
    EXPECT_EQ(ReadLimitMonitorADC(-1, 0, 1, &raw), ERR_BOARD_NOT_FOUND);
    // Now the selection itself fails. Its code is returned even for channel 9, which confirms that
    // the channel is checked later.
    bus.failWrites(1, qn_testing::FakeI2cBus::kChannelClockRegister);
    EXPECT_EQ(ReadLimitMonitorADC(0, 0, 1, &raw), 12121212) << "no bus to select";
    EXPECT_EQ(ReadLimitMonitorLimit(0, 9, 1, &low, &high), 12121212) << "before the channel is looked at";
    EXPECT_EQ(bus.byteCalls(), 0);
    EXPECT_EQ(low, -1);
    EXPECT_EQ(high, -1);
    EXPECT_EQ(raw, -1);
}

// A failed transfer does not end the sequence, so the attempt to restore the configuration is
// still made. The counts match the traces above: 5 byte calls per limit make 10, and a conversion
// takes 4 + 3 + 2 + 3 + 3 = 15. The outputs become 0 here, so callers must look at the result code
// to tell a failure from a reading of 0.
TEST_F(LimitMonitorReads, EveryTransferIsMadeWhenTheyFail)
{
    bus.failAll();
    int low = -1;
    int high = -1;
    int raw = -1;
    EXPECT_EQ(ReadLimitMonitorLimit(0, 0, 1, &low, &high), ERR_SET_VALUE);
    EXPECT_EQ(bus.byteCalls(), 10);
    EXPECT_EQ(ReadLimitMonitorADC(0, 0, 1, &raw), ERR_SET_VALUE);
    EXPECT_EQ(bus.byteCalls(), 10 + 15);
    EXPECT_EQ(ERR_SET_VALUE, 0x0308);
    EXPECT_EQ(low, 0);
    EXPECT_EQ(high, 0);
    EXPECT_EQ(raw, 0);
}

TEST(MonitorValue, LineThroughTheCalibrationPoints)
{
    // The line holds high and low reference, then the counts read at each. In the first case the
    // slope is (30000 - 10000) / 10000 = 2 counts per unit, so code 20000 gives (20000 - 10000) /
    // 2 = 5000. Codes beyond the points are extrapolated, as 30000 to 15000. For the falling line
    // the slope is -175, and (2050 - 3800) / -175 - 10 = 0.
    const struct {
        MonitorCalibration line;
        int code;
        float value;
    } cases[] = {
        {{10000, 0, 30000, 10000}, 20000, 5000.0F},
        {{10000, 0, 20000, 0}, 20000, 10000.0F},
        {{10000, 0, 30000, 10000}, 10000, 0.0F},
        {{10000, 0, 20000, 0}, 30000, 15000.0F},
        {{10, -10, 300, 3800}, 2050, 0.0F}, // falling line
    };
    for (const auto& c : cases) {
        const std::optional<float> value = monitorValue(c.line, c.code);
        ASSERT_TRUE(value.has_value()) << c.code;
        EXPECT_FLOAT_EQ(*value, c.value) << c.code;
    }
    // Equal references or equal counts give no usable slope and would lead to a division by zero,
    // so there is no value.
    EXPECT_FALSE(monitorValue({10000, 10000, 3000, 1000}, 5).has_value()) << "equal references";
    EXPECT_FALSE(monitorValue({10000, 0, 700, 700}, 5).has_value()) << "equal counts";
}

class MonitorGetters : public LimitMonitorReads {
protected:
    ScopedPropHandlerTable ai {2, AiPropHandlerTable};
};

TEST_F(MonitorGetters, RawAndScaledReadings)
{
    // Raw readings come out as upper-case hex without prefix or leading zeros. Scaled ones may be
    // negative: code 1 on the positive input gives (1 - 1000) / 0.2 = -4995.
    const struct {
        const char* property;
        std::vector<uint8_t> reads; // saved configuration, then the result bytes
        const char* text;
    } cases[] = {
        {"InputPos", {0, 0x07, 0xFF}, "7FF"},
        {"InputNeg", {0, 0x00, 0x00}, "0"},
        {"InputPosScaled", {0, 0x07, 0xD0}, "5000"},    // 2000: (2000 - 1000) / 0.2
        {"InputNegScaled", {0, 0x07, 0xD0}, "5000"},    // 2000: 2000 / 0.4
        {"InputPosScaled", {0, 0x00, 0x01}, "-4995"},
    };
    for (const auto& c : cases) {
        bus.answerReads(c.reads);
        std::string out;
        EXPECT_EQ(InternalGetParamStruct_str("BoardId0/AI0", c.property, out), 0) << c.property;
        EXPECT_EQ(out, c.text) << c.property;
    }
}

TEST_F(MonitorGetters, ScaledLimits)
{
    std::string out;
    // Low limit first. On the positive input 1000 is the count at reference 0, hence "0"; the
    // negative input's line starts at count 0 with slope 0.4, so the same code gives 2500.
    bus.answerReads({0x03, 0xE8, 0x07, 0xD0}); // 1000 and 2000
    EXPECT_EQ(InternalGetParamStruct_str("BoardId0/AI0", "LimitsPosScaled", out), 0);
    EXPECT_EQ(out, "0..5000");
    bus.answerReads({0x03, 0xE8, 0x07, 0xD0});
    EXPECT_EQ(InternalGetParamStruct_str("BoardId0/AI0", "LimitsNegScaled", out), 0);
    EXPECT_EQ(out, "2500..5000");
}

TEST_F(MonitorGetters, UnusedChannelAndGroupNumbers)
{
    // A channel marked as not used answers the four readings with a warning before the bus is
    // touched, but the limit getters do not look at this mark.
    record().m_ai_channels[0].Used = 0x7ffffc00;
    for (const char* property : {"InputPos", "InputNeg", "InputPosScaled", "InputNegScaled"}) {
        std::string out = "kept";
        EXPECT_EQ(InternalGetParamStruct_str("BoardId0/AI0", property, out), WARNING_AI_USED_NOT_USED) << property;
        EXPECT_EQ(out, "kept") << property;
    }
    EXPECT_EQ(bus.trace(), "");
    std::string out;
    EXPECT_EQ(ai_rows::getter("LimitsPosScaled")(0, 0, out), 0) << "the limits are read all the same";
    EXPECT_NE(bus.trace(), "");

    bus.clearTrace();
    EXPECT_EQ(ai_rows::getter("InputPos")(0, 100000, out), ERR_AI_CHANNEL_NOT_VALID);
    EXPECT_EQ(ai_rows::getter("InputNegScaled")(129, 0, out), ERR_BOARD_NOT_FOUND);
    EXPECT_EQ(bus.trace(), "");
    // The limit getters leave the channel check to the register read, which selects a bus first;
    // hence another code than for the readings and one entry in the trace.
    EXPECT_EQ(ai_rows::getter("LimitsNegScaled")(0, 100000, out), ERR_INTERNAL_ERROR);
    EXPECT_EQ(bus.trace(), "@00100000");
}

TEST_F(MonitorGetters, FailuresLeaveTheTextAlone)
{
    std::string out = "kept";
    EXPECT_EQ(ai_rows::getter("InputPosScaled")(0, 3, out), ERR_INVALID_VALUE) << "one count for both references";
    EXPECT_EQ(ai_rows::getter("LimitsNegScaled")(0, 3, out), ERR_INVALID_VALUE);
    EXPECT_EQ(ai_rows::getter("InputPosScaled")(0, 5, out), ERR_TARGET_UNKNOWN) << "no calibration: its code wins";
    EXPECT_EQ(out, "kept");
    // Failed reads deliver 0, so this shows that no "0" or scaled zero reaches the text when the
    // transfers fail.
    bus.failAll();
    EXPECT_EQ(ai_rows::getter("InputPos")(0, 0, out), ERR_SET_VALUE);
    EXPECT_EQ(ai_rows::getter("LimitsPosScaled")(0, 0, out), ERR_SET_VALUE);
    EXPECT_EQ(out, "kept");
}

} // namespace ai_limit_monitor_reads_test
