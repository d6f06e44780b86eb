#pragma once

#include "qorin_api/low_level_api/board/qorin_board.h"
#include "qorin_api/model/scandescriptor/if_scan_descriptor.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace scan_layout_test {

// A used AI channel of that mode and sub-scan divider.
inline tagBOARD_AI_CHANNEL_PROP usedAiChannel(uint32_t mode, uint32_t divider)
{
    tagBOARD_AI_CHANNEL_PROP channel;
    channel.Used = 1;
    channel.Mode = mode;
    channel.SampleRateDivider = divider;
    return channel;
}

// A board bound to a record of its own, with the channel counts and flags a test sets.
class LayoutFixture : public ::testing::Test {
protected:
    LayoutFixture() { board.bindDevice(0, &record); }

    void counts(int ai, int cnt, int boardCnt, int di)
    {
        record.m_channel_counts.ai = ai;
        record.m_channel_counts.cnt = cnt;
        record.m_channel_counts.boardCnt = boardCnt;
        record.m_channel_counts.dio = di;
    }
    void resolutionAI(uint32_t bits) { record.m_sample_rates[0].resolution = bits; }
    void useAI(std::initializer_list<int> channels, int32_t divider = kParamNotUsed)
    {
        for (int c : channels)
            record.m_ai_channels.at(static_cast<size_t>(c)) = usedAiChannel(0, static_cast<uint32_t>(divider));
    }
    void useDI(std::initializer_list<int> inputs, int32_t divider = kParamNotUsed)
    {
        for (int c : inputs)
            record.m_di_channels.at(static_cast<size_t>(c)) = {.used = 1, .sampleRateDivider = divider};
    }
    void configuration(uint32_t count, uint32_t bytes)
    {
        ScanStateBlock state;
        state.entries[0] = {count, bytes};
        board.setScanState(state);
    }

    // {offset, size} of every node stored under the name, in list order.
    static std::vector<std::pair<uint32_t, uint32_t>> placesOf(const IfScanDescriptor& d, const std::string& name)
    {
        std::vector<std::pair<uint32_t, uint32_t>> places;
        for (const ScanDescriptorData& node : d.at(name))
            places.emplace_back(node.getOffset(), node.getSize());
        return places;
    }
    // {kind, offset, size, sub-channel} of the children of the first node under the name.
    static std::vector<std::vector<uint32_t>> childrenOf(const IfScanDescriptor& d, const std::string& name)
    {
        std::vector<std::vector<uint32_t>> children;
        for (const ScanDescriptorData& child : d.at(name).front().getChildren())
            children.push_back({static_cast<uint32_t>(child.getKind()), child.getOffset(), child.getSize(),
                                child.getSubChannel()});
        return children;
    }
    static std::vector<std::string> namesOf(const IfScanDescriptor& d)
    {
        std::vector<std::string> names;
        for (const auto& [name, nodes] : d.getEntries())
            names.push_back(name);
        return names;
    }

    QorinDeviceRecord record;
    QorinBoard board;
};

using Places = std::vector<std::pair<uint32_t, uint32_t>>;
using Children = std::vector<std::vector<uint32_t>>;

} // namespace scan_layout_test
