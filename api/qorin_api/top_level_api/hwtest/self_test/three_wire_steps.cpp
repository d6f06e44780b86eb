// The three-wire measurement's steps: read from the boards' descriptions, given their channel's
// range and excitation when they are set up, and judged in pairs; the boards' temperatures of
// the run.
#include "qorin_api/top_level_api/hwtest/self_test/three_wire_offset_measurement.h"
#include "qorin_api/top_level_api/PropertyXML/board_property_names.h"

#include "qorin_api/log/api_trace.h"
#include "qorin_api/log/result_log.h"
#include "qorin_api/low_level_api/board/qorin_board.h"
#include "qorin_api/low_level_api/board_mgr/qorin_board_mgr.h"
#include "qorin_api/top_level_api/PropertyXML/ai_property_names.h"
#include "qorin_api/top_level_api/hwtest/self_test/self_meas_boards.h"
#include "qorin_api/top_level_api/parameters/param_text/param_struct_str.h"
#include "qorin_api/model/result_codes/api_error_code.h"
#include "qorin_api/top_level_api/src/hardware_check_xml.h"
#include "qorin_api/units/scalar_text.h"

#include <map>
#include <string>
#include <vector>

namespace three_wire {

namespace {

struct Description {
    pugi::xml_node node;
    int32_t version = -1;
};

Description describe(int32_t board)
{
    Description found;
    const pugi::xml_document* document = QorinBoardMgr::instance()->getBoard(board)->getPropertyDoc();
    if (document != nullptr)
        found.node = findThreeWireLineResistanceTest(document->document_element(), &found.version);
    return found;
}

std::string textOf(const std::map<int32_t, std::string>& temperatures, int board)
{
    const auto found = temperatures.find(board);
    return found != temperatures.end() ? found->second : "False";
}

} // namespace

int ThreeWireOffsetMeasurement::prepareTestMap(ThreeWireOffsetMeasurementTestList& list,
                                               const std::vector<BoardChannel>& pairs)
{
    QORIN_TRACE_ITEMS(4, ::uni::log::RecordItem {" vector<pair<int,int>> pairs = {...},"});
    list.clear();
    std::map<int32_t, Description> descriptions;
    for (const auto& [board, channel] : pairs) {
        auto cached = descriptions.find(board);
        if (cached == descriptions.end())
            cached = descriptions.emplace(board, describe(board)).first;
        if (cached->second.node)
            list.readTests(board, channel, cached->second.node, cached->second.version, {});
    }
    return 0;
}

int ThreeWireOffsetMeasurement::measure(int nBoardNo)
{
    QORIN_TRACE_ITEMS(4, ::uni::log::intItem(" int nBoardNo = %d,", nBoardNo));
    int last = 0;
    const auto read = [&](int board, const char* item, std::map<int32_t, std::string>& into) {
        std::string text;
        const int result = InternalGetParamStruct_str(self_meas::boardTarget(board), item, text);
        if (result == 0) {
            into[board] = text;
            return;
        }
        into.erase(board);
        logNonZero(qorinTraceScope, result);
        last = result;
    };
    for (const int board : self_meas::boardsOf(nBoardNo)) {
        read(board, boardprop::BaseTemp, mapBaseTemp);
        read(board, boardprop::ConTemp, mapConTemp);
    }
    return last;
}

std::string ThreeWireOffsetMeasurement::baseBoardTempOf(int board) const
{
    return textOf(mapBaseTemp, board);
}

std::string ThreeWireOffsetMeasurement::conPanelTempOf(int board) const
{
    return textOf(mapConTemp, board);
}

int ThreeWireOffsetMeasurement::RetrieveDynamicTestcaseData(hwctestptrvec_t filteredvec)
{
    QORIN_TRACE_ITEMS(4, ::uni::log::RecordItem {" listtype_t::hwctestptrvec_t filteredvec = {...},"});
    // An error ends the step's preparation; a warning still leaves a text to use.
    const auto readText = [&](HWChecksAITestTest& step, const std::string& target, const char* item,
                              std::string& text) {
        const int result = InternalGetParamStruct_str(target, item, text);
        logNonZero(qorinTraceScope, result);
        if (result > 0) {
            step.setState(eTR_SetupError, -1);
            return false;
        }
        return true;
    };
    for (HWChecksAITestTest* step : filteredvec) {
        const std::string target = self_meas::boardTarget(step->boardNo, "/AI") + std::to_string(step->channel);
        std::string range;
        if (!readText(*step, target, channelpropai::airange, range))
            continue;
        if (const int set = step->setCheckpoint(range); set != 0) {
            logNonZero(qorinTraceScope, set);
            step->setState(eTR_SetupError, -1);
            continue;
        }
        if (step->testType != LineResistance)
            continue;
        std::string excitation;
        if (!readText(*step, target, channelpropai::aiexcitation, excitation))
            continue;
        const Scalar value = parseScalar(excitation.c_str(), nullptr);
        if (value.isValid())
            step->channelExcitation = value;
        else
            step->setState(eTR_SetupError, -1);
    }
    return 0;
}

int ThreeWireOffsetMeasurement::performCalcTests(int nBoardNo)
{
    QORIN_TRACE_ITEMS(4, ::uni::log::intItem(" int nBoardNo = %d,", nBoardNo));
    // Nothing is computed here: a computed step in a description stays pending.
    return testList.findFirstPendingTest(nBoardNo, Calc).empty() ? ERR_NONE : ERR_HW_TEST;
}

bool bothLineResistancePassed(const std::vector<HWChecksAITestTest*>& steps)
{
    if (steps.size() != 2)
        return false;
    int counted = 0;
    int passed = 0;
    for (HWChecksAITestTest* step : steps) {
        if (step->state < eTR_Success)
            step->setState(eTR_SetupError, -1);
        if (step->testType != LineResistance)
            continue;
        ++counted;
        if (step->state == eTR_Success)
            ++passed;
    }
    return counted == 2 && passed == 2;
}

} // namespace three_wire
