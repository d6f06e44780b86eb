#pragma once

#include "qorin_api/low_level_api/device_table.h"

#include <atomic>
#include <cstdint>

// A board's acquisition-running flag: written under the API mutex, read also by the buffer
// codes that run without it, so every access of those paths is atomic.
inline bool isAcqRunning(const QorinDeviceRecord& record)
{
    return std::atomic_ref<uint8_t>(const_cast<uint8_t&>(record.m_acq_running)).load(std::memory_order_acquire) != 0;
}

inline void setAcqRunning(QorinDeviceRecord& record, bool running)
{
    std::atomic_ref<uint8_t>(record.m_acq_running).store(running ? 1 : 0, std::memory_order_release);
}
