#pragma once

#include "qorin_api/low_level_api/board_access/installed_service.h"
#include "qorin_api/top_level_api/e2prom/e2prom_access_24lcxx.h"
#include "qorin_api/top_level_api/e2prom/if_e2prom_access.h"

#include <cstddef>
#include <cstdint>
#include <memory>

// The board's I2C EEPROMs as the plain EEPROM functions reach them.
// Stand-in: the 24LC I2C EEPROM backend (E2PromAccess_24LCXX, writeE2PromChecked) replaces it.
class IfE2PromI2CBus {
public:
    virtual ~IfE2PromI2CBus() = default;
    // A new, uninitialised E2PromAccess_24LCXX.
    virtual std::shared_ptr<IfE2PromAccess> createAccess() = 0;
    // writeE2PromChecked: an API result code; *count receives the bytes written.
    virtual int writeE2PromChecked(int boardNo, uint32_t channel, uint32_t deviceAddress, size_t offset,
                                   const uint8_t* data, size_t length, size_t* count) = 0;
};

namespace e2prom_i2c_detail {
inline InstalledService<IfE2PromI2CBus> bus;
} // namespace e2prom_i2c_detail

// Install (null: none) and return the previous one.
inline IfE2PromI2CBus* setE2PromI2CBus(IfE2PromI2CBus* bus)
{
    return e2prom_i2c_detail::bus.install(bus);
}
// Null while none is installed: every bus transfer then fails.
inline IfE2PromI2CBus* findE2PromI2CBus()
{
    return e2prom_i2c_detail::bus.find();
}

// The I2C channel words of the two EEPROMs, as the 24LC backend has them.
inline constexpr uint32_t kBaseE2PromChannel = E2PromAccess_24LCXX::kBaseBoardChannel;
inline constexpr uint32_t kConE2PromChannel = E2PromAccess_24LCXX::kConnectorBoardChannel;
inline constexpr uint8_t kE2PromBusAddress = 0x50;
inline constexpr uint8_t kE2PromWriteAddressByte = 0xA0;
