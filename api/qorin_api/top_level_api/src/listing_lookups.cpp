#include "qorin_api/top_level_api/src/listing_lookups.h"

#include "qorin_api/log/logging_to_uni.h"
#include "qorin_api/low_level_api/board/qorin_board.h"
#include "qorin_api/low_level_api/board_mgr/qorin_board_mgr.h"
#include "qorin_api/low_level_api/enclosure_mgr/qorin_enclosure_mgr.h"
#include "qorin_api/top_level_api/src/document_cache.h"
#include "qorin_api/top_level_api/src/xml_support.h"
#include "xml_wrapper/xpugi.h"

#include <fmt/format.h>

#include <strings.h>

#include <cstdio>

namespace listing_lookups_detail {

// sscanf "%x" of the whole text's start: the number, or false when none reads.
bool scanHex(const std::string& text, unsigned& value)
{
    return std::sscanf(text.c_str(), "%x", &value) == 1;
}

std::string childText(const pugi::xml_node& node, const char* name)
{
    return xpugi::getNodeText(node.child(name));
}

pugi::xml_node findEnclosureKey(const pugi::xml_node& key2Name, const std::string& encName)
{
    const AttribList list {{"EncName", encName}};
    return FindNode(key2Name, "KEY", &list).node();
}

} // namespace listing_lookups_detail

std::mutex& key2NameMutex()
{
    static std::mutex mutex;
    return mutex;
}

pugi::xml_node Key2NodeBoard(const pugi::xml_node& root, const std::string& conModel, const std::string& baseModel,
                             const std::string& baseVersion, const std::string& featureSet)
{
    unsigned wanted = 0;
    if (!listing_lookups_detail::scanHex(baseVersion, wanted))
        return {};
    wanted &= 0xFF000;
    const pugi::xml_node keys = selectNode(root, "Key2Name");
    if (!keys)
        return {};
    // The texts reach the query as variables: any content is compared literally.
    pugi::xpath_variable_set variables;
    variables.set("base", baseModel.c_str());
    variables.set("con", conModel.c_str());
    variables.set("feature", featureSet.c_str());
    const bool anyFeature = ::strcasecmp(featureSet.c_str(), "FFFFFFFF") == 0;
    const pugi::xpath_query query(anyFeature ? "KEY[@BaseModel = $base and @ConModel = $con]"
                                             : "KEY[@BaseModel = $base and @ConModel = $con and @FeatureSet = $feature]",
                                  &variables);
    for (const pugi::xpath_node& selected : query.evaluate_node_set(keys)) {
        const pugi::xml_node key = selected.node();
        if (!key.first_attribute())
            continue;
        unsigned version = 0;
        if (listing_lookups_detail::scanHex(key.attribute("BaseVersion").value(), version) &&
            (version & 0xFF000) == wanted)
            return key;
    }
    return {};
}

Key2NameResult key2Name(uint32_t dwBaseModelNumber, uint32_t dwBaseVersion, uint32_t dwConnectorPanel,
                        uint32_t feature_set)
{
    std::lock_guard lock(key2NameMutex());
    return key2NameLocked(dwBaseModelNumber, dwBaseVersion, dwConnectorPanel, feature_set);
}

Key2NameResult key2NameLocked(uint32_t dwBaseModelNumber, uint32_t dwBaseVersion, uint32_t dwConnectorPanel,
                              uint32_t feature_set)
{
    using listing_lookups_detail::childText;
    Key2NameResult result;
    const DocumentCache::DocumentPtr listing = DocumentCache::boardListing();
    if (!listing || !listing->document_element()) {
        QORIN_LOG_ERROR("Unable to open BoardListing.XML");
        return result;
    }
    const pugi::xml_node root = listing->document_element();
    const std::string baseModel = fmt::format("{:08X}", dwBaseModelNumber);
    const std::string baseVersion = fmt::format("{:05X}", dwBaseVersion);
    const std::string conModel = fmt::format("{:08X}", dwConnectorPanel);
    pugi::xml_node node = Key2NodeBoard(root, conModel, baseModel, baseVersion, fmt::format("{:08X}", feature_set));
    bool reset = false;
    if (!node) {
        node = Key2NodeBoard(root, conModel, baseModel, baseVersion, "00000000");
        if (!node) {
            QORIN_LOG_ERROR("Key2Name not matchable");
            return result;
        }
        QORIN_LOG_ERROR("Invalid feature bits - reset features to 00000000");
        reset = true;
    }
    if (!node.child("FamilyName")) {
        QORIN_LOG_ERROR("No Family Name given within Node");
        return result;
    }
    result.FamilyName = childText(node, "FamilyName");
    if (!node.child("Type")) {
        QORIN_LOG_ERROR("No Type given within Node");
        return result;
    }
    result.Type = childText(node, "Type");
    result.ConBv = childText(node, "ConBv");
    if (pugi::xml_node display = node.child("DisplayName")) {
        result.DisplayName = xpugi::getNodeText(display);
        if (reset && result.DisplayName.find("-UNKNOWN") == std::string::npos) {
            result.DisplayName += "-UNKNOWN";
            // Later lookups and documents built from the listing show the marked name too.
            xpugi::setNodeText(display, result.DisplayName);
        }
    } else {
        result.DisplayName = result.FamilyName + "-" + result.Type;
        if (!result.ConBv.empty())
            result.DisplayName += "." + result.ConBv;
    }
    result.found = true;
    result.node = node;
    result.name = result.DisplayName;
    return result;
}

pugi::xml_node Key2NodeEnclosure(int nEnclosureNo)
{
    const QorinEnclosure& enclosure =
        static_cast<const QorinEnclosureMgr*>(QorinEnclosureMgr::instance())->getEnclosure(nEnclosureNo);
    const DocumentCache::DocumentPtr listing = DocumentCache::enclosureListing();
    if (!listing || !listing->document_element()) {
        QORIN_LOG_ERROR("Unable to open EnclosureListing.XML");
        return {};
    }
    const std::string key = fmt::format("{:08X}", enclosure.getEncIdent());
    const pugi::xml_node keys = selectNode(listing->document_element(), "Key2Name");
    if (!keys) {
        QORIN_LOG_ERROR("Key2Name section not found in EnclosureListing.XML");
        return {};
    }
    if (pugi::xml_node node = listing_lookups_detail::findEnclosureKey(keys, key))
        return node;
    QORIN_LOG_ERROR("Key2NodeEnclosure std::stringstream ssText = 'Enclosure Key (EncName = {}) not found in "
                    "EnclosureListing.XML. Switching to Default.',",
                    key);
    pugi::xml_node node = listing_lookups_detail::findEnclosureKey(keys, "01FFFFF0");
    if (!node)
        QORIN_LOG_ERROR("Default Enclosure Key not found in EnclosureListing.XML. Stopping.");
    return node;
}

namespace listing_lookups_detail {

// The KEYs of the board's base model in the board listing that also meet `predicate`; none
// without listing or record. `listing` holds the document the nodes lie in.
pugi::xpath_node_set keysOfBaseModel(int nBoardNo, const std::string& predicate, DocumentCache::DocumentPtr& listing)
{
    listing = DocumentCache::boardListing();
    if (!listing || !listing->document_element())
        return {};
    const QorinDeviceRecord* record = QorinBoardMgr::instance()->getBoard(nBoardNo)->getDeviceRecord();
    if (record == nullptr)
        return {};
    const std::string query = fmt::format("Key2Name/KEY[@BaseModel='{:08X}']{}",
                                          static_cast<uint32_t>(record->m_base_model), predicate);
    return listing->document_element().select_nodes(query.c_str());
}

} // namespace listing_lookups_detail

bool LookupKey2Name(int nBoardNo)
{
    DocumentCache::DocumentPtr listing;
    for (const pugi::xpath_node& selected : listing_lookups_detail::keysOfBaseModel(nBoardNo, "", listing)) {
        const pugi::xml_attribute conModel = selected.node().attribute("ConModel");
        if (!conModel || ::strcasecmp(conModel.value(), "FFFFFFFF") != 0)
            return true;
    }
    return false;
}

bool listsConnectorModel(int nBoardNo, uint32_t conModel)
{
    DocumentCache::DocumentPtr listing;
    return !listing_lookups_detail::keysOfBaseModel(nBoardNo, fmt::format("[@ConModel='{:08X}']", conModel), listing)
                .empty();
}

pugi::xml_node GetPropertyTemplateNode()
{
    const DocumentCache::DocumentPtr listing = DocumentCache::boardListing();
    if (!listing)
        return {};
    return selectNode(listing->document_element(), "PropertyTemplate");
}

pugi::xml_node FindPropertiesVersion(int version)
{
    const pugi::xml_node templ = GetPropertyTemplateNode();
    if (!templ)
        return {};
    uint32_t wanted = static_cast<uint32_t>(version);
    if (version == -1) {
        wanted = 0;
        for (const pugi::xpath_node& selected : templ.select_nodes("BoardProperty/Properties")) {
            const pugi::xml_attribute attribute = selected.node().attribute("Version");
            if (!attribute)
                continue;
            unsigned value = 0;
            if (std::sscanf(attribute.value(), "%X", &value) != 1)
                value = 0;
            wanted = std::max<uint32_t>(wanted, value);
        }
    }
    return FindNode(templ, fmt::format("BoardProperty/Properties['{:05X}'=@Version]", wanted), nullptr).node();
}
