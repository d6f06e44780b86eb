#pragma once

// What the calibration readers share: boards, channel records and the numbers of the EEPROM
// documents. "Singleton not instantiated" without the board manager.

#include "qorin_api/low_level_api/device_table.h"

#include <pugixml.hpp>

#include <string>

class QorinBoard;

namespace cal::support {

// The board of a number the board manager holds; null for any other number.
QorinBoard* validBoard(int board);
// The AI record of a channel of such a board; null without a record or for a channel outside
// the record's AI channels.
tagBOARD_AI_CHANNEL_PROP* aiChannel(int board, int channel);
// The document element of the board's base EEPROM document; empty without one.
pugi::xml_node baseEepromRoot(const QorinBoard& board);
// The board's calibration method (its calibration access's getCalMethodNode); empty when the
// board has no access or no base EEPROM document.
pugi::xml_node calMethodNode(int board, int channel);

// The board's sample rate (entry 0) and the ADC rate that oversampling makes of it; false
// without a record or when the oversampling step fails.
bool sampleRates(int board, double* boardRate, double* adcRate);

// Logs a non-zero result (errors as errors, warnings as warnings) and answers it.
int logged(int result);

// The trimmed text as a whole number (sign, digits, point, exponent; nothing after it).
bool wholeNumber(const std::string& text, double& value);
// The leading number of the trimmed text as strtod reads it; 0 when there is none.
double leadingNumber(const pugi::xml_node& node);
double leadingNumber(const pugi::xml_attribute& attribute);

} // namespace cal::support
