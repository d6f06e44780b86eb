/*
 * Checks how limits in volts become 12-bit converter codes through the board's calibration
 * document, and which converter registers receive them. The fixture loads the document, and tests
 * may edit it between calls. SetLimitMonitor selects the channel word once, then writes low limit,
 * high limit and hysteresis for the positive input and the same three for the negative one. The
 * last test reads the calibration points directly.
 */
#include "qorin_api/top_level_api/i2c/limit_monitor.h"

#include "chip_bus_fixture.h"

#include "qorin_api/low_level_api/enclosure_mgr/qorin_enclosure_mgr.h"
#include "qorin_api/model/result_codes/api_error_code.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

namespace limit_monitor_test {

using Bytes = std::vector<uint8_t>;

// High and low reference voltage 10 and -10; channels 2 and 5 with codes 3800 and 300 on both
// inputs (slope 175, offset 2050).
constexpr const char* kCalibration =
    "<BaseEEPROM><CalMethod><AI_Monitor><Table><ID0>10</ID0><ID1>-10</ID1></Table></AI_Monitor></CalMethod>"
    "<BaseCal>"
    "<AI2><MonitorInPos><ID0>3800</ID0><ID1>300</ID1></MonitorInPos>"
    "<MonitorInNeg><ID0>3800</ID0><ID1>300</ID1></MonitorInNeg></AI2>"
    "<AI5><MonitorInPos><ID0>3800</ID0><ID1>300</ID1></MonitorInPos>"
    "<MonitorInNeg><ID0>3800</ID0><ID1>300</ID1></MonitorInNeg></AI5>"
    "<AI6><MonitorInPos><ID0>1523abc</ID0><ID1></ID1></MonitorInPos></AI6>"
    "</BaseCal></BaseEEPROM>";

class LimitMonitor : public ::testing::Test, public chip_test::ChipBusBoard {
protected:
    LimitMonitor()
    {
        QorinEnclosureMgr::CreateInstance()->setEnclosureCount(1);
        record().m_acq_prop_used = 1; // the board is available to the parameter core
        calibrate(kCalibration);
    }
    // Runs before the ChipBusBoard destructor, so the enclosure manager goes before the board
    // manager.
    ~LimitMonitor() override { QorinEnclosureMgr::DestroyInstance(); }

    void calibrate(const char* text)
    {
        // A failed load ends calibrate() but not the constructor; the test would go on without
        // this calibration.
        auto document = std::make_shared<pugi::xml_document>();
        ASSERT_TRUE(document->load_string(text));
        board().setBaseEepromXml(document, 0);
    }
    // Gives a node of the board's own document, so edits through it are seen by the next call.
    pugi::xml_node calibration() { return board().getBaseEepromXml()->document_element(); }
};

TEST_F(LimitMonitor, ConverterInputsOfTheChannels)
{
    for (int channel = 0; channel < 8; ++channel) {
        const auto inputs = limitMonitorInputs(channel);
        ASSERT_TRUE(inputs.has_value());
        // Bit 1 of the channel picks the converter, and even or odd picks the input pair. Channels
        // 1 and 5 thus get the same converter and inputs, and this mapping alone can't tell them
        // apart.
        EXPECT_EQ(inputs->converter, (channel & 2) != 0 ? 0x44 : 0x42) << channel;
        EXPECT_EQ(inputs->positiveInput, channel % 2 == 0 ? 1 : 3) << channel;
        EXPECT_EQ(inputs->negativeInput, channel % 2 == 0 ? 2 : 4) << channel;
    }
    EXPECT_FALSE(limitMonitorInputs(8).has_value());
    EXPECT_FALSE(limitMonitorInputs(-1).has_value());
    // Each input has three registers in a row, so the low one is 0x04 + 3 * (input - 1): input 4
    // gives 0x0D.
    EXPECT_EQ(limitMonitorLowRegister(1), 0x04);
    EXPECT_EQ(limitMonitorLowRegister(4), 0x0D);
}

TEST_F(LimitMonitor, LimitsInVoltsBecomeClampedCodes)
{
    // The slope is (3800 - 300) / (10 - -10) = 175 and the offset 3800 - 10 * 175 = 2050. So 1.2 V
    // gives 1.2 * 175 + 2050 = 2260 and 5 V gives 2925. Codes are held within 0 to 4095. High
    // comes before low in the arguments but after it in the registers, and a high limit below the
    // low one is written as given.
    EXPECT_EQ(SetLimitMonitor(0, 5, 0x00010000, 5.0F, 1.2F, -12.5F, 12.5F), 0);
    EXPECT_EQ(bus.writesTo(1, 0x50), (std::vector<uint32_t> {0x00010000}));
    EXPECT_EQ(bus.frameBytes(), (std::vector<Bytes> {{0x42, 0x0A, 0x08, 0xD4},   // 2260
                                                    {0x42, 0x0B, 0x0B, 0x6D},   // 2925
                                                    {0x42, 0x0C, 0x00, 0x02},   // hysteresis
                                                    {0x42, 0x0D, 0x0F, 0xFF},   // 4237.5: 4095
                                                    {0x42, 0x0E, 0x00, 0x00},   // -137.5: 0
                                                    {0x42, 0x0F, 0x00, 0x02}}));

    bus.clearTrace();
    EXPECT_EQ(SetLimitMonitor(0, 2, 0x00010000, 12.5F, -12.5F, 0.0F, 0.0F), 0);
    EXPECT_EQ(bus.frameBytes(), (std::vector<Bytes> {{0x44, 0x04, 0x00, 0x00},
                                                    {0x44, 0x05, 0x0F, 0xFF},
                                                    {0x44, 0x06, 0x00, 0x02},
                                                    {0x44, 0x07, 0x08, 0x02},
                                                    {0x44, 0x08, 0x08, 0x02},
                                                    {0x44, 0x09, 0x00, 0x02}}));
}

TEST_F(LimitMonitor, NothingIsWrittenWithoutAUsableLineOrChannel)
{
    EXPECT_EQ(SetLimitMonitor(0, 8, 0x00010000, 1, 0, 1, 0), ERR_INTERNAL_ERROR);
    EXPECT_EQ(SetLimitMonitor(0, -1, 0x00010000, 1, 0, 1, 0), ERR_INTERNAL_ERROR);
    // Channel 1 is in range but the document has no AI1 entry, hence a different error from
    // channels 8 and -1.
    EXPECT_EQ(SetLimitMonitor(0, 1, 0x00010000, 1, 0, 1, 0), ERR_TARGET_UNKNOWN) << "no calibration of channel 1";
    EXPECT_EQ(SetLimitMonitor(0, 5, 0, 1, 0, 1, 0), 12121212) << "the refused word";
    // Makes both reference voltages 10, so the slope would divide by zero. The edit stays in the
    // document, so this case has to come last.
    calibration().child("CalMethod").child("AI_Monitor").child("Table").child("ID1").text().set("10");
    EXPECT_EQ(SetLimitMonitor(0, 5, 0x00010000, 1, 0, 1, 0), ERR_INTERNAL_ERROR) << "equal reference voltages";
    EXPECT_EQ(bus.trace(), "");
}

TEST_F(LimitMonitor, BusFailuresRepeatTheWholeSequenceTenTimes)
{
    bus.failAll();
    EXPECT_EQ(SetLimitMonitor(0, 5, 0x00010000, 1, 0, 1, 0), ERR_SET_VALUE);
    // Six registers of four bytes each (address, register, two data bytes) make 24 calls. A failed
    // byte therefore does not cut an attempt short.
    EXPECT_EQ(bus.byteCalls(), 10 * 24) << "every bus call made in each attempt";
    EXPECT_EQ(bus.writesTo(1, 0x50).size(), 1u) << "selected once";
}

TEST_F(LimitMonitor, CalibrationPointsAreStoredEvenWhenAQueryFails)
{
    int low = -1;
    int high = -1;
    EXPECT_EQ(Get_HighLowValues(0, &low, &high), 0);
    EXPECT_EQ(low, -10);
    EXPECT_EQ(high, 10);

    // Without ID1 the low value is stored as 0 while the high one is still read. Since 0 can also
    // be a real value, only the result tells them apart.
    calibration().child("CalMethod").child("AI_Monitor").child("Table").remove_child("ID1");
    EXPECT_EQ(Get_HighLowValues(0, &low, &high), ERR_TARGET_UNKNOWN);
    EXPECT_EQ(low, 0);
    EXPECT_EQ(high, 10);

    int posLow = -1;
    int posHigh = -1;
    int negLow = -1;
    int negHigh = -1;
    // Channel 6 has no MonitorInNeg at all, so both negative values become 0, while the readable
    // positive one is still delivered.
    EXPECT_EQ(Get_LMonCalValues(0, 6, &posLow, &posHigh, &negLow, &negHigh), ERR_TARGET_UNKNOWN);
    EXPECT_EQ(posHigh, 1523) << "digits followed by letters";
    EXPECT_EQ(posLow, 0) << "an empty item";
    EXPECT_EQ(negLow, 0);
    EXPECT_EQ(negHigh, 0);
    EXPECT_EQ(Get_LMonCalValues(0, 6, nullptr, &posHigh, &negLow, &negHigh), ERR_PARAM_INVALID);
}

} // namespace limit_monitor_test
