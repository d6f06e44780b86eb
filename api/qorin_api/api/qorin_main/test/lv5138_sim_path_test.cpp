// The simulated 5138 LV board of the default configuration, initialised and opened through the
// exported interface: its temperature sensor's alert pin, its channels' front-end expanders
// after the initialisation's C-trim pulses, and a second open that leaves them alone; and
// every board of the families new to the default configuration updated and acquiring.

#include "driver_environment.h"

#include "qorin_api/api/hxcor_api.h"
#include "qorin_api/low_level_api/board_mgr/qorin_board_mgr.h"
#include "qorin_api/testing/scoped_board_reset.h"
#include "qorin_api/top_level_api/i2c/port_expanders.h"
#include "qorin_api/model/result_codes/api_error_code.h"

#include <fmt/format.h>
#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <array>
#include <chrono>
#include <thread>
#include <string>

namespace lv5138_sim_path_test {

// Checks simulated boards at chip level and in a short acquisition. The fixture finds the 5138
// board by its base model, opens it and asks the simulator for XML descriptions of the I2C chips
// behind each channel; its tests compare register text or write an expander directly and reopen
// the board. The last test uses no fixture and takes three board models in turn through open,
// update, acquisition and close, waiting in real time.
constexpr int kOpenBoard = 1;
constexpr int kCloseBoard = 2;
constexpr int32_t kLowVoltage5138 = 0x02000001;

class Lv5138SimulatedBoard : public ::testing::Test {
protected:
    void SetUp() override
    {
        int count = 0;
        ASSERT_EQ(KaLoDriverInit(&count), ERR_NONE);
        // The search ends at the first match, since the loop also requires board_ to be still
        // negative.
        for (int b = 0; b < QorinBoardMgr::instance()->getBoardCount() && board_ < 0; ++b)
            if (deviceRecord(b)->m_base_model == kLowVoltage5138)
                board_ = b;
        ASSERT_GE(board_, 0) << "the default configuration holds a 5138 LV board";
        ASSERT_EQ(KaLoSetParam_i32(board_, kOpenBoard, 0), ERR_NONE);
    }
    // The driver is shut down here, before the fixture's members are destroyed, so the environment
    // outlives it.
    void TearDown() override { EXPECT_EQ(KaLoDriverDeInit(), ERR_NONE); }

    // The simulator's description of the chip at the 8-bit address on the channel word.
    pugi::xml_node chip(uint32_t address, uint32_t channelWord)
    {
        // The query holds two-digit and eight-digit hexadecimal values: address 0x92 with word
        // 0x04000000 becomes address='0x92' clock='0x04000000'.
        const std::string query = "<i2c board='" + std::to_string(board_) + "' address='0x" +
                                  fmt::format("{:02X}", address) + "' clock='0x" + fmt::format("{:08X}", channelWord) +
                                  "'/>";
        std::array<char, 16384> answer {};
        EXPECT_EQ(KaLoGetParamStruct_str("driver/api/QorinSystemSim", query.c_str(), answer.data(), answer.size()),
                  ERR_NONE);
        EXPECT_TRUE(document_.load_string(answer.data())) << answer.data();
        // The node points into document_, which the next call reloads. Copy the text out of a node
        // before asking for another chip.
        return document_.document_element();
    }
    std::string expanderGroup(int channel, const char* semantic)
    {
        // Each channel has its own bit from 0x10000 upwards, so channel 2 is addressed with
        // 0x40000 at the same chip address.
        const pugi::xml_node group =
            chip(0x44, 0x10000U << channel).select_node(fmt::format("//RegisterGroup[@Semantic='{}']", semantic).c_str()).node();
        // Ports 0, 1 and 2 are joined into one string of 24 binary digits. A missing register adds
        // nothing, so the shorter string fails the comparison.
        std::string ports;
        for (const char* port : {"0", "1", "2"})
            ports += group.find_child_by_attribute("Register", "Port", port).text().get();
        return ports;
    }

    driver_test::DriverEnvironment env;
    // The reset's update would write the channels' front-end settings over what is checked here.
    const qn_testing::ScopedBoardReset reset_ {&qn_testing::resetNothing};
    // Stays -1 until SetUp has found the board; it serves both as the search condition and as the
    // not-found mark.
    int board_ = -1;
    pugi::xml_document document_;
};

TEST_F(Lv5138SimulatedBoard, TemperatureSensorAlertPinIsOff)
{
    const pugi::xml_node configuration = chip(0x92, 0x04000000).select_node("//Register[@Name='Configuration']").node();
    // An empty node would only give empty text in the comparison below; this check reports a
    // missing register as such.
    ASSERT_TRUE(configuration);
    EXPECT_STREQ(configuration.text().get(), "0000000001010000") << "0x50";
}

TEST_F(Lv5138SimulatedBoard, EveryFrontEndIsOutputsAndTrimmedToZero)
{
    for (int channel = 0; channel < 8; ++channel) {
        SCOPED_TRACE(channel);
        // On this expander a configuration bit of 0 makes the pin an output, so 24 zeros mean that
        // all pins of the three ports drive.
        EXPECT_EQ(expanderGroup(channel, "Configuration"), "000000000000000000000000");
        EXPECT_EQ(expanderGroup(channel, "Output"), "000000000000000000000000") << "after the five C-trim pulses";
    }
}

TEST_F(Lv5138SimulatedBoard, ASecondOpenLeavesTheFrontEndsAlone)
{
    // Word 0x20000 is channel 1. The value written differs from the zeros the initialisation
    // leaves, so running the sequence again on reopening would show up in the read below.
    ASSERT_EQ(Set_TCA6424_Data(board_, 0x44, 0x20000, 0x123456), ERR_NONE);
    ASSERT_EQ(KaLoSetParam_i32(board_, kCloseBoard, 0), ERR_NONE);
    ASSERT_EQ(KaLoSetParam_i32(board_, kOpenBoard, 0), ERR_NONE);
    uint32_t outputs = 0;
    EXPECT_EQ(Get_TCA6424_Data(board_, 0x44, 0x20000, &outputs), ERR_NONE);
    EXPECT_EQ(outputs, 0x123456U) << "the sequence runs once per board object";
    EXPECT_TRUE(QorinBoardMgr::instance()->getBoard(board_)->isInitDone());
}

// The board of the default configuration with that base model; -1 when there is none.
int boardOfModel(int32_t model)
{
    // Needs an initialised driver, as it walks the board manager's table; the first match is
    // returned when several boards share a model.
    for (int b = 0; b < QorinBoardMgr::instance()->getBoardCount(); ++b)
        if (deviceRecord(b)->m_base_model == model)
            return b;
    return -1;
}

int setText(const std::string& target, const std::string& item, const std::string& value)
{
    std::string t = target;
    std::string i = item;
    std::string v = value;
    return KaLoSetParamStruct_str(t.data(), i.data(), v.data());
}

TEST(NewCatalogueFamilies, EachBoardOfTheDefaultConfigurationUpdatesAndAcquires)
{
    constexpr int kUpdateParamAll = 16;
    constexpr int kStartAcquisition = 4;
    constexpr int kStopAcquisition = 5;
    constexpr int kBuffer0BlockSize = 0x102;
    constexpr int kBuffer0AvailNoSample = 0x606;
    driver_test::DriverEnvironment env;
    int count = 0;
    ASSERT_EQ(KaLoDriverInit(&count), ERR_NONE);
    // Each board is closed before the next one is opened, so just one acquires at a time.
    for (const int32_t model : {0x02000001, 0x02000002, 0x0200000E}) {
        SCOPED_TRACE(::testing::Message() << std::hex << model);
        const int board = boardOfModel(model);
        ASSERT_GE(board, 0);
        const std::string target = fmt::format("BoardId{}", board);
        ASSERT_EQ(KaLoSetParam_i32(board, kOpenBoard, 0), ERR_NONE);
        EXPECT_EQ(setText(target + "/aiall", "Used", "True"), ERR_NONE);
        EXPECT_EQ(setText(target + "/AcqProp", "SampleRate", "1000"), ERR_NONE);
        EXPECT_EQ(KaLoSetParam_i32(board, kBuffer0BlockSize, 100), ERR_NONE);
        EXPECT_EQ(KaLoSetParam_i32(board, kUpdateParamAll, 0), ERR_NONE);
        ASSERT_EQ(KaLoSetParam_i32(board, kStartAcquisition, 0), ERR_NONE);
        int available = 0;
        // No samples are freed, so the available count can build up to a block. At 1 kS/s that
        // takes about 100 ms; the limit of 6000 waits of 10 ms ends a stalled run after roughly a
        // minute.
        for (int wait = 0; wait < 6000 && available < 100; ++wait) {
            ASSERT_EQ(KaLoGetParam_i32(board, kBuffer0AvailNoSample, &available), ERR_NONE);
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        // This does not end the test on failure, so the stop and close below still run after a
        // timeout.
        EXPECT_GE(available, 100) << "a block of samples";
        EXPECT_EQ(KaLoSetParam_i32(board, kStopAcquisition, 0), ERR_NONE);
        EXPECT_EQ(KaLoSetParam_i32(board, kCloseBoard, 0), ERR_NONE);
    }
    EXPECT_EQ(KaLoDriverDeInit(), ERR_NONE);
}

} // namespace lv5138_sim_path_test
