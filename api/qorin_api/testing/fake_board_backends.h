#pragma once

#include "qorin_api/low_level_api/board/backend_interfaces.h"
#include "uni/gcc12_false_positive.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace qn_testing {

// Fakes of board backends, for tests that drive a board without its modules.

// A board's calibration access: records the channels written and the ranges asked for, in
// order, and answers what a test scripted (writes: the result for the channel, 0 otherwise;
// ranges: `hwRangeResult`, with `hwRange` on 0). The node accessors answer empty nodes.
class FakeCalAccess : public cal::IfCalAccess {
public:
    int writeCalData(int board, int channel) override
    {
        writes.emplace_back(board, channel);
        const auto scripted = results.find(channel);
        return scripted != results.end() ? scripted->second : 0;
    }
    int getHWRange(int, int channel, int source, _sValNode& valNode) override
    {
        rangeQueries.emplace_back(channel, source);
        if (hwRangeResult == 0)
            valNode = hwRange;
        return hwRangeResult;
    }
    int getHWRangeNode(int board, int channel, int source, const std::vector<float>& excluded, _sValNode& valNode) override
    {
        excludedRanges.push_back(excluded);
        return getHWRange(board, channel, source, valNode);
    }
    pugi::xml_node getCalMethodNode(int, pugi::xml_node) override { return {}; }
    pugi::xml_node getBaseCalNode(int, pugi::xml_node) override { return {}; }
    pugi::xml_node getRangeNode(int, pugi::xml_node) override { return {}; }
    int getRegisterChannel(int, int channel, int* registerChannel) override
    {
        *registerChannel = channel;
        return 0;
    }
    bool isCurrentViaShunt(int, int) override { return true; }
    int determineCalData(int, int, double out[2]) override
    {
        out[0] = 1.0;
        out[1] = 0.0;
        return 0;
    }

    std::map<int, int> results;
    std::vector<std::pair<int, int>> writes;
    _sValNode hwRange;
    int hwRangeResult = 0;
    std::vector<std::pair<int, int>> rangeQueries; // {channel, source}
    std::vector<std::vector<float>> excludedRanges; // of each getHWRangeNode
};

// A board's AI channel updater (the board plug-ins' updaters are the real ones): counts the
// hardware-information reads and records the calls in order ("update 3", "gain 3",
// "offset 3", "post 3", "finalize", "filters 3", "datapath 3", "clear", "delay 3"), answering
// the result scripted for the call text (0 otherwise). updateChannel asks for a post-update with the wait
// scripted for the channel in `postWaits`.
class FakeChannelUpdateAI : public paramupdateai::IfChannelUpdate {
public:
    explicit FakeChannelUpdateAI(int boardNo = 0) : boardNo(boardNo) {}

    int initHardwareInfo() override
    {
        ++hardwareInfoReads;
        return 0;
    }
    int updateSpecialGain(int channel) override { return note("gain", channel); }
    int updateSpecialOffset(int channel) override { return note("offset", channel); }
    int updateChannel(int channel) override;
    int postUpdateChannel(int channel) override { return note("post", channel); }
    int finalizeUpdate() override { return note("finalize", -1); }
    int updateDataPathDependencies(int channel) override { return note("datapath", channel); }
    int getBoardNo() override { return boardNo; }
    int clearPendingUpdates() override { return note("clear", -1); }
    bool updateWhenDisabled(int channel) override { return disabledUpdates.count(channel) != 0; }
    int updateShuntResistance(tagBOARD_AI_CHANNEL_PROP&) override { return 0; }
    int updateEffectiveDelayCompensation(int channel, tagBOARD_AI_CHANNEL_PROP&) override
    {
        return note("delay", channel);
    }
    int updateDigitalFilters(int channel) override { return note("filters", channel); }
    bool determineCoupling(int) override { return false; }

    int boardNo;
    int hardwareInfoReads = 0;
    std::vector<std::string> calls;
    std::map<std::string, int> results;
    std::map<int, uint32_t> postWaits;
    std::set<int> disabledUpdates; // channels updated although not used
    QorinDeviceRecord* record = nullptr; // where updateChannel asks for a post-update

private:
    int note(const char* what, int channel)
    {
        std::string text = what;
        QN_GCC12_FALSE_POSITIVE("-Wrestrict") // a literal prepended cannot overlap the new string
        if (channel >= 0)
            text += " " + std::to_string(channel);
        QN_GCC12_FALSE_POSITIVE_END
        calls.push_back(text);
        const auto it = results.find(text);
        return it != results.end() ? it->second : 0;
    }
};

inline int FakeChannelUpdateAI::updateChannel(int channel)
{
    const auto wait = postWaits.find(channel);
    if (wait != postWaits.end() && record != nullptr) {
        AiUpdateState& state = record->m_ai_update.at(static_cast<size_t>(channel));
        state.PostUpdateNeeded = 1;
        state.postUpdateWait = wait->second;
    }
    return note("update", channel);
}

// Stands in for a board's CAN termination updater (the CAN parameter updaters replace it):
// records each switched channel and answers `result`.
class FakeUpdateCan : public param_update_can::IfUpdateCan {
public:
    int updateTermination(int, int channel) override
    {
        switched.push_back(channel);
        return result;
    }
    std::vector<int> switched;
    int result = 0;
};

} // namespace qn_testing
