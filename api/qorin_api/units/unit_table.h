#pragma once

#include <cstdint>
#include <string>

// Unit code: bits 31-16 the quantity kind, bit 12 the sign and bits 11-0 the magnitude of a
// decimal exponent over the kind's reference unit (0x00011003 is the millivolt).
constexpr int32_t UNIT_INVALID = static_cast<int32_t>(0xFFFF0000u); // no unit, or an invalid value
constexpr int32_t UNIT_PLAIN = static_cast<int32_t>(0xFFFF0001u);   // a special value taken from a symbol
constexpr int32_t UNIT_KIND_MASK = static_cast<int32_t>(0xFFFF0000u);
// Codes of this category belong to every kind of a symbol table.
constexpr uint32_t SYMBOL_CATEGORY_NEUTRAL = 0x7FFFu;

// A row of a symbol table; a table ends with a row whose name is null or empty, and that
// row's code is what a failed name lookup answers.
struct SymbolTableRow {
    int32_t code;
    const char* name;
};

// The units that values carry; a code's name is the first name listed for it.
extern const SymbolTableRow UnitTable[54];

// Kind arguments are codes whose lower 16 bits are ignored; UNIT_INVALID means any kind.
int32_t lookupUnitCode(const char* name, int32_t kind, const SymbolTableRow* table);      // ignoring case; -1 for null
int32_t lookupUnitCodeExact(const char* name, int32_t kind, const SymbolTableRow* table); // case-sensitive
// Never null: "" when nothing matches. With a kind other than 0 and UNIT_INVALID the code may
// be given as its bare lower 16 bits.
const char* lookupUnitName(int32_t code, int32_t kind, const SymbolTableRow* table);

const char* unitName(int32_t code);
// Unit names are case-sensitive ("mV" and "MV" differ); UNIT_INVALID for an unknown name.
int32_t unitCodeFromName(const char* name);
int32_t unitCodeFromName(const std::string& name);
