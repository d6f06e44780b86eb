// The GPS link of a simulated 7324 dLV that replays a recorded NMEA file, read through the
// exported DMA UART functions, and its receiver configured by the UART update.

#include "driver_environment.h"

#include "qorin_api/api/hxcor_api.h"
#include "qorin_api/low_level_api/board_access/uart_backend.h"
#include "qorin_api/low_level_api/device_table.h"
#include "qorin_api/sim/qorin_system_sim.h"
#include "qorin_api/top_level_api/updaters/gps/nmea_utils.h"
#include "qorin_api/model/result_codes/api_error_code.h"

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

// Exercises both directions of a simulated board's GPS link. A recorded NMEA file comes up through
// the exported DMA UART calls, and what the library sends to the receiver is caught at the
// simulated transmit register. The fixture puts the recording and the board definition in place
// before it initialises the driver, then opens board 0 and shuts the driver down after each test.
// Reading needs a fixed order of calls: update, start acquisition, open and start the UART, read,
// then stop and close in reverse.
constexpr int kCmdOpenBoard = 1;
constexpr int kCmdStartAcquisition = 4;
constexpr int kCmdStopAcquisition = 5;
constexpr int kCmdUpdateAll = 16;
constexpr int kCmdUpdateParamUart = 82;
// An index into the words of a UART channel's record, not a value written to the board.
constexpr int kStreamEnableWord = 5;
constexpr uint32_t kUartBar = 2;
constexpr uint32_t kTransmitRegister = 0x144;

// Two recorded epochs: a GGA opens each.
const char kRecording[] = "$GPGGA,100000.00,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,*65\n"
                          "$GPGSA,A,3,04,05,,09,12,,,24,,,,,2.5,1.3,2.1*39\n"
                          "$GPGGA,100001.00,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,*64\n";

class UartSimulatedBoard : public ::testing::Test {
protected:
    void SetUp() override
    {
        // An ofstream creates a file but not its directory, so the directory comes first. The
        // temporary stream closes at the end of its statement, so the recording is complete on
        // disk before the driver starts.
        std::filesystem::create_directories(env.configDirectory());
        std::ofstream(env.configDirectory() / "gps.nmea") << kRecording;
        QorinConfig::instance().setValue(
            "simulation/simulatedboards",
            qn_testing::catalogueBoardDefinitions(1, "02000005", "<NMEADataFile>gps.nmea</NMEADataFile>"));
        int boards = 0;
        ASSERT_EQ(KaLoDriverInit(&boards), ERR_NONE);
        // Simulated boards are counted as negative numbers, so -1 means one simulated board.
        ASSERT_EQ(boards, -1);
        ASSERT_EQ(KaLoSetParam_i32(0, kCmdOpenBoard, 0), ERR_NONE);
    }
    // GoogleTest runs this after a failed assertion in the test body too, and before `env` is
    // destroyed, so the driver is down while its environment still exists.
    void TearDown() override { EXPECT_EQ(KaLoDriverDeInit(), ERR_NONE); }

    // The received bytes until the text holds `lines` line ends or 10 s have passed.
    static std::string receive(size_t lines)
    {
        std::string text;
        std::array<qorin::UartRxItem, 256> items {};
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        // Line ends are counted over the whole text, so a sentence split between two reads still
        // counts once it is complete. One read may bring more than the lines asked for, and the
        // surplus is returned as well.
        while (static_cast<size_t>(std::count(text.begin(), text.end(), '\n')) < lines &&
               std::chrono::steady_clock::now() < deadline) {
            int count = 0;
            const int read = KaLoReadDmaUart(0, reinterpret_cast<PBOARD_UART_FRAME>(items.data()),
                                             static_cast<int>(items.size()), &count);
            EXPECT_EQ(read, ERR_NONE);
            if (read != ERR_NONE)
                break;
            // Only the low byte of an item's word is the received character; the mask drops the
            // upper bits.
            for (int i = 0; i < count; ++i)
                text += static_cast<char>(items[static_cast<size_t>(i)].word & 0xFF);
            // The pause comes only after an empty read, so a backlog is drained without delay.
            if (count == 0)
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return text;
    }

    static int set(const char* target, const char* item, const char* value)
    {
        // The exported function takes writable character pointers, so the literals are copied into
        // strings that own their buffers.
        std::string t = target, name = item, text = value;
        return KaLoSetParamStruct_str(t.data(), name.data(), text.data());
    }

    driver_test::DriverEnvironment env;
};

// The bytes the simulated board's UART transmit register receives while it exists.
class TransmittedBytes {
public:
    TransmittedBytes()
    {
        // The callback captures `this`, and the same pointer is the key under which the destructor
        // removes it. A copy would break that pairing, so copying is deleted.
        bars().addObserver(kUartBar, kTransmitRegister, this,
                           [this](sim::QorinBarSim&, uint32_t, uint32_t, uint32_t value) {
                               text += static_cast<char>(value & 0xFF);
                           });
    }
    ~TransmittedBytes() { bars().removeObservers(kUartBar, kTransmitRegister, this); }
    TransmittedBytes(const TransmittedBytes&) = delete;
    TransmittedBytes& operator=(const TransmittedBytes&) = delete;

    std::string text;

private:
    static sim::QorinBarSim& bars() { return sim::QorinSystemSim::instance()->getBoardSim(0).bars(); }
};

TEST_F(UartSimulatedBoard, ReplayedSentencesArriveWhole)
{
    // No channel property switches a UART channel's bytes into the stream: the record's word.
    deviceTable().records.at(0).m_uart_channels[0].words[kStreamEnableWord] = 1;
    ASSERT_EQ(KaLoSetParam_i32(0, kCmdUpdateAll, 0), ERR_NONE);
    ASSERT_EQ(KaLoSetParam_i32(0, kCmdStartAcquisition, 0), ERR_NONE);
    ASSERT_EQ(KaLoOpenDmaUart(0), ERR_NONE);
    ASSERT_EQ(KaLoStartDmaUart(0, 0), ERR_NONE);

    // The recording has three line ends, so three lines are the whole of it.
    const std::string text = receive(3);
    std::istringstream lines(text);
    std::vector<std::string> sentences;
    for (std::string line; std::getline(lines, line);)
        sentences.push_back(line);
    // Fatal on purpose, because the first three sentences are indexed below.
    ASSERT_GE(sentences.size(), 3u) << text;
    for (const std::string& sentence : sentences)
        EXPECT_TRUE(checkNMEAChecksum(sentence)) << sentence;
    // getline strips the line ends, so they are put back before the comparison with the recording.
    EXPECT_EQ(sentences[0] + "\n" + sentences[1] + "\n" + sentences[2] + "\n", kRecording) << "in recorded order";

    EXPECT_EQ(KaLoStopDmaUart(0, 0), ERR_NONE);
    EXPECT_EQ(KaLoCloseDmaUart(0), ERR_NONE);
    EXPECT_EQ(KaLoSetParam_i32(0, kCmdStopAcquisition, 0), ERR_NONE);
}

// The catalogue's receiver on UART0 is an OEM719: in NMEA mode, the link's default, an update
// first clears the receiver's logs, then asks for the enabled sentences, each framed with its
// CRC.
TEST_F(UartSimulatedBoard, NmeaUpdateUnlogsTheReceiverThenLogsItsSentences)
{
    const std::string unlog = "#UNLOGALL;COM1,TRUE*559AC3B4\r\n";
    const std::string gga = "#LOG;COM1,GPGGA,ONTIME,1*EBDF7F03\r\n";
    std::array<char, 16> mode {};
    ASSERT_EQ(KaLoGetParamStruct_str("BoardId0/uart0", "Mode", mode.data(), static_cast<uint32_t>(mode.size())),
              ERR_NONE);
    EXPECT_STREQ(mode.data(), "NMEA");
    {
        // The inner scope removes this observer before the second one is made, so the later checks
        // see only bytes from later updates.
        TransmittedBytes sent;
        EXPECT_EQ(KaLoSetParam_i32(0, kCmdUpdateAll, 0), ERR_NONE) << "the default link updates cleanly";
        EXPECT_EQ(sent.text.substr(0, unlog.size()), unlog) << sent.text;
    }

    ASSERT_EQ(set("BoardId0/uart0", "Mode", "NMEA"), ERR_NONE);
    ASSERT_EQ(set("BoardId0/uart0", "gga_msg", "Enabled"), ERR_NONE);
    TransmittedBytes sent;
    ASSERT_EQ(KaLoSetParam_i32(0, kCmdUpdateParamUart, 0), ERR_NONE);
    EXPECT_EQ(sent.text.substr(0, unlog.size()), unlog) << sent.text;
    // The search starts behind the unlog command, so a match also proves the order of the two
    // commands.
    EXPECT_NE(sent.text.find(gga, unlog.size()), std::string::npos) << sent.text;

    // Clearing the text leaves only what the raw-mode update sends, which must be nothing.
    sent.text.clear();
    ASSERT_EQ(set("BoardId0/uart0", "Mode", "Raw"), ERR_NONE);
    ASSERT_EQ(KaLoSetParam_i32(0, kCmdUpdateParamUart, 0), ERR_NONE);
    EXPECT_EQ(sent.text, "") << "a raw link leaves the receiver alone";
}

} // namespace uart_sim_path_test
