#include "qorin_api/top_level_api/channels/bus_props/bus_prop_tables.h"

#include "qorin_api/top_level_api/channels/bus_props/can_props.h"
#include "qorin_api/top_level_api/channels/bus_props/canfd_props.h"
#include "qorin_api/top_level_api/channels/bus_props/uart_props.h"

namespace bus_prop_tables {

// Every board and every channel expanded: a handler sees one board and one channel at a time.
template <class Handler>
constexpr PropHandlerSlot slot(int32_t form, PropListExpander channels, Handler handler)
{
    return {form, kListExpanded, &GetBoardIndexList, kListExpanded, channels, handler};
}

constexpr PropHandlerEntry canRow(const char* name, PropSetter1 setter, PropGetter1 getter)
{
    return {slot(1, &GetCANChannelIndexList, setter), slot(1, &GetCANChannelIndexList, getter), name, false, false};
}

constexpr PropHandlerEntry canFdRow(const char* name, PropSetter1 setter, PropGetter1 getter, bool prefix = false)
{
    return {slot(1, &GetCANFDChannelIndexList, setter), slot(1, &GetCANFDChannelIndexList, getter), name, prefix,
            false};
}

constexpr PropHandlerEntry uartRow(const char* name, PropSetter1 setter, PropGetter1 getter)
{
    return {slot(1, &GetUartChannelIndexList, setter), slot(1, &GetUartChannelIndexList, getter), name, false, false};
}

// The sentence handlers tell the sentences apart by the name; each expanded channel gets its
// own call.
constexpr PropHandlerEntry sentenceRow(const char* name, PropSetter2 setter, PropGetter2 getter)
{
    return {slot(2, &GetUartChannelIndexList, setter), slot(2, &GetUartChannelIndexList, getter), name, false, false};
}

} // namespace bus_prop_tables

using namespace bus_prop_tables;

constexpr std::array<PropHandlerEntry, 11> CanPropTable {{
    canRow("mode", &SetChannelPropCANMode_Str, &GetChannelPropCANMode_Str),
    canRow("used", &SetChannelPropCANUsed_Str, &GetChannelPropCANUsed_Str),
    canRow("baudrate", &SetChannelPropCANBaudRate_Str, &GetChannelPropCANBaudRate_Str),
    canRow("listenonly", &SetChannelPropCANListenOnly_Str, &GetChannelPropCANListenOnly_Str),
    canRow("termination", &SetChannelPropCANTermination_Str, &GetChannelPropCANTermination_Str),
    canRow("phylayer", &SetChannelPropCANPhyLayer_Str, &GetChannelPropCANPhyLayer_Str),
    canRow("synccounter", &SetChannelPropCANSyncCounter_Str, &GetChannelPropCANSyncCounter_Str),
    canRow("loopback", &SetChannelPropCANLoopback_Str, &GetChannelPropCANLoopback_Str),
    canRow("WriteFrameRetransmit", &SetChannelPropCANWriteFrameRetransmit_Str,
           &GetChannelPropCANWriteFrameRetransmit_Str),
    {slot(2, &GetCANChannelIndexList, &SetChannelPropCANStatusMessages_Str),
     slot(1, &GetCANChannelIndexList, &GetChannelPropCANStatusMessages_Str), "StatusMessages", false, false},
    {},
}};

constexpr std::array<PropHandlerEntry, 15> CanFdPropTable {{
    canFdRow("mode", &SetChannelPropCANFDMode_Str, &GetChannelPropCANFDMode_Str),
    canFdRow("used", &SetChannelPropCANFDUsed_Str, &GetChannelPropCANFDUsed_Str),
    canFdRow("baudratehigh", &SetChannelPropCANFDBaudRateHigh_Str, &GetChannelPropCANFDBaudRateHigh_Str, true),
    canFdRow("baudrate", &SetChannelPropCANFDBaudRate_Str, &GetChannelPropCANFDBaudRate_Str, true),
    canFdRow("listenonly", &SetChannelPropCANFDListenOnly_Str, &GetChannelPropCANFDListenOnly_Str),
    canFdRow("termination", &SetChannelPropCANFDTermination_Str, &GetChannelPropCANFDTermination_Str),
    canFdRow("phylayer", &SetChannelPropCANFDPhyLayer_Str, &GetChannelPropCANFDPhyLayer_Str),
    canFdRow("synccounter", &SetChannelPropCANFDSyncCounter_Str, &GetChannelPropCANFDSyncCounter_Str),
    canFdRow("loopback", &SetChannelPropCANFDLoopback_Str, &GetChannelPropCANFDLoopback_Str),
    canFdRow("WriteFrameRetransmit", &SetChannelPropCANFDWriteFrameRetransmit_Str,
             &GetChannelPropCANFDWriteFrameRetransmit_Str),
    {slot(2, &GetCANFDChannelIndexList, &SetChannelPropCANFDTxSelfAcknowledge_Str),
     slot(1, &GetCANFDChannelIndexList, &GetChannelPropCANFDTxSelfAcknowledge_Str), "TxSelfAcknowledge", false, false},
    {slot(2, &GetCANFDChannelIndexList, &SetChannelPropCANFDStatusMessages_Str),
     slot(1, &GetCANFDChannelIndexList, &GetChannelPropCANFDStatusMessages_Str), "StatusMessages", false, false},
    {slot(2, &GetCANFDChannelIndexList, &SetChannelPropCANFDBitTimingHigh_Str),
     slot(2, &GetCANFDChannelIndexList, &GetChannelPropCANFDBitTimingHigh_Str), "BitTimingHigh", true, false},
    {slot(2, &GetCANFDChannelIndexList, &SetChannelPropCANFDBitTiming_Str),
     slot(2, &GetCANFDChannelIndexList, &GetChannelPropCANFDBitTiming_Str), "BitTiming", true, false},
    {},
}};

constexpr std::array<PropHandlerEntry, 23> UartPropTable {{
    uartRow("Mode", &SetChannelPropUARTMode_Str, &GetChannelPropUARTMode_Str),
    uartRow("Used", &SetChannelPropUARTUsed_Str, &GetChannelPropUARTUsed_Str),
    uartRow("BaudRate", &SetChannelPropUARTBaudRate_Str, &GetChannelPropUARTBaudRate_Str),
    uartRow("SyncCounter", &SetChannelPropUARTSyncCounter_Str, &GetChannelPropUARTSyncCounter_Str),
    uartRow("ReceiverDynamic", &setValue_str<0>, &getValue_str<0>),
    uartRow("PositionSmoothing", &setValue_str<1>, &getValue_str<1>),
    uartRow("SBAS", &setValue_str<2>, &getValue_str<2>),
    uartRow("VelocityType", &setValue_str<3>, &getValue_str<3>),
    sentenceRow("zda_msg", &SetChannelPropUARTNMEMsg_Str, &GetChannelPropUARTNMEMsg_Str),
    sentenceRow("gga_msg", &SetChannelPropUARTNMEMsg_Str, &GetChannelPropUARTNMEMsg_Str),
    sentenceRow("gll_msg", &SetChannelPropUARTNMEMsg_Str, &GetChannelPropUARTNMEMsg_Str),
    sentenceRow("gsa_msg", &SetChannelPropUARTNMEMsg_Str, &GetChannelPropUARTNMEMsg_Str),
    sentenceRow("gsv_msg", &SetChannelPropUARTNMEMsg_Str, &GetChannelPropUARTNMEMsg_Str),
    sentenceRow("rmc_msg", &SetChannelPropUARTNMEMsg_Str, &GetChannelPropUARTNMEMsg_Str),
    sentenceRow("vtg_msg", &SetChannelPropUARTNMEMsg_Str, &GetChannelPropUARTNMEMsg_Str),
    sentenceRow("zda_updaterate", &SetChannelPropUARTNMEMsgUpdateRate_Str, &GetChannelPropUARTNMEMsgUpdateRate_Str),
    sentenceRow("gga_updaterate", &SetChannelPropUARTNMEMsgUpdateRate_Str, &GetChannelPropUARTNMEMsgUpdateRate_Str),
    sentenceRow("gll_updaterate", &SetChannelPropUARTNMEMsgUpdateRate_Str, &GetChannelPropUARTNMEMsgUpdateRate_Str),
    sentenceRow("gsa_updaterate", &SetChannelPropUARTNMEMsgUpdateRate_Str, &GetChannelPropUARTNMEMsgUpdateRate_Str),
    sentenceRow("gsv_updaterate", &SetChannelPropUARTNMEMsgUpdateRate_Str, &GetChannelPropUARTNMEMsgUpdateRate_Str),
    sentenceRow("rmc_updaterate", &SetChannelPropUARTNMEMsgUpdateRate_Str, &GetChannelPropUARTNMEMsgUpdateRate_Str),
    sentenceRow("vtg_updaterate", &SetChannelPropUARTNMEMsgUpdateRate_Str, &GetChannelPropUARTNMEMsgUpdateRate_Str),
    {},
}};

void registerBusPropTables()
{
    setPropHandlerTable(10, CanPropTable);
    setPropHandlerTable(11, CanFdPropTable);
    setPropHandlerTable(12, UartPropTable);
}
