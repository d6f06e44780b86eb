/*
 * Applies a configuration document to a board setting by setting and records what the board
 * answered. A first pass walks both sections and sends each leaf as target, item and value; the
 * board is then read back, and leaves that still differ are sent again in sweeps, since a setting
 * can be refused until another one has taken effect. One LoadContext runs through both passes and
 * keeps the codes from which the answer is folded, while a result document collects the texts per
 * setting. A client's document is measured before it reaches the slot or the board, so a refused
 * one changes only the stored results.
 */
#include "qorin_api/top_level_api/services/board_config/config_load.h"

#include "qorin_api/top_level_api/PropertyXML/acq_property_names.h"
#include "qorin_api/log/api_trace.h"
#include "qorin_api/low_level_api/board/qorin_board.h"
#include "qorin_api/low_level_api/board_mgr/qorin_board_mgr.h"
#include "qorin_api/top_level_api/PropertyXML/channel_property_names.h"
#include "qorin_api/top_level_api/services/board_config/config_document.h"
#include "qorin_api/top_level_api/services/board_config/config_load_cost.h"
#include "qorin_api/top_level_api/parameters/param_text/param_struct_str.h"
#include "qorin_api/model/result_codes/api_error_code.h"
#include "qorin_api/top_level_api/src/xml_support.h"
#include "qorin_api/top_level_api/src/xml_tree_compare.h"
#include "qorin_api/units/result_merge.h"
#include "xml_wrapper/xpugi.h"

#include <strings.h>

#include <map>
#include <string_view>
#include <utility>
#include <vector>

namespace config_load_detail {

// Bounds the retries: a setting the board refuses for good would otherwise keep its map from ever
// becoming empty.
constexpr int kMaxSweeps = 5;

// Compares names in any case. The lengths are compared first because strncasecmp looks at
// name.size() characters only and would take "AcqPropX" for "AcqProp".
bool isNamed(const pugi::xml_node& element, std::string_view name)
{
    return std::string_view(element.name()).size() == name.size() &&
           ::strncasecmp(element.name(), name.data(), name.size()) == 0;
}

// A setting to send again. It keeps target and item apart, as the text interface takes them,
// although the map's key joins them. In key order "AI1/" comes before "AI10/" and that before
// "AI2/", so sweeps do not follow the document's order.
struct PendingSetting {
    std::string target;
    std::string item;
    std::string value;
};
// Key: target "/" item, byte-wise ordered.
using PendingSettingMap = std::map<std::string, PendingSetting>;

// One load: the verbosity and each setting's latest code, in the order those codes came, so that
// a setting the second pass takes in the end leaves no refusal and the answer is the refusal the
// load met last.
class LoadContext {
public:
    bool verbose = false;

    // A setting through the text interface; a running acquisition (514) does not refuse it.
    int apply(const std::string& target, const std::string& item, const std::string& value)
    {
        int code = InternalSetParamStruct_str(target, item, value);
        if (code == ERR_DAQ_ALREADY_STARTED)
            code = ERR_NONE;
        // The map holds the index of each setting's latest code in codes_. A repeated setting has
        // its old code blanked and a new one appended, so the indexes of other settings stay
        // valid. Example: A answers 100, B answers 0, then A answers 0; codes_ goes from {100} to
        // {100, 0} to {0, 0, 0} and folds to 0.
        const auto [at, inserted] = latest_.try_emplace(target + "/" + item, codes_.size());
        if (!inserted) {
            codes_[at->second] = ERR_NONE;
            at->second = codes_.size();
        }
        codes_.push_back(code);
        return code;
    }
    int folded() const
    {
        // Blanked entries are ERR_NONE and add nothing, so the fold sees one code per setting, in
        // the order of arrival.
        int result = ERR_NONE;
        for (const int code : codes_)
            result = combineResult(result, code);
        return result;
    }

private:
    std::map<std::string, size_t> latest_;
    std::vector<int> codes_;
};

pugi::xml_node appendResult(pugi::xml_node parent, const char* name)
{
    return parent.append_child(name);
}

// True when a setting in or below the element failed or warned.
bool ApplyConfigNode(LoadContext& load, const pugi::xml_node& element, pugi::xml_node parentResult,
                     const std::string& path, bool inPlace, bool parentModeSet, bool skipAcqProp)
{
    if (isConfigLeaf(element)) {
        // The parent has already sent its mode ahead of its other children, so the leaf is passed
        // over here and not sent twice.
        if (parentModeSet && isNamed(element, channelprop::mode))
            return false;
        const std::string value = MapConfigValue(element.name(), xpugi::getNodeText(element));
        const int code = load.apply(path, element.name(), value);
        WriteConfigResult(element.name(), appendResult(parentResult, element.name()), code, load.verbose);
        return code != ERR_NONE;
    }
    // The parent has already followed its AcqProp child before the loop over its children; this
    // skips it when that loop reaches it.
    if (skipAcqProp && isNamed(element, "AcqProp"))
        return false;
    // A section element is applied in place and adds no level to the target: for board 2, the
    // child AI0 of "Channel" becomes "BoardId02/AI0", not "BoardId02/Channel/AI0".
    const std::string elementPath = inPlace ? path : path + "/" + element.name();
    const pugi::xml_node result = inPlace ? parentResult : appendResult(parentResult, element.name());

    bool modeSet = false;
    if (const pugi::xml_node mode = element.child(channelprop::mode)) {
        const int code = load.apply(elementPath, channelprop::mode, xpugi::getNodeText(mode));
        WriteConfigResult(channelprop::mode, appendResult(result, channelprop::mode), code, load.verbose);
        modeSet = true;
        // A refused mode ends the element, with nothing else in or below it sent. A warning, which
        // is below zero, lets the element go on.
        if (code > 0)
            return true;
    }
    bool failed = false;
    const pugi::xml_node acqProp = element.child("AcqProp");
    if (acqProp)
        failed = ApplyConfigNode(load, acqProp, result, elementPath, false, modeSet, false);
    // Comments and text between elements are skipped. The |= still makes the call after an earlier
    // failure, so one refused setting does not keep its siblings from being sent.
    for (pugi::xml_node child = element.first_child(); child; child = child.next_sibling()) {
        if (child.type() == pugi::node_element)
            failed |= ApplyConfigNode(load, child, result, elementPath, false, modeSet, bool(acqProp));
    }
    // Without verbose, branches with nothing to report are dropped again. The section nodes stay
    // even when empty, because the second pass looks them up in the results.
    if (!failed && !load.verbose && !inPlace)
        parentResult.remove_child(result);
    return failed;
}

// The leaves of `loaded` whose counterparts in `readBack` (paired by position) differ, under the
// full path of the first pass: target, item and value are the loaded document's own, so an
// element paired with another ("aigrp" with "AI0") sets again only what the document names.
void collectDifferences(const pugi::xml_node& loaded, const pugi::xml_node& readBack, const std::string& path,
                        PendingSettingMap& pending)
{
    // Both cursors move together, also past nodes that are skipped, and the walk ends with the
    // shorter list. Surplus children on either side are therefore not compared.
    pugi::xml_node a = loaded.first_child();
    pugi::xml_node b = readBack.first_child();
    for (; a && b; a = a.next_sibling(), b = b.next_sibling()) {
        if (b.type() != pugi::node_element || a.type() != pugi::node_element)
            continue;
        if (isConfigLeaf(a) && isConfigLeaf(b)) {
            if (!leafNodesEqual(a, b)) {
                const std::string item = a.name();
                // The same target and item met again in the document replaces the earlier entry,
                // so the later value is the one sent.
                pending[path + "/" + item] = {path, item, getCompareValue(a)};
            }
            continue;
        }
        // The path follows the loaded document's names even where the node paired with it is
        // called something else.
        collectDifferences(a, b, path + "/" + a.name(), pending);
    }
}

void ApplyPendingSettings(LoadContext& load, pugi::xml_node sectionResult, PendingSettingMap& pending)
{
    for (int sweep = 0; sweep < kMaxSweeps && !pending.empty(); ++sweep) {
        // Accepted keys are gathered first and erased after the loop, because erasing an entry
        // while the range-for stands on it would invalidate its iterator.
        std::vector<std::string> accepted;
        for (const auto& [key, setting] : pending) {
            // Zero and warnings both count as accepted; a code above zero leaves the setting in
            // the map for the next sweep.
            if (load.apply(setting.target, setting.item, setting.value) < 1)
                accepted.push_back(key);
        }
        for (const std::string& key : accepted) {
            setNodeTextByPath(sectionResult, key, 1, "OK");
            pending.erase(key);
        }
    }
}

void ApplyConfigDifferences(LoadContext& load, const std::string& target, const pugi::xml_document& results,
                            const pugi::xml_document& loaded, const pugi::xml_document& readBack)
{
    // One map serves both sections, so acquisition settings still refused after their sweeps are
    // tried again together with the channel settings.
    PendingSettingMap pending;
    for (const char* section : {"Acquisition", "Channel"}) {
        const pugi::xml_node a = selectNode(loaded.document_element(), section);
        const pugi::xml_node b = selectNode(readBack.document_element(), section);
        if (a && b)
            collectDifferences(a, b, target, pending);
        ApplyPendingSettings(load, selectNode(results.document_element(), section), pending);
    }
}

// Steps past the checks: the document (the slot's, or the one stored there once admitted) is
// applied and its results stored.
int applyConfigDocument(QorinBoard& board, unsigned nBoardNo, const pugi::xml_document& document)
{
    // The passes work on a deep copy, so nothing that happens to the slot's document while
    // settings are applied can alter the values being sent or compared.
    pugi::xml_document loaded;
    loaded.reset(document);
    auto results = std::make_shared<pugi::xml_document>();
    pugi::xml_node resultRoot = results->append_child("Results");
    // Both sections must exist in the results before the first pass, which hangs its entries below
    // them.
    if (!resultRoot || !resultRoot.append_child("Acquisition") || !resultRoot.append_child("Channel"))
        return ERR_INTERNAL_ERROR;

    LoadContext load;
    load.verbose = IsConfigResultVerbose();
    const std::string target = configBoardTarget(nBoardNo);
    for (const char* section : {"Acquisition", "Channel"}) {
        const pugi::xml_node source = selectNode(loaded.document_element(), section);
        const pugi::xml_node result = selectNode(resultRoot, section);
        if (!source || !result)
            return ERR_INTERNAL_ERROR;
        // An empty section is valid and sends nothing; only a missing one is an error.
        if (source.first_child())
            ApplyConfigNode(load, source, result, target, true, false, false);
    }
    // Passing a document of its own keeps the read-back from being stored into the board, so the
    // slot still holds the document that was loaded.
    auto readBack = std::make_shared<pugi::xml_document>();
    (void)BuildBoardConfigXML(nBoardNo, readBack, std::make_shared<pugi::xml_document>());
    ApplyConfigDifferences(load, target, *results, loaded, *readBack);
    // Stored after the second pass, so that the results include the settings that were taken on a
    // retry.
    board.setConfigResultDoc(results);
    return load.folded();
}

// The load results of a refused document: why, and none of an earlier load's results, which
// would tell of settings this document did not make.
void storeRefusal(QorinBoard& board, const std::string& refusal)
{
    // Has the same root and sections as the results of a load that ran, so a reader finds the
    // usual layout with the reason as an attribute.
    auto results = std::make_shared<pugi::xml_document>();
    pugi::xml_node root = results->append_child("Results");
    root.append_attribute("Refused").set_value(refusal.c_str());
    root.append_child("Acquisition");
    root.append_child("Channel");
    board.setConfigResultDoc(results);
}

} // namespace config_load_detail

using namespace config_load_detail;

// The first pass maps leaf values through this: "startcondition" with "AUTO" gives "False", while
// "Auto" under another name stays "Auto".
std::string MapConfigValue(const std::string& name, const std::string& value)
{
    if (::strcasecmp(name.c_str(), acqprop::StartCondition) == 0 && ::strcasecmp(value.c_str(), "Auto") == 0)
        return "False";
    return value;
}

int BoardLoadParameters(int nBoardNo)
{
    QORIN_TRACE_SCOPE(4, " int nBoardNo = {},", nBoardNo);
    QorinBoard* board = QorinBoardMgr::instance()->getBoard(nBoardNo);
    // The cast lets one test cover both ends: -1 becomes 4294967295 and is refused like 129, while
    // 128 passes.
    if (static_cast<unsigned>(nBoardNo) > 128)
        return ERR_BOARD_NOT_FOUND;
    // A board starts with an empty document in the slot: nothing to load either.
    const ConfigDocumentPtr document = board->getConfigDocShared();
    if (!document || !document->first_child())
        return ERR_NONE;
    return applyConfigDocument(*board, static_cast<unsigned>(nBoardNo), *document);
}

int BoardLoadParameters(int nBoardNo, ConfigDocumentPtr document)
{
    QORIN_TRACE_SCOPE(4, " int nBoardNo = {},", nBoardNo);
    QorinBoard* board = QorinBoardMgr::instance()->getBoard(nBoardNo);
    if (static_cast<unsigned>(nBoardNo) > 128)
        return ERR_BOARD_NOT_FOUND;
    // The check comes before setConfigDoc, so a refused document never replaces the one in the
    // slot.
    if (const std::string refusal = configLoadRefusal(static_cast<unsigned>(nBoardNo), *document); !refusal.empty()) {
        QORIN_LOG_WARNING("The configuration document for board {} is refused: {}", nBoardNo, refusal);
        storeRefusal(*board, refusal);
        return ERR_INTERNAL_ERROR;
    }
    // Stored before it is applied: the slot keeps the admitted document even when the board
    // refuses some of its settings.
    board->setConfigDoc(document);
    return applyConfigDocument(*board, static_cast<unsigned>(nBoardNo), *document);
}
