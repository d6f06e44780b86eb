/*
 * Tests the CAN channel properties from the name table up to the text targets. Most tests seed
 * words of the channel record directly, call a setter or getter found by its row name, then
 * compare the result code, the stored word and the change flag. The flag shows whether a call
 * really changed something, so tests clear it before a call whose effect they want to see. The
 * last test registers the whole table and goes through "BoardId0/..." paths instead.
 */
#include "qorin_api/top_level_api/channels/bus_props/can_props.h"

#include "qorin_api/top_level_api/PropertyXML/can_enum_table.h"
#include "qorin_api/top_level_api/channels/bus_props/bus_prop_tables.h"
#include "qorin_api/top_level_api/parameters/param_text/param_struct_str.h"
#include "qorin_api/model/result_codes/api_error_code.h"

#include "bus_props_fixture.h"
#include "bus_row_test_support.h"

namespace can_props_test {

using bus_props_test::kNotUsed;

class CanProps : public bus_props_test::BusProps {
protected:
    // Both helpers return references into the live record, so a test can seed a word without the
    // setter's checks and without raising the flag.
    QorinCanChannelProps& channel(int n) { return record().m_can_channels.at(static_cast<size_t>(n)); }
    uint8_t& flag(int n) { return record().canChanged.at(static_cast<size_t>(n)); }
};

TEST(CanDictionary, RowsAndLookups)
{
    EXPECT_EQ(CanEnumTable.size(), 23U);
    // A code holds the category in its upper half and the value in its lower: 0x60001 is value 1
    // of category 6, and the lookup of 2 in 0x60000 below finds the next row, "10 MHzCount".
    EXPECT_EQ(CanEnumTable[8].code, 0x60001);
    EXPECT_STREQ(CanEnumTable[9].name, "10 MHzCount");
    EXPECT_STREQ(CanEnumTable[17].name, "OnPoll");
    EXPECT_STREQ(CanEnumTable[22].name, "");
    EXPECT_EQ(StrToEnum_CAN("true", 0x40000), 1U);
    EXPECT_EQ(StrToEnum_CAN("True", kCanKindAny), 1U) << "the first row of any category";
    EXPECT_EQ(StrToEnum_CAN("PARAM_NOT_USED", 0x30000), 0x7FFFFC00U);
    // An unknown text has a code of its own, different from the one for PARAM_NOT_USED, so callers
    // can tell the two apart.
    EXPECT_EQ(StrToEnum_CAN("Fast", 0x10000), 0x7FFFF800U);
    EXPECT_STREQ(EnumToStr_CAN(2, 0x60000), "10 MHzCount");
    EXPECT_STREQ(EnumToStr_CAN(0, 0x60000), "") << "category 6 has no value 0";
    EXPECT_STREQ(EnumToStr_CAN(kNotUsed, 0x20000), "PARAM_NOT_USED");
    EXPECT_EQ(StrToEnum_CANFD(nullptr, 0x10000), 0xFFFFU);
    EXPECT_STREQ(EnumToStr_CANFD(1, 0xA0000), "OnPoll");
}

TEST_F(CanProps, BaudRateKeepsTheRequestWithinATolerance)
{
    const struct {
        const char* text;
        uint32_t reached;
        int32_t result;
        int32_t stored;
    } cases[] = {
        {"500000", 500000, 0, 500000},
        {"500000", 501000, 0, 500000},                                 // 0.2 %
        {"500000", 502000, WARNING_CANFD_BAUDRATE_ADJUSTED, 502000},   // 0.4 %
        {"400000", 401000, 0, 400000},                                 // exactly 0.25 %
        {"500k", 500, ERROR_CAN_BAUDRATE_NOT_VALID, 125000},           // 500, below the limits
        {"abc", 0, ERROR_CAN_BAUDRATE_NOT_VALID, 125000},
        {"True", 1, ERROR_CAN_BAUDRATE_NOT_VALID, 125000},
        {" 250000", 250000, 0, 250000},
    };
    for (const auto& c : cases) {
        // No case asks for 125000, so finding it afterwards proves that nothing was stored, and
        // the flag expected below can be derived from it.
        channel(0).baudRate = 125000;
        flag(0) = 0;
        // The key is the number at the start of the text: atoi skips the blank in " 250000" and
        // stops at the k of "500k". The pairs for 1 and 500 make these low rates reachable, so it
        // is the lower limit of 10000 that refuses them, not the backend.
        can().reachable = {{static_cast<uint32_t>(std::atoi(c.text)), c.reached}, {1, 1}, {500, 500}};
        EXPECT_EQ(bus_rows::setter(CanPropTable, "baudrate")(0, 0, c.text), c.result) << c.text << " " << c.reached;
        EXPECT_EQ(channel(0).baudRate, c.stored) << c.text << " " << c.reached;
        EXPECT_EQ(flag(0), c.stored != 125000 ? 1 : 0) << c.text;
    }
    // 300000 lies within the limits, so the request gets as far as the backend, as the recorded
    // query shows, and fails there with a different code from that of a bad text.
    can().reachable.clear();
    EXPECT_EQ(bus_rows::setter(CanPropTable, "baudrate")(0, 0, "300000"), ERROR_CANFD_BAUDRATE_NOT_VALID) << "no timing reaches it";
    EXPECT_EQ(can().rateQueries.back(), (qn_testing::FakeCANBackend::RateQuery {300000, 0, 0}));
    // A word marked as not used is refused before the text is judged; otherwise "abc" would answer
    // ERROR_CAN_BAUDRATE_NOT_VALID as above.
    channel(1).baudRate = kNotUsed;
    EXPECT_EQ(bus_rows::setter(CanPropTable, "baudrate")(0, 1, "abc"), ERROR_CAN_BAUDRATE_NOT_USED);
    EXPECT_EQ(bus_rows::setter(CanPropTable, "baudrate")(129, 0, "500000"), ERR_BOARD_NOT_FOUND);
}

TEST_F(CanProps, EnumeratedSettersCheckTheModesElements)
{
    using Setter = int32_t (*)(int32_t, int32_t, const std::string&);
    const struct {
        Setter setter;
        // A pointer to member names the word that the setter is expected to touch, so one loop can
        // seed and check them all.
        int32_t QorinCanChannelProps::*word;
        int32_t before;
        const char* text;
        int32_t result;
        int32_t after;
    } cases[] = {
        {bus_rows::setter(CanPropTable, "termination"), &QorinCanChannelProps::termination, 0, "TRUE", 0, 1},
        {bus_rows::setter(CanPropTable, "listenonly"),
         &QorinCanChannelProps::listenOnly, 0, "1", ERROR_CAN_LISTENONLY_NOT_VALID, 0},
        {bus_rows::setter(CanPropTable, "listenonly"), &QorinCanChannelProps::listenOnly, kNotUsed, "True",
         ERROR_CAN_LISTENONLY_NOT_USED, kNotUsed},
        {bus_rows::setter(CanPropTable, "synccounter"), &QorinCanChannelProps::syncCounter, 1, "10 MHzCount", 0, 2},
        {bus_rows::setter(CanPropTable, "synccounter"),
         &QorinCanChannelProps::syncCounter, 1, "0", ERROR_CAN_SYNCCOUNTER_NOT_VALID,
         1},
        {bus_rows::setter(CanPropTable, "phylayer"), &QorinCanChannelProps::phyLayer, 0, "highspeed", 0, 0},
        {bus_rows::setter(CanPropTable, "loopback"), &QorinCanChannelProps::loopback, 1, "False", 0, 0},
        {bus_rows::setter(CanPropTable, "WriteFrameRetransmit"),
         &QorinCanChannelProps::writeFrameRetransmit, kNotUsed, "True",
         ERROR_CAN_WRITEFRAMERETRANSMIT_NOT_USED, kNotUsed},
        {bus_rows::setter(CanPropTable, "used"), &QorinCanChannelProps::used, 1, "1", ERROR_CAN_USED_NOT_VALID, 1},
        {bus_rows::setter(CanPropTable, "used"),
         &QorinCanChannelProps::used, 1, "PARAM_NOT_USED", ERROR_CAN_USED_NOT_VALID, 1},
        {bus_rows::setter(CanPropTable, "used"), &QorinCanChannelProps::used, 1, "false", 0, 0},
    };
    // Names match in any case, "TRUE" as well as "highspeed", but a number such as "1" is refused
    // even where it equals a stored value. A set that finds its value already there, like
    // "highspeed" on 0, answers 0 and leaves the flag clear.
    for (const auto& c : cases) {
        channel(1).*c.word = c.before;
        flag(1) = 0;
        EXPECT_EQ(c.setter(0, 1, c.text), c.result) << c.text;
        EXPECT_EQ(channel(1).*c.word, c.after) << c.text;
        EXPECT_EQ(flag(1), c.before != c.after ? 1 : 0) << c.text;
    }
    // The text is valid here and only the node is gone, which answers an internal error and not
    // ERROR_CAN_PHYLAYER_NOT_VALID. Channel 0 is used, so the cases above on channel 1 are not
    // affected.
    mode(0, PropChannelCAN, "HighSpeed")->erase("PhyLayer");
    EXPECT_EQ(bus_rows::setter(CanPropTable, "phylayer")(0, 0, "HighSpeed"), ERR_INTERNAL_ERROR);
}

TEST_F(CanProps, StatusMessagesStoresKnownWordsWithTheFlag)
{
    EXPECT_EQ(bus_rows::namedSetter(CanPropTable, "StatusMessages")(0, 0, "StatusMessages", "OnPoll"), 0);
    EXPECT_EQ(channel(0).statusMessages, 1);
    EXPECT_EQ(flag(0), 1);
    // Cleared once for the two calls that follow: neither the refused word nor the repeated one
    // may raise it again.
    flag(0) = 0;
    EXPECT_EQ(bus_rows::namedSetter(CanPropTable, "StatusMessages")(0, 0, "StatusMessages", "sometimes"),
              ERR_INVALID_VALUE);
    EXPECT_EQ(channel(0).statusMessages, 1);
    EXPECT_EQ(bus_rows::namedSetter(CanPropTable, "StatusMessages")(0, 0, "StatusMessages", "onpoll"), 0);
    EXPECT_EQ(flag(0), 0) << "nothing changed";
}

TEST_F(CanProps, ModeLoadsTheDefaults)
{
    PropertyMap& m = *mode(0, PropChannelCAN, "HighSpeed");
    m["ListenOnly"]->elements.front().value = ValueVariant("False"); // a text: no usable kind
    // The fraction is cut off, not rounded: 250000.7 must load as 250000, not as 250001.
    m["BaudRate"]->elements.front().value = ValueVariant(250000.7F);
    m.erase("Termination");
    // Two seeds that no default equals: 7 must survive the mode set, while the 1 in used must be
    // replaced.
    channel(0).phyLayer = 7;
    channel(0).used = 1;
    EXPECT_EQ(SetChannelPropCANMode_Str(0, 0, "highspeed"), 0);
    EXPECT_EQ(channel(0).mode, 0);
    EXPECT_EQ(channel(0).baudRate, 250000);
    EXPECT_EQ(channel(0).listenOnly, kNotUsed);
    EXPECT_EQ(channel(0).termination, kNotUsed);
    EXPECT_EQ(channel(0).used, kNotUsed) << "the mode has no \"Used\"";
    // The fixture lists the values 1 and 2 with the first as default, so 1 is loaded over the
    // earlier word.
    EXPECT_EQ(channel(0).syncCounter, 1);
    EXPECT_EQ(channel(0).phyLayer, 7) << "not loaded";
    EXPECT_EQ(flag(0), 1);
    // The missing node left the word marked as not used, and from then on the setter refuses even
    // a valid text.
    EXPECT_EQ(bus_rows::setter(CanPropTable, "termination")(0, 0, "True"), ERROR_CAN_TERMINATION_NOT_USED);
    EXPECT_EQ(SetChannelPropCANMode_Str(0, 0, "Fast"), ERROR_CAN_MODE_NOT_VALID);
}

TEST_F(CanProps, GettersNameTheStoredWords)
{
    std::string text = "before";
    EXPECT_EQ(bus_rows::getter(CanPropTable, "synccounter")(0, 0, text), 0);
    // The call succeeds and still replaces "before" with an empty text: a stored value without a
    // name is no error for a getter.
    EXPECT_EQ(text, "") << "category 6 has no value 0";
    channel(0).syncCounter = 2;
    channel(0).statusMessages = 1;
    channel(0).baudRate = 1000000;
    channel(1).baudRate = kNotUsed;
    // Not the value of "HighSpeed", which is 0; the mode getter is expected to answer "HighSpeed"
    // all the same.
    channel(1).mode = 5;
    const struct {
        int32_t (*getter)(int32_t, int32_t, std::string&);
        int channel;
        const char* text;
    } cases[] = {
        {bus_rows::getter(CanPropTable, "synccounter"), 0, "10 MHzCount"},
        {bus_rows::getter(CanPropTable, "StatusMessages"), 0, "OnPoll"},
        {bus_rows::getter(CanPropTable, "baudrate"), 0, "1000000"},
        {bus_rows::getter(CanPropTable, "baudrate"), 1, "PARAM_NOT_USED"},
        {bus_rows::getter(CanPropTable, "mode"), 1, "HighSpeed"},
        {bus_rows::getter(CanPropTable, "used"), 1, "True"},
        {bus_rows::getter(CanPropTable, "phylayer"), 1, "HighSpeed"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.getter(0, c.channel, text), 0) << c.text;
        EXPECT_EQ(text, c.text);
    }
    EXPECT_EQ(bus_rows::getter(CanPropTable, "listenonly")(129, 0, text), ERR_BOARD_NOT_FOUND);
}

TEST_F(CanProps, ThroughTheTargetsOfTheTable)
{
    // Needs its name: an unnamed temporary would be destroyed at the end of this statement, before
    // the calls by path below.
    const ScopedPropHandlerTable rows(10, CanPropTable);
    EXPECT_EQ(CanPropTable.size(), 11U);
    EXPECT_STREQ(CanPropTable[9].name, "StatusMessages");
    EXPECT_EQ(CanPropTable[9].setter.handlerForm, 2);
    EXPECT_EQ(InternalSetParamStruct_str("BoardId0/CAN0", "bitrate", "500000"), ERR_CAN_ITEM_NOT_VALID);
    // One call through "canall" reaches both channels, which the two words checked next confirm.
    EXPECT_EQ(InternalSetParamStruct_str("BoardId0/canall", "Termination", "True"), 0);
    EXPECT_EQ(channel(0).termination, 1);
    EXPECT_EQ(channel(1).termination, 1);
    std::string text;
    EXPECT_EQ(InternalGetParamStruct_str("BoardId0/CAN1", "SyncCounter", text), 0);
    EXPECT_EQ(text, "");

    std::vector<int32_t> list;
    EXPECT_EQ(GetCANChannelIndexList(&list, 0, -1), 0);
    EXPECT_EQ(list, (std::vector<int32_t> {0, 1}));
    // The board has two channels, so 4 is refused, and the list filled by the call before must
    // come back empty.
    EXPECT_EQ(GetCANChannelIndexList(&list, 0, 4), ERR_CAN_CHANNEL_NOT_VALID);
    EXPECT_TRUE(list.empty());
    EXPECT_EQ(GetCANChannelIndexList(&list, 0, 100001), ERR_CAN_CHANNEL_NOT_VALID);
    // 100000 addresses all channels, while 100001 was refused just before. With a count of 9 the
    // list stops at 4 entries, so no index beyond the channel records is handed out.
    record().m_channel_counts.can = 9; // a count beyond the records
    EXPECT_EQ(GetCANChannelIndexList(&list, 0, 100000), 0);
    EXPECT_EQ(list.size(), 4U);
}

} // namespace can_props_test
