// The self-adjustment's result documents: one per channel, built at its board's end, and the
// board document a client reads through "selfjustage".
#include "qorin_api/top_level_api/hwtest/self_test/self_justage_ai.h"
#include "qorin_api/top_level_api/PropertyXML/board_property_names.h"

#include "qorin_api/low_level_api/board/qorin_board.h"
#include "qorin_api/low_level_api/board_mgr/qorin_board_mgr.h"
#include "qorin_api/top_level_api/services/api_support/result_texts.h"
#include "qorin_api/top_level_api/hwtest/self_test/self_meas_boards.h"
#include "qorin_api/top_level_api/parameters/param_text/ai_channel_index_list.h"
#include "qorin_api/top_level_api/parameters/param_text/target_parse.h"
#include "qorin_api/top_level_api/services/self_meas/test_state.h"
#include "xml_wrapper/xpugi.h"
#include "xml_wrapper/xpugi_document.h"

#include <algorithm>
#include <exception>
#include <string>
#include <vector>

namespace self_justage {

namespace {

constexpr char kTest[] = "SelfJustageCheck";

// Both maximum searches in buildSelfJustageCheck start at eTR_Empty, so a search that met no step
// ends here unchanged and reads "NA" instead of a state's name.
std::string worstText(int32_t worst)
{
    return worst == eTR_Empty ? std::string("NA") : TestStateToString(worst);
}

// Only gain and offset steps get an element of their own in the document. Steps of other types
// still count towards the verdict at the root.
bool adjusts(const HWChecksAITestTest& step)
{
    return step.testType == Gain || step.testType == Offset;
}

// Expects a step that passed adjusts(): whatever is not Gain is named "Offset". A gain step
// carries its numbers in attributes, an offset step carries its reading as the element's text.
void appendStep(pugi::xml_node range, const HWChecksAITestTest& step)
{
    pugi::xml_node element = range.append_child(step.testType == Gain ? "Gain" : "Offset");
    if (step.limit.isValid())
        xpugi::setAttribute(element, "Limit", step.limit.toString());
    // An offset is measured against zero, so its reference is the fixed 0 V and not
    // step.reference. The early return keeps the gain attributes off offset elements.
    if (step.testType == Offset) {
        xpugi::setAttribute(element, "RefValRaw", Scalar {0.0F, self_meas::kVolt}.toString());
        xpugi::setNodeText(element, step.result.toString());
        return;
    }
    xpugi::setAttribute(element, "RefValRaw", step.reference.toString());
    xpugi::setAttribute(element, "Old_Gain", gainText(step.oldGain));
    // The same rule as in updatee2prom_selfcal, so New_Gain shows the gain that was put into the
    // calibration document, while Meas_Gain keeps the computed one. A failed step with newGain
    // 1.25 reads New_Gain 1.000000 and Meas_Gain 1.250000.
    xpugi::setAttribute(element, "New_Gain", gainText(step.state == eTR_Success ? step.newGain : 1.0));
    xpugi::setAttribute(element, "Meas_Gain", gainText(step.newGain));
}

// Null for a negative channel and for an empty slot. The cast holds only as long as nothing but
// pugi::xml_document is put into these slots. The caller gets a borrowed pointer and must not
// delete it.
const pugi::xml_document* storedDocument(QorinBoard& board, int channel)
{
    return channel < 0 ? nullptr : static_cast<const pugi::xml_document*>(board.getSelfAdjustSlots().get(channel));
}

std::vector<int32_t> channelsOf(int board, int channel)
{
    std::vector<int32_t> channels;
    GetAIChannelIndexList(&channels, board, channel);
    return channels;
}

} // namespace

// Groups the steps by range in a nested pass over the list, so their order decides the numbering
// and the order inside a range. Gives an empty pointer on failure. The steps are not read only:
// unfinished ones change their state here.
std::shared_ptr<pugi::xml_document> SelfJustageAI::buildSelfJustageCheck(int nBoardNo, int nChannelNo,
                                                                         const hwctestptrvec_t& steps)
{
    int32_t worst = eTR_Empty;
    for (HWChecksAITestTest* step : steps) {
        // States below eTR_Success would lose against a success in the maximum below, and an
        // unfinished step would go unnoticed. Raised to eTR_SetupError first, it shows in the
        // verdict.
        if (step->state < eTR_Success)
            step->setState(eTR_SetupError, -1);
        worst = std::max(worst, step->state);
    }
    // An exception such as a failed allocation ends as an empty pointer and does not reach the
    // caller. The state changes made above remain.
    try {
        auto document = std::make_shared<pugi::xml_document>();
        pugi::xml_node root = document->append_child("Check");
        if (!root)
            return {};
        xpugi::setAttribute(root, "Target", "AI" + std::to_string(nChannelNo));
        xpugi::setAttribute(root, "Test", kTest);
        xpugi::setAttribute(root, "Passed", worstText(worst));
        SetResultDateTime(root);
        xpugi::setNodeText(root.append_child("BaseBoardTemp"), boardText(nBoardNo, boardprop::BaseTemp, "False"));
        xpugi::setNodeText(root.append_child("ConPanelTemp"), boardText(nBoardNo, boardprop::ConTemp, "False"));
        // The checkpoints already written, in order of first appearance; a checkpoint's position
        // is its ID number.
        std::vector<Scalar> seen;
        // The first adjusting step of each checkpoint opens the range element and the inner loop
        // collects the rest. Steps 10 V gain, 2 V gain, 10 V offset give ID0 with both 10 V steps
        // and ID1 with the 2 V step.
        for (const HWChecksAITestTest* opening : steps) {
            if (!adjusts(*opening) ||
                std::any_of(seen.begin(), seen.end(), [opening](Scalar r) { return r == opening->checkpoint; }))
                continue;
            seen.push_back(opening->checkpoint);
            pugi::xml_node range = root.append_child(("ID" + std::to_string(seen.size() - 1)).c_str());
            xpugi::setAttribute(range, "Device", "ADC");
            xpugi::setAttribute(range, "Range", opening->checkpointText);
            // Judges this range alone, over its gain and offset steps. The root can therefore be
            // worse than each of its ranges when a step of another type failed.
            int32_t rangeWorst = eTR_Empty;
            for (const HWChecksAITestTest* step : steps)
                if (adjusts(*step) && step->checkpoint == opening->checkpoint) {
                    rangeWorst = std::max(rangeWorst, step->state);
                    appendStep(range, *step);
                }
            xpugi::setAttribute(range, "Passed", worstText(rangeWorst));
        }
        return document;
    } catch (const std::exception&) {
        return {};
    }
}

// Until the board's steps are finished the answer holds nothing but the estimated duration;
// afterwards it holds one element per board. The return value is 0 in both cases, so a client
// tells them apart by the content.
int SelfJustageAI::GetSelfJustageResult(int nBoardNo, int nChannelNo, const std::string& subPath,
                                        std::string& xmlOut)
{
    pugi::xml_document document;
    pugi::xml_node root = document.append_child("SelfJustage");
    if (!allTestsFinished(nBoardNo)) {
        xpugi::setAttribute(root, "EstDuration", getEstimatedDuration(nBoardNo).toString());
    } else {
        for (const int b : self_meas::boardsOf(nBoardNo)) {
            QorinBoard& board = *QorinBoardMgr::instance()->getBoard(b);
            pugi::xml_node element = appendBoardElement(root, board, b);
            std::vector<std::string> passed;
            // The board verdict covers the requested channels, whatever subPath says. A channel
            // without a document counts as "Undone"; a document without a root element adds
            // nothing.
            for (const int32_t c : channelsOf(b, nChannelNo)) {
                const pugi::xml_document* stored = storedDocument(board, c);
                if (stored == nullptr)
                    passed.emplace_back("Undone");
                else if (const pugi::xml_node check = stored->document_element())
                    passed.emplace_back(check.attribute("Passed").value());
            }
            xpugi::setAttribute(element, "Passed", getOverallResult(passed, static_cast<int>(passed.size())));
            // An empty subPath lists all channels of the board even if one was asked for, so the
            // list can be longer than what the verdict above was made of.
            for (const int32_t c : channelsOf(b, subPath.empty() ? TARGET_INDEX_ALL : nChannelNo)) {
                if (const pugi::xml_document* stored = storedDocument(board, c)) {
                    // A deep copy: the stored document stays whole and can be read again.
                    element.append_copy(stored->document_element());
                    continue;
                }
                // A channel without a stored document still gets an element, so the client finds
                // each listed channel in the answer.
                pugi::xml_node placeholder = element.append_child("Check");
                xpugi::setAttribute(placeholder, "Target", "AI" + std::to_string(c));
                xpugi::setAttribute(placeholder, "Type", "HardwareCheckRange");
                xpugi::setAttribute(placeholder, "Test", kTest);
                xpugi::setAttribute(placeholder, "Passed", "Undone");
            }
        }
    }
    xmlOut = xpugi::toString(document.document_element(), false);
    return 0;
}

} // namespace self_justage
