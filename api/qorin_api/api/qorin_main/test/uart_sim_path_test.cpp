// The GPS link of a simulated 7324 dLV that replays a recorded NMEA file, read through the
// exported DMA UART functions.

#include "driver_environment.h"

#include "qorin_api/api/hxcor_api.h"
#include "qorin_api/low_level_api/board_access/uart_backend.h"
#include "qorin_api/low_level_api/device_table.h"
#include "qorin_api/top_level_api/gps/nmea_utils.h"
#include "qorin_api/top_level_api/result_codes/api_error_code.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace uart_sim_path_test {

constexpr int kCmdOpenBoard = 1;
constexpr int kCmdStartAcquisition = 4;
constexpr int kCmdStopAcquisition = 5;
constexpr int kCmdUpdateAll = 16;
constexpr int kStreamEnableWord = 5;

// Two recorded epochs: a GGA opens each.
const char kRecording[] = "$GPGGA,100000.00,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,*65\n"
                          "$GPGSA,A,3,04,05,,09,12,,,24,,,,,2.5,1.3,2.1*39\n"
                          "$GPGGA,100001.00,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,*64\n";

class UartSimulatedBoard : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::filesystem::create_directories(env.configDirectory());
        std::ofstream(env.configDirectory() / "gps.nmea") << kRecording;
        QorinConfig::instance().setValue("simulation/simulatedboards",
                                         qn_testing::oneBoardDefinition("02000005", "<NMEADataFile>gps.nmea</NMEADataFile>"));
        int boards = 0;
        ASSERT_EQ(KaLoDriverInit(&boards), ERR_NONE);
        ASSERT_EQ(boards, -1);
        ASSERT_EQ(KaLoSetParam_i32(0, kCmdOpenBoard, 0), ERR_NONE);
    }
    void TearDown() override { EXPECT_EQ(KaLoDriverDeInit(), ERR_NONE); }

    // The received bytes until the text holds `lines` line ends or 10 s have passed.
    static std::string receive(size_t lines)
    {
        std::string text;
        std::array<qorin::UartRxItem, 256> items {};
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (static_cast<size_t>(std::count(text.begin(), text.end(), '\n')) < lines &&
               std::chrono::steady_clock::now() < deadline) {
            int count = 0;
            const int read = KaLoReadDmaUart(0, reinterpret_cast<PBOARD_UART_FRAME>(items.data()),
                                             static_cast<int>(items.size()), &count);
            EXPECT_EQ(read, ERR_NONE);
            if (read != ERR_NONE)
                break;
            for (int i = 0; i < count; ++i)
                text += static_cast<char>(items[static_cast<size_t>(i)].word & 0xFF);
            if (count == 0)
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return text;
    }

    driver_test::DriverEnvironment env;
};

TEST_F(UartSimulatedBoard, ReplayedSentencesArriveWhole)
{
    // No channel property switches a UART channel's bytes into the stream: the record's word.
    deviceTable().records.at(0).m_uart_channels[0].words[kStreamEnableWord] = 1;
    ASSERT_EQ(KaLoSetParam_i32(0, kCmdUpdateAll, 0), ERR_NONE);
    ASSERT_EQ(KaLoSetParam_i32(0, kCmdStartAcquisition, 0), ERR_NONE);
    ASSERT_EQ(KaLoOpenDmaUart(0), ERR_NONE);
    ASSERT_EQ(KaLoStartDmaUart(0, 0), ERR_NONE);

    const std::string text = receive(3);
    std::istringstream lines(text);
    std::vector<std::string> sentences;
    for (std::string line; std::getline(lines, line);)
        sentences.push_back(line);
    ASSERT_GE(sentences.size(), 3u) << text;
    for (const std::string& sentence : sentences)
        EXPECT_TRUE(checkNMEAChecksum(sentence)) << sentence;
    EXPECT_EQ(sentences[0] + "\n" + sentences[1] + "\n" + sentences[2] + "\n", kRecording) << "in recorded order";

    EXPECT_EQ(KaLoStopDmaUart(0, 0), ERR_NONE);
    EXPECT_EQ(KaLoCloseDmaUart(0), ERR_NONE);
    EXPECT_EQ(KaLoSetParam_i32(0, kCmdStopAcquisition, 0), ERR_NONE);
}

} // namespace uart_sim_path_test
