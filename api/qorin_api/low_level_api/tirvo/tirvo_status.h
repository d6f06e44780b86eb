#pragma once

#include <cstdint>
#include <span>

// The second family's driver status codes: 512-553 and 768-794. 512 to 553 and 768 to 772
// mean what the board driver's codes of the same numbers mean; from 773 on they differ.
enum TirvoStatus : uint32_t {
    TWApiSuccess = 512,
    TWApiFailed = 513,
    TWApiIoctlError = 770,
    TWApiFixmeError = 772,
    TWApiInterruptedSystemCall = 777,
};

struct TirvoStatusEntry {
    uint32_t value;
    const char* name;
};

inline constexpr int kTirvoStatusCount = 69;

std::span<const TirvoStatusEntry> tirvoStatuses();
// "TWApiUnknownError" for a value without a name.
const char* TirvoStatusName(uint32_t status);
