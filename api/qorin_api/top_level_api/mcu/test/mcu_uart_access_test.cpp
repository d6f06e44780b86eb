/*
 * Checks the register-level byte links of the two MCU variants: how a data register value becomes
 * a status and a byte, how polling is paced, and which registers writes reach. A recording backend
 * supplies the register values and keeps the calls, and the manual clock records the pauses, so
 * time-outs run without real waiting.
 */
#include "qorin_api/top_level_api/mcu/mcu_uart_access.h"

#include "qorin_api/low_level_api/board_mgr/qorin_board_mgr.h"
#include "qorin_api/low_level_api/device_functions.h"
#include "qorin_api/testing/recording_device_backend.h"
#include "qorin_api/testing/scoped_device_table.h"
#include "qorin_api/top_level_api/mcu/test/scripted_mcu_link.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

namespace mcu_uart_access_test {

using Call = qn_testing::RecordingDeviceBackend::Call;

class McuUartLink : public ::testing::Test {
protected:
    McuUartLink()
    {
        QorinBoardMgr::CreateInstance();
        deviceTable().count = 1;
    }
    ~McuUartLink() override { QorinBoardMgr::DestroyInstance(); }

    void dataRegisterHolds(uint32_t value) { device.setResults("registerRead", {value}); }
    std::vector<Call> writes() const
    {
        std::vector<Call> out;
        for (const Call& c : device.calls())
            if (c.operation == "registerWrite")
                out.push_back(c);
        return out;
    }
    // Counts every call that is not a register write as a read.
    size_t reads() const { return device.calls().size() - writes().size(); }

    qn_testing::ScopedDeviceTable table;
    qn_testing::RecordingDeviceBackend device {DevGetBackendMode()};
    mcu_test::ManualMcuClock clock;
    // Both links are built before the constructor body creates the board manager. This works
    // because they look the manager up when used, not when constructed.
    mcu_access::MCUUartAccessTimingV3 timing {0, clock};
    mcu_access::MCUUartAccessCC2 cc2 {0, clock};
};

TEST_F(McuUartLink, RegisterValuesGiveStatusAndByte)
{
    struct Case {
        uint32_t value;
        int32_t status;
        uint8_t byte; // 0xEE: left as it was
    };
    // The low byte is the data, 0x10000000 marks it and 0x20000000 means empty. Both NotDelivered
    // rows have 0x100 set, which outweighs the empty flag and, in 0x141, keeps the low byte 0x41
    // from being handed out.
    const Case cases[] = {
        {0x00000079, mcu_access::Byte, 0x79},
        {0x10000079, mcu_access::MarkedByte, 0x79},
        {0x20000000, mcu_access::NoByte, 0xEE},
        {0x20000100, mcu_access::NotDelivered, 0xEE},
        {0x00000141, mcu_access::NotDelivered, 0xEE},
    };
    for (const Case& c : cases) {
        dataRegisterHolds(c.value);
        device.clear();
        uint8_t byte = 0xEE;
        int32_t status = 0;
        // With time-out 0 the call returns 0 even when no byte came, so a caller has to look at
        // the status.
        EXPECT_EQ(timing.readBytes(byte, 0, status), 0) << std::hex << c.value;
        EXPECT_EQ(status, c.status) << std::hex << c.value;
        EXPECT_EQ(byte, c.byte) << std::hex << c.value;
        EXPECT_EQ(reads(), 1u);
        EXPECT_EQ(device.calls().at(0).arguments.at(2), 0x340u);
    }
    EXPECT_TRUE(clock.sleeps.empty());
}

// The pause depends on the time-out: 50 ms is split into five pauses of 10 with one read for each,
// 5 ms is a single pause of 5, and 1000 ms begins with a pause of 100. Running out of time is an
// error, yet the status is still set to NoByte.
TEST_F(McuUartLink, EmptyLinkTimesOutAtThePollPace)
{
    dataRegisterHolds(0x20000000);
    uint8_t byte = 0;
    int32_t status = 0;
    EXPECT_EQ(timing.readBytes(byte, 50, status), ERR_INTERNAL_ERROR);
    EXPECT_EQ(status, mcu_access::NoByte);
    EXPECT_EQ(clock.sleeps, (std::vector<uint32_t> {10, 10, 10, 10, 10}));
    EXPECT_EQ(reads(), 5u);

    clock.sleeps.clear();
    EXPECT_EQ(timing.readBytes(byte, 5, status), ERR_INTERNAL_ERROR);
    EXPECT_EQ(clock.sleeps, (std::vector<uint32_t> {5}));

    clock.sleeps.clear();
    EXPECT_EQ(timing.readBytes(byte, 1000, status), ERR_INTERNAL_ERROR);
    EXPECT_EQ(clock.sleeps.front(), 100u);
}

TEST_F(McuUartLink, FailedReadIsAnInternalError)
{
    device.setAnswer("registerRead", 0);
    uint8_t byte = 0xEE;
    // 77 and 0xEE are markers: a failed read must leave both outputs untouched.
    int32_t status = 77;
    EXPECT_EQ(cc2.readBytes(byte, 0, status), ERR_INTERNAL_ERROR);
    EXPECT_EQ(status, 77);
    EXPECT_EQ(byte, 0xEE);
}

TEST_F(McuUartLink, WritesGoToTheVariantsRegisters)
{
    // Only the low eight bits are sent, so 0x17F arrives as 0x7F.
    EXPECT_EQ(cc2.writeByte(0x17F), 0);
    for (const uint32_t mode : {0u, 1u, 5u}) {
        EXPECT_EQ(cc2.setBaudrate(mode), 0);
        EXPECT_EQ(timing.setBaudrate(mode), 0);
    }
    // Each row is BAR, offset and value, with CC2 before TimingV3 for each mode. Mode 0 gives the
    // values with 0x8000 set; 1 and the unknown 5 both give the other setting, so no mode is
    // refused here.
    const std::vector<std::vector<uint64_t>> expected {
        {2, 0xD4, 0x7F}, {2, 0xD0, 0x803F}, {1, 0x344, 0x8007}, {2, 0xD0, 0x0007},
        {1, 0x344, 0x0000}, {2, 0xD0, 0x0007}, {1, 0x344, 0x0000},
    };
    const std::vector<Call> written = writes();
    ASSERT_EQ(written.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(std::vector<uint64_t>(written[i].arguments.begin() + 1, written[i].arguments.end()), expected[i]) << i;

    device.setAnswer("registerWrite", 0);
    EXPECT_EQ(timing.writeByte(1), ERR_SET_VALUE);
    EXPECT_EQ(timing.setBaudrate(0), ERR_SET_VALUE);
}

TEST_F(McuUartLink, NoBoardManagerThrows)
{
    QorinBoardMgr::DestroyInstance();
    EXPECT_THROW(cc2.writeByte(1), std::runtime_error);
    // Gives the fixture's destructor an instance to destroy.
    QorinBoardMgr::CreateInstance();
}

} // namespace mcu_uart_access_test
