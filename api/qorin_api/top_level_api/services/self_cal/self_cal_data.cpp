/*
 * Reads, writes and resets the self-calibration values in a board's XML documents. Access to gain
 * and offsets crosses two documents: getHWRangeNode picks a range ID from the calibration method
 * of the base EEPROM document, and rangeEntry uses that ID to find the channel's entry below the
 * self-calibration node. Setter and getter share this path, so a range means the same entry to
 * both. ResetSelfCal builds a complete replacement first and hands it to the board once nothing
 * can fail any more. Boards are reached through boardOf, which needs an existing QorinBoardMgr
 * instance.
 */
#include "qorin_api/top_level_api/services/self_cal/self_cal_data.h"

#include "qorin_api/log/api_trace.h"
#include "qorin_api/log/logging_to_uni.h"
#include "qorin_api/log/result_log.h"
#include "qorin_api/low_level_api/board/board_backends.h"
#include "qorin_api/low_level_api/board/qorin_board.h"
#include "qorin_api/low_level_api/board_mgr/qorin_board_mgr.h"
#include "qorin_api/model/property_tree/prop_util.h"
#include "qorin_api/top_level_api/PropertyXML/ai_property_names.h"
#include "qorin_api/top_level_api/e2prom/default_e2prom_loader.h"
#include "qorin_api/model/result_codes/api_error_code.h"
#include "qorin_api/top_level_api/src/document_cache.h"
#include "qorin_api/top_level_api/src/xml_import_resolver.h"
#include "xml_wrapper/xpugi.h"
#include "xml_wrapper/xpugi_document.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <fmt/format.h>

namespace self_cal {
namespace {

// Inclusive: 0 to 128 pass the check, 129 is the first number refused.
constexpr uint32_t kLastBoard = 128;
constexpr uint32_t kLastAiChannel = 31;
constexpr int32_t kDefaultSource = 2;
// Starts with the root element's name, so it has to be selected from the document, not from
// document_element().
const char* const kFeatureSetPath = "BaseEEPROM/BoardInfo/SelfCal/FeatureSet";

// The cast folds both limits into one comparison: -1 becomes 4294967295 and is refused like any
// number above 128.
bool isOutsideBoardTable(int nBoardNo)
{
    return static_cast<uint32_t>(nBoardNo) > kLastBoard;
}

// Dereferences the instance and the board pointer without a test, so the manager must exist and
// know the number before this is called.
QorinBoard& boardOf(int nBoardNo)
{
    return *QorinBoardMgr::instance()->getBoard(nBoardNo);
}

// " float* pfGain = %f (0x%p),", or with "*NA*" for a null pointer.
struct FloatPointerItem {
    // Needs a %f and then a %p conversion, while the other format needs %s and then %p; appendTo
    // passes its arguments in exactly that order.
    const char* withValue;
    const char* unquoted;
    const float* value;
    void appendTo(uni::log::TraceText& text) const
    {
        if (value != nullptr)
            text.appendFormat(withValue, static_cast<double>(*value), static_cast<const void*>(value));
        else
            text.appendFormat(unquoted, "*NA*", static_cast<const void*>(nullptr));
    }
};

// Also brings qorinTraceScope into the calling function, which passes it on to rangeEntry; the
// macro therefore has to stand before that call.
#define QN_SELF_CAL_VALUES_TRACE(nBoardNo, nChannelNo, fRange, pfGain, pfOffset, pfOffsetAC)               \
    QORIN_TRACE_ITEMS(4, ::uni::log::intItem(" int nBoardNo = %d,", nBoardNo),                            \
                      ::uni::log::intItem(" int nChannelNo = %d,", nChannelNo),                           \
                      (::uni::log::FormatItem<double> {" float fRange = %f,", static_cast<double>(fRange)}), \
                      (FloatPointerItem {" float* pfGain = %f (0x%p),", " float* pfGain = %s (0x%p),", pfGain}), \
                      (FloatPointerItem {" float* pfOffset = %f (0x%p),", " float* pfOffset = %s (0x%p),",     \
                                         pfOffset}),                                                       \
                      (FloatPointerItem {" float* pfOffsetAC = %f (0x%p),", " float* pfOffsetAC = %s (0x%p),", \
                                         pfOffsetAC}))

// A text stream's default form: six significant digits, trailing zeros dropped.
std::string numberText(float value)
{
    char text[32];
    // 1.000123 becomes "1.00012" and 0.0000123 becomes "1.23e-05", so a value read back can differ
    // from the stored one beyond the sixth digit. The longest results, such as "-1.17549e-38", fit
    // the buffer easily.
    std::snprintf(text, sizeof text, "%g", static_cast<double>(value));
    return text;
}

// Accepts a number at the start of the text and ignores what follows, so "2.5V" reads as 2.5. For
// "x" or an empty text no conversion happens and value keeps what the caller put there;
// GetSelfCalData relies on this for its default gain.
bool scanNumber(const pugi::xml_node& node, float& value)
{
    return std::sscanf(xpugi::getNodeText(node).c_str(), "%f", &value) == 1;
}

// The lowest and highest numeric alternative, NaN left out; FLT_MAX and -FLT_MAX for none.
std::pair<float, float> lowestHighest(const IDElementVec& elements)
{
    float lowest = FLT_MAX;
    // The limits start at opposite extremes so that the first number replaces both. FLT_MIN would
    // be wrong here, as it is the smallest positive normal value and would hide negative numbers.
    float highest = -FLT_MAX;
    for (const IDElement& element : elements) {
        const ValueVariant& value = element.getValue();
        // Alternatives that are neither a plain float nor a scalar carry no number to compare and
        // are passed over.
        if (value.kind() != ValueVariant::F && !value.isScalar())
            continue;
        const float number = value.isScalar() ? value.getScalar().value : value.getF();
        // Comparisons with NaN are false, so without this test the outcome would hang on the
        // argument order of std::min and std::max. The alternatives 1, NaN, 0 and 0.5 give 0 and
        // 1.
        if (std::isnan(number))
            continue;
        lowest = std::min(lowest, number);
        highest = std::max(highest, number);
    }
    return {lowest, highest};
}

// Channel 3 with range ID 1 gives "AI3/ADC/Range/ID1", relative to the self-calibration node.
std::string rangePath(int nChannelNo, int nID)
{
    return fmt::format("AI{}/ADC/Range/ID{}", nChannelNo, nID);
}

// The range entry of the channel for the range, or why there is none: 0 with an empty entry
// when the board has no self-calibration node.
template <class Scope>
int rangeEntry(Scope& qorinTraceScope, int nBoardNo, int nChannelNo, float fRange, pugi::xml_node& entry)
{
    _sValNode range;
    // The range is looked up before the self-calibration node, so an unknown range is an error
    // even on a board without that node. With ranges 0.1, 1 and 10, a request for 0.5 yields ID 1.
    if (const int result = getHWRangeNode(nBoardNo, nChannelNo, fRange, &range); result != 0) {
        logNonZero(qorinTraceScope, result);
        return ERR_INTERNAL_ERROR;
    }
    const pugi::xml_node selfCal = boardOf(nBoardNo).getSelfCalNode();
    if (!selfCal)
        return 0;
    entry = xpugi::selectChildPath(selfCal, rangePath(nChannelNo, range.ID));
    // A node that exists but lacks this channel or ID is an error, unlike a missing node. Callers
    // therefore have to test both the result and the entry.
    return entry ? 0 : ERR_INTERNAL_ERROR;
}

// The new document: the default root without children, a copy of its "SelfCal" with the
// imports resolved, then its "BoardInfo/SelfCal" and the old feature set.
XmlDocumentPtr buildResetDocument(const pugi::xml_node& defaultRoot, const pugi::xml_node& defaultSelfCal,
                                  const pugi::xml_node& oldFeatureSet)
{
    XmlDocumentPtr document = xpugi::newDocument();
    // Without its children the root brings along just its own name and attributes; other parts of
    // the default, such as "BaseCal", stay out of the new document.
    pugi::xml_node root = xpugi::copyNode(*document, defaultRoot, false);
    xpugi::copyNode(root, defaultSelfCal, true);

    try {
        XMLImportResolver resolver(0);
        // Import sources that begin with "GlobalUsedListing" are looked up in this context.
        // Without a board listing no context is registered, and resolving still runs.
        if (const auto listing = DocumentCache::boardListing())
            resolver.registerContext(listing->document_element().child("GlobalUsedListing"), "GlobalUsedListing");
        // Runs while "SelfCal" is the root's one child, so the administrative part and the old
        // feature set added below are taken over as they are.
        resolver.resolve(root);
    } catch (const std::runtime_error&) {
        // Imports that nest too deep or copy too much: the board keeps its document.
        return nullptr;
    }

    // "BoardInfo" is created just for this part. If the default has none, the new document gets no
    // "BoardInfo" and the feature set below has no place to go.
    if (const pugi::xml_node adminData = xpugi::selectChildPath(defaultRoot, "BoardInfo/SelfCal")) {
        if (!xpugi::copyNode(root.append_child("BoardInfo"), adminData, true))
            return nullptr;
    }
    // The old feature set takes the place of the default's, or is appended if the default's
    // administrative part has none. Without an administrative part it is dropped and the reset
    // still succeeds.
    if (oldFeatureSet) {
        if (const pugi::xml_node featureSet = xpugi::selectChildPath(*document, kFeatureSetPath))
            xpugi::replaceChild(featureSet.parent(), oldFeatureSet, featureSet);
        else if (const pugi::xml_node adminData = xpugi::selectChildPath(*document, "BaseEEPROM/BoardInfo/SelfCal"))
            xpugi::copyNode(adminData, oldFeatureSet, true);
    }
    return document;
}

} // namespace
} // namespace self_cal

using namespace self_cal;

int SetSelfCalAdminData(int nBoardNo, const std::string& sBaseTemp, const std::string& sConTemp,
                        const std::string& sDate, const std::string& sTime)
{
    if (isOutsideBoardTable(nBoardNo))
        return ERR_BOARD_NOT_FOUND;
    return writeSelfCalAdminData(nBoardNo, sBaseTemp, sConTemp, sDate, sTime);
}

int writeSelfCalAdminData(int nBoardNo, const std::string& sBaseTemp, const std::string& sConTemp,
                          const std::string& sDate, const std::string& sTime)
{
    QORIN_TRACE_ITEMS(4, ::uni::log::intItem(" int nBoardNo = %d,", nBoardNo),
                      (::uni::log::TextItem {" std::string sBaseTemp = '%s',", sBaseTemp}),
                      (::uni::log::TextItem {" std::string sConTemp = '%s',", sConTemp}),
                      (::uni::log::TextItem {" std::string sDate = '%s',", sDate}),
                      (::uni::log::TextItem {" std::string sTime = '%s',", sTime}));
    const XmlDocumentPtr document = boardOf(nBoardNo).getSelfCalEepromXml();
    if (!document)
        return ERR_INTERNAL_ERROR;
    // Selected from the root element, so the path leaves out "BaseEEPROM".
    const pugi::xml_node adminData = xpugi::selectChildPath(document->document_element(), "BoardInfo/SelfCal");
    if (!adminData)
        return ERR_INTERNAL_ERROR;
    // A missing child sets the error but does not end the loop, so the children that exist are
    // written even when the call fails.
    int result = 0;
    const std::pair<const char*, const std::string*> children[] = {
        {"Date", &sDate}, {"Time", &sTime}, {"BaseBoardTemp", &sBaseTemp}, {"ConPanelTemp", &sConTemp}};
    for (const auto& [name, value] : children) {
        if (const pugi::xml_node child = adminData.child(name)) {
            // Empty texts are passed on like others; that they leave the child unchanged comes
            // from setNodeText.
            xpugi::setNodeText(child, *value);
        } else {
            logNonZero(qorinTraceScope, ERR_INTERNAL_ERROR);
            result = ERR_INTERNAL_ERROR;
        }
    }
    return result;
}

int getHWRangeNode(int nBoardNo, int nChannelNo, float fHWRange, _sValNode* pValNode)
{
    QORIN_TRACE_ITEMS(3, ::uni::log::intItem(" int nBoardNo = %d,", nBoardNo),
                      ::uni::log::intItem(" int nChannelNo = %d,", nChannelNo),
                      (::uni::log::FormatItem<double> {" float fHWRange = %f,", static_cast<double>(fHWRange)}),
                      ::uni::log::pointerItem(" _sValNode pValNode = 0x%p,,", pValNode));
    // This also serves as the board check of SetSelfCalData, which has none of its own and so
    // reports ERR_INTERNAL_ERROR for a bad number.
    if (isOutsideBoardTable(nBoardNo))
        return ERR_INTERNAL_ERROR;
    QorinBoard& board = boardOf(nBoardNo);
    const XmlDocumentPtr base = board.getBaseEepromXml();
    if (!base)
        return ERR_INTERNAL_ERROR;
    // -1 marks "nothing found" and is tested at the end. The failures above return before this
    // line and leave the caller's record untouched.
    pValNode->ID = -1;
    pugi::xml_node method;
    const std::shared_ptr<QorinBoardBackends> backends = board.getBackends();
    // Without backends or calibration access, method stays a null node. A null pugi node has no
    // children, so the loop below does not run and the lookup fails through the -1.
    if (const auto cal = backends != nullptr ? backends->getCalAccess() : nullptr)
        method = cal->getCalMethodNode(nChannelNo, base->document_element());
    for (const pugi::xml_node item : method.child("Range").children()) {
        // Comments and text between the elements are children too, but hold no range.
        if (item.type() != pugi::node_element)
            continue;
        // strtof skips leading blanks and stops at the first character that does not fit: " 2.5V "
        // gives 2.5, an empty text gives 0.
        const float value = std::strtof(xpugi::getNodeText(item).c_str(), nullptr);
        int n = 0;
        // The ID comes from the element's name, not its position: "ID5" gives 5, while "Range5" is
        // logged and skipped without failing the lookup.
        if (std::sscanf(item.name(), "ID%d", &n) != 1) {
            QORIN_LOG_ITEM(7, ::uni::log::RecordLevel::err, "ID not parsable",
                           (::uni::log::CStringItem {" const char* (pItem.name()) = '%s' (0x%p),",
                                                     " const char* (pItem.name()) = %s (0x%p),", item.name()}));
            continue;
        }
        // An equal value is accepted, and the first match in document order wins, not the closest.
        // A request for 0.5 takes 10 from the list 10, 1, 0.1, but 1 from the list 0.1, 1, 10.
        if (fHWRange > value)
            continue;
        pValNode->ID = n;
        pValNode->fVal = value;
        break;
    }
    return pValNode->ID == -1 ? ERR_INTERNAL_ERROR : 0;
}

int SetSelfCalData(int nBoardNo, int nChannelNo, float fRange, const float* pfGain, const float* pfOffset,
                   const float* pfOffsetAC)
{
    QN_SELF_CAL_VALUES_TRACE(nBoardNo, nChannelNo, fRange, pfGain, pfOffset, pfOffsetAC);
    pugi::xml_node entry;
    // A board without a self-calibration node returns 0 here with nothing stored, so success alone
    // does not prove a write.
    if (const int result = rangeEntry(qorinTraceScope, nBoardNo, nChannelNo, fRange, entry); result != 0 || !entry)
        return result;
    const std::pair<const float*, const char*> values[] = {
        {pfGain, "Gain"}, {pfOffset, "Offset"}, {pfOffsetAC, "OffsetAC"}};
    // Values are written in this order and a missing child ends the call at once. If "OffsetAC" is
    // missing, a given gain and offset have already been changed.
    for (const auto& [value, name] : values) {
        if (value == nullptr)
            continue;
        const pugi::xml_node child = entry.child(name);
        if (!child)
            return ERR_INTERNAL_ERROR;
        xpugi::setNodeText(child, numberText(*value));
    }
    QORIN_LOG_DEBUG("Stored Offset");
    return 0;
}

int GetSelfCalData(int nBoardNo, int nChannelNo, float fRange, float* pfGain, float* pfOffset, float* pfOffsetAC)
{
    QN_SELF_CAL_VALUES_TRACE(nBoardNo, nChannelNo, fRange, pfGain, pfOffset, pfOffsetAC);
    if (isOutsideBoardTable(nBoardNo))
        return ERR_BOARD_NOT_FOUND;
    pugi::xml_node entry;
    if (const int result = rangeEntry(qorinTraceScope, nBoardNo, nChannelNo, fRange, entry); result != 0)
        return result;
    // Success without a self-calibration node leaves the outputs as the caller set them, so
    // callers should initialise them.
    if (!entry) {
        QORIN_LOG_DEBUG("Retrieved calibration data");
        return 0;
    }
    if (pfGain != nullptr) {
        *pfGain = 1.0F;
        // A missing "Gain" means the default 1.0, but one that does not read is an error. The
        // output then holds 1.0 and the offsets have not been touched. With a null pfGain the
        // element is not looked at and cannot fail the call.
        if (const pugi::xml_node gain = entry.child("Gain"); gain && !scanNumber(gain, *pfGain))
            return ERR_INTERNAL_ERROR;
    }
    // Offsets that do not read count as none.
    for (const auto& [value, name] : {std::pair {pfOffset, "Offset"}, std::pair {pfOffsetAC, "OffsetAC"}}) {
        if (value == nullptr)
            continue;
        *value = 0.0F;
        if (float read = 0.0F; scanNumber(entry.child(name), read))
            *value = read;
    }
    QORIN_LOG_DEBUG("Retrieved calibration data");
    return 0;
}

int GetHighestLowestHPF_Val(int nBoardNo, int nChannelNo, float* pfHPF_Val_min, float* pfHPF_Val_max)
{
    QORIN_TRACE_ITEMS(4, ::uni::log::intItem(" int nBoardNo = %d,", nBoardNo),
                      ::uni::log::intItem(" int nChannelNo = %d,", nChannelNo),
                      (FloatPointerItem {" float* pfHPF_Val_min = %f (0x%p),", " float* pfHPF_Val_min = %s (0x%p),",
                                         pfHPF_Val_min}));
    if (isOutsideBoardTable(nBoardNo))
        return ERR_BOARD_NOT_FOUND;
    // The cast refuses negative channels as well; 0 to 31 pass.
    if (static_cast<uint32_t>(nChannelNo) > kLastAiChannel)
        return ERR_AI_CHANNEL_NOT_VALID;
    // Both outputs are required here, whereas GetSelfCalData skips null ones.
    if (pfHPF_Val_min == nullptr || pfHPF_Val_max == nullptr)
        return ERR_PARAM_INVALID;
    Prop::Property* property = prop_util::getChannelModeProperty(
        boardOf(nBoardNo).getProperties(), nChannelNo, PropChannelAI, "Calibration", channelpropai::aihpfilter_val);
    if (property == nullptr) {
        QORIN_LOG_ERROR("Mode not found");
        return WARNING_AI_HPFILTER_VAL_NOT_USED;
    }
    if (property->getElements().empty())
        return WARNING_AI_HPFILTER_VAL_NOT_USED;
    // If there are alternatives but none is a number, the call still returns 0 and the lowest
    // value, FLT_MAX, lies above the highest, -FLT_MAX.
    const auto [lowest, highest] = lowestHighest(property->getElements());
    *pfHPF_Val_min = lowest;
    *pfHPF_Val_max = highest;
    return 0;
}

int ResetSelfCal(int nBoardNo)
{
    QORIN_TRACE_ITEMS(4, ::uni::log::intItem(" int nBoardNo = %d,", nBoardNo));
    if (isOutsideBoardTable(nBoardNo))
        return ERR_BOARD_NOT_FOUND;
    // Has to come before boardOf, which dereferences the instance.
    if (!QorinBoardMgr::hasInstance())
        return ERR_INTERNAL_ERROR;
    QorinBoard& board = boardOf(nBoardNo);
    // Holding the pointer keeps the old document alive: oldFeatureSet is a handle into it, not a
    // copy, and is still read while the new document is built.
    const XmlDocumentPtr current = board.getSelfCalEepromXml();
    if (!current) {
        logNonZero(qorinTraceScope, ERR_INTERNAL_ERROR);
        return ERR_INTERNAL_ERROR;
    }
    const pugi::xml_node oldFeatureSet = xpugi::selectChildPath(*current, kFeatureSetPath);
    pugi::xml_document defaults;
    if (!DefaultE2PromLoader().FindDefaultBaseEEPromXML(board, false, defaults)) {
        logNonZero(qorinTraceScope, ERR_INTERNAL_ERROR);
        return ERR_INTERNAL_ERROR;
    }
    const pugi::xml_node defaultRoot = defaults.document_element();
    const pugi::xml_node defaultSelfCal = defaultRoot.child("SelfCal");
    if (!defaultSelfCal) {
        logNonZero(qorinTraceScope, ERR_INTERNAL_ERROR);
        return ERR_INTERNAL_ERROR;
    }
    // Works on a separate document, so a failure up to here leaves the board with its present one.
    XmlDocumentPtr document = buildResetDocument(defaultRoot, defaultSelfCal, oldFeatureSet);
    if (!document)
        return ERR_INTERNAL_ERROR;
    // Adds the "Source" element that a reset document ends with; buildResetDocument does not write
    // one.
    board.setSelfCalEepromXml(std::move(document), kDefaultSource);
    return 0;
}
