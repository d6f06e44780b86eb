/*
 * Builds a board's two XML documents in two stages. ProcessBoardListing_Merge looks up the board's
 * names, picks the listing entry and its subtypes, lays them over each other and resolves the
 * imports of the result. GenerateBoardPropertyXML then copies a property template and resolves it
 * against that result, so the board must already hold the merge result and its "__API" section.
 * The helpers in board_open_xml_detail do the single steps, and most failures are logged and end
 * in a null document. BoardPropertyDocuments passes the calls of its interface on to these
 * functions.
 */
#include "qorin_api/top_level_api/services/board_files/board_open_xml.h"
#include "qorin_api/top_level_api/services/board_files/text_element.h"

#include "qorin_api/log/api_trace.h"
#include "qorin_api/log/data_directories.h"
#include "qorin_api/log/logging_to_uni.h"
#include "qorin_api/low_level_api/board/qorin_board.h"
#include "qorin_api/low_level_api/board_access/simulation_active.h"
#include "qorin_api/low_level_api/board_mgr/qorin_board_mgr.h"
#include "qorin_api/low_level_api/enclosure_mgr/qorin_enclosure_mgr.h"
#include "qorin_api/top_level_api/services/board_files/board_api_section.h"
#include "qorin_api/top_level_api/services/board_files/listing_documents.h"
#include "qorin_api/top_level_api/src/listing_lookups.h"
#include "qorin_api/top_level_api/src/document_cache.h"
#include "qorin_api/top_level_api/src/xml_import_resolver.h"
#include "qorin_api/top_level_api/src/xml_merge_util.h"
#include "qorin_api/top_level_api/src/xml_support.h"
#include "qorin_api/version_info/build_info.h"
#include "xml_wrapper/xpugi.h"

#include <fmt/format.h>

#include <strings.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <iterator>
#include <map>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>

namespace board_open_xml_detail {

// The mutex is not recursive and is held for the whole merge, including the callback that builds
// the "__API" section, so nothing called from there may start another merge on the same thread.
std::mutex& mergeMutex()
{
    // A function-local static is created on first use, and the language makes that creation
    // thread-safe.
    static std::mutex mutex;
    return mutex;
}

// Writes a dashed separator into the debug log. An empty step leaves out the prefix together with
// its blank, which is how the start and the end of a whole run are marked.
void banner(const std::string& step, const char* word)
{
    QORIN_LOG_DEBUG("{}{}{}{}", step.empty() ? std::string() : step + " ", std::string(57, '-'), word,
                    std::string(59, '-'));
}

// A whole unsigned 32-bit hexadecimal number with an optional "0x"; 0 for anything else.
uint32_t readSubTypeVersion(const pugi::xml_attribute& attribute)
{
    std::string text = xpugi::getAttributeText(attribute);
    // The prefix goes only when something follows it: "0x" alone keeps its "x" and is refused by
    // the digit check below.
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X'))
        text.erase(0, 2);
    // The length is checked after the prefix is gone, so "0x00000010" has eight digits and reads
    // as 16, while nine digits give 0 even when the leading ones are zeros.
    if (text.empty() || text.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos || text.size() > 8)
        return 0;
    return static_cast<uint32_t>(std::strtoul(text.c_str(), nullptr, 16));
}

// The SubType query of one kind ("BaseVersion" or "ConVersion"), with or without a feature set.
struct SubTypeQuery {
    // This name is formatted into the query text, because an XPath variable can stand for a value
    // but not for an attribute name.
    const char* attribute;
    // Without a value the query ignores the FeatureSet attribute; with one, only subtypes with
    // exactly this text match.
    std::optional<std::string> featureSet;

    pugi::xpath_node_set select(const pugi::xml_node& board) const
    {
        pugi::xpath_variable_set variables;
        // The feature set is bound as a variable, so quotes in it cannot break the query text. The
        // variable is set in both cases, but the query without a feature set does not refer to it.
        variables.set("fs", featureSet.value_or("").c_str());
        const std::string text = featureSet ? fmt::format("SubType[@{} != '' and @FeatureSet = $fs]", attribute)
                                            : fmt::format("SubType[@{}!='']", attribute);
        return pugi::xpath_query(text.c_str(), &variables).evaluate_node_set(board);
    }
};

// The subtype with the greatest version not above the board's; the later of equal versions.
pugi::xml_node chooseSubType(const pugi::xml_node& board, const SubTypeQuery& query, uint32_t boardVersion)
{
    // The map sorts the subtypes by version, and assigning through the index lets a later subtype
    // replace an earlier one of the same version. A version text that cannot be read counts as 0
    // and so is the lowest candidate, which fits each board.
    std::map<uint32_t, pugi::xml_node> byVersion;
    for (const pugi::xpath_node& selected : query.select(board)) {
        const pugi::xml_attribute attribute = selected.node().attribute(query.attribute);
        if (attribute)
            byVersion[readSubTypeVersion(attribute)] = selected.node();
    }
    // upper_bound finds the first version above the board's, and the entry before it is the
    // answer. With versions 0x10, 0x20 and 0x30, a board at 0x25 lands on 0x30 and gets 0x20. A
    // board at 0x0F lands on the first entry, has nothing before it and gets an empty node, as it
    // does when no subtype was selected.
    auto above = byVersion.upper_bound(boardVersion);
    return above == byVersion.begin() ? pugi::xml_node {} : std::prev(above)->second;
}

// Whole signed decimal number; empty for anything else.
std::optional<long> readCount(const pugi::xml_node& root, const char* path)
{
    const std::string text = xpugi::getNodeText(root.first_element_by_path(path));
    // An empty text has to be caught here: strtol would answer 0 with its end pointer at the
    // terminator, which looks like a valid zero.
    if (text.empty())
        return std::nullopt;
    char* end = nullptr;
    // strtol sets errno on overflow but does not clear it on success, so an older error would make
    // a good number look bad.
    errno = 0;
    const long value = std::strtol(text.c_str(), &end, 10);
    // Anything left behind the digits refuses the whole text, so "4" is read and "4x" is not. A
    // text without digits leaves the end pointer at its start and is refused the same way.
    if (*end != '\0' || errno != 0)
        return std::nullopt;
    return value;
}

// The last, numeric component of the library's version text.
std::string buildNumber()
{
    const std::string version = version_info::buildInfo().version;
    const size_t dot = version.find_last_of('.');
    // "1.2.345" gives "345"; a version without a dot is returned whole.
    return dot == std::string::npos ? version : version.substr(dot + 1);
}



// Finds or creates the element, so that the values written one after another for a simulated board
// gather in one SimulationInfo.
pugi::xml_node simulationInfo(pugi::xml_node root)
{
    pugi::xml_node info = root.child("SimulationInfo");
    return info ? info : root.append_child("SimulationInfo");
}

// The operation mode a simulated board's definition names becomes the default of the board's
// "OperationMode", so that every reset and close returns the board to its role.
void applySimulatedOperationMode(pugi::xml_node root, const std::string& mode)
{
    // A definition that names no mode leaves the default of the template as it is.
    if (mode.empty())
        return;
    pugi::xml_node property = root.select_node("//AcquisitionProperties/AcqProp/OperationMode").node();
    // The default is stored as a zero-based index among the element children. Comments and white
    // space between them are not counted, so a match on the third element stores 2 even if a
    // comment stands before it.
    int position = 0;
    for (const pugi::xml_node element : property.children()) {
        if (element.type() != pugi::node_element)
            continue;
        // The mode is compared without regard to case, and the first match wins.
        if (::strcasecmp(xpugi::getDeepText(element).c_str(), mode.c_str()) == 0) {
            // An existing Default is overwritten in place, because appending would leave the
            // element with two attributes of the same name.
            pugi::xml_attribute preset = property.attribute("Default");
            (preset ? preset : property.append_attribute("Default")) = position;
            return;
        }
        ++position;
    }
    // Reached both when no child matches and when the board has no OperationMode property at all,
    // since a null node has no children.
    QORIN_LOG_WARNING("The board has no operation mode '{}' of its simulated definition", mode);
}

// Stands in for the KEY that the name lookup did not find, so that the merge result has a
// Key2Name/KEY to select in either case. It carries the board's real models and versions, and its
// family and type are the names the merge falls back to for its listing lookup.
void buildUnknownKey(pugi::xml_node key2Name, const std::string& baseModel, const std::string& baseVersion,
                     const std::string& conModel, const std::string& conVersion)
{
    pugi::xml_node key = key2Name.append_child("KEY");
    key.append_attribute("BaseModel") = baseModel.c_str();
    key.append_attribute("BaseVersion") = baseVersion.c_str();
    key.append_attribute("ConModel") = conModel.c_str();
    key.append_attribute("ConVersion") = conVersion.c_str();
    appendTextElement(key, "FamilyName", "QORIN");
    appendTextElement(key, "Type", "UNKNOWN");
    appendTextElement(key, "ConBv", "UNKNOWN");
    appendTextElement(key, "DisplayName", "QORIN-UNKNOWN");
    pugi::xml_node internal = key.append_child("InternalId");
    appendTextElement(internal, "Archetype", "TAT_UNKNOWN");
    appendTextElement(internal, "InternalName", "qorin-unknown");
}

// The board's Board entry of the listing with its General section; empty (logged) when missing.
pugi::xml_node BoardFromName(const pugi::xml_node& listingRoot, const Key2NameResult& names, uint32_t baseModel)
{
    QORIN_TRACE_SCOPE(3, " void,");
    if (!listingRoot) {
        QORIN_LOG_ERROR("Unable to Open boardListing.XML");
        return {};
    }
    const pugi::xml_node listing = listingRoot.child("Listing");
    if (!listing) {
        QORIN_LOG_ERROR("Listing Node not found");
        return {};
    }
    // All three values have to match, and XPath compares them as text. The listing therefore has
    // to write BaseModel with eight upper-case digits: model 0x1A2B is searched as "00001A2B".
    pugi::xpath_variable_set variables;
    variables.set("family", names.FamilyName.c_str());
    variables.set("name", names.Type.c_str());
    variables.set("model", fmt::format("{:08X}", baseModel).c_str());
    const pugi::xml_node board =
        pugi::xpath_query("Board[@FamilyName = $family and @BoardName = $name and @BaseModel = $model]", &variables)
            .evaluate_node(listing)
            .node();
    if (!board) {
        QORIN_LOG_ERROR("Board not found within Listing Node");
        QORIN_LOG_ERROR(" std::string boardNameParts.sFamilyName = '{}',", names.FamilyName);
        QORIN_LOG_ERROR(" std::string boardNameParts.sType = '{}',", names.Type);
        QORIN_LOG_ERROR(" std::string boardNameParts.sConnector = '{}',", names.ConBv);
        return {};
    }
    // General is the base that the first merge lays a subtype over, so an entry without it is
    // refused here.
    if (!board.child("General")) {
        QORIN_LOG_ERROR("GeneralNode Node not found");
        return {};
    }
    return board;
}

// Adds what the board's peripheral devices bring: their ExtType over M and their EEPROM.
void mergePeripherals(QorinBoard& board, std::shared_ptr<pugi::xml_document>& merged)
{
    const std::vector<PeripheralDevice> devices = board.getPeripheralDevices();
    // The loop works on a copy of each device, so a change to it reaches the board only through
    // replacePeripheralDevice.
    for (PeripheralDevice device : devices) {
        const std::shared_ptr<const ListingDocuments> listings = listingDocuments();
        if (!listings)
            throw std::runtime_error("Singleton not instantiated");
        if (!listings->peripheralListing)
            continue;
        const std::string query = fmt::format("Listing/PeripheralDevice[@Model='{:08X}']", device.getModel());
        const pugi::xml_node entry = selectNode(listings->peripheralListing->document_element(), query);
        if (!entry)
            continue;
        if (const pugi::xml_node extType = entry.child("ExtType")) {
            // Each device is merged over the result of the ones before it. A merge that gives no
            // document keeps the previous result.
            std::shared_ptr<pugi::xml_document> over = mergeAllToDocument(merged->document_element(), extType);
            if (over)
                merged = std::move(over);
        }
        // Taken from the current document after the merge above. Each device found in the listing
        // adds a Peripherals element of its own.
        pugi::xml_node peripherals = merged->document_element().append_child("Peripherals");
        // The EEPROM document the device already holds goes before the listing's entry.
        if (const XmlDocumentPtr eeprom = device.getEEPromDoc()) {
            peripherals.append_copy(eeprom->child("EEPROM"));
            continue;
        }
        // Without one, the listing's EEPROM becomes the device's document. It is copied into a
        // document of its own and stored back into the board, so a later call finds it on the
        // device.
        auto eeprom = std::make_shared<pugi::xml_document>();
        eeprom->append_copy(entry.child("EEPROM"));
        device.setEEPromDoc(eeprom);
        board.replacePeripheralDevice(device);
        peripherals.append_copy(entry.child("EEPROM"));
    }
}

} // namespace board_open_xml_detail

std::shared_ptr<pugi::xml_document> ProcessBoardListing_Merge(int nBoardNo)
{
    using namespace board_open_xml_detail;
    // Held to the end, so a second caller waits here and then sees any result that the board has
    // received meanwhile.
    std::lock_guard mergeLock(mergeMutex());
    QorinBoard& board = *QorinBoardMgr::instance()->getBoard(nBoardNo);
    QORIN_TRACE_SCOPE(3, " int nBoardNo = {},", nBoardNo);
    banner("", "Start Merge");
    if (nBoardNo > 128 || board.getDeviceRecord() == nullptr) {
        QORIN_LOG_ERROR("Invalid BoardNumber  int nBoardNo = {},", nBoardNo);
        return nullptr;
    }
    // Checked under the lock. This function returns its result without storing it in the board, so
    // the merge runs again until the caller has handed the result over.
    if (XmlDocumentPtr held = board.getMergedListingDocShared())
        return held;
    const QorinDeviceRecord& record = *board.getDeviceRecord();
    const auto baseModel = static_cast<uint32_t>(record.m_base_model);
    const uint32_t baseVersion = record.m_base_version;
    const auto conModel = static_cast<uint32_t>(record.m_connector_model);
    const uint32_t conVersion = record.m_connector_version;
    const auto featureSet = static_cast<uint32_t>(record.m_feature_bits);

    banner("Key2Name", "Start");
    // The KEY is copied under the lock that guards its DisplayName.
    auto keyCopy = std::make_shared<pugi::xml_document>();
    Key2NameResult names;
    {
        // Taken while the merge lock is held. Code that needs both locks has to keep this order,
        // or two threads could block each other.
        std::lock_guard keyLock(key2NameMutex());
        names = key2NameLocked(baseModel, baseVersion, conModel, featureSet);
        if (names.found)
            keyCopy->append_copy(names.node);
    }
    // The listing is searched with this model, while the board's own model is still the one
    // written into the result.
    uint32_t listingModel = baseModel;
    if (!names.found) {
        QORIN_LOG_ERROR("Unable to Locate Key2Name - Trying to obtain Unknown Info as minimum");
        names.FamilyName = "QORIN";
        names.Type = "UNKNOWN";
        // With an empty ConBv the subtype search by that name is skipped further down.
        names.ConBv.clear();
        names.DisplayName = "QORIN-UNKNOWN";
        listingModel = 0xFFFFFFFF;
    }

    banner("BoardFromName", "Start");
    const DocumentCache::DocumentPtr listing = DocumentCache::boardListing();
    const pugi::xml_node listingRoot = listing ? listing->document_element() : pugi::xml_node {};
    const pugi::xml_node boardEntry = BoardFromName(listingRoot, names, listingModel);
    // No entry means no merge result. The unknown names are not tried a second time for a board
    // whose names were found but whose entry is missing.
    if (!boardEntry) {
        QORIN_LOG_DEBUG("Unable to find BoardDetails for given Board");
        return nullptr;
    }

    SubTypeQuery baseQuery {"BaseVersion", std::nullopt};
    SubTypeQuery conQuery {"ConVersion", std::nullopt};
    // With all bits set the feature set is not used, and subtypes of any feature set compete by
    // version alone. Otherwise the bits become eight upper-case digits: 0x12 is searched as
    // "00000012".
    if (featureSet != 0xFFFFFFFF) {
        baseQuery.featureSet = conQuery.featureSet = fmt::format("{:08X}", featureSet);
        const pugi::xpath_node_set matches = baseQuery.select(boardEntry);
        // Only the base subtypes decide which feature set counts, and the connector query follows
        // them. Without a match both fall back to "00000000".
        if (matches.empty()) {
            baseQuery.featureSet = conQuery.featureSet = "00000000";
        } else if (matches.size() == 1) {
            // A single match may point to another feature set, whose subtypes are then used for
            // base and connector alike. With several matches no alias is looked at and the board's
            // own feature set stays.
            if (const pugi::xml_node alias = matches.first().node().child("Alias"))
                baseQuery.featureSet = conQuery.featureSet = std::string(alias.attribute("FeatureSet").value());
        }
    }
    const pugi::xml_node baseSubType = chooseSubType(boardEntry, baseQuery, baseVersion);
    // Stays an empty node when the board has no ConBv or no subtype carries it.
    pugi::xml_node conBvSubType;
    if (!names.ConBv.empty()) {
        pugi::xpath_variable_set variables;
        variables.set("conbv", names.ConBv.c_str());
        conBvSubType = pugi::xpath_query("SubType[@ConBv = $conbv]", &variables).evaluate_node(boardEntry).node();
    }
    const pugi::xml_node conSubType = chooseSubType(boardEntry, conQuery, conVersion);

    banner("Merge1", "Start");
    // The order sets the precedence, as the second argument is laid over the first: the base
    // subtype over General, the versioned connector subtype over the one chosen by ConBv, and
    // finally the connector side over the base side.
    const std::shared_ptr<pugi::xml_document> merge1 = mergeAllToDocument(boardEntry.child("General"), baseSubType);
    banner("Merge2", "Start");
    const std::shared_ptr<pugi::xml_document> merge2 = mergeAllToDocument(conBvSubType, conSubType);
    banner("Merge3", "Start");
    std::shared_ptr<pugi::xml_document> merged;
    if (merge1 && merge2)
        merged = mergeAllToDocument(merge1->document_element(), merge2->document_element());
    // Also reached when one of the first two merges gave nothing, because the third is then not
    // tried.
    if (!merged) {
        QORIN_LOG_ERROR("Error during Merge");
        return nullptr;
    }

    pugi::xml_node root = merged->document_element();
    for (const char* name : {"XMLVersion", "BaseRevision"}) {
        if (const pugi::xml_node element = listingRoot.child(name))
            root.append_copy(element);
    }
    // Models are written with eight digits and versions with at least five, so version 0x12
    // becomes "00012".
    const std::string baseModelText = fmt::format("{:08X}", baseModel);
    const std::string baseVersionText = fmt::format("{:05X}", baseVersion);
    const std::string conModelText = fmt::format("{:08X}", conModel);
    const std::string conVersionText = fmt::format("{:05X}", conVersion);
    appendTextElement(root, "APIVersion", buildNumber());
    appendTextElement(root, "BaseModel", baseModelText);
    appendTextElement(root, "BaseVersion", baseVersionText);
    appendTextElement(root, "ConModel", conModelText);
    appendTextElement(root, "ConVersion", conVersionText);
    pugi::xml_node key2Name = root.append_child("Key2Name");
    key2Name.append_attribute("Visible") = "false";
    // The KEY comes from the private copy, because the lock that guards the shared node has
    // already been released.
    if (names.found)
        key2Name.append_copy(keyCopy->first_child());
    else
        buildUnknownKey(key2Name, baseModelText, baseVersionText, conModelText, conVersionText);

    // Selected from the merged document itself and used at once, before the peripherals can
    // replace that document. The section has to exist before the first resolver below, which
    // registers it as a context.
    const pugi::xml_node key = selectNode(root, "Key2Name/KEY");
    board.buildApiInfoDoc([&](pugi::xml_node apiRoot) { GenerateBoardApiSection(nBoardNo, apiRoot, key); });

    if (selectNode(root, "BoardSetup/PeripheralSupport")) {
        mergePeripherals(board, merged);
        // The peripherals may have put a new document in place, which leaves the old root pointing
        // into a document that may be gone.
        root = merged->document_element();
    }

    banner("ReplaceAllVariables", "Start");
    // An import error (nesting too deep, too many nodes) leaves no merge result.
    try {
        // The imports are resolved before the blocks are expanded. The pass after the expansion
        // then works on the expanded elements and is the first that knows the ChannelConfig
        // context.
        XMLImportResolver resolver(0);
        resolver.registerContext(root.child("Variable"), "Variable");
        resolver.registerContext(listingRoot.child("GlobalUsedListing"), "GlobalUsedListing");
        resolver.registerContext(board.getApiInfoDocRoot(), "__API");
        resolver.resolve(root);
    } catch (const std::runtime_error& error) {
        QORIN_LOG_ERROR("{}", error.what());
        return nullptr;
    }
    banner("ExpandBlockCnt", "Start");
    if (!expandBlockCnt(root)) {
        QORIN_LOG_DEBUG("Error On expanding BlockCnt - childs");
        return nullptr;
    }
    // Root and Variable are fetched again, so the second pass registers its contexts from the
    // document as it stands after the expansion.
    root = merged->document_element();
    try {
        XMLImportResolver resolver(1);
        resolver.registerContext(root.child("Variable"), "Variable");
        resolver.registerContext(listingRoot.child("GlobalUsedListing"), "GlobalUsedListing");
        resolver.registerContext(board.getChannelModuleRoot(), "ChannelConfig");
        resolver.resolve(root);
    } catch (const std::runtime_error& error) {
        QORIN_LOG_ERROR("{}", error.what());
        return nullptr;
    }
    // The file is written after the last pass and so shows the finished result. It is a
    // by-product: without the directory it is left out, and the merge still succeeds.
    std::string directory;
    if (uni::getSystemXmlDirectory(directory) == 0)
        saveXmlFile(*merged, fmt::format("{}/Board{}_MergeResult.XML", directory, nBoardNo), false);
    banner("", "Merge End");
    return merged;
}

// Builds a new document on each call and does not store it in the board. It needs the board's
// merge result and device record and gives null without them; it does not start a merge itself.
std::shared_ptr<pugi::xml_document> GenerateBoardPropertyXML(int nBoardNo, uint32_t dwDesiredVersion)
{
    using namespace board_open_xml_detail;
    QORIN_TRACE_SCOPE(3, " int nBoardNo = {}, uint32 dwDesiredVersion = 0x{:08X},", nBoardNo, dwDesiredVersion);
    banner("", "Start");
    if (nBoardNo > 128) {
        QORIN_LOG_ERROR("Invalid BoardNumber  int nBoardNo = {},", nBoardNo);
        return nullptr;
    }
    QorinBoard& board = *QorinBoardMgr::instance()->getBoard(nBoardNo);
    const XmlDocumentPtr merged = board.getMergedListingDocShared();
    if (!merged || board.getDeviceRecord() == nullptr)
        return nullptr;
    // The highest version is asked for with 0xFFFFFFFF, which becomes -1 in this cast.
    const pugi::xml_node templ = FindPropertiesVersion(static_cast<int>(dwDesiredVersion));
    if (!templ)
        return nullptr;
    auto document = std::make_shared<pugi::xml_document>();
    // The template is copied first, because resolving changes the tree it works on and the
    // template has to serve later calls.
    pugi::xml_node root = document->append_copy(templ);

    XMLImportResolver resolver(0);
    resolver.registerContext(root.child("Variable"), "Variable");
    const DocumentCache::DocumentPtr listing = DocumentCache::boardListing();
    if (!listing || !listing->document_element()) {
        QORIN_LOG_DEBUG("0 == getBoardListingXML()");
        return nullptr;
    }
    resolver.registerContext(listing->document_element().child("GlobalUsedListing"), "GlobalUsedListing");
    resolver.registerContext(board.getApiInfoDocRoot(), "__API");
    resolver.registerContext(merged->document_element(), "XMLMergeResult");
    // The EEPROM documents are optional: a missing one is only logged, and its context name stays
    // unregistered.
    if (const XmlDocumentPtr base = board.getBaseEepromXml())
        resolver.registerContext(base->document_element(), "XMLBaseEEProm");
    else
        QORIN_LOG_DEBUG("0 == pBrd.GetBaseEEPROMXML()");
    if (const XmlDocumentPtr con = board.getConEepromXml())
        resolver.registerContext(con->document_element(), "XMLConEEProm");
    else
        QORIN_LOG_DEBUG("0 == pBrd.GetConEEPROMXML()");

    const int chassis = board.getDeviceRecord()->m_enclosure_no;
    // Enclosure numbers above the default one are passed over in silence; a number within the
    // range that the manager does not know is logged as an error. In both cases the document is
    // still built, without the enclosure context.
    if (chassis <= QorinEnclosureMgr::kDefaultEnclosure) {
        const QorinEnclosureMgr& enclosures = *QorinEnclosureMgr::instance();
        if (enclosures.isValidEnclosure(chassis)) {
            if (const auto enclosureDoc = enclosures.getEnclosureXmlDocument(chassis))
                resolver.registerContext(enclosureDoc->document_element(), "XMLEnclosureProperty");
        } else {
            QORIN_LOG_ERROR("No enclosure for given id int pBrdRaw->SystemInfo.ChassisNo = {},", chassis);
        }
    }
    // A failed import drops the half-resolved copy, so the caller gets a complete document or
    // none.
    try {
        resolver.resolve(root);
    } catch (const std::runtime_error& error) {
        QORIN_LOG_ERROR("{}", error.what());
        return nullptr;
    }

    // Follows the resolving, because the checks below read channel counts and modes that may have
    // been imported.
    if (isSimulatedBoard(nBoardNo)) {
        SimulationInfo& simulation = board.getSimulationInfo();
        const auto atLeastOne = [&](const char* path) {
            const std::optional<long> count = readCount(root, path);
            // A count that is missing or unreadable is treated like zero, so its data file is not
            // written.
            return count && *count >= 1;
        };
        if (atLeastOne("Variable/ChnCnt/CAN") || atLeastOne("Variable/ChnCnt/CANFD"))
            appendTextElement(root.append_child("SimulationInfo"), "CANDataFile", simulation.CANDataFile);
        if (root.select_node("ChannelProperties//Mode[@Mode=\"NMEA\"]") && atLeastOne("Variable/ChnCnt/UART")) {
            pugi::xml_node info = simulationInfo(root);
            appendTextElement(info, "NMEADataFile", simulation.NMEADataFile);
            // The stored integer is divided by a million, so 2500000 is written as 2.5. Seventeen
            // significant digits are enough to read the same double back.
            appendTextElement(info, "NMEAStartTime", fmt::format("{:.17g}", static_cast<double>(simulation.NMEAStartTime) / 1e6));
        }
        if (::strcasecmp(xpugi::getNodeText(root.first_element_by_path("BoardSetup/BaseBoard/TedsType")).c_str(),
                         "Teds_KM43D") == 0)
            appendTextElement(simulationInfo(root), "ConnectorBlock", simulation.ConnectorBlock);
        // Written for each simulated board, whatever channels it has.
        appendTextElement(simulationInfo(root), "SimType", SimTypeToText(simulation.SimType));
        applySimulatedOperationMode(root, simulation.OperationMode);
    }
    banner("", "End");
    return document;
}

// The returned document is dropped here; the merge and the property builder ask the cache for the
// listing themselves.
void BoardPropertyDocuments::loadBoardListing()
{
    DocumentCache::boardListing();
}

std::shared_ptr<pugi::xml_document> BoardPropertyDocuments::mergeBoardListing(int board)
{
    return ProcessBoardListing_Merge(board);
}

std::shared_ptr<pugi::xml_document> BoardPropertyDocuments::generateBoardPropertyXml(int board, int variant)
{
    // A variant of -1 turns into 0xFFFFFFFF and so asks for the highest template version.
    return GenerateBoardPropertyXML(board, static_cast<uint32_t>(variant));
}

// Calls the function handed to the constructor without testing it, so the composition must not
// pass a null pointer.
int BoardPropertyDocuments::refreshBoardConfigXml(int board)
{
    return refreshConfig_(board);
}
