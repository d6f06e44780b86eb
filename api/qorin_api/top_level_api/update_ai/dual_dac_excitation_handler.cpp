/*
 * Turns one requested excitation into settings for two DACs. The requested quantity goes through
 * its own calculator first, then the owner's function converts it to the other quantity, and the
 * sibling method computes the second setting. The voltage and current methods thus call each
 * other, and the current_given and voltage_given flags end that after one step.
 * GetExcitationDACValues is the entry that starts from the channel's stored excitation.
 */
#include "qorin_api/top_level_api/update_ai/dual_dac_excitation_handler.h"

#include "qorin_api/log/api_trace.h"
#include "qorin_api/low_level_api/board/qorin_board.h"
#include "qorin_api/low_level_api/board_mgr/qorin_board_mgr.h"
#include "qorin_api/model/result_codes/api_error_code.h"
#include "qorin_api/units/result_merge.h"

#include <cmath>
#include <utility>

namespace paramupdateai {
namespace dual_dac_detail {

constexpr int32_t kVoltKind = 0x10000;
constexpr int32_t kAmpereKind = 0x20000;
// Marker for an excitation that is not in use: 2147482624, a whole number that a float holds
// exactly, so an equality test finds it.
constexpr int64_t kNotUsed = 0x7FFFFC00;

// Hands its argument back, so a call can be logged and folded within one expression.
int logged(int result)
{
    if (result > 0)
        QORIN_LOG_ERROR("{}", LookupErrorConstantText(result));
    else if (result < 0)
        QORIN_LOG_WARNING("{}", LookupErrorConstantText(result));
    return result;
}

const char* boolText(bool value)
{
    return value ? "true" : "false";
}

} // namespace dual_dac_detail

using namespace dual_dac_detail;

DualDacExcitationHandler::DualDacExcitationHandler(CurrentToVoltage currentToVoltage, VoltageToCurrent voltageToCurrent)
    : currentToVoltage_(std::move(currentToVoltage)), voltageToCurrent_(std::move(voltageToCurrent))
{
}

// For 5 V with current_given false, voltage_ fills dacout_a and tag_a, the conversion turns 5 V
// into a current, and the nested call fills dacout_b and tag_b, then returns at its own flag test.
int DualDacExcitationHandler::GetExcitationDACValues_Volt(int boardno, int channelno, Scalar excvu, bool current_given,
                                                          ExcVals* dacout_a, ExcVals* dacout_b, uint32_t* tag_a,
                                                          uint32_t* tag_b)
{
    QORIN_TRACE_SCOPE(4,
                      " int boardno = {}, int channelno = {}, Scalar excvu = {{...}}, bool current_given = {}, ExcVals "
                      "dacout_a = 0x{},, ExcVals dacout_b = 0x{},,",
                      boardno, channelno, boolText(current_given), static_cast<const void*>(dacout_a),
                      static_cast<const void*>(dacout_b));
    int result = logged(voltage_.calculateDac(boardno, channelno, &excvu, dacout_a, tag_a));
    // Only a result above zero stops here; a warning is kept and folded with what follows.
    if (result > 0 || current_given)
        return result;
    Scalar current {0.0F, UNIT_INVALID};
    // Stands in for the voltage output in the nested call, so the setting already in dacout_a
    // cannot be overwritten.
    ExcVals scratch;
    result = combineResult(result, logged(voltageToCurrent_(excvu, current)));
    return combineResult(result, logged(GetExcitationDACValues_Current(boardno, channelno, current, true, &scratch,
                                                                       dacout_b, tag_a, tag_b)));
}

// Works in the opposite order: dacout_b is written first, and an error there leaves dacout_a
// untouched.
int DualDacExcitationHandler::GetExcitationDACValues_Current(int boardno, int channelno, Scalar excvu,
                                                             bool voltage_given, ExcVals* dacout_a, ExcVals* dacout_b,
                                                             uint32_t* tag_a, uint32_t* tag_b)
{
    QORIN_TRACE_SCOPE(4,
                      " int boardno = {}, int channelno = {}, Scalar excvu = {{...}}, bool voltage_given = {}, ExcVals "
                      "dacout_a = 0x{},, ExcVals dacout_b = 0x{},,",
                      boardno, channelno, boolText(voltage_given), static_cast<const void*>(dacout_a),
                      static_cast<const void*>(dacout_b));
    int result = logged(current_.calculateDac(boardno, channelno, &excvu, dacout_b, tag_b));
    if (result > 0 || voltage_given)
        return result;
    Scalar voltage {0.0F, UNIT_INVALID};
    ExcVals scratch;
    result = combineResult(result, logged(currentToVoltage_(excvu, voltage)));
    return combineResult(result, logged(GetExcitationDACValues_Volt(boardno, channelno, voltage, true, dacout_a,
                                                                    &scratch, tag_a, tag_b)));
}

int DualDacExcitationHandler::GetExcitationDACValues(int boardno, int channelno, ExcVals* dacout_a,
                                                     ExcVals* dacout_b, uint32_t* tag_a, uint32_t* tag_b)
{
    const QorinDeviceRecord* record = QorinBoardMgr::instance()->getBoard(boardno)->getDeviceRecord();
    // The range test has to come before the cast to size_t, which would turn a negative channel
    // into a huge index.
    if (record == nullptr || channelno < 0 || channelno >= kAiChannelBlocks)
        return ERR_INTERNAL_ERROR;
    const tagBOARD_AI_CHANNEL_PROP& channel = record->m_ai_channels[static_cast<size_t>(channelno)];
    const Scalar excitation {channel.Excitation, static_cast<int32_t>(channel.ExcitationUnit)};
    // The magnitude test guards the cast, since converting a float outside the int64_t range is
    // undefined; 9.2e18 lies just below that limit. NaN fails the comparison as well and is never
    // cast.
    if (std::fabs(excitation.value) < 9.2e18F && static_cast<int64_t>(excitation.value) == kNotUsed)
        return ERR_INTERNAL_ERROR;
    // The kind only picks the branch. The value keeps its stored unit, and the calculator converts
    // it to the unit of its tables.
    if (excitation.kind() == kAmpereKind)
        return GetExcitationDACValues_Current(boardno, channelno, excitation, false, dacout_a, dacout_b, tag_a, tag_b);
    if (excitation.kind() == kVoltKind)
        return GetExcitationDACValues_Volt(boardno, channelno, excitation, false, dacout_a, dacout_b, tag_a, tag_b);
    return ERR_INTERNAL_ERROR;
}

} // namespace paramupdateai
