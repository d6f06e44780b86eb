/*
 * Reads a board's sync settings into nested properties: "SyncSettings" in the "AcqProp" group,
 * then "SyncIn", then one child per mode, then one per setting. Each handler creates its own level
 * and lets ProcessNode handle the element's children. No pointer to the parent property is passed
 * down; a handler walks from the board again, so a level must be found under exactly the key it
 * was stored with. A mode's "SyncOut" child is handed to ProcessAcqSyncOut, which receives the
 * mode's name.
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

using ElementReader = int (*)(IDElementVec&, pugi::xml_node, uint32_t, fpFloatStringLookup);

// Ties a setting's name to the function that reads its values, so one handler can serve all the
// settings. The context is 0 for the scalar and float readers and a sync-in category for the word
// readers.
struct SettingReading {
    const char* name;
    ElementReader reader;
    uint32_t context; // the lookup's category
};

namespace in = sync_in_category;

// Exact values read in the element's "Unit"; floats map only the special names.
constexpr SettingReading kSyncInReadings[] = {
    {syncprop::CorrectionLimit, &XML2Elements_RationalScalar, 0},
    {syncprop::CableLengthCompensation, &XML2Elements_RationalScalar, 0},
    {syncprop::FixedOffset, &XML2Elements_RationalScalar, 0},
    {syncprop::UTCOffset, &XML2Elements_RationalScalar, 0},
    {syncprop::PropCoeff, &XML2Elements_F, 0},
    {syncprop::IntCoeff, &XML2Elements_F, 0},
    {syncprop::ControlValue, &XML2Elements_F, 0},
    {syncprop::majorSdoId, &XML2Elements_F, 0},
    {syncprop::minorSdoId, &XML2Elements_F, 0},
    {syncprop::DomainNumber, &XML2Elements_F, 0},
    {syncprop::Priority1, &XML2Elements_F, 0},
    {syncprop::Priority2, &XML2Elements_F, 0},
    {syncprop::AnnounceReceiptTimeout, &XML2Elements_F, 0},
    {syncprop::Protocol, &XML2Elements_DW, in::Protocol},
    {syncprop::DelayMechanism, &XML2Elements_DW, in::DelayMechanism},
    {syncprop::IPMode, &XML2Elements_DW, in::IPMode},
    {syncprop::IRIGFormat, &XML2Elements_DW, in::IRIGFormat},
    {syncprop::InvertedInput, &XML2Elements_DW, in::InvertedInput},
    {syncprop::TimeScale, &XML2Elements_DW, in::TimeScale},
    {syncprop::UTCOffsetValid, &XML2Elements_DW, in::UTCOffsetValid},
    {syncprop::AnnounceInterval, &XML2Elements_DW, in::AnnounceInterval},
    {syncprop::SyncInterval, &XML2Elements_DW, in::SyncInterval},
    {syncprop::DelayRequestInterval, &XML2Elements_DW, in::DelayRequestInterval},
    {syncprop::TwoStepEnable, &XML2Elements_DW, in::TwoStepEnable},
    {syncprop::Profile, &XML2Elements_DW, in::Profile},
    {syncprop::FollowUpInfo, &XML2Elements_DW, in::FollowUpInfo},
    {syncprop::PTPDestinationMac, &XML2Elements_DW, in::PTPDestinationMac},
};

// Ignores case and returns null for a name without a row. Each setting in syncInModeRows needs a
// row in kSyncInReadings too, or its handler returns ERR_INTERNAL_ERROR; "SyncOut" is the
// exception, having its own handler.
const SettingReading* findSyncInReading(const char* name)
{
    for (const SettingReading& reading : kSyncInReadings)
        if (::strcasecmp(reading.name, name) == 0)
            return &reading;
    return nullptr;
}

const PropertyHandlerDesc syncSettingsRows[] = {
    {"SyncIn", false, &ProcessAcqSyncSettingsSyncIn},
    {},
};

const PropertyHandlerDesc syncInRows[] = {
    {syncprop::Mode, false, &ProcessAcqSyncSettingsMode},
    {},
};

// The settings of a sync-in mode, and its connectors.
const PropertyHandlerDesc syncInModeRows[] = {
    {syncprop::CorrectionLimit, false, &ProcessAcqSyncSettings_},
    {syncprop::Protocol, false, &ProcessAcqSyncSettings_},
    {syncprop::DelayMechanism, false, &ProcessAcqSyncSettings_},
    {syncprop::IPMode, false, &ProcessAcqSyncSettings_},
    {syncprop::IRIGFormat, false, &ProcessAcqSyncSettings_},
    {syncprop::InvertedInput, false, &ProcessAcqSyncSettings_},
    {syncprop::CableLengthCompensation, false, &ProcessAcqSyncSettings_},
    {syncprop::PropCoeff, false, &ProcessAcqSyncSettings_},
    {syncprop::IntCoeff, false, &ProcessAcqSyncSettings_},
    {syncprop::ControlValue, false, &ProcessAcqSyncSettings_},
    {syncprop::majorSdoId, false, &ProcessAcqSyncSettings_},
    {syncprop::minorSdoId, false, &ProcessAcqSyncSettings_},
    {syncprop::DomainNumber, false, &ProcessAcqSyncSettings_},
    {syncprop::Priority1, false, &ProcessAcqSyncSettings_},
    {syncprop::Priority2, false, &ProcessAcqSyncSettings_},
    {syncprop::FixedOffset, false, &ProcessAcqSyncSettings_},
    {syncprop::TimeScale, false, &ProcessAcqSyncSettings_},
    {syncprop::UTCOffsetValid, false, &ProcessAcqSyncSettings_},
    {syncprop::UTCOffset, false, &ProcessAcqSyncSettings_},
    {syncprop::AnnounceInterval, false, &ProcessAcqSyncSettings_},
    {syncprop::SyncInterval, false, &ProcessAcqSyncSettings_},
    {syncprop::DelayRequestInterval, false, &ProcessAcqSyncSettings_},
    {syncprop::AnnounceReceiptTimeout, false, &ProcessAcqSyncSettings_},
    {syncprop::TwoStepEnable, false, &ProcessAcqSyncSettings_},
    {syncprop::Profile, false, &ProcessAcqSyncSettings_},
    {syncprop::FollowUpInfo, false, &ProcessAcqSyncSettings_},
    {syncprop::PTPDestinationMac, false, &ProcessAcqSyncSettings_},
    {"SyncOut", false, &ProcessAcqSyncOut},
    {},
};

// One map per level, built when that level's handler first runs and kept for later boards.
PropertyHandlerMap syncSettingsSet;
PropertyHandlerMap syncInSet;
PropertyHandlerMap syncInModeSet;

// A new property under key in children, with the element's attributes; null (logged) when the
// key is taken.
template <class Scope>
Prop::Property* newProperty(Scope& qorinTraceScope, PropertyMap& children, const std::string& key, pugi::xml_node pNode)
{
    // Tested first because the index operator below creates a missing key, after which a new and a
    // repeated element could not be told apart.
    if (children.contains(key)) {
        QORIN_LOG_ITEM(7, RecordLevel::err, kKeyAlreadyExists, trace_items::sName(key.c_str()));
        return nullptr;
    }
    Prop::Property* property = children[key];
    XML2Attributes(&property->attributes, pNode);
    return property;
}

} // namespace

// Indexing and child() add what is missing, so this always yields a property but may leave empty
// levels on the board. Call it to reach "SyncIn", not to test whether it is there.
Prop::Property& syncInProperty(Prop::Board& board)
{
    return *board.groups["AcqProp"].properties["SyncSettings"]->child("SyncIn");
}

// Lets a setting appear once per type in a mode. A "FixedOffset" element without a type gives
// "FixedOffset"; with Type="X" it gives "FixedOffset Type='X'", a separate property. An empty type
// counts as none. The sync-out settings use the same keys.
std::string settingKey(pugi::xml_node pNode)
{
    const std::string type = pNode.attribute("Type").value();
    std::string key = pNode.name();
    if (!type.empty())
        key += " Type='" + type + "'";
    return key;
}

} // namespace sync_xml

using namespace sync_xml;

int ProcessAcqPropSyncSettings(pugi::xml_node pNode, Prop::Board* pBd, int nPassThroughParameter)
{
    QORIN_TRACE_ITEMS(3, trace_items::node(pNode), trace_items::board(pBd));
    syncSettingsSet.buildOnce(syncSettingsRows);
    if (pBd == nullptr)
        return -1;
    // A second "SyncSettings" stops here, so its children are not merged into the first.
    // qorinTraceScope comes from the trace line above, which must therefore stay ahead of this
    // call.
    if (newProperty(qorinTraceScope, pBd->groups["AcqProp"].properties, "SyncSettings", pNode) == nullptr)
        return -1;
    return ProcessNode(pNode, &syncSettingsSet, pBd, 0, &nPassThroughParameter);
}

int ProcessAcqSyncSettingsSyncIn(pugi::xml_node pNode, Prop::Board* pBd, int nPassThroughParameter)
{
    QORIN_TRACE_ITEMS(3, trace_items::node(pNode), trace_items::board(pBd));
    syncInSet.buildOnce(syncInRows);
    if (pBd == nullptr)
        return -1;
    // Already present when reached through ProcessAcqPropSyncSettings, which adds it before
    // handling the children. Called on its own, this line would create it without attributes.
    Prop::Property& settings = *pBd->groups["AcqProp"].properties["SyncSettings"];
    if (newProperty(qorinTraceScope, settings.children, "SyncIn", pNode) == nullptr)
        return -1;
    return ProcessNode(pNode, &syncInSet, pBd, 0, &nPassThroughParameter);
}

int ProcessAcqSyncSettingsMode(pugi::xml_node pNode, Prop::Board* pBd, int)
{
    QORIN_TRACE_ITEMS(3, trace_items::node(pNode), trace_items::board(pBd));
    syncInModeSet.buildOnce(syncInModeRows);
    if (pBd == nullptr)
        return -1;
    // Kept in a local string because its characters are the pass-through for the children and must
    // last until ProcessNode returns. A mode element without the attribute is stored under the
    // empty key, so there can be one such mode.
    const std::string mode = pNode.attribute(syncprop::Mode).value();
    if (newProperty(qorinTraceScope, syncInProperty(*pBd).children, mode, pNode) == nullptr)
        return -1;
    return ProcessNode(pNode, &syncInModeSet, pBd, 0, const_cast<char*>(mode.c_str()));
}

// Stores one setting of a mode. The passed name is ignored; the mode is taken from the parent
// element's attribute, so the node must be a direct child of the mode element. The first setting
// under a key wins, and a repeat is logged and returns -1.
int ProcessAcqSyncSettings_(pugi::xml_node pNode, Prop::Board* pBd, const char*)
{
    QORIN_TRACE_ITEMS(3, trace_items::node(pNode), trace_items::board(pBd));
    if (pBd == nullptr)
        return -1;
    const std::string key = settingKey(pNode);
    Prop::Property& mode = *syncInProperty(*pBd).child(pNode.parent().attribute(syncprop::Mode).value());
    if (mode.children.contains(key)) {
        QORIN_LOG_ITEM(7, RecordLevel::err, kKeyAlreadyExists, trace_items::sName(key.c_str()));
        return -1;
    }
    // Looked up before the property is created, so a name without a reader leaves no empty setting
    // behind.
    const SettingReading* reading = findSyncInReading(pNode.name());
    if (reading == nullptr)
        return ERR_INTERNAL_ERROR;
    Prop::Property& property = *mode.child(key);
    XML2Attributes(&property.attributes, pNode);
    // The context picks the category in which syncInCodeFromName looks up a word, so the same word
    // can have different codes in different settings.
    reading->reader(property.elements, pNode, reading->context, &syncInCodeFromName);
    XML2Settings(&property.settings, pNode);
    return 0;
}
