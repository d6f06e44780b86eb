// The self-adjustment's arithmetic and its writes into the board's self-calibration document:
// the computed gain errors of the high ranges, the new gain of each measured range and the
// administrative data. In memory only; storeResult writes the EEPROM image afterwards.
#include "qorin_api/top_level_api/hwtest/self_test/self_justage_ai.h"
#include "qorin_api/top_level_api/PropertyXML/board_property_names.h"

#include "qorin_api/log/api_trace.h"
#include "qorin_api/log/result_log.h"
#include "qorin_api/low_level_api/board/qorin_board.h"
#include "qorin_api/low_level_api/board_mgr/qorin_board_mgr.h"
#include "qorin_api/top_level_api/parameters/board_type_info/board_identity.h"
#include "qorin_api/top_level_api/parameters/param_text/param_struct_str.h"
#include "qorin_api/model/result_codes/api_error_code.h"
#include "qorin_api/top_level_api/services/self_cal/self_cal_data.h"
#include "xml_wrapper/xpugi.h"

#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace self_justage {

namespace {

// The measured ranges a computed range's gain error is made of: a - b + c.
struct CalcRange {
    float range;
    float a;
    float b;
    float c;
};
// One row per range that is calculated from three measured ones. Each a, b and c must also be the
// checkpoint of a gain step in the list, or calcGainErrorForRange fails for that row.
constexpr std::array<CalcRange, 2> kCalcRanges {{
    {100.0F, 10.0F, 0.2F, 2.0F},
    {50.0F, 10.0F, 0.2F, 1.0F},
}};

// The whole text one number; false for anything else.
bool numberText(const std::string& text, double& value)
{
    // Comparing the end pointer with the end of the text refuses trailing characters: "10" is a
    // number, "10 V" is not. Empty text would pass that comparison, hence the separate test. The
    // value is overwritten even when the answer is false.
    char* end = nullptr;
    value = std::strtod(text.c_str(), &end);
    return !text.empty() && end == text.c_str() + text.size();
}

} // namespace

// Six decimals, for the result document and the calibration document alike, so both show the same
// text for the same gain. A text too long for the buffer is cut, not written past its end.
std::string gainText(double gain)
{
    char text[64];
    std::snprintf(text, sizeof text, "%.6f", gain);
    return text;
}

// Any nonzero result selects the fallback, not just the positive codes that count as errors
// elsewhere. The caller chooses what an unread value looks like: "False" in the result document,
// empty text in the administrative data.
std::string boardText(int board, const char* item, const char* fallback)
{
    std::string text;
    if (InternalGetParamStruct_str(self_meas::boardTarget(board), item, text) != 0)
        return fallback;
    return text;
}

// Copies the first gain step of that range, so later changes to the copy do not reach the list.
// Without a match, out stays as it was.
int findGainTestForRange(HWChecksAITestTest& out, const std::vector<HWChecksAITestTest*>& steps, const Scalar& range)
{
    for (const HWChecksAITestTest* step : steps)
        if (step->testType == Gain && step->checkpoint == range) {
            out = *step;
            return 0;
        }
    return ERR_INTERNAL_ERROR;
}

// Works only for a checkpoint listed in kCalcRanges. The step gets its value at the very end, so
// on an error it keeps what it had.
int calcGainErrorForRange(HWChecksAITestTest& ptst, const std::vector<HWChecksAITestTest*>& meas_results)
{
    QORIN_TRACE_ITEMS(4, ::uni::log::RecordItem {" HWChecksAITestTest ptst = {...},"},
                      ::uni::log::RecordItem {" HWChecksAITestList::hwctestptrvec_t meas_results = {...},"});
    const CalcRange* row = nullptr;
    for (const CalcRange& candidate : kCalcRanges)
        if (ptst.checkpoint == Scalar {candidate.range, self_meas::kVolt})
            row = &candidate;
    if (row == nullptr)
        return ERR_INTERNAL_ERROR;
    // The copies of ptst are mere placeholders; the loop replaces each with the measured step of
    // its range before its result is used.
    std::array<HWChecksAITestTest, 3> parts {ptst, ptst, ptst};
    const std::array<float, 3> ranges {row->a, row->b, row->c};
    for (size_t i = 0; i < parts.size(); ++i)
        if (findGainTestForRange(parts[i], meas_results, {ranges[i], self_meas::kVolt}) != 0) {
            logNonZero(qorinTraceScope, ERR_INTERNAL_ERROR);
            return ERR_INTERNAL_ERROR;
        }
    // Brings the three errors to one unit before they are combined. For 100 V, errors of 0.05 % at
    // 10 V, 0.02 % at 0.2 V and 0.01 % at 2 V give 0.05 - 0.02 + 0.01 = 0.04 %.
    const auto percent = [](const HWChecksAITestTest& step) { return step.result.convertTo(self_meas::kPercent); };
    // Gain errors of different kinds (one never measured) give the invalid value, which fails.
    const Scalar value = ((percent(parts[0]) - percent(parts[1])) + percent(parts[2])).convertTo(self_meas::kPercent);
    ptst.setMeasuredValue(value);
    return 0;
}

// Needs two documents: the range table of the base EEPROM tells which ID number a range has, and
// the self-calibration document is addressed by that number. If the table of channel 2 has 10 in
// ID3, the gain of 10 V is at SelfCal/AI2/ADC/Range/ID3/Gain.
int findSelfCalGainNode(pugi::xml_node& node, int nBoardNo, int nChannelNo, const Scalar& range)
{
    QorinBoard* board = QorinBoardMgr::instance()->getBoard(nBoardNo);
    const XmlDocumentPtr base = board->getBaseEepromXml();
    const XmlDocumentPtr selfCal = board->getSelfCalEepromXml();
    const auto backends = board->getBackends();
    const auto access = backends != nullptr ? backends->getCalAccess() : nullptr;
    if (!base || !selfCal || access == nullptr)
        return ERR_INTERNAL_ERROR;
    // A missing node or "Range" child needs no test of its own: pugi gives a null node, the loop
    // has nothing to visit and the function ends in the error below.
    const pugi::xml_node table = access->getCalMethodNode(nChannelNo, base->document_element()).child("Range");
    for (const pugi::xml_node entry : table.children()) {
        double value = 0.0;
        int number = 0;
        // The order matters: value is compared only after it was parsed, and number is used only
        // after sscanf has filled it. Entries that fail a test are passed over, not reported.
        if (entry.type() != pugi::node_element || !numberText(xpugi::getNodeText(entry), value) ||
            !(Scalar {static_cast<float>(value), self_meas::kVolt} == range) || std::sscanf(entry.name(), "ID%d", &number) != 1)
            continue;
        node = xpugi::selectChildPath(selfCal->document_element(), "SelfCal/AI" + std::to_string(nChannelNo) +
                                                                       "/ADC/Range/ID" + std::to_string(number) +
                                                                       "/Gain");
        // The first matching entry decides. If its gain node is missing, the search ends with an
        // error and node is null.
        return node ? 0 : ERR_INTERNAL_ERROR;
    }
    return ERR_INTERNAL_ERROR;
}

// Failures of single steps are only logged; the return value is that of the administrative data
// alone. A caller that wants to know whether a gain was set must look at the steps.
int SelfJustageAI::updatee2prom_selfcal(int nBoardNo, int chnno, const hwctestptrvec_t& steps)
{
    QORIN_TRACE_ITEMS(4, ::uni::log::intItem(" int nBoardNo = %d,", nBoardNo),
                      ::uni::log::intItem(" int chnno = %d,", chnno));
    for (HWChecksAITestTest* step : steps) {
        if (step->state < eTR_Success)
            step->setState(eTR_SetupError, -1);
        // Each step is adjusted once: a second pass finds its gains set.
        if (step->testType != Gain || !(std::isnan(step->oldGain) || std::isnan(step->newGain)))
            continue;
        pugi::xml_node gain;
        if (const int found = findSelfCalGainNode(gain, nBoardNo, chnno, step->checkpoint); found != 0) {
            logNonZero(qorinTraceScope, found);
            // Both gains stay NaN here, so a later call tries this step again.
            continue;
        }
        double old = 1.0;
        // A failed parse has already overwritten old, with 0 for a text that is no number. Setting
        // 1.0 again keeps the new gain from becoming 0.
        if (!numberText(xpugi::getNodeText(gain), old))
            old = 1.0;
        const double error = static_cast<double>(step->result.convertTo(self_meas::kPercent).value);
        step->oldGain = old;
        // Divides the old gain by the measured error factor, so the correction builds on the one
        // already in force. An error of 1 % with an old gain of 1.0 gives 1 / 1.01 = 0.990099.
        step->newGain = 1.0 / (error / 100.0 + 1.0) * old;
        // A step that did not succeed puts the neutral gain 1.0 into the document instead of its
        // computed one, replacing the old gain too. The step itself keeps both numbers for the
        // result document.
        xpugi::setNodeText(gain, gainText(step->state == eTR_Success ? step->newGain : 1.0));
    }
    std::string date;
    std::string time;
    GetLocalTimeDateStrings(date, time);
    // Runs even if no gain was changed, so date, time and temperatures tell of the last pass, not
    // of the last changed gain.
    const int result =
        SetSelfCalAdminData(nBoardNo, boardText(nBoardNo, boardprop::BaseTemp, ""),
                            boardText(nBoardNo, boardprop::ConTemp, ""), date, time);
    logNonZero(qorinTraceScope, result);
    return result;
}

int SetSelfCalAdminData(int nBoardNo, const std::string& sBaseTemp, const std::string& sConTemp,
                        const std::string& sDate, const std::string& sTime)
{
    return writeSelfCalAdminData(nBoardNo, sBaseTemp, sConTemp, sDate, sTime);
}

} // namespace self_justage
