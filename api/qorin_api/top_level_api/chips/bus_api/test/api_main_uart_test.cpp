/*
 * Exercises the DMA UART functions and the line reader on top of them against a fake UART backend,
 * comparing result codes with the operations, writes and frees it records. Received data enters
 * the fake's DMA buffer as 64-bit items, which a raw read exposes in place and a copied read turns
 * into 24-byte records and frees. Most tests open and start the UART first, since reading and
 * writing are refused before that. Time comes from a stepping clock that is installed for each
 * test, so deadlines pass without waiting.
 */
#include "qorin_api/top_level_api/chips/bus_api/api_main_uart.h"
#include "qorin_api/top_level_api/chips/bus_api/uart_line.h"

#include "qorin_api/log/api_trace.h"
#include "qorin_api/testing/bus_board_fixture.h"
#include "qorin_api/testing/log_test_support.h"
#include "qorin_api/model/result_codes/api_error_code.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>

namespace api_main_uart_test {

using Strings = std::vector<std::string>;
using UartRecord = std::array<uint8_t, 24>;

// Each reading of the clock advances it by `step` milliseconds.
int fakeNow = 0;
// No fixture resets these two globals, so a test whose result depends on time sets the step
// itself.
int fakeStep = 0;
// Returns the time before advancing it: from 0 with a step of 100 the readings are 0, 100, 200.
int steppingClock()
{
    const int now = fakeNow;
    fakeNow += fakeStep;
    return now;
}

class ApiMainUart : public ::testing::Test {
protected:
    // Setting a source hands back the one in use, which TearDown reinstalls so that the fake clock
    // does not leak into other tests.
    void SetUp() override { previousClock_ = uni::setSteadyMsSource(&steppingClock); }
    void TearDown() override { uni::setSteadyMsSource(previousClock_); }

    void openAndStart()
    {
        ASSERT_EQ(InternalOpenDmaUart(0), ERR_NONE);
        ASSERT_EQ(InternalStartDmaUart(0, -1), ERR_NONE);
        // Taking the operations empties the record, so a test sees only what it causes itself.
        fx.uart->takeOperations();
    }
    void produceText(const std::string& text)
    {
        // One item per character, with the character in the lowest byte and 0xABCD in the upper
        // word: 'h' becomes 0x0000ABCD00000068. The marker lets a test see where the second word
        // ends up.
        for (const char c : text)
            fx.uart->produce(static_cast<uint8_t>(c) | (uint64_t {0xABCD} << 32));
    }

    log_test::LogEnvironment environment;
    qn_testing::BusBoardFixture fx;
    uni::SteadyMsSource previousClock_ = nullptr;
};

TEST_F(ApiMainUart, BoardChecksAndTheBoardWithoutUart)
{
    void* items = nullptr;
    int count = 5;
    bool flag = true;
    const std::vector<std::pair<const char*, std::function<int()>>> calls = {
        {"open", [] { return InternalOpenDmaUart(0); }},
        {"close", [] { return InternalCloseDmaUart(0); }},
        {"start", [] { return InternalStartDmaUart(0, -1); }},
        {"stop", [] { return InternalStopDmaUart(0, -1); }},
        {"isOpen", [&] { return InternalIsOpenDmaUart(0, &flag); }},
        {"raw", [&] { return InternalReadDmaUartRawFrame(0, &items, &count); }},
        {"write", [&] { return InternalWriteDmaUart(0, 0, nullptr, 0, &count); }},
        {"read", [&] { return ReadDmaUartData(0, nullptr, 0, &count); }},
    };
    // The loop undoes both changes after each row, so the second row meets a board that is present
    // but closed.
    const std::pair<std::function<void()>, int> boards[] = {
        {[] { deviceTable().count = 0; }, ERR_BOARD_NOT_FOUND},
        {[this] { fx.record().m_opened = 0; }, ERR_BOARD_NOT_OPEN},
    };
    for (const auto& [change, expected] : boards) {
        change();
        for (const auto& [name, call] : calls) {
            count = 5;
            // Starting at true shows that a refused query writes false instead of leaving the flag
            // alone.
            flag = true;
            EXPECT_EQ(call(), expected) << name;
            const std::string n = name;
            if (n == "raw" || n == "write" || n == "read") {
                EXPECT_EQ(count, 0) << name;
            }
            if (n == "isOpen") {
                EXPECT_FALSE(flag);
            }
        }
        deviceTable().count = 1;
        fx.record().m_opened = 1;
    }
    EXPECT_EQ(InternalStartDmaUart(3, -1), ERR_INVALID_BOARD_NO);
    EXPECT_EQ(InternalFreeDmaUartRawFrame(-1, 1), ERR_INVALID_BOARD_NO);
    EXPECT_TRUE(fx.uart->takeOperations().empty());

    // A board without UART backend.
    fx.board()->setBackends(std::make_shared<QorinBoardBackends>(std::make_shared<QorinBackendsInjector>()));
    EXPECT_EQ(InternalOpenDmaUart(0), ERR_FUNCTION_NOT_VALID_FOR_BOARD);
    EXPECT_EQ(InternalFreeDmaUartRawFrame(0, 1), ERR_FUNCTION_NOT_VALID_FOR_BOARD);
    // Selecting the backend succeeds even here, while open and free report that the board lacks
    // the function.
    EXPECT_EQ(InternalSelectDmaUartBackend(0), ERR_NONE);
}

TEST_F(ApiMainUart, OpenSetsUpTheBufferOnce)
{
    EXPECT_EQ(InternalOpenDmaUart(0), ERR_NONE);
    EXPECT_EQ(fx.uart->takeOperations(), (Strings {"prepareOpen", "open"}));
    // 0x40000 records of two 32-bit words make 8 bytes each and 2 MiB in total.
    EXPECT_EQ(fx.uart->dmaBuffer.blocks(), 0x40000u) << "records of two words";
    EXPECT_EQ(fx.uart->dmaBuffer.count(), 2u);
    EXPECT_EQ(InternalOpenDmaUart(0), ERR_NONE);
    EXPECT_TRUE(fx.uart->takeOperations().empty()) << "already open";

    // Closing a UART that is not open still closes.
    EXPECT_EQ(InternalCloseDmaUart(0), ERR_NONE);
    EXPECT_EQ(InternalCloseDmaUart(0), ERR_NONE);
    EXPECT_EQ(fx.uart->takeOperations(), (Strings {"close", "close"}));

    // The buffer set-up and the open fail with different codes. The set-up status must be good
    // again before the second case, or the open would not be reached.
    fx.uart->configureStatus = ApiFailed;
    EXPECT_EQ(InternalOpenDmaUart(0), ERR_BUFFER_NOT_ASSIGNED);
    fx.uart->configureStatus = ApiSuccess;
    fx.uart->openStatus = ApiFailed;
    EXPECT_EQ(InternalOpenDmaUart(0), ERR_INVALID_IOCTL);
    fx.uart->closeStatus = ApiFailed;
    EXPECT_EQ(InternalCloseDmaUart(0), ERR_INVALID_IOCTL);
}

TEST_F(ApiMainUart, StartAndStopOfTheWholeStream)
{
    EXPECT_EQ(InternalStartDmaUart(0, -1), ERR_UART_NOT_OPEN);
    EXPECT_EQ(InternalStopDmaUart(0, -1), ERR_UART_NOT_OPEN);
    ASSERT_EQ(InternalOpenDmaUart(0), ERR_NONE);
    fx.uart->takeOperations();
    // The UART is one stream: 0 and -1 both mean the whole of it, and any other tested channel is
    // refused.
    for (const int channel : {1, -2}) {
        EXPECT_EQ(InternalStartDmaUart(0, channel), ERR_INVALID_CHANNEL_NO) << channel;
        EXPECT_EQ(InternalStopDmaUart(0, channel), ERR_INVALID_CHANNEL_NO) << channel;
    }
    EXPECT_EQ(InternalStopDmaUart(0, -1), ERR_NONE) << "not started";
    EXPECT_EQ(InternalStartDmaUart(0, 0), ERR_NONE);
    EXPECT_EQ(InternalStartDmaUart(0, -1), ERR_NONE) << "running already";
    bool started = false;
    EXPECT_EQ(InternalIsStartedDmaUart(0, &started), ERR_NONE);
    EXPECT_TRUE(started);
    EXPECT_EQ(InternalStopDmaUart(0, 0), ERR_NONE);
    // Only two operations reach the backend: the stop before the start and the second start
    // succeed without touching it.
    EXPECT_EQ(fx.uart->takeOperations(), (Strings {"start", "stop"}));

    fx.uart->startStatus = ApiFailed;
    EXPECT_EQ(InternalStartDmaUart(0, -1), ERR_INVALID_IOCTL);
    EXPECT_EQ(InternalIsStartedDmaUart(0, nullptr), ERR_PARAM_INVALID);
}

TEST_F(ApiMainUart, RawReadHandsOutItemsInPlaceUntilFreed)
{
    ASSERT_EQ(InternalOpenDmaUart(0), ERR_NONE);
    // A non-null start value proves that an empty read really sets the pointer to null.
    void* items = &fx;
    int count = 3;
    EXPECT_EQ(InternalReadDmaUartRawFrame(0, &items, &count), ERR_UART_NOT_STARTED);
    ASSERT_EQ(InternalStartDmaUart(0, -1), ERR_NONE);
    EXPECT_EQ(InternalReadDmaUartRawFrame(0, &items, &count), ERR_NONE);
    EXPECT_EQ(items, nullptr);
    EXPECT_EQ(count, 0);

    produceText("abc");
    ASSERT_EQ(InternalReadDmaUartRawFrame(0, &items, &count), ERR_NONE);
    ASSERT_EQ(count, 3);
    // Items are handed out as addresses inside the DMA buffer, not as copies. At 8 bytes per item,
    // 'b' of the second item lies at byte 8.
    const auto* start = reinterpret_cast<uint8_t*>(fx.uart->dmaBuffer.data());
    EXPECT_EQ(items, start);
    EXPECT_EQ(static_cast<uint8_t*>(items)[8], 'b');
    // Freeing moves the read position: after two of three items the next read points 16 bytes in,
    // at 'c'. Only one item is left then, so freeing two more fails.
    ASSERT_EQ(InternalFreeDmaUartRawFrame(0, 2), ERR_NONE);
    ASSERT_EQ(InternalReadDmaUartRawFrame(0, &items, nullptr), ERR_NONE);
    EXPECT_EQ(items, start + 2 * 8) << "buffer start + 8 x position";
    EXPECT_EQ(InternalFreeDmaUartRawFrame(0, 2), ERR_STATUS_INT) << "more than waits";

    // A close keeps the memory the items lie in.
    ASSERT_EQ(InternalCloseDmaUart(0), ERR_NONE);
    // A caller may still hold the item pointer, so neither the close nor an open with the same
    // shape may move the buffer.
    EXPECT_EQ(fx.uart->dmaBuffer.data(), reinterpret_cast<const uint32_t*>(start));
    EXPECT_EQ(static_cast<uint8_t*>(items)[0], 'c');
    ASSERT_EQ(InternalOpenDmaUart(0), ERR_NONE);
    EXPECT_EQ(fx.uart->dmaBuffer.data(), reinterpret_cast<const uint32_t*>(start)) << "the same shape is kept";
}

TEST_F(ApiMainUart, RawReadMapsStreamStates)
{
    openAndStart();
    // Three stream states have codes of their own; a plain ApiFailed comes back as ERR_NONE with a
    // count of 0.
    const std::pair<uint32_t, int> cases[] = {
        {ApiOverwrite, ERR_STATUS_OVERWRITE}, {ApiUartIntError, ERR_STATUS_INT},
        {ApiFifoFull, ERR_STATUS_FIFO_FULL},  {ApiFailed, ERR_NONE},
    };
    for (const auto& [status, expected] : cases) {
        fx.uart->availableStatus = status;
        void* items = &fx;
        int count = 4;
        EXPECT_EQ(InternalReadDmaUartRawFrame(0, &items, &count), expected) << status;
        EXPECT_EQ(count, 0);
        // Unlike an empty read, which sets the pointer to null, these cases leave it as it was.
        EXPECT_EQ(items, &fx) << "untouched";
    }
}

TEST_F(ApiMainUart, WriteSendsByteZeroOfEachRecord)
{
    std::array<UartRecord, 3> records {};
    records[0][0] = 'x';
    records[1][0] = 'y';
    records[2][0] = 'z';
    records[1][1] = 0xEE; // never sent
    auto* frames = reinterpret_cast<PBOARD_UART_FRAME>(records.data());
    int sent = -1;
    ASSERT_EQ(InternalOpenDmaUart(0), ERR_NONE);
    // The start check comes with a zeroed counter, so the -1 from above must be gone.
    EXPECT_EQ(InternalWriteDmaUart(0, 0, frames, 3, &sent), ERR_UART_NOT_STARTED);
    EXPECT_EQ(sent, 0);
    ASSERT_EQ(InternalStartDmaUart(0, -1), ERR_NONE);
    EXPECT_EQ(InternalWriteDmaUart(0, 1, frames, 3, &sent), ERR_INVALID_CHANNEL_NO);
    EXPECT_EQ(InternalWriteDmaUart(0, 0, frames, 3, &sent), ERR_NONE);
    EXPECT_EQ(sent, 3);
    // Every record becomes a write of its own with a single byte, which lets the counter tell
    // exactly how many went out.
    ASSERT_EQ(fx.uart->writes.size(), 3u);
    EXPECT_EQ(fx.uart->writes[1].bytes, std::vector<uint8_t> {'y'});
    EXPECT_EQ(InternalWriteDmaUart(0, 0, nullptr, 0, &sent), ERR_NONE);
    EXPECT_EQ(sent, 0);

    fx.uart->writes.clear();
    // Writes are counted from one: 'x' goes out, 'y' fails, and the call ends with one byte
    // reported as sent.
    fx.uart->failingWrite = 2;
    EXPECT_EQ(InternalWriteDmaUart(0, 0, frames, 3, &sent), ERR_TIMEOUT);
    EXPECT_EQ(sent, 1);
    EXPECT_EQ(InternalWriteDmaUart(0, 0, frames, 1, nullptr), ERR_PARAM_INVALID);
}

TEST_F(ApiMainUart, CopiedReadConsumesTheItems)
{
    openAndStart();
    produceText("hi");
    std::array<UartRecord, 4> records {};
    int count = 0;
    EXPECT_EQ(ReadDmaUartData(0, reinterpret_cast<PBOARD_UART_FRAME>(records.data()), 4, &count), ERR_NONE);
    EXPECT_EQ(count, 2);
    EXPECT_EQ(records[1][0], 'i');
    // The character stands at byte 0 and again at byte 16, where the 8-byte item is copied. Its
    // second word therefore starts at 16 + 4 = 20, with 0xCD as the low byte of 0xABCD.
    EXPECT_EQ(records[1][16], 'i');
    EXPECT_EQ(records[1][20], 0xCD) << "the item's second word";
    EXPECT_EQ(fx.uart->freed, std::vector<int> {2});
    // A null count: copied and consumed all the same.
    produceText("k");
    EXPECT_EQ(ReadDmaUartData(0, reinterpret_cast<PBOARD_UART_FRAME>(records.data()), 4, nullptr), ERR_NONE);
    EXPECT_EQ(records[0][0], 'k');
    EXPECT_EQ(fx.uart->freed, (std::vector<int> {2, 1}));
}

TEST_F(ApiMainUart, ReadLineStopsAtTheCarriageReturn)
{
    openAndStart();
    fakeStep = 1;
    produceText("\n$GPGGA\rnext\r");
    std::string line = "stale";
    // The old content of line must be replaced. Only the carriage return ends a line, and what
    // follows it stays queued for the next call.
    EXPECT_EQ(readUARTLine(0, 0, 1000, line), ERR_NONE);
    EXPECT_EQ(line, "\n$GPGGA\r") << "the line feed of the previous line stays in front";
    EXPECT_EQ(readUARTLine(0, 0, 1000, line), ERR_NONE);
    EXPECT_EQ(line, "next\r");

    // Time-out 0: one byte at most, and the time is up.
    produceText("ab\r");
    EXPECT_EQ(readUARTLine(0, 0, 0, line), ERR_INTERNAL_ERROR);
    // A timed-out call still hands over the bytes it has consumed; "b\r" remains in the stream.
    EXPECT_EQ(line, "a");
    // Nothing comes: the deadline ends it.
    fakeStep = 100;
    // Removes that remainder, since a carriage return still waiting would end the next line early.
    ASSERT_EQ(swFlushUART(0, 0, 0), ERR_NONE);
    EXPECT_EQ(readUARTLine(0, 0, 250, line), ERR_INTERNAL_ERROR);
    EXPECT_EQ(line, "");

    ASSERT_EQ(InternalStopDmaUart(0, -1), ERR_NONE);
    EXPECT_EQ(readUARTLine(0, 0, 250, line), ERR_UART_NOT_STARTED);
}

TEST_F(ApiMainUart, FlushEndsAtTheFirstShortBlock)
{
    openAndStart();
    fakeStep = 0; // the deadline never passes
    for (int i = 0; i < 5000; ++i)
        fx.uart->produce(static_cast<uint64_t>(i));
    EXPECT_EQ(swFlushUART(0, 0, 1000), ERR_NONE);
    // 5000 items leave as one full block of 4096 and one of 904; the short block shows that the
    // stream is drained.
    EXPECT_EQ(fx.uart->freed, (std::vector<int> {4096, 904}));
    // Whole blocks keep coming, but the time is up after the first.
    fx.uart->itemsPerPoll = 5000;
    fakeStep = 600;
    EXPECT_EQ(swFlushUART(0, 0, 1000), ERR_NONE);
    // Two of the four entries come from the flush above, so this call freed two blocks before it
    // ended.
    EXPECT_EQ(fx.uart->freed.size(), 4u);
    fx.record().m_opened = 0;
    EXPECT_EQ(swFlushUART(0, 0, 1000), ERR_BOARD_NOT_OPEN);
}

} // namespace api_main_uart_test
