#pragma once

#include "qorin_api/low_level_api/board/backend_interfaces.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

// Byte and block access to a board's timing micro-controller, shared by the updaters of
// boards that have one. Values are little-endian; results are API result codes.
namespace param_update_timing {

// The PTP port's master bytes, and the byte whose read makes the micro-controller take
// changed port settings over.
inline constexpr uint32_t kMcuPortMaster = 0x1100;
inline constexpr uint32_t kMcuPortNotMaster = 0x1101;
inline constexpr uint32_t kMcuApply = 0xFF1100;

// The result and whether the micro-controller's memory changed.
struct McuChange {
    int result = 0;
    bool changed = false;
};

// Changes a value read from the micro-controller; gets the board number.
using McuValueModifier = std::function<void(uint32_t&, int)>;

// The board's micro-controller access; empty when the board has none.
std::shared_ptr<mcu_access::IfMCUAccess> mcuOf(int board_no);

// 1 to 4 bytes; the bytes beyond the length are 0.
std::optional<uint32_t> readMcuValue(mcu_access::IfMCUAccess& mcu, uint32_t address, size_t length);
bool writeMcuValue(mcu_access::IfMCUAccess& mcu, uint32_t address, uint32_t value, size_t length);

// Reads the value, lets `modify` change a copy, writes it back only when it differs.
McuChange modifyMcuValue(int board_no, mcu_access::IfMCUAccess& mcu, uint32_t address, size_t length,
                         const McuValueModifier& modify);

// Reads `length` bytes, lets `fill` rewrite a copy, writes the whole copy back in one request
// only when it differs.
McuChange updateMcuBlock(mcu_access::IfMCUAccess& mcu, uint32_t address, size_t length,
                         const std::function<void(std::vector<uint8_t>&)>& fill);

// The 8-byte clock word (seconds in the low half, nanoseconds in the high half), up to 11
// reads in a row; empty when all failed.
std::optional<uint64_t> readMcuTime(mcu_access::IfMCUAccess& mcu, uint32_t address);

// The slots' byte access: ERR_INTERNAL_ERROR without micro-controller access.
int readMcuRegister(int board_no, uint32_t address, uint8_t* value);
int writeMcuRegister(int board_no, uint32_t address, uint8_t value);

} // namespace param_update_timing
