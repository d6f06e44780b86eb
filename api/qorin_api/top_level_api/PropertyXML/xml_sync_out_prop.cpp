/*
 * Reads the "SyncOut" element of a sync-in mode: its connectors, the modes of each connector and
 * the settings of each mode, stored as nested properties under that sync-in mode. The sync-in
 * mode's name is passed unchanged through all the handlers, and each finds its place from that
 * name and the names of the elements above it. The three outer levels go through newLevel, which
 * refuses a repeated key. The innermost level does not, and lets a repeated setting add to the
 * first.
 */
#include "qorin_api/top_level_api/PropertyXML/property_handler_map.h"
#include "qorin_api/top_level_api/PropertyXML/property_trace_items.h"
#include "qorin_api/top_level_api/PropertyXML/sync_property_names.h"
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

// The categories here belong to sync_out_category and go with syncOutCodeFromName. Settings that
// also exist for sync-in, such as Protocol, need the sync-out category in this table.
constexpr ConnectorReading kSyncOutReadings[] = {
    {syncprop::Frequency, &XML2Elements_RationalScalar, 0},
    {syncprop::ContinuousOutput, &XML2Elements_DW, out::ContinuousOutput},
    {syncprop::Protocol, &XML2Elements_DW, out::Protocol},
    {syncprop::DelayMechanism, &XML2Elements_DW, out::DelayMechanism},
    {syncprop::IPMode, &XML2Elements_DW, out::IPMode},
    {syncprop::majorSdoId, &XML2Elements_F, 0},
    {syncprop::minorSdoId, &XML2Elements_F, 0},
    {syncprop::DomainNumber, &XML2Elements_F, 0},
    {syncprop::Priority1, &XML2Elements_F, 0},
    {syncprop::Priority2, &XML2Elements_F, 0},
    {syncprop::Profile, &XML2Elements_DW, out::Profile},
    {syncprop::FixedOffset, &XML2Elements_RationalScalar, 0},
    {syncprop::TimeScale, &XML2Elements_DW, out::TimeScale},
    {syncprop::UTCOffsetValid, &XML2Elements_DW, out::UTCOffsetValid},
    {syncprop::UTCOffset, &XML2Elements_RationalScalar, 0},
    {syncprop::AnnounceInterval, &XML2Elements_DW, out::AnnounceInterval},
    {syncprop::SyncInterval, &XML2Elements_DW, out::SyncInterval},
    {syncprop::DelayRequestInterval, &XML2Elements_DW, out::DelayRequestInterval},
    {syncprop::AnnounceReceiptTimeout, &XML2Elements_F, 0},
    {syncprop::TwoStepEnable, &XML2Elements_DW, out::TwoStepEnable},
    {syncprop::FollowUpInfo, &XML2Elements_DW, out::FollowUpInfo},
    {syncprop::PTPDestinationMac, &XML2Elements_DW, out::PTPDestinationMac},
};

// The search ignores case. Null means that a setting has a row in syncOutModeRows but none in
// kSyncOutReadings; a new setting needs both.
const ConnectorReading* findSyncOutReading(const char* name)
{
    for (const ConnectorReading& reading : kSyncOutReadings)
        if (::strcasecmp(reading.name, name) == 0)
            return &reading;
    return nullptr;
}

// The connectors share one handler, and the element's name becomes the key, so a further connector
// needs only a row.
const PropertyHandlerDesc syncOutRows[] = {
    {"BNC", false, &ProcessAcqSyncOutConnector},
    {"AUX", false, &ProcessAcqSyncOutConnector},
    {"RJ45", false, &ProcessAcqSyncOutConnector},
    {},
};

const PropertyHandlerDesc connectorRows[] = {
    {syncprop::Mode, false, &ProcessAcqSyncOutMode},
    {},
};

const PropertyHandlerDesc syncOutModeRows[] = {
    {syncprop::Frequency, false, &ProcessAcqSyncOutProperty},
    {syncprop::ContinuousOutput, false, &ProcessAcqSyncOutProperty},
    {syncprop::Protocol, false, &ProcessAcqSyncOutProperty},
    {syncprop::DelayMechanism, false, &ProcessAcqSyncOutProperty},
    {syncprop::IPMode, false, &ProcessAcqSyncOutProperty},
    {syncprop::majorSdoId, false, &ProcessAcqSyncOutProperty},
    {syncprop::minorSdoId, false, &ProcessAcqSyncOutProperty},
    {syncprop::DomainNumber, false, &ProcessAcqSyncOutProperty},
    {syncprop::Priority1, false, &ProcessAcqSyncOutProperty},
    {syncprop::Priority2, false, &ProcessAcqSyncOutProperty},
    {syncprop::FixedOffset, false, &ProcessAcqSyncOutProperty},
    {syncprop::TimeScale, false, &ProcessAcqSyncOutProperty},
    {syncprop::UTCOffsetValid, false, &ProcessAcqSyncOutProperty},
    {syncprop::UTCOffset, false, &ProcessAcqSyncOutProperty},
    {syncprop::AnnounceInterval, false, &ProcessAcqSyncOutProperty},
    {syncprop::SyncInterval, false, &ProcessAcqSyncOutProperty},
    {syncprop::DelayRequestInterval, false, &ProcessAcqSyncOutProperty},
    {syncprop::AnnounceReceiptTimeout, false, &ProcessAcqSyncOutProperty},
    {syncprop::TwoStepEnable, false, &ProcessAcqSyncOutProperty},
    {syncprop::Profile, false, &ProcessAcqSyncOutProperty},
    {syncprop::FollowUpInfo, false, &ProcessAcqSyncOutProperty},
    {syncprop::PTPDestinationMac, false, &ProcessAcqSyncOutProperty},
    {},
};

// Built by the handler one level up from the elements each map serves: the "SyncOut" handler
// builds the connector map, the connector handler the mode map, and the mode handler the settings
// map.
PropertyHandlerMap SyncOutConnectorHandlers;
PropertyHandlerMap syncOutConnectorModeHandlers;
PropertyHandlerMap SyncOutModeHandlers;

// "SyncOut" of the sync-in mode, created with the levels above it when missing.
Prop::Property& syncOutOf(Prop::Board& board, const char* syncInMode)
{
    // A null name is treated as the empty one, the key a sync-in mode without a mode attribute is
    // stored under.
    return *syncInProperty(board).child(syncInMode != nullptr ? syncInMode : "")->child("SyncOut");
}

// A new child under key with the element's attributes, whose element children the set then
// handles; -1 (logged) when the key is taken.
template <class Scope>
int newLevel(Scope& qorinTraceScope, Prop::Property& parent, const std::string& key, pugi::xml_node pNode,
             Prop::Board* pBd, const PropertyHandlerMap& set, const char* sName)
{
    // Has to precede child() below, which creates a missing key and would hide the repeat.
    if (parent.children.contains(key)) {
        QORIN_LOG_ITEM(7, RecordLevel::err, kKeyAlreadyExists, trace_items::sName(key.c_str()));
        return -1;
    }
    XML2Attributes(&parent.child(key)->attributes, pNode);
    // Hands on sName, the sync-in mode, and not the key just added, because the levels below need
    // it to start their path. They take the connector and its mode from their parent elements.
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
    // The mode is normally there already, since ProcessAcqSyncSettingsMode adds it before its
    // children are handled. Otherwise child() makes an empty one.
    Prop::Property& mode = *syncInProperty(*pBd).child(sName != nullptr ? sName : "");
    return newLevel(qorinTraceScope, mode, "SyncOut", pNode, pBd, SyncOutConnectorHandlers, sName);
}

int ProcessAcqSyncOutConnector(pugi::xml_node pNode, Prop::Board* pBd, const char* sName)
{
    QORIN_TRACE_ITEMS(3, trace_items::node(pNode), trace_items::board(pBd), trace_items::sName(sName));
    syncOutConnectorModeHandlers.buildOnce(connectorRows);
    if (pBd == nullptr)
        return -1;
    // The key is the element's name as written, and the handlers below look it up with the same
    // element's name, so the two always agree.
    return newLevel(qorinTraceScope, syncOutOf(*pBd, sName), pNode.name(), pNode, pBd, syncOutConnectorModeHandlers,
                    sName);
}

int ProcessAcqSyncOutMode(pugi::xml_node pNode, Prop::Board* pBd, const char* sName)
{
    QORIN_TRACE_ITEMS(3, trace_items::node(pNode), trace_items::board(pBd), trace_items::sName(sName));
    SyncOutModeHandlers.buildOnce(syncOutModeRows);
    if (pBd == nullptr)
        return -1;
    // Relies on the mode element being a direct child of the connector element, whose name is the
    // connector's key.
    Prop::Property& connector = *syncOutOf(*pBd, sName).child(pNode.parent().name());
    // The same mode may appear under different connectors but only once under each. Without the
    // attribute the key is empty.
    return newLevel(qorinTraceScope, connector, pNode.attribute(syncprop::Mode).value(), pNode, pBd,
                    SyncOutModeHandlers, sName);
}

// Stores one setting of a connector's mode. The node must sit directly in a mode element that
// itself sits directly in a connector element, because both names are read from those parents.
int ProcessAcqSyncOutProperty(pugi::xml_node pNode, Prop::Board* pBd, const char* sName)
{
    QORIN_TRACE_ITEMS(3, trace_items::node(pNode), trace_items::board(pBd), trace_items::sName(sName));
    if (pBd == nullptr)
        return -1;
    const pugi::xml_node modeNode = pNode.parent();
    // Climbs two elements for the path. For a setting in mode "M" of "BNC" with sName "S", it goes
    // from "SyncIn" through "S", "SyncOut" and "BNC" to "M".
    Prop::Property& mode =
        *syncOutOf(*pBd, sName).child(modeNode.parent().name())->child(modeNode.attribute(syncprop::Mode).value());
    // Precedes the creation of the setting, so a name without a reader returns the error and adds
    // no property to the mode.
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
