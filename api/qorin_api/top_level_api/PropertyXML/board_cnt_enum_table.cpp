#include "qorin_api/top_level_api/PropertyXML/board_cnt_enum_table.h"

#include "qorin_api/top_level_api/PropertyXML/symbol_table_lookup.h"

constexpr std::array<SymbolTableRow, 83> BoardCntEnumTable {{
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
    {0x2000C, "High"},
    {0x200F0, "Low"},
    {0x200FF, "TRIG0"},
    {0x20100, "TRIG1"},
    {0x20200, "TRIG2"},
    {0x20300, "TRIG3"},
    {0x20400, "TRIG4"},
    {0x20500, "TRIG5"},
    {0x20600, "TRIG6"},
    {0x20700, "TRIG7"},
    {0x20800, "STAR_HUB"},
    {0x20900, "ACQ_SYNC"},
    {0x20A00, "AUX"},
    {0x20B00, "ACQ_Start"},
    {0x20D00, "PLL_CLK"},
    {0x20E00, "ACQ_CLK"},
    {0x20F00, "MCLK"},
    {0x21000, "IntSig0"},
    {0x21100, "IntSig1"},
    {0x21200, "CLK10"},
    {0x21400, "12.8MHz"},
    {0x21600, "IRIG_IO"},
    {0x21700, "PPS"},
    {0x21800, "ExtSync00"},
    {0x21900, "ExtSync01"},
    {0x21A00, "ExtSync02"},
    {0x21B00, "ExtSync03"},
    {0x21C00, "PTP_CLK"},
    {0x21D00, "PPS_REC"},
    {0x21E00, "CONV_CLK"},
    {0x21F00, "FPGA_TEMP_SENSOR"},
    {0x22000, "FIFO"},
    {0x22100, "DI1"},
    {0x22200, "DI2"},
    {0x22300, "DI3"},
    {0x22400, "DI4"},
    {0x22500, "DI5"},
    {0x22600, "DI6"},
    {0x22700, "DI7"},
    {0x22800, "DI8"},
    // "Inverted_A", "Inverted_B", "Inverted_Z"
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
    // "UsedSub"
    {0x170000, "False"},
    {0x170001, "True"},
    // "SupportTEDS"
    {0x150000, "False"},
    {0x150001, "True"},
    // every kind
    {0x7FFFF800, "PARAM_NOT_KNOWN"},
    {0x7FFFFC00, "PARAM_NOT_USED"},
    {0x7FFFF400, "Auto"},
    {0x7FFFF200, "Off"},
    {0x7FFFF800, ""},
}};

const SymbolTableRow* GetBdCntEnumDictionary()
{
    return BoardCntEnumTable.data();
}

uint32_t StrToEnum_BdCnt(const char* text, uint32_t dwContext)
{
    if (text == nullptr)
        return static_cast<uint32_t>(BoardCntEnumTable.back().code);
    return symbolValue(text, dwContext, BoardCntEnumTable.data());
}

const char* EnumToStr_BdCnt(int32_t code, int32_t dwContext)
{
    return lookupUnitName(code, dwContext, BoardCntEnumTable.data());
}
