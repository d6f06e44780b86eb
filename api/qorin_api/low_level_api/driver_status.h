#pragma once

#include <cstdint>

// Status values of the board driver and of every device function: 512 is success.
enum _drv_return_code : uint32_t {
#define QORIN_DRIVER_STATUS(name, value) name = value,
#include "qorin_api/low_level_api/driver_status_list.inc"
#undef QORIN_DRIVER_STATUS
};

inline constexpr int kDriverStatusCount = 86;

// The status's name, "humbug" for a value without one.
const char* DriverStatusName(uint32_t status);
