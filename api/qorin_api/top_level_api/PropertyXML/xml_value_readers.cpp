#include "qorin_api/top_level_api/PropertyXML/xml_value_readers.h"

#include "qorin_api/top_level_api/PropertyXML/acq_enum_dictionary.h"
#include "qorin_api/top_level_api/PropertyXML/property_trace_items.h"
#include "qorin_api/model/result_codes/api_error_code.h"
#include "qorin_api/units/scalar_text.h"
#include "xml_wrapper/xpugi.h"

#include <boost/lexical_cast.hpp>

#include <cstdio>
#include <cstring>
#include <optional>

namespace xml_value_readers_detail {

using uni::log::RecordLevel;

constexpr float kNotMappableFloat = 2147481600.0f; // 0x7ffff800 as a float

// A numbered element is "ID" followed by what "%d" reads.
std::optional<int> elementIndex(const char* name)
{
    int index = 0;
    if (std::strncmp(name, "ID", 2) != 0 || std::sscanf(name + 2, "%d", &index) != 1)
        return std::nullopt;
    return index;
}

std::optional<uint32_t> readUInt32(const std::string& text)
{
    uint32_t value = 0;
    if (!boost::conversion::try_lexical_convert(text, value))
        return std::nullopt;
    return value;
}

std::optional<float> readFloat(const std::string& text)
{
    float value = 0.0f;
    if (!boost::conversion::try_lexical_convert(text, value))
        return std::nullopt;
    return value;
}

// What every numbered reader shares: the walk over the children, the "ID" bookkeeping and the
// element it appends. readValue answers the value of a child's text, or nothing to skip it.
template <class ReadValue>
struct NumberedWalk {
    // The highest index, compared as the rational reader does when wide is set.
    uint64_t highest = 0;
    size_t stored = 0;

    template <class Scope>
    void run(Scope& qorinTraceScope, IDElementVec& Elm, pugi::xml_node pNode, bool wide, ReadValue readValue)
    {
        for (pugi::xml_node child = pNode.first_child(); child; child = child.next_sibling()) {
            if (child.type() != pugi::node_element)
                continue;
            const std::optional<int> index = elementIndex(child.name());
            if (!index) {
                QORIN_LOG_ITEM(4, RecordLevel::debug, "Skipping Node starting with: ",
                               trace_items::elementName(child.name()));
                continue;
            }
            if (wide)
                highest = std::max(highest, static_cast<uint64_t>(static_cast<int64_t>(*index)));
            else if (*index > 0 && static_cast<uint64_t>(*index) > highest)
                highest = static_cast<uint64_t>(*index);
            std::optional<ValueVariant> value = readValue(child, xpugi::getNodeText(child));
            if (!value)
                continue;
            IDElement element(std::move(*value), AttributeMap());
            XML2Attributes(&element.attributes, child);
            element.attributes.setID(*index);
            Elm.push_back(std::move(element));
            ++stored;
        }
    }

    bool hasHole() const { return highest >= stored; }
};

template <class ReadValue>
NumberedWalk<ReadValue> makeWalk(ReadValue)
{
    return {};
}

} // namespace xml_value_readers_detail

using namespace xml_value_readers_detail;

int XML2Attributes(AttributeMap* attributes, pugi::xml_node pNode)
{
    for (pugi::xml_attribute attribute : pNode.attributes())
        *(*attributes)[attribute.name()] = ValueVariant(std::string(attribute.value()));
    return 0;
}

int XML2Settings(SettingMap* settings, pugi::xml_node pNode)
{
    for (pugi::xml_node setting : pNode.children("Setting")) {
        const pugi::xml_attribute name = setting.attribute("VariableName");
        const pugi::xml_attribute type = setting.attribute("Type");
        const pugi::xml_attribute path = setting.attribute("Path");
        const pugi::xml_attribute item = setting.attribute("Item");
        const pugi::xml_attribute unit = setting.attribute("Unit");
        if (!name || !type || !path || !item || !unit)
            continue;
        (*settings)[name.value()] = SettingInfo {type.value(), path.value(), item.value(), unit.value()};
    }
    return 0;
}

int XML2Elements_DW(IDElementVec& Elm, pugi::xml_node pNode, uint32_t dwContext, fpFloatStringLookup LookupFunction)
{
    QORIN_TRACE_ITEMS(3, trace_items::elementVec(), trace_items::node(pNode), trace_items::context(dwContext),
                      trace_items::lookup(LookupFunction));
    int result = ERR_NONE;
    auto readValue = [&](pugi::xml_node, const std::string& text) -> std::optional<ValueVariant> {
        std::optional<uint32_t> value;
        if (LookupFunction != nullptr) {
            value = LookupFunction(text.c_str(), dwContext);
        } else {
            value = readUInt32(text);
            if (!value) {
                QORIN_LOG_ITEM(7, RecordLevel::err, "uint32 conversion failed for: ", trace_items::valueToMap(text));
                return std::nullopt;
            }
        }
        if (*value == kAcqValueNotMappable) {
            value = readUInt32(text);
            if (!value) {
                result = WARNING_UNMAPPABLE_VALUE;
                QORIN_LOG_ITEM(7, RecordLevel::err, "Unmappable Value in XML: ", trace_items::valueToMap(text));
                QORIN_LOG_ITEM(7, RecordLevel::err, "uint32 conversion failed for: ", trace_items::valueToMap(text));
                return std::nullopt;
            }
        }
        return ValueVariant(*value);
    };
    auto walk = makeWalk(readValue);
    walk.run(qorinTraceScope, Elm, pNode, false, readValue);
    return walk.stored > 0 && walk.hasHole() ? ERROR_INDEX_OUT_OF_RANGE : result;
}

int XML2Elements_F(IDElementVec& Elm, pugi::xml_node pNode, uint32_t dwContext, fpFloatStringLookup LookupFunction)
{
    QORIN_TRACE_ITEMS(3, trace_items::elementVec(), trace_items::node(pNode), trace_items::context(dwContext),
                      trace_items::lookup(LookupFunction));
    int result = ERR_NONE;
    auto readValue = [&](pugi::xml_node child, const std::string& text) -> std::optional<ValueVariant> {
        if (text.empty()) {
            QORIN_LOG_ITEM(7, RecordLevel::err, "Node without value", trace_items::elementName(child.name()));
            return std::nullopt;
        }
        if (LookupFunction != nullptr) {
            const uint32_t code = LookupFunction(text.c_str(), dwContext);
            if (code == kAcqValueOff || code == kAcqValueAuto)
                return ValueVariant(static_cast<float>(code));
            if (code != kAcqValueNotMappable) {
                QORIN_LOG_ITEM(7, RecordLevel::err, "Unmappable Value in XML: ",
                               (uni::log::CStringItem {" const char* (pElement.name()) = '%s' (0x%p),",
                                                       " const char* (pElement.name()) = %s (0x%p),", child.name()}));
                return std::nullopt;
            }
        }
        const std::optional<float> number = readFloat(text);
        if (!number) {
            QORIN_LOG_ITEM(7, RecordLevel::err, "Float conversion failed for: ", trace_items::valueToMap(text));
            return std::nullopt;
        }
        if (*number == kNotMappableFloat) {
            result = WARNING_UNMAPPABLE_VALUE;
            QORIN_LOG_ITEM(7, RecordLevel::err, "Unmappable Value in XML: ", trace_items::valueToMap(text));
            return std::nullopt;
        }
        return ValueVariant(*number);
    };
    auto walk = makeWalk(readValue);
    walk.run(qorinTraceScope, Elm, pNode, false, readValue);
    return walk.hasHole() ? ERROR_INDEX_OUT_OF_RANGE : result;
}

int XML2Elements_RationalScalar(IDElementVec& Elm, pugi::xml_node pNode, uint32_t, fpFloatStringLookup)
{
    QORIN_TRACE_ITEMS(3, trace_items::elementVec(), trace_items::node(pNode));
    const pugi::xml_attribute unit = pNode.attribute("Unit");
    const std::string unitText = unit.value();
    auto readValue = [&](pugi::xml_node child, const std::string& text) -> std::optional<ValueVariant> {
        if (text.empty()) {
            QORIN_LOG_ITEM(7, RecordLevel::err, "Node without value", trace_items::elementName(child.name()));
            return std::nullopt;
        }
        try {
            return ValueVariant(RationalScalar::parseWithUnit(text, unitText));
        } catch (const std::exception&) {
            QORIN_LOG_ITEM(7, RecordLevel::err, "Float conversion failed for: ",
                           (uni::log::TextItem {" std::string text = '%s',", text}));
            return std::nullopt;
        }
    };
    auto walk = makeWalk(readValue);
    walk.run(qorinTraceScope, Elm, pNode, true, readValue);
    if (walk.hasHole())
        return ERROR_INDEX_OUT_OF_RANGE;
    return unit ? ERR_NONE : ERR_INTERNAL_ERROR;
}

int XML2Elements_STR(IDElementVec& Elm, pugi::xml_node pNode)
{
    QORIN_TRACE_ITEMS(3, trace_items::elementVec(), trace_items::node(pNode));
    auto readValue = [](pugi::xml_node, const std::string& text) -> std::optional<ValueVariant> {
        return ValueVariant(text);
    };
    auto walk = makeWalk(readValue);
    walk.run(qorinTraceScope, Elm, pNode, false, readValue);
    return walk.hasHole() ? ERROR_INDEX_OUT_OF_RANGE : ERR_NONE;
}

int XML2Elements_Span(IDElementVec& Elm, pugi::xml_node pNode)
{
    QORIN_TRACE_ITEMS(3, trace_items::elementVec(), trace_items::node(pNode));
    auto readValue = [](pugi::xml_node, const std::string& text) -> std::optional<ValueVariant> {
        float low = 0.0f;
        float high = 0.0f;
        if (parseFloatRangeText(&low, &high, text.c_str(), nullptr) == nullptr)
            return std::nullopt;
        return ValueVariant(ValueSpan {high, low});
    };
    auto walk = makeWalk(readValue);
    walk.run(qorinTraceScope, Elm, pNode, false, readValue);
    return walk.hasHole() ? ERROR_INDEX_OUT_OF_RANGE : ERR_NONE;
}

int XML2NamedElements_DW(NamedElement& Elm, pugi::xml_node pNode, uint32_t, fpFloatStringLookup LookupFunction)
{
    QORIN_TRACE_ITEMS(3, trace_items::namedElements(), trace_items::node(pNode));
    int result = ERR_NONE;
    for (pugi::xml_node child = pNode.first_child(); child; child = child.next_sibling()) {
        if (child.type() != pugi::node_element)
            continue;
        const std::string text = xpugi::getNodeText(child);
        uint32_t value = 0;
        if (LookupFunction != nullptr) {
            value = LookupFunction(text.c_str(), GetSigRoutePropKind(child.name()));
        } else if (const std::optional<uint32_t> number = readUInt32(text)) {
            value = *number;
        } else {
            QORIN_LOG_ITEM(7, RecordLevel::err, "uint32 conversion failed for: ", trace_items::valueToMap(text));
            continue;
        }
        if (value == kAcqValueNotMappable) {
            result = WARNING_UNMAPPABLE_VALUE;
            QORIN_LOG_ITEM(7, RecordLevel::err, "Unmappable Value in XML: ",
                           (uni::log::CStringItem {" const char* pElement.value() = '%s' (0x%p),",
                                                   " const char* pElement.value() = %s (0x%p),", child.value()}));
            continue;
        }
        const auto [entry, inserted] = Elm.try_emplace(child.name(), ValueVariant(value));
        if (inserted)
            XML2Attributes(&entry->second.attributes, child);
    }
    return result;
}
