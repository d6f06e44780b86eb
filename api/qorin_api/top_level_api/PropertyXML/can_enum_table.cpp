/*
 * Holds the one word table behind both the CAN and the CAN-FD conversions and passes it to the
 * shared lookups symbolValue and lookupUnitName. These get a bare pointer without a length, so the
 * closing row with the empty name has to stay last.
 */
#include "qorin_api/top_level_api/PropertyXML/can_enum_table.h"

#include "qorin_api/top_level_api/PropertyXML/symbol_table_lookup.h"

// The row count is repeated in the header and must change with the rows. A count that is too large
// would add zeroed rows behind the empty name, and back() would no longer be the row for unlisted
// words.
constexpr std::array<SymbolTableRow, 23> CanEnumTable {{
    {0x10000, "HighSpeed"}, // mode
    {0x20000, "False"},     // "Used"
    {0x20001, "True"},
    {0x30000, "False"}, // "ListenOnly"
    {0x30001, "True"},
    {0x40000, "False"}, // "Termination"
    {0x40001, "True"},
    {0x50000, "HighSpeed"}, // "PhyLayer"
    {0x60001, "SampleCount"}, // "SyncCounter"
    {0x60002, "10 MHzCount"},
    {0x70000, "False"}, // "Loopback"
    {0x70001, "True"},
    {0x80000, "False"}, // "WriteFrameRetransmit"
    {0x80001, "True"},
    {0x90000, "False"}, // "TxSelfAcknowledge"
    {0x90001, "True"},
    {0xA0000, "False"}, // "StatusMessages"
    {0xA0001, "OnPoll"},
    // every kind
    {0x7FFFF800, "PARAM_NOT_KNOWN"},
    {0x7FFFFC00, "PARAM_NOT_USED"},
    {0x7FFFF400, "Auto"},
    {0x7FFFF200, "Off"},
    {0x7FFFF800, ""},
}};

uint32_t StrToEnum_CAN(const char* text, uint32_t dwContext)
{
    // Null is answered here with the last row's code, 0x7FFFF800; StrToEnum_CANFD instead hands a
    // null on to symbolValue.
    if (text == nullptr)
        return static_cast<uint32_t>(CanEnumTable.back().code);
    return symbolValue(text, dwContext, CanEnumTable.data());
}

const char* EnumToStr_CAN(int32_t value, int32_t categoryMask)
{
    return lookupUnitName(value, categoryMask, CanEnumTable.data());
}

uint32_t StrToEnum_CANFD(const char* text, uint32_t categoryMask)
{
    return symbolValue(text, categoryMask, CanEnumTable.data());
}

const char* EnumToStr_CANFD(int32_t value, int32_t categoryMask)
{
    return EnumToStr_CAN(value, categoryMask);
}
