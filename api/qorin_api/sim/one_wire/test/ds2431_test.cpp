#include "qorin_api/sim/one_wire/ds2431.h"

#include "wire_script.h"

#include <gtest/gtest.h>

#include <map>

namespace ow_test::ds2431_test {

using qorin_api_sim::ds2431::Device;

const std::vector<uint8_t> kRow = counting(0x11, 8);

// Write Scratchpad of the data from the target address; the inverted CRC over command,
// address and data follows a row's last byte.
Script writeScratchpad(uint8_t ta1, uint8_t ta2, const std::vector<uint8_t>& data, bool rowEnds)
{
    const std::vector<uint8_t> sent = concat({0x0F, ta1, ta2}, data);
    return join({select(), writes(sent), rowEnds ? reads(sentCrc(sent)) : Script{}});
}

Script copyScratchpad(uint8_t ta1, uint8_t ta2, uint8_t es, uint8_t answer)
{
    return join({select(), writes({0x55, ta1, ta2, es}), reads({answer, answer})});
}

std::vector<uint8_t> memoryOf(const Device& chip)
{
    std::vector<uint8_t> memory(Device::kMemorySize);
    chip.readMemory(memory.data(), memory.size(), 0);
    return memory;
}

TEST(Ds2431Device, ScratchpadAndCopySequences)
{
    const std::vector<uint8_t> partial = {0x31, 0x32, 0x33};
    struct Case {
        const char* name;
        Script script;
        std::map<std::size_t, uint8_t> memory; // bytes that differ from zero afterwards
    };
    const Case cases[] = {
        {"a whole row copied", join({writeScratchpad(0x00, 0x00, kRow, true), {readNothing()}, copyScratchpad(0x00, 0x00, 0x07, 0xAA)}),
         {{0, 0x11}, {1, 0x12}, {2, 0x13}, {3, 0x14}, {4, 0x15}, {5, 0x16}, {6, 0x17}, {7, 0x18}}},
        {"copy with a wrong E/S copies nothing",
         join({writeScratchpad(0x00, 0x00, kRow, true), copyScratchpad(0x00, 0x00, 0x06, 0xFF)}), {}},
        {"a row written from offset 3 keeps PF and copies nothing",
         join({writeScratchpad(0x03, 0x00, counting(1, 5), true), copyScratchpad(0x03, 0x00, 0x27, 0xFF)}), {}},
        {"PF after a partial row: copy refused",
         join({writeScratchpad(0x08, 0x00, partial, false), copyScratchpad(0x08, 0x00, 0x23, 0xFF)}), {}},
        {"copy beyond the register page refused",
         join({writeScratchpad(0x90, 0x00, kRow, true), copyScratchpad(0x90, 0x00, 0x07, 0xFF)}), {}},
        {"read scratchpad sends TA1, TA2, E/S, the bytes through the ending offset and the CRC",
         join({writeScratchpad(0x08, 0x00, kRow, true),
               select(), writes({0xAA}), reads(concat({0x08, 0x00, 0x07}, kRow)),
               reads(sentCrc(concat(concat({0xAA}, {0x08, 0x00, 0x07}), kRow))), {readNothing()}}),
         {}},
        {"a start offset beyond the ending offset reads to the row's end",
         join({writeScratchpad(0x00, 0x00, partial, false), select(), writes({0xF0, 0x05, 0x00}), reads({0x00}),
               select(), writes({0xAA}), reads({0x05, 0x00, 0x23, 0x00, 0x00, 0x00}),
               reads(sentCrc({0xAA, 0x05, 0x00, 0x23, 0x00, 0x00, 0x00})), {readNothing()}}),
         {}},
        {"read memory from 0x8E sends 0x8E, 0x8F, then 0xFF",
         join({writeScratchpad(0x88, 0x00, kRow, true), copyScratchpad(0x88, 0x00, 0x07, 0xAA),
               select(), writes({0xF0, 0x8E, 0x00}), reads({0x17, 0x18, 0xFF, 0xFF})}),
         {{0x88, 0x11}, {0x89, 0x12}, {0x8A, 0x13}, {0x8B, 0x14}, {0x8C, 0x15}, {0x8D, 0x16}, {0x8E, 0x17}, {0x8F, 0x18}}},
        {"read memory from beyond the memory sends 0xFF",
         join({select(), writes({0xF0, 0x00, 0x01}), reads({0xFF})}), {}},
        {"a protected page refuses the copy",
         join({writeScratchpad(0x80, 0x00, {0x55, 0, 0, 0, 0x55, 0, 0, 0}, true),
               copyScratchpad(0x80, 0x00, 0x07, 0xAA), writeScratchpad(0x00, 0x00, kRow, true),
               copyScratchpad(0x00, 0x00, 0x07, 0xFF)}),
         {{0x80, 0x55}, {0x84, 0x55}}},
        {"a write after the CRC is refused", join({writeScratchpad(0x00, 0x00, kRow, true), {refusedWrite(0x00)}}), {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Device chip(1);
        play(chip, c.script);
        EXPECT_EQ(memoryOf(chip), memoryWith(Device::kMemorySize, c.memory));
    }
}

TEST(Ds2431Device, AccessorsKeepToTheirAreas)
{
    Device chip(1);
    const std::vector<uint8_t> bytes(Device::kMemorySize, 0x77);
    EXPECT_EQ(chip.writeMemory(bytes.data(), bytes.size(), 0), Device::kDataSize);
    EXPECT_EQ(chip.writeMemory(bytes.data(), 4, 0x7E), 2U);
    EXPECT_EQ(chip.writeMemory(bytes.data(), 4, 0x80), 0U);
    std::vector<uint8_t> out(Device::kMemorySize, 0);
    EXPECT_EQ(chip.readMemory(out.data(), out.size(), 0x10), Device::kMemorySize - 0x10);
    EXPECT_EQ(chip.readMemory(out.data(), 1, Device::kMemorySize), 0U);
    EXPECT_EQ(memoryOf(chip)[0x7F], 0x77);
    EXPECT_EQ(memoryOf(chip)[0x80], 0x00);
}

} // namespace ow_test::ds2431_test
