#pragma once

// The counter words ("Events", "Trig3", "X4", "A_High and B_Low" ...) and the numbers they
// stand for. A code's upper 16 bits are its kind, the lower 16 bits the stored value; kind
// 0x7fff marks the words of every kind ("PARAM_NOT_KNOWN", "PARAM_NOT_USED", "Auto", "Off").

#include "qorin_api/units/unit_table.h"

#include <array>
#include <cstdint>

inline constexpr uint32_t kCntKindMode = 0x10000;
inline constexpr uint32_t kCntKindAny = 0xFFFF0000u;

// In lookup order: where a word occurs in several kinds, the first row answers a lookup in
// any kind ("True" of "Used", "Auto" of "Source_Sub"). The last row (empty name) answers a
// word that is not listed. Constant data: nothing is built at run time, so first use from
// several threads needs no lock.
extern const std::array<SymbolTableRow, 83> CntEnumTable;

const SymbolTableRow* GetCntEnumDictionary();

// The value of a word within the kind of dwContext (0xffff0000: any kind), letter case
// ignored: the lower 16 bits of its code, or the whole code of a word of every kind;
// 0x7ffff800 for a word not listed, 0xffff for a null text. The counter readers' and
// setters' lookup.
uint32_t StrToEnum_Cnt(const char* text, uint32_t dwContext);

// The word of a code within the kind of categoryMask (the bare value or the whole code; a
// word of every kind matches in each kind; 0xffff0000: only those; 0: any row). Never null:
// "" when nothing matches.
const char* EnumToStr_Cnt(int32_t code, int32_t categoryMask);
