#pragma once

// The board-counter words ("Events", "TRIG3", "X4", "A_High and B_Low" ...) and the numbers
// they stand for. A code's upper 16 bits are its kind, the lower 16 bits the stored value;
// kind 0x7fff marks the words of every kind ("PARAM_NOT_KNOWN", "PARAM_NOT_USED", "Auto",
// "Off").

#include "qorin_api/units/unit_table.h"

#include <array>
#include <cstdint>

// In lookup order: where a word occurs in several kinds, the first row answers a lookup in
// any kind ("Auto" of kind 0x14 before the word of every kind). The last row (empty name)
// answers a word that is not listed.
extern const std::array<SymbolTableRow, 83> BoardCntEnumTable;

// Constant data: nothing is built at run time, so first use from several threads needs no lock.
const SymbolTableRow* GetBdCntEnumDictionary();

// The value of a word within the kind of dwContext (0xffff0000: any kind), letter case
// ignored: the lower 16 bits of its code, or the whole code of a word of every kind;
// 0x7ffff800 for a word not listed and for a null text. The board-counter readers' lookup.
uint32_t StrToEnum_BdCnt(const char* text, uint32_t dwContext);
// The word of a code within the kind of dwContext; empty for a code not listed.
const char* EnumToStr_BdCnt(int32_t code, int32_t dwContext);
