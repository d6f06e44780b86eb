// The results of the offset-compensation measurement: the document of each channel and the
// report over the requested boards and channels.
#include "qorin_api/top_level_api/hwtest/self_test/offset_compensation_measurement.h"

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
#include <map>
#include <stdexcept>

namespace offset_compensation_report {

constexpr const char* kType = "OffsetCompensation";

std::string stateText(int32_t state)
{
    return state == eTR_Empty ? std::string("NA") : TestStateToString(state);
}

// States from which a step has a value to report: judged, or failing after its measurement.
bool measuredState(int32_t state)
{
    return (state >= eTR_Success && state <= eTR_HardwareError) || state == eTR_Failure;
}

pugi::xml_node appendCheck(pugi::xml_node parent, int channel, const std::string& passed)
{
    pugi::xml_node check = parent.append_child("Check");
    xpugi::setAttribute(check, "Target", "AI" + std::to_string(channel));
    xpugi::setAttribute(check, "Type", kType);
    xpugi::setAttribute(check, "Passed", passed);
    return check;
}

void appendGroups(pugi::xml_node check, const std::vector<HWChecksAITestTest*>& compensation)
{
    if (compensation.size() != 1)
        throw std::runtime_error("Exactly one offset compensation test case expected");
    std::map<std::string, std::vector<const HWChecksAITestTest*>> byRange;
    for (const HWChecksAITestTest* step : compensation)
        byRange[step->checkpointText].push_back(step);
    int number = 0;
    for (const auto& [range, steps] : byRange) {
        int32_t state = eTR_Empty;
        for (const HWChecksAITestTest* step : steps)
            state = std::max(state, step->state);
        pugi::xml_node group = check.append_child(("ID" + std::to_string(number++)).c_str());
        xpugi::setAttribute(group, "Device", "ADC");
        xpugi::setAttribute(group, "Range", range);
        xpugi::setAttribute(group, "Passed", stateText(state));
        for (const HWChecksAITestTest* step : steps) {
            if (!measuredState(step->state))
                continue;
            pugi::xml_node value = group.append_child(kType);
            if (step->limit.isValid())
                xpugi::setAttribute(value, "Limit", step->limit.toString());
            xpugi::setNodeText(value, step->result.toString());
        }
    }
}

} // namespace offset_compensation_report

using namespace offset_compensation_report;

std::shared_ptr<pugi::xml_document> buildCheckResult(int, int channel, const std::vector<HWChecksAITestTest*>& steps,
                                                     int32_t error)
{
    int32_t overall = eTR_Empty;
    for (HWChecksAITestTest* step : steps) {
        if (step->state <= eTR_Running)
            step->setState(eTR_SetupError, error);
        overall = std::max(overall, step->state);
    }
    try {
        auto document = std::make_shared<pugi::xml_document>();
        pugi::xml_node check = appendCheck(*document, channel, stateText(overall));
        SetResultDateTime(check);
        std::vector<HWChecksAITestTest*> compensation;
        std::copy_if(steps.begin(), steps.end(), std::back_inserter(compensation),
                     [](const HWChecksAITestTest* step) { return step->testType == OffsetCompensation; });
        try {
            appendGroups(check, compensation);
        } catch (const std::runtime_error&) {
            // Not one step to report: the document says only the channel's verdict.
        }
        return document;
    } catch (const std::exception&) {
        return {};
    }
}

int GetOffsetCompensationResult(OffsetCompensationMeasurement& executor, int nBoardNo, int nChannelNo,
                                const std::string& selector, std::string& out)
{
    pugi::xml_document document;
    pugi::xml_node root = document.append_child("OffsetCompensationMeasurement");
    if (!executor.allTestsFinished(nBoardNo)) {
        xpugi::setAttribute(root, "EstDuration", executor.getEstimatedDuration(nBoardNo).toString());
    } else {
        const int channel = selector.empty() ? TARGET_INDEX_ALL : nChannelNo;
        for (const int board : self_meas::boardsOf(nBoardNo)) {
            QorinBoard& qorinBoard = *QorinBoardMgr::instance()->getBoard(board);
            std::vector<int32_t> channels;
            GetAIChannelIndexList(&channels, board, channel);
            OffsetCompensationMeasurement::ChannelPairs pairs;
            for (const int32_t c : channels)
                pairs.emplace_back(board, c);
            // Whether the board offers the measurement on any of the channels.
            OffsetCompensationMeasurementTestList offered;
            executor.prepareTestMap(offered, pairs);
            const char* missing = offered.tests.empty() ? "NA" : "Undone";
            pugi::xml_node element = root.append_child(("BoardId" + std::to_string(board)).c_str());
            xpugi::setAttribute(element, "BrdName", qorinBoard.getDisplayName());
            xpugi::setAttribute(element, "Slot", qorinBoard.getSlotNoText());
            xpugi::setAttribute(element, "SerialNumber", qorinBoard.getBaseSerialNumber());
            const ChannelSlotTable& slots = qorinBoard.getOffsetCompensationSlots();
            const auto stored = [&slots](int32_t c) {
                return static_cast<const pugi::xml_document*>(slots.get(static_cast<size_t>(c)));
            };
            std::vector<std::string> texts;
            for (const int32_t c : channels) {
                if (const pugi::xml_document* doc = stored(c)) {
                    if (doc->document_element())
                        texts.emplace_back(doc->document_element().attribute("Passed").value());
                } else {
                    texts.emplace_back(missing);
                }
            }
            xpugi::setAttribute(element, "Passed",
                                channels.empty() ? std::string("NA")
                                                 : getOverallResult(texts, static_cast<int>(texts.size())));
            for (const int32_t c : channels) {
                if (const pugi::xml_document* doc = stored(c)) {
                    if (doc->document_element())
                        element.append_copy(doc->document_element());
                } else {
                    appendCheck(element, c, missing);
                }
            }
        }
    }
    out = xpugi::toFormattedString(document, pugi::format_raw | pugi::format_no_declaration);
    return 0;
}
