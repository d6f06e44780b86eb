#pragma once

// The digital-input words: modes ("DI", "DO", "BUS_SHORT_VCC" ...) of kind 1, "False"/"True"
// of kind 2 and the directions of kind 3, and the numbers they stand for. A code's upper 16
// bits are its kind, the lower 16 bits the stored value; kind 0x7fff marks the words of every
// kind ("PARAM_NOT_KNOWN", "PARAM_NOT_USED", "Auto", "Off").

#include "qorin_api/units/unit_table.h"

#include <array>
#include <cstdint>

// In lookup order; the last row (empty name) answers a word that is not listed.
extern const std::array<SymbolTableRow, 32> DiEnumTable;

inline constexpr uint32_t kDiKindMode = 0x10000;
inline constexpr uint32_t kDiKindSwitch = 0x20000;
inline constexpr uint32_t kDiKindDirection = 0x30000;
inline constexpr uint32_t kDiKindAny = 0xFFFF0000;

// The table; a constant, so readers on any thread need no lock.
const std::array<SymbolTableRow, 32>& GetDiEnumDictionary();

// The value of a word within the kind of context (0xffff0000: any kind), letter case ignored:
// the lower 16 bits of its code, or the whole code of a word of every kind; 0x7ffff800 for a
// word not listed, 0xffff for a null text. The DIO readers' lookup.
uint32_t StrToEnum_Di(const char* text, uint32_t context);

// The word of a value within the kind of context, given with or without its kind bits; with
// 0xffff0000 only the words of every kind are named, with 0 only the whole code. "" for none.
const char* EnumToStr_Di(int32_t code, int32_t context);
