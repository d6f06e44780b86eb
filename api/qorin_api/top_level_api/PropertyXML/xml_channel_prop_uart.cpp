#include "qorin_api/top_level_api/PropertyXML/xml_channel_prop_uart.h"

#include "qorin_api/top_level_api/PropertyXML/channel_element_readers.h"
#include "qorin_api/top_level_api/PropertyXML/property_trace_items.h"
#include "qorin_api/top_level_api/PropertyXML/uart_enum_table.h"
#include "qorin_api/top_level_api/PropertyXML/gps_receiver_settings.h"
#include "qorin_api/model/result_codes/api_error_code.h"

namespace xml_channel_prop_uart {

// A sentence enable bound to its property name and kind; the adapter writes no trace.
template <const char* name, uint32_t context>
int sentenceEnable(pugi::xml_node pNode, Prop::Board* pBd, int nChannelNo, const char* szModeName)
{
    if (pBd == nullptr)
        return -1;
    return ProcessChannelPropUARTNMEAMSG(pNode, pBd, nChannelNo, szModeName, name, context);
}

constexpr char kZda[] = "zda_msg";
constexpr char kGga[] = "gga_msg";
constexpr char kGll[] = "gll_msg";
constexpr char kGsa[] = "gsa_msg";
constexpr char kGsv[] = "gsv_msg";
constexpr char kRmc[] = "rmc_msg";
constexpr char kVtg[] = "vtg_msg";

const PropertyHandlerDesc uartChannelRows[] = {
    {"Mode", false, &ProcessChannelPropUARTMode},
    {"ReceiverType", false, &ProcessChannelPropUARTReceiverType},
    {"Used", false, &ProcessChannelPropUARTUsed},
    {},
};

PropertyHandlerMap uartChannelSet;

const PropertyHandlerMap& uartModeSet()
{
    using Row = PropertyHandlerDesc;
    static PropertyHandlerMap set;
    static const PropertyHandlerDesc rows[] = {
        Row::lambda("BaudRate", &ProcessChannelPropUARTBaudRate),
        Row::lambda("SyncCounter", &ProcessChannelPropUARTSyncCounter),
        Row::lambda(kZda, &sentenceEnable<kZda, 0x30000>),
        Row::lambda(kGga, &sentenceEnable<kGga, 0x40000>),
        Row::lambda(kGll, &sentenceEnable<kGll, 0x50000>),
        Row::lambda(kGsa, &sentenceEnable<kGsa, 0x60000>),
        Row::lambda(kGsv, &sentenceEnable<kGsv, 0x70000>),
        Row::lambda(kRmc, &sentenceEnable<kRmc, 0x80000>),
        Row::lambda(kVtg, &sentenceEnable<kVtg, 0x90000>),
        Row::lambda("zda_updaterate", &ProcessChannelPropUARTZDAUpdateRate),
        Row::lambda("gga_updaterate", &ProcessChannelPropUARTGGAUpdateRate),
        Row::lambda("gll_updaterate", &ProcessChannelPropUARTGLLUpdateRate),
        Row::lambda("gsa_updaterate", &ProcessChannelPropUARTGSAUpdateRate),
        Row::lambda("gsv_updaterate", &ProcessChannelPropUARTGSVUpdateRate),
        Row::lambda("rmc_updaterate", &ProcessChannelPropUARTRMCUpdateRate),
        Row::lambda("vtg_updaterate", &ProcessChannelPropUARTVTGUpdateRate),
        Row::lambda("ReceiverDynamic", &ProcessChannelPropUART<0>),
        Row::lambda("PositionSmoothing", &ProcessChannelPropUART<1>),
        Row::lambda("SBAS", &ProcessChannelPropUART<2>),
        Row::lambda("VelocityType", &ProcessChannelPropUART<3>),
        {},
    };
    set.buildOnce(rows);
    return set;
}

int uartModeProperty(uni::log::TraceScopeBase& qorinTraceScope, pugi::xml_node pNode, Prop::Board* pBd, int nChannelNo,
                 const char* szModeName, const char* name, const ElementReading& reading)
{
    if (pBd == nullptr)
        return -1;
    return addModeProperty(qorinTraceScope, pNode, pBd, nChannelNo, PropChannelUART, szModeName, name,
                           QN_KEY_TEXT(Key), reading, RepeatedProperty::RefusedInChannel);
}

int uartChannelProperty(uni::log::TraceScopeBase& qorinTraceScope, pugi::xml_node pNode, Prop::Board* pBd,
                    int nChannelNo, const char* name, uint32_t context)
{
    if (pBd == nullptr)
        return -1;
    return addChannelProperty(qorinTraceScope, pNode, pBd, nChannelNo, PropChannelUART, name, QN_KEY_TEXT(Key),
                              {ElementReading::DW, context, &StrToEnum_UART});
}

} // namespace xml_channel_prop_uart

using namespace xml_channel_prop_uart;

int ProcessChannelPropUART(pugi::xml_node pNode, Prop::Board* pBd, int nIndex, int)
{
    uartChannelSet.buildOnce(uartChannelRows);
    return addChannelElement(pNode, pBd, nIndex, {PropChannelUART, kUartChannelBlocks, &QorinChannelCounts::uart},
                             uartChannelSet);
}

int ProcessChannelPropUARTMode(pugi::xml_node pNode, Prop::Board* pBd, int nChannelNo)
{
    const PropertyHandlerMap& modeSet = uartModeSet();
    QORIN_TRACE_ITEMS(0, trace_items::node(pNode), trace_items::board(pBd), trace_items::channelNo(nChannelNo));
    return addChannelMode(qorinTraceScope, pNode, pBd, nChannelNo, PropChannelUART,
                          {&StrToEnum_UART, kUartKindMode, QN_KEY_TEXT((pModeNode.value()))}, modeSet);
}

int ProcessChannelPropUARTReceiverType(pugi::xml_node pNode, Prop::Board* pBd, int nChannelNo)
{
    QORIN_TRACE_ITEMS(3, trace_items::node(pNode), trace_items::board(pBd), trace_items::channelNo(nChannelNo));
    return uartChannelProperty(qorinTraceScope, pNode, pBd, nChannelNo, "ReceiverType", kUartKindReceiverType);
}

int ProcessChannelPropUARTUsed(pugi::xml_node pNode, Prop::Board* pBd, int nChannelNo)
{
    QORIN_TRACE_ITEMS(3, trace_items::node(pNode), trace_items::board(pBd), trace_items::channelNo(nChannelNo));
    return uartChannelProperty(qorinTraceScope, pNode, pBd, nChannelNo, "Used", kUartKindUsed);
}

int ProcessChannelPropUARTBaudRate(pugi::xml_node pNode, Prop::Board* pBd, int nChannelNo, const char* szModeName)
{
    QORIN_TRACE_ITEMS(3, trace_items::node(pNode), trace_items::board(pBd), trace_items::channelNo(nChannelNo),
                      trace_items::modeName(szModeName));
    return uartModeProperty(qorinTraceScope, pNode, pBd, nChannelNo, szModeName, "BaudRate",
                        {ElementReading::DW, kUartKindAny, nullptr});
}

int ProcessChannelPropUARTSyncCounter(pugi::xml_node pNode, Prop::Board* pBd, int nChannelNo, const char* szModeName)
{
    QORIN_TRACE_ITEMS(3, trace_items::node(pNode), trace_items::board(pBd), trace_items::channelNo(nChannelNo),
                      trace_items::modeName(szModeName));
    return uartModeProperty(qorinTraceScope, pNode, pBd, nChannelNo, szModeName, "SyncCounter",
                        {ElementReading::DW, kUartKindSyncCounter, &StrToEnum_UART});
}

int ProcessChannelPropUARTNMEAMSG(pugi::xml_node pNode, Prop::Board* pBd, int nChannelNo, const char* szModeName,
                                  const char* Key, uint32_t usedmasked)
{
    QORIN_TRACE_ITEMS(3, trace_items::node(pNode), trace_items::board(pBd), trace_items::channelNo(nChannelNo),
                      trace_items::modeName(szModeName),
                      (uni::log::CStringItem {QN_KEY_TEXT(Key).quoted, QN_KEY_TEXT(Key).unquoted, Key}),
                      uni::log::hexItem(" uint32 usedmasked = 0x%08.8X,", usedmasked));
    return uartModeProperty(qorinTraceScope, pNode, pBd, nChannelNo, szModeName, Key,
                        {ElementReading::DW, usedmasked, &StrToEnum_UART});
}

int ProcessChannelPropUARTNMEAMSG_UpdateRate(pugi::xml_node pNode, Prop::Board* pBd, int nChannelNo,
                                             const char* szModeName, const char* Key)
{
    QORIN_TRACE_ITEMS(3, trace_items::node(pNode), trace_items::board(pBd), trace_items::channelNo(nChannelNo),
                      trace_items::modeName(szModeName),
                      (uni::log::CStringItem {QN_KEY_TEXT(Key).quoted, QN_KEY_TEXT(Key).unquoted, Key}));
    return uartModeProperty(qorinTraceScope, pNode, pBd, nChannelNo, szModeName, Key,
                        {ElementReading::DW, 0, &StrToEnum_UART});
}

// Each update rate traces under its own name before the shared step.
#define QORIN_UART_UPDATE_RATE_HANDLER(function, key)                                                          \
    int function(pugi::xml_node pNode, Prop::Board* pBd, int nChannelNo, const char* szModeName)              \
    {                                                                                                         \
        QORIN_TRACE_ITEMS(3, trace_items::node(pNode), trace_items::board(pBd),                               \
                          trace_items::channelNo(nChannelNo), trace_items::modeName(szModeName));             \
        if (pBd == nullptr)                                                                                   \
            return -1;                                                                                        \
        return ProcessChannelPropUARTNMEAMSG_UpdateRate(pNode, pBd, nChannelNo, szModeName, key);             \
    }

QORIN_UART_UPDATE_RATE_HANDLER(ProcessChannelPropUARTZDAUpdateRate, "zda_updaterate")
QORIN_UART_UPDATE_RATE_HANDLER(ProcessChannelPropUARTGGAUpdateRate, "gga_updaterate")
QORIN_UART_UPDATE_RATE_HANDLER(ProcessChannelPropUARTGLLUpdateRate, "gll_updaterate")
QORIN_UART_UPDATE_RATE_HANDLER(ProcessChannelPropUARTGSAUpdateRate, "gsa_updaterate")
QORIN_UART_UPDATE_RATE_HANDLER(ProcessChannelPropUARTGSVUpdateRate, "gsv_updaterate")
QORIN_UART_UPDATE_RATE_HANDLER(ProcessChannelPropUARTRMCUpdateRate, "rmc_updaterate")
QORIN_UART_UPDATE_RATE_HANDLER(ProcessChannelPropUARTVTGUpdateRate, "vtg_updaterate")

template <int setting>
int ProcessChannelPropUART(pugi::xml_node pNode, Prop::Board* pBd, int nChannelNo, const char* szModeName)
{
    QORIN_TRACE_ITEMS(3, trace_items::node(pNode), trace_items::board(pBd), trace_items::channelNo(nChannelNo),
                      trace_items::modeName(szModeName));
    const char* name = GetGpsReceiverSettingName(setting);
    if (name == nullptr) {
        QORIN_LOG_ITEM(7, uni::log::RecordLevel::err, "Property name not found", uni::log::RecordItem {""});
        return ERR_INTERNAL_ERROR;
    }
    return uartModeProperty(qorinTraceScope, pNode, pBd, nChannelNo, szModeName, name,
                        {ElementReading::DW, kUartKindReceiverDynamic + static_cast<uint32_t>(setting) * 0x10000u,
                         &StrToEnum_UART});
}

template int ProcessChannelPropUART<0>(pugi::xml_node, Prop::Board*, int, const char*);
template int ProcessChannelPropUART<1>(pugi::xml_node, Prop::Board*, int, const char*);
template int ProcessChannelPropUART<2>(pugi::xml_node, Prop::Board*, int, const char*);
template int ProcessChannelPropUART<3>(pugi::xml_node, Prop::Board*, int, const char*);
