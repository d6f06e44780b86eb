/*
 * Describes the properties of the CAN, CAN-FD and UART channels as constexpr rows, and builds from
 * them the handler tables that serve their names. Small builder functions fill the parts that rows
 * of one sort share; the three row arrays then give the name, record member, dictionary context,
 * error codes and trace names. The steps that a row's store and show values stand for are run by
 * BusFamily in bus_frame.cpp. registerBusPropTables hands each finished table over under its
 * kind's target.
 */
#include "qorin_api/top_level_api/channels/bus_props/bus_prop_tables.h"

#include "qorin_api/top_level_api/PropertyXML/bus_property_names.h"
#include "qorin_api/top_level_api/PropertyXML/can_enum_table.h"
#include "qorin_api/top_level_api/PropertyXML/uart_enum_table.h"
#include "qorin_api/top_level_api/channels/bus_props/bus_frame.h"
#include "qorin_api/top_level_api/parameters/channel_prop_support/text_prop_frame.h"
#include "qorin_api/top_level_api/parameters/param_text/prop_frame.h"
#include "qorin_api/top_level_api/parameters/param_text/target_types.h"

namespace bus_descriptors {

using namespace channelpropcan;
using namespace channelpropuart;
using prop::element;
using prop::field;
using CanRecord = BOARD_CAN_CHANNEL_PROP_EX;
using FdRecord = BOARD_CANFD_CHANNEL_PROP_EX;
using UartRecord = BOARD_UART_CHANNEL_PROP_EX;

// A word the node of the channel's current mode must list; its setter and getter trace under
// their own names.
template <class Family, class Member>
constexpr prop::Descriptor<Family> listedWord(const char* name, const char* node, Member member, int32_t context,
                                              prop::Codes codes, const char* setter, const char* getter)
{
    // The context in words serves both directions: set() looks the text up in it and show() turns
    // the stored word back with it, so a wrong one breaks writing and reading alike.
    return {.name = name,
            .node = node,
            .member = member,
            .kind = prop::Kind::Word,
            .words = context,
            .codes = codes,
            .store = Family::Store::Listed,
            .show = Family::Show::Word,
            .trace = setter,
            .get = {.trace = getter}};
}

// "Used", of the channel's node: a number or a special word is no use state.
template <class Family, class Member>
constexpr prop::Descriptor<Family> useState(Member member, int32_t context, int32_t notValid, const char* setter,
                                            const char* getter)
{
    // With channelNode set, storeListed looks for the node on the channel itself, not in its
    // current mode, so the use state can be changed whatever the mode lists. Only notValid is
    // given, which leaves notUsed at its default; at 0 the not-used marker in the member does not
    // block a change.
    return {.name = channelprop::usedItem,
            .node = channelprop::used,
            .member = member,
            .kind = prop::Kind::Word,
            .words = context,
            .codes = {.notValid = notValid},
            .flags = {.channelNode = true},
            .store = Family::Store::UseState,
            .show = Family::Show::Word,
            .trace = setter,
            .get = {.trace = getter}};
}

// A word stored without a look at the document; the setter is told the name and writes no
// trace of its own.
template <class Family, class Member>
constexpr prop::Descriptor<Family> uncheckedWord(const char* name, Member member, int32_t context, const char* getter)
{
    // No node and no codes are given because storeUnchecked reads neither: a known word is stored
    // even if the current mode does not list it. setNamed drops the name and passes such a row on
    // to set().
    return {.name = name,
            .member = member,
            .kind = prop::Kind::Word,
            .words = context,
            .store = Family::Store::Unchecked,
            .show = Family::Show::Word,
            .set = {.withName = true},
            .get = {.trace = getter}};
}

// The mode a getter always answers with the first word of its context; the setter loads the
// mode's defaults.
template <class Family>
constexpr prop::Descriptor<Family> modeRow(PropSetter1 setter, const char* getter)
{
    // No member is named, since FirstWord returns before show() reaches the record; words alone
    // decides the answer, the text of code 0 in that context. Changing show to Word without adding
    // a member would leave wordOf nothing to read.
    return {.name = canmodeitem,
            .kind = prop::Kind::Word,
            .words = static_cast<int32_t>(kCanKindMode),
            .show = Family::Show::FirstWord,
            .set = {.handler = setter},
            .get = {.trace = getter}};
}

// A bit rate: a word or a number handed to the kind's record setter (apply), which the CAN
// backend's achievable rate may replace.
template <class Family, class Member>
constexpr prop::Descriptor<Family> rateRow(const char* name, bool prefix, Member member, prop::Codes codes,
                                           typename Family::Apply apply, const char* getter)
{
    // applyRate returns codes.notUsed without testing it for 0, unlike storeListed, so a rate row
    // must give a non-zero code; with 0 a refused change would look like success. apply has to be
    // the form that takes a record by value, because applyRate asks the variant for that one and
    // std::get throws for the other.
    return {.name = name,
            .prefix = prefix,
            .member = member,
            .kind = prop::Kind::Integer,
            .words = static_cast<int32_t>(text_prop_frame::kAnyCategory),
            .codes = codes,
            .store = Family::Store::Rate,
            .show = Family::Show::Rate,
            .apply = apply,
            .get = {.trace = getter}};
}

// An eleventh row does not compile, while dropping one without lowering the 10 leaves an empty
// descriptor at the end. Setting the termination, for instance, looks the text up in context
// 0x40000, refuses it while the member holds the marker, then compares the code with the node's
// list before storing it.
constexpr std::array<CanRow, 10> kCanRows {{
    modeRow<CanFamily>(&SetChannelPropCANMode_Str, "GetChannelPropCANMode_Str"),
    useState<CanFamily>(field<&CanRecord::used>(), kCanKindUsed, ERROR_CAN_USED_NOT_VALID, "SetChannelPropCANUsed",
                        "GetChannelPropCANUsed_Str"),
    rateRow<CanFamily>(canbaudrateitem, false, field<&CanRecord::baudRate>(),
                       {ERROR_CAN_BAUDRATE_NOT_USED, ERROR_CAN_BAUDRATE_NOT_VALID}, &SetChannelPropCANBaudRate,
                       "GetChannelPropCANBaudRate_Str"),
    listedWord<CanFamily>(canlistenonlyitem, canlistenonly, field<&CanRecord::listenOnly>(), 0x30000,
                          {ERROR_CAN_LISTENONLY_NOT_USED, ERROR_CAN_LISTENONLY_NOT_VALID},
                          "SetChannelPropCANListenOnly", "GetChannelPropCANListenOnly_Str"),
    listedWord<CanFamily>(canterminationitem, cantermination, field<&CanRecord::termination>(), 0x40000,
                          {ERROR_CAN_TERMINATION_NOT_USED, ERROR_CAN_TERMINATION_NOT_VALID},
                          "SetChannelPropCANTermination", "GetChannelPropCANTermination_Str"),
    listedWord<CanFamily>(canphylayeritem, canphylayer, field<&CanRecord::phyLayer>(), 0x50000,
                          {ERROR_CAN_PHYLAYER_NOT_USED, ERROR_CAN_PHYLAYER_NOT_VALID}, "SetChannelPropCANPhyLayer",
                          "GetChannelPropCANPhyLayer_Str"),
    listedWord<CanFamily>(cansynccounteritem, cansynccounter, field<&CanRecord::syncCounter>(), 0x60000,
                          {ERROR_CAN_SYNCCOUNTER_NOT_USED, ERROR_CAN_SYNCCOUNTER_NOT_VALID},
                          "SetChannelPropCANSyncCounter", "GetChannelPropCANSyncCounter_Str"),
    listedWord<CanFamily>(canloopbackitem, canloopback, field<&CanRecord::loopback>(), 0x70000,
                          {ERROR_CAN_LOOPBACK_NOT_USED, ERROR_CAN_LOOPBACK_NOT_VALID}, "SetChannelPropCANLoopback",
                          "GetChannelPropCANLoopback_Str"),
    listedWord<CanFamily>(canwriteframeretransmit, nullptr, field<&CanRecord::writeFrameRetransmit>(), 0x80000,
                          {ERROR_CAN_WRITEFRAMERETRANSMIT_NOT_USED, ERROR_CAN_WRITEFRAMERETRANSMIT_NOT_VALID},
                          "SetChannelPropCANWriteFrameRetransmit", "GetChannelPropCANWriteFrameRetransmit_Str"),
    uncheckedWord<CanFamily>(canstatusmessages, field<&CanRecord::statusMessages>(), 0xA0000,
                             "GetChannelPropCANStatusMessages_Str"),
}};

constexpr prop::Codes kFdRateCodes {ERROR_CANFD_BAUDRATE_NOT_USED, ERROR_CANFD_BAUDRATE_NOT_VALID};

// Longer prefix names first: "baudratehigh" before "baudrate".
// The bit timing of a phase (0 nominal, 1 data): every name that begins with the timing's, the
// name the client wrote told to both directions.
constexpr CanFdRow bitTiming(const char* name, int32_t phase, const char* getter)
{
    // The selector keeps the two timing rows apart: show() and setNamed hand it on as the phase.
    // There is no member, as both Timing branches leave before wordOf is called.
    return {.name = name,
            .prefix = true,
            .store = CanFdFamily::Store::Timing,
            .show = CanFdFamily::Show::Timing,
            .selector = phase,
            .set = {.withName = true},
            .get = {.withName = true, .trace = getter}};
}

// Order matters among the four prefix rows. canbaudratehighitem stands before canbaudrateitem and
// canbittiminghigh before canbittiming, so that the longer name is tried before the shorter one
// that also begins it. A new prefix row belongs ahead of any row whose name is the beginning of
// its own.
constexpr std::array<CanFdRow, 14> kCanFdRows {{
    modeRow<CanFdFamily>(&SetChannelPropCANFDMode_Str, "GetChannelPropCANFDMode_Str"),
    useState<CanFdFamily>(field<&FdRecord::used>(), kCanKindUsed, ERROR_CANFD_USED_NOT_VALID,
                          "SetChannelPropCANFDUsed", "GetChannelPropCANFDUsed_Str"),
    rateRow<CanFdFamily>(canbaudratehighitem, true, field<&FdRecord::baudRateHigh>(), kFdRateCodes,
                         &SetChannelPropCANFDBaudRateHigh, "GetChannelPropCANFDBaudRateHigh_Str"),
    rateRow<CanFdFamily>(canbaudrateitem, true, field<&FdRecord::baudRate>(), kFdRateCodes,
                         &SetChannelPropCANFDBaudRate, "GetChannelPropCANFDBaudRate_Str"),
    listedWord<CanFdFamily>(canlistenonlyitem, canlistenonly, field<&FdRecord::listenOnly>(), 0x30000,
                            {ERROR_CANFD_LISTENONLY_NOT_USED, ERROR_CANFD_LISTENONLY_NOT_VALID},
                            "SetChannelPropCANFDListenOnly", "GetChannelPropCANFDListenOnly_Str"),
    listedWord<CanFdFamily>(canterminationitem, cantermination, field<&FdRecord::termination>(), 0x40000,
                            {ERROR_CANFD_TERMINATION_NOT_USED, ERROR_CANFD_TERMINATION_NOT_VALID},
                            "SetChannelPropCANFDTermination", "GetChannelPropCANFDTermination_Str"),
    listedWord<CanFdFamily>(canphylayeritem, canphylayer, field<&FdRecord::phyLayer>(), 0x50000,
                            {ERROR_CANFD_PHYLAYER_NOT_USED, ERROR_CANFD_PHYLAYER_NOT_VALID},
                            "SetChannelPropCANFDPhyLayer", "GetChannelPropCANFDPhyLayer_Str"),
    listedWord<CanFdFamily>(cansynccounteritem, cansynccounter, field<&FdRecord::syncCounter>(), 0x60000,
                            {ERROR_CANFD_SYNCCOUNTER_NOT_USED, ERROR_CANFD_SYNCCOUNTER_NOT_VALID},
                            "SetChannelPropCANFDSyncCounter", "GetChannelPropCANFDSyncCounter_Str"),
    listedWord<CanFdFamily>(canloopbackitem, canloopback, field<&FdRecord::loopback>(), 0x70000,
                            {ERROR_CANFD_LOOPBACK_NOT_USED, ERROR_CANFD_LOOPBACK_NOT_VALID},
                            "SetChannelPropCANFDLoopback", "GetChannelPropCANFDLoopback_Str"),
    listedWord<CanFdFamily>(canwriteframeretransmit, nullptr, field<&FdRecord::writeFrameRetransmit>(), 0x80000,
                            {ERROR_CANFD_WRITEFRAMERETRANSMIT_NOT_USED, ERROR_CANFD_WRITEFRAMERETRANSMIT_NOT_VALID},
                            "SetChannelPropCANFDWriteFrameRetransmit", "GetChannelPropCANFDWriteFrameRetransmit_Str"),
    uncheckedWord<CanFdFamily>(cantxselfacknowledge, field<&FdRecord::txAcknowledge>(), 0x90000,
                               "GetChannelPropCANFDTxSelfAcknowledge_Str"),
    uncheckedWord<CanFdFamily>(canstatusmessages, field<&FdRecord::statusMessages>(), 0xA0000,
                               "GetChannelPropCANFDStatusMessages_Str"),
    bitTiming(canbittiminghigh, 1, "GetChannelPropCANFDBitTimingHigh_Str"),
    bitTiming(canbittiming, 0, "GetChannelPropCANFDBitTiming_Str"),
}};

constexpr prop::Codes kReceiverCodes {WARNING_UART_PARAM_NOT_USED, ERROR_UART_PARAM_NOT_VALID};

// A word the UART record holds at its index; the getter traces under its own name.
template <size_t Index>
constexpr UartRow uartWord(const char* name, uint32_t context, const char* getter)
{
    // This row can only be read: it has no store and no setter trace. The mode row passes it
    // through withSetter to get its handler.
    return {.name = name,
            .member = element<&UartRecord::words, Index>(),
            .kind = prop::Kind::Word,
            .words = static_cast<int32_t>(context),
            .show = UartFamily::Show::Word,
            .get = {.trace = getter}};
}

// A receiver setting: its setter and getter share one trace name each with the other settings.
template <size_t Index>
constexpr UartRow receiverSetting(const char* name, uint32_t context)
{
    return listedWord<UartFamily>(name, nullptr, element<&UartRecord::words, Index>(), static_cast<int32_t>(context),
                                  kReceiverCodes, "setValue_str", "getValue_str");
}

// A sentence's enable word at the record's index; its rate in Hz follows it. Both are told the
// name the client wrote, which the sentence's record setter traces.
template <size_t Index>
constexpr UartRow sentenceEnable(const char* name, uint32_t context)
{
    // The slot after Index belongs to the rate: sentenceEnable<12> uses words[12],
    // sentenceRate<12> uses words[13]. On a set, applySentence puts the code into that one slot of
    // an empty record and calls SetChannelPropUARTNMEMsg with the name. Kind Word makes it read
    // the text as a word.
    return {.name = name,
            .member = element<&UartRecord::words, Index>(),
            .kind = prop::Kind::Word,
            .words = static_cast<int32_t>(context),
            .store = UartFamily::Store::Sentence,
            .show = UartFamily::Show::Word,
            .apply = &SetChannelPropUARTNMEMsg,
            .set = {.withName = true},
            .get = {.withName = true, .trace = "GetChannelPropUARTNMEMsg_Str"}};
}

template <size_t Index>
constexpr UartRow sentenceRate(const char* name)
{
    // Takes the same Index as the enable row and adds 1 itself; passing 13 for the first pair
    // would hit words[14], the next sentence's enable word. Kind Quantity sends the text through
    // rateFromText: "5 Hz" puts 5 into the slot, and a text without a number puts 0.
    return {.name = name,
            .member = element<&UartRecord::words, Index + 1>(),
            .kind = prop::Kind::Quantity,
            .codes = {.notValid = ERROR_UART_NMEAUPDATERATE_NOT_VALID},
            .store = UartFamily::Store::Sentence,
            .show = UartFamily::Show::Hertz,
            .apply = &SetChannelPropUARTNMEMsgUpdateRate,
            .set = {.withName = true},
            .get = {.withName = true, .trace = "GetChannelPropUARTNMEMsgUpdateRate_Str"}};
}

constexpr UartRow withSetter(UartRow row, PropSetter1 setter)
{
    // The whole set part is replaced, so anything the row already had there, such as withName, is
    // lost. The row is a copy, and the one passed in stays as it was.
    row.set = {.handler = setter};
    return row;
}

// The used row is written out because it differs from useState: it is named channelprop::used and
// is a Listed store, so a special word is not refused up front but left to the channel node's
// list. The baud rate row has handlers both ways and names no member. The sentence rows step by 2
// because each pair takes two words; the last, 24, reaches words[25], so the record must hold at
// least 26.
constexpr std::array<UartRow, 22> kUartRows {{
    withSetter(uartWord<QorinUartChannelBlock::kMode>(channelprop::mode, kUartKindMode, "GetChannelPropUARTMode_Str"),
               &SetChannelPropUARTMode_Str),
    {.name = channelprop::used,
     .member = element<&UartRecord::words, 0>(),
     .kind = prop::Kind::Word,
     .words = static_cast<int32_t>(kUartKindUsed),
     .codes = {.notValid = ERROR_UART_USED_NOT_VALID},
     .flags = {.channelNode = true},
     .store = UartFamily::Store::Listed,
     .show = UartFamily::Show::Word,
     .trace = "SetChannelPropUARTUsed",
     .get = {.trace = "GetChannelPropUARTUsed_Str"}},
    {.name = uartbaudrate,
     .kind = prop::Kind::Quantity,
     .set = {.handler = &SetChannelPropUARTBaudRate_Str},
     .get = {.handler = &GetChannelPropUARTBaudRate_Str}},
    listedWord<UartFamily>(uartsynccounter, nullptr, element<&UartRecord::words, QorinUartChannelBlock::kSyncCounter>(),
                           static_cast<int32_t>(kUartKindSyncCounter),
                           {WARNING_UART_SYNCCOUNTER_NOT_USED, ERROR_UART_SYNCCOUNTER_NOT_VALID},
                           "SetChannelPropUARTSyncCounter", "GetChannelPropUARTSyncCounter_Str"),
    receiverSetting<QorinUartChannelBlock::kReceiverDynamic>(uartreceiverdynamic, kUartKindReceiverDynamic),
    receiverSetting<QorinUartChannelBlock::kPositionSmoothing>(uartpositionsmoothing, 0xD0000),
    receiverSetting<QorinUartChannelBlock::kSBAS>(uartsbas, 0xE0000),
    receiverSetting<QorinUartChannelBlock::kVelocityType>(uartvelocitytype, 0xF0000),
    sentenceEnable<12>(uartzda_msg, 0x30000),
    sentenceEnable<14>(uartgga_msg, 0x40000),
    sentenceEnable<16>(uartgll_msg, 0x50000),
    sentenceEnable<18>(uartgsa_msg, 0x60000),
    sentenceEnable<20>(uartgsv_msg, 0x70000),
    sentenceEnable<22>(uartrmc_msg, 0x80000),
    sentenceEnable<24>(uartvtg_msg, 0x90000),
    sentenceRate<12>(uartzda_updaterate),
    sentenceRate<14>(uartgga_updaterate),
    sentenceRate<16>(uartgll_updaterate),
    sentenceRate<18>(uartgsa_updaterate),
    sentenceRate<20>(uartgsv_updaterate),
    sentenceRate<22>(uartrmc_updaterate),
    sentenceRate<24>(uartvtg_updaterate),
}};

} // namespace bus_descriptors

// constinit makes the compiler build the table, so it is complete before any code runs and no
// start-up order can expose a half-filled one. The size is one more than the number of rows, 11
// for 10; a new row means raising both numbers.
constinit const std::array<PropHandlerEntry, 11> CanPropTable =
    prop::handlerEntries<CanFamily, bus_descriptors::kCanRows>();
constinit const std::array<PropHandlerEntry, 15> CanFdPropTable =
    prop::handlerEntries<CanFdFamily, bus_descriptors::kCanFdRows>();
constinit const std::array<PropHandlerEntry, 23> UartPropTable =
    prop::handlerEntries<UartFamily, bus_descriptors::kUartRows>();

// Pairs each table with its own target. The rows of one kind work on that kind's records only, so
// a table under the wrong target would read and change channels of another bus.
void registerBusPropTables()
{
    setPropHandlerTable(kTargetCanChannel, CanPropTable);
    setPropHandlerTable(kTargetCanFdChannel, CanFdPropTable);
    setPropHandlerTable(kTargetUartChannel, UartPropTable);
}
