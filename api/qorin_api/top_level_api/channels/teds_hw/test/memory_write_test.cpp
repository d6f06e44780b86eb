/*
 * Covers writing pages, whole chips and the DS2406's output ports. On the simulated bridge, a
 * recording connection notes the line traffic while the simulated chip shows what was really
 * stored. The scripted tests supply wrong CRCs, read-backs and status bytes that a working chip
 * would not send. Together they fix the order of a write: check the layout before touching the
 * line, fill the scratchpad, verify it, and only then copy it to the memory that lasts.
 */
#include "qorin_api/top_level_api/channels/teds_hw/teds_hw_access_common.h"

#include "qorin_api/sim/one_wire/ds2406.h"
#include "qorin_api/sim/one_wire/ds2430a.h"
#include "qorin_api/sim/one_wire/ds2431.h"
#include "qorin_api/model/result_codes/api_error_code.h"
#include "scripted_connection.h"
#include "sim_bridge_board.h"
#include "test_family.h"
#include "uni/api_support/crc.h"

#include <gtest/gtest.h>

#include <numeric>

namespace memory_write_test {

using Calls = std::vector<std::string>;
using teds::rompagedata_t;
using teds::TEDSData;

TEDSData chipOf(teds::TEDSChipType type)
{
    TEDSData data;
    data.setTEDSType(type);
    return data;
}

rompagedata_t counting(std::size_t size, uint8_t first)
{
    rompagedata_t bytes(size);
    std::iota(bytes.begin(), bytes.end(), first);
    return bytes;
}

std::string byteCall(const char* operation, uint8_t value)
{
    // fmt prints a uint8_t as a number, so 0x0F becomes "0F", the form of the recorded calls.
    return fmt::format("{} {:02X}", operation, value);
}

// The 1-Wire chips on the simulator's bridge; the line traffic recorded.
class ChipWrite : public ::testing::Test, public teds_hw_test::SimBridgeBoard {
protected:
    // Declared before the connection that is given it and appends to it, so it is constructed
    // first and destroyed last.
    Calls wire;
    teds_hw_test::RecordingConnection connection {teds::makeDS2482Connection(0, kChannelWord), wire};
    teds_hw_test::TestFamily access;
};

TEST_F(ChipWrite, DS2431PageInFourScratchpadCycles)
{
    auto chip = std::make_shared<qorin_api_sim::ds2431::Device>(0xDEADBEEF);
    bridge->addDevice(0, chip);
    const TEDSData data = chipOf(teds::kChipDS2431);
    const rompagedata_t page = counting(32, 0x40);

    ASSERT_EQ(access.writeEEPRomPage(connection, data, teds::kSkipRom, 0, 1, page), 0);

    Calls expected;
    for (uint8_t block = 0; block < 4; ++block) {
        // Page 1 starts at 0x20 and the scratchpad holds 8 bytes, so block 1 goes to 0x28 with the
        // page's bytes 8 to 15, which are 0x48 to 0x4F.
        const auto address = static_cast<uint8_t>(0x20 + 8 * block);
        // The chip's CRC covers the command and both address bytes as well as the data, so a
        // garbled address is noticed too.
        uint16_t crc = 0;
        const uint8_t header[] = {0x0F, address, 0x00};
        uni::crc16UpdateBlock(crc, header, 3);
        uni::crc16UpdateBlock(crc, page.data() + 8 * block, 8);
        expected.insert(expected.end(), {"reset", "wb CC", "wb 0F", byteCall("wb", address), "wb 00"});
        for (int n = 0; n < 8; ++n)
            expected.push_back(byteCall("wb", page[8 * block + n]));
        // The chip sends the CRC inverted, low byte first; the casts cut the promoted int back to
        // one byte.
        expected.insert(expected.end(), {"check", byteCall("rb", static_cast<uint8_t>(~crc)),
                                         byteCall("rb", static_cast<uint8_t>(~crc >> 8))});
        // The read-back returns the address, then 07, the offset of the last byte written, and
        // then the data. The address and offset must be right because the copy command repeats
        // them.
        expected.insert(expected.end(), {"reset", "wb CC", "wb AA", "check", byteCall("rb", address), "rb 00", "rb 07"});
        for (int n = 0; n < 8; ++n)
            expected.push_back(byteCall("rb", page[8 * block + n]));
        // The copy is accepted only with the address and offset just read back. The AA answering
        // it reports that the copy is done.
        expected.insert(expected.end(),
                        {"reset", "wb CC", "wb 55", byteCall("wb", address), "wb 00", "wb 07", "rb AA"});
    }
    EXPECT_EQ(wire, expected);
    // One wait per block, for the chip to program its memory before the status is read.
    EXPECT_EQ(sleeps.sleeps(), (std::vector<uint32_t> {20, 20, 20, 20}));
    rompagedata_t stored(32);
    chip->readMemory(stored.data(), stored.size(), 0x20);
    EXPECT_EQ(stored, page);
}

TEST_F(ChipWrite, DS2430AEepromAndRegister)
{
    auto chip = std::make_shared<qorin_api_sim::ds2430a::Device>(0x1234);
    bridge->addDevice(0, chip);
    const TEDSData data = chipOf(teds::kChipDS2430A);
    const rompagedata_t reg = counting(8, 1);
    const rompagedata_t eeprom = counting(32, 0x80);

    // The first region is the register, the second the EEPROM. Writing the register also locks it,
    // so this works once per chip.
    ASSERT_EQ(access.writeEEPromData(connection, data, teds::kSkipRom, {{reg}, {eeprom}}), 0);
    rompagedata_t stored(32);
    chip->readMemory(stored.data(), stored.size(), 0);
    EXPECT_EQ(stored, eeprom);
    rompagedata_t storedRegister(8);
    chip->readAppRegister(storedRegister.data(), storedRegister.size(), 0);
    EXPECT_EQ(storedRegister, reg);
    EXPECT_TRUE(chip->isAppRegisterLocked());

    const Calls readBack {"reset", "wb CC", "wb AA", "wb 00", "check"};
    EXPECT_NE(std::search(wire.begin(), wire.end(), readBack.begin(), readBack.end()), wire.end());
    // A5 is the key the chip wants after the copy command; the DS2430A takes no address here.
    const Calls copy {"reset", "wb CC", "wb 55", "wb A5"};
    const auto copied = std::search(wire.begin(), wire.end(), copy.begin(), copy.end());
    ASSERT_NE(copied, wire.end());
    // These four calls must be the last ones recorded, which also shows that the EEPROM is written
    // after the register.
    EXPECT_EQ(copied + 4, wire.end()) << "no copy status is read";
    // A single wait is recorded for the two regions together.
    EXPECT_EQ(sleeps.sleeps(), (std::vector<uint32_t> {20}));

    // Locked: the register is passed over, the EEPROM still written.
    wire.clear();
    ASSERT_EQ(access.writeEEPromData(connection, data, teds::kSkipRom, {{counting(8, 9)}, {counting(32, 0)}}), 0);
    chip->readAppRegister(storedRegister.data(), storedRegister.size(), 0);
    EXPECT_EQ(storedRegister, reg);
    // No data byte of this round is 0x99, so a match could only be the register's write command.
    EXPECT_EQ(std::count(wire.begin(), wire.end(), "wb 99"), 0);
    chip->readMemory(stored.data(), stored.size(), 0);
    EXPECT_EQ(stored, counting(32, 0));
}

TEST_F(ChipWrite, LayoutMismatchesWriteNothing)
{
    const TEDSData ds2431 = chipOf(teds::kChipDS2431);
    const teds::memorydata_t fourPages(4, counting(32, 0));
    // Three sizes that do not fit: two regions for a chip with one, one page for a region of four,
    // and 31 bytes for a page of 32.
    EXPECT_EQ(access.writeEEPromData(connection, ds2431, teds::kSkipRom, {fourPages, fourPages}),
              ERROR_TEDS_WRITE_CHECK);
    EXPECT_EQ(access.writeMemRegion(connection, ds2431, teds::kSkipRom, 0, {counting(32, 0)}),
              ERROR_TEDS_WRITE_CHECK);
    EXPECT_EQ(access.writeEEPRomPage(connection, ds2431, teds::kSkipRom, 0, 0, counting(31, 0)),
              ERROR_TEDS_WRITE_CHECK);
    TEDSData readOnly = chipOf(teds::kChipDS2431);
    readOnly.setWriteable(0, false);
    // Asked for directly, a region that is not writable is an error; as part of the whole chip it
    // is passed over and the result is 0.
    EXPECT_EQ(access.writeMemRegion(connection, readOnly, teds::kSkipRom, 0, fourPages), ERROR_TEDS_WRITE_SUPPORT);
    EXPECT_EQ(access.writeEEPromData(connection, readOnly, teds::kSkipRom, {fourPages}), 0);
    // No chip is attached and not even a reset was sent, so the refusals come from the layout
    // alone.
    EXPECT_TRUE(wire.empty());
}

// The inverted CRC-16 of a DS2431 block write at 0x0000 of the bytes.
std::deque<uint8_t> invertedCrc(const rompagedata_t& block)
{
    uint16_t crc = 0;
    const uint8_t header[] = {0x0F, 0x00, 0x00};
    uni::crc16UpdateBlock(crc, header, 3);
    uni::crc16UpdateBlock(crc, block.data(), block.size());
    // Low byte first in the returned queue, the order in which the writer reads the two bytes.
    crc = static_cast<uint16_t>(~crc);
    return {static_cast<uint8_t>(crc), static_cast<uint8_t>(crc >> 8)};
}

TEST(ScratchpadWrite, ReadBackAndStatusDecideTheCopy)
{
    const TEDSData data = chipOf(teds::kChipDS2431);
    const rompagedata_t page = counting(32, 0);
    const rompagedata_t block(page.begin(), page.begin() + 8);
    struct Case {
        const char* name;
        bool crcRight;
        uint8_t lastReadBack;
        uint8_t copyStatus;
        int32_t expected;
        bool copied;
    };
    // Each case stops in the first block. A wrong CRC or read-back must prevent the copy, since
    // the chip's memory would otherwise take the bad bytes. After the copy, FF counts as a refusal
    // and any unknown value, here 0x12, as a communication error.
    const Case cases[] = {
        {"wrong CRC", false, 7, 0xAA, ERROR_TEDS_CRC, false},
        {"read-back differs", true, 8, 0xAA, ERROR_TEDS_WRITE_CHECK, false},
        {"copy refused", true, 7, 0xFF, ERROR_TEDS_WRITE_CHECK, true},
        {"copy garbled", true, 7, 0x12, ERROR_TEDS_COMMUNICATION, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        qn_testing::FakeSleepContext sleeps;
        teds_hw_test::ScriptedConnection connection;
        // The script follows the read order: two CRC bytes, address and offset, eight data bytes,
        // then the copy status. The block is 0 to 7, so a last read-back of 7 is right and 8 is
        // wrong.
        connection.bytes = c.crcRight ? invertedCrc(block) : std::deque<uint8_t> {0, 0};
        connection.bytes.insert(connection.bytes.end(), {0x00, 0x00, 0x07});
        connection.bytes.insert(connection.bytes.end(), block.begin(), block.end() - 1);
        connection.bytes.push_back(c.lastReadBack);
        connection.bytes.push_back(c.copyStatus);
        EXPECT_EQ(teds_hw_test::TestFamily {}.writeEEPRomPage(connection, data, teds::kSkipRom, 0, 0, page),
                  c.expected);
        // The page holds only 0 to 31, so "wb 55" cannot be a data byte.
        EXPECT_EQ(std::count(connection.calls.begin(), connection.calls.end(), "wb 55"), c.copied ? 1 : 0);
    }
}

TEST_F(ChipWrite, DS2406PortsSetAndRead)
{
    auto chip = std::make_shared<qorin_api_sim::ds2406::Device>(0x4321);
    bridge->addDevice(0, chip);
    const TEDSData data = chipOf(teds::kChipDS2406);
    struct Case {
        uint8_t a, b;
        const char* status;
    };
    // Port A is bit 5 and port B bit 6 of the status byte, the five bits below stay set: A on and
    // B off gives 1F + 20 = 3F.
    for (const Case& c : {Case {1, 0, "wb 3F"}, Case {1, 1, "wb 7F"}, Case {0, 0, "wb 1F"}, Case {0, 1, "wb 5F"}}) {
        SCOPED_TRACE(c.status);
        wire.clear();
        ASSERT_EQ(access.writeIOPorts(connection, data, teds::kSkipRom, teds::IOPortsData {c.a, c.b}), 0);
        // For this chip 55 writes the status memory, here address 0007 with the low byte first.
        // The two calls before it are the reset and the ROM command.
        const Calls sent {"wb 55", "wb 07", "wb 00", c.status};
        EXPECT_EQ(Calls(wire.begin() + 2, wire.begin() + 6), sent);
        EXPECT_EQ(chip->channelInfo() & 0x03, c.a | (c.b << 1));
    }

    chip->setChannelInfo(0x02);
    // 7 is not a port state, so a port left unset would show.
    teds::IOPortsData ports {7, 7};
    ASSERT_EQ(access.readIOPorts(connection, data, teds::kSkipRom, ports), 0);
    EXPECT_EQ(ports.ChannelA, 0);
    EXPECT_EQ(ports.ChannelB, 1);
}

TEST(IOPorts, OtherChipsAndAMissedState)
{
    teds_hw_test::TestFamily access;
    teds_hw_test::ScriptedConnection connection;
    teds::IOPortsData ports;
    const TEDSData ds2431 = chipOf(teds::kChipDS2431);
    // Reading the ports of another chip type is an error, writing them is a silent success;
    // neither touches the line.
    EXPECT_EQ(access.readIOPorts(connection, ds2431, teds::kSkipRom, ports), ERROR_TEDS_NOT_SUPPORTED);
    EXPECT_EQ(access.writeIOPorts(connection, ds2431, teds::kSkipRom, teds::IOPortsData {1, 1}), 0);
    EXPECT_TRUE(connection.calls.empty());

    // The status read back after the write says PIO A is still off.
    connection.bytes = {0x00, 0x00, 0x1F};
    EXPECT_EQ(access.writeIOPorts(connection, chipOf(teds::kChipDS2406), teds::kSkipRom, teds::IOPortsData {1, 0}),
              ERR_INTERNAL_ERROR);
}

} // namespace memory_write_test
