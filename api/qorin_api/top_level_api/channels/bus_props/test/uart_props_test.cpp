/*
 * Exercises the UART property handlers, the dictionary that translates between words and codes,
 * and the path through target texts such as "BoardId0/uart1". The fixture puts channel 0 into NMEA
 * mode before each of its tests, because a setter refuses words that the mode left marked not
 * used. Tests then call handlers and read the numbered words of the channel record directly.
 * Several tests change words or the property document on the way, so the order of steps inside a
 * test matters.
 */
#include "qorin_api/top_level_api/channels/bus_props/uart_props.h"

#include "qorin_api/top_level_api/PropertyXML/uart_enum_table.h"
#include "qorin_api/top_level_api/channels/bus_props/bus_prop_tables.h"
#include "qorin_api/top_level_api/parameters/param_text/param_struct_str.h"
#include "qorin_api/model/result_codes/api_error_code.h"

#include "bus_props_fixture.h"
#include "bus_row_test_support.h"

namespace uart_props_test {

using bus_props_test::kNotUsed;

// A sentence row of board 0, with the name as the client wrote it.
int32_t setSentence(int32_t channel, const char* name, const std::string& value)
{
    // The same name picks the row and goes to the handler, so a name in capitals has to be
    // accepted in both places.
    return bus_rows::namedSetter(UartPropTable, name)(0, channel, name, value);
}
int32_t getSentence(const char* name, std::string& text)
{
    return bus_rows::namedGetter(UartPropTable, name)(0, 0, name, text);
}

class UartProps : public bus_props_test::BusProps {
protected:
    // Only channel 0 is loaded here. A test that needs NMEA words on channel 1 has to set the mode
    // there itself.
    UartProps() { EXPECT_EQ(SetChannelPropUARTMode_Str(0, 0, "nmea"), 0); }
    // Both lookups are checked, so a wrong index throws instead of reading a neighbouring word.
    int32_t& field(int channel, size_t index)
    {
        return record().m_uart_channels.at(static_cast<size_t>(channel)).words.at(index);
    }
};

TEST(UartDictionary, RowsAndLookups)
{
    EXPECT_EQ(UartEnumTable.size(), 62U);
    EXPECT_STREQ(UartEnumTable[26].name, "Auto");
    EXPECT_EQ(UartEnumTable[60].code, 0xFFFF);
    // The second argument is the kind, held in the upper half of the number. Letter case is
    // ignored, but the blank in the next call makes the word unknown.
    EXPECT_EQ(StrToEnum_UART("nmea", 0x10000), 2U);
    EXPECT_EQ(StrToEnum_UART("NMEA ", 0x10000), 0x7FFFF800U);
    EXPECT_EQ(StrToEnum_UART(nullptr, 0x10000), 0xFFFFU);
    // The same word has a code in one kind and an error value in another, so the caller must pass
    // the right kind.
    EXPECT_EQ(StrToEnum_UART("Auto", 0xE0000), 2U);
    EXPECT_EQ(StrToEnum_UART("Auto", 0), 0x7FFFF400U);
    // The two directions differ: "NoConfig" is unknown as a mode, while 0xFFFF reads as "NoConfig"
    // for the kinds tried below.
    EXPECT_EQ(StrToEnum_UART("NoConfig", 0x10000), 0x7FFFF800U);
    // The code may still carry its kind in the upper half: 0x10002 is kind 0x10000 with code 2.
    EXPECT_STREQ(EnumToStr_UART(0x10002, 0x10000), "NMEA");
    EXPECT_STREQ(EnumToStr_UART(0, 0x10000), "");
    EXPECT_STREQ(EnumToStr_UART(0x7FFFFC00, 0x90000), "PARAM_NOT_USED");
    EXPECT_STREQ(EnumToStr_UART(0xFFFF, 0x40000), "NoConfig");
    EXPECT_STREQ(EnumToStr_UART(0xFFFF, 0), "NoConfig");
    EXPECT_STREQ(EnumToStr_UART(3, 0xFFFF0000), "");
}

TEST_F(UartProps, ModeLoadsItsDefaults)
{
    EXPECT_EQ(field(0, QorinUartChannelBlock::kMode), 2);
    EXPECT_EQ(field(0, 2), 115200);
    EXPECT_EQ(field(0, 8), 3) << "ReceiverDynamic Normal";
    EXPECT_EQ(field(0, 9), kNotUsed) << "no PositionSmoothing in the mode";
    // Words 14 and 15 are the GGA message and its rate. A sentence's rate word directly follows
    // its message word.
    EXPECT_EQ(field(0, 14), 1);
    EXPECT_EQ(field(0, 15), 1);
    EXPECT_EQ(setSentence(0, "GGA_MSG", "disabled"), 0);
    EXPECT_EQ(field(0, 14), 0);

    // Raw mode has no GGA property, so loading it turns word 14 from 0 into the not-used mark, and
    // the next write gets a warning and stores nothing.
    EXPECT_EQ(SetChannelPropUARTMode_Str(0, 0, "Raw"), 0);
    EXPECT_EQ(field(0, QorinUartChannelBlock::kMode), 1);
    EXPECT_EQ(field(0, 14), kNotUsed);
    EXPECT_EQ(setSentence(0, "gga_msg", "Enabled"), WARNING_UART_NMEAMSG_NOT_USED);
    // An unknown mode is refused before anything is stored, so the Raw mode stays in force.
    EXPECT_EQ(SetChannelPropUARTMode_Str(0, 0, "Morse"), ERROR_UART_MODE_NOT_VALID);
    EXPECT_EQ(field(0, QorinUartChannelBlock::kMode), 1);

    // The document is edited first and the mode loaded again, because defaults reach the words
    // only at that moment. A text default cannot become a number and gives the not-used mark, and
    // 9.7 is cut to 9.
    mode(0, PropChannelUART, "NMEA")->at("SBAS")->elements.front().value = ValueVariant("Disabled");
    mode(0, PropChannelUART, "NMEA")->at("gsv_updaterate")->elements.front().value = ValueVariant(9.7F);
    EXPECT_EQ(SetChannelPropUARTMode_Str(0, 0, "NMEA"), 0);
    EXPECT_EQ(field(0, 10), kNotUsed) << "a text default";
    EXPECT_EQ(field(0, 21), 9);
}

TEST_F(UartProps, SettersAcceptOnlyListedValues)
{
    using Setter = int32_t (*)(int32_t, int32_t, const std::string&);
    // The stored column counts only where the result is 0. "57.6 kHz" is read correctly as 57600
    // but is not a listed rate, whereas "9600.5 Hz" fails as text. "-9600" is read modulo 2^32 as
    // 4294957696 and then refused by the list, and "4294967296" does not fit 32 bits. SBAS "Auto"
    // is the last accepted SBAS value, which the getter at the end reads back.
    const struct {
        Setter setter;
        size_t index;
        const char* text;
        int32_t result;
        int32_t stored;
    } cases[] = {
        {bus_rows::setter(UartPropTable, "Used"), 0, "yes", ERROR_UART_USED_NOT_VALID, 0},
        {bus_rows::setter(UartPropTable, "Used"), 0, "TRUE", 0, 1},
        {&SetChannelPropUARTBaudRate_Str, 2, "9600", 0, 9600},
        // A rate with a frequency unit, in any prefix, is a whole number of Hz.
        {&SetChannelPropUARTBaudRate_Str, 2, "115.2 kHz", 0, 115200},
        {&SetChannelPropUARTBaudRate_Str, 2, "0.0096 MHz", 0, 9600},
        {&SetChannelPropUARTBaudRate_Str, 2, "57.6 kHz", ERROR_UART_BAUD_RATE_NOT_VALID, 9600},
        {&SetChannelPropUARTBaudRate_Str, 2, "9600.5 Hz", ERR_PARAM_INVALID, 9600},
        {&SetChannelPropUARTBaudRate_Str, 2, "9.6 kV", ERR_PARAM_INVALID, 9600},
        {&SetChannelPropUARTBaudRate_Str, 2, "9.6 kHzs", ERR_PARAM_INVALID, 9600},
        {&SetChannelPropUARTBaudRate_Str, 2, "115200", 0, 115200},
        {&SetChannelPropUARTBaudRate_Str, 2, "115200 ", ERR_PARAM_INVALID, 115200},
        {&SetChannelPropUARTBaudRate_Str, 2, "0x1C200", ERR_PARAM_INVALID, 115200},
        {&SetChannelPropUARTBaudRate_Str, 2, "", ERR_PARAM_INVALID, 115200},
        {&SetChannelPropUARTBaudRate_Str, 2, "-9600", ERROR_UART_BAUD_RATE_NOT_VALID, 115200},
        {&SetChannelPropUARTBaudRate_Str, 2, "4294967296", ERR_PARAM_INVALID, 115200},
        {bus_rows::setter(UartPropTable, "SyncCounter"), 7, "10 MHzcount", 0, 4},
        {bus_rows::setter(UartPropTable, "SyncCounter"), 7, "none", ERROR_UART_SYNCCOUNTER_NOT_VALID, 1},
        {bus_rows::setter(UartPropTable, "SBAS"), 10, "Auto", 0, 2},
        {bus_rows::setter(UartPropTable, "SBAS"), 10, "PARAM_NOT_USED", ERROR_UART_PARAM_NOT_VALID, 1},
        {bus_rows::setter(UartPropTable, "ReceiverDynamic"), 8, "Highest", ERROR_UART_PARAM_NOT_VALID, 3},
        {bus_rows::setter(UartPropTable, "PositionSmoothing"), 9, "Glide", WARNING_UART_PARAM_NOT_USED, kNotUsed},
        {bus_rows::setter(UartPropTable, "VelocityType"), 11, "Doppler", WARNING_UART_PARAM_NOT_USED, kNotUsed},
    };
    for (const auto& c : cases) {
        // Taken anew for each case, since accepted values carry over to the following ones.
        const int32_t before = field(0, c.index);
        EXPECT_EQ(c.setter(0, 0, c.text), c.result) << c.text;
        EXPECT_EQ(field(0, c.index), c.result == 0 ? c.stored : before) << c.text;
    }
    // The board has two channels, so index 2 is refused although the record has room for four.
    EXPECT_EQ(SetChannelPropUARTBaudRate(0, 2, 9600), ERR_INVALID_CHANNEL_NO);
    field(1, 2) = kNotUsed;
    EXPECT_EQ(SetChannelPropUARTBaudRate(0, 1, 9600), ERROR_UART_BAUD_RATE_NOT_USED);
    std::string text;
    // The getter prints the word as a plain number, so the not-used mark 0x7FFFFC00 appears as
    // 2147482624.
    EXPECT_EQ(GetChannelPropUARTBaudRate_Str(0, 1, text), 0);
    EXPECT_EQ(text, "2147482624");
    EXPECT_EQ(bus_rows::getter(UartPropTable, "SBAS")(0, 0, text), 0);
    EXPECT_EQ(text, "Auto");
}

TEST_F(UartProps, SentenceRates)
{
    const struct {
        const char* text;
        int32_t result;
        int32_t stored;
    } cases[] = {
        {"5", 0, 5},
        {"5 Hz", 0, 5},      {"5Hz", 0, 5},     {"2 kHz", 0, 2000},
        {"5 V", ERROR_UART_NMEAUPDATERATE_NOT_VALID, 1},
        {"5 furlongs", ERROR_UART_NMEAUPDATERATE_NOT_VALID, 1},
        {"fast", ERROR_UART_NMEAUPDATERATE_NOT_VALID, 1},
        {"3 GHz", ERROR_UART_NMEAUPDATERATE_NOT_VALID, 1}, // no int holds it
        {"1e39", ERROR_UART_NMEAUPDATERATE_NOT_VALID, 1},
        {"65535", 0, 0xFFFF},
    };
    for (const auto& c : cases) {
        // Reset to 1 before each text, so a refused one must leave exactly 1 behind. "2 kHz" is
        // converted to 2000, and a unit that is no frequency is refused like an unreadable number.
        field(0, 13) = 1;
        EXPECT_EQ(setSentence(0, "zda_updaterate", c.text), c.result) << c.text;
        EXPECT_EQ(field(0, 13), c.stored) << c.text;
    }
    std::string text;
    EXPECT_EQ(getSentence("ZDA_UPDATERATE", text), 0);
    // As a rate 65535 is an ordinary number, while the same value in a message word reads as
    // "NoConfig" further down.
    EXPECT_EQ(text, "65535 Hz");
    field(0, 13) = kNotUsed;
    EXPECT_EQ(getSentence("zda_updaterate", text), 0);
    EXPECT_EQ(text, "PARAM_NOT_USED");
    EXPECT_EQ(setSentence(0, "zda_updaterate", "5"), WARNING_UART_NMEAUPDATERATE_NOT_USED);
    field(0, 12) = 0xFFFF;
    EXPECT_EQ(getSentence("zda_msg", text), 0);
    EXPECT_EQ(text, "NoConfig");
    // This setter knows the message names only, so the rate name of the same sentence is an
    // unknown target.
    BOARD_UART_CHANNEL_PROP_EX record {};
    EXPECT_EQ(SetChannelPropUARTNMEMsg(0, 0, "gga_updaterate", &record), ERR_TARGET_UNKNOWN);
    EXPECT_EQ(setSentence(7, "gga_msg", "Enabled"), ERR_UART_CHANNEL_NOT_VALID);
}

TEST_F(UartProps, ThroughTheTargetsOfTheTable)
{
    const ScopedPropHandlerTable rows(12, UartPropTable);
    EXPECT_EQ(UartPropTable.size(), 23U);
    EXPECT_STREQ(UartPropTable[8].name, "zda_msg");
    EXPECT_EQ(UartPropTable[8].setter.handlerForm, 2);
    EXPECT_STREQ(UartPropTable[21].name, "vtg_updaterate");
    // The constructor loaded NMEA on channel 0 alone, so channel 1 gets it here before the group
    // write below reaches both.
    EXPECT_EQ(InternalSetParamStruct_str("BoardId0/uart1", "MODE", "NMEA"), 0);
    EXPECT_EQ(InternalSetParamStruct_str("BoardId0/uartall", "gga_msg", "Disabled"), 0);
    EXPECT_EQ(field(0, 14), 0);
    EXPECT_EQ(field(1, 14), 0);
    std::string text;
    EXPECT_EQ(InternalGetParamStruct_str("BoardId0/uart1", "Gga_Msg", text), 0);
    EXPECT_EQ(text, "Disabled");
    // "zda" is only part of a sentence's name and matches no row.
    EXPECT_EQ(InternalSetParamStruct_str("BoardId0/uart0", "zda", "1"), ERR_TARGET_UNKNOWN);
    EXPECT_EQ(InternalSetParamStruct_str("BoardId0/uart0", "ReceiverType", "tc20"), ERR_TARGET_UNKNOWN);

    std::vector<int32_t> list;
    // 100000 asks for all channels, 2 is past the last one, and 100001 ends in the answer for a
    // function that is not implemented.
    EXPECT_EQ(GetUartChannelIndexList(&list, 0, 100000), 0);
    EXPECT_EQ(list, (std::vector<int32_t> {0, 1}));
    EXPECT_EQ(GetUartChannelIndexList(&list, 0, 2), ERR_UART_CHANNEL_NOT_VALID);
    EXPECT_EQ(GetUartChannelIndexList(&list, 0, 100001), ERR_FUNCTION_NOT_IMPLEMENTED);
    EXPECT_EQ(GetUartChannelIndexList(&list, 129, 0), ERR_BOARD_NOT_FOUND);
    // Without UART channels, asking for all of them still succeeds and gives an empty list.
    record().m_channel_counts.uart = 0;
    EXPECT_EQ(GetUartChannelIndexList(&list, 0, 100000), 0);
    EXPECT_TRUE(list.empty());
}

} // namespace uart_props_test
