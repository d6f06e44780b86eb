// The three-wire measurement's result documents: one per measured channel, built at its
// board's end, and the board document a client reads through "ThreeWireInternalLineResistance".
#include "qorin_api/top_level_api/hwtest/self_test/three_wire_offset_measurement.h"

#include "qorin_api/low_level_api/board/qorin_board.h"
#include "qorin_api/low_level_api/board_mgr/qorin_board_mgr.h"
#include "qorin_api/top_level_api/services/api_support/result_texts.h"
#include "qorin_api/top_level_api/parameters/param_text/ai_channel_index_list.h"
#include "qorin_api/top_level_api/parameters/param_text/target_parse.h"
#include "qorin_api/top_level_api/services/self_meas/test_state.h"
#include "xml_wrapper/xpugi.h"
#include "xml_wrapper/xpugi_document.h"

#include <algorithm>
#include <cstdio>
#include <exception>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

namespace three_wire {

namespace {

// One name serves three places: the root of the client's document, the "Type" attribute of each
// "Check" and the element of a single line resistance.
constexpr char kType[] = "ThreeWireInternalLineResistance";

// eTR_Empty becomes "NA", which is also what an empty step list yields, because worstOf starts
// there.
std::string worstText(int32_t worst)
{
    return worst == eTR_Empty ? std::string("NA") : TestStateToString(worst);
}

// Relies on the numeric order of the states: the largest value wins, and nothing below eTR_Empty
// can come out.
int32_t worstOf(const std::vector<HWChecksAITestTest*>& steps)
{
    int32_t worst = eTR_Empty;
    for (const HWChecksAITestTest* step : steps)
        worst = std::max(worst, step->state);
    return worst;
}

// A step in eTR_SetupError was never measured: it gets no element.
bool reported(const HWChecksAITestTest& step)
{
    // States below eTR_Success belong to unfinished steps, so the lower bound keeps those out as
    // well.
    return step.state >= eTR_Success && step.state != eTR_SetupError;
}

void appendLineResistance(pugi::xml_node group, const HWChecksAITestTest& step)
{
    pugi::xml_node element = group.append_child(kType);
    if (step.limit.isValid()) {
        xpugi::setAttribute(element, "Limit", step.limit.toString());
        // This exception is no std::invalid_argument, so it passes the inner handler of
        // buildThreeWireCheck and reaches the outer one. The whole document is then dropped, not
        // just this element. A step without a valid limit skips the check and gets neither
        // attribute.
        if (!step.channelExcitation.isValid() || !step.channelExcitation.hasKind(kMilliampere))
            throw std::runtime_error("Cannot convert to mA");
        xpugi::setAttribute(element, "Excitation",
                            milliampereText(step.channelExcitation.convertTo(kMilliampere).value) + " mA");
    }
    xpugi::setNodeText(element, step.measured.toString());
}

// Groups the two steps by range text. Two steps with the same text share "ID0"; different texts
// give "ID0" and "ID1" in string order, not step order, so "100 mV" would come before "20 mV".
void appendChecks(pugi::xml_node root, std::vector<HWChecksAITestTest*> lineSteps)
{
    // The count is checked before anything is appended, so the caller can catch this and keep the
    // root without half-built ranges.
    if (lineSteps.size() != 2)
        throw std::invalid_argument("Exactly two LineResistance test cases expected");
    std::map<std::string, std::vector<HWChecksAITestTest*>> groups;
    for (HWChecksAITestTest* step : lineSteps)
        groups[step->checkpointText].push_back(step);
    std::vector<pugi::xml_node> elements;
    for (const auto& [range, steps] : groups) {
        pugi::xml_node group = root.append_child(("ID" + std::to_string(elements.size())).c_str());
        xpugi::setAttribute(group, "Device", "ADC");
        xpugi::setAttribute(group, "Range", range);
        // The verdict covers every step of the range, also one that reported() leaves out below. A
        // range can therefore show a verdict without holding a line resistance.
        xpugi::setAttribute(group, "Passed", worstText(worstOf(steps)));
        elements.push_back(group);
    }
    // The second pass walks the same unchanged map, so the index matches the order in which the
    // elements were created.
    size_t index = 0;
    for (const auto& entry : groups) {
        for (const HWChecksAITestTest* step : entry.second)
            if (reported(*step))
                appendLineResistance(elements[index], *step);
        ++index;
    }
}

// A negative channel must be turned away before the cast, since -1 as size_t would be a huge slot
// index. The pointer cast relies on storeDocuments putting pugi::xml_document objects into these
// slots.
const pugi::xml_document* storedDocument(QorinBoard& board, int32_t channel)
{
    return channel < 0 ? nullptr : static_cast<const pugi::xml_document*>(board.getThreeWireOffsetSlots().get(
                                       static_cast<size_t>(channel)));
}

} // namespace

std::string milliampereText(float value)
{
    char text[64];
    std::snprintf(text, sizeof text, "%.*g", 9, static_cast<double>(value));
    return text;
}

std::shared_ptr<pugi::xml_document> buildThreeWireCheck(int32_t, int32_t channel,
                                                        const std::vector<HWChecksAITestTest*>& steps,
                                                        const std::string& baseTemp, const std::string& conTemp)
{
    std::vector<HWChecksAITestTest*> lineSteps;
    for (HWChecksAITestTest* step : steps) {
        // Must come before the verdicts are formed. With one passed and one unfinished step,
        // worstOf would otherwise return the passed state and hide the unfinished one. The
        // caller's steps themselves are changed here.
        if (step->state < eTR_Success)
            step->setState(eTR_SetupError, -1);
        if (step->testType == LineResistance)
            lineSteps.push_back(step);
    }
    try {
        auto document = std::make_shared<pugi::xml_document>();
        pugi::xml_node root = document->append_child("Check");
        if (!root)
            return {};
        xpugi::setAttribute(root, "Target", "AI" + std::to_string(channel));
        xpugi::setAttribute(root, "Type", kType);
        // The channel's verdict takes in steps of every type, while the ranges below are built
        // from the line-resistance steps alone.
        xpugi::setAttribute(root, "Passed", worstText(worstOf(steps)));
        SetResultDateTime(root);
        xpugi::setNodeText(root.append_child("ConPanelTemp"), conTemp);
        xpugi::setNodeText(root.append_child("BaseBoardTemp"), baseTemp);
        try {
            appendChecks(root, lineSteps);
        } catch (const std::invalid_argument&) {
            // Not a pair: the document tells the channel's verdict without ranges.
        }
        return document;
    } catch (const std::exception&) {
        // The caller gets an empty pointer instead of an exception, and storeDocuments hands it to
        // the channel's slot like any other result.
        return {};
    }
}

int ThreeWireOffsetMeasurement::GetThreeWireOffsetResult(int nBoardNo, int nChannelNo, const std::string& selector,
                                                         std::string& out)
{
    pugi::xml_document document;
    pugi::xml_node root = document.append_child(kType);
    // A board whose steps are judged is still running until its results are stored.
    if (!allTestsFinished(nBoardNo) || busy(nBoardNo)) {
        // While the request is unfinished the answer is just the root with this attribute; no
        // board elements are added.
        xpugi::setAttribute(root, "EstDuration", getEstimatedDuration(nBoardNo).toString());
    } else {
        // The selector is tested for emptiness only. Without one, all channels are reported and
        // nChannelNo is ignored.
        const int32_t selection = selector.empty() ? TARGET_INDEX_ALL : nChannelNo;
        std::vector<int32_t> boards;
        GetBoardIndexList(&boards, nBoardNo, 0);
        for (const int32_t b : boards) {
            std::vector<int32_t> channels;
            GetAIChannelIndexList(&channels, b, selection);
            std::vector<BoardChannel> pairs;
            for (const int32_t c : channels)
                pairs.emplace_back(b, c);
            // A local list is filled only to learn whether the board describes steps for these
            // channels; the run's own testList is not passed in. The answer holds for the board as
            // a whole: "NA" if there are no steps at all, else "Undone" for each channel without a
            // document.
            ThreeWireOffsetMeasurementTestList described;
            prepareTestMap(described, pairs);
            const char* notStored = described.tests.empty() ? "NA" : "Undone";

            QorinBoard& board = *QorinBoardMgr::instance()->getBoard(b);
            pugi::xml_node element = appendBoardElement(root, board, b);
            // The overall result is formed from the texts of the stored documents, not from the
            // steps, so it also covers channels measured in earlier runs.
            std::vector<std::string> passed;
            for (const int32_t c : channels) {
                const pugi::xml_document* stored = storedDocument(board, c);
                passed.emplace_back(stored != nullptr ? stored->document_element().attribute("Passed").value()
                                                      : notStored);
            }
            xpugi::setAttribute(element, "Passed", getOverallResult(passed, static_cast<int>(passed.size())));
            for (const int32_t c : channels) {
                if (const pugi::xml_document* stored = storedDocument(board, c)) {
                    // A deep copy goes into the answer, so the stored document stays in its slot
                    // for the next read.
                    element.append_copy(stored->document_element());
                    continue;
                }
                // The placeholder has the attributes "Target", "Type" and "Passed" like a measured
                // channel, but no date, temperatures or ranges.
                pugi::xml_node placeholder = element.append_child("Check");
                xpugi::setAttribute(placeholder, "Target", "AI" + std::to_string(c));
                xpugi::setAttribute(placeholder, "Type", kType);
                xpugi::setAttribute(placeholder, "Passed", notStored);
            }
        }
    }
    out = xpugi::toString(document.document_element(), false);
    return 0;
}

} // namespace three_wire
