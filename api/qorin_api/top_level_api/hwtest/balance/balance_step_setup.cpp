/*
 * Moves a board on by one measuring step and writes the channel settings that step needs.
 * setupNextTestCase takes the record of a board's averaging, looks up the board in the shared test
 * map and lets pickTestCase choose at most one case per channel. Each chosen case is tied to its
 * channel's storage, and setupChanelOffsetTest writes its settings as property texts. Two
 * board-wide updates follow once the channels are written. The states in the map carry the
 * progress from call to call, so a finished step has to be evaluated before the next call.
 */
#include "qorin_api/top_level_api/hwtest/balance/balance_step_setup.h"

#include "qorin_api/log/api_trace.h"
#include "qorin_api/log/result_log.h"
#include "qorin_api/top_level_api/PropertyXML/ai_property_names.h"
#include "qorin_api/top_level_api/hwtest/balance/balance_codes.h"
#include "qorin_api/top_level_api/services/param_int/int_dispatch.h"
#include "qorin_api/top_level_api/parameters/param_text/param_struct_str.h"
#include "qorin_api/top_level_api/parameters/param_text/target_parse.h"
#include "qorin_api/model/result_codes/api_error_code.h"
#include "qorin_api/top_level_api/services/self_cal/self_cal_data.h"

#include <array>
#include <cstdio>
#include <utility>

namespace balance {

namespace {


// The first pending test case of the channel, marked running; nullptr when the channel has
// none left (then it and its exhausted groups are done).
BalanceTestCase* pickTestCase(BalanceChannelTests& channel)
{
    // Groups are walked in the order they were built, and a group flagged done is skipped whole,
    // which is how groups holding only an invalid case are passed over.
    for (BalanceTestGroup& group : channel.vGroups) {
        if (group.bDone)
            continue;
        for (BalanceTestCase& tc : group.vTestCases) {
            // Cases of another test type are not picked, so a group made up of them is simply
            // marked done.
            const bool measurable = tc.eTestType == kAmplifierBalance || tc.eTestType == kSensorBalance;
            if (tc.eTestResult == eTestResult::eTR_Pending && measurable) {
                // Marking the case here keeps the next call from picking it again, because only
                // pending cases qualify.
                tc.eTestResult = eTestResult::eTR_Running;
                return &tc;
            }
            // One successful range is enough for a sensor channel, so its later ranges stay
            // pending and unmeasured. With the results overload, success, pending, the walk stops
            // at the second group. Amplifier cases have no such shortcut, and each pending one
            // gets its turn.
            if (tc.eTestType == kSensorBalance && tc.eTestResult == eTestResult::eTR_Success) {
                group.bDone = true;
                channel.bDone = true;
                return nullptr;
            }
        }
        // Reached when no case of the group is pending any more; the walk goes on with the next
        // group.
        group.bDone = true;
    }
    channel.bDone = true;
    return nullptr;
}

// Writes one property and logs a nonzero result. Only a positive code counts as a failure; a
// negative one is logged, yet the value is taken as written.
template <class Scope>
bool written(Scope& qorinTraceScope, const std::string& target, const char* item, const std::string& value)
{
    const int result = InternalSetParamStruct_str(target, item, value);
    logNonZero(qorinTraceScope, result);
    return result <= 0;
}

} // namespace

// Nine significant digits are enough to read the same float back, at the price of texts such as
// "0.100000001" for 0.1f. The format drops trailing zeros, so 35.5f gives "35.5".
std::string lexicalFloatText(float value)
{
    std::array<char, 48> text {};
    std::snprintf(text.data(), text.size(), "%.*g", 9, static_cast<double>(value));
    return text.data();
}

// Only writes the properties; setupNextTestCase sends them to the board afterwards with its two
// update commands. The case's eTestType decides which settings are written, and for an amplifier
// case eCoupling decides the high-pass filter.
void setupChanelOffsetTest(BalanceTestCase* TestCase)
{
    BalanceTestCase& tc = *TestCase;
    const std::string& sRange = tc.ChannelInfo.Range.sRange;
    QORIN_TRACE_SCOPE(4, " int TestCase->BoardId = {}, int TestCase->ChannelId = {}, std::string "
                         "TestCase->ChannelInfo.Range.sRange = '{}',",
                      tc.BoardId, tc.ChannelId, sRange);
    const std::string T = channelTarget(tc.BoardId, tc.ChannelId);
    const BalanceChnProps& props = tc.ChannelInfo.ChnProps;
    std::string sFilter;
    // AC coupling is measured with the channel's highest high-pass value, DC coupling with the
    // filter at 0 Hz. The text is used by the amplifier branch alone.
    if (tc.eCoupling == kCouplingAC) {
        float lowest = 0.0f;
        float highest = 0.0f;
        GetHighestLowestHPF_Val(tc.BoardId, tc.ChannelId, &lowest, &highest);
        sFilter = lexicalFloatText(highest) + " Hz";
    } else if (tc.eCoupling == kCouplingDC) {
        sFilter = "0 Hz";
    }
    if (tc.eTestType == kAmplifierBalance) {
        if (!written(qorinTraceScope, T, channelpropai::aimode, "Calibration"))
            QORIN_LOG_DEBUG("Failed to setup Mode to Calibration");
        // The input type comes from the case, where addAmplifierCases replaced the channel's own
        // type by "Short".
        if (!written(qorinTraceScope, T, channelpropai::aiinputtype, props.InputType))
            QORIN_LOG_DEBUG("Failed to setup InputType to Short");
        if (!written(qorinTraceScope, T, channelpropai::aiiirfilter_val, "300 Hz"))
            QORIN_LOG_DEBUG("Failed to setup IIR to 300 Hz");
        if (!written(qorinTraceScope, T, channelpropai::aihpfilter_val, sFilter))
            QORIN_LOG_DEBUG("Failed to setup Filter:  std::string sFilter = '{}',", sFilter);
    } else if (tc.eTestType == kSensorBalance) {
        // A sensor case is measured with the channel's own mode, input type and filters, as
        // readChannelSettings recorded them when the map was built. The high-pass text therefore
        // comes from the record and not from eCoupling.
        const std::array<std::pair<const char*, const std::string*>, 8> pairs {{
            {channelpropai::aimode, &props.Mode},
            {channelpropai::aiinputtype, &props.InputType},
            {channelpropai::ailpfilter_type, &props.lpfilter_type},
            {channelpropai::ailpfilter_order, &props.lpfilter_order},
            {channelpropai::ailpfilter_val, &props.lpfilter_val},
            {channelpropai::aihpfilter_type, &props.hpfilter_type},
            {channelpropai::aihpfilter_order, &props.hpfilter_order},
            {channelpropai::aihpfilter_val, &props.hpfilter_val},
        }};
        for (const auto& [item, value] : pairs)
            if (!written(qorinTraceScope, T, item, *value))
                QORIN_LOG_DEBUG("Failed to setup AIProp:  std::string ssErr = '{} with value {}',", item, *value);
    }
    if (!written(qorinTraceScope, T, channelpropai::airange, sRange))
        QORIN_LOG_DEBUG("Failed to setup Range:  const char* TestCase->ChannelInfo.Range.sRange.c_str() = '{}',", sRange);
    if (!written(qorinTraceScope, T, channelpropai::aiexcitation, props.Excitation))
        QORIN_LOG_DEBUG("Failed to setup Excitation:  const char* TestCase->ChannelInfo.ChnProps.Excitation.c_str() = '{}',",
                        props.Excitation);
    // An empty text means that the channel has no bridge resistance to set, so the property is
    // left alone.
    if (!props.bridgeres.empty() && !written(qorinTraceScope, T, channelpropai::aibridgeres, props.bridgeres))
        QORIN_LOG_DEBUG("Failed to setup BridgeRes:  std::string TestCase->ChannelInfo.ChnProps.InputType = '{}',",
                        props.InputType);
    if (tc.eTestType == kAmplifierBalance || tc.eTestType == kSensorBalance) {
        // The offset must be zero during the measurement, otherwise it would be part of the
        // measured value. The zero carries the unit of the range under test, as in "0 V".
        const std::string sText = std::string("0 ") + unitName(tc.ChannelInfo.Range.rangeVolts.unit);
        if (!written(qorinTraceScope, T, channelpropai::aiinputoffset, sText))
            QORIN_LOG_DEBUG("Failed to setup InputOffset:  std::string sText = '{}',", sText);
    }
    // The limit is 2 % of the range in volts: a 10 V range gives 10 × 0.02 = 0.2 V. A sensor case
    // keeps the fLimit it already has.
    if (tc.eTestType == kAmplifierBalance)
        tc.fLimit = tc.ChannelInfo.Range.rangeVolts.convertTo(kUnitVolt).value * 0.02f;
}

// Works for one board per call, on the averaging record of that board. Failures of single writes
// or of the updates are logged and do not change the result of 0.
int setupNextTestCase(AVGDATAACQ* pAvgAcqData, std::vector<std::string>& vec_chnname)
{
    QORIN_TRACE_SCOPE(4, " AvgDataAcq_tag pAvgAcqData = {},,", static_cast<const void*>(pAvgAcqData));
    if (pAvgAcqData == nullptr)
        return ERR_PARAM_INVALID;
    vec_chnname.clear();
    const int b = pAvgAcqData->nBoardNo;
    // The pointers lead into the vectors of the test map and hold only while the map is not
    // rebuilt.
    std::vector<BalanceTestCase*> picked;
    if (BalanceBoardTests* entry = testMap().find(b)) {
        for (auto& [number, channel] : entry->channels)
            if (!channel.bDone)
                if (BalanceTestCase* tc = pickTestCase(channel))
                    picked.push_back(tc);
    }
    const bool bChannelFound = !picked.empty();
    QORIN_LOG_DEBUG("setupNextOffsetTest;  bool bChannelFound = {},", bChannelFound ? "true" : "false");
    if (!bChannelFound)
        return 0;
    // The averaging storage is found by name, so channel 12 needs an entry called "AI12". Without
    // one the channel is left out of the step: its settings are not written and its name is not
    // returned, while its case is already marked running.
    for (BalanceTestCase* tc : picked) {
        const std::string name = "AI" + std::to_string(tc->ChannelId);
        AvgStorageData* storage = nullptr;
        if (!findAvgStorageData(*pAvgAcqData, &storage, name))
            continue;
        storage->nBoardNo = b;
        storage->nChannelNo = tc->ChannelId;
        // Samples and the overload flag of the previous step must go, or they would count towards
        // the new case.
        if (storage->averager != nullptr)
            storage->averager->reset();
        storage->bOverload = false;
        // This link tells the evaluation of the step which case receives the average.
        storage->pTestCase = tc;
        vec_chnname.push_back(name);
        setupChanelOffsetTest(tc);
    }
    // Sent once for all analog inputs of the board, after the loop, so that a single update covers
    // the settings of each channel in the step.
    int result = InternalSetParam_i32(b, kCmdUpdateParamAi, TARGET_INDEX_ALL, true);
    logNonZero(qorinTraceScope, result);
    if (result > 0)
        QORIN_LOG_DEBUG("Updating AI params - Hardware on Board failed  int nBrdId = {},", b);
    result = InternalSetParam_i32(b, kCmdUpdateParamARef, 0, true);
    logNonZero(qorinTraceScope, result);
    if (result > 0)
        QORIN_LOG_DEBUG("Updating ARef - Hardware on Board failed  int nBrdId = {},", b);
    return 0;
}

} // namespace balance
