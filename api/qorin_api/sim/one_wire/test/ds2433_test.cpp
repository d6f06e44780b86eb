#include "qorin_api/sim/one_wire/ds2433.h"

#include "wire_script.h"

#include <gtest/gtest.h>

#include <map>

namespace ow_test::ds2433_test {

using qorin_api_sim::ds2433::Device;

Script copyScratchpad(uint8_t ta1, uint8_t ta2, uint8_t es, uint8_t answer)
{
    return join({select(), writes({0x55, ta1, ta2, es}), reads({answer})});
}

TEST(Ds2433Device, ScratchpadAndCopySequences)
{
    const std::vector<uint8_t> row = counting(0x40, 32);
    std::map<std::size_t, uint8_t> wholeRow;
    for (std::size_t i = 0; i < row.size(); ++i)
        wholeRow[0x20 + i] = row[i];
    struct Case {
        const char* name;
        Script script;
        std::map<std::size_t, uint8_t> memory; // bytes that differ from zero afterwards
        uint8_t es;
    };
    const Case cases[] = {
        {"a whole row with its CRC, copied",
         join({select(), writes(concat({0x0F, 0x20, 0x00}, row)), reads(sentCrc(concat({0x0F, 0x20, 0x00}, row))),
               {readNothing()}, copyScratchpad(0x20, 0x00, 0x1F, 0xAA)}),
         wholeRow, 0x9F},
        {"four bytes from offset 0x10 and a reset: PF set, exactly those four copied",
         join({select(), writes({0x0F, 0x10, 0x00, 1, 2, 3, 4}), copyScratchpad(0x10, 0x00, 0x34, 0xAA)}),
         {{0x10, 1}, {0x11, 2}, {0x12, 3}, {0x13, 4}}, 0xB4},
        {"PF with the ending offset below the start copies nothing",
         join({select(), writes({0x0F, 0x10, 0x00, 1, 2}), select(), writes({0xF0, 0x18, 0x00}), reads({0x00}),
               copyScratchpad(0x18, 0x00, 0x32, 0xAA)}),
         {}, 0xB2},
        {"copy with a wrong TA2 refused",
         join({select(), writes({0x0F, 0x10, 0x00, 1}), copyScratchpad(0x10, 0x01, 0x31, 0xFF)}), {}, 0x31},
        {"read scratchpad: TA1, TA2, E/S and the bytes through offset 31, no CRC",
         join({select(), writes({0x0F, 0x1D, 0x00, 7, 8}), select(), writes({0xAA}),
               reads({0x1D, 0x00, 0x3F, 7, 8, 0}), {readNothing()}}),
         {}, 0x3F},
        {"write scratchpad clears AA and PF",
         join({select(), writes({0x0F, 0x10, 0x00, 1}), copyScratchpad(0x10, 0x00, 0x31, 0xAA),
               select(), writes({0x0F, 0x00, 0x00})}),
         {{0x10, 1}}, 0x00},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Device chip(1);
        play(chip, c.script);
        std::vector<uint8_t> memory(Device::kMemorySize);
        EXPECT_EQ(chip.readMemory(memory.data(), memory.size(), 0), Device::kMemorySize);
        EXPECT_EQ(memory, memoryWith(Device::kMemorySize, c.memory));
        EXPECT_EQ(chip.endingStatus(), c.es);
    }
}

TEST(Ds2433Device, ReadMemoryEndsAtTheLastByte)
{
    Device chip(1);
    const uint8_t last[] = {0x5C};
    chip.writeMemory(last, 1, 511);
    play(chip, join({select(), writes({0xF0, 0xFF, 0x01}), reads({0x5C, 0xFF, 0xFF})}));
    play(chip, join({select(), writes({0xF0, 0x00, 0x02}), reads({0xFF})}));
}

} // namespace ow_test::ds2433_test
