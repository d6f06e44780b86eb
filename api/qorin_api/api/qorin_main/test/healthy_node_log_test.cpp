// A healthy run of the shipped default node writes no record at error level into any of the
// library's log files: driver start-up, the node server's device scan (every board opened,
// reset, updated and asked for its identity), a client that opens every board, updates each and
// streams one of them for a minute of acquisition time, and the shutdown.

#include "driver_environment.h"
#include "simulated_acq_clock.h"

#include "qorin_api/api/hxcor_api.h"
#include "qorin_api/model/result_codes/api_error_code.h"
#include "qorin_api/testing/fake_sleep_context.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace healthy_node_log {

// Runs one whole client session on simulated boards and then reads the log files it left behind,
// failing on error or critical records. The scan goes through NodeQueries, a thin wrapper around
// the exported text calls, and drops most answers because only their effect on the logs counts.
// The test body checks its own calls, streams board 0 against a stepped clock and shuts the driver
// down. The logs are read last, so that records from the shutdown are included.
constexpr int kCmdOpenBoard = 1;
constexpr int kCmdCloseBoard = 2;
constexpr int kCmdStartAcquisition = 4;
constexpr int kCmdStopAcquisition = 5;
constexpr int kCmdUpdateParamAll = 16;
constexpr int kCmdBufferAvailNoSample = 37;
constexpr int kCmdBufferFreeNoSample = 39;
constexpr int kCmdBufferBlockSize = 0x102;
constexpr int kCmdBoardActSampleCount = 0x301;
constexpr int kCmdOpenBoardAll = 0x450;
constexpr int kCmdCloseBoardAll = 0x451;
constexpr int kCmdResetBoardAll = 0x452;
constexpr uint32_t kBufferSize = 2048;

// The node server's queries: answers are looked at only where the scan needs them.
class NodeQueries {
public:
    // Returns the text, or an empty string on failure; a caller that must tell a failure from an
    // empty answer passes result and gets the raw code.
    std::string structText(const std::string& target, const std::string& item, int* result = nullptr)
    {
        // The buffer is zeroed and one byte longer than the size told to the call, so the text
        // stays terminated even if all 2048 bytes are filled.
        std::vector<char> buffer(kBufferSize + 1, '\0');
        const int answer = KaLoGetParamStruct_str(target.c_str(), item.c_str(), buffer.data(), kBufferSize);
        if (result != nullptr)
            *result = answer;
        return answer == ERR_NONE ? buffer.data() : "";
    }
    // The length first, then the text of that length.
    std::string structSized(const std::string& target, const std::string& item)
    {
        int length = 0;
        // A negative length must not reach the cast to size_t below, where it would become a huge
        // allocation.
        if (KaLoGetParamStruct_strLEN(target.c_str(), item.c_str(), &length) != ERR_NONE || length < 0)
            return {};
        // One byte is added for the terminator and the call is told the full size: a length of 5
        // gives a 6-byte buffer.
        std::vector<char> buffer(static_cast<size_t>(length) + 1, '\0');
        KaLoGetParamStruct_str(target.c_str(), item.c_str(), buffer.data(), static_cast<uint32_t>(buffer.size()));
        return buffer.data();
    }
    void xmlText(const std::string& target, const std::string& item)
    {
        // Local copies give the writable char pointers that data() on the const arguments would
        // not.
        std::string t = target;
        std::string i = item;
        std::vector<char> buffer(kBufferSize + 1, '\0');
        KaLoGetParamXML_str(t.data(), i.data(), buffer.data(), kBufferSize);
    }
    int setText(const std::string& target, const std::string& item, const std::string& value)
    {
        std::string t = target;
        std::string i = item;
        std::string v = value;
        return KaLoSetParamStruct_str(t.data(), i.data(), v.data());
    }
};

// The device scan of the node server, call for call.
void scanDevice(NodeQueries& q, int boards)
{
    KaLoSetParam_i32(0, kCmdOpenBoardAll, 0);
    KaLoSetParam_i32(0, kCmdResetBoardAll, 0);
    for (int board = 0; board < boards; ++board) {
        const std::string target = "BoardID" + std::to_string(board);
        KaLoSetParam_i32(board, kCmdUpdateParamAll, 0);
        q.structSized(target, "BoardProperties");
        q.structSized(target, "BoardName");
        q.xmlText(target + "/boardproperties/BoardInfo", "SerialNumber");
        q.structText(target + "/Base", "FWCheck");
        q.xmlText(target + "/BaseEEPROM", "SVNRevision");
        q.xmlText(target + "/ConEEPROM", "SVNRevision");
        int result = 0;
        const std::string chassis = q.structText(target, "ChassisNo", &result);
        // The slot is asked for only when the chassis number was answered and that enclosure
        // reports a name. A chassis text of "3" leads to "EnclosureId3"; text without leading
        // digits parses as 0.
        if (result == ERR_NONE) {
            int length = 0;
            const std::string enclosure = "EnclosureId" + std::to_string(std::strtol(chassis.c_str(), nullptr, 10));
            if (KaLoGetParamStruct_strLEN(enclosure.c_str(), "EncName", &length) == ERR_NONE)
                q.structText(target, "SlotNo");
        }
    }
    int result = 0;
    const long counted = std::strtol(q.structText("System", "EnclosureCount", &result).c_str(), nullptr, 10);
    // A failed or zero count still scans one enclosure, so EnclosureId0 is queried on a system
    // that reports none.
    const long enclosures = result != ERR_NONE || counted == 0 ? 1 : counted;
    for (long e = 0; e < enclosures; ++e) {
        const std::string target = "EnclosureId" + std::to_string(e) + "/EncProperties";
        q.xmlText(target, "EnclosureInfo/SerialNumber");
        q.xmlText(target, "EnclosureInfo/Name");
        q.xmlText(target, "EnclosureInfo/UserSlotCnt");
    }
    q.structText("driver/api", "SystemVersions");
    KaLoSetParam_i32(0, kCmdCloseBoardAll, 0);
}

// A record at error level or a critical one: a call's trace frame is neither.
bool isErrorRecord(const log_test::LogLine& line)
{
    return line.level == "E" || line.level == "C";
}

std::vector<std::filesystem::path> logFiles(const std::filesystem::path& directory)
{
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(directory)) {
        // Just these two spellings count as logs, and the iterator does not descend into
        // subdirectories.
        const std::string extension = entry.path().extension().string();
        if (entry.is_regular_file() && (extension == ".log" || extension == ".LOG"))
            files.push_back(entry.path());
    }
    return files;
}

TEST(HealthyNode, WritesNoErrorRecordFromStartThroughAClientSessionToShutdown)
{
    driver_test::DriverEnvironment environment;
    qn_testing::FakeSleepContext sleeps;
    NodeQueries q;
    int reported = 0;
    ASSERT_EQ(KaLoDriverInit(&reported), ERR_NONE);
    // The driver reports simulated boards as a negative count, so -3 means three boards; negating
    // it gives the loop bound used below.
    const int boards = -reported;
    ASSERT_EQ(boards, driver_test::DriverEnvironment::configuredBoards());
    scanDevice(q, boards);

    // The client: every board opened and updated, board 0 streams AI0.
    for (int board = 0; board < boards; ++board) {
        EXPECT_EQ(KaLoSetParam_i32(board, kCmdOpenBoard, 0), ERR_NONE) << "board " << board;
        EXPECT_EQ(KaLoSetParam_i32(board, kCmdUpdateParamAll, 0), ERR_NONE) << "board " << board;
    }
    EXPECT_EQ(q.setText("BoardId0/AI0", "Used", "True"), ERR_NONE);
    EXPECT_EQ(q.setText("BoardId0/AcqProp", "SampleRate", "1000"), ERR_NONE);
    EXPECT_EQ(KaLoSetParam_i32(0, kCmdBufferBlockSize, 100), ERR_NONE);
    // Board 0 is updated a second time, after its channel, rate and block size were written, so
    // the update covers them before the start.
    EXPECT_EQ(KaLoSetParam_i32(0, kCmdUpdateParamAll, 0), ERR_NONE);
    ai_check_sim::SteppedAcqClock clock;
    // The stepped clock is in place before the acquisition starts and is removed only after it
    // stops, so the whole run takes its time from advance().
    clock.install();
    ASSERT_EQ(KaLoSetParam_i32(0, kCmdStartAcquisition, 0), ERR_NONE);
    int64_t streamed = 0;
    // 600 steps of 100 ms make 60 s of acquisition time; at 1000 samples per second each step
    // brings about 100 samples.
    for (int step = 0; step < 600; ++step) {
        clock.advance(std::chrono::milliseconds(100));
        int available = 0;
        if (KaLoGetParam_i32(0, kCmdBufferAvailNoSample, &available) == ERR_NONE && available > 0) {
            // Exactly the reported number is freed, so the next query does not report the same
            // samples again and streamed counts each once.
            EXPECT_EQ(KaLoSetParam_i32(0, kCmdBufferFreeNoSample, available), ERR_NONE);
            streamed += available;
        }
        int64_t counted = 0;
        EXPECT_EQ(KaLoGetParam_i64(0, kCmdBoardActSampleCount, &counted), ERR_NONE);
    }
    // The nominal total is 60000; the bound leaves 1000 samples, or ten steps, for data not yet
    // delivered at the end.
    EXPECT_GE(streamed, 59000) << "a minute of samples at 1 kHz";
    EXPECT_EQ(KaLoSetParam_i32(0, kCmdStopAcquisition, 0), ERR_NONE);
    ai_check_sim::SteppedAcqClock::uninstall();
    for (int board = 0; board < boards; ++board)
        EXPECT_EQ(KaLoSetParam_i32(board, kCmdCloseBoard, 0), ERR_NONE) << "board " << board;
    EXPECT_EQ(KaLoDriverDeInit(), ERR_NONE);

    const std::vector<std::filesystem::path> files = logFiles(environment.logs.logDirectory());
    // Without this check an empty directory would let the test pass with nothing examined.
    ASSERT_FALSE(files.empty()) << "the library writes its logs";
    for (const std::filesystem::path& file : files) {
        int errors = 0;
        for (const log_test::LogLine& line : log_test::readLog(file)) {
            // The counter is raised only for error records, as && stops at the first false
            // operand. The first 20 are printed in full, and later ones still count towards the
            // total checked below.
            if (isErrorRecord(line) && ++errors <= 20)
                ADD_FAILURE() << file.filename().string() << ": [" << line.level << "] [" << line.file << ":"
                              << line.line << "] " << line.message;
        }
        EXPECT_EQ(errors, 0) << file.filename().string();
    }
}

} // namespace healthy_node_log
