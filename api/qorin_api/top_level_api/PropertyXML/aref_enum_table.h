#pragma once

// The reference-output words ("RefPos", "Disable" ...) and the numbers they stand for. A
// code's upper 16 bits are its kind, the lower 16 bits the stored value; kind 0x7fff marks
// the words of every kind ("PARAM_NOT_KNOWN", "PARAM_NOT_USED", "Auto", "Off").

#include "qorin_api/units/unit_table.h"

#include <array>
#include <cstdint>

inline constexpr uint32_t kARefKindMode = 0x20000;
inline constexpr uint32_t kARefKindAny = 0xFFFF0000u;

// In lookup order; the last row (empty name) answers a word that is not listed.
extern const std::array<SymbolTableRow, 19> ARefEnumTable;

// The value of a word within the kind of dwContext (0xffff0000: any kind), letter case
// ignored: the lower 16 bits of its code, or the whole code of a word of every kind;
// 0x7ffff800 for a word not listed, 0xffff for a null text. The ARef readers' lookup.
uint32_t StrToEnum_ARef(const char* text, uint32_t dwContext);

// The word of a value within the kind of dwContext, given with or without its kind bits; with
// 0xffff0000 only the words of every kind are named. "" for a value without a word.
const char* EnumToStr_ARef(int32_t code, int32_t dwContext);
