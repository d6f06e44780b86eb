/*
 * Builds the shared map of what a balance check has to measure and gives access to it.
 * prepareTestMap resolves the boards and channels, drops channels that cannot take part and lets
 * addChannel make one group per input range. Each test case gets its own copy of the channel's
 * settings, board data and stored reference offset, so later steps and result documents can work
 * from the case alone. The map is emptied at the start of each build, which ends the life of every
 * pointer into it.
 */
#include "qorin_api/top_level_api/hwtest/balance/balance_test_map.h"
#include "qorin_api/top_level_api/PropertyXML/board_property_names.h"

#include "qorin_api/log/api_trace.h"
#include "qorin_api/log/result_log.h"
#include "qorin_api/low_level_api/device_table.h"
#include "qorin_api/top_level_api/PropertyXML/ai_enum_dictionary.h"
#include "qorin_api/top_level_api/PropertyXML/ai_property_names.h"
#include "qorin_api/top_level_api/channels/ai_props/ai_range_operations.h"
#include "qorin_api/top_level_api/hwtest/balance/balance_codes.h"
#include "qorin_api/top_level_api/hwtest/balance/balance_range_info.h"
#include "qorin_api/top_level_api/parameters/param_text/ai_channel_index_list.h"
#include "qorin_api/top_level_api/parameters/param_text/param_struct_str.h"
#include "qorin_api/top_level_api/parameters/param_text/target_parse.h"
#include "qorin_api/model/result_codes/api_error_code.h"
#include "qorin_api/top_level_api/services/self_cal/self_cal_data.h"
#include "qorin_api/units/scalar_text.h"

#include <boost/algorithm/string/predicate.hpp>

#include <cstdlib>

namespace balance {

namespace {

// The text of a property; empty when its read fails.
bool readText(const std::string& target, const char* property, std::string& text)
{
    // Reading into a local keeps the caller's text unchanged when the call returns anything but 0,
    // warnings included.
    std::string value;
    if (InternalGetParamStruct_str(target, property, value) != 0)
        return false;
    text = std::move(value);
    return true;
}

// A property that cannot be read keeps the current value; one that is read but holds no number
// gives 0.
float temperatureOf(const std::string& target, const char* property, float current)
{
    std::string text;
    if (!readText(target, property, text))
        return current;
    float value = 0.0f;
    return parseFloatText(&value, text.c_str(), nullptr) != nullptr ? value : 0.0f;
}

// While an acquisition runs on the board, only channels with Used equal to 1 take part; with no
// acquisition running, none is excluded here.
bool idleExcluded(const QorinDeviceRecord& record, int channel)
{
    return record.m_acq_running != 0 && record.m_ai_channels.at(static_cast<size_t>(channel)).Used != 1;
}

// The range check has to come first, because idleExcluded indexes the channel table with at(),
// which throws for a bad index.
bool passesFilter(int board, int channel, int eTestType)
{
    if (channel < 0 || channel >= kSlotChannels || idleExcluded(deviceTable().records.at(static_cast<size_t>(board)), channel))
        return false;
    // Amplifier channels without the shorted calibration input pass as well: addAmplifierCases
    // records them as invalid tests, so they still show up in the results.
    if (eTestType == kAmplifierBalance)
        return true;
    if (eTestType == kSensorBalance)
        return IsChannelAIFeatureSupported(board, channel, "SensorUnbalance");
    return isInputTypeSupported(board, channel, "Calibration", "Short");
}

// Returns a copy, so callers can hand it to the range helpers for changes without touching the
// device table.
tagBOARD_AI_CHANNEL_PROP storedSettings(int board, int channel)
{
    return deviceTable().records.at(static_cast<size_t>(board)).m_ai_channels.at(static_cast<size_t>(channel));
}

// Current range, largest offset range, largest range; equal texts stay apart.
std::vector<BalanceRangeInfo> sensorRanges(int board, int channel)
{
    // The same copy runs through the three queries, so the third starts from what the second left
    // in it. The order matters, since a sensor channel ends at its first success: the two larger
    // ranges are measured only when the ranges before them did not succeed.
    tagBOARD_AI_CHANNEL_PROP prop = storedSettings(board, channel);
    std::vector<BalanceRangeInfo> ranges;
    for (int query = 0; query < 3; ++query) {
        if (query == 1)
            GetMaxOffsetRange(board, channel, &prop);
        else if (query == 2)
            GetMaxRange(board, channel, &prop);
        BalanceRangeInfo range;
        // A range that cannot be described is left out, so fewer than three may come back.
        if (getRangeInfo(board, channel, &prop, &range, 4) == 0)
            ranges.push_back(std::move(range));
    }
    return ranges;
}

// The self-calibration call has separate outputs for the DC and the AC offset, and the one not
// wanted is passed as null. Any coupling other than AC reads the DC offset.
float storedOffset(int board, int channel, float hwRange, int coupling)
{
    float offset = 0.0f;
    if (coupling == kCouplingAC)
        GetSelfCalData(board, channel, hwRange, nullptr, nullptr, &offset);
    else
        GetSelfCalData(board, channel, hwRange, nullptr, &offset, nullptr);
    return offset;
}

// Uses the settings stored for the channel at the time of the call; the result is 0 if the helper
// does not fill it in.
float hwRangeOf(int board, int channel)
{
    const tagBOARD_AI_CHANNEL_PROP prop = storedSettings(board, channel);
    float rv = 0.0f;
    getHWRangeBoundary(board, channel, &prop, &rv);
    return rv;
}

// Fills the group with one case per coupling. The case passed in serves as a template that is
// changed and copied for each entry.
void addAmplifierCases(int board, int channel, const BalanceRangeInfo& range, BalanceTestCase& t, BalanceTestGroup& g)
{
    // The group is born done, so no step picks it, while the invalid case inside it remains for
    // the result document.
    if (!isInputTypeSupported(board, channel, "Calibration", "Short")) {
        g.bDone = true;
        t.eTestResult = eTestResult::eTR_InvalidTest;
        g.vTestCases.push_back(t);
        return;
    }
    const float rv = hwRangeOf(board, channel);
    g.sLabel = range.sRange;
    // Overrides the input type read from the channel; the step setup later writes this text to the
    // channel.
    t.ChannelInfo.ChnProps.InputType = "Short";
    float lowest = 0.0f;
    float highest = 0.0f;
    const int res = GetHighestLowestHPF_Val(board, channel, &lowest, &highest);
    // Captures by reference, so each call changes the template before copying it. The AC and DC
    // cases thus differ only in coupling and reference value.
    const auto append = [&](int coupling) {
        t.eCoupling = coupling;
        t.fRefValue = storedOffset(board, channel, rv, coupling);
        g.vTestCases.push_back(t);
    };
    // Without a usable high-pass filter AC coupling cannot be set, which leaves the DC case alone.
    if (res == WARNING_AI_HPFILTER_VAL_NOT_USED) {
        append(kCouplingDC);
        return;
    }
    // A filter range of 0 to 10 Hz gives an AC case and then a DC case; 1 to 10 Hz gives AC only,
    // because the filter cannot be opened down to 0; 0 to 0 gives DC only.
    if (highest > 0.0f)
        append(kCouplingAC);
    if (lowest == 0.0f)
        append(kCouplingDC);
}

// Reads the settings once per channel and copies them into the case of each range.
void addChannel(int board, int channel, int eTestType, BalanceBoardTests& entry)
{
    BalanceChannelInfo info;
    readChannelSettings(board, channel, info);
    std::vector<BalanceRangeInfo> ranges;
    if (eTestType == kAmplifierBalance) {
        QORIN_TRACE_SCOPE(4, " int nBoardNo = {}, int nChannelNo = {},", board, channel);
        // Leaving here, before entry.channels is touched, keeps the channel out of the map
        // altogether.
        if (const int result = GetCalibrationRanges(board, channel, ranges); result != 0) {
            logNonZero(qorinTraceScope, result);
            return;
        }
    } else if (eTestType == kSensorBalance) {
        ranges = sensorRanges(board, channel);
    }
    BalanceChannelTests& tests = entry.channels[channel];
    tests.BoardId = board;
    // A channel without ranges stays in the map but is done from the start, so no step picks it.
    tests.bDone = ranges.empty();
    for (const BalanceRangeInfo& range : ranges) {
        BalanceTestGroup g;
        g.ChannelId = channel;
        g.BoardId = board;
        BalanceTestCase t;
        t.BoardId = board;
        t.ChannelId = channel;
        t.ChannelInfo = info;
        // The range and the board data are set per case on top of the shared settings, which makes
        // each case complete in itself.
        t.ChannelInfo.Range = range;
        t.ChannelInfo.BoardName = entry.BoardName;
        t.ChannelInfo.SlotNo = entry.SlotNo;
        t.ChannelInfo.BaseTemp = entry.BaseTemp;
        t.ChannelInfo.ConTemp = entry.ConTemp;
        t.eTestType = eTestType;
        if (eTestType == kAmplifierBalance) {
            addAmplifierCases(board, channel, range, t, g);
        } else if (eTestType == kSensorBalance) {
            t.eCoupling = kCouplingDC;
            t.fRefValue = storedOffset(board, channel, hwRangeOf(board, channel), kCouplingDC);
            g.vTestCases.push_back(t);
        }
        tests.vGroups.push_back(std::move(g));
    }
}

} // namespace

// The pointer leads into the map and is valid until the next build clears it.
BalanceBoardTests* BalanceTestMap::find(int32_t board)
{
    const auto found = boards.find(board);
    return found != boards.end() ? &found->second : nullptr;
}

// Created on first use and shared by the whole process; the function takes no lock of its own.
BalanceTestMap& testMap()
{
    static BalanceTestMap map;
    return map;
}

std::string boardTarget(int nBoardNo)
{
    return "BoardId" + std::to_string(nBoardNo);
}

std::string channelTarget(int nBoardNo, int nChannelNo)
{
    return boardTarget(nBoardNo) + "/AI" + std::to_string(nChannelNo);
}

// Parsing stops at the first character that is not part of a number, so a text like "0 V..10 V"
// gives its lower limit, 0.
float leadingNumber(const std::string& text)
{
    return std::strtof(text.c_str(), nullptr);
}

// Must not run while a step still holds test case pointers, since clearing the map destroys the
// cases they point to.
int prepareTestMap(int nBoardNo, int nChannelNo, int eTestType, int nAvgTimeMs)
{
    QORIN_TRACE_SCOPE(4, " int nBoardNo = {}, int nChannelNo = {}, int eTestType = {},", nBoardNo, nChannelNo,
                      eTestType);
    BalanceTestMap& map = testMap();
    map.boards.clear();
    map.eTestType = eTestType;
    map.nAvgTimeMs = nAvgTimeMs;
    std::vector<int32_t> boards;
    GetBoardIndexList(&boards, nBoardNo, 0);
    for (const int32_t b : boards) {
        BalanceBoardTests entry;
        const std::string target = boardTarget(b);
        readText(target, boardprop::boardname, entry.BoardName);
        readText(target, boardprop::slotno, entry.SlotNo);
        entry.BaseTemp = temperatureOf(target, boardprop::BaseTemp, entry.BaseTemp);
        entry.ConTemp = temperatureOf(target, boardprop::ConTemp, entry.ConTemp);
        std::vector<int32_t> channels;
        GetAIChannelIndexList(&channels, b, nChannelNo);
        // Channels that fail the filter leave no trace in the map.
        for (const int32_t c : channels)
            if (passesFilter(b, c, eTestType))
                addChannel(b, c, eTestType, entry);
        // A board without any channel is not stored, so find() answers null for it.
        if (!entry.channels.empty())
            map.boards.emplace(b, std::move(entry));
    }
    return 0;
}

// A text that cannot be read leaves its field as it was, so a fresh record ends up with empty
// texts there.
void readChannelSettings(int nBoardNo, int nChannelNo, BalanceChannelInfo& info)
{
    const std::string target = channelTarget(nBoardNo, nChannelNo);
    BalanceChnProps& props = info.ChnProps;
    readText(target, channelpropai::ailpfilter_type, props.lpfilter_type);
    readText(target, channelpropai::ailpfilter_order, props.lpfilter_order);
    readText(target, channelpropai::ailpfilter_val, props.lpfilter_val);
    readText(target, channelpropai::aihpfilter_type, props.hpfilter_type);
    readText(target, channelpropai::aihpfilter_order, props.hpfilter_order);
    readText(target, channelpropai::aihpfilter_val, props.hpfilter_val);
    // The mode number is set only from a text that was read. Otherwise it keeps its default, for
    // which no scale factor exists.
    if (readText(target, channelpropai::aimode, props.Mode))
        props.eMode = GetAIEnumValue(props.Mode.c_str(), kAiKindMode);
    readText(target, channelpropai::aiinputtype, props.InputType);
    std::string excitation;
    if (InternalGetParamStruct_str(target, channelpropai::aiexcitation, excitation) == 0)
        props.Excitation = excitation;
    // A warning still answers the value text, which counts.
    props.ExcitationValue = parseScalar(excitation.c_str(), nullptr);
    // The marker text, in any letter case, is turned into an empty string, which the step setup
    // takes as nothing to write.
    if (readText(target, channelpropai::aibridgeres, props.bridgeres) && boost::iequals(props.bridgeres,
                                                                                        "PARAM_NOT_USED"))
        props.bridgeres.clear();
    readText(target, channelpropai::airange, props.range);
    std::string rangeUnit;
    if (readText(target, channelpropai::airangeunitproperty, rangeUnit))
        props.RangeUnit = {1.0f, unitCodeFromName(rangeUnit)};
    props.HWInputOffset = {storedSettings(nBoardNo, nChannelNo).HWInputOffset, kUnitVolt};
    // Has to come last, as the factor depends on the mode, range unit and excitation read above.
    // On failure the old factor stays.
    Scalar factor;
    if (props.getScaleFactor(factor) == 0)
        props.ScaleFactor = factor;
}

} // namespace balance
