/*
 * Checks kaLoWriteUart and RtUartCheck against a fake UART attached to board 1, from the refusals
 * by board number and open state, through a UART that is absent or not started, to the channel
 * range and the write itself. A refused call must reach no channel and leave the caller's value
 * alone, which the tests see from the recorded writes and from a value preset to 7.
 */
#include "qorin_api/low_level_api/board_device/rt_uart.h"

#include "qorin_api/low_level_api/driver_status.h"
#include "qorin_api/model/result_codes/api_error_code.h"
#include "qorin_api/testing/fake_board_access.h"
#include "qorin_api/testing/fake_uart_backend.h"
#include "qorin_api/testing/scoped_device_table.h"

#include <gtest/gtest.h>

namespace rt_uart_test {

const std::vector<uint8_t> kText {'o', 'k'};

// Three boards; board 1 is open with a started two-channel UART.
class RtUart : public ::testing::Test {
protected:
    RtUart()
    {
        deviceTable().count = 3;
        table.record(1).m_opened = 1;
        boards[1].uartBackend = &uart;
    }

    qn_testing::ScopedDeviceTable table;
    qn_testing::FakeBoardAccess boards;
    qn_testing::FakeUartBackend uart;
};

TEST_F(RtUart, BoardChecksComeFirstAndAreTheSameForBoth)
{
    struct Case {
        int boards;
        int board;
        int expected;
    };
    // With no boards, number 1 answers ERR_BOARD_NOT_FOUND and not an invalid number; with three,
    // 3 is the first number out of range and 2 is valid but closed.
    const Case cases[] = {
        {0, 0, ERR_BOARD_NOT_FOUND},  {0, 1, ERR_BOARD_NOT_FOUND},  {3, 3, ERR_INVALID_BOARD_NO},
        {3, -1, ERR_INVALID_BOARD_NO}, {3, 2, ERR_BOARD_NOT_OPEN},
    };
    for (const Case& c : cases) {
        deviceTable().count = c.boards;
        uint32_t value = 7;
        EXPECT_EQ(kaLoWriteUart(c.board, 0, kText), c.expected) << c.boards << " " << c.board;
        EXPECT_EQ(RtUartCheck(c.board, &value), c.expected) << c.boards << " " << c.board;
        EXPECT_EQ(value, 7U);
    }
    EXPECT_TRUE(uart.writes.empty());
}

TEST_F(RtUart, UartNotStartedOrMissing)
{
    // A backend that is not started and no backend at all must give the same answer.
    for (const bool hasBackend : {true, false}) {
        uart.started = false;
        boards[1].uartBackend = hasBackend ? &uart : nullptr;
        uint32_t value = 7;
        EXPECT_EQ(kaLoWriteUart(1, 0, kText), ERR_UART_NOT_STARTED) << hasBackend;
        EXPECT_EQ(RtUartCheck(1, &value), ERR_UART_NOT_STARTED) << hasBackend;
        EXPECT_EQ(value, 7U);
    }
    EXPECT_TRUE(uart.writes.empty());
}

TEST_F(RtUart, WriteHandsTheWholeSequenceToTheChannel)
{
    EXPECT_EQ(kaLoWriteUart(1, 1, kText), ERR_NONE);
    // An empty sequence is not swallowed: it still arrives as one write of no bytes.
    EXPECT_EQ(kaLoWriteUart(1, 0, {}), ERR_NONE);
    ASSERT_EQ(uart.writes.size(), 2U);
    EXPECT_EQ(uart.writes[0].channel, 1);
    EXPECT_EQ(uart.writes[0].bytes, kText);
    EXPECT_TRUE(uart.writes[1].bytes.empty());

    uart.answer = ApiFailed;
    EXPECT_EQ(kaLoWriteUart(1, 0, kText), ERROR_REGISTER_WRITE_FAILED);
}

TEST_F(RtUart, ChannelOutsideTheBackendsCount)
{
    // The fake has channels 0 and 1, so 2 is the first one beyond the end.
    for (const int channel : {2, -1})
        EXPECT_EQ(kaLoWriteUart(1, channel, kText), ERR_INVALID_CHANNEL_NO) << channel;
    EXPECT_TRUE(uart.writes.empty());
}

TEST_F(RtUart, CheckOfAStartedUartIsDeprecated)
{
    uint32_t value = 7;
    EXPECT_EQ(RtUartCheck(1, &value), WARNING_FUNCTION_DEPRECATED);
    // The check answers with a warning but still sets the value, to 0; the null pointer below
    // shows that the value is optional.
    EXPECT_EQ(value, 0U);
    EXPECT_EQ(RtUartCheck(1, nullptr), WARNING_FUNCTION_DEPRECATED);
}

} // namespace rt_uart_test
