#include "qorin_api/top_level_api/PropertyXML/aref_enum_table.h"

#include "qorin_api/top_level_api/PropertyXML/symbol_table_lookup.h"

constexpr std::array<SymbolTableRow, 19> ARefEnumTable {{
    {0x20001, "RefPosOutDis"},
    {0x20002, "RefNegOutDis"},
    {0x20003, "RefCmrOutDis"},
    {0x20004, "RefPosOutEn"},
    {0x20005, "RefNegOutEn"},
    {0x20006, "RefCmrOutEn"},
    {0x20007, "RefExtSE"},
    {0x20008, "RefExtDiff"},
    {0x2000a, "Disable"},
    {0x2000b, "RefPos"},
    {0x2000c, "RefNeg"},
    {0x2000d, "RefCmr"},
    {0x2000e, "SE_SHORT_EVEN_REF_POS_ODD"},
    {0x2000f, "SE_SHORT_ODD_REF_POS_EVEN"},
    {0x7ffff800, "PARAM_NOT_KNOWN"},
    {0x7ffffc00, "PARAM_NOT_USED"},
    {0x7ffff400, "Auto"},
    {0x7ffff200, "Off"},
    {0x7ffff800, ""},
}};

uint32_t StrToEnum_ARef(const char* text, uint32_t dwContext)
{
    return symbolValue(text, dwContext, ARefEnumTable.data());
}

const char* EnumToStr_ARef(int32_t code, int32_t dwContext)
{
    return lookupUnitName(code, dwContext, ARefEnumTable.data());
}
