/*
 * Keeps one static recursive mutex per board number and checks the number first, because
 * std::array indexing itself checks nothing.
 */
#include "qorin_api/low_level_api/i2c_bus_lock.h"

#include "qorin_api/low_level_api/device_table.h"

#include <array>
#include <stdexcept>

std::recursive_mutex& i2cBusLock(int boardNo)
{
    static std::array<std::recursive_mutex, kDeviceTableSize> locks;
    if (!isDeviceTableIndex(boardNo))
        throw std::out_of_range("I2C bus lock of a board outside the device table");
    return locks[static_cast<size_t>(boardNo)];
}
