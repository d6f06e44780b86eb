#include "qorin_api/top_level_api/PropertyXML/property_handler_map.h"
#include "qorin_api/top_level_api/PropertyXML/property_trace_items.h"
#include "qorin_api/top_level_api/PropertyXML/xml_sync_settings.h"
#include "qorin_api/top_level_api/PropertyXML/xml_value_readers.h"
#include "qorin_api/model/result_codes/api_error_code.h"
#include "qorin_api/top_level_api/parameters/sync_props/sync_name_table.h"

#include <strings.h>

namespace sync_xml {
namespace {

using uni::log::RecordLevel;

using ConnectorReader = int (*)(IDElementVec&, pugi::xml_node, uint32_t, fpFloatStringLookup);

struct ConnectorReading {
    const char* name;
    ConnectorReader reader;
    uint32_t context; // the lookup's category
};

namespace out = sync_out_category;

constexpr ConnectorReading kSyncOutReadings[] = {
    {"Frequency", &XML2Elements_RationalScalar, 0},
    {"ContinuousOutput", &XML2Elements_DW, out::ContinuousOutput},
    {"Protocol", &XML2Elements_DW, out::Protocol},
    {"DelayMechanism", &XML2Elements_DW, out::DelayMechanism},
    {"IPMode", &XML2Elements_DW, out::IPMode},
    {"majorSdoId", &XML2Elements_F, 0},
    {"minorSdoId", &XML2Elements_F, 0},
    {"DomainNumber", &XML2Elements_F, 0},
    {"Priority1", &XML2Elements_F, 0},
    {"Priority2", &XML2Elements_F, 0},
    {"Profile", &XML2Elements_DW, out::Profile},
    {"FixedOffset", &XML2Elements_RationalScalar, 0},
    {"TimeScale", &XML2Elements_DW, out::TimeScale},
    {"UTCOffsetValid", &XML2Elements_DW, out::UTCOffsetValid},
    {"UTCOffset", &XML2Elements_RationalScalar, 0},
    {"AnnounceInterval", &XML2Elements_DW, out::AnnounceInterval},
    {"SyncInterval", &XML2Elements_DW, out::SyncInterval},
    {"DelayRequestInterval", &XML2Elements_DW, out::DelayRequestInterval},
    {"AnnounceReceiptTimeout", &XML2Elements_F, 0},
    {"TwoStepEnable", &XML2Elements_DW, out::TwoStepEnable},
    {"FollowUpInfo", &XML2Elements_DW, out::FollowUpInfo},
    {"PTPDestinationMac", &XML2Elements_DW, out::PTPDestinationMac},
};

const ConnectorReading* findSyncOutReading(const char* name)
{
    for (const ConnectorReading& reading : kSyncOutReadings)
        if (::strcasecmp(reading.name, name) == 0)
            return &reading;
    return nullptr;
}

const PropertyHandlerDesc syncOutRows[] = {
    {"BNC", false, &ProcessAcqSyncOutConnector},
    {"AUX", false, &ProcessAcqSyncOutConnector},
    {"RJ45", false, &ProcessAcqSyncOutConnector},
    {},
};

const PropertyHandlerDesc connectorRows[] = {
    {"Mode", false, &ProcessAcqSyncOutMode},
    {},
};

const PropertyHandlerDesc syncOutModeRows[] = {
    {"Frequency", false, &ProcessAcqSyncOutProperty},
    {"ContinuousOutput", false, &ProcessAcqSyncOutProperty},
    {"Protocol", false, &ProcessAcqSyncOutProperty},
    {"DelayMechanism", false, &ProcessAcqSyncOutProperty},
    {"IPMode", false, &ProcessAcqSyncOutProperty},
    {"majorSdoId", false, &ProcessAcqSyncOutProperty},
    {"minorSdoId", false, &ProcessAcqSyncOutProperty},
    {"DomainNumber", false, &ProcessAcqSyncOutProperty},
    {"Priority1", false, &ProcessAcqSyncOutProperty},
    {"Priority2", false, &ProcessAcqSyncOutProperty},
    {"FixedOffset", false, &ProcessAcqSyncOutProperty},
    {"TimeScale", false, &ProcessAcqSyncOutProperty},
    {"UTCOffsetValid", false, &ProcessAcqSyncOutProperty},
    {"UTCOffset", false, &ProcessAcqSyncOutProperty},
    {"AnnounceInterval", false, &ProcessAcqSyncOutProperty},
    {"SyncInterval", false, &ProcessAcqSyncOutProperty},
    {"DelayRequestInterval", false, &ProcessAcqSyncOutProperty},
    {"AnnounceReceiptTimeout", false, &ProcessAcqSyncOutProperty},
    {"TwoStepEnable", false, &ProcessAcqSyncOutProperty},
    {"Profile", false, &ProcessAcqSyncOutProperty},
    {"FollowUpInfo", false, &ProcessAcqSyncOutProperty},
    {"PTPDestinationMac", false, &ProcessAcqSyncOutProperty},
    {},
};

PropertyHandlerMap SyncOutConnectorHandlers;
PropertyHandlerMap syncOutConnectorModeHandlers;
PropertyHandlerMap SyncOutModeHandlers;

// "SyncOut" of the sync-in mode, created with the levels above it when missing.
Prop::Property& syncOutOf(Prop::Board& board, const char* syncInMode)
{
    return *syncInProperty(board).child(syncInMode != nullptr ? syncInMode : "")->child("SyncOut");
}

// A new child under key with the element's attributes, whose element children the set then
// handles; -1 (logged) when the key is taken.
template <class Scope>
int newLevel(Scope& qorinTraceScope, Prop::Property& parent, const std::string& key, pugi::xml_node pNode,
             Prop::Board* pBd, const PropertyHandlerMap& set, const char* sName)
{
    if (parent.children.contains(key)) {
        QORIN_LOG_ITEM(7, RecordLevel::err, kKeyAlreadyExists, trace_items::sName(key.c_str()));
        return -1;
    }
    XML2Attributes(&parent.child(key)->attributes, pNode);
    return ProcessNode(pNode, &set, pBd, 0, const_cast<char*>(sName));
}

} // namespace
} // namespace sync_xml

using namespace sync_xml;

int ProcessAcqSyncOut(pugi::xml_node pNode, Prop::Board* pBd, const char* sName)
{
    QORIN_TRACE_ITEMS(3, trace_items::node(pNode), trace_items::board(pBd), trace_items::sName(sName));
    SyncOutConnectorHandlers.buildOnce(syncOutRows);
    if (pBd == nullptr)
        return -1;
    Prop::Property& mode = *syncInProperty(*pBd).child(sName != nullptr ? sName : "");
    return newLevel(qorinTraceScope, mode, "SyncOut", pNode, pBd, SyncOutConnectorHandlers, sName);
}

int ProcessAcqSyncOutConnector(pugi::xml_node pNode, Prop::Board* pBd, const char* sName)
{
    QORIN_TRACE_ITEMS(3, trace_items::node(pNode), trace_items::board(pBd), trace_items::sName(sName));
    syncOutConnectorModeHandlers.buildOnce(connectorRows);
    if (pBd == nullptr)
        return -1;
    return newLevel(qorinTraceScope, syncOutOf(*pBd, sName), pNode.name(), pNode, pBd, syncOutConnectorModeHandlers,
                    sName);
}

int ProcessAcqSyncOutMode(pugi::xml_node pNode, Prop::Board* pBd, const char* sName)
{
    QORIN_TRACE_ITEMS(3, trace_items::node(pNode), trace_items::board(pBd), trace_items::sName(sName));
    SyncOutModeHandlers.buildOnce(syncOutModeRows);
    if (pBd == nullptr)
        return -1;
    Prop::Property& connector = *syncOutOf(*pBd, sName).child(pNode.parent().name());
    return newLevel(qorinTraceScope, connector, pNode.attribute("Mode").value(), pNode, pBd, SyncOutModeHandlers,
                    sName);
}

int ProcessAcqSyncOutProperty(pugi::xml_node pNode, Prop::Board* pBd, const char* sName)
{
    QORIN_TRACE_ITEMS(3, trace_items::node(pNode), trace_items::board(pBd), trace_items::sName(sName));
    if (pBd == nullptr)
        return -1;
    const pugi::xml_node modeNode = pNode.parent();
    Prop::Property& mode =
        *syncOutOf(*pBd, sName).child(modeNode.parent().name())->child(modeNode.attribute("Mode").value());
    const ConnectorReading* reading = findSyncOutReading(pNode.name());
    if (reading == nullptr)
        return ERR_INTERNAL_ERROR;
    // A repeated element adds to the property the first one made.
    Prop::Property& property = *mode.child(settingKey(pNode));
    XML2Attributes(&property.attributes, pNode);
    reading->reader(property.elements, pNode, reading->context, &syncOutCodeFromName);
    XML2Settings(&property.settings, pNode);
    return 0;
}
