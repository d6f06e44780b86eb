/*
 * Gives the word getters and other users one set of constants for telling apart the groups of
 * words that share the dictionary, with the low 16 bits left clear for the word itself.
 */
#pragma once

// The dictionary kinds of the analog channel words, the upper 16 bits of their codes.

#include "qorin_api/top_level_api/PropertyXML/ai_enum_dictionary.h"

#include <cstdint>

namespace ai_word_kinds {

// Zero sets no bit of the upper half, so it names no group of its own.
inline constexpr int32_t kNoKind = 0;
// Taken from the dictionary's own header, so these two cannot drift from it.
inline constexpr int32_t kMode = kAiKindMode;
inline constexpr int32_t kSwitch = kAiKindSwitch;
// Each value must stay a distinct multiple of 0x10000: 0x20000 >> 16 is 2, 0x100000 >> 16 is 16.
// The list is not in numeric order, so check all rows before adding one.
inline constexpr int32_t kLPFilterType = 0x20000;
inline constexpr int32_t kHPFilterType = 0x40000;
inline constexpr int32_t kShuntType = 0x70000;
inline constexpr int32_t kInputType = 0x60000;
inline constexpr int32_t kIIRFilterType = 0xa0000;
inline constexpr int32_t kSensorType = 0xb0000;
inline constexpr int32_t kLinearisationTable = 0xc0000;
inline constexpr int32_t kInputImpedance = 0xd0000;
inline constexpr int32_t kHPIIRFilterType = 0xe0000;
inline constexpr int32_t kFIRWindow = 0xf0000;
inline constexpr int32_t kFIRType = 0x100000;
inline constexpr int32_t kOutputMode = 0x200000;
inline constexpr int32_t kSourceChannel = 0x300000;
inline constexpr int32_t kMathOperation = 0x400000;
inline constexpr int32_t kOutputValueType = 0x500000;
inline constexpr int32_t kOutputValueWindowType = 0x600000;
inline constexpr int32_t kDirection = 0x700000;
inline constexpr int32_t kWaveForm = 0x800000;
inline constexpr int32_t kFIRAdvAntiAliasing = 0x900000;

} // namespace ai_word_kinds
