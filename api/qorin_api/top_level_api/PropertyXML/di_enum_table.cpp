/*
 * Translates digital-input words to codes and back by handing one constant table to the shared
 * symbol lookups.
 */
#include "qorin_api/top_level_api/PropertyXML/di_enum_table.h"

#include "qorin_api/top_level_api/PropertyXML/symbol_table_lookup.h"

// The same stored value recurs across kinds: 1 is "DI" in 0x10000, "True" in 0x20000 and "input"
// in 0x30000, so the context decides which word is meant. The lookups get a bare pointer without a
// length, so the row with the empty name must stay last.
constexpr std::array<SymbolTableRow, 32> DiEnumTable {{
    {0x10001, "DI"},
    {0x10002, "DO"},
    {0x10003, "DIO"},
    {0x10004, "Overflow"},
    {0x10005, "IEPE_S"},
    {0x10006, "IEPE_O"},
    {0x10007, "BUS_SHORT_VCC"},
    {0x10008, "BUS_SHORT_GND"},
    {0x10009, "BUS_OPEN"},
    {0x1000a, "CANL_SHORT_GND"},
    {0x1000b, "CANH_SHORT_VCC"},
    {0x1000c, "CANH_SHORT_CANL"},
    {0x1000d, "BUS_FAULT_DETECT"},
    {0x1000e, "CAN_RTX_ACTIVE"},
    {0x1000f, "CAN_RX_ERROR"},
    {0x10010, "CAN_TX_ERROR"},
    {0x10011, "CAN_ERROR_ACTIVE"},
    {0x10012, "CAN_ERROR_PASSIVE"},
    {0x10013, "CAN_BUS_OFF"},
    {0x10014, "CAN_ERR_FRAME_TX"},
    {0x10015, "CAN_RX"},
    {0x10016, "CAN_TX"},
    {0x20000, "False"},
    {0x20001, "True"},
    {0x30001, "input"},
    {0x30002, "output"},
    {0x30003, "inputoutput"},
    {0x7ffff800, "PARAM_NOT_KNOWN"},
    {0x7ffffc00, "PARAM_NOT_USED"},
    {0x7ffff400, "Auto"},
    {0x7ffff200, "Off"},
    {0x7ffff800, ""},
}};

const std::array<SymbolTableRow, 32>& GetDiEnumDictionary()
{
    return DiEnumTable;
}

uint32_t StrToEnum_Di(const char* text, uint32_t context)
{
    // "DO" in context 0x10000 has code 0x10002 and gives 2; "Off" gives its whole code 0x7ffff200.
    return symbolValue(text, context, DiEnumTable.data());
}

const char* EnumToStr_Di(int32_t code, int32_t context)
{
    return lookupUnitName(code, context, DiEnumTable.data());
}
