/*
 * Runs the PCA9554, PCA9535, TCA6424 and TCA6408 functions against a scripted bus and compares
 * bytes, result codes and output values. In a trace, "@" is a channel selection, "S" a start with
 * its address byte, "r" a byte read and "P" a stop. Tests script answers or failures first, then
 * call, then look at the trace, and clear it between steps so that earlier frames do not count.
 * The TCA6408 setters are checked on a scripted access object instead, as they do not use this
 * bus.
 */
#include "qorin_api/top_level_api/i2c/port_expanders.h"

#include "chip_bus_fixture.h"

#include "qorin_api/model/result_codes/api_error_code.h"

#include <gtest/gtest.h>

namespace port_expanders_test {

using Bytes = std::vector<uint8_t>;

class PortExpanders : public ::testing::Test, public chip_test::ChipBusBoard {};

TEST_F(PortExpanders, PcaSettersSelectFirstAndStopOnARefusedWord)
{
    // Word 0 and 0x84000000 are both refused at the selection, so the code comes back before a
    // byte reaches the bus.
    EXPECT_EQ(SetPCA9554(0, 2, 0, 1, 0x1AB), 12121212);
    EXPECT_EQ(InitPCA9535(0, 0, 0x84000000, 0xFF, 0), 12121212);
    EXPECT_EQ(bus.trace(), "");

    // The expander number is added to the address in steps of two: 0x70 + 2 * 2 = 0x74, 0x40 + 2 *
    // 1 = 0x42. Values are cut to the port width, 0x1AB to AB and 0x123456 to 3456, and the 16-bit
    // one goes out low byte first.
    EXPECT_EQ(SetPCA9554(0, 2, 0x04000000, 1, 0x1AB), 0);
    EXPECT_EQ(SetPCA9535OutputPort(0, 1, 0x04000000, 0x123456), 0);
    EXPECT_EQ(bus.trace(), "@04000000 S74 01 ABP @04000000 S42 02 56 34P");
}

TEST_F(PortExpanders, InitWritesConfigurationThenPolarityEvenAfterAFailure)
{
    EXPECT_EQ(InitPCA9535(0, 0, 0x04000000, 0x00FF, 0), 0);
    EXPECT_EQ(bus.frameBytes(), (std::vector<Bytes> {{0x40, 6, 0xFF, 0x00}, {0x40, 4, 0x00, 0x00}}));

    bus.clearTrace();
    // The polarity write must follow although the configuration failed, and the first error must
    // survive its success. The failed attempts leave no frame, so one frame is left.
    bus.failNext(11); // every attempt of the configuration write
    EXPECT_EQ(InitPCA9554(0, 1, 0x04000000, 0x1F, 0x03), ERR_SET_VALUE);
    EXPECT_EQ(bus.frameBytes(), (std::vector<Bytes> {{0x72, 2, 0x03}}));
}

TEST_F(PortExpanders, PcaReadersAndTheirCodes)
{
    uint8_t byte = 0;
    bus.answerReads({0x5A});
    EXPECT_EQ(GetPCA9554(0, 3, 0x04000000, 0, &byte), 0);
    EXPECT_EQ(byte, 0x5A);
    EXPECT_EQ(bus.trace(), "@04000000 S76 00P S77 r5AP");
    // The two chips' readers answer a null output with different codes; the PCA9535 one does so
    // before any transfer.
    EXPECT_EQ(GetPCA9554(0, 3, 0x04000000, 0, nullptr), ERR_GET_VALUE);

    bus.clearTrace();
    uint16_t port = 0xFFFF;
    EXPECT_EQ(GetPCA9535InputPort(0, 0, 0x04000000, nullptr), ERR_INTERNAL_ERROR);
    EXPECT_EQ(bus.trace(), "");
    bus.failByteReads(true);
    EXPECT_EQ(GetPCA9535InputPort(0, 0, 0x04000000, &port), ERR_SET_VALUE) << "kept: the write code";
    // The output is cleared on failure: the 0xFFFF from before the call must not pass for a
    // reading.
    EXPECT_EQ(port, 0);
    EXPECT_EQ(GetPCA9554(0, 3, 0x04000000, 0, &byte), ERR_GET_VALUE);
}

TEST_F(PortExpanders, TcaTransfersWithoutAWordUseTheChannelSelectedNow)
{
    // With word 0 there is no "@" in the trace. The lowest byte goes to the first port, so
    // 0x123456 is sent as 56 34 12.
    EXPECT_EQ(Set_TCA6424_Data(0, 0x44, 0, 0xFF123456), 0);
    EXPECT_EQ(bus.trace(), "S44 84 56 34 12P") << "bits 24-31 are not sent";

    bus.clearTrace();
    uint32_t ports = 0xFFFFFFFF;
    bus.answerReads({0x56, 0x34, 0x12});
    EXPECT_EQ(Get_TCA6424_Data(0, 0x44, 0x20000, &ports), 0);
    EXPECT_EQ(ports, 0x123456u);
    // Unlike the PCA9554 reader, this one sends no stop between the command byte and the read
    // start.
    EXPECT_EQ(bus.trace(), "@00020000 S44 84 S45 r56 r34 r12P");

    // All 64 bits start as ones, so the comparison also proves that the bits above the 24 read are
    // cleared.
    uint64_t wide = ~0ull;
    bus.answerReads({0x78, 0x56, 0x34});
    EXPECT_EQ(Get_TCA6424_Data24(0, 0x44, 0, &wide), 0);
    EXPECT_EQ(wide, 0x345678u);
    bus.failAll();
    EXPECT_EQ(Get_TCA6424_Data24(0, 0x44, 0, &wide), ERR_SET_VALUE);
    EXPECT_EQ(wide, 0u) << "masked also after a failure";
}

TEST_F(PortExpanders, Tca6408ReaderStoresOnlyAByteThatArrived)
{
    uint64_t data = 0x1234;
    bus.answerReads({0xC3});
    EXPECT_EQ(Get_TCA6408_Data(0, 0x42, 0, &data), 0);
    EXPECT_EQ(data, 0xC3u);
    bus.failByteReads(true);
    data = 0x1234;
    EXPECT_EQ(Get_TCA6408_Data(0, 0x42, 0, &data), ERR_SET_VALUE);
    // A failed read leaves 0, neither the old 0x1234 nor the 0xC3 read before.
    EXPECT_EQ(data, 0u);
    EXPECT_EQ(Get_TCA6408_Data(0, 0x42, 0, nullptr), ERR_PARAM_INVALID);
}

TEST_F(PortExpanders, Tca6408SettersGoThroughTheAccessObject)
{
    auto access = std::make_shared<chip_test::ScriptedI2CAccess>();
    installI2CAccess(access);
    EXPECT_EQ(Set_TCA6408_Data(0, 0x40, 1, 0x1FF), 0);
    // The scripted code must come back unchanged. The access object takes 7-bit addresses, so 0x40
    // arrives as 20 and 0x42 as 21.
    access->results = {776};
    EXPECT_EQ(Set_TCA6408_Direction(0, 0x42, 0x10000, 0x0F), 776);
    EXPECT_EQ(access->calls, (std::vector<std::string> {"wr 20 01 FF @1", "wr 21 03 0F @10000"}));
    EXPECT_EQ(bus.trace(), "");

    installI2CAccess(nullptr);
    EXPECT_EQ(Set_TCA6408_Data(0, 0x40, 1, 0), ERR_INTERNAL_ERROR);
}

TEST_F(PortExpanders, ChannelBitPairsReplaceOnlyTheirField)
{
    struct Case {
        const char* name;
        int aiChannels;
        std::function<int32_t()> call;
        Bytes read;
        Bytes written;
    };
    // A flag of 1 clears its bit and 0 sets it; the other bits of the byte read must survive.
    // First case: 0xAA with bit 4 set is 0xBA, and with bit 5 cleared 0x9A. Third case: port 2
    // goes from 0xFC to 0xF8, as bit 19 was already set.
    const Case cases[] = {
        // Channel 5 of eight: expander 1, bits 4 (set, flagB 0) and 5 (cleared, flagA 1).
        {"PCA 8 channels", 8, [] { return SetPCA9554ChannelBits(0, 5, 1, 0); }, {0xAA}, {0x72, 0x01, 0x9A}},
        // Channel 1 of four: expander 3, bits 2 and 3 both set.
        {"PCA 4 channels", 4, [] { return SetPCA9554ChannelBits(0, 1, 0, 0); }, {0x00}, {0x76, 0x01, 0x0C}},
        // Channel 1 of four: bits 18 (flagA 1: cleared) and 19 (flagB 0: set), ports 0 and 1 all ones.
        {"TCA 4 channels", 4, [] { return Set_TCA6424_ChannelBits(0, 1, 1, 0); }, {0x00, 0x00, 0xFC},
         {0x46, 0x84, 0xFF, 0xFF, 0xF8}},
        // Channel 3 of eight: bits 6 (flagA 0: set) and 7 (flagB 1: cleared), port 2 all ones.
        {"TCA 8 channels", 8, [] { return Set_TCA6424_ChannelBits(0, 3, 0, 1); }, {0x80, 0x12, 0x00},
         {0x46, 0x84, 0x40, 0x12, 0xFF}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The same call addresses other bits, and for the PCA another expander, when the channel
        // count changes, so it is set before each call.
        record().m_channel_counts.ai = c.aiChannels;
        bus.clearTrace();
        bus.answerReads(c.read);
        EXPECT_EQ(c.call(), 0);
        ASSERT_FALSE(bus.frames().empty());
        // The read comes first, so the last frame is the write.
        EXPECT_EQ(bus.frames().back().bytes, c.written);
        EXPECT_EQ(bus.frames().back().channel, 0x04000000u);
    }
}

TEST_F(PortExpanders, ChannelBitPairsWriteNothingAfterAFailedReadOrForAForeignChannel)
{
    record().m_channel_counts.ai = 8;
    bus.failByteReads(true);
    EXPECT_EQ(SetPCA9554ChannelBits(0, 0, 1, 0), ERR_GET_VALUE);
    EXPECT_EQ(Set_TCA6424_ChannelBits(0, 0, 1, 0), ERR_SET_VALUE);
    for (const auto& frame : bus.frames())
        EXPECT_LE(frame.bytes.size(), 2u) << "only the pointer writes of the reads";

    bus.clearTrace();
    for (const int channel : {-1, 8})
        EXPECT_EQ(SetPCA9554ChannelBits(0, channel, 1, 0), ERR_INTERNAL_ERROR) << channel;
    // The limit follows the record: channel 4 is refused with four channels though it is below the
    // eight set before.
    record().m_channel_counts.ai = 4;
    EXPECT_EQ(SetPCA9554ChannelBits(0, 4, 1, 0), ERR_INTERNAL_ERROR);
    EXPECT_EQ(Set_TCA6424_ChannelBits(0, 4, 1, 0), ERR_INTERNAL_ERROR);
    EXPECT_EQ(bus.trace(), "");
}

} // namespace port_expanders_test
