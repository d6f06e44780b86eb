#include "qorin_api/sim/one_wire/ds2406.h"

#include "wire_script.h"

#include <gtest/gtest.h>

namespace ow_test::ds2406_test {

using qorin_api_sim::ds2406::Device;
using qorin_api_sim::onewire::BaseDevice;

TEST(Ds2406Device, ReadMemoryAndStatusEndWithTheirCrc)
{
    Device chip(1);
    const std::vector<uint8_t> tail = {0x61, 0x62};
    chip.writeMemory(tail.data(), tail.size(), 126);
    const std::vector<uint8_t> status = counting(0xC0, 8);
    chip.writeStatus(status.data(), status.size(), 0);
    play(chip, join({select(), writes({0xF0, 0x7E, 0x00}), reads(tail), reads(sentCrc({0xF0, 0x7E, 0x00, 0x61, 0x62})),
                     reads({0xFF})}));
    play(chip, join({select(), writes({0xAA, 0x06, 0x00}), reads({0xC6, 0xC7}),
                     reads(sentCrc({0xAA, 0x06, 0x00, 0xC6, 0xC7}))}));
    // An address beyond the area goes straight to the CRC.
    play(chip, join({select(), writes({0xF0, 0x80, 0x00}), reads(sentCrc({0xF0, 0x80, 0x00}))}));
}

TEST(Ds2406Device, WriteStatusProgramsAndReturnsToCommand)
{
    struct Case {
        uint8_t address;
        uint8_t readBack;
        uint8_t storedAt2;
    };
    const Case cases[] = {{7, 0x7F, 0x00}, {2, 0x00, 0x7F}, {9, 0x00, 0x00}};
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.address));
        Device chip(1);
        chip.setChannelInfo(0x80);
        const std::vector<uint8_t> sent = {0x55, c.address, 0x00, 0x7F};
        play(chip, join({select(), writes(sent), reads(sentCrc(sent)), writes({0xFF}), reads({c.readBack})}));
        EXPECT_EQ(chip.channelInfo(), 0x83); // PIO flip-flops from bits 5 and 6, the rest kept
        uint8_t status[8] = {};
        chip.readStatus(status, 8, 0);
        EXPECT_EQ(status[2], c.storedAt2);
        EXPECT_EQ(status[7], c.readBack);
        // Ready for another function command without a reset; the CRC runs on.
        play(chip, writes({0xF5, 0x0C, 0xFF}));
        play(chip, reads({0x83}));
    }
}

TEST(Ds2406Device, ChannelAccessInterleave)
{
    Device chip(1);
    chip.setChannelInfo(0x4E);
    play(chip, join({select(), writes({0xF5, 0xDC, 0xFF}), reads({0x4E}), {refusedRead()}}));
    EXPECT_EQ(chip.romState(), BaseDevice::RomState::WaitingForRomCommand);
    EXPECT_EQ(chip.channelControl1(), 0xDC);
    EXPECT_EQ(chip.channelControl2(), 0xFF);
    play(chip, join({select(), writes({0xF5, 0x9C, 0x00}), reads({0x4E}), {readNothing(), readNothing()},
                     {refusedWrite(0x00)}}));
}

} // namespace ow_test::ds2406_test
