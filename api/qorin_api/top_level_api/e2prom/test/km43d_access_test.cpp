#include "qorin_api/top_level_api/e2prom/km43d_access.h"

#include "qorin_api/testing/connection_box_board.h"
#include "qorin_api/top_level_api/e2prom/test/e2prom_test_support.h"
#include "qorin_api/top_level_api/updaters/param_update_channels/param_update_channel_uart.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <optional>

namespace km43d_test {

using Bytes = std::vector<uint8_t>;

const std::string kBoxXml = "<EEPROM><DisplayName>Box</DisplayName><Model>KM43D</Model>"
                            "<SerialNumber>77</SerialNumber><Version>3</Version></EEPROM>";
const Bytes kOneWireReset = {'S', 0x30, 0x01, 0xF0, 'S', 0x31, 0x01, 'P'};

Bytes joined(std::initializer_list<Bytes> commands)
{
    Bytes all;
    for (const Bytes& command : commands)
        all.insert(all.end(), command.begin(), command.end());
    return all;
}

// A simulated 7324 dLV with a KM43D box on its UART, reached through its UART backend and the
// scoped UART access.
class KM43DAccessTest : public ::testing::Test {
protected:
    void setUpBox(const char* block = "KM43D", uint32_t bridgeBaud = 115200, bool withUart = true)
    {
        fx.emplace(block, bridgeBaud, withUart);
    }
    Bytes& sent() { return fx->line->sent; }
    std::shared_ptr<km43d::E2PRomAccess_KM43D> openedBackend()
    {
        auto backend = std::make_shared<km43d::E2PRomAccess_KM43D>();
        EXPECT_TRUE(backend->init(0, 0, 0, 0x4000));
        sent().clear();
        return backend;
    }

    std::optional<qn_testing::ConnectionBoxBoard> fx;
};

TEST_F(KM43DAccessTest, BridgeAtFactoryBaudRateIsSwitchedTo115200)
{
    setUpBox("KM43D", 9600);
    km43d::KM43DAccess box(0);
    ASSERT_TRUE(box.detectDevice(true));
    EXPECT_TRUE(box.isPresent());
    EXPECT_EQ(fx->line->bridgeBaud(), 115200u);
    ASSERT_GE(fx->line->rates.size(), 3u);
    EXPECT_EQ(std::vector<uint32_t>(fx->line->rates.begin(), fx->line->rates.begin() + 3),
              (std::vector<uint32_t> {115200, 9600, 115200}))
        << "the UART's divisor follows the probe, the switch and the second probe";
    const Bytes start = joined({kOneWireReset, {'W', 0x00, 48, 0x01, 0x00, 'P'}, kOneWireReset});
    ASSERT_GE(sent().size(), start.size());
    EXPECT_EQ(Bytes(sent().begin(), sent().begin() + static_cast<long>(start.size())), start);
    // The box's own device XML was read at detection.
    EXPECT_NE(box.getDeviceXML().find("<Model>"), std::string::npos);
}

TEST_F(KM43DAccessTest, NoBoxOrNoUartNoDetection)
{
    for (const bool withUart : {true, false}) {
        SCOPED_TRACE(withUart);
        setUpBox(withUart ? "" : "KM43D", 115200, withUart);
        km43d::KM43DAccess box(0);
        EXPECT_FALSE(box.detectDevice(true));
        EXPECT_FALSE(box.isPresent());
        EXPECT_EQ(box.getDeviceXML(), "");
        fx.reset();
    }
}

TEST_F(KM43DAccessTest, ReadsInChunksOfEightBytes)
{
    setUpBox();
    auto backend = openedBackend();
    auto buffer = e2prom_test::bufferOf(Bytes(20, 0xEE));
    size_t read = 0;
    ASSERT_TRUE(backend->read(buffer, 3, 20, &read));
    EXPECT_EQ(read, 20u);
    EXPECT_EQ(sent(), joined({{'S', 0xA0, 0x02, 0x00, 3, 'S', 0xA1, 8, 'P'},
                              {'S', 0xA0, 0x02, 0x00, 11, 'S', 0xA1, 8, 'P'},
                              {'S', 0xA0, 0x02, 0x00, 19, 'S', 0xA1, 4, 'P'}}));
    // The box EEPROM starts with the identifier word 0x000D43E7, low byte first, at offset 0.
    auto head = e2prom_test::bufferOf(Bytes(4, 0));
    ASSERT_TRUE(backend->read(head, 0, 4, &read));
    EXPECT_EQ(e2prom_test::bytesOf(*head), (Bytes {0xE7, 0x43, 0x0D, 0x00}));
}

TEST_F(KM43DAccessTest, RangesEndingPastTheLastWritableAddressAreRefusedWithoutTraffic)
{
    setUpBox();
    auto backend = openedBackend();
    size_t moved = 0;
    EXPECT_FALSE(backend->read(e2prom_test::bufferOf(Bytes(16)), 0x3FF0, 16, &moved));
    EXPECT_FALSE(backend->write(e2prom_test::bufferOf(Bytes(16)), 0x3FF0, 16, &moved));
    EXPECT_FALSE(backend->read(e2prom_test::bufferOf(Bytes(4)), 0, 8, &moved));
    EXPECT_FALSE(backend->read(e2prom_test::bufferOf(Bytes(8)), 0, 8, nullptr));
    EXPECT_TRUE(sent().empty());
    EXPECT_TRUE(backend->read(e2prom_test::bufferOf(Bytes(15)), 0x3FF0, 15, &moved));
}

TEST_F(KM43DAccessTest, WritesInChunks)
{
    setUpBox();
    auto backend = openedBackend();
    Bytes data(10);
    for (size_t i = 0; i < data.size(); ++i)
        data[i] = static_cast<uint8_t>(0x40 + i);
    size_t written = 0;
    ASSERT_TRUE(backend->write(e2prom_test::bufferOf(data), 0x123, 10, &written));
    EXPECT_EQ(written, 10u);
    EXPECT_EQ(sent(), joined({{'S', 0xA0, 10, 0x01, 0x23, 0x40, 0x41, 0x42, 0x43, 0x44, 0x45, 0x46, 0x47, 'P'},
                              {'S', 0xA0, 4, 0x01, 0x2B, 0x48, 0x49, 'P'}}));
    auto back = e2prom_test::bufferOf(Bytes(10));
    ASSERT_TRUE(backend->read(back, 0x123, 10, &written));
    EXPECT_EQ(e2prom_test::bytesOf(*back), data);
}

TEST_F(KM43DAccessTest, DataSpellingTheBaudCommandIsOnlyData)
{
    setUpBox();
    auto backend = openedBackend();
    // The chunk ends "W", 0x00, 0x57, 0x01, 0x00, "P": inside an I2C write the bridge takes it
    // as EEPROM data, not as a new baud rate.
    const Bytes data = {0x00, 0x28, 0xB1, 'W', 0x00, 0x57, 0x01, 0x00};
    size_t written = 0;
    ASSERT_TRUE(backend->write(e2prom_test::bufferOf(data), 0, data.size(), &written));
    EXPECT_EQ(fx->line->bridgeBaud(), 115200u);
    km43d::KM43DAccess box(0);
    ASSERT_TRUE(box.testDeviceAccess());
    auto back = e2prom_test::bufferOf(Bytes(data.size()));
    ASSERT_TRUE(backend->read(back, 0, data.size(), &written));
    EXPECT_EQ(e2prom_test::bytesOf(*back), data);
}

TEST_F(KM43DAccessTest, SilentBridgeReadsSixTimesThenZeroes)
{
    setUpBox();
    auto backend = openedBackend();
    // The UART leaves the bridge's rate: nothing the bridge answers arrives any more.
    ASSERT_EQ(setBdRateToHW(0, 0, 9600), 0);
    auto buffer = e2prom_test::bufferOf(Bytes(12, 0xEE));
    size_t read = 5;
    EXPECT_FALSE(backend->read(buffer, 0, 8, &read));
    EXPECT_EQ(read, 0u);
    EXPECT_EQ(backend->retryCount(), 6);
    EXPECT_EQ(sent().size(), 6u * 9u) << "six read commands";
    EXPECT_EQ(e2prom_test::bytesOf(*buffer), Bytes(12, 0));
}

TEST_F(KM43DAccessTest, LedCommands)
{
    setUpBox();
    auto backend = openedBackend();
    ASSERT_TRUE(backend->setLEDState(true));
    ASSERT_TRUE(backend->setLEDState(false));
    EXPECT_EQ(sent(), joined({{'W', 0x02, 0xAA, 'P'}, {'O', 0x0F, 'P'}, {'W', 0x02, 0xAA, 'P'}, {'O', 0x00, 'P'}}));
}

TEST_F(KM43DAccessTest, EveryInitKeepsTheUartOpen)
{
    setUpBox();
    km43d::E2PRomAccess_KM43D backend;
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        ASSERT_TRUE(backend.init(0, 0, 0, 0x4000));
        EXPECT_TRUE(fx->board().getUartBackend()->isOpen()) << "a new access replaces the old without closing the UART";
        auto head = e2prom_test::bufferOf(Bytes(4, 0));
        size_t read = 0;
        ASSERT_TRUE(backend.read(head, 0, 4, &read));
    }
}

TEST_F(KM43DAccessTest, DeviceXmlIsWrittenInTheBoxLayoutAndReadBack)
{
    setUpBox();
    km43d::KM43DAccess box(0);
    ASSERT_TRUE(box.detectDevice(true));
    ASSERT_TRUE(box.setDeviceXML(kBoxXml));
    EXPECT_EQ(box.getDeviceXML(), kBoxXml);

    auto backend = openedBackend();
    auto image = e2prom_test::bufferOf(Bytes(6 + kBoxXml.size()));
    size_t read = 0;
    ASSERT_TRUE(backend->read(image, 0, image->size(), &read));
    Bytes expected = {0xE7, 0x43, 0x0D, 0x00, static_cast<uint8_t>(kBoxXml.size()), 0x00};
    expected.insert(expected.end(), kBoxXml.begin(), kBoxXml.end());
    EXPECT_EQ(e2prom_test::bytesOf(*image), expected);

    km43d::KM43DAccess again(0);
    ASSERT_TRUE(again.detectDevice(false));
    EXPECT_EQ(again.getDeviceXML(), kBoxXml);
}

TEST_F(KM43DAccessTest, EmptyXmlLeavesTheBoxErased)
{
    setUpBox();
    km43d::KM43DAccess box(0);
    ASSERT_TRUE(box.detectDevice(true));
    sent().clear();
    EXPECT_TRUE(box.setDeviceXML(""));
    // 0x800 bytes in 256 write chunks of 8 data bytes and 6 command bytes each.
    EXPECT_EQ(sent().size(), 256u * 14u);
    EXPECT_FALSE(box.readDeviceXML());
    km43d::KM43DAccess later(0);
    EXPECT_TRUE(later.detectDevice(true));
    EXPECT_EQ(later.getDeviceXML(), "");
}

TEST_F(KM43DAccessTest, ForeignIdentifierOrIncompleteXmlIsRefused)
{
    setUpBox();
    auto backend = openedBackend();
    size_t written = 0;
    ASSERT_TRUE(backend->write(e2prom_test::bufferOf(Bytes {0xE7, 0x43, 0x0D, 0x01}), 0, 4, &written));
    km43d::KM43DAccess box(0);
    EXPECT_TRUE(box.detectDevice(true));
    EXPECT_TRUE(box.isPresent());
    EXPECT_EQ(box.getDeviceXML(), "");

    const std::string withoutVersion = "<EEPROM><DisplayName>Box</DisplayName><Model>KM43D</Model>"
                                       "<SerialNumber>77</SerialNumber></EEPROM>";
    ASSERT_TRUE(box.writeDeviceXML(withoutVersion));
    km43d::KM43DAccess other(0);
    ASSERT_TRUE(other.detectDevice(true));
    EXPECT_FALSE(other.readDeviceXML());
    EXPECT_EQ(other.getDeviceXML(), "");
    ASSERT_TRUE(box.writeDeviceXML("<EEPROM><Model>"));
    EXPECT_FALSE(other.readDeviceXML());
}

TEST_F(KM43DAccessTest, XmlThatCannotFitIsRefusedBeforeErasing)
{
    setUpBox();
    km43d::KM43DAccess box(0);
    ASSERT_TRUE(box.detectDevice(true));
    ASSERT_TRUE(box.setDeviceXML(kBoxXml));
    sent().clear();
    EXPECT_FALSE(box.setDeviceXML(std::string(16378, 'x')));
    EXPECT_TRUE(sent().empty());
    EXPECT_TRUE(box.readDeviceXML());
    EXPECT_EQ(box.getDeviceXML(), kBoxXml);
}

TEST_F(KM43DAccessTest, EraseZeroesEveryReachableByte)
{
    setUpBox();
    auto backend = openedBackend();
    ASSERT_TRUE(backend->erase(1));
    auto all = e2prom_test::bufferOf(Bytes(0x3FFF, 0xEE));
    size_t read = 0;
    ASSERT_TRUE(backend->read(all, 0, 0x3FFF, &read));
    EXPECT_EQ(e2prom_test::bytesOf(*all), Bytes(0x3FFF, 0));
}

} // namespace km43d_test
