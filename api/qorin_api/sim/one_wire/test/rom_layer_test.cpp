/*
 * Drives simulated DS2431 chips below the bridge, checking how bytes move a chip between its
 * ROM-layer states. Most tests build a Script of steps from the wire_script.h helpers, let play()
 * run it against the chip and then compare romState(). The bit-level test calls the chip directly,
 * because a Script holds resets and whole bytes only. The checksum helpers are checked against
 * fixed values first, since other expectations rest on them.
 */
#include "qorin_api/sim/one_wire/ds2431.h"

#include "wire_script.h"

#include "uni/api_support/crc.h"

#include <gtest/gtest.h>

#include <string>

namespace ow_test::rom_layer_test {

using qorin_api_sim::onewire::BaseDevice;
using qorin_api_sim::onewire::crc8;
using qorin_api_sim::onewire::RomId;

// Character i lands in bits 8*i and up, so the first character becomes the lowest byte: "DS" gives
// 0x5344. The text may have at most eight characters, because a shift by 64 or more is undefined.
uint64_t serialOfText(const std::string& text)
{
    uint64_t serial = 0;
    for (std::size_t i = 0; i < text.size(); ++i)
        serial |= static_cast<uint64_t>(static_cast<uint8_t>(text[i])) << (8 * i);
    return serial;
}

TEST(OneWireCrc, MatchesThePublishedCatalogue)
{
    const std::string check = "123456789";
    const std::vector<uint8_t> bytes(check.begin(), check.end());
    EXPECT_EQ(crc8(bytes.data(), bytes.size()), 0xA1); // CRC-8/MAXIM-DOW
    EXPECT_EQ(crc16Arc(bytes), 0xBB3D);                 // CRC-16/ARC
    // The library routine updates its argument in place, so it has to start from 0 to agree with
    // crc16Arc().
    uint16_t running = 0;
    for (uint8_t byte : bytes)
        uni::crc16Update(running, byte);
    EXPECT_EQ(running, 0xBB3D);
}

TEST(OneWireRomLayer, RomIdCarriesFamilySerialAndCrc)
{
    qorin_api_sim::ds2431::Device chip(serialOfText("DS2431"));
    // The serial follows the family code lowest byte first, so the text reads forwards: 0x44 is
    // 'D', 0x53 is 'S'. The last byte is the CRC-8 of the seven before it.
    EXPECT_EQ(chip.romId(), (RomId{0x2D, 0x44, 0x53, 0x32, 0x34, 0x33, 0x31, 0x32}));
    play(chip, join({{resetPulse()}, writes({0x33}), reads({0x2D, 0x44, 0x53, 0x32, 0x34, 0x33, 0x31, 0x32})}));
    EXPECT_EQ(chip.romState(), BaseDevice::RomState::Selected);
}

TEST(OneWireRomLayer, RomCommandsAndTheirRefusals)
{
    qorin_api_sim::ds2431::Device chip(0x000000E74300);
    const RomId id = chip.romId();
    std::vector<uint8_t> wrongId(id.begin(), id.end());
    // Byte 3 belongs to the serial, here turning 0xE7 into 0xE6, so the family code still matches
    // and the mismatch shows only partway through the id.
    wrongId[3] ^= 0x01;
    struct Case {
        const char* name;
        Script script;
        BaseDevice::RomState finalState;
    };
    // All cases run on the same chip, so each script has to begin with a reset, directly or
    // through select(). The expected 0x00 in the first case proves that the chip drove the line,
    // since an undriven read would leave 0xFF.
    const Case cases[] = {
        {"match rom selects; a function command follows",
         join({{resetPulse()}, writes({0x55}), writes(std::vector<uint8_t>(id.begin(), id.end())), writes({0xF0, 0x00, 0x00}),
               reads({0x00})}),
         BaseDevice::RomState::Selected},
        {"match rom with one wrong byte ignores everything until the reset",
         join({{resetPulse()}, writes({0x55}), writes(wrongId), writes({0xF0, 0x00, 0x00}), {readNothing()}}),
         BaseDevice::RomState::NotSelected},
        {"unlisted rom commands (overdrive, resume, alarm search) are refused and wait on",
         join({{resetPulse(), refusedWrite(0x3C), refusedWrite(0xA5), refusedWrite(0xEC)}, writes({0xCC})}),
         BaseDevice::RomState::Selected},
        {"a read while a rom command is awaited is refused",
         {resetPulse(), refusedRead()}, BaseDevice::RomState::WaitingForRomCommand},
        {"a write during read rom is refused",
         join({{resetPulse()}, writes({0x33}), reads({0x2D}), {refusedWrite(0x00)}}),
         BaseDevice::RomState::WaitingForRomCommand},
        {"an unknown function command ends the selection",
         join({select(), {refusedWrite(0x12)}}), BaseDevice::RomState::WaitingForRomCommand},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        play(chip, c.script);
        EXPECT_EQ(chip.romState(), c.finalState);
    }
}

TEST(OneWireRomLayer, BitsOutsideSearchAreRefusedWithoutStateChange)
{
    qorin_api_sim::ds2431::Device chip(1);
    chip.reset();
    uint8_t bit = 1;
    EXPECT_EQ(chip.readBit(&bit), ApiFailed);
    EXPECT_EQ(chip.writeBit(1), ApiFailed);
    EXPECT_EQ(chip.romState(), BaseDevice::RomState::WaitingForRomCommand);
    // Everything below presumes a started search, hence the ASSERT.
    ASSERT_EQ(chip.writeByte(0xF0), ApiSuccess);
    EXPECT_EQ(chip.writeBit(1), ApiFailed); // the id bit must be read first
    EXPECT_EQ(chip.romState(), BaseDevice::RomState::SearchIdBit);
    uint8_t value = 0xFF;
    // Unlike the refused bit write above, a byte read in the middle of a search also abandons it,
    // and the chip awaits a new ROM command.
    EXPECT_EQ(chip.readByte(&value), ApiFailed);
    EXPECT_EQ(chip.romState(), BaseDevice::RomState::WaitingForRomCommand);
}

} // namespace ow_test::rom_layer_test
