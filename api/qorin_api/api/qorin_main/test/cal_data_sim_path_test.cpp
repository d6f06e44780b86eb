// The catalogue's calibration of a simulated 7324 board reaches channel 3's gain and offset
// registers through the exported linear-scaling command, and covers every rate and range a
// client or a self-measurement can choose.

#include "driver_environment.h"

#include "qorin_api/api/hxcor_api.h"
#include "qorin_api/low_level_api/board/qorin_board.h"
#include "qorin_api/low_level_api/board_device/board_registers.h"
#include "qorin_api/low_level_api/board_mgr/qorin_board_mgr.h"
#include "qorin_api/low_level_api/device_table.h"
#include "qorin_api/model/result_codes/api_error_code.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

namespace cal_data_sim_path_test {

constexpr int kCmdOpenBoard = 1;
constexpr int kCmdUpdateParamAll = 16;
constexpr int kCmdUpdateParamAcqAll = 17;
constexpr int kCmdUpdateParamAi = 23;
constexpr int kCmdSetCalData = 1074;
constexpr uint32_t kGainRegister3 = 0x11C;
constexpr uint32_t kOffsetRegister3 = 0x118;

TEST(CalDataSimulatedBoard, ChannelThreeGetsTheCataloguesUnityCalibration)
{
    driver_test::DriverEnvironment env;
    int boards = 0;
    ASSERT_EQ(KaLoDriverInit(&boards), ERR_NONE);
    ASSERT_LT(boards, 0) << "simulated boards";
    ASSERT_EQ(KaLoSetParam_i32(0, kCmdOpenBoard, 0), ERR_NONE);
    char target[] = "BoardId0/AI3";
    char item[] = "Used";
    char value[] = "True";
    ASSERT_EQ(KaLoSetParamStruct_str(target, item, value), ERR_NONE);
    EXPECT_EQ(KaLoSetParam_i32(0, kCmdUpdateParamAll, 0), ERR_NONE);

    // The board's AI updater chose channel 3's ±10 V ranges: the hardware range bit's entry and
    // the calibration's.
    const tagBOARD_AI_CHANNEL_PROP& channel = deviceTable().records.at(0).m_ai_channels[3];
    EXPECT_EQ(channel.HWRangeNode0.ID, 1);
    EXPECT_EQ(channel.HWRangeNode1.ID, 2);
    EXPECT_EQ(KaLoSetParam_i32(0, kCmdSetCalData, 3), ERR_NONE);
    EXPECT_EQ(BoardRegisterRead(0, 1, kGainRegister3), 0x0007FFFFU);
    EXPECT_EQ(BoardRegisterRead(0, 1, kOffsetRegister3), 0U);
    EXPECT_EQ(KaLoDriverDeInit(), ERR_NONE);
}

std::vector<std::string> listed(const pugi::xml_node& list)
{
    std::vector<std::string> values;
    for (const pugi::xml_node entry : list.children())
        if (entry.type() == pugi::node_element)
            values.emplace_back(entry.text().get());
    return values;
}

int setText(std::string target, std::string item, std::string value)
{
    return KaLoSetParamStruct_str(target.data(), item.data(), value.data());
}

// A channel update calibrates the channel at the board's rate: a listed rate outside the
// factory calibration's rates, or a calibration-mode range without its calibration points,
// fails every update there (the self-measurements acquire at the top rate in that mode). A
// range between the hardware ranges is calibrated at the one above it.
TEST(CalDataSimulatedBoard, EveryListedRateCalibratesEveryCalibrationRange)
{
    driver_test::DriverEnvironment env;
    driver_test::DriverEnvironment::simulatePooledBoards(1, 1);
    int boards = 0;
    ASSERT_EQ(KaLoDriverInit(&boards), ERR_NONE);
    ASSERT_EQ(KaLoSetParam_i32(0, kCmdOpenBoard, 0), ERR_NONE);
    const pugi::xml_document* document = QorinBoardMgr::instance()->getBoard(0)->getPropertyDoc();
    ASSERT_NE(document, nullptr);
    const pugi::xml_node root = document->document_element();
    const std::vector<std::string> rates = listed(root.first_element_by_path("AcquisitionProperties/AcqProp/SampleRate"));
    const std::vector<std::string> ranges =
        listed(root.select_node("ChannelProperties/AI0/Mode[@Mode='Calibration']/Range").node());
    ASSERT_FALSE(rates.empty());
    ASSERT_EQ(ranges.size(), 4u) << "every hardware range, and 5 V";
    const float hardwareRanges[] = {0.1f, 1.0f, 10.0f}; // the factory calibration's
    ASSERT_EQ(setText("BoardId0/AI0", "Used", "True"), ERR_NONE);
    ASSERT_EQ(setText("BoardId0/AI0", "Mode", "Calibration"), ERR_NONE);
    ASSERT_EQ(setText("BoardId0/AI0", "InputType", "Short"), ERR_NONE);
    for (const std::string& rate : rates) {
        ASSERT_EQ(setText("BoardId0/AcqProp", "SampleRate", rate), ERR_NONE) << rate;
        ASSERT_EQ(KaLoSetParam_i32(0, kCmdUpdateParamAcqAll, 0), ERR_NONE) << rate;
        for (const std::string& range : ranges) {
            SCOPED_TRACE(rate + " Hz, " + range + " V");
            ASSERT_EQ(setText("BoardId0/AI0", "range", range + "V"), ERR_NONE);
            EXPECT_EQ(KaLoSetParam_i32(0, kCmdUpdateParamAi, 0), ERR_NONE);
            const float* hardware = std::find_if(std::begin(hardwareRanges), std::end(hardwareRanges),
                                                 [&range](float r) { return r >= std::stof(range); });
            ASSERT_NE(hardware, std::end(hardwareRanges));
            EXPECT_FLOAT_EQ(deviceTable().records.at(0).m_ai_channels[0].HWRangeNode1.fVal, *hardware)
                << "calibrated at the smallest hardware range that holds it";
        }
    }
    EXPECT_EQ(KaLoDriverDeInit(), ERR_NONE);
}

} // namespace cal_data_sim_path_test
