/*
 * Keeps one atomic mark for each device-table slot, all clear at start. The index check runs
 * first, so an outside number reads as false and never touches the array.
 */
#include "qorin_api/low_level_api/defaults_only.h"

#include "qorin_api/low_level_api/device_table.h"

#include <array>
#include <atomic>

namespace {

std::array<std::atomic<bool>, kDeviceTableSize> defaultsOnlyMarks {};

} // namespace

bool isDefaultsOnly(int nBoardNo)
{
    return isDeviceTableIndex(nBoardNo) && defaultsOnlyMarks[static_cast<size_t>(nBoardNo)].load();
}

bool setDefaultsOnly(int nBoardNo, bool defaultsOnly)
{
    // Exchange stores and fetches in one atomic step, so no other thread's change can slip between
    // the two.
    return isDeviceTableIndex(nBoardNo) && defaultsOnlyMarks[static_cast<size_t>(nBoardNo)].exchange(defaultsOnly);
}
