#pragma once

// The identification memories of the simulated sub-modules: a DS2431 with the module's image
// (Basic TEDS and the manufacturer template), and a DS2406 switch for "QORIN-SUB-CT".

#include "qorin_api/sim/one_wire/ow_device.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace sim {

// The identification image of a module on a channel (serial number = channel index), at most
// 124 bytes; empty for an unknown module name.
std::vector<uint8_t> subModuleIdentificationImage(const std::string& moduleName, uint32_t channel);

// The devices of one bridge channel; a list with one empty entry for an unknown module name.
std::vector<std::shared_ptr<IfOWDevice>> subModuleOneWireDevices(const std::string& moduleName, uint32_t channel);

} // namespace sim
