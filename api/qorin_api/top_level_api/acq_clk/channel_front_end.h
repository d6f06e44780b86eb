#pragma once

#include <cstdint>

// What the clock paths need of the chip drivers to carry the ADC mode into every analog
// channel's front end, installed by that module (tests install fakes).
namespace acq_clk {

class IfChannelFrontEnd {
public:
    virtual ~IfChannelFrontEnd() = default;
    // Writes a channel's control word through the board's shift register; 0 on success.
    virtual int ShiftReg_Write(int board, int channel, uint32_t word, int flag) = 0;
    // Writes the three output ports of the TCA6424 port expander at the 8-bit I2C address;
    // 0 on success.
    virtual int Set_TCA6424_Data(int board, uint8_t address, uint32_t channelSelect, uint32_t data) = 0;
};

// The installed writer, or the stand-in that answers ERR_FUNCTION_NOT_IMPLEMENTED.
IfChannelFrontEnd& channelFrontEnd();
// Installs (nullptr: the stand-in) and answers the previous one (null for the stand-in).
IfChannelFrontEnd* setChannelFrontEnd(IfChannelFrontEnd* writer);

} // namespace acq_clk
