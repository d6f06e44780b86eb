#pragma once

// The STM32 model's memory map: its byte stores and the windows (accessors) through which
// addresses reach them, looked up by base address in descending order.

#include <array>
#include <cstdint>

namespace mcu_sim::stm32 {

enum class Store { Sram, Flash, Store4K, Store8K };

struct AccessorRow {
    uint32_t base;
    uint32_t length; // bytes the state report dumps from the base
    uint32_t windowStart;
    uint32_t windowEnd; // excluded
    Store store;
    uint32_t storeOffset; // of the window start
    int32_t kind;         // 1: writable while write protection is on
    bool controllerOnly;
};

constexpr uint32_t kSramSize = 0x20000;
constexpr uint32_t kFlashSize = 0x40000;
constexpr uint32_t kStore4KSize = 0x1000;
constexpr uint32_t kStore8KSize = 0x2000;

namespace detail {
// The controller's register block mirrors SRAM from 0x108 under 0x1108 to 0x11B9.
constexpr AccessorRow controllerBlock(uint32_t base, uint32_t length)
{
    return {base, length, 0x1108, 0x11BA, Store::Sram, 0x108, 1, true};
}
constexpr AccessorRow mirror1104(uint32_t base)
{
    return {base, 1, 0x1104, 0x1108, Store::Sram, 0x104, 1, false};
}
} // namespace detail

constexpr std::array<AccessorRow, 30> kAccessorRows = {{
    {0x20000000, kSramSize, 0x20000000, 0x20020000, Store::Sram, 0, 1, false},
    {0x08000000, kFlashSize, 0x08000000, 0x08040000, Store::Flash, 0, 0, false},
    {0x07000000, kStore4KSize, 0x07000000, 0x07001000, Store::Store4K, 0, 1, false},
    {0x00FF1100, 1, 0x00FF1100, 0x00FF1301, Store::Store8K, 0x1100, 0, false},
    detail::controllerBlock(0x11B9, 1),
    detail::controllerBlock(0x11A0, 6),
    detail::controllerBlock(0x114C, 4),
    detail::controllerBlock(0x1127, 1),
    detail::controllerBlock(0x1126, 1),
    detail::controllerBlock(0x1125, 1),
    detail::controllerBlock(0x1124, 1),
    detail::controllerBlock(0x1122, 1),
    detail::controllerBlock(0x111A, 1),
    detail::controllerBlock(0x1118, 2),
    detail::controllerBlock(0x1117, 1),
    detail::controllerBlock(0x110E, 2),
    detail::controllerBlock(0x110D, 1),
    detail::controllerBlock(0x110C, 1),
    detail::controllerBlock(0x110B, 1),
    detail::controllerBlock(0x1109, 1),
    detail::controllerBlock(0x1108, 1),
    detail::mirror1104(0x1107),
    detail::mirror1104(0x1106),
    detail::mirror1104(0x1105),
    detail::mirror1104(0x1104),
    {0x1101, 1, 0x1101, 0x1102, Store::Sram, 0x101, 1, false},
    {0x1100, 1, 0x1100, 0x1101, Store::Sram, 0x100, 1, false},
    {0x20C, 4, 0x200, 0x706, Store::Store4K, 0x200, 1, true},
    {0x8, 6, 0x8, 0xE, Store::Store4K, 8, 1, false},
    {0x0, 4, 0x0, 0x4, Store::Store4K, 0, 0, false},
}};

} // namespace mcu_sim::stm32
