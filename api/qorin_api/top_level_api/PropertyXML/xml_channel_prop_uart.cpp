/*
 * Reads a UART channel element of a board property document, including the settings of a GPS
 * receiver attached to it, into the board's property tree. The channel set routes the channel's
 * own elements and its modes; the mode set routes what a mode holds. Handlers for channel elements
 * end in uartChannelProperty and those for mode elements in uartModeProperty, which turn a null
 * board into -1 and fix the channel type. What is left to a handler is the property name and a
 * context number that tells StrToEnum_UART which kind of word to accept. Both sets are shared
 * between calls and filled before use.
 */
#include "qorin_api/top_level_api/PropertyXML/xml_channel_prop_uart.h"

#include "qorin_api/top_level_api/PropertyXML/channel_element_readers.h"
#include "qorin_api/top_level_api/PropertyXML/bus_property_names.h"
#include "qorin_api/top_level_api/PropertyXML/property_trace_items.h"
#include "qorin_api/top_level_api/PropertyXML/uart_enum_table.h"
#include "qorin_api/top_level_api/PropertyXML/gps_receiver_settings.h"
#include "qorin_api/model/result_codes/api_error_code.h"

namespace xml_channel_prop_uart {

// A sentence enable bound to its property name and kind; the adapter writes no trace.
template <const char* name, uint32_t context>
int sentenceEnable(pugi::xml_node pNode, Prop::Board* pBd, int nChannelNo, const char* szModeName)
{
    // A null board ends here, before ProcessChannelPropUARTNMEAMSG opens its trace, so it leaves
    // no trace entry; calling that function directly with a null board would trace first and then
    // return -1.
    if (pBd == nullptr)
        return -1;
    // name is a template argument, so it has to be a named constant array with static storage; a
    // string literal in the row would not compile.
    return ProcessChannelPropUARTNMEAMSG(pNode, pBd, nChannelNo, szModeName, name, context);
}

using namespace channelpropuart;

// These handlers take no mode name. The empty row closes the table, so new rows go above it.
const PropertyHandlerDesc uartChannelRows[] = {
    {channelprop::mode, false, &ProcessChannelPropUARTMode},
    {uartreceivertype, false, &ProcessChannelPropUARTReceiverType},
    {channelprop::used, false, &ProcessChannelPropUARTUsed},
    {},
};

// Empty until ProcessChannelPropUART fills it; the set for mode elements is kept inside
// uartModeSet instead.
PropertyHandlerMap uartChannelSet;

// Returns the one set of handlers for mode elements. It is filled before the reference leaves the
// function and lives until the program ends.
const PropertyHandlerMap& uartModeSet()
{
    using Row = PropertyHandlerDesc;
    static PropertyHandlerMap set;
    // The sentence rows carry their context with them, 0x10000 apart from 0x30000 for uartzda_msg
    // to 0x90000 for uartvtg_msg. Each must be the number StrToEnum_UART knows for that sentence,
    // so a row copied for a new sentence needs its own. The last four rows pass an index instead,
    // from which the handler derives both name and context; their order therefore has to follow
    // GetGpsReceiverSettingName.
    static const PropertyHandlerDesc rows[] = {
        Row::lambda(uartbaudrate, &ProcessChannelPropUARTBaudRate),
        Row::lambda(uartsynccounter, &ProcessChannelPropUARTSyncCounter),
        Row::lambda(uartzda_msg, &sentenceEnable<uartzda_msg, 0x30000>),
        Row::lambda(uartgga_msg, &sentenceEnable<uartgga_msg, 0x40000>),
        Row::lambda(uartgll_msg, &sentenceEnable<uartgll_msg, 0x50000>),
        Row::lambda(uartgsa_msg, &sentenceEnable<uartgsa_msg, 0x60000>),
        Row::lambda(uartgsv_msg, &sentenceEnable<uartgsv_msg, 0x70000>),
        Row::lambda(uartrmc_msg, &sentenceEnable<uartrmc_msg, 0x80000>),
        Row::lambda(uartvtg_msg, &sentenceEnable<uartvtg_msg, 0x90000>),
        Row::lambda(uartzda_updaterate, &ProcessChannelPropUARTZDAUpdateRate),
        Row::lambda(uartgga_updaterate, &ProcessChannelPropUARTGGAUpdateRate),
        Row::lambda(uartgll_updaterate, &ProcessChannelPropUARTGLLUpdateRate),
        Row::lambda(uartgsa_updaterate, &ProcessChannelPropUARTGSAUpdateRate),
        Row::lambda(uartgsv_updaterate, &ProcessChannelPropUARTGSVUpdateRate),
        Row::lambda(uartrmc_updaterate, &ProcessChannelPropUARTRMCUpdateRate),
        Row::lambda(uartvtg_updaterate, &ProcessChannelPropUARTVTGUpdateRate),
        Row::lambda(uartreceiverdynamic, &ProcessChannelPropUART<0>),
        Row::lambda(uartpositionsmoothing, &ProcessChannelPropUART<1>),
        Row::lambda(uartsbas, &ProcessChannelPropUART<2>),
        Row::lambda(uartvelocitytype, &ProcessChannelPropUART<3>),
        {},
    };
    set.buildOnce(rows);
    return set;
}

// The common end of the handlers for mode elements. RefusedInChannel is fixed here, so a handler
// that needs another rule for repeats has to call addModeProperty itself.
int uartModeProperty(uni::log::TraceScopeBase& qorinTraceScope, pugi::xml_node pNode, Prop::Board* pBd, int nChannelNo,
                 const char* szModeName, const char* name, const ElementReading& reading)
{
    // The baud rate, sync counter and receiver setting handlers have no null test of their own and
    // rely on this one.
    if (pBd == nullptr)
        return -1;
    return addModeProperty(qorinTraceScope, pNode, pBd, nChannelNo, PropChannelUART, szModeName, name,
                           QN_KEY_TEXT(Key), reading, RepeatedProperty::RefusedInChannel);
}

// The counterpart of uartModeProperty for values the channel holds itself. It always passes
// StrToEnum_UART, so context alone separates the words of "Used" from those of the receiver type.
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

// Shares its name with the template at the end, which handles one receiver setting. The last
// parameter tells them apart: an int here, the mode name there.
int ProcessChannelPropUART(pugi::xml_node pNode, Prop::Board* pBd, int nIndex, int)
{
    uartChannelSet.buildOnce(uartChannelRows);
    // The channel type, its blocks and the count to raise have to describe the same kind of
    // channel, since the handlers find the channel again by PropChannelUART and its number.
    return addChannelElement(pNode, pBd, nIndex, {PropChannelUART, kUartChannelBlocks, &QorinChannelCounts::uart},
                             uartChannelSet);
}

int ProcessChannelPropUARTMode(pugi::xml_node pNode, Prop::Board* pBd, int nChannelNo)
{
    const PropertyHandlerMap& modeSet = uartModeSet();
    QORIN_TRACE_ITEMS(0, trace_items::node(pNode), trace_items::board(pBd), trace_items::channelNo(nChannelNo));
    // kUartKindMode restricts the lookup to mode names. The text given to QN_KEY_TEXT is only a
    // label; pModeNode is not a variable here.
    return addChannelMode(qorinTraceScope, pNode, pBd, nChannelNo, PropChannelUART,
                          {&StrToEnum_UART, kUartKindMode, QN_KEY_TEXT((pModeNode.value()))}, modeSet);
}

int ProcessChannelPropUARTReceiverType(pugi::xml_node pNode, Prop::Board* pBd, int nChannelNo)
{
    QORIN_TRACE_ITEMS(3, trace_items::node(pNode), trace_items::board(pBd), trace_items::channelNo(nChannelNo));
    // The board may still be null at this point; uartChannelProperty tests it after the trace has
    // been opened.
    return uartChannelProperty(qorinTraceScope, pNode, pBd, nChannelNo, uartreceivertype, kUartKindReceiverType);
}

int ProcessChannelPropUARTUsed(pugi::xml_node pNode, Prop::Board* pBd, int nChannelNo)
{
    QORIN_TRACE_ITEMS(3, trace_items::node(pNode), trace_items::board(pBd), trace_items::channelNo(nChannelNo));
    return uartChannelProperty(qorinTraceScope, pNode, pBd, nChannelNo, channelprop::used, kUartKindUsed);
}

int ProcessChannelPropUARTBaudRate(pugi::xml_node pNode, Prop::Board* pBd, int nChannelNo, const char* szModeName)
{
    QORIN_TRACE_ITEMS(3, trace_items::node(pNode), trace_items::board(pBd), trace_items::channelNo(nChannelNo),
                      trace_items::modeName(szModeName));
    // Without a name table only digits can be read: "115200" is stored as 115200, and a word has
    // nothing to resolve it.
    return uartModeProperty(qorinTraceScope, pNode, pBd, nChannelNo, szModeName, uartbaudrate,
                        {ElementReading::DW, kUartKindAny, nullptr});
}

int ProcessChannelPropUARTSyncCounter(pugi::xml_node pNode, Prop::Board* pBd, int nChannelNo, const char* szModeName)
{
    QORIN_TRACE_ITEMS(3, trace_items::node(pNode), trace_items::board(pBd), trace_items::channelNo(nChannelNo),
                      trace_items::modeName(szModeName));
    // Unlike the baud rate this value can be a word, looked up among those of
    // kUartKindSyncCounter.
    return uartModeProperty(qorinTraceScope, pNode, pBd, nChannelNo, szModeName, uartsynccounter,
                        {ElementReading::DW, kUartKindSyncCounter, &StrToEnum_UART});
}

// Stores the enable of one sentence. Key is the property name and usedmasked the context for the
// lookup, not a mask applied to the value; both come from the template arguments of
// sentenceEnable.
int ProcessChannelPropUARTNMEAMSG(pugi::xml_node pNode, Prop::Board* pBd, int nChannelNo, const char* szModeName,
                                  const char* Key, uint32_t usedmasked)
{
    // The parentheses around CStringItem are needed: the preprocessor would otherwise split the
    // braces at their commas into separate macro arguments. Here Key serves twice, as label text
    // and as the parameter's value. A context of 0x30000 is traced as 0x00030000.
    QORIN_TRACE_ITEMS(3, trace_items::node(pNode), trace_items::board(pBd), trace_items::channelNo(nChannelNo),
                      trace_items::modeName(szModeName),
                      (uni::log::CStringItem {QN_KEY_TEXT(Key).quoted, QN_KEY_TEXT(Key).unquoted, Key}),
                      uni::log::hexItem(" uint32 usedmasked = 0x%08.8X,", usedmasked));
    return uartModeProperty(qorinTraceScope, pNode, pBd, nChannelNo, szModeName, Key,
                        {ElementReading::DW, usedmasked, &StrToEnum_UART});
}

// The shared step of the update rates, with the property name as its only variable part.
int ProcessChannelPropUARTNMEAMSG_UpdateRate(pugi::xml_node pNode, Prop::Board* pBd, int nChannelNo,
                                             const char* szModeName, const char* Key)
{
    QORIN_TRACE_ITEMS(3, trace_items::node(pNode), trace_items::board(pBd), trace_items::channelNo(nChannelNo),
                      trace_items::modeName(szModeName),
                      (uni::log::CStringItem {QN_KEY_TEXT(Key).quoted, QN_KEY_TEXT(Key).unquoted, Key}));
    // The context is 0 for every sentence, so the rates are not told apart by kind as the enables
    // are. The name table is still passed, which lets a word be looked up as well as a number.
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

// A rate is traced twice, here and in the shared step, except for a null board, which stops after
// the first trace. The key on each line has to be the constant used in the matching row of
// uartModeSet.
QORIN_UART_UPDATE_RATE_HANDLER(ProcessChannelPropUARTZDAUpdateRate, uartzda_updaterate)
QORIN_UART_UPDATE_RATE_HANDLER(ProcessChannelPropUARTGGAUpdateRate, uartgga_updaterate)
QORIN_UART_UPDATE_RATE_HANDLER(ProcessChannelPropUARTGLLUpdateRate, uartgll_updaterate)
QORIN_UART_UPDATE_RATE_HANDLER(ProcessChannelPropUARTGSAUpdateRate, uartgsa_updaterate)
QORIN_UART_UPDATE_RATE_HANDLER(ProcessChannelPropUARTGSVUpdateRate, uartgsv_updaterate)
QORIN_UART_UPDATE_RATE_HANDLER(ProcessChannelPropUARTRMCUpdateRate, uartrmc_updaterate)
QORIN_UART_UPDATE_RATE_HANDLER(ProcessChannelPropUARTVTGUpdateRate, uartvtg_updaterate)

template <int setting>
int ProcessChannelPropUART(pugi::xml_node pNode, Prop::Board* pBd, int nChannelNo, const char* szModeName)
{
    QORIN_TRACE_ITEMS(3, trace_items::node(pNode), trace_items::board(pBd), trace_items::channelNo(nChannelNo),
                      trace_items::modeName(szModeName));
    // The stored name comes from the index, not from the element, so the index in the row and the
    // name returned here have to belong together.
    const char* name = GetGpsReceiverSettingName(setting);
    // This test comes before the one for a null board, so an index without a name gives
    // ERR_INTERNAL_ERROR rather than -1 even when the board is null.
    if (name == nullptr) {
        QORIN_LOG_ITEM(7, uni::log::RecordLevel::err, "Property name not found", uni::log::RecordItem {""});
        return ERR_INTERNAL_ERROR;
    }
    // The contexts of the settings lie 0x10000 apart, starting at kUartKindReceiverDynamic:
    // setting 0 adds nothing, setting 2 adds 0x20000 and setting 3 adds 0x30000. The kinds in the
    // name table have to keep that spacing and order, or a setting would be checked against the
    // words of another.
    return uartModeProperty(qorinTraceScope, pNode, pBd, nChannelNo, szModeName, name,
                        {ElementReading::DW, kUartKindReceiverDynamic + static_cast<uint32_t>(setting) * 0x10000u,
                         &StrToEnum_UART});
}

// The template's body is in this source, so these instantiations let other sources link to it. A
// further setting needs a line here, a row in uartModeSet, and a name and kind at the next index.
template int ProcessChannelPropUART<0>(pugi::xml_node, Prop::Board*, int, const char*);
template int ProcessChannelPropUART<1>(pugi::xml_node, Prop::Board*, int, const char*);
template int ProcessChannelPropUART<2>(pugi::xml_node, Prop::Board*, int, const char*);
template int ProcessChannelPropUART<3>(pugi::xml_node, Prop::Board*, int, const char*);
