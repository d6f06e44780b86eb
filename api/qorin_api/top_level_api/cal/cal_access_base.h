#pragma once

// The default calibration access of a board: the calibration method "CalMethod/AI_ADC" of the
// base EEPROM document, the channel's factory points below "BaseCal/AI<ch>/ADC", the
// connector's "ConCal" and the self-calibration "SelfCal" entries, combined into the channel's
// FPGA gain and offset registers. The board families' variants derive from it.

#include "qorin_api/low_level_api/board/backend_interfaces.h"

#include <pugixml.hpp>

#include <string_view>
#include <vector>

namespace cal {

class CalAccessBase : public IfCalAccess {
public:
    // determineCalData into the registers of the channel's register channel, then the board's
    // potentiometers (SetBoardSpecCalData). A gain beyond the register's reach still writes
    // both registers and answers ERROR_AI_RANGE_NOT_VALID. A channel without base calibration
    // range on a board whose AI updater writes nothing (ChannelUpdateAI_None) answers 0 and
    // writes nothing.
    int writeCalData(int board, int channel) override;
    int getHWRange(int nBoardNo, int nChannelNo, int HWRangeSource, _sValNode& valNode) override;
    // The first listed range, in document order, that reaches the channel's requested amplitude
    // (cut to the range property's "AmplRangeMax"), else the largest. ERR_INTERNAL_ERROR for a
    // board outside 0..128, without base EEPROM document or list, for an unknown source, a list
    // without usable element, or an element text that is not a number.
    int getHWRangeNode(int nBoardNo, int nChannelNo, int HWRangeSource, const std::vector<float>& excluded,
                       _sValNode& valNode) override;
    pugi::xml_node getCalMethodNode(int channel, pugi::xml_node root) override;
    pugi::xml_node getBaseCalNode(int channel, pugi::xml_node baseCal) override;
    pugi::xml_node getRangeNode(int channel, pugi::xml_node adc) override;
    int getRegisterChannel(int board, int channel, int* registerChannel) override;
    bool isCurrentViaShunt(int, int) override { return true; }
    // {gain, offset in ADC counts} of the factory, connector and self calibration with the
    // channel's special corrections. ERR_INTERNAL_ERROR without base calibration range or with
    // an empty hardware range; a failing factory or connector source ends it with its result.
    int determineCalData(int board, int channel, double out[2]) override;

    // The three sources, each {gain, offset in mV}, starting from {1, 0}.
    int getBaseBoardCal(int nBoardNo, int nChannelNo, double out[2]);
    int getConCal(int nBoardNo, int nChannelNo, double out[2]);
    int getBaseBoardSelfCal(int nBoardNo, int nChannelNo, double out[2]);
    // {SpecialGain, SpecialOffset} of the channel; 0.
    int getBoardCorrectionPair(QorinDeviceRecord* record, int channel, double out[2]);
};

// The calibration method "CalMethod/AI_ADC" whose "Tag" attribute has exactly the tag's text;
// empty when none has. A walk, not an XPath: the tag comes from an EEPROM document.
pugi::xml_node selectCalMethodWithTag(pugi::xml_node root, std::string_view tag);

} // namespace cal
