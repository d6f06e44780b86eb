#pragma once

#include "qorin_api/top_level_api/acq_clk/channel_front_end.h"

#include <cstdint>
#include <map>
#include <vector>

namespace qn_testing {

// Stands in for the chip drivers' shift-register and port-expander writers (the chip drivers
// replace it): records each write and answers the result set for its channel (0 by default).
// Installs itself while it exists.
class FakeChannelFrontEnd : public acq_clk::IfChannelFrontEnd {
public:
    struct Write {
        int channel;     // the shift register's channel, or -1 for the expander
        uint32_t select; // the flag of the shift register, the select word of the expander
        uint32_t word;
        bool operator==(const Write&) const = default;
    };

    FakeChannelFrontEnd() : previous_(acq_clk::setChannelFrontEnd(this)) {}
    ~FakeChannelFrontEnd() override { acq_clk::setChannelFrontEnd(previous_); }
    FakeChannelFrontEnd(const FakeChannelFrontEnd&) = delete;
    FakeChannelFrontEnd& operator=(const FakeChannelFrontEnd&) = delete;

    std::map<int, int> results; // by channel (shift register) or select word (expander)
    std::vector<Write> writes;
    std::vector<uint8_t> addresses;

    int ShiftReg_Write(int, int channel, uint32_t word, int flag) override
    {
        writes.push_back({channel, static_cast<uint32_t>(flag), word});
        return answer(channel);
    }
    int Set_TCA6424_Data(int, uint8_t address, uint32_t channelSelect, uint32_t data) override
    {
        addresses.push_back(address);
        writes.push_back({-1, channelSelect, data});
        return answer(static_cast<int>(channelSelect));
    }

private:
    int answer(int key) const
    {
        const auto it = results.find(key);
        return it != results.end() ? it->second : 0;
    }

    acq_clk::IfChannelFrontEnd* previous_;
};

} // namespace qn_testing
