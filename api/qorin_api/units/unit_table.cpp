#include "qorin_api/units/unit_table.h"

#include <strings.h>

#include <cstring>

const SymbolTableRow UnitTable[54] = {
    {0x00010000, "V"},     {0x00010000, "Volt"},  {0x0001100C, "pV"},   {0x0001100C, "pVolt"},
    {0x00011009, "nV"},    {0x00011009, "nVolt"}, {0x00011006, "uV"},   {0x00011006, "uVolt"},
    {0x00011003, "mV"},    {0x00011003, "mVolt"}, {0x00010003, "kV"},   {0x00010003, "kVolt"},
    {0x00010006, "MV"},    {0x00010006, "MVolt"}, {0x00010009, "GV"},   {0x00010009, "GVolt"},
    {0x00020000, "A"},     {0x0002100C, "pA"},    {0x00021009, "nA"},   {0x00021006, "uA"},
    {0x00021003, "mA"},    {0x00020003, "kA"},    {0x00020006, "MA"},   {0x00020009, "GA"},
    {0x00030000, "Ohm"},   {0x00031003, "mOhm"},  {0x00030003, "kOhm"}, {0x00030006, "MOhm"},
    {0x00030009, "GOhm"},  {0x00040000, "Hz"},    {0x00041003, "mHz"},  {0x00040003, "kHz"},
    {0x00040006, "MHz"},   {0x00040009, "GHz"},   {0x00050000, "mV/V"}, {0x00060000, "mV/mA"},
    {0x00070000, "sec"},   {0x00071003, "msec"},  {0x00071003, "ms"},   {0x00071006, "usec"},
    {0x00071006, "us"},    {0x00071009, "nsec"},  {0x00071009, "ns"},   {0x00080000, "degC"},
    {0x00090000, "%"},     {0x00090001, "%o"},    {0x000A0000, "VA"},   {0x000B0000, "C"},
    {0x000B100C, "pC"},    {0x000B1009, "nC"},    {0x000B1006, "uC"},   {0x000B1003, "mC"},
    {0x000C0000, "deg"},   {UNIT_INVALID, ""},
};

namespace {

uint32_t category(int32_t code)
{
    return static_cast<uint32_t>(code) >> 16;
}

bool isEndRow(const SymbolTableRow& row)
{
    return row.name == nullptr || row.name[0] == '\0';
}

template <class Equal>
int32_t lookupCode(const char* name, int32_t kind, const SymbolTableRow* table, Equal equal)
{
    const bool anyKind = kind == UNIT_INVALID;
    const SymbolTableRow* row = table;
    for (; !isEndRow(*row); ++row) {
        const uint32_t rowCategory = category(row->code);
        if (!anyKind && rowCategory != category(kind) && rowCategory != SYMBOL_CATEGORY_NEUTRAL)
            continue;
        if (row->name == name || (name != nullptr && equal(row->name, name)))
            return row->code;
    }
    return row->code;
}

} // namespace

int32_t lookupUnitCode(const char* name, int32_t kind, const SymbolTableRow* table)
{
    if (name == nullptr)
        return -1;
    return lookupCode(name, kind, table, [](const char* a, const char* b) { return ::strcasecmp(a, b) == 0; });
}

int32_t lookupUnitCodeExact(const char* name, int32_t kind, const SymbolTableRow* table)
{
    return lookupCode(name, kind, table, [](const char* a, const char* b) { return std::strcmp(a, b) == 0; });
}

const char* lookupUnitName(int32_t code, int32_t kind, const SymbolTableRow* table)
{
    for (const SymbolTableRow* row = table; !isEndRow(*row); ++row) {
        const bool neutral = category(row->code) == SYMBOL_CATEGORY_NEUTRAL;
        if (kind == 0) {
            if (row->code == code)
                return row->name;
        } else if (kind == UNIT_INVALID) {
            if (neutral && row->code == code)
                return row->name;
        } else if (neutral) {
            if (row->code == code)
                return row->name;
        } else if (category(row->code) == category(kind) && row->code == ((kind & UNIT_KIND_MASK) | code)) {
            return row->name;
        }
    }
    return "";
}

const char* unitName(int32_t code)
{
    return lookupUnitName(code, 0, UnitTable);
}

int32_t unitCodeFromName(const char* name)
{
    return lookupUnitCodeExact(name, UNIT_INVALID, UnitTable);
}

int32_t unitCodeFromName(const std::string& name)
{
    return unitCodeFromName(name.c_str());
}
