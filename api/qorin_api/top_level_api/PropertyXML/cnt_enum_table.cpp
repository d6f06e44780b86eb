/*
 * Translates between the counter words of the property documents and their numeric codes. Both
 * directions search the same table through the shared lookups, with a kind in the upper 16 bits to
 * narrow the search. The table is handed out as a bare pointer without a length, so the closing
 * row with the empty name must stay last.
 */
#include "qorin_api/top_level_api/PropertyXML/cnt_enum_table.h"

#include "qorin_api/top_level_api/PropertyXML/symbol_table_lookup.h"

// The same word may occur in several kinds, so the context decides: "Period" is 3 within 0x10000
// (mode) but 0 within 0x130000 ("Mode_Sub"). Codes are neither sorted nor gapless (0x2000B stands
// before 0x2000A, and 0x20017 is absent), so a row cannot be found by computing its index from the
// code. "Auto" is listed both as 0x140003 and as a word of every kind; keep the special rows
// behind the specific ones.
constexpr std::array<SymbolTableRow, 83> CntEnumTable {{
    // counter modes
    {0x10001, "Events"},
    {0x10002, "GatedEvents"},
    {0x10003, "Period"},
    {0x10004, "PulseWidth"},
    {0x10005, "TwoPulseEdgeSep"},
    {0x10006, "Encoder"},
    {0x10007, "Up/Down"},
    // "Used"
    {0x160001, "True"},
    {0x160000, "False"},
    // input sources
    {0x20001, "Trig0"},
    {0x20002, "Trig1"},
    {0x20003, "Trig2"},
    {0x20004, "Trig3"},
    {0x20005, "Trig4"},
    {0x20006, "Trig5"},
    {0x20007, "Trig6"},
    {0x20008, "Trig7"},
    {0x20009, "StarHub"},
    {0x2000B, "AcqSync"},
    {0x2000A, "AUX"},
    {0x2000C, "AcqStart"},
    {0x2000D, "PLL_CLK"},
    {0x2000E, "ACQ_CLK"},
    {0x2000F, "MCLK"},
    {0x20010, "IntSig0"},
    {0x20011, "IntSig1"},
    {0x20012, "CLK10"},
    {0x20013, "CLK12M8"},
    {0x20014, "Input_A"},
    {0x20015, "Input_B"},
    {0x20016, "Input_Z"},
    {0x2001A, "40MHz"},
    {0x2001F, "50MHz"},
    {0x2002B, "Input_AI1"},
    {0x2001B, "Input_AI3"},
    {0x2001C, "Input_AI4"},
    {0x2001D, "Input_AI7"},
    {0x2001E, "Input_AI8"},
    {0x20020, "DI1"},
    {0x20021, "DI2"},
    {0x20022, "DI3"},
    {0x20023, "DI4"},
    {0x20024, "DI5"},
    {0x20025, "DI6"},
    {0x20026, "DI7"},
    {0x20027, "DI8"},
    {0x20028, "PPS"},
    {0x20029, "PPS_REC"},
    {0x2002A, "CONV_CLK"},
    // "Inverted_A/B/Z"
    {0x30000, "False"},
    {0x30001, "True"},
    // "CountDown"
    {0x60000, "False"},
    {0x60001, "True"},
    // "Reset"
    {0x70000, "False"},
    {0x70001, "True"},
    {0x70002, "OnReStart"},
    {0x70003, "OnSignal"},
    // "RepeatLastValue"
    {0x100000, "False"},
    {0x100001, "True"},
    // "EncoderMode"
    {0x110000, "X1"},
    {0x110001, "X2"},
    {0x110002, "X4"},
    {0x110003, "A-Up/B-Down"},
    // "EncoderReset": bit 4 the level of A, bit 0 that of B
    {0x120000, "A_Low and B_Low"},
    {0x120010, "A_High and B_Low"},
    {0x120001, "A_Low and B_High"},
    {0x120011, "A_High and B_High"},
    // "Mode_Sub"
    {0x130000, "Period"},
    {0x130001, "TwoPulseEdgeSep"},
    {0x130002, "Frequency"},
    // "Source_Sub"
    {0x140000, "Event_Main"},
    {0x140001, "Time_Main"},
    {0x140002, "Encoder_Main"},
    {0x140003, "Auto"},
    // "SupportTEDS"
    {0x150000, "False"},
    {0x150001, "True"},
    // "UsedSub" as the document reader maps it
    {0x170000, "False"},
    {0x170001, "True"},
    // every kind
    {0x7FFFF800, "PARAM_NOT_KNOWN"},
    {0x7FFFFC00, "PARAM_NOT_USED"},
    {0x7FFFF400, "Auto"},
    {0x7FFFF200, "Off"},
    {0x7FFFF800, ""},
}};

// Points at the first row of static data: valid for the whole run of the program and not to be
// freed. Callers walking it must stop at the row with the empty name, as no length comes with it.
const SymbolTableRow* GetCntEnumDictionary()
{
    return CntEnumTable.data();
}

// A null text is not caught here but passed on to symbolValue, unlike in StrToEnum_CAN.
uint32_t StrToEnum_Cnt(const char* text, uint32_t dwContext)
{
    return symbolValue(text, dwContext, CntEnumTable.data());
}

// The reverse of StrToEnum_Cnt: code 0x120011 within kind 0x120000 gives "A_High and B_High".
const char* EnumToStr_Cnt(int32_t code, int32_t categoryMask)
{
    return lookupUnitName(code, categoryMask, CntEnumTable.data());
}
