#pragma once

// The 80 property elements an AI channel's mode may hold, in the order of the mode's handler
// set: which handler reads each, how its values are read and how its property is named.

#include "qorin_api/top_level_api/PropertyXML/ai_property_names.h"
#include "qorin_api/top_level_api/PropertyXML/channel_element_readers.h"
#include "qorin_api/top_level_api/PropertyXML/property_handler_map.h"
#include "qorin_api/top_level_api/PropertyXML/xml_channel_prop_ai_elements.h"

#include <array>
#include <cstdint>
#include <string_view>

enum class AiElementHandler : uint8_t { Own, GenericF, GenericDW, WithReference };

// The property's name: the element name, and after it " <attribute>='<text>'" parts.
enum class AiPropertyName : uint8_t {
    Plain,
    Reference,    // the reference attribute's part when it has a text
    Range,        // Unit, Type, Excitation, InputType, each when present; cut to 256 characters
    Excitation,   // Unit, Type, each when present
    SensorSupply, // Unit when present; cut to 256 characters
    RequiredUnit, // Unit; without it the element is passed over
    RequiredType, // Type; without it the element is passed over
    AlwaysTyped,  // Type, with an empty text when absent
};

struct AiModeElement {
    const char* name;
    AiElementHandler handler;
    PropertyHandler::ChannelPtrForm own; // Own rows
    ElementReading::Values values;
    bool lookup; // GetAIEnumValue names the values within context; otherwise numbers only
    uint32_t context;
    AiPropertyName naming;
    const char* reference; // Reference rows: "Type" or "Unit"
    KeyText key;           // Own rows: how a refusal names the property
    bool keepsAttributes;
};

namespace ai_mode_elements {

using Values = ElementReading::Values;
using enum AiPropertyName;

inline constexpr uint32_t kAnyKind = 0xFFFF0000u;
inline constexpr KeyText kExcitationKey {" std::string sKey = '%s',", nullptr};

constexpr AiModeElement own(const char* name, PropertyHandler::ChannelPtrForm handler, Values values, bool lookup,
                            uint32_t context, KeyText key, AiPropertyName naming = Plain, bool keepsAttributes = true)
{
    return {name, AiElementHandler::Own, handler, values, lookup, context, naming, nullptr, key, keepsAttributes};
}

constexpr AiModeElement genericF(const char* name)
{
    return {name, AiElementHandler::GenericF, nullptr, Values::F, true, 0, Plain, nullptr, {}, true};
}

constexpr AiModeElement genericDW(const char* name, uint32_t context)
{
    return {name, AiElementHandler::GenericDW, nullptr, Values::DW, true, context, Plain, nullptr, {}, true};
}

constexpr AiModeElement withReference(const char* name, Values values, uint32_t context,
                                      const char* reference = "Type")
{
    return {name, AiElementHandler::WithReference, nullptr, values, true, context, Reference, reference, {}, true};
}

} // namespace ai_mode_elements

inline constexpr std::array<AiModeElement, 80> kAiModeElements = [] {
    using namespace ai_mode_elements;
    using namespace channelpropai;
    return std::array<AiModeElement, 80> {{
        own(airange, &ProcessChannelPropAIRange, Values::Span, false, 0, QN_KEY_TEXT(Key), Range),
        own(ailpfilter_val, &ProcessChannelPropAILPFilter_Val, Values::F, true, kAnyKind,
            QN_KEY_TEXT(channelpropai::ailpfilter_val)),
        own(ailpfilter_type, &ProcessChannelPropAILPFilter_Type, Values::DW, true, 0x20000,
            QN_KEY_TEXT(channelpropai::ailpfilter_type)),
        own(ailpfilter_order, &ProcessChannelPropAILPFilter_Order, Values::DW, false, 0, QN_KEY_TEXT(Key)),
        withReference(aihpfilter_val, Values::F, 0),
        own(aihpfilter_type, &ProcessChannelPropAIHPFilter_Type, Values::DW, true, 0x40000,
            QN_KEY_TEXT(channelpropai::aihpfilter_type)),
        own(aihpfilter_order, &ProcessChannelPropAIHPFilter_Order, Values::DW, false, 0, QN_KEY_TEXT(Key)),
        own(aiiirfilter_order, &ProcessChannelPropAIIIRFilter_Order, Values::DW, false, 0, QN_KEY_TEXT(Key)),
        own(aiiirfilter_type, &ProcessChannelPropAIIIRFilter_Type, Values::DW, true, 0xa0000,
            QN_KEY_TEXT(channelpropai::aiiirfilter_type)),
        own(aiiirfilter_val, &ProcessChannelPropAIIIRFilter_Val, Values::F, true, kAnyKind,
            QN_KEY_TEXT(channelpropai::aiiirfilter_val)),
        genericDW(aiiirfilterdelaycompensationenabled, 0x90000),
        own(aihpiirfilter_order, &ProcessChannelPropAIHPIIRFilter_Order, Values::DW, false, 0, QN_KEY_TEXT(Key)),
        own(aihpiirfilter_type, &ProcessChannelPropAIHPIIRFilter_Type, Values::DW, true, 0xe0000, QN_KEY_TEXT(key)),
        withReference(aihpiirfilter_val, Values::F, 0),
        genericDW(aifirfilter_advantialiasing, 0x900000),
        withReference(aifirfilter_delaycompensation, Values::DW, 0),
        withReference(aifirfilter_delay, Values::F, 0),
        withReference(aifirfilter_passfreq, Values::F, 0),
        withReference(aifirfilter_type, Values::DW, 0x100000),
        withReference(aifirfilter_lowcutofffreq_0, Values::F, 0),
        withReference(aifirfilter_highcutofffreq_0, Values::F, 0),
        withReference(aifirfilter_lowcutofffreq_1, Values::F, 0),
        withReference(aifirfilter_highcutofffreq_1, Values::F, 0),
        withReference(aifirfilter_lowcutofffreq_2, Values::F, 0),
        withReference(aifirfilter_highcutofffreq_2, Values::F, 0),
        withReference(aifirfilter_skipper_0, Values::DW, 0),
        withReference(aifirfilter_skipper_1, Values::DW, 0),
        withReference(aifirfilter_skipper_2, Values::DW, 0),
        withReference(aifirfilter_window, Values::DW, 0xf0000),
        withReference(aifirfilter_length, Values::DW, 0),
        own(aiinputtype, &ProcessChannelPropAIInputType, Values::DW, true, 0x60000, QN_KEY_TEXT(Key)),
        own(aiexcitation, &ProcessChannelPropAIExcitation, Values::F, true, kAnyKind, kExcitationKey, Excitation),
        own(aisensorsupply, &ProcessChannelPropAISensorSupply, Values::F, true, kAnyKind, QN_KEY_TEXT(Key),
            SensorSupply),
        withReference(aishunttype, Values::DW, 0x70000),
        own(aishunttarget, &ProcessChannelPropAIShuntTarget, Values::F, true, 0, QN_KEY_TEXT(Key), RequiredUnit),
        own(aishuntresistance, &ProcessChannelPropAIShuntRes, Values::F, true, 0, QN_KEY_TEXT(Key), AlwaysTyped),
        own(aibridgeres, &ProcessChannelPropAIBridgeRes, Values::F, true, 0, QN_KEY_TEXT(Key), RequiredType),
        own(aipowerpeak, &ProcessChannelPropAIPowerPeak, Values::F, true, kAnyKind,
            QN_KEY_TEXT(channelpropai::aipowerpeak)),
        own(aipowercontinous, &ProcessChannelPropAIPowerContinous, Values::F, true, kAnyKind,
            QN_KEY_TEXT(channelpropai::aipowercontinous)),
        own(aisensortype, &ProcessChannelPropAISensorType, Values::DW, true, 0xb0000, QN_KEY_TEXT(Key)),
        own(aisensorres0, &ProcessChannelPropAISensorRes0, Values::F, true, kAnyKind,
            QN_KEY_TEXT(channelpropai::aisensorres0)),
        own(ailinearisationtable, &ProcessChannelPropAILinearisationTable, Values::DW, true, 0xc0000,
            QN_KEY_TEXT(Key)),
        own(aiinputimpedance, &ProcessChannelPropAIInputImpedance, Values::DW, true, 0xd0000, QN_KEY_TEXT(Key)),
        own(aichannelfeatures, &ProcessChannelFeaturesAI, Values::Str, false, 0, QN_KEY_TEXT(Key), Plain, false),
        genericDW(aiadcmode, 0),
        genericDW(aiadcmaxsamplerate, 0),
        genericF(aiadcphasecompensation),
        genericF(aidelaycompensation),
        genericDW(aimoduleserialnumber, 0),
        genericDW(aizeropaddingmode, 0x60000), // the words of its setter
        genericDW(aiupsampling, 0),
        genericF(aioffsetcompensation),
        genericDW(aioutputmode, 0x200000),
        genericDW(aisourcechannel_a, 0x300000),
        genericDW(aisourcechannel_b, 0x300000),
        genericDW(aimathoperation, 0x400000),
        genericDW(aioutputvaluetype, 0x500000),
        withReference(aioutputvaluewindowtype, Values::DW, 0x600000),
        withReference(aioutputvaluewindow, Values::F, 0),
        genericF(aifullscalegain),
        genericDW(aidirection, 0x700000),
        genericDW(aiwaveform, 0x800000),
        genericF(aiphase),
        genericF(aifrequency),
        withReference(aidutycycle, Values::F, 0),
        withReference(aisymmetry, Values::F, 0),
        withReference(aiamplitude, Values::F, 0, "Unit"),
        withReference(aioffset, Values::F, 0, "Unit"),
        genericDW(aiautoranging, 0x90000),
        genericF(aismallrangesamplecount),
        genericDW(aisampleratedivider, 0),
        genericF(aicoefficient0),
        genericF(aicoefficient1),
        genericF(aicoefficient2),
        genericF(aicoefficient3),
        genericF(aicoefficient4),
        genericF(aicoefficient5),
        genericF(aicoefficient6),
        genericF(aicoefficient7),
        genericF(aicoefficient8),
    }};
}();

// The row of an element, found while compiling.
consteval const AiModeElement& aiModeElement(std::string_view name)
{
    for (const AiModeElement& row : kAiModeElements)
        if (std::string_view(row.name) == name)
            return row;
    throw "no AI mode element of that name";
}
