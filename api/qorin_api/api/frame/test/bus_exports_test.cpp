// The CAN and DMA UART exports over the library's own internal functions, on a board with fake
// bus backends.

#include "qorin_api/api/hxcor_api.h"
#include "qorin_api/low_level_api/can_records.h"
#include "qorin_api/testing/bus_board_fixture.h"
#include "qorin_api/testing/log_test_support.h"
#include "qorin_api/model/result_codes/api_error_code.h"

#include <gtest/gtest.h>

#include <array>

namespace bus_exports_test {

using Record = qn_testing::FakeCANBackend::Record;
using UartRecord = std::array<uint8_t, 24>;

class BusExports : public ::testing::Test {
protected:
    void produceText(const std::string& text)
    {
        for (const char c : text)
            fx.uart->produce(static_cast<uint8_t>(c));
    }

    log_test::LogEnvironment environment;
    qn_testing::BusBoardFixture fx;
};

TEST_F(BusExports, ExportsAnswerTheRetiredReadWarningOnlyOnSuccess)
{
    ASSERT_EQ(KaLoOpenCAN(0), ERR_NONE);
    ASSERT_EQ(KaLoStartCAN(0, -1), ERR_NONE);
    std::array<BOARD_CAN_FRAME, 2> sentFrames {};
    int sent = 0;
    ASSERT_EQ(KaLoWriteCAN(0, sentFrames.data(), 2, &sent), ERR_NONE);
    ASSERT_EQ(sent, 2);
    BOARD_CAN_FRAME frames[2];
    int count = 0;
    EXPECT_EQ(KaLoReadCAN(0, frames, 1, &count), WARNING_FUNCTION_DEPRECATED);
    EXPECT_EQ(count, 1);
    std::array<Record, 1> records {};
    EXPECT_EQ(KaLoReadCANNg(0, reinterpret_cast<PBOARD_CAN_FD_FRAME_NG>(records.data()), 1, &count), ERR_NONE);
    EXPECT_EQ(KaLoFreeFramesCAN(0, 2), ERR_NONE);
    EXPECT_EQ(KaLoReadCAN(0, nullptr, 1, &count), ERR_INTERNAL_ERROR);
    EXPECT_EQ(KaLoStopCAN(0, -1), ERR_NONE);
    EXPECT_EQ(KaLoReadCANEx(0, reinterpret_cast<PBOARD_CAN_FD_FRAME>(records.data()), 1, &count), ERR_CAN_NOT_STARTED);
    EXPECT_EQ(KaLoCloseCAN(0), ERR_NONE);
    deviceTable().count = 0;
    EXPECT_EQ(KaLoReadCAN(0, frames, 1, &count), ERR_BOARD_NOT_FOUND);
}

TEST_F(BusExports, ExportsStreamInPlaceAndWriteChannelZero)
{
    EXPECT_EQ(KaLoStartDmaUart(0, -1), ERR_UART_NOT_OPEN);
    ASSERT_EQ(KaLoOpenDmaUart(0), ERR_NONE);
    ASSERT_EQ(KaLoStartDmaUart(0, -1), ERR_NONE);
    produceText("xyz");
    void* items = nullptr;
    int count = 0;
    ASSERT_EQ(KaLoReadDmaUartRawFrame(0, &items, &count), ERR_NONE);
    ASSERT_EQ(count, 3);
    EXPECT_EQ(static_cast<const uint8_t*>(items)[16], 'z');
    EXPECT_EQ(KaLoFreeDmaUartRawFrame(0, count), ERR_NONE);
    EXPECT_EQ(KaLoReadDmaUartRawFrame(0, &items, &count), ERR_NONE);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(items, nullptr);

    std::array<UartRecord, 2> records {};
    records[0][0] = 'o';
    records[1][0] = 'k';
    int sent = 0;
    EXPECT_EQ(KaLoWriteDmaUart(0, reinterpret_cast<PBOARD_UART_FRAME>(records.data()), 2, &sent), ERR_NONE);
    EXPECT_EQ(sent, 2);
    EXPECT_EQ(fx.uart->writes.back().channel, 0);
    EXPECT_EQ(KaLoStopDmaUart(0, -1), ERR_NONE);
    EXPECT_EQ(KaLoCloseDmaUart(0), ERR_NONE);
    deviceTable().count = 0;
    EXPECT_EQ(KaLoOpenDmaUart(0), ERR_BOARD_NOT_FOUND);
}

TEST_F(BusExports, CopiedReadWithoutCountStillConsumes)
{
    ASSERT_EQ(KaLoOpenDmaUart(0), ERR_NONE);
    ASSERT_EQ(KaLoStartDmaUart(0, -1), ERR_NONE);
    produceText("k");
    std::array<UartRecord, 2> records {};
    EXPECT_EQ(KaLoReadDmaUart(0, reinterpret_cast<PBOARD_UART_FRAME>(records.data()), 2, nullptr), ERR_NONE);
    EXPECT_EQ(records[0][0], 'k');
    EXPECT_EQ(fx.uart->freed, std::vector<int> {1});
    fx.record().m_opened = 0;
    int count = 5;
    EXPECT_EQ(KaLoReadDmaUart(0, reinterpret_cast<PBOARD_UART_FRAME>(records.data()), 2, &count), ERR_BOARD_NOT_OPEN);
    EXPECT_EQ(count, 0);
}

} // namespace bus_exports_test
