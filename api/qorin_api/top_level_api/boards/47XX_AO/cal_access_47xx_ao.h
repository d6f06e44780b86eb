#pragma once

// The calibration access of the 47XX analog-output board: its EEPROM documents hold one
// calibration method and one base calibration per output mode and one range per output
// quantity, told apart by their "Tag" attribute; the correction is computed for the 24-bit
// output path.

#include "qorin_api/top_level_api/cal/cal_access_base.h"

#include <string>

namespace cal {

// "HighResolution" when the channel's OutputMode is 1, else "HighSpeed". "Singleton not
// instantiated" without the board manager.
std::string get47xxOutputModeTag(int board, int channel);

class CalAccess_47xxAO : public CalAccessBase {
public:
    explicit CalAccess_47xxAO(int board) : board_(board) {}

    // CalMethod/AI_ADC of the channel's output mode tag.
    pugi::xml_node getCalMethodNode(int channel, pugi::xml_node root) override;
    // AI<channel>/ADC of the output mode tag, below the BaseCal node.
    pugi::xml_node getBaseCalNode(int channel, pugi::xml_node baseCal) override;
    // Range "Voltage" for a range in volts, "Current" in amperes, "V" for any other unit.
    pugi::xml_node getRangeNode(int channel, pugi::xml_node adc) override;
    // {gain factor, offset in output-code steps}. ERR_INTERNAL_ERROR, out untouched, without a
    // hardware range or with an empty amplifier range; an error of the factory or connector
    // calibration ends it with that error.
    int determineCalData(int nBoardNo, int nChannelNo, double out[2]) override;

private:
    int board_;
};

} // namespace cal
