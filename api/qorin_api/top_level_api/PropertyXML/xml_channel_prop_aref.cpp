#include "qorin_api/top_level_api/PropertyXML/xml_channel_prop_aref.h"

#include "qorin_api/top_level_api/PropertyXML/aref_enum_table.h"
#include "qorin_api/top_level_api/PropertyXML/aref_property_names.h"
#include "qorin_api/top_level_api/PropertyXML/channel_element_readers.h"
#include "qorin_api/top_level_api/PropertyXML/property_trace_items.h"

#include <string>

namespace xml_channel_prop_aref {

using namespace channelproparef;

// Value names keep their first 256 characters, as documents have always been read: units
// that differ only after that name one property.
constexpr size_t kValueNameLength = 256;

const PropertyHandlerDesc arefChannelRows[] = {
    {arefmode, false, &ProcessChannelPropARefMode},
    {},
};

const PropertyHandlerDesc arefModeRows[] = {
    {arefvalue, false, &ProcessChannelPropARefValue},
    {},
};

PropertyHandlerMap arefChannelSet;
PropertyHandlerMap arefModeSet;

std::string valueName(pugi::xml_node pNode)
{
    const pugi::xml_attribute unit = pNode.attribute("Unit");
    if (!unit)
        return arefvalue;
    std::string name = std::string(arefvalue) + " Unit='" + unit.value() + "'";
    if (name.size() > kValueNameLength)
        name.resize(kValueNameLength);
    return name;
}

} // namespace xml_channel_prop_aref

int ProcessARefChannelElements(pugi::xml_node pNode, Prop::Board* pBd, int nChannelNo)
{
    using namespace xml_channel_prop_aref;
    arefChannelSet.buildOnce(arefChannelRows);
    if (pBd == nullptr)
        return -1;
    return ProcessNode(pNode, &arefChannelSet, pBd, 0, &nChannelNo);
}

int ProcessChannelPropARefMode(pugi::xml_node pNode, Prop::Board* pBd, int nChannelNo)
{
    using namespace xml_channel_prop_aref;
    arefModeSet.buildOnce(arefModeRows);
    QORIN_TRACE_ITEMS(0, trace_items::node(pNode), trace_items::board(pBd), trace_items::channelNo(nChannelNo));
    return addChannelMode(qorinTraceScope, pNode, pBd, nChannelNo, PropChannelARef,
                          {&StrToEnum_ARef, kARefKindMode, QN_KEY_TEXT((pModeNode.value()))}, arefModeSet);
}

int ProcessChannelPropARefValue(pugi::xml_node pNode, Prop::Board* pBd, int nChannelNo, const char* szModeName)
{
    using namespace xml_channel_prop_aref;
    QORIN_TRACE_ITEMS(3, trace_items::node(pNode), trace_items::board(pBd), trace_items::channelNo(nChannelNo),
                      trace_items::modeName(szModeName));
    if (pBd == nullptr)
        return -1;
    const std::string name = valueName(pNode);
    return addModeProperty(qorinTraceScope, pNode, pBd, nChannelNo, PropChannelARef, szModeName, name.c_str(),
                           QN_KEY_TEXT(Key), {ElementReading::F, kARefKindAny, &StrToEnum_ARef});
}
