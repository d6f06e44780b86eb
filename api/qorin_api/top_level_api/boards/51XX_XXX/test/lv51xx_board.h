#pragma once

#include "qorin_api/top_level_api/boards/test/plugin_board.h"

#include <memory>

namespace lv51xx_test {

constexpr uint32_t kShort = 0;
constexpr uint32_t kCalSource = 1;
constexpr uint32_t kSE = 3;
constexpr uint32_t kDiff = 4;
constexpr float kNotUsed = static_cast<float>(0x7FFFFC00);
constexpr float kOff = static_cast<float>(0x7FFFF200);
constexpr int32_t kMilliampere = 0x21003;
constexpr int32_t kVolt = 0x10000;

// A 51XX board with its filter lists, every channel DIFF, range ID 0, analog and IIR filters
// off and no excitation, and the updater of class Updater installed.
template <class Updater>
struct Lv51xxBoard {
    explicit Lv51xxBoard(int channels = 8)
        : board(channels, "<Variable><LPF><ID0>10000</ID0><ID1>30000</ID1><ID2>100000</ID2><ID3>300000</ID3>"
                          "<ID4>1000000</ID4></LPF><HPF><ID0>0</ID0><ID1>1</ID1><ID2>10</ID2></HPF></Variable>")
    {
        board.useUpdater(updater);
        board.cal->hwRange = {0, 10.0F};
        for (int c = 0; c < 32; ++c) {
            tagBOARD_AI_CHANNEL_PROP& channel = board.channel(c);
            channel.InputType = kDiff;
            channel.lpfilter_val = kOff;
            channel.hpfilter_val = kNotUsed;
            channel.iirfilter_val = kOff;
            channel.hpiirfilter_val = kOff;
            channel.Excitation = kNotUsed;
            channel.shunttype = 0x7FFFFC00;
        }
    }
    // The images written to channel c's expander.
    std::vector<uint32_t> images(int c) const { return board.expanderImages(0x10000U << c); }

    plugin_test::PluginBoard board;
    std::shared_ptr<Updater> updater = std::make_shared<Updater>(0);
};

} // namespace lv51xx_test
