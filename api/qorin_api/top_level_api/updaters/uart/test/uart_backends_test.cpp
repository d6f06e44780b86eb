/*
 * Tests the UART backend variants against a fake register board: which class the updater key
 * selects, how rates and bytes reach the registers, and how received records become items with
 * times. The variants differ in register addresses, ready bits and accepted rates, so the same
 * call is often made on several of them. In these tests 512 is the answer for success, while 513
 * and 798 report failures. Backends keep state between calls, such as the open flags, the wrap
 * count and the last time word, and several tests depend on that order.
 */
#include "qorin_api/top_level_api/updaters/uart/uart_backends.h"

#include "qorin_api/testing/register_board.h"

#include <gtest/gtest.h>

#include <typeindex>
#include <typeinfo>
#include <vector>

namespace uart_backends_test {

using qorin::UartRxItem;

class UartBackends : public ::testing::Test {
protected:
    qn_testing::RegisterBoard<> fx;
};

TEST_F(UartBackends, FactoryMatchesTheKeyInAnyLetterCase)
{
    // The keys vary in letter case, and one has a blank in front and a line feed behind, so the
    // match has to trim as well as ignore case.
    const std::pair<const char*, std::type_index> cases[] = {
        {"UartUpdate_73xx_dlv", typeid(qorin::UartBackend7324dlv)},
        {" UARTUPDATE_QORIN_CONTROLLER_V2\n", typeid(qorin::UartBackendCC2)},
        {"uartupdate_LEGACY", typeid(qorin::UartBackendLegacy)},
    };
    for (const auto& [text, type] : cases) {
        fx.selectUpdater("UartUpdateType", text);
        const auto backend = qorin::createUartBackend(0, false);
        ASSERT_NE(backend, nullptr) << text;
        // typeid gives the class of the object itself, not the interface, because it is applied to
        // a reference to a polymorphic type.
        const auto& made = *backend;
        EXPECT_EQ(std::type_index(typeid(made)), type) << text;
    }
    for (const char* text : {"UartUpdate_None", "UartUpdate_Other", ""}) {
        fx.selectUpdater("UartUpdateType", text);
        EXPECT_EQ(qorin::createUartBackend(0, false), nullptr) << text;
    }
    EXPECT_EQ(qorin::createUartBackend(129, false), nullptr);
}

TEST_F(UartBackends, RatesGoThroughTheVariantsDivisor)
{
    qorin::UartBackendCC2 cc2(0, false);
    qorin::UartBackendLegacy legacy(0, false);
    qorin::UartBackend7324dlv dlv(0);
    EXPECT_EQ(cc2.setBaudRate(460800), 512U);
    // The register holds a divisor in its low 16 bits, not the rate, hence the mask; getBaudRate
    // has to turn the 14 back into 460800.
    EXPECT_EQ(fx.registers.value(2, 0xC0) & 0xFFFF, 14U);
    EXPECT_EQ(cc2.getBaudRate(), 460800U);
    EXPECT_EQ(cc2.setBaudRate(921600), 512U);
    // The same rate that the variant above accepts is refused here with 513, so the highest usable
    // rate depends on the variant.
    EXPECT_EQ(legacy.setBaudRate(921600), 513U);
    EXPECT_EQ(dlv.setBaudRate(921600), 513U);
    EXPECT_EQ(dlv.setBaudRate(9600), 512U);
    EXPECT_EQ(fx.registers.value(2, 0x150), 10417U);
    EXPECT_TRUE(legacy.negotiatesReceiverRate(0));
    EXPECT_FALSE(cc2.negotiatesReceiverRate(0));
    EXPECT_FALSE(dlv.negotiatesReceiverRate(0));
}

TEST_F(UartBackends, ConfiguredRateComesFromTheChannelOrTheTimingOption)
{
    fx.record().m_uart_channels[0].words[QorinUartChannelBlock::kBaudRate] = 38400;
    // The fraction is cut off, not rounded: 115200.9 gives 115200. Channel 3 has no rate of its
    // own here and falls back to this option, while channel 0 uses its 38400.
    fx.record().m_acq.AcqProp.OptionGPSUart = 115200.9F;
    EXPECT_EQ(qorin::UartBackend7324dlv(0).getConfiguredBaudRate(0), 38400U);
    EXPECT_EQ(qorin::UartBackendCC2(0, false).getConfiguredBaudRate(3), 115200U);
}

TEST_F(UartBackends, BusyTransmitterTimesOutAfterNinetyNinePauses)
{
    qorin::UartBackendCC2 cc2(0, false);
    // Bit 20 marks the transmitter as busy, and the fake register never clears it, so the wait
    // runs to its end and the byte is not written.
    fx.registers.preset(2, 0xC0, 1U << 20);
    EXPECT_EQ(cc2.writeByte(0, 0x41), 798U);
    // Round brackets matter: this is 99 elements of value 1, where braces would give the two
    // elements 99 and 1.
    EXPECT_EQ(fx.sleeps.sleeps(), std::vector<uint32_t>(99, 1));
    EXPECT_TRUE(fx.registers.writesTo(2, 0xC4).empty());

    // The 7324 waits for its ready bit instead.
    qorin::UartBackend7324dlv dlv(0);
    // The sense is reversed here: the set bit 6 lets a byte go out, so both bytes are written at
    // once, in order.
    fx.registers.preset(2, 0x148, 1U << 6);
    const uint8_t bytes[] = {'$', 'G'};
    EXPECT_EQ(dlv.writeBytes(0, bytes, 2), 512U);
    EXPECT_EQ(fx.registers.writesTo(2, 0x144), (std::vector<uint32_t> {'$', 'G'}));
}

TEST_F(UartBackends, FinalWaitForTheEmptyTransmitterOnlyOnRealBoards)
{
    const uint8_t byte = 0x55;
    qorin::UartBackendLegacy simulated(0, true);
    EXPECT_EQ(simulated.writeBytes(0, &byte, 1), 512U);
    EXPECT_TRUE(fx.sleeps.sleeps().empty());

    qorin::UartBackendLegacy real(0, false);
    // The byte is written before this wait, so the failure means that its departure was not
    // confirmed, not that it was held back.
    EXPECT_EQ(real.writeBytes(0, &byte, 1), 798U) << "bit 18 never shows the transmitter empty";
    EXPECT_EQ(fx.sleeps.sleeps().size(), 199U);
    fx.registers.preset(1, 0xC0, 1U << 18);
    EXPECT_EQ(real.writeBytes(0, &byte, 1), 512U);
    // Three writes: the simulated one, the one that timed out and the one that succeeded.
    EXPECT_EQ(fx.registers.writesTo(1, 0xC4), (std::vector<uint32_t> {0x55, 0x55, 0x55}));
}

TEST_F(UartBackends, StateFollowsTheDriverAnswers)
{
    qorin::UartBackendCC2 uart(0, true);
    uart.setAsyncIndex(1);
    // Values other than zero, so that the reset done by start can be seen below.
    uart.addWrapCount(4);
    uart.setLastTimeWord(9);
    fx.registers.setAnswer("openDmaUart", 513);
    EXPECT_EQ(uart.open(), 513U);
    EXPECT_FALSE(uart.isOpen());
    fx.registers.setAnswer("openDmaUart", 512);
    EXPECT_EQ(uart.open(), 512U);
    fx.registers.setAnswer("startDmaUart", 513);
    EXPECT_EQ(uart.start(), 513U);
    EXPECT_TRUE(uart.isStarted()) << "the flags are set whatever the driver answers";
    EXPECT_TRUE(uart.isChannelStarted(0));
    EXPECT_FALSE(uart.isChannelStarted(1));
    EXPECT_EQ(uart.getWrapCount(), 0U);
    EXPECT_EQ(uart.getLastTimeWord(), 0U);

    fx.registers.setAnswer("stopDmaUart", 513);
    EXPECT_EQ(uart.close(), 513U) << "a failing stop is answered";
    // A failed stop leaves the UART open, so close can be called again, as the next lines do.
    EXPECT_TRUE(uart.isOpen());
    fx.registers.setAnswer("stopDmaUart", 512);
    // Empties the call log, so that entry 0 below is the first request made by the successful
    // close.
    fx.registers.clear();
    EXPECT_EQ(uart.close(), 512U);
    EXPECT_FALSE(uart.isOpen());
    EXPECT_FALSE(uart.isStarted());
    ASSERT_FALSE(fx.registers.calls().empty());
    EXPECT_EQ(fx.registers.calls()[0].operation, "stopDmaUart") << "close stops the running transfer first";
    EXPECT_EQ(fx.registers.calls()[0].arguments[1], 1U) << "the transfer index goes with the request";
}

class UartCopy : public UartBackends {
protected:
    // At 1000 samples a second one sample span is 1000000 / 1000 = 1000 time units, the step back
    // expected in mode 1.
    UartCopy() { fx.record().m_sample_rates[0].rate = 1000.0F; }
    // Fills the ring with two words per record: the byte word first, with the byte in its low 8
    // bits, then the time word.
    void put(std::vector<std::pair<uint32_t, uint32_t>> records, qorin::IfUartBackend& uart)
    {
        uart.getDmaBuffer().resize(static_cast<uint32_t>(records.size()), 2);
        for (size_t i = 0; i < records.size(); ++i) {
            uart.getDmaBuffer().data()[2 * i] = records[i].first;
            uart.getDmaBuffer().data()[2 * i + 1] = records[i].second;
        }
    }
    // The channel's sync counter word is what selects the time mode in copyData.
    void mode(int syncCounter) { fx.record().m_uart_channels[0].words[QorinUartChannelBlock::kSyncCounter] = syncCounter; }
};

TEST_F(UartCopy, TimedVariantsRebuildByteAndRecordTimes)
{
    qorin::UartBackendCC2 uart(0, true);
    // The second record's time word went back: one wrap; its byte's 24 bits lie above the
    // record's own, so they belong to the span before (a second earlier in mode 2).
    put({{0x000500'41, 0x0100'0800}, {0x7FFFFF'42, 0x0000'0010}}, uart);
    mode(2);
    UartRxItem items[2] {};
    ASSERT_EQ(uart.copyData(0, 2, items), 2);
    EXPECT_EQ(items[0].word, 0x00050041U);
    EXPECT_EQ(items[0].recordTime, 0x01000800U);
    // The byte's 24 bits, 0x000500, replace the low 24 bits of the record time 0x01000800; they
    // are not above 0x000800, so no step back is made.
    EXPECT_EQ(items[0].byteTime, 0x01000500U);
    const uint64_t t = 1ULL << 32 | 0x10;
    EXPECT_EQ(items[1].recordTime, t);
    // t is 0x100000010; less 1000000 it is 0xFFF0BDD0, whose upper part 0xFF000000 joined with
    // 0x7FFFFF gives 0xFF7FFFFF.
    EXPECT_EQ(items[1].byteTime, ((t - 1000000) & 0xFFFFFFFF000000ULL) | 0x7FFFFF);
    EXPECT_EQ(uart.getWrapCount(), 1U);

    mode(1); // a sample span back instead
    // With 0 as the last word, 0x10 is no step back, so no second wrap is counted and t stays the
    // same.
    uart.setLastTimeWord(0);
    ASSERT_EQ(uart.copyData(1, 1, items), 1);
    EXPECT_EQ(items[0].byteTime, ((t - 1000) & 0xFFFFFFFF000000ULL) | 0x7FFFFF);

    mode(3);
    // The sevens show that mode 3 writes zeros into the times instead of leaving them untouched.
    items[0] = {0, 0, 7, 7};
    ASSERT_EQ(uart.copyData(0, 1, items), 1);
    EXPECT_EQ(items[0].byteTime, 0U);
    EXPECT_EQ(items[0].recordTime, 0U);
    // Starting at record 1 of 2, one record is left, so 1 is returned although 5 were asked for.
    EXPECT_EQ(uart.copyData(1, 5, items), 1) << "records past the ring are not read";
}

TEST_F(UartCopy, Dlv7324SkipsMarkedRecordsInTimedModes)
{
    qorin::UartBackend7324dlv uart(0);
    // The top bit marks the first record. The time word falls from 0x20 to 0x10, which counts as
    // one wrap.
    put({{0x80000041, 0x20}, {0x42, 0x10}}, uart);
    mode(4);
    UartRxItem items[2] {};
    ASSERT_EQ(uart.copyData(0, 2, items), 1);
    EXPECT_EQ(items[0].word, 0x42U);
    EXPECT_EQ(items[0].byteTime, 0U);
    EXPECT_EQ(items[0].recordTime, 1ULL << 32 | 0x10) << "the skipped record still counts for the wrap";
    mode(3);
    // Without times both records are delivered, and the mark stays in the word for the caller to
    // see.
    ASSERT_EQ(uart.copyData(0, 2, items), 2);
    EXPECT_EQ(items[0].word, 0x80000041U);
    EXPECT_EQ(items[1].recordTime, 0U);
}

} // namespace uart_backends_test
