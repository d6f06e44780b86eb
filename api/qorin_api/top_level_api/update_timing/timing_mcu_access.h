#pragma once

#include "qorin_api/low_level_api/board/backend_interfaces.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

// Byte and block access to a board's timing micro-controller, shared by the updaters of
// boards that have one. Results are API result codes.
namespace param_update_timing {

// The result and whether the micro-controller's memory changed.
struct McuChange {
    int result = 0;
    bool changed = false;
};

// The board's micro-controller access; empty when the board has none.
std::shared_ptr<mcu_access::IfMCUAccess> mcuOf(int board_no);

std::optional<uint8_t> readMcuByte(mcu_access::IfMCUAccess& mcu, uint32_t address);
bool writeMcuByte(mcu_access::IfMCUAccess& mcu, uint32_t address, uint8_t value);

// Reads the byte, lets `modify` change it, writes it back only when it did.
McuChange modifyMcuByte(mcu_access::IfMCUAccess& mcu, int board_no, uint32_t address,
                        const std::function<void(uint8_t&, int)>& modify);

// Reads `length` bytes, lets `fill` rewrite a copy, writes the whole copy back in one request
// only when it differs.
McuChange updateMcuBlock(mcu_access::IfMCUAccess& mcu, uint32_t address, size_t length,
                         const std::function<void(std::vector<uint8_t>&)>& fill);

// The slots' byte access: ERR_INTERNAL_ERROR without micro-controller access.
int readMcuRegister(int board_no, uint32_t address, uint8_t* value);
int writeMcuRegister(int board_no, uint32_t address, uint8_t value);

} // namespace param_update_timing
