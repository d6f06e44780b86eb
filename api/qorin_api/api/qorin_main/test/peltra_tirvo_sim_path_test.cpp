// The catalogue's compact-system board, simulated alone and driven as a client does through
// the exported interface: the common-mode trims its initialisation and the CMR command write,
// an analog channel's front-end image and sensor-supply DAC word, the reference output's PWM
// word, and an acquisition.

#include "acquired_samples.h"
#include "catalogue_board_client.h"

#include "qorin_api/api/hxcor_api.h"
#include "qorin_api/low_level_api/board/qorin_board.h"
#include "qorin_api/low_level_api/board_device/board_registers.h"
#include "qorin_api/low_level_api/board_mgr/qorin_board_mgr.h"
#include "qorin_api/sim/qorin_board_sim.h"
#include "qorin_api/sim/qorin_system_sim.h"
#include "qorin_api/model/result_codes/api_error_code.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace peltra_tirvo_sim_path_test {

constexpr int kCmdOpenBoard = 1;
constexpr int kCmdStartAcquisition = 4;
constexpr int kCmdStopAcquisition = 5;
constexpr int kCmdUpdateParamAll = 16;
constexpr int kCmdUpdateParamAi = 23;
constexpr int kCmdUpdateParamARef = 51;
constexpr int kCmdUpdateResCmr = 1072;
constexpr int kTargetIndexAll = 100000;
// The front ends' bus: channels 0-3 behind the multiplexer at 0xE0, 4-7 behind 0xE2.
constexpr int kFrontEndWord = 1;
constexpr int kFrontEndExpander = 0x40;
constexpr int kCmrPotentiometer = 0x5C;
constexpr uint32_t kSensorSupplyDac = 0x720;
constexpr uint32_t kCalPwm = 0x740;
constexpr int kSampleRate = 1000;

class TirvoSimulatedBoard : public driver_test::CatalogueBoardClient {
protected:
    TirvoSimulatedBoard() : CatalogueBoardClient("40000000") {}
    void SetUp() override
    {
        CatalogueBoardClient::SetUp();
        if (HasFatalFailure())
            return;
        ASSERT_EQ(KaLoSetParam_i32(0, kCmdOpenBoard, 0), ERR_NONE);
        ASSERT_EQ(QorinBoardMgr::instance()->getBoard(0)->getOpenResult(), ERR_NONE) << "its initialisation at open";
    }

    // The raw I2C functions to a chip behind the channel's multiplexer port: the command byte,
    // then a read of one byte or a write of `value`; the multiplexer is released after.
    static int frontEndChip(int channel, int address, int command, int value = -1)
    {
        const int mux = channel < 4 ? 0xE0 : 0xE2;
        EXPECT_EQ(KaloI2C_Select(0, kFrontEndWord, 1), ERR_NONE);
        EXPECT_EQ(KaloI2C_WriteStartNoStop(0, mux), ERR_NONE);
        EXPECT_EQ(KaloI2C_WriteNoStartStop(0, 1 << (channel % 4)), ERR_NONE);
        EXPECT_EQ(KaloI2C_WriteStartNoStop(0, address), ERR_NONE);
        int byte = value;
        if (value >= 0) {
            EXPECT_EQ(KaloI2C_WriteNoStartNoStop(0, command), ERR_NONE);
            EXPECT_EQ(KaloI2C_WriteNoStartStop(0, value), ERR_NONE);
        } else {
            EXPECT_EQ(KaloI2C_WriteNoStartNoStop(0, command), ERR_NONE);
            EXPECT_EQ(KaloI2C_WriteStartNoStop(0, address | 1), ERR_NONE);
            EXPECT_EQ(KaloI2C_ReadNoStartStop(0, &byte), ERR_NONE);
        }
        EXPECT_EQ(KaloI2C_WriteStartNoStop(0, mux), ERR_NONE);
        EXPECT_EQ(KaloI2C_WriteNoStartStop(0, 0), ERR_NONE);
        return byte & 0xFF;
    }

    // The potentiometers are write-only: their wipers as the simulator holds them, by channel
    // (the multiplexer of channels 0-3 comes first on the bus).
    static std::vector<int> wipers()
    {
        pugi::xml_document state;
        for (const auto& device : sim::QorinSystemSim::instance()->getBoardSim(0).i2c().devicesOnBus(kFrontEndWord))
            device->toXml(state);
        std::vector<int> found;
        for (const pugi::xml_node mux : state.children("Device")) {
            if (std::string(mux.attribute("PartNumber").value()) != "PCA9546")
                continue;
            for (const pugi::xml_node port : mux.children("Channel")) {
                const pugi::xml_node wiper =
                    port.select_node("Device[@PartNumber='TPL0401A']/Registers/WiperResistance").node();
                found.push_back(wiper ? std::stoi(wiper.text().get()) : -1);
            }
        }
        return found;
    }
};

TEST_F(TirvoSimulatedBoard, TheCommonModeTrimsHoldTheFactoryValueOrTheMiddle)
{
    // Channel 0 has its trim in the default EEPROM document, the others none.
    EXPECT_EQ(wipers(), (std::vector<int> {80, 64, 64, 64, 64, 64, 64, 64}));

    frontEndChip(0, kCmrPotentiometer, 0x00, 10);
    frontEndChip(5, kCmrPotentiometer, 0x00, 10);
    ASSERT_EQ(wipers()[0], 10);
    EXPECT_EQ(KaLoSetParam_i32(0, kCmdUpdateResCmr, kTargetIndexAll), ERR_NONE);
    EXPECT_EQ(wipers(), (std::vector<int> {80, 64, 64, 64, 64, 64, 64, 64})) << "the command applies them again";
}

TEST_F(TirvoSimulatedBoard, AChannelUpdateWritesItsFrontEndAndSupply)
{
    ASSERT_EQ(set("BoardId0/AI0", "Used", "True"), ERR_NONE);
    ASSERT_EQ(set("BoardId0/AI0", "Mode", "Voltage"), ERR_NONE);
    ASSERT_EQ(set("BoardId0/AI0", "Range", "10 V"), ERR_NONE);
    ASSERT_EQ(set("BoardId0/AI0", "SensorSupply", "5 V"), ERR_NONE);
    ASSERT_EQ(set("BoardId0/AI6", "Used", "False"), ERR_NONE);
    ASSERT_EQ(KaLoSetParam_i32(0, kCmdUpdateParamAi, kTargetIndexAll), ERR_NONE);

    EXPECT_EQ(frontEndChip(0, kFrontEndExpander, 0x01), 0x89) << "range 10 V (index 4) with the supply on";
    EXPECT_EQ(frontEndChip(6, kFrontEndExpander, 0x01), 0x44) << "an unused channel";
    EXPECT_EQ(BoardRegisterRead(0, 1, kSensorSupplyDac) & 0xFFFF, 12500U) << "5 V at 2500 words a volt";
    EXPECT_EQ(BoardRegisterRead(0, 1, kSensorSupplyDac + 4 * 6) & 0xFFFF, 5000U) << "2 V while the supply is off";
}

// The catalogue's reference-output modes are the two the board's updater knows; any other
// made every full update answer 100010.
TEST_F(TirvoSimulatedBoard, TheReferenceOutputTakesItsCatalogueModes)
{
    // The default EEPROM document's points: 0, 2.5 and 5 V at PWM 0, 524287 and 1048575.
    struct Case {
        const char* mode;
        const char* value;
        uint32_t pwm;
    };
    for (const Case& c : {Case {"RefPos", "2.5 V", 524287U}, Case {"Disable", "2.5 V", 0U},
                          Case {"RefPos", "5 V", 1048575U}}) {
        ASSERT_EQ(set("BoardId0/ARef0", "Mode", c.mode), ERR_NONE) << c.mode;
        ASSERT_EQ(set("BoardId0/ARef0", "Value", c.value), ERR_NONE) << c.mode;
        EXPECT_EQ(KaLoSetParam_i32(0, kCmdUpdateParamARef, 0), ERR_NONE) << c.mode;
        EXPECT_EQ(BoardRegisterRead(0, 1, kCalPwm) & 0xFFFFF, c.pwm) << c.mode << " " << c.value;
    }
}

TEST_F(TirvoSimulatedBoard, AnAnalogChannelAcquiresItsGeneratorsSamples)
{
    ASSERT_EQ(set("BoardId0/AI0", "Used", "True"), ERR_NONE);
    ASSERT_EQ(set("BoardId0/AI0", "Range", "10 V"), ERR_NONE);
    ASSERT_EQ(KaLoSetParam_i32(0, kCmdUpdateParamAll, 0), ERR_NONE);
    ASSERT_EQ(KaLoSetParam_i32(0, kCmdStartAcquisition, 0), ERR_NONE);
    std::vector<char> description(65536);
    ASSERT_EQ(KaLoGetParamStruct_str("BoardId0", "scandescriptor_v3", description.data(),
                                     static_cast<uint32_t>(description.size())),
              ERR_NONE);
    const std::vector<uint32_t> samples =
        driver_test::acquiredSamples(0, driver_test::sampleOffset(description.data(), "AI0"), 32);
    ASSERT_EQ(samples.size(), 32u);
    // Channel 0 of the simulator runs a sine of the sample rate / 100 at 0.8 of its 24-bit scale.
    for (size_t k = 0; k < samples.size(); ++k) {
        const double t = static_cast<double>(k) / kSampleRate;
        const double value = std::sin(2.0 * M_PI * (kSampleRate / 100.0) * t) * 8388607.0 * 0.8;
        EXPECT_NEAR(static_cast<double>(static_cast<int32_t>(samples[k] << 8) >> 8), value, 1.0) << k;
    }
    EXPECT_EQ(KaLoSetParam_i32(0, kCmdStopAcquisition, 0), ERR_NONE);
}

} // namespace peltra_tirvo_sim_path_test
