#pragma once

#include "qorin_api/top_level_api/mcu/mcu_access_stm32.h"

#include <cstdint>
#include <memory>

namespace mcu_access {

// The MCU objects of a board by its "McuType": empty for "MCU_NONE", an unknown or missing type.
// Throws std::runtime_error "Singleton not instantiated" without a board manager and "Unable to
// configure communication" when the link does not take the application setting.
std::shared_ptr<IfMCUAccess> createMCUAccess(int32_t board, const IfMcuClock& clock = systemMcuClock());

} // namespace mcu_access
