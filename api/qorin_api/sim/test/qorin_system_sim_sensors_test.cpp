/*
 * Checks how the simulated system puts 1-Wire chips on a board's analog channels, and how SPI
 * fault settings written in XML reach a simulated CAN board. The 1-Wire tests hand the system an
 * adapter name or a chip list, then read the chain back from the bridge behind the channel. A
 * refused call has to leave the chain it found, so most failure cases compare the chain before and
 * after. The board records are filled in before the boards are set up, and TEDS files are written
 * to the client folder before a list names them. The CAN tests apply the parsed items and watch
 * the busy bits of a status register.
 */
#include "qorin_api/sim/connection_box/km43_device.h"
#include "qorin_api/sim/one_wire/ds2430a.h"
#include "qorin_api/sim/one_wire/ds2431.h"
#include "qorin_api/sim/one_wire/ds2482.h"
#include "qorin_api/sim/test/sim_test_fixture.h"
#include "qorin_api/log/data_directories.h"
#include "qorin_api/testing/log_test_support.h"
#include "qorin_api/testing/teds_templates.h"
#include "qorin_api/model/result_codes/api_error_code.h"
#include "testing/fifo_release_guard.h"

#include <boost/algorithm/hex.hpp>
#include <pugixml.hpp>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace qorin_system_sim_sensors_test {

namespace fs = std::filesystem;
using qorin_api_sim::ds2482::Device;

// A 1-Wire master that is no DS2482: one device per channel.
class SingleDeviceBridge : public IfOWMaster {
public:
    void setDevice(uint8_t, std::shared_ptr<IfOWDevice> device) override
    {
        current = std::move(device);
        // Counts calls, not chips, so a test can tell that a refused list did not touch the bridge
        // at all; a null current alone would look the same after setting null.
        ++sets;
    }
    std::shared_ptr<IfOWDevice> getDevice(uint8_t) const override { return current; }

    std::shared_ptr<IfOWDevice> current;
    int sets = 0;
};

// TEDS files are a client's: they lie in the client folder of a test environment of their own.
class OneWireDeviceTest : public sim_test::SimSystemTest {
protected:
    OneWireDeviceTest() : dir_(clientFolder()) {}

    static fs::path clientFolder()
    {
        std::string folder;
        uni::getClientFileDirectory(folder);
        return folder;
    }

    // A board whose analog channels 0..3 have DS2482 bridge channels.
    void setUpBridgeBoard()
    {
        // The counts go into the record before setUpBoards, which builds the board from it.
        boards[0].channelCounts[0] = 4;
        boards[0].aiChannelCount = 4;
        setUpBoards({TAT_73XX_MULTI});
    }

    sim::QorinI2CSim::OneWireChannel channel(int ai) { return system->getBoardSim(0).i2c().findOneWireChannel(ai); }

    std::vector<std::shared_ptr<IfOWDevice>> chain(int ai)
    {
        // An empty result has three possible causes: the channel has no bridge, its bridge is not
        // a DS2482, or its chain is empty. The cast of a null bridge gives null, so the first case
        // needs no check of its own.
        const auto found = channel(ai);
        auto bridge = std::dynamic_pointer_cast<Device>(found.bridge);
        return bridge ? bridge->getDevices(static_cast<uint8_t>(found.bridgeChannel))
                      : std::vector<std::shared_ptr<IfOWDevice>> {};
    }

    std::string tedsFile(const std::string& name, const std::string& text)
    {
        const fs::path path = dir_ / name;
        // The temporary stream is closed at the end of this statement, so the whole text is on
        // disk before the path is used. A second call with the same name overwrites the file.
        std::ofstream(path) << text;
        return path.string();
    }

    static std::string tedsXml(const std::string& data)
    {
        // The region named Other comes first and holds FF, so code that took the first region
        // instead of the EEPROM one would yield a byte no test expects.
        return "<TEDSData><MemoryRegion Name='Other'><Data>FF</Data></MemoryRegion>"
               "<MemoryRegion Name='EEPROM'><Data>" +
            data + "</Data></MemoryRegion></TEDSData>";
    }

    static std::vector<uint8_t> memoryOf(const std::shared_ptr<IfOWDevice>& device, size_t length)
    {
        // The buffer starts as zeros and is returned that way when the device is no DS2430A. A
        // zero byte in the result therefore proves little unless the device type was checked
        // first.
        std::vector<uint8_t> bytes(length);
        auto chip = std::dynamic_pointer_cast<qorin_api_sim::ds2430a::Device>(device);
        if (chip)
            chip->readMemory(bytes.data(), length, 0);
        return bytes;
    }

    fs::path dir() const { return dir_; }

private:
    // Declared before dir_ because members are built in this order: the environment has to stand
    // when clientFolder() asks for the client directory.
    log_test::LogEnvironment env_;
    qn_testing::ScopedTedsTemplates templates_;
    fs::path dir_;
};

TEST_F(OneWireDeviceTest, AdapterReplacesTheBridgeChannelDevices)
{
    setUpBridgeBoard();
    ASSERT_EQ(system->setOneWireDevices(0, 1, "DS2431, DS2431(02)"), ApiSuccess);
    ASSERT_EQ(chain(1).size(), 2u);
    EXPECT_EQ(system->setOneWireDevice(0, 1, "SNX-BR-ACC"), ApiSuccess);
    // Two chips were on the line and one is left, so the adapter took the place of the whole chain
    // and was not added to it.
    ASSERT_EQ(chain(1).size(), 1u);
    const auto adapter = std::dynamic_pointer_cast<qorin_api_sim::ds2430a::Device>(chain(1)[0]);
    ASSERT_NE(adapter, nullptr);
    EXPECT_TRUE(adapter->isAppRegisterLocked());

    // An empty name is a valid request that clears the channel, whereas an unknown name is an
    // error.
    EXPECT_EQ(system->setOneWireDevice(0, 1, ""), ApiSuccess);
    EXPECT_TRUE(chain(1).empty());
    EXPECT_EQ(system->setOneWireDevice(0, 1, "SNX-UNKNOWN"), ApiFailed);
    EXPECT_EQ(system->setOneWireDevice(0, 9, "SNX-BR-ACC"),
        ApiFailed); // no bridge, no box
    // The boards are one below the range, the first index past the single board, and the extra
    // board, which this test has not set up.
    for (int board : {-1, 1, sim::QorinSystemSim::extraBoardNumber})
        EXPECT_EQ(system->setOneWireDevice(board, 1, "SNX-BR-ACC"), ApiFailed) << board;
}

TEST_F(OneWireDeviceTest, BoardWithoutBridgesHandsTheDeviceToItsConnectionBox)
{
    boards[0].simulationInfo.ConnectorBlock = "KM43D";
    setUpBoards({TAT_7324_DLV});
    // The device goes to the box just because the board has no bridge for this channel; the
    // assertion secures that precondition.
    ASSERT_EQ(channel(9).bridge, nullptr);
    const auto box = system->getBoardSim(0).uart().getDevice();
    ASSERT_NE(box, nullptr);
    const auto secondBridge = std::dynamic_pointer_cast<Device>(box->child(0x19));
    ASSERT_NE(secondBridge, nullptr);

    EXPECT_EQ(system->setOneWireDevice(0, 9, "SNX-BR-ACC"), ApiSuccess);
    // Channel 9 is found at channel 1 of the second bridge, which fits eight channels per bridge:
    // 9 - 8 = 1.
    EXPECT_NE(std::dynamic_pointer_cast<qorin_api_sim::ds2430a::Device>(secondBridge->getDevice(1)), nullptr);
    // Only the first device of a list reaches the box.
    EXPECT_EQ(system->setOneWireDevices(0, 9, "DS2431(0A), DS2430"), ApiSuccess);
    EXPECT_NE(std::dynamic_pointer_cast<qorin_api_sim::ds2431::Device>(secondBridge->getDevice(1)), nullptr);
    EXPECT_EQ(secondBridge->getDevices(1).size(), 1u);
    EXPECT_EQ(system->setOneWireDevice(0, 9, ""), ApiSuccess);
    // The empty name reaches the box too and clears the channel there.
    EXPECT_EQ(secondBridge->getDevice(1), nullptr);
    // The box serves channels 0 to 15 only.
    EXPECT_EQ(system->setOneWireDevice(0, 16, "SNX-BR-ACC"), ApiFailed);
    EXPECT_EQ(system->setOneWireDevices(0, 16, "DS2431"), ApiFailed);
}

TEST_F(OneWireDeviceTest, ListInstallsChipsWithTheirTedsFileContent)
{
    setUpBridgeBoard();
    const std::string file = tedsFile("sensor.xml", tedsXml("0A0B0C"));
    // Blanks around an item are dropped, and the text after the bar is the TEDS file of that one
    // chip, here the second.
    ASSERT_EQ(system->setOneWireDevices(0, 2, "  DS2431(11)  , DS2430(22)|" + file), ApiSuccess);
    const auto devices = chain(2);
    ASSERT_EQ(devices.size(), 2u);
    EXPECT_NE(std::dynamic_pointer_cast<qorin_api_sim::ds2431::Device>(devices[0]), nullptr);
    ASSERT_NE(std::dynamic_pointer_cast<qorin_api_sim::ds2430a::Device>(devices[1]), nullptr);
    // Byte 0 is the checksum and the file's content starts at byte 1.
    const std::vector<uint8_t> memory = memoryOf(devices[1], 5);
    EXPECT_EQ(memory[1], 0x0A);
    EXPECT_EQ(memory[2], 0x0B);
    EXPECT_EQ(memory[3], 0x0C);
    EXPECT_EQ(memory[4], 0x00);
    // The content adds up to 0x0A + 0x0B + 0x0C = 0x21, so byte 0 has to be 0xDF: 0xDF + 0x21 =
    // 0x100. The cast drops the carry and leaves 0.
    EXPECT_EQ(static_cast<uint8_t>(memory[0] + 0x0A + 0x0B + 0x0C),
        0); // checksum of the content

    // Items with an empty chip text are skipped; one device replaces the chain.
    EXPECT_EQ(system->setOneWireDevices(0, 2, " , DS2431,|x"), ApiSuccess);
    // The list splits into a blank, DS2431 and "|x". The last names a file but no chip, so the
    // absent file x causes no error and one chip remains.
    EXPECT_EQ(chain(2).size(), 1u);
    EXPECT_EQ(system->setOneWireDevices(0, 2, ""), ApiSuccess);
    EXPECT_TRUE(chain(2).empty());
}

// A list is the channel's whole chain, whatever the channel carried before.
TEST_F(OneWireDeviceTest, ListReplacesTheChain)
{
    setUpBridgeBoard();
    // The second pass sets the same list over itself. If chips were appended, the chain would hold
    // four then.
    for (int set = 0; set < 2; ++set) {
        ASSERT_EQ(system->setOneWireDevices(0, 1, "DS2431(01), DS2433(02)"), ApiSuccess);
        const auto devices = chain(1);
        ASSERT_EQ(devices.size(), 2u) << "set " << set;
        EXPECT_NE(std::dynamic_pointer_cast<qorin_api_sim::ds2431::Device>(devices[0]), nullptr);
        // The second chip must not be a DS2431, which also shows that the order of the list is the
        // order of the chain.
        EXPECT_EQ(std::dynamic_pointer_cast<qorin_api_sim::ds2431::Device>(devices[1]), nullptr);
    }
    ASSERT_EQ(system->setOneWireDevices(0, 1, "DS2430, DS2431, DS2433"), ApiSuccess);
    EXPECT_EQ(chain(1).size(), 3u);
    ASSERT_EQ(system->setOneWireDevices(0, 1, "DS2430"), ApiSuccess);
    ASSERT_EQ(chain(1).size(), 1u) << "a single chip replaces a chain too";
    EXPECT_NE(std::dynamic_pointer_cast<qorin_api_sim::ds2430a::Device>(chain(1)[0]), nullptr);
}

// Puts the separator in front of each item but the first: chipList(3, ",") gives
// "DS2431,DS2431,DS2431", and zero chips give an empty string. The conditional yields a
// std::string, which is what makes the + a concatenation.
std::string chipList(size_t chips, const std::string& separator)
{
    std::string list;
    for (size_t i = 0; i < chips; ++i)
        list += (i == 0 ? "" : separator) + "DS2431";
    return list;
}

// A line carries a module's memory, its port switch and the sensor's memory; a longer list is
// refused before any chip is made, and the channel keeps what it had.
TEST_F(OneWireDeviceTest, ListLongerThanALineCarriesIsRefused)
{
    setUpBridgeBoard();
    const size_t most = qorin_api_sim::ds2482::kMaxChainChips;
    // Pins the limit to a number, so that changing the constant fails here and not just moves the
    // bounds of the checks below.
    ASSERT_EQ(most, 3u);
    ASSERT_EQ(system->setOneWireDevices(0, 2, chipList(most, ",")), ApiSuccess);
    ASSERT_EQ(chain(2).size(), most);
    ASSERT_EQ(system->setOneWireDevices(0, 2, " , ," + chipList(most, ", ,,") + ",|x, "), ApiSuccess)
        << "items without a chip count for nothing";
    // The chains are compared by pointer, so even a reinstalled chain of equal chips would count
    // as a change.
    const auto before = chain(2);
    ASSERT_EQ(before.size(), most);
    // About 4.2 million characters: 600000 names of six plus 599999 commas. The failure messages
    // below print just the first 64.
    const std::string big = chipList(600000, ",");
    for (const std::string& list : {chipList(most + 1, ","), chipList(most + 1, " ,, ") + ",", big,
             chipList(most, ",") + ",DS9999", big + ",DS2431|" + (dir() / "missing.xml").string()}) {
        // The count is judged before names and files. The list ending in missing.xml must give
        // ApiFailed, not the file error that a short list with an absent file gets.
        EXPECT_EQ(system->setOneWireDevices(0, 2, list), ApiFailed) << list.substr(0, 64);
        EXPECT_EQ(chain(2), before) << list.substr(0, 64);
    }
}

TEST_F(OneWireDeviceTest, FailedListInstallsNothing)
{
    setUpBridgeBoard();
    // The channel starts with a chip on it, so that both a cleared and a partly replaced chain
    // would show as a difference.
    ASSERT_EQ(system->setOneWireDevices(0, 3, "DS2431(33)"), ApiSuccess);
    const auto before = chain(3);
    // Well-formed XML, but without an EEPROM region to take the content from.
    const std::string noRegion = tedsFile("other.xml",
        "<TEDSData><MemoryRegion Name='Flash'><Data>00</Data>"
        "</MemoryRegion></TEDSData>");
    const std::string notXml = tedsFile("broken.xml", "<TEDSData><MemoryRegion");
    // 2u << 20 is 2097152 hex digits, which would decode to 1 MiB of content.
    const std::string big = tedsFile("big.xml", tedsXml(std::string(2u << 20, '0')));
    // The first item is good and the second unknown. No chip may be placed until the whole list
    // has been resolved.
    EXPECT_EQ(system->setOneWireDevices(0, 3, "DS2431, DS9999"), ApiFailed);
    EXPECT_EQ(chain(3), before);
    // A file that cannot be used is answered as the file's fault.
    for (const std::string& list : {"DS2431, DS2430|" + (dir() / "missing.xml").string(), "DS2430|" + noRegion,
             "DS2430|" + notXml, "DS2430|" + big, "DS2430|" + dir().string()}) {
        // The cases are an absent file, one without the region, broken XML, an oversized file and
        // the directory itself; they share one result code.
        EXPECT_EQ(system->setOneWireDevices(0, 3, list), static_cast<uint32_t>(ERROR_XML_FILE_NOT_FOUND)) << list;
        EXPECT_EQ(chain(3), before) << list;
    }
    // "ABC" has an odd number of digits and "0G" a character that is no hex digit. Boost throws a
    // different exception for each, both derived from hex_decode_error.
    for (const char* data : {"ABC", "0G"}) {
        const std::string file = tedsFile("bad.xml", tedsXml(data));
        // Bad hex data leaves the call as an exception and not as a result code, so a caller has
        // to expect both. The chain must survive this way out too.
        EXPECT_THROW(system->setOneWireDevices(0, 3, "DS2431, DS2430|" + file), boost::algorithm::hex_decode_error) << data;
        EXPECT_EQ(chain(3), before);
    }
    EXPECT_EQ(system->setOneWireDevices(1, 3, "DS2431"), ApiFailed);
}

// Opening a FIFO or a device waits for nobody: such a file, or one a client may not name, is
// answered at once and installs nothing. The guard writes to the FIFO should an open wait, so
// that a regression fails here instead of holding the test for ever.
TEST_F(OneWireDeviceTest, ATedsFileThatIsNoRegularFileOrOutsideTheClientsFoldersIsRefusedAtOnce)
{
    setUpBridgeBoard();
    ASSERT_EQ(system->setOneWireDevices(0, 3, "DS2431(33)"), ApiSuccess);
    const auto before = chain(3);
    const fs::path fifo = dir() / "fifo.xml";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // The link lies in the client folder but leads to a device, so checking the location of the
    // name is not enough.
    fs::create_symlink("/dev/null", dir() / "null.xml");
    // Resolves to the parent of the client folder. The file is regular and its content valid, so
    // its place is the one reason to refuse it.
    const std::string outside = tedsFile("../outside.xml", tedsXml("0A"));
    // Created after mkfifo, since it works on the FIFO of that path, and before the first open
    // that could wait.
    qn_testing::FifoReleaseGuard guard(fifo);
    // The FIFO is named in full and by its bare name, so both ways of resolving a name are
    // covered.
    const std::string lists[] = {"DS2430|" + fifo.string(), "DS2430|fifo.xml", "DS2430|/dev/null",
                                 "DS2430|/dev/ptmx", "DS2430|null.xml", "DS2430|" + outside};
    for (const std::string& list : lists) {
        EXPECT_EQ(system->setOneWireDevices(0, 3, list), static_cast<uint32_t>(ERROR_XML_FILE_NOT_FOUND)) << list;
        EXPECT_EQ(chain(3), before) << list;
    }
    guard.done();

    // A regular file of the client folder, named plainly or in full, is taken.
    tedsFile("sensor.xml", tedsXml("0A0B"));
    for (const std::string& name : {std::string("sensor.xml"), (dir() / "sensor.xml").string()}) {
        ASSERT_EQ(system->setOneWireDevices(0, 3, "DS2430|" + name), ApiSuccess) << name;
        // Byte 0 is the checksum and byte 1 is 0x0A, so 0x0B is at index 2. A failed install would
        // make at(0) throw instead of reading past an empty chain.
        EXPECT_EQ(memoryOf(chain(3).at(0), 3)[2], 0x0B) << name;
    }
}

TEST_F(OneWireDeviceTest, SeveralChipsNeedABridgeThatChainsThem)
{
    setUpBridgeBoard();
    auto bridge = std::make_shared<SingleDeviceBridge>();
    // Replaces the DS2482 behind channel 3 with a bridge that holds one device.
    system->getBoardSim(0).i2c().setOneWireChannel(3, bridge, 0);
    EXPECT_EQ(system->setOneWireDevices(0, 3, "DS2431, DS2430"), ApiFailed);
    // The list is turned down before the bridge is called, so not even its first chip arrives.
    EXPECT_EQ(bridge->sets, 0);
    EXPECT_EQ(system->setOneWireDevices(0, 3, "DS2431"), ApiSuccess);
    EXPECT_NE(std::dynamic_pointer_cast<qorin_api_sim::ds2431::Device>(bridge->current), nullptr);
}

TEST(SimBehaviourItems, OneItemPerAttributeInDocumentOrder)
{
    pugi::xml_document document;
    ASSERT_TRUE(document.load_string("<SimBehaviour spi_timeout='250' spi_disconnect='true' Spi_Timeout='7' "
                                     "spi_timeout2='1'/>"));
    const auto items = sim::QorinSystemSim::readSimBehaviourItems(document.document_element());
    // An unknown attribute still yields an item, of kind None, so the items line up one to one
    // with the attributes.
    ASSERT_EQ(items.size(), 4u);
    EXPECT_EQ(items[0].kind, sim::SimBehaviourItem::SpiTimeout);
    EXPECT_EQ(items[0].value, 250);
    EXPECT_EQ(items[1].kind, sim::SimBehaviourItem::SpiDisconnect);
    // Items carry integers: the boolean true becomes 1.
    EXPECT_EQ(items[1].value, 1);
    EXPECT_EQ(items[2].kind,
        sim::SimBehaviourItem::None); // names compare exactly
    EXPECT_EQ(items[3].kind, sim::SimBehaviourItem::None);

    ASSERT_TRUE(document.load_string("<S spi_timeout='many' spi_disconnect='no'/>"));
    const auto defaults = sim::QorinSystemSim::readSimBehaviourItems(document.document_element());
    ASSERT_EQ(defaults.size(), 2u);
    // Text that is no number reads as 0, and so does a disconnect value of "no"; neither is
    // reported as an error.
    EXPECT_EQ(defaults[0].value, 0);
    EXPECT_EQ(defaults[1].value, 0);
    // A null node has no attributes and gives an empty list, so a caller need not test for a
    // missing element.
    EXPECT_TRUE(sim::QorinSystemSim::readSimBehaviourItems(pugi::xml_node()).empty());
}

class CanSimBehaviourTest : public sim_test::SimSystemTest {
protected:
    // Bit 32 says that the low part names one channel: singleChannel | 1 is 0x100000001. A plain 0
    // addresses all channels.
    static constexpr uint64_t singleChannel = uint64_t {1} << 32;
    static constexpr uint32_t statusRegister = 0x6304;

    // Board 0 has the CAN-FD simulation that takes the settings; board 1 is there as the board
    // without it.
    void SetUp() override { setUpBoards({TAT_CAN_FD, TAT_CAN}); }

    pugi::xml_node element(const char* text)
    {
        // Loading replaces the tree in document, so a node from an earlier call is dead
        // afterwards. Use each node before asking for the next.
        EXPECT_TRUE(document.load_string(text));
        return document.document_element();
    }
    uint32_t status()
    {
        // Sets the two request bits and reads them back: bits still set mean busy, and 0 means
        // done. Each call is one fresh request with one read.
        EXPECT_EQ(system->registerWrite(0, 1, statusRegister, 0x30000), ApiSuccess);
        return read(0, 1, statusRegister);
    }

    pugi::xml_document document;
};

TEST_F(CanSimBehaviourTest, TimeoutOnOneChannelKeepsBusyBitsForThatManyReads)
{
    // With a timeout of 2 the first two reads stay at 0x30000 and the third gives 0.
    EXPECT_EQ(system->applyCanSimBehaviour(0, singleChannel | 1, element("<SimBehaviour spi_timeout='2'/>")), 0u);
    EXPECT_EQ(status(), 0x30000u);
    EXPECT_EQ(status(), 0x30000u);
    EXPECT_EQ(status(), 0u);
}

TEST_F(CanSimBehaviourTest, DisconnectOnAllChannels)
{
    EXPECT_EQ(system->applyCanSimBehaviour(0, 0, element("<SimBehaviour spi_disconnect='true' other='1'/>")), 0u);
    // Unlike a timeout, a disconnect does not run out with the number of reads; it lasts until it
    // is set to false.
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(status(), 0x30000u);
    EXPECT_EQ(system->applyCanSimBehaviour(0, 0, element("<SimBehaviour spi_disconnect='false'/>")), 0u);
    EXPECT_EQ(status(), 0u);
}

TEST_F(CanSimBehaviourTest, BoardOutOfRangeIsAnInternalError)
{
    const pugi::xml_node behaviour = element("<SimBehaviour spi_timeout='1'/>");
    for (int board : {-1, 2, sim::QorinSystemSim::extraBoardNumber})
        EXPECT_EQ(system->applyCanSimBehaviour(board, 0, behaviour), static_cast<uint32_t>(ERR_INTERNAL_ERROR));
    // A board without CAN-FD simulation takes the items and ignores them.
    EXPECT_EQ(system->applyCanSimBehaviour(1, 0, behaviour), 0u);
}

} // namespace qorin_system_sim_sensors_test
