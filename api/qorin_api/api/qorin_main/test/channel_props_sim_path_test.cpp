// The channels a simulated 7324 dLV board declares, as a client reaches them through the
// exported text interface, up to the acquired data and the registers the updates write.

#include "driver_environment.h"

#include "qorin_api/api/hxcor_api.h"
#include "qorin_api/low_level_api/device_table.h"
#include "qorin_api/sim/qorin_system_sim.h"
#include "qorin_api/model/result_codes/api_error_code.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstring>
#include <regex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace channel_props_sim_path_test {

constexpr int kCmdOpenBoards = 1;
constexpr int kCmdCloseBoards = 2;
constexpr int kCmdStartAcquisition = 4;
constexpr int kCmdStopAcquisition = 5;
constexpr int kCmdUpdateAll = 16;
constexpr int kCmdUpdateParamCnt = 24;
constexpr int kCmdUpdateParamDi = 25;
constexpr uint32_t kDioBusEnable = 0x40A0;
constexpr int kCmdUpdateParamBoardCnt = 0x1A;
constexpr int kCmdBufferStartPointer = 0x20;
constexpr int kCmdAvailableSamples = 37;
constexpr int kCmdOneScanSize = 42;

class ChannelPropsSimulatedBoard : public ::testing::Test {
protected:
    void SetUp() override
    {
        int boards = 0;
        ASSERT_EQ(KaLoDriverInit(&boards), ERR_NONE);
        ASSERT_LT(boards, 0) << "simulated boards";
        ASSERT_EQ(KaLoSetParam_i32(0, kCmdOpenBoards, 0), ERR_NONE);
    }
    void TearDown() override { EXPECT_EQ(KaLoDriverDeInit(), ERR_NONE); }

    static int get(const char* target, const char* item, std::string& text)
    {
        std::vector<char> buffer(256);
        const int result = KaLoGetParamStruct_str(target, item, buffer.data(), static_cast<uint32_t>(buffer.size()));
        text = buffer.data();
        return result;
    }
    static int set(const char* target, const char* item, const char* value)
    {
        std::string t = target;
        std::string name = item;
        std::string text = value;
        return KaLoSetParamStruct_str(t.data(), name.data(), text.data());
    }

    // The scan description (version 3) of a channel target; empty when refused.
    static std::string scanDescription(const char* target)
    {
        std::vector<char> buffer(4096);
        const int result =
            KaLoGetParamStruct_str(target, "scandescriptor_v3", buffer.data(), static_cast<uint32_t>(buffer.size()));
        return result == ERR_NONE ? std::string(buffer.data()) : std::string();
    }

    // The bit offset of the first sample the description gives for a channel; -1 for none.
    static long sampleOffset(const std::string& description, const std::string& channel)
    {
        std::smatch found;
        const std::regex sample("name=\"" + channel + "\"[^>]*>\\s*<Sample[^>]*offset=\"([0-9]+)\"");
        return std::regex_search(description, found, sample) ? std::stol(found[1].str()) : -1;
    }

    // The 32-bit words at a bit offset of the first scans of a running acquisition; empty when
    // the scans do not arrive or the offset lies outside a scan.
    static std::vector<uint32_t> acquiredWords(long offset, int scans)
    {
        int available = 0;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (KaLoGetParam_i32(0, kCmdAvailableSamples, &available) == ERR_NONE && available < scans &&
               std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        int scanSize = 0;
        int64_t start = 0;
        if (offset < 0 || available < scans || KaLoGetParam_i32(0, kCmdOneScanSize, &scanSize) != ERR_NONE ||
            scanSize < offset / 8 + 4 || KaLoGetParam_i64(0, kCmdBufferStartPointer, &start) != ERR_NONE)
            return {};
        const auto* data = reinterpret_cast<const uint8_t*>(static_cast<uintptr_t>(start));
        std::vector<uint32_t> words(static_cast<size_t>(scans));
        for (size_t scan = 0; scan < words.size(); ++scan)
            std::memcpy(&words[scan], data + scan * static_cast<size_t>(scanSize) + static_cast<size_t>(offset / 8),
                        sizeof(uint32_t));
        return words;
    }

    driver_test::DriverEnvironment env;
};

// The simulated board's hardware declares its four counters, eight digital lines and GPS link.
TEST_F(ChannelPropsSimulatedBoard, TheBoardDocumentCountsItsChannels)
{
    const QorinChannelCounts& counts = deviceTable().records.at(0).m_channel_counts;
    EXPECT_EQ(counts.cnt, 4);
    EXPECT_EQ(counts.boardCnt, 1);
    EXPECT_EQ(counts.dio, 8);
    EXPECT_EQ(counts.uart, 1);
    EXPECT_EQ(counts.can, 0);
    std::string text;
    EXPECT_EQ(get("BoardId00/CNT4", "mode", text), ERR_CNT_CHANNEL_NOT_VALID);
    EXPECT_EQ(set("BoardId00/Discret8", "mode", "DIO"), ERR_DI_CHANNEL_NOT_VALID);
    EXPECT_EQ(get("BoardId00/uart1", "Mode", text), ERR_UART_CHANNEL_NOT_VALID);
}

// A digital line made an output by name, its threshold kept to its limits, and its bank's DIO
// bus switched on by the DI update.
TEST_F(ChannelPropsSimulatedBoard, DigitalLineConfiguredByNameAndUpdated)
{
    EXPECT_EQ(set("BoardId00/Discret1", "mode", "DIO"), ERR_NONE);
    EXPECT_EQ(set("BoardId00/Discret1", "direction", "output"), ERR_NONE);
    std::string text;
    EXPECT_EQ(get("BoardId00/Discret1", "direction", text), ERR_NONE);
    EXPECT_EQ(text, "output");
    EXPECT_EQ(set("BoardId00/Discret1", "threshold", "30"), ERROR_DI_THRESHOLD_TO_HIGH);
    EXPECT_EQ(get("BoardId00/Discret1", "threshold", text), ERR_NONE);
    EXPECT_EQ(text, "24") << "the limit is stored";

    uint32_t buses = 0xFFFFFFFF;
    EXPECT_EQ(set("BoardId00/Discret1", "used", "True"), ERR_NONE);
    EXPECT_EQ(KaLoSetParam_i32(0, kCmdUpdateParamDi, 0), ERR_NONE);
    ASSERT_EQ(sim::QorinSystemSim::instance()->registerRead(0, 1, kDioBusEnable, buses), 512u);
    EXPECT_EQ(buses, 1u) << "the bus of inputs 0-7";
    EXPECT_EQ(set("BoardId00/Discret1", "used", "False"), ERR_NONE);
    EXPECT_EQ(KaLoSetParam_i32(0, kCmdUpdateParamDi, 0), ERR_NONE);
    ASSERT_EQ(sim::QorinSystemSim::instance()->registerRead(0, 1, kDioBusEnable, buses), 512u);
    EXPECT_EQ(buses, 0u);
    EXPECT_EQ(KaLoSetParam_i32(0, kCmdCloseBoards, 0), ERR_NONE) << "every declared line's settings saved";
}

// A counter configured by name, carried to the board by the update command, and saved by the
// board's close.
TEST_F(ChannelPropsSimulatedBoard, CounterSetByNameReadBackAndUpdated)
{
    EXPECT_EQ(set("BoardId00/CNT0", "countermode", "Events"), ERR_NONE);
    EXPECT_EQ(set("BoardId00/CNT0", "source_a", "DI1"), ERR_NONE);
    EXPECT_EQ(set("BoardId00/CNT0", "used", "True"), ERR_NONE);
    EXPECT_EQ(set("BoardId00/CNT0", "source_a", "Input_B"), ERROR_CNT_SOURCEA_NOT_VALID) << "not in the section";
    std::string text;
    EXPECT_EQ(get("BoardId00/CNT0", "countermode", text), ERR_NONE);
    EXPECT_EQ(text, "Events");
    EXPECT_EQ(get("BoardId00/CNT0", "Source_A", text), ERR_NONE);
    EXPECT_EQ(text, "DI1");
    EXPECT_EQ(get("BoardId00/CNT0", "used", text), ERR_NONE);
    EXPECT_EQ(text, "True");
    EXPECT_EQ(deviceTable().records.at(0).cntChanged.at(0), 1);

    EXPECT_EQ(KaLoSetParam_i32(0, kCmdUpdateParamCnt, 0), ERR_NONE);

    // The used counter takes its place in the scan once the acquisition starts.
    ASSERT_EQ(KaLoSetParam_i32(0, kCmdUpdateAll, 0), ERR_NONE);
    ASSERT_EQ(KaLoSetParam_i32(0, kCmdStartAcquisition, 0), ERR_NONE);
    const std::string scan = scanDescription("BoardId00/CNT0");
    EXPECT_NE(scan.find("name=\"CNT0\""), std::string::npos) << scan;
    EXPECT_EQ(scan.find("name=\"CNT1\""), std::string::npos) << scan;
    // CNT0's generator counts one event per scan and divides the count by three.
    const std::vector<uint32_t> counts = acquiredWords(sampleOffset(scan, "CNT0"), 16);
    ASSERT_EQ(counts.size(), 16u) << scan;
    uint32_t steps = 0;
    for (size_t i = 1; i < counts.size(); ++i) {
        EXPECT_LE(counts[i] - counts[i - 1], 1u) << i;
        steps += counts[i] - counts[i - 1];
    }
    EXPECT_EQ(steps, 5u);
    ASSERT_EQ(KaLoSetParam_i32(0, kCmdStopAcquisition, 0), ERR_NONE);

    // A buffer of exactly the answer's length has no room for its end.
    std::vector<char> buffer(7, 'x');
    EXPECT_EQ(KaLoGetParamStruct_str("BoardId00/CNT0", "mode", buffer.data(), 6), ERROR_BUFFER_TOO_SMALL);
    EXPECT_EQ(buffer[0], 'x');
    EXPECT_EQ(KaLoGetParamStruct_str("BoardId00/CNT0", "mode", buffer.data(), 7), ERR_NONE);
    EXPECT_STREQ(buffer.data(), "Events");

    EXPECT_EQ(KaLoSetParam_i32(0, kCmdCloseBoards, 0), ERR_NONE) << "every declared counter's settings saved";
}

TEST_F(ChannelPropsSimulatedBoard, BoardCounterConfiguredReadBackUpdatedAndAcquired)
{
    // Each setting in turn, then all of them read back; "filter_a" keeps the mode's default.
    const std::pair<const char*, const char*> settings[] = {
        {"mode", "Events"}, {"source_a", "DI1"}, {"used", "True"}, {"filter_a", nullptr}};
    for (const auto& [item, value] : settings) {
        if (value != nullptr) {
            EXPECT_EQ(set("BoardId0/BoardCNT0", item, value), ERR_NONE) << item;
        }
    }
    EXPECT_EQ(set("BoardId0/BoardCNT0", "source_a", "PPS"), ERROR_BOARDCNT_SOURCEA_NOT_VALID) << "not offered";
    std::string text;
    for (const auto& [item, value] : settings) {
        EXPECT_EQ(get("BoardId0/BoardCNT0", item, text), ERR_NONE) << item;
        EXPECT_EQ(text, value != nullptr ? value : "1000") << item;
    }

    EXPECT_EQ(KaLoSetParam_i32(0, kCmdUpdateParamBoardCnt, 0), ERR_NONE);

    ASSERT_EQ(KaLoSetParam_i32(0, kCmdUpdateAll, 0), ERR_NONE);
    ASSERT_EQ(KaLoSetParam_i32(0, kCmdStartAcquisition, 0), ERR_NONE);
    const std::string description = scanDescription("BoardId0/BoardCNT0");
    // The board counter's generator counts one event per scan.
    const std::vector<uint32_t> counts = acquiredWords(sampleOffset(description, "BoardCNT0"), 16);
    ASSERT_EQ(counts.size(), 16u) << description;
    for (size_t i = 1; i < counts.size(); ++i)
        EXPECT_EQ(counts[i] - counts[i - 1], 1u) << i;
    ASSERT_EQ(KaLoSetParam_i32(0, kCmdStopAcquisition, 0), ERR_NONE);
}

TEST_F(ChannelPropsSimulatedBoard, CounterSignalSourceOfAnAnalogInput)
{
    constexpr const char* kSource = "BoardId0/CounterSignalSources/Input_AI1";
    std::string text;
    ASSERT_EQ(get(kSource, "threshold", text), ERR_NONE);
    EXPECT_EQ(text, "7.5 V") << "87.5 % of AI1's -10..10 V after the reset";
    EXPECT_EQ(set(kSource, "threshold", "2.5 V"), ERR_NONE);
    const std::pair<const char*, const char*> reads[] = {
        {"threshold", "2.5 V"}, {"threshold[asUnit(mV)]", "2500"}, {"retrigger", "2.5 V"}};
    for (const auto& [item, answer] : reads) {
        EXPECT_EQ(get(kSource, item, text), ERR_NONE) << item;
        EXPECT_EQ(text, answer) << item;
    }
    EXPECT_EQ(get("BoardId0/CounterSignalSources/DI1", "threshold", text), ERR_NONE) << "the board's other source";
}

} // namespace channel_props_sim_path_test
