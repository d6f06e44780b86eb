#include "qorin_api/top_level_api/PropertyXML/xml_channel_prop_ai_elements.h"

#include "qorin_api/top_level_api/PropertyXML/ai_enum_dictionary.h"
#include "qorin_api/top_level_api/PropertyXML/ai_mode_elements.h"
#include "qorin_api/model/property_tree/prop_util.h"
#include "qorin_api/top_level_api/PropertyXML/ai_property_names.h"
#include "qorin_api/top_level_api/PropertyXML/property_trace_items.h"
#include "qorin_api/units/unit_table.h"

#include <optional>
#include <string>

namespace xml_channel_prop_ai_elements {

// Range and sensor-supply names keep their first 256 characters, as documents have always
// been read: names that differ only after that are one property.
constexpr size_t kNameBufferText = 256;

std::string cut(std::string name)
{
    if (name.size() > kNameBufferText)
        name.resize(kNameBufferText);
    return name;
}

void appendPart(std::string& name, pugi::xml_node pNode, const char* attribute)
{
    const pugi::xml_attribute found = pNode.attribute(attribute);
    if (found)
        name.append(" ").append(attribute).append("='").append(found.value()).append("'");
}

std::string nameWithReference(const char* name, pugi::xml_node pNode, const char* reference)
{
    const char* text = pNode.attribute(reference).value();
    return *text == '\0' ? std::string(name) : std::string(name) + " " + reference + "='" + text + "'";
}

// The property name of the element; none for an element passed over.
std::optional<std::string> propertyName(const AiModeElement& row, pugi::xml_node pNode)
{
    std::string name = row.name;
    switch (row.naming) {
    case AiPropertyName::Plain:
        return name;
    case AiPropertyName::Reference:
        return nameWithReference(row.name, pNode, row.reference);
    case AiPropertyName::Range:
        for (const char* attribute : {"Unit", "Type", channelpropai::aiexcitation, channelpropai::aiinputtype})
            appendPart(name, pNode, attribute);
        return cut(std::move(name));
    case AiPropertyName::Excitation:
        appendPart(name, pNode, "Unit");
        appendPart(name, pNode, "Type");
        return name;
    case AiPropertyName::SensorSupply:
        appendPart(name, pNode, "Unit");
        return cut(std::move(name));
    case AiPropertyName::RequiredUnit:
        if (!pNode.attribute("Unit"))
            return std::nullopt;
        appendPart(name, pNode, "Unit");
        return name;
    case AiPropertyName::RequiredType:
        if (!pNode.attribute("Type"))
            return std::nullopt;
        appendPart(name, pNode, "Type");
        return name;
    case AiPropertyName::AlwaysTyped:
        return name + " Type='" + pNode.attribute("Type").value() + "'";
    }
    return std::nullopt;
}

ElementReading readingOf(const AiModeElement& row)
{
    return {row.values, row.lookup ? row.context : 0, row.lookup ? &AiEnumLookup : nullptr, row.keepsAttributes};
}

// The unit code of a range element's "Unit"; no unit for none.
uint32_t rangeUnit(pugi::xml_node pNode)
{
    return static_cast<uint32_t>(unitCodeFromName(pNode.attribute("Unit").value()));
}

int storeOwn(uni::log::TraceScopeBase& qorinTraceScope, const AiModeElement& row, pugi::xml_node pNode,
             Prop::Board* pBd, int nChannelNo, const char* szModeName)
{
    if (pBd == nullptr)
        return -1;
    const std::optional<std::string> name = propertyName(row, pNode);
    if (!name)
        return 0;
    // A plain name is the name constant itself, as the refusal shows it.
    const char* shown = row.naming == AiPropertyName::Plain ? row.name : name->c_str();
    const int result = addModeProperty(qorinTraceScope, pNode, pBd, nChannelNo, PropChannelAI, szModeName, shown,
                                       row.key, readingOf(row));
    if (result == 0 && row.naming == AiPropertyName::Range)
        prop_util::getChannelModeProperties(pBd, nChannelNo, PropChannelAI, szModeName)
            ->addElement(channelpropai::airangeunit, ValueVariant(rangeUnit(pNode)));
    return result;
}

} // namespace xml_channel_prop_ai_elements

using namespace xml_channel_prop_ai_elements;

int genericProcessChannelPropAI_F(pugi::xml_node pNode, Prop::Board* pBd, int nChannelNo,
                                  const char* nPassThroughParameter, const char* Key)
{
    QORIN_TRACE_ITEMS(3, trace_items::node(pNode), trace_items::board(pBd), trace_items::channelNo(nChannelNo),
                      trace_items::passThrough(nPassThroughParameter));
    if (pBd == nullptr)
        return -1;
    return addModeProperty(qorinTraceScope, pNode, pBd, nChannelNo, PropChannelAI, nPassThroughParameter, Key,
                           QN_KEY_TEXT(Key), {ElementReading::F, 0, &AiEnumLookup});
}

int genericProcessChannelPropAI_DW(pugi::xml_node pNode, Prop::Board* pBd, int nChannelNo,
                                   const char* nPassThroughParameter, const char* Key, uint32_t dwContext)
{
    QORIN_TRACE_ITEMS(3, trace_items::node(pNode), trace_items::board(pBd), trace_items::channelNo(nChannelNo),
                      trace_items::passThrough(nPassThroughParameter));
    if (pBd == nullptr)
        return -1;
    return addModeProperty(qorinTraceScope, pNode, pBd, nChannelNo, PropChannelAI, nPassThroughParameter, Key,
                           QN_KEY_TEXT(Key), {ElementReading::DW, dwContext, &AiEnumLookup});
}

int genericProcessChannelPropAIWithRef_T(pugi::xml_node pNode, Prop::Board* pBd, int nChannelNo,
                                         const char* nPassThroughParameter, const char* cKey, const char* reference,
                                         ElementReading::Values values, uint32_t dwContext)
{
    QORIN_TRACE_ITEMS(3, trace_items::node(pNode), trace_items::board(pBd), trace_items::channelNo(nChannelNo),
                      trace_items::passThrough(nPassThroughParameter));
    if (pBd == nullptr)
        return -1;
    const std::string name = nameWithReference(cKey, pNode, reference);
    return addModeProperty(qorinTraceScope, pNode, pBd, nChannelNo, PropChannelAI, nPassThroughParameter,
                           name.c_str(), QN_KEY_TEXT(cKey), {values, dwContext, &AiEnumLookup});
}

// Each handler traces under its own name and reads its element as its row says.
#define QORIN_AI_MODE_ELEMENT_HANDLER(function, element)                                                     \
    int function(pugi::xml_node pNode, Prop::Board* pBd, int nChannelNo, const char* szModeName)           \
    {                                                                                                       \
        QORIN_TRACE_ITEMS(3, trace_items::node(pNode), trace_items::board(pBd),                             \
                          trace_items::channelNo(nChannelNo), trace_items::modeName(szModeName));           \
        return storeOwn(qorinTraceScope, aiModeElement(element), pNode, pBd, nChannelNo, szModeName);      \
    }

QORIN_AI_MODE_ELEMENT_HANDLER(ProcessChannelPropAIRange, channelpropai::airange)
QORIN_AI_MODE_ELEMENT_HANDLER(ProcessChannelPropAILPFilter_Val, channelpropai::ailpfilter_val)
QORIN_AI_MODE_ELEMENT_HANDLER(ProcessChannelPropAILPFilter_Type, channelpropai::ailpfilter_type)
QORIN_AI_MODE_ELEMENT_HANDLER(ProcessChannelPropAILPFilter_Order, channelpropai::ailpfilter_order)
QORIN_AI_MODE_ELEMENT_HANDLER(ProcessChannelPropAIHPFilter_Type, channelpropai::aihpfilter_type)
QORIN_AI_MODE_ELEMENT_HANDLER(ProcessChannelPropAIHPFilter_Order, channelpropai::aihpfilter_order)
QORIN_AI_MODE_ELEMENT_HANDLER(ProcessChannelPropAIIIRFilter_Order, channelpropai::aiiirfilter_order)
QORIN_AI_MODE_ELEMENT_HANDLER(ProcessChannelPropAIIIRFilter_Type, channelpropai::aiiirfilter_type)
QORIN_AI_MODE_ELEMENT_HANDLER(ProcessChannelPropAIIIRFilter_Val, channelpropai::aiiirfilter_val)
QORIN_AI_MODE_ELEMENT_HANDLER(ProcessChannelPropAIHPIIRFilter_Order, channelpropai::aihpiirfilter_order)
QORIN_AI_MODE_ELEMENT_HANDLER(ProcessChannelPropAIHPIIRFilter_Type, channelpropai::aihpiirfilter_type)
QORIN_AI_MODE_ELEMENT_HANDLER(ProcessChannelPropAIInputType, channelpropai::aiinputtype)
QORIN_AI_MODE_ELEMENT_HANDLER(ProcessChannelPropAIExcitation, channelpropai::aiexcitation)
QORIN_AI_MODE_ELEMENT_HANDLER(ProcessChannelPropAISensorSupply, channelpropai::aisensorsupply)
QORIN_AI_MODE_ELEMENT_HANDLER(ProcessChannelPropAIShuntTarget, channelpropai::aishunttarget)
QORIN_AI_MODE_ELEMENT_HANDLER(ProcessChannelPropAIShuntRes, channelpropai::aishuntresistance)
QORIN_AI_MODE_ELEMENT_HANDLER(ProcessChannelPropAIBridgeRes, channelpropai::aibridgeres)
QORIN_AI_MODE_ELEMENT_HANDLER(ProcessChannelPropAIPowerPeak, channelpropai::aipowerpeak)
QORIN_AI_MODE_ELEMENT_HANDLER(ProcessChannelPropAIPowerContinous, channelpropai::aipowercontinous)
QORIN_AI_MODE_ELEMENT_HANDLER(ProcessChannelPropAISensorType, channelpropai::aisensortype)
QORIN_AI_MODE_ELEMENT_HANDLER(ProcessChannelPropAISensorRes0, channelpropai::aisensorres0)
QORIN_AI_MODE_ELEMENT_HANDLER(ProcessChannelPropAILinearisationTable, channelpropai::ailinearisationtable)
QORIN_AI_MODE_ELEMENT_HANDLER(ProcessChannelPropAIInputImpedance, channelpropai::aiinputimpedance)
QORIN_AI_MODE_ELEMENT_HANDLER(ProcessChannelFeaturesAI, channelpropai::aichannelfeatures)
