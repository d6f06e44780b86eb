/*
 * Builds two parallel XML documents for a board from its property document: one holds the current
 * parameter values, the other the outcome of reading them. BuildBoardConfigXML lays out the
 * skeleton and sends the acquisition and channel sections through ProcessParamNode, which walks
 * the property tree recursively and adds matching elements to both documents. An element under
 * which nothing was processed is taken as a property and read by processProperty from its parent's
 * path. The outcome of mode reads travels up through the recursion and decides which result
 * elements stay.
 */
#include "qorin_api/top_level_api/services/board_config/config_document.h"

#include "qorin_api/model/config/qorin_config.h"
#include "qorin_api/log/api_trace.h"
#include "qorin_api/low_level_api/board/qorin_board.h"
#include "qorin_api/low_level_api/board_mgr/qorin_board_mgr.h"
#include "qorin_api/top_level_api/PropertyXML/channel_property_names.h"
#include "qorin_api/top_level_api/parameters/param_text/param_struct_str.h"
#include "qorin_api/model/result_codes/api_error_code.h"
#include "qorin_api/top_level_api/src/xml_support.h"
#include "qorin_api/top_level_api/src/xml_tree_compare.h"
#include "qorin_api/units/result_merge.h"
#include "qorin_api/units/scalar_text.h"
#include "qorin_api/units/unit_table.h"
#include "xml_wrapper/xpugi.h"

#include <fmt/format.h>

#include <strings.h>

#include <array>
#include <string_view>
#include <vector>

namespace config_document_detail {

// The same position in both documents; the two are extended together so that a value and its
// outcome can be matched.
struct ConfigNodePair {
    pugi::xml_node config;
    pugi::xml_node result;
};

bool equalsNoCase(const char* a, std::string_view b)
{
    // The sizes are compared first because strncasecmp over b's length alone would accept any text
    // that merely begins with b.
    return std::string_view(a).size() == b.size() && ::strncasecmp(a, b.data(), b.size()) == 0;
}

bool containsNoCase(const std::string& text, std::string_view word)
{
    if (word.size() > text.size())
        return false;
    for (size_t at = 0; at + word.size() <= text.size(); ++at) {
        if (::strncasecmp(text.c_str() + at, word.data(), word.size()) == 0)
            return true;
    }
    return false;
}

// One build: the board target, the verbosity read once, the folded mode reads, and whether
// the property document went deeper than a build may follow.
struct BuildContext {
    bool verbose = false;
    int result = ERR_NONE;
    bool tooDeep = false;
};

ConfigNodePair AppendConfigNodes(const pugi::xml_node& source, ConfigNodePair parent, bool inPlace)
{
    // In place, the children land directly in the parent pair. This is used for a section root and
    // for the selected mode, neither of which adds a level.
    if (inPlace)
        return parent;
    const bool signal = std::string_view(source.name()) == "Signal";
    ConfigNodePair pair;
    // A Signal element with the Name "X" becomes X in the configuration but stays Signal in the
    // result document.
    pair.config = parent.config.append_child(signal ? source.attribute("Name").value() : source.name());
    if (const pugi::xml_attribute unit = source.attribute("Unit"))
        pair.config.append_attribute("Unit") = unit.value();
    pair.result = parent.result.append_child(source.name());
    return pair;
}

// Counter signal sources are read under the source's name in place of "Signal".
std::string counterSignalPath(const std::string& path, const pugi::xml_node& property)
{
    // The trailing slash means that the path must go below the container; a path ending in
    // CounterSignalSources is left as it is.
    if (!containsNoCase(path, "/CounterSignalSources/"))
        return path;
    std::vector<std::string> parts;
    for (size_t begin = 0; begin <= path.size();) {
        // At the last segment find() gives npos, which min() turns into the path's size; begin
        // then passes the end and the loop stops. Empty segments are dropped, so a leading slash
        // is lost.
        const size_t slash = std::min(path.find('/', begin), path.size());
        if (slash > begin)
            parts.push_back(path.substr(begin, slash - begin));
        begin = slash + 1;
    }
    if (parts.empty() || parts.back() != "Signal")
        return path;
    parts.pop_back();
    // The path is that of the property's parent, so the parent carries the name.
    // "BoardId00/CounterSignalSources/Signal" with the Name "X" becomes
    // "BoardId00/CounterSignalSources/X".
    const pugi::xml_attribute name = property.parent().attribute("Name");
    if (!name)
        return path;
    std::string rewritten;
    for (const std::string& part : parts)
        rewritten += part + "/";
    return rewritten + name.value();
}

// Reports a difference only when the value parses as a scalar and the property names a known unit.
// Plain text and properties without a unit therefore pass.
bool unitKindsDiffer(const std::string& value, const pugi::xml_node& property)
{
    const Scalar read = parseScalar(value.c_str(), nullptr);
    const int32_t unit = unitCodeFromName(property.attribute("Unit").value());
    return read.isValid() && unit != static_cast<int32_t>(UNIT_INVALID) && !read.hasKind(unit);
}

// False when the value's unit is of another kind than the property's: both elements are gone.
bool processProperty(const pugi::xml_node& property, ConfigNodePair pair, const std::string& path,
                     bool verbose)
{
    QORIN_TRACE_SCOPE(4, " std::string property_path = '{}',", path);
    const std::string apiPath = counterSignalPath(path, property);
    const std::string item = property.name();
    std::string value;
    const int code = InternalGetParamStruct_str(apiPath, item, value);
    // Codes below 1 are success and warnings, and both deliver a value. After an error the
    // configuration element stays without text.
    if (code < 1) {
        if (unitKindsDiffer(value, property)) {
            pair.config.parent().remove_child(pair.config);
            pair.result.parent().remove_child(pair.result);
            return false;
        }
        // Only the configuration element goes; the result element must stay because the outcome is
        // written to it below.
        if (containsNoCase(value, "PARAM_NOT_USED"))
            pair.config.parent().remove_child(pair.config);
        else
            xpugi::setNodeText(pair.config, value);
    }
    if (code == ERR_TARGET_UNKNOWN)
        QORIN_LOG_ERROR("ProcessParamNode unknown prop:  std::string api_property_path = '{}',  std::string "
                        "node_name = '{}',",
                        uni::loggedText(apiPath), uni::loggedText(item));
    WriteConfigResult(item, pair.result, code, verbose);
    return true;
}

// The element's generated nodes below the parent pair; true when a mode could not be read in
// or below it.
bool ProcessParamNode(BuildContext& build, const pugi::xml_node& element, ConfigNodePair parent,
                      const std::string& sPropertyPath, bool inPlace, bool& processed, int depth)
{
    QORIN_TRACE_SCOPE(4, " std::string sPropertyPath = '{}',", sPropertyPath);
    const std::string_view config = element.attribute("Config").value();
    // processed stays false here, so an element whose children are all excluded or leaves is
    // itself read as a property.
    if (equalsNoCase(config.data(), "Derived") || equalsNoCase(config.data(), "False"))
        return false;
    if (isConfigLeaf(element)) {
        processed = false;
        return false;
    }
    // The flag makes the whole build fail before anything is stored on the board, so a truncated
    // configuration is not kept.
    if (depth > kMaxConfigDepth) {
        build.tooDeep = true;
        return false;
    }
    const ConfigNodePair pair = AppendConfigNodes(element, parent, inPlace);
    // In place the path stays the same, because a mode element is no part of the parameter path.
    // Otherwise "BoardId00" and an element "A" give "BoardId00/A" for A's children.
    const std::string path = inPlace ? sPropertyPath : sPropertyPath + "/" + element.name();
    std::string modeText;
    bool modeFailed = false;
    bool anyProcessed = false;
    for (pugi::xml_node child = element.first_child(); child; child = child.next_sibling()) {
        if (child.type() != pugi::node_element)
            continue;
        bool childProcessed = false;
        if (equalsNoCase(child.name(), channelprop::mode)) {
            // An element may have several mode children, one for each alternative. The first reads
            // the current mode, later ones reuse the text, and only the alternative whose
            // attribute matches it is followed.
            if (modeText.empty()) {
                const ConfigNodePair mode = AppendConfigNodes(child, pair, false);
                const int code = InternalGetParamStruct_str(path, channelprop::mode, modeText);
                WriteConfigResult(channelprop::mode, mode.result, code, build.verbose);
                // An element with a mode is a container even when that mode holds nothing (a
                // sync-out connector in its "Disable" mode), never a property of its parent.
                if (code == ERR_NONE) {
                    xpugi::setNodeText(mode.config, modeText);
                    anyProcessed = true;
                } else {
                    // Unlike for a property, a warning counts as a failure here, and no
                    // alternative is then entered.
                    modeFailed = true;
                }
                // Only mode reads are folded into the build's result; the code of an ordinary
                // property goes to its result element alone.
                build.result = combineResult(build.result, code);
            }
            if (!modeText.empty() && !modeFailed && equalsNoCase(child.attribute(channelprop::mode).value(),
                                                                 modeText)) {
                modeFailed |= ProcessParamNode(build, child, pair, path, true, childProcessed, depth + 1);
                anyProcessed |= childProcessed;
            }
            continue;
        }
        // The compound assignment always makes the call. A short-circuiting || would skip the
        // remaining siblings after the first failure.
        modeFailed |= ProcessParamNode(build, child, pair, path, false, childProcessed, depth + 1);
        anyProcessed |= childProcessed;
    }
    const bool forced = IsConfigForced(element);
    bool kept = true;
    // A forced element is read as a property even when its children were processed. It is read
    // with the parent's path, since its own name is passed as the item.
    if (!inPlace && (forced || !anyProcessed))
        kept = processProperty(element, pair, sPropertyPath, build.verbose);
    // Without verbose output a container's result element is dropped unless a mode read failed in
    // or below it; that failure is passed upwards, so the enclosing elements stay too. When kept
    // is false the pair is already removed, and in place it belongs to the caller.
    if (kept && !inPlace && !modeFailed && !build.verbose && (anyProcessed || forced))
        parent.result.remove_child(pair.result);
    processed = true;
    return modeFailed;
}

// The section of the property document into the matching sections of both documents.
bool buildSection(BuildContext& build, const pugi::xml_node& propertyRoot, const char* source,
                  const ConfigDocumentPtr& config, const ConfigDocumentPtr& result, const char* section,
                  const std::string& target)
{
    const pugi::xml_node properties = selectNode(propertyRoot, source);
    const pugi::xml_node configSection = selectNode(config->document_element(), section);
    const pugi::xml_node resultSection = selectNode(result->document_element(), section);
    if (!properties || !configSection || !resultSection)
        return false;
    bool processed = false;
    // The section root is processed in place with the bare board target, so the section's name
    // does not appear in parameter paths.
    ProcessParamNode(build, properties, {configSection, resultSection}, target, true, processed, 0);
    return true;
}

} // namespace config_document_detail

using namespace config_document_detail;

// A leaf is empty or holds exactly one text or CDATA node. An element with any child element is
// not a leaf.
bool isConfigLeaf(const pugi::xml_node& element)
{
    const pugi::xml_node first = element.first_child();
    if (!first)
        return true;
    return !first.next_sibling() && (first.type() == pugi::node_pcdata || first.type() == pugi::node_cdata);
}

bool IsConfigForced(const pugi::xml_node& element)
{
    const pugi::xml_attribute config = element.attribute("Config");
    return config && equalsNoCase(config.value(), "True");
}

bool IsConfigResultVerbose()
{
    const QorinConfig& config = QorinConfig::instance();
    // The key is looked up first so that a configuration without it counts as not verbose.
    return config.contains("xml/configresultdocumentverbose") && config.getBool("xml/configresultdocumentverbose");
}

std::string ConfigResultText(int code)
{
    if (code == ERR_NONE)
        return "OK";
    // A code of 5 gives "Error 5, " and -5 gives "Warning -5, ", each followed by the constant's
    // text.
    return fmt::format("{} {}, {}", code > 0 ? "Error" : "Warning", code, LookupErrorConstantText(code));
}

void WriteConfigResult(const std::string& name, pugi::xml_node element, int code, bool verbose)
{
    if ((code != ERR_NONE || verbose) && !name.empty() && element)
        xpugi::setNodeText(element, ConfigResultText(code));
}

// The copies go directly under boardInfo, without the BaseBoard or ConPanel level they come from.
// Paths that are not found are skipped.
int CopyBoardInfo(const pugi::xml_node& propertyRoot, pugi::xml_node boardInfo)
{
    static constexpr std::array<const char*, 6> kPaths {
        "BoardInfo/BoardName",          "BoardInfo/SerialNumber",      "BoardInfo/BaseBoard/BaseModel",
        "BoardInfo/BaseBoard/BaseVersion", "BoardInfo/ConPanel/ConModel", "BoardInfo/ConPanel/ConVersion"};
    for (const char* path : kPaths) {
        if (const pugi::xml_node found = selectNode(propertyRoot, path))
            boardInfo.append_copy(found);
    }
    return ERR_NONE;
}

std::string configBoardTarget(unsigned nBoardNo)
{
    // The number is padded to at least two digits: 3 gives "BoardId03" and 128 gives "BoardId128".
    return fmt::format("BoardId{:02d}", nBoardNo);
}

int BuildBoardConfigXML(unsigned nBoardNo, ConfigDocumentPtr config, ConfigDocumentPtr result)
{
    QORIN_TRACE_SCOPE(4, " unsigned nBoardNo = {},", nBoardNo);
    QorinBoard* board = QorinBoardMgr::instance()->getBoard(static_cast<int>(nBoardNo));
    if (nBoardNo > 128)
        return ERR_BOARD_NOT_FOUND;
    // The shared pointer keeps this property document alive for the whole build, even if the board
    // takes a new one meanwhile.
    const std::shared_ptr<pugi::xml_document> properties = board->getPropertyDocShared();
    if (!properties)
        return ERR_INTERNAL_ERROR;
    // Remembered before the pointers are filled, because only documents created here are stored on
    // the board; a document passed in is left to the caller.
    const bool storeConfig = !config;
    const bool storeResult = !result;
    if (storeConfig)
        config = std::make_shared<pugi::xml_document>();
    if (storeResult)
        result = std::make_shared<pugi::xml_document>();
    const pugi::xml_node propertyRoot = properties->document_element();
    if (!propertyRoot)
        return ERR_INTERNAL_ERROR;

    // A document passed in must not have a root element yet, since the sections are looked up from
    // the first one.
    pugi::xml_node root = config->append_child("Configuration");
    if (!root || !root.append_child("Acquisition") || !root.append_child("Channel"))
        return ERR_INTERNAL_ERROR;
    // The skeleton is copied before BoardInfo is added, so the result document has none. Whatever
    // the result document held before is discarded.
    result->reset(*config);
    if (!root.append_child("BoardInfo"))
        return ERR_INTERNAL_ERROR;

    BuildContext build;
    build.verbose = IsConfigResultVerbose();
    const std::string target = configBoardTarget(nBoardNo);
    if (!buildSection(build, propertyRoot, "AcquisitionProperties", config, result, "Acquisition", target) ||
        !buildSection(build, propertyRoot, "ChannelProperties", config, result, "Channel", target) || build.tooDeep)
        return ERR_INTERNAL_ERROR;
    // Pruning runs before the board information is copied in, so those entries are not subject to
    // it.
    pruneDuplicateLeaves(root);
    CopyBoardInfo(propertyRoot, selectNode(root, "BoardInfo"));
    // The documents are stored even when a mode read failed; the caller learns of that only from
    // the returned code.
    if (storeConfig)
        board->setConfigDoc(config);
    if (storeResult)
        board->setConfigResultDoc(result);
    return build.result;
}

int RefreshBoardConfigXML(int nBoardNo)
{
    // Two null documents make the build create both and store them on the board.
    return BuildBoardConfigXML(static_cast<unsigned>(nBoardNo), nullptr, nullptr);
}
