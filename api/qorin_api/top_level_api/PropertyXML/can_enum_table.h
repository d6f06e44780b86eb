#pragma once

// The CAN and CAN-FD words ("HighSpeed", "10 MHzCount", "OnPoll" ...) and the numbers they
// stand for. A code's upper 16 bits are its kind, the lower 16 bits the stored value; kind
// 0x7fff marks the words of every kind ("PARAM_NOT_KNOWN", "PARAM_NOT_USED", "Auto", "Off").

#include "qorin_api/units/unit_table.h"

#include <array>
#include <cstdint>

inline constexpr uint32_t kCanKindMode = 0x10000;
inline constexpr uint32_t kCanKindUsed = 0x20000;
inline constexpr uint32_t kCanKindAny = 0xFFFF0000u;

// In lookup order; the last row (empty name) answers a word that is not listed. CAN-FD
// channels use the same words.
extern const std::array<SymbolTableRow, 23> CanEnumTable;

// The value of a word within the kind of dwContext (0xffff0000: any kind), letter case
// ignored: the lower 16 bits of its code, or the whole code of a word of every kind;
// 0x7ffff800 for a word not listed and for a null text. The CAN and CAN-FD readers' lookup.
uint32_t StrToEnum_CAN(const char* text, uint32_t dwContext);

// The word of a code within the kind of categoryMask (the bare value or the whole code; a
// word of every kind matches in each kind; 0xffff0000: only those). Never null: "" when
// nothing matches.
const char* EnumToStr_CAN(int32_t value, int32_t categoryMask);

// The CAN-FD channels' front ends over the same words: a null text answers 0xffff.
uint32_t StrToEnum_CANFD(const char* text, uint32_t categoryMask);
const char* EnumToStr_CANFD(int32_t value, int32_t categoryMask);
