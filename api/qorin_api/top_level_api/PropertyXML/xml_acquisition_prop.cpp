#include "qorin_api/top_level_api/PropertyXML/xml_acquisition_prop.h"

#include "qorin_api/top_level_api/PropertyXML/acq_property_names.h"
#include "qorin_api/top_level_api/PropertyXML/acq_enum_dictionary.h"
#include "qorin_api/model/property_tree/prop_util.h"
#include "qorin_api/top_level_api/PropertyXML/property_handler_map.h"
#include "qorin_api/top_level_api/PropertyXML/property_trace_items.h"
#include "qorin_api/top_level_api/PropertyXML/xml_sync_settings.h"
#include "qorin_api/top_level_api/PropertyXML/xml_value_readers.h"

#include <string>

namespace acq_prop_xml_detail {

using uni::log::RecordLevel;

constexpr char kAcqGroup[] = "AcqProp";
constexpr char kTiming[] = "Timing";

// Kinds of acquisition words as the readers' context.
constexpr uint32_t kOperationModeContext = 0x00010000;
constexpr uint32_t kTriggerEdgeContext = 0x00020000;
constexpr uint32_t kClockEdgeContext = 0x00030000;
constexpr uint32_t kStartConditionContext = 0x00040000;
constexpr uint32_t kSignalSourceContext = 0x00050000;
constexpr uint32_t kSwitchContext = 0x00060000;
constexpr uint32_t kTimeSourceContext = 0x00070000;
constexpr uint32_t kIrigCodeContext = 0x00080000;
constexpr uint32_t kGpsOptionContext = 0x00090000;
constexpr uint32_t kTimingClockSourceContext = 0x000A0000;
constexpr uint32_t kOversamplingContext = 0x000C0000;
constexpr uint32_t kFilterContext = 0x000D0000;
constexpr uint32_t kDmaBuffer0Context = 0x000E0000;
constexpr uint32_t kClockSelectContext = 0x000F0000;

using NumberReader = int (*)(IDElementVec&, pugi::xml_node, uint32_t, fpFloatStringLookup);

struct ValueReading {
    NumberReader reader;
    uint32_t context;
    fpFloatStringLookup lookup;
};

constexpr ValueReading acqWords(NumberReader reader, uint32_t context)
{
    return {reader, context, &StrToEnum_Acq};
}

constexpr ValueReading numbersOnly(NumberReader reader)
{
    return {reader, kAcqKindAny, nullptr};
}

// Attributes, values and settings of a property element, in this order. The readers' results
// are left: what they stored stays.
void fillProperty(Prop::Property& property, pugi::xml_node pNode, const ValueReading& reading)
{
    XML2Attributes(&property.attributes, pNode);
    reading.reader(property.elements, pNode, reading.context, reading.lookup);
    XML2Settings(&property.settings, pNode);
}

// The property named as the element in the group named as its parent element.
template <class Scope>
int storeGroupProperty(Scope& qorinTraceScope, pugi::xml_node pNode, Prop::Board* pBd, const ValueReading& reading)
{
    const char* name = pNode.name();
    const std::string group = pNode.parent().name();
    if (pBd == nullptr)
        return -1;
    if (prop_util::getGroupProperty(pBd, group, name) != nullptr) {
        QORIN_LOG_ITEM(7, RecordLevel::err, kKeyAlreadyExists, trace_items::sName(name));
        return -1;
    }
    fillProperty(*pBd->groups[group].properties[name], pNode, reading);
    return 0;
}

// A child property of "AcqProp"/"Timing", each level created when missing.
template <class Scope, class ReadValues>
int storeTimingChild(Scope& qorinTraceScope, pugi::xml_node pNode, Prop::Board* pBd, ReadValues readValues)
{
    const char* name = pNode.name();
    if (pBd == nullptr)
        return -1;
    if (prop_util::getGroupSubProperty(pBd, kAcqGroup, kTiming, name) != nullptr) {
        QORIN_LOG_ITEM(7, RecordLevel::err, kKeyAlreadyExists, trace_items::sName(name));
        return -1;
    }
    Prop::Property& child = *pBd->groups[kAcqGroup].properties[kTiming]->children[name];
    XML2Attributes(&child.attributes, pNode);
    readValues(child.elements, pNode);
    XML2Settings(&child.settings, pNode);
    return 0;
}

template <class Scope>
int storeTimingNumbers(Scope& qorinTraceScope, pugi::xml_node pNode, Prop::Board* pBd, const ValueReading& reading)
{
    return storeTimingChild(qorinTraceScope, pNode, pBd, [&](IDElementVec& elements, pugi::xml_node node) {
        reading.reader(elements, node, reading.context, reading.lookup);
    });
}

// A new group named as the element, with its attributes; its children are handled by set and
// receive passThrough.
template <class Scope>
int dispatchNewGroup(Scope& qorinTraceScope, pugi::xml_node pNode, Prop::Board* pBd, const PropertyHandlerMap& set,
                     int passThrough)
{
    const char* name = pNode.name();
    if (pBd == nullptr)
        return -1;
    if (prop_util::getGroup(pBd, name) != nullptr) {
        QORIN_LOG_ITEM(7, RecordLevel::err, kKeyAlreadyExists, trace_items::sName(name));
        return -1;
    }
    XML2Attributes(&pBd->groups[name].attributes, pNode);
    return ProcessNode(pNode, &set, pBd, 0, &passThrough);
}

const PropertyHandlerDesc acquisitionRows[] = {
    {"AcqProp", false, &ProcessAcqCtrlProp},
    {"TRIG_IN", true, &ProcessAcqPropSignals},
    {"TRIG_OUT", true, &ProcessAcqPropSignals},
    {"TRIG", true, &ProcessAcqPropSignals},
    {"SYNC_OUT", true, &ProcessAcqPropSignals},
    {"Star", true, &ProcessAcqPropSignals},
    {"StarHub", false, &ProcessAcqPropSignalsNoIndex},
    {"AUX", false, &ProcessAcqPropSignalsNoIndex},
    {"CLK1OUT", false, &ProcessAcqPropSignalsNoIndex},
    {"LBR", true, &ProcessAcqPropSignals},
    {"IRIG_IO", false, &ProcessAcqPropSignalsNoIndex},
    {"ExtSync", true, &ProcessAcqPropSignals},
    {"IntSig", true, &ProcessAcqPropSignals},
    {"FreqOut", true, &ProcessAcqPropSignals},
    {"AcqSync", false, &ProcessAcqPropSignalsNoIndex},
    {"AcqStart", false, &ProcessAcqPropSignalsNoIndex},
    {"AcqClk", false, &ProcessAcqPropSignalsNoIndex},
    PropertyHandlerDesc::lambda("DefaultAcqCtrl", &ProcessDefAcqCtrl),
    {},
};

const PropertyHandlerDesc acqPropRows[] = {
    {"DMA", false, &ProcessAcqPropDMA},
    {acqprop::DMABuffer0Enabled, false, &ProcessAcqPropDMABuffer0Enabled},
    {"SystemClk", false, &ProcessAcqPropBoard_f},
    {acqprop::SampleRate, false, &ProcessAcqPropBoard_f},
    {acqprop::OutputSampleRate, false, &ProcessAcqPropBoard_f},
    {acqprop::OverSampling, false, &ProcessAcqOversampling},
    {"ADCFeatures", false, &ProcessAcqPropBoard_f},
    {acqprop::SampleRateDivider, false, &ProcessAcqPropBoard_ui32},
    {acqprop::StartCounter, false, &ProcessAcqPropBoard_ui32},
    {acqprop::StartDelay, false, &ProcessAcqPropBoard_f},
    {acqprop::ResolutionAI, false, &ProcessAcqPropBoard_ui32},
    {acqprop::ResolutionAO, false, &ProcessAcqPropBoard_ui32},
    {acqprop::OperationMode, false, &ProcessAcqPropOperationMode},
    {acqprop::ExtTrigger, false, &ProcessAcqPropExtTrigger},
    {acqprop::ExtClk, false, &ProcessAcqPropExtClk},
    {acqprop::StartCondition, false, &ProcessAcqPropStartCond},
    {acqprop::FilterExtClk, false, &ProcessAcqFilter},
    {acqprop::FilterExtTrg, false, &ProcessAcqFilter},
    {"Timing", false, &ProcessAcqPropTiming},
    {"SyncSettings", false, &ProcessAcqPropSyncSettings},
    {acqprop::ClockSelect, false, &ProcessAcqPropClockSelect},
    {},
};

const PropertyHandlerDesc dmaRows[] = {
    {"DMABuffer0", false, &ProcessAcqPropDMABuffer},
    {"DMABuffer1", false, &ProcessAcqPropDMABuffer},
    {},
};

const PropertyHandlerDesc dmaBufferRows[] = {
    {"BlockSize", false, &ProcessAcqPropDMABufferDetail},
    {"BlockCount", false, &ProcessAcqPropDMABufferDetail},
    {},
};

const PropertyHandlerDesc acquisitionSignalRows[] = {
    {acqprop::Source, false, &ProcessAcqPropAcqSignalSource},
    {acqprop::TrigSource, false, &ProcessAcqPropAcqSignalSource},
    {acqprop::Inverted, false, &ProcessAcqPropAcqSignalRoutingToggle},
    {acqprop::Inverted_Input, false, &ProcessAcqPropAcqSignalRoutingToggle},
    {acqprop::StartSync, false, &ProcessAcqPropAcqSignalRoutingToggle},
    {acqprop::GlitchFilt, false, &ProcessAcqPropAcqSignalRoutingToggle},
    {acqprop::ContinuousOutput, false, &ProcessAcqPropAcqSignalRoutingToggle},
    {acqprop::Divider, false, &ProcessAcqPropAcqSignalRoutingFloat},
    {acqprop::DivHigh, false, &ProcessAcqPropAcqSignalRoutingFloat},
    {acqprop::ClkInterval, false, &ProcessAcqPropAcqSignalRoutingFloat},
    {acqprop::ClkDenom, false, &ProcessAcqPropAcqSignalRoutingFloat},
    {acqprop::ClkNum, false, &ProcessAcqPropAcqSignalRoutingFloat},
    {},
};

const PropertyHandlerDesc timingRows[] = {
    {acqprop::TimeSource, false, &ProcessAcqTimTimeSource},
    {acqprop::OptionIrig, false, &ProcessAcqTimOptionIrig},
    {acqprop::OptionGPS, false, &ProcessAcqTimOptionGPS},
    {acqprop::OptionGPSUart, false, &ProcessAcqTimFloat},
    {acqprop::OptionExtClkSrc, false, &ProcessAcqTimOptionExtClkSrc},
    {acqprop::OptionExtClkDiv, false, &ProcessAcqTimFloat},
    {"GPSReset", false, &ProcessAcqTimStringlist},
    {"GPSReceiverInit", false, &ProcessAcqTimStringlist},
    {acqprop::IrigOut, false, &ProcessAcqTimIrigOut},
    {acqprop::Enable, false, &ProcessAcqTimEnable},
    {acqprop::PropCoeff, false, &ProcessAcqTimFloat},
    {acqprop::IntCoeff, false, &ProcessAcqTimFloat},
    {acqprop::ControlValue, false, &ProcessAcqTimFloat},
    {acqprop::CorrLimit, false, &ProcessAcqTimFloat},
    {acqprop::DelayComp, false, &ProcessAcqTimFloat},
    {},
};

// One set per dispatching level, built on first use.
PropertyHandlerMap acquisitionSet;
PropertyHandlerMap acqPropSet;
PropertyHandlerMap dmaSet;
PropertyHandlerMap dmaBufferSet;
PropertyHandlerMap acquisitionSignalSet;
PropertyHandlerMap timingSet;

} // namespace acq_prop_xml_detail

using namespace acq_prop_xml_detail;

// The leaf handlers differ only in how they read their values; each traces under its own name.
#define QORIN_GROUP_PROPERTY_HANDLER(function, reading)                                                  \
    int function(pugi::xml_node pNode, Prop::Board* pBd, int)                                           \
    {                                                                                                   \
        QORIN_TRACE_ITEMS(3, trace_items::node(pNode), trace_items::board(pBd));                        \
        return storeGroupProperty(qorinTraceScope, pNode, pBd, reading);                               \
    }

#define QORIN_TIMING_CHILD_HANDLER(function, reading)                                                    \
    int function(pugi::xml_node pNode, Prop::Board* pBd, int)                                           \
    {                                                                                                   \
        QORIN_TRACE_ITEMS(3, trace_items::node(pNode), trace_items::board(pBd));                        \
        return storeTimingNumbers(qorinTraceScope, pNode, pBd, reading);                               \
    }

int ProcessAcquisitionProp(pugi::xml_node pNode, Prop::Board* pBd, int)
{
    acquisitionSet.buildOnce(acquisitionRows);
    if (pBd == nullptr)
        return -1;
    return ProcessNode(pNode, &acquisitionSet, pBd, 0, nullptr);
}

int ProcessAcqCtrlProp(pugi::xml_node pNode, Prop::Board* pBd, int nPassThroughParameter)
{
    QORIN_TRACE_ITEMS(3, trace_items::node(pNode), trace_items::board(pBd));
    acqPropSet.buildOnce(acqPropRows);
    return dispatchNewGroup(qorinTraceScope, pNode, pBd, acqPropSet, nPassThroughParameter);
}

int ProcessAcqPropDMA(pugi::xml_node pNode, Prop::Board* pBd, int)
{
    QORIN_TRACE_ITEMS(3, trace_items::node(pNode), trace_items::board(pBd));
    dmaSet.buildOnce(dmaRows);
    if (pBd == nullptr)
        return -1;
    return ProcessNode(pNode, &dmaSet, pBd, 0, nullptr);
}

QORIN_GROUP_PROPERTY_HANDLER(ProcessAcqPropExtClk, acqWords(&XML2Elements_DW, kClockEdgeContext))
QORIN_GROUP_PROPERTY_HANDLER(ProcessAcqPropClockSelect, acqWords(&XML2Elements_DW, kClockSelectContext))
QORIN_GROUP_PROPERTY_HANDLER(ProcessAcqPropOperationMode, acqWords(&XML2Elements_DW, kOperationModeContext))
QORIN_GROUP_PROPERTY_HANDLER(ProcessAcqPropExtTrigger, acqWords(&XML2Elements_DW, kTriggerEdgeContext))
QORIN_GROUP_PROPERTY_HANDLER(ProcessAcqPropStartCond, acqWords(&XML2Elements_DW, kStartConditionContext))
QORIN_GROUP_PROPERTY_HANDLER(ProcessAcqOversampling, acqWords(&XML2Elements_DW, kOversamplingContext))
QORIN_GROUP_PROPERTY_HANDLER(ProcessAcqFilter, acqWords(&XML2Elements_F, kFilterContext))
QORIN_GROUP_PROPERTY_HANDLER(ProcessAcqPropDMABuffer0Enabled, acqWords(&XML2Elements_DW, kDmaBuffer0Context))
QORIN_GROUP_PROPERTY_HANDLER(ProcessAcqPropBoard_ui32, numbersOnly(&XML2Elements_DW))
QORIN_GROUP_PROPERTY_HANDLER(ProcessAcqPropBoard_f, numbersOnly(&XML2Elements_F))
QORIN_GROUP_PROPERTY_HANDLER(ProcessAcqPropDMABufferDetail, acqWords(&XML2Elements_DW, kSignalSourceContext))
QORIN_GROUP_PROPERTY_HANDLER(ProcessAcqPropAcqSignalSource, acqWords(&XML2Elements_DW, kSignalSourceContext))
QORIN_GROUP_PROPERTY_HANDLER(ProcessAcqPropAcqSignalRoutingToggle, acqWords(&XML2Elements_DW, kSwitchContext))
QORIN_GROUP_PROPERTY_HANDLER(ProcessAcqPropAcqSignalRoutingFloat, numbersOnly(&XML2Elements_F))

int ProcessAcqPropSignalsNoIndex(pugi::xml_node pNode, Prop::Board* pBd, int nPassThroughParameter)
{
    QORIN_TRACE_ITEMS(3, trace_items::node(pNode), trace_items::board(pBd));
    acquisitionSignalSet.buildOnce(acquisitionSignalRows);
    return dispatchNewGroup(qorinTraceScope, pNode, pBd, acquisitionSignalSet, nPassThroughParameter);
}

int ProcessAcqPropSignals(pugi::xml_node pNode, Prop::Board* pBd, int, int, int nPassThroughParameter)
{
    return ProcessAcqPropSignalsNoIndex(pNode, pBd, nPassThroughParameter);
}

int ProcessAcqPropDMABuffer(pugi::xml_node pNode, Prop::Board* pBd, int)
{
    QORIN_TRACE_ITEMS(3, trace_items::node(pNode), trace_items::board(pBd));
    dmaBufferSet.buildOnce(dmaBufferRows);
    AttributeMap attributes;
    XML2Attributes(&attributes, pNode);
    const std::string name = pNode.name();
    if (pBd == nullptr)
        return -1;
    if (prop_util::getGroup(pBd, name) != nullptr) {
        QORIN_LOG_ITEM(7, RecordLevel::err, kKeyAlreadyExists,
                       (uni::log::TextItem {" std::string key_root = '%s',", name}));
        return -1;
    }
    pBd->groups[name].attributes = std::move(attributes);
    return ProcessNode(pNode, &dmaBufferSet, pBd, 0, nullptr);
}

int ProcessAcqPropTiming(pugi::xml_node pNode, Prop::Board* pBd, int nPassThroughParameter)
{
    QORIN_TRACE_ITEMS(3, trace_items::node(pNode), trace_items::board(pBd));
    timingSet.buildOnce(timingRows);
    if (pBd == nullptr)
        return -1;
    if (prop_util::getGroupProperty(pBd, kAcqGroup, kTiming) != nullptr) {
        QORIN_LOG_ITEM(7, RecordLevel::err, kKeyAlreadyExists,
                       (uni::log::CStringItem {" const char* \"Timing\" = '%s' (0x%p),",
                                               " const char* \"Timing\" = %s (0x%p),", kTiming}));
        return -1;
    }
    Prop::Property& timing = *pBd->groups[kAcqGroup].properties[kTiming];
    XML2Attributes(&timing.attributes, pNode);
    XML2Settings(&timing.settings, pNode);
    return ProcessNode(pNode, &timingSet, pBd, 0, &nPassThroughParameter);
}

QORIN_TIMING_CHILD_HANDLER(ProcessAcqTimTimeSource, acqWords(&XML2Elements_DW, kTimeSourceContext))
QORIN_TIMING_CHILD_HANDLER(ProcessAcqTimOptionIrig, acqWords(&XML2Elements_DW, kIrigCodeContext))
QORIN_TIMING_CHILD_HANDLER(ProcessAcqTimOptionGPS, acqWords(&XML2Elements_DW, kGpsOptionContext))
QORIN_TIMING_CHILD_HANDLER(ProcessAcqTimOptionExtClkSrc, acqWords(&XML2Elements_DW, kTimingClockSourceContext))

int ProcessAcqTimStringlist(pugi::xml_node pNode, Prop::Board* pBd, int)
{
    QORIN_TRACE_ITEMS(3, trace_items::node(pNode), trace_items::board(pBd));
    return storeTimingChild(qorinTraceScope, pNode, pBd,
                            [](IDElementVec& elements, pugi::xml_node node) { XML2Elements_STR(elements, node); });
}

QORIN_TIMING_CHILD_HANDLER(ProcessAcqTimIrigOut, acqWords(&XML2Elements_DW, kSwitchContext))
QORIN_TIMING_CHILD_HANDLER(ProcessAcqTimEnable, acqWords(&XML2Elements_DW, kSwitchContext))
QORIN_TIMING_CHILD_HANDLER(ProcessAcqTimFloat, numbersOnly(&XML2Elements_F))
