/*
 * Exercises the CAN FD rows of the property table, from single handlers up to target texts such as
 * "BoardId0/CANFD0". Tests write words straight into the channel record of board 0, call a handler
 * and compare the word, the result code and the channel's changed flag, which a setter raises when
 * the stored word really changes. Loading a mode overwrites many words at once and rebuilds both
 * timing lists, so the test for it prepares the mode's property map beforehand.
 */
#include "qorin_api/top_level_api/channels/bus_props/canfd_props.h"

#include "qorin_api/top_level_api/channels/bus_props/bus_prop_tables.h"
#include "qorin_api/top_level_api/parameters/param_text/param_struct_str.h"
#include "qorin_api/model/result_codes/api_error_code.h"

#include "bus_props_fixture.h"
#include "bus_row_test_support.h"

namespace canfd_props_test {

using bus_props_test::kNotUsed;

// A timing row's getter on channel 0 of board 0, with the name as the client wrote it.
int32_t getTiming(const char* row, const char* name, std::string& text)
{
    // The name travels separately from the row because the answer depends on its exact letter
    // case.
    return bus_rows::namedGetter(CanFdPropTable, row)(0, 0, name, text);
}

class CanFdProps : public bus_props_test::BusProps {
protected:
    QorinCanFdChannelProps& channel(int n) { return record().m_canfd_channels.at(static_cast<size_t>(n)); }
    uint8_t& flag(int n) { return record().canFdChanged.at(static_cast<size_t>(n)); }
};

TEST_F(CanFdProps, EnumeratedSettersCheckTheModesElements)
{
    using Setter = int32_t (*)(int32_t, int32_t, const std::string&);
    // The pointer to member lets one loop check a different word in each case. Where the setter
    // refuses, before and after are equal, since a refusal must leave the word alone.
    const struct {
        Setter setter;
        int32_t QorinCanFdChannelProps::*word;
        int32_t before;
        const char* text;
        int32_t result;
        int32_t after;
    } cases[] = {
        {bus_rows::setter(CanFdPropTable, "listenonly"), &QorinCanFdChannelProps::listenOnly, 0, "true", 0, 1},
        {bus_rows::setter(CanFdPropTable, "listenonly"), &QorinCanFdChannelProps::listenOnly, kNotUsed, "True",
         ERROR_CANFD_LISTENONLY_NOT_USED, kNotUsed},
        {bus_rows::setter(CanFdPropTable, "synccounter"), &QorinCanFdChannelProps::syncCounter, 1, "10 MHzCount", 0, 2},
        {bus_rows::setter(CanFdPropTable, "synccounter"), &QorinCanFdChannelProps::syncCounter, 1, "0",
         ERROR_CANFD_SYNCCOUNTER_NOT_VALID, 1},
        {bus_rows::setter(CanFdPropTable, "termination"), &QorinCanFdChannelProps::termination, 1, "True", 0, 1},
        {bus_rows::setter(CanFdPropTable, "loopback"), &QorinCanFdChannelProps::loopback, 0, "Off",
         ERROR_CANFD_LOOPBACK_NOT_VALID, 0},
        {bus_rows::setter(CanFdPropTable, "WriteFrameRetransmit"),
         &QorinCanFdChannelProps::writeFrameRetransmit, 0, "True", 0, 1},
        {bus_rows::setter(CanFdPropTable, "phylayer"), &QorinCanFdChannelProps::phyLayer, kNotUsed, "HighSpeed",
         ERROR_CANFD_PHYLAYER_NOT_USED, kNotUsed},
        {bus_rows::setter(CanFdPropTable, "used"),
         &QorinCanFdChannelProps::used, 1, "1", ERROR_CANFD_USED_NOT_VALID, 1},
        {bus_rows::setter(CanFdPropTable, "used"), &QorinCanFdChannelProps::used, 0, "TRUE", 0, 1},
    };
    // The word is preset and the flag cleared for each case, so no case depends on the one before
    // it.
    for (const auto& c : cases) {
        channel(1).*c.word = c.before;
        flag(1) = 0;
        EXPECT_EQ(c.setter(0, 1, c.text), c.result) << c.text;
        EXPECT_EQ(channel(1).*c.word, c.after) << c.text;
        // The flag follows the change and not the call: "True" on a termination that is already 1
        // succeeds and leaves the flag at 0.
        EXPECT_EQ(flag(1), c.before != c.after ? 1 : 0) << c.text;
    }
    EXPECT_EQ(bus_rows::setter(CanFdPropTable, "listenonly")(129, 0, "True"), ERR_BOARD_NOT_FOUND);
}

TEST_F(CanFdProps, UncheckedStoresRefuseUnknownWords)
{
    // These handlers also take the property name, hence the other lookup helper.
    EXPECT_EQ(bus_rows::namedSetter(CanFdPropTable, "TxSelfAcknowledge")(0, 0, "TxSelfAcknowledge", "True"), 0);
    EXPECT_EQ(channel(0).txAcknowledge, 1);
    EXPECT_EQ(flag(0), 1);
    flag(0) = 0;
    // An unknown word gives the general invalid-value code here, where the enumerated setters
    // above have a code for each property.
    EXPECT_EQ(bus_rows::namedSetter(CanFdPropTable, "TxSelfAcknowledge")(0, 0, "TxSelfAcknowledge", "maybe"),
              ERR_INVALID_VALUE);
    EXPECT_EQ(bus_rows::namedSetter(CanFdPropTable, "StatusMessages")(0, 0, "StatusMessages", "nope"),
              ERR_INVALID_VALUE);
    EXPECT_EQ(channel(0).txAcknowledge, 1);
    EXPECT_EQ(channel(0).statusMessages, 0);
    // The word is 0 already, so the call succeeds without raising the flag that was cleared above.
    EXPECT_EQ(bus_rows::namedSetter(CanFdPropTable, "StatusMessages")(0, 0, "StatusMessages", "False"), 0);
    EXPECT_EQ(flag(0), 0) << "nothing changed";
}

TEST_F(CanFdProps, ModeLoadsTheDefaultsAndRebuildsBothLists)
{
    // The reference leads into the mode's own map, so the erased property is missing when the mode
    // is loaded, and its word must then be marked not used.
    PropertyMap& m = *mode(0, PropChannelCANFD, "HighSpeed");
    m.erase("TxSelfAcknowledge");
    // An arbitrary mark: if loading the mode wrote this word, the 3 would be gone.
    channel(0).phyLayer = 3;
    // The mode name is matched without regard to letter case.
    EXPECT_EQ(SetChannelPropCANFDMode_Str(0, 0, "highspeed"), 0);
    EXPECT_EQ(channel(0).baudRate, 500000);
    EXPECT_EQ(channel(0).baudRateHigh, 2000000);
    EXPECT_EQ(channel(0).txAcknowledge, kNotUsed);
    EXPECT_EQ(channel(0).used, kNotUsed) << "the mode has no \"Used\"";
    EXPECT_EQ(channel(0).phyLayer, 3) << "not loaded";
    EXPECT_EQ(flag(0), 1);
    // The two phases are fetched separately, 0 for the nominal and 1 for the data timings, and
    // each published node must have as many elements as its list.
    std::vector<CANBitTimingRecord> nominal;
    std::vector<CANBitTimingRecord> data;
    EXPECT_EQ(can().getBitTimingList(0, 0, &nominal), 0);
    EXPECT_EQ(can().getBitTimingList(1, 0, &data), 0);
    ASSERT_FALSE(nominal.empty());
    ASSERT_FALSE(data.empty());
    EXPECT_EQ(m.at("BitTiming")->getElements().size(), nominal.size());
    EXPECT_EQ(m.at("BitTimingHigh")->getElements().size(), data.size());
    // The nearest to the backend's defaults {0.7, 20, 0, 6, 3} and {0.7, 1, 1, 6, 3}.
    EXPECT_FLOAT_EQ(channel(0).bitTiming.SamplePoint, 0.7F);
    EXPECT_FLOAT_EQ(channel(0).bitTimingHigh.SamplePoint, 0.7F);
    // Prescaler times BTL is the number of 80 MHz clocks in one bit: 160 for the nominal rate, and
    // 40 for the data rate below.
    EXPECT_EQ(channel(0).bitTiming.BTL * channel(0).bitTiming.Prescaler, 80000000 / 500000);
    EXPECT_EQ(channel(0).bitTimingHigh.BTL * channel(0).bitTimingHigh.Prescaler, 80000000 / 2000000);
    EXPECT_EQ(SetChannelPropCANFDMode_Str(0, 0, "Turbo"), ERROR_CANFD_MODE_NOT_VALID);
}

TEST_F(CanFdProps, GettersNameTheStoredWords)
{
    // The values are chosen for their text form: 500000 is written out, while 12000000 turns into
    // "1.2E+07" and 10000000 into "1E+07". Channel 1 carries the markers for not used and not
    // known, which read as words and still give result 0.
    channel(0).syncCounter = 2;
    channel(0).baudRateHigh = 12000000;
    channel(0).baudRate = 500000;
    channel(1).baudRateHigh = 10000000;
    channel(1).used = kNotUsed;
    channel(1).txAcknowledge = static_cast<int32_t>(0x7FFFF800);
    const struct {
        int32_t (*getter)(int32_t, int32_t, std::string&);
        int channel;
        const char* text;
    } cases[] = {
        {bus_rows::getter(CanFdPropTable, "synccounter"), 0, "10 MHzCount"},
        {bus_rows::getter(CanFdPropTable, "baudratehigh"), 0, "1.2E+07"},
        {bus_rows::getter(CanFdPropTable, "baudrate"), 0, "500000"},
        {bus_rows::getter(CanFdPropTable, "baudratehigh"), 1, "1E+07"},
        {bus_rows::getter(CanFdPropTable, "used"), 1, "PARAM_NOT_USED"},
        {bus_rows::getter(CanFdPropTable, "TxSelfAcknowledge"), 1, "PARAM_NOT_KNOWN"},
        {bus_rows::getter(CanFdPropTable, "synccounter"), 1, ""},
        {bus_rows::getter(CanFdPropTable, "mode"), 1, "HighSpeed"},
    };
    // One string serves all the cases, so a getter that left it untouched would show the text of
    // the case before. The case with the empty answer relies on this.
    std::string text;
    for (const auto& c : cases) {
        EXPECT_EQ(c.getter(0, c.channel, text), 0) << c.text;
        EXPECT_EQ(text, c.text);
    }
}

TEST_F(CanFdProps, BitTimingGetters)
{
    // The prescaler of 20 does not appear in the text below, since the getter leaves it out.
    channel(0).bitTiming = {0.7F, 20, 0, 6, 3};
    std::string text = "mine";
    EXPECT_EQ(getTiming("BitTiming", "BitTiming", text), 0);
    EXPECT_EQ(text, R"(<CANBitTimingParameters SamplePoint="70.00" BTL="0" TSeg1="6" TSeg2="3"/>)");
    // Reset to a known text, because the next call succeeds without writing anything.
    text = "mine";
    EXPECT_EQ(getTiming("BitTiming", "bittiming", text), 0);
    EXPECT_EQ(text, "mine") << "another letter case answers the caller's text";
    // An empty name is an error, unlike a name in another letter case.
    EXPECT_EQ(getTiming("BitTiming", "", text), ERROR_CANFD_BITTIMING_ITEM_NOT_VALID);

    // This fixture loads no mode, so the node has no elements until the test adds some.
    Prop::Property& list = *(*mode(0, PropChannelCANFD, "HighSpeed"))["BitTimingHigh"];
    EXPECT_EQ(getTiming("BitTimingHigh", "BitTimingHigh[dynamicConstraints()]", text), 0);
    EXPECT_EQ(text, R"(<?xml version="1.0"?>)") << "the declaration alone";
    for (const char* element : {"<a/>", "<b/>", "<c/>"})
        list.elements.emplace_back(ValueVariant(element));
    // The elements follow the declaration in list order, with no separator and no enclosing
    // element.
    EXPECT_EQ(getTiming("BitTimingHigh", "BitTimingHigh[dynamicConstraints()]", text), 0);
    EXPECT_EQ(text, R"(<?xml version="1.0"?><a/><b/><c/>)");
}

TEST_F(CanFdProps, ThroughTheTargetsOfTheTable)
{
    // Must stay alive for the whole test, since the target calls below find their handlers through
    // the registered table.
    const ScopedPropHandlerTable rows(11, CanFdPropTable);
    // Size and positions are pinned because inserting or moving a row would shift the entries that
    // follow it.
    EXPECT_EQ(CanFdPropTable.size(), 15U);
    EXPECT_STREQ(CanFdPropTable[2].name, "baudratehigh");
    EXPECT_STREQ(CanFdPropTable[12].name, "BitTimingHigh");
    EXPECT_TRUE(CanFdPropTable[13].prefix);
    EXPECT_EQ(InternalSetParamStruct_str("BoardId0/CANFD4", "listenonly", "True"), ERR_CANFD_CHANNEL_NOT_VALID);
    EXPECT_EQ(InternalSetParamStruct_str("BoardId0/CANFD0", "synccounter", "0"), ERROR_CANFD_SYNCCOUNTER_NOT_VALID);
    // Target and property name are matched without regard to letter case, and "all" writes to both
    // channels of the board.
    EXPECT_EQ(InternalSetParamStruct_str("BoardId0/canfdall", "LISTENONLY", "true"), 0);
    EXPECT_EQ(channel(0).listenOnly, 1);
    EXPECT_EQ(channel(1).listenOnly, 1);
    // A longer name that merely begins with a known one is refused for this row.
    EXPECT_EQ(InternalSetParamStruct_str("BoardId0/CANFD0", "listenonlyx", "true"), ERR_CANFD_ITEM_NOT_VALID);
    std::vector<int32_t> list;
    // 100000 stands for all channels and yields the indices 0 and 1. Another negative index such
    // as -5 is a channel error, and board 129 is refused as not found.
    EXPECT_EQ(GetCANFDChannelIndexList(&list, 0, 100000), 0);
    EXPECT_EQ(list, (std::vector<int32_t> {0, 1}));
    EXPECT_EQ(GetCANFDChannelIndexList(&list, 0, -5), ERR_CANFD_CHANNEL_NOT_VALID);
    EXPECT_EQ(GetCANFDChannelIndexList(&list, 129, 0), ERR_BOARD_NOT_FOUND);
}

} // namespace canfd_props_test
