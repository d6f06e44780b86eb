#pragma once

// The memory check (one value through the register window at each address line) and the
// GA-pin check of the base board; each sets the state of its own command test.

#include <array>
#include <cstdint>
#include <string>

namespace hwtest {

struct MemoryCheckEntry {
    uint32_t address;
    uint32_t crc32_value;
    uint32_t page;
    uint32_t offset;
};
inline constexpr size_t kMemoryCheckEntries = 28;

// The table with the value of every entry filled: the CRC-32 of its address as four
// big-endian bytes.
std::array<MemoryCheckEntry, kMemoryCheckEntries> memoryCheckEntries();

} // namespace hwtest

int executeCMDTests_BoardRam(int BrdNo, int TargetNo, const std::string& Target);
int executeCMDTests_GA_PIN(int BrdNo, int TargetNo, const std::string& Target);
