#pragma once

// The UART (GPS receiver) words ("NMEA", "tc20", "EGNOS", "NoConfig" ...) and the numbers
// they stand for. A code's upper 16 bits are its kind, the lower 16 bits the stored value;
// kind 0x7fff marks the words of every kind ("PARAM_NOT_KNOWN", "PARAM_NOT_USED", "Auto",
// "Off"); "NoConfig" of kind 0 serves the update rates.

#include "qorin_api/units/unit_table.h"

#include <array>
#include <cstdint>

inline constexpr uint32_t kUartKindMode = 0x10000;
inline constexpr uint32_t kUartKindUsed = 0x20000;
inline constexpr uint32_t kUartKindReceiverType = 0xA0000;
inline constexpr uint32_t kUartKindSyncCounter = 0xB0000;
inline constexpr uint32_t kUartKindReceiverDynamic = 0xC0000; // then one kind per receiver setting
inline constexpr uint32_t kUartKindAny = 0xFFFF0000u;

// In lookup order: "Auto" of "SBAS" and "Disabled" of "PositionSmoothing" come first. The
// last row (empty name) answers a word that is not listed.
extern const std::array<SymbolTableRow, 62> UartEnumTable;

// The value of a word within the kind of context (0: kind 0, 0xffff0000: any kind), letter
// case ignored: the lower 16 bits of its code, or the whole code of a word of every kind;
// 0x7ffff800 for a word not listed, 0xffff for a null text. The UART readers' lookup.
uint32_t StrToEnum_UART(const char* text, uint32_t context);

// The word of a value within the kind of context (with or without its kind bits; a word of
// every kind matches in each kind; 0: the first row of that code; 0xffff0000: only the words
// of every kind). Never null: "" when nothing matches.
const char* EnumToStr_UART(uint32_t value, uint32_t context);
