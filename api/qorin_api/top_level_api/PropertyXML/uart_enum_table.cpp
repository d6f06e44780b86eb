/*
 * Holds the UART words with their codes and translates both ways, text to number and number to
 * text. Both functions hand the same table to a shared lookup and differ just in the direction of
 * the search.
 */
#include "qorin_api/top_level_api/PropertyXML/uart_enum_table.h"

#include "qorin_api/top_level_api/PropertyXML/symbol_table_lookup.h"

// Several words stand under more than one kind, so the context decides: Disabled is 1 under
// 0xD0000 but 0 under 0x30000. The declaration in the header gives the array external linkage,
// which constexpr alone would not.
constexpr std::array<SymbolTableRow, 62> UartEnumTable {{
    {0x10001, "Raw"},
    {0x10002, "NMEA"},
    {0x20000, "False"},
    {0x20001, "True"},
    // receiver types
    {0xA0001, "ns"},
    {0xA0002, "tc20"},
    {0xA0003, "tc100"},
    {0xA0004, "nv08c"},
    {0xA0005, "oem719_20"},
    {0xA0006, "oem719_100"},
    {0xA0007, "cc2_receiver"},
    // "SyncCounter"
    {0xB0001, "SampleCount"},
    {0xB0002, "1 MHzcount"},
    {0xB0003, "none"},
    {0xB0004, "10 MHzcount"},
    // "ReceiverDynamic"
    {0xC0001, "Stationary"},
    {0xC0002, "Automotive"},
    {0xC0003, "Normal"},
    {0xC0004, "High"},
    {0xC0005, "Highest"},
    {0xC0006, "Automatic"},
    {0xCFFFF, "NoConfig"},
    // "PositionSmoothing"
    {0xD0001, "Disabled"},
    {0xD0002, "Normal"},
    {0xD0003, "Glide"},
    // "SBAS"
    {0xE0001, "Disabled"},
    {0xE0002, "Auto"},
    {0xE0003, "Any"},
    {0xE0004, "WAAS"},
    {0xE0005, "EGNOS"},
    {0xE0006, "MSAS"},
    {0xE0007, "GAGAN"},
    {0xE0008, "QZSS"},
    // "VelocityType"
    {0xF0001, "Position"},
    {0xF0002, "Doppler"},
    // the seven NMEA sentences, zda to vtg
    {0x30000, "Disabled"},
    {0x30001, "Enabled"},
    {0x3FFFF, "NoConfig"},
    {0x40000, "Disabled"},
    {0x40001, "Enabled"},
    {0x4FFFF, "NoConfig"},
    {0x50000, "Disabled"},
    {0x50001, "Enabled"},
    {0x5FFFF, "NoConfig"},
    {0x60000, "Disabled"},
    {0x60001, "Enabled"},
    {0x6FFFF, "NoConfig"},
    {0x70000, "Disabled"},
    {0x70001, "Enabled"},
    {0x7FFFF, "NoConfig"},
    {0x80000, "Disabled"},
    {0x80001, "Enabled"},
    {0x8FFFF, "NoConfig"},
    {0x90000, "Disabled"},
    {0x90001, "Enabled"},
    {0x9FFFF, "NoConfig"},
    // every kind
    {0x7FFFF800, "PARAM_NOT_KNOWN"},
    {0x7FFFFC00, "PARAM_NOT_USED"},
    {0x7FFFF400, "Auto"},
    {0x7FFFF200, "Off"},
    // the update rates
    {0x0000FFFF, "NoConfig"},
    {0x7FFFF800, ""},
}};

// No row count is passed, so the closing row has to stay last. For example, tc20 under 0xA0000
// gives 2.
uint32_t StrToEnum_UART(const char* text, uint32_t context)
{
    return symbolValue(text, context, UartEnumTable.data());
}

// The casts keep the bits and change just the sign: 0xFFFF0000 goes in as -65536. The value 2
// under 0xA0000 gives tc20.
const char* EnumToStr_UART(uint32_t value, uint32_t context)
{
    return lookupUnitName(static_cast<int32_t>(value), static_cast<int32_t>(context), UartEnumTable.data());
}
