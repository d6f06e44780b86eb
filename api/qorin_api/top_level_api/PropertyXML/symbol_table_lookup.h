#pragma once

// The stored value of a word of a symbol table (a dictionary of words and codes).

#include "qorin_api/units/unit_table.h"

#include <cstdint>

// Within the kind of `kind` (0xffff0000: any kind), letter case ignored: the lower 16 bits of
// the word's code, or the whole code of a word of every kind; the closing row's code for a
// word not listed; 0xffff for a null text.
inline uint32_t symbolValue(const char* text, uint32_t kind, const SymbolTableRow* table)
{
    const auto code = static_cast<uint32_t>(lookupUnitCode(text, static_cast<int32_t>(kind), table));
    return (code >> 16) == SYMBOL_CATEGORY_NEUTRAL ? code : (code & 0xFFFFu);
}
