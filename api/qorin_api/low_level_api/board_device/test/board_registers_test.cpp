#include "qorin_api/low_level_api/board_device/board_registers.h"

#include "qorin_api/low_level_api/device_functions.h"
#include "qorin_api/model/result_codes/api_error_code.h"
#include "qorin_api/testing/fake_sleep_context.h"
#include "qorin_api/testing/recording_device_backend.h"
#include "qorin_api/testing/scoped_device_table.h"

#include <gtest/gtest.h>

namespace board_registers_test {

using qn_testing::RecordingDeviceBackend;
using Call = RecordingDeviceBackend::Call;
using Calls = std::vector<Call>;

constexpr uint64_t kHandle = 0x55;

// Board 2 holds handle 0x55; the backend of mode 2 records what reaches it.
class BoardRegisters : public ::testing::Test {
protected:
    BoardRegisters()
    {
        table.record(2).DrvHandle = reinterpret_cast<void*>(kHandle);
        DevSetBackendMode(DEV_BACKEND_TIRVO);
    }
    ~BoardRegisters() override { DevSetBackendMode(savedMode); }

    std::vector<uint64_t> writtenValues() const
    {
        std::vector<uint64_t> values;
        for (const Call& call : backend.calls()) {
            if (call.operation == "registerWrite")
                values.push_back(call.arguments.at(3));
        }
        return values;
    }

    int savedMode = DevGetBackendMode();
    qn_testing::ScopedDeviceTable table;
    RecordingDeviceBackend backend {DEV_BACKEND_TIRVO};
    qn_testing::FakeSleepContext sleeps;
};

TEST_F(BoardRegisters, PlainAccessUsesTheBoardsHandleAndReportsFailures)
{
    backend.setResults("registerRead", {0x12345678});
    EXPECT_EQ(BoardRegisterRead(2, 1, 0x40), 0x12345678U);
    EXPECT_EQ(BoardRegisterReadByte(2, 1, 0x40), 0x78);
    EXPECT_TRUE(BoardRegisterWrite(2, 1, 0x44, 0xCAFE));
    EXPECT_TRUE(BoardRegisterWriteByte(2, 0, 0x48, 0x1A5));
    EXPECT_EQ(backend.calls(), (Calls {{"registerRead", {kHandle, 1, 0x40}},
                                       {"registerRead", {kHandle, 1, 0x40}},
                                       {"registerWrite", {kHandle, 1, 0x44, 0xCAFE}},
                                       {"registerWrite", {kHandle, 0, 0x48, 0xA5}}}));

    backend.setAnswer("registerRead", ApiFailed);
    backend.setAnswer("registerWrite", ApiFailed);
    EXPECT_EQ(BoardRegisterRead(2, 1, 0x40), 0U);
    EXPECT_EQ(BoardRegisterReadByte(2, 1, 0x40), 0);
    EXPECT_FALSE(BoardRegisterWrite(2, 1, 0x44, 1));
    EXPECT_FALSE(BoardRegisterWriteByte(2, 1, 0x44, 1));
}

TEST_F(BoardRegisters, NumbersOutsideTheTableReachNoDevice)
{
    backend.setResults("registerRead", {7});
    for (const int board : {-1, 129, 100000}) {
        EXPECT_EQ(BoardRegisterRead(board, 1, 0), 0U) << board;
        EXPECT_EQ(BoardRegisterReadByte(board, 1, 0), 0) << board;
        EXPECT_FALSE(BoardRegisterWrite(board, 1, 0, 1)) << board;
        EXPECT_FALSE(BoardRegisterWriteByte(board, 1, 0, 1)) << board;
        EXPECT_EQ(BoardRegisterWriteBitPattern(board, 1, 0, 1, "1", 0), ERR_BOARD_NOT_FOUND) << board;
    }
    EXPECT_TRUE(backend.calls().empty());
}

TEST_F(BoardRegisters, BitPatternStepsWorkOnTheValueReadOnce)
{
    struct Case {
        const char* pattern;
        uint32_t mask;
        uint32_t start;
        std::vector<uint64_t> writes;
    };
    const Case cases[] = {
        {"0a1", 0x4, 0x0F, {0x0B, 0x0B, 0x0F}},
        {"10", 0x100, 0x0, {0x100, 0x0}},
        {"", 0x1, 0x3, {}},
    };
    for (const Case& c : cases) {
        backend.clear();
        backend.setResults("registerRead", {c.start});
        EXPECT_EQ(BoardRegisterWriteBitPatternBar1(2, 0x20, c.mask, c.pattern, 0), ERR_NONE) << c.pattern;
        EXPECT_EQ(writtenValues(), c.writes) << c.pattern;
        EXPECT_EQ(backend.calls().front(), (Call {"registerRead", {kHandle, 1, 0x20}})) << c.pattern;
        EXPECT_EQ(backend.calls().size(), c.writes.size() + 1) << c.pattern;
    }
    EXPECT_TRUE(sleeps.sleeps().empty());
}

TEST_F(BoardRegisters, BitPatternSleepsAfterEveryStep)
{
    EXPECT_EQ(BoardRegisterWriteBitPattern(2, 1, 0x20, 1, "1010", 5), ERR_NONE);
    EXPECT_EQ(sleeps.sleeps(), (std::vector<uint32_t> {5, 5, 5, 5}));
}

TEST_F(BoardRegisters, BitPatternFailures)
{
    EXPECT_EQ(BoardRegisterWriteBitPattern(2, 1, 0x20, 1, nullptr, 0), ERR_PARAM_INVALID);
    EXPECT_TRUE(backend.calls().empty());

    backend.setAnswer("registerRead", ApiFailed);
    EXPECT_EQ(BoardRegisterWriteBitPattern(2, 1, 0x20, 1, "10", 0), ERR_INTERNAL_ERROR);
    EXPECT_TRUE(writtenValues().empty());

    backend.setAnswer("registerRead", ApiSuccess);
    backend.setAnswer("registerWrite", ApiFailed);
    EXPECT_EQ(BoardRegisterWriteBitPattern(2, 1, 0x20, 1, "10", 0), ERR_INTERNAL_ERROR);
    EXPECT_EQ(writtenValues().size(), 1U);
}

} // namespace board_registers_test
