#include "driver_environment.h"

#include "qorin_api/api/hxcor_api.h"
#include "qorin_api/low_level_api/can_records.h"
#include "qorin_api/model/result_codes/api_error_code.h"

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace driver_cycle_threads_test {

using driver_test::DriverEnvironment;

constexpr int kOpenBoard = 1;
constexpr int kCloseBoard = 2;
constexpr int kActSampleCount = 10; // taken without the API mutex
constexpr int kAcqState = 50;       // taken without the API mutex
constexpr int kOneScanSize = 42;     // taken under the API mutex

// One export call of a worker on board 0 or 1, and what it answers while the driver is down.
struct WorkerCall {
    const char* name;
    std::function<int(int board)> call;
    int whenDown;
};

int setText(const std::string& target, const char* item, const char* value)
{
    std::string t = target;
    std::string i = item;
    std::string v = value;
    return KaLoSetParamStruct_str(t.data(), i.data(), v.data());
}

// The get, set and text exports, those that take the API mutex and those that do not.
const std::vector<WorkerCall>& workerCalls()
{
    static const std::vector<WorkerCall> calls = {
        {"open", [](int b) { return KaLoSetParam_i32(b, kOpenBoard, 0); }, ERR_BOARD_NOT_FOUND},
        {"close", [](int b) { return KaLoSetParam_i32(b, kCloseBoard, 0); }, ERR_BOARD_NOT_FOUND},
        {"acq state", [](int b) { int v = 0; return KaLoGetParam_i32(b, kAcqState, &v); }, ERR_BOARD_NOT_FOUND},
        {"sample count", [](int b) { int64_t v = 0; return KaLoGetParam_i64(b, kActSampleCount, &v); },
         ERR_BOARD_NOT_FOUND},
        {"scan size", [](int b) { int v = 0; return KaLoGetParam_i32(b, kOneScanSize, &v); }, ERR_BOARD_NOT_FOUND},
        {"AI0 Used", [](int b) { return setText("BoardID" + std::to_string(b) + "/AI0", "Used", "True"); }, -1},
        {"board name",
         [](int b) {
             char text[256] = {};
             return KaLoGetParamStruct_str(("BoardID" + std::to_string(b)).c_str(), "BoardName", text, sizeof text);
         },
         -1},
        {"serial number",
         [](int b) {
             std::string target = "BoardID" + std::to_string(b) + "/boardproperties/BoardInfo";
             std::string item = "SerialNumber";
             char text[256] = {};
             return KaLoGetParamXML_str(target.data(), item.data(), text, sizeof text);
         },
         -1},
        {"CAN read",
         [](int b) {
             std::array<BOARD_CAN_FRAME, 4> frames {};
             int read = 0;
             return KaLoReadCAN(b, frames.data(), static_cast<int>(frames.size()), &read);
         },
         ERR_BOARD_NOT_FOUND},
        {"UART read",
         [](int b) {
             // Four records of 24 bytes.
             std::array<uint8_t, 4 * 24> records {};
             int read = 0;
             return KaLoReadDmaUart(b, reinterpret_cast<PBOARD_UART_FRAME>(records.data()), 4, &read);
         },
         ERR_BOARD_NOT_FOUND},
        {"I2C select", [](int b) { return KaloI2C_Select(b, 0, 0); }, ERR_BOARD_NOT_FOUND},
    };
    return calls;
}

// What the workers saw that an export must never answer.
class Findings {
public:
    void add(const char* call, int result)
    {
        std::lock_guard lock(mutex_);
        if (lines_.size() < 20)
            lines_.push_back(std::string(call) + " answered " + std::to_string(result));
    }
    std::vector<std::string> lines()
    {
        std::lock_guard lock(mutex_);
        return lines_;
    }

private:
    std::mutex mutex_;
    std::vector<std::string> lines_;
};

// Eight threads open and close boards 0 and 1 and call the exports while the main thread
// takes the driver down and brings it up again under them. Every call answers a code of its
// own (never an exception), and between shutdown and start-up every board call answers that
// the driver has no boards.
TEST(DriverCycle, ExportsRunThroughShutdownAndStartUp)
{
    DriverEnvironment env;
    auto startDriver = [] {
        // Shutdown drops the configuration: the pool is asked for again before each start-up.
        ASSERT_EQ(setText("driver/api/config/thread", "enabled", "true"), ERR_NONE);
        ASSERT_EQ(setText("driver/api/config/thread", "poolsize", "2"), ERR_NONE);
        int count = 0;
        ASSERT_EQ(KaLoDriverInit(&count), ERR_NONE);
        ASSERT_EQ(count, -DriverEnvironment::configuredBoards());
    };
    startDriver();

    std::atomic<bool> stop {false};
    std::atomic<uint64_t> callsMade {0};
    std::atomic<uint64_t> boardsOpened {0};
    Findings findings;
    std::vector<std::thread> workers;
    for (int w = 0; w < 8; ++w) {
        workers.emplace_back([&, w] {
            const auto& calls = workerCalls();
            for (size_t n = static_cast<size_t>(w); !stop.load(); ++n) {
                const WorkerCall& call = calls[n % calls.size()];
                const int result = call.call(static_cast<int>((n / calls.size() + static_cast<size_t>(w)) % 2));
                if (result == ERR_INTERNAL_EXCEPTION)
                    findings.add(call.name, result);
                if (&call == &calls.front() && result == ERR_NONE) // the first call opens a board
                    boardsOpened.fetch_add(1);
                callsMade.fetch_add(1);
            }
        });
    }

    constexpr int kCycles = 6;
    for (int cycle = 0; cycle < kCycles && !HasFatalFailure(); ++cycle) {
        SCOPED_TRACE(cycle);
        const uint64_t before = callsMade.load();
        while (callsMade.load() < before + 200)
            std::this_thread::yield();
        ASSERT_EQ(KaLoDriverDeInit(), ERR_NONE);
        for (const WorkerCall& call : workerCalls()) {
            if (call.whenDown >= 0) {
                EXPECT_EQ(call.call(0), call.whenDown) << call.name << " after shutdown";
            }
        }
        startDriver();
    }
    stop = true;
    for (std::thread& worker : workers)
        worker.join();
    EXPECT_TRUE(findings.lines().empty()) << testing::PrintToString(findings.lines());
    EXPECT_GT(boardsOpened.load(), 0u) << "the workers never found the driver up";
}

} // namespace driver_cycle_threads_test
