#pragma once

// The UART (GPS receiver) channel properties ("BoardId{}/uart{}", "uartall") that are no rows
// of the bus family (bus_prop_tables.cpp): the mode and the baud rate, and the record setters
// that the rows of the seven NMEA sentences end in, an enable ("gga_msg") and an update rate
// ("gga_updaterate") each. A setter accepts
// only a value the node of the channel's current mode lists and writes the board's record; a
// property the mode lacks answers its not-used code. There is no change flag: the UART update
// reads the record. Callers hold the API mutex; std::runtime_error without the board manager.

#include "qorin_api/low_level_api/device_table.h"

#include <cstdint>
#include <string>
#include <vector>

int32_t SetChannelPropUARTMode(int32_t nBoardNo, int32_t nChannelNo, BOARD_UART_CHANNEL_PROP_EX ChnProp);
// 0, 256, or -1 when the document lacks the mode.
int32_t SetChannelPropUARTDefault(int32_t nBoardNo, int32_t nChannelNo, BOARD_UART_CHANNEL_PROP_EX ChnProp);
int32_t SetChannelPropUARTBaudRate(int32_t board_no, int32_t channel_no, uint32_t baud_rate);
// The record setters of the sentence rows (bus_frame.h, Store::Sentence): sTarget names the
// sentence ("gga_msg" / "gga_updaterate", any case, ERR_TARGET_UNKNOWN for another name) and
// shows in the trace; only its field of ChnProp is read.
int32_t SetChannelPropUARTNMEMsg(int32_t nBoardNo, int32_t nTargetNo, const std::string& sTarget,
                                 const BOARD_UART_CHANNEL_PROP_EX* ChnProp);
int32_t SetChannelPropUARTNMEMsgUpdateRate(int32_t nBoardNo, int32_t nTargetNo, const std::string& sTarget,
                                           const BOARD_UART_CHANNEL_PROP_EX* ChnProp);

// Not a row: the mode setter, which loads the mode's defaults.
int32_t SetChannelPropUARTMode_Str(int32_t nBoardNo, int32_t nChannelNo, const std::string& value);
// Not rows: the rate is checked against the channels the board declares (ERR_INVALID_CHANNEL_NO),
// and read as digits with an optional sign and nothing else, or a whole number of Hz with a
// frequency unit; ERR_PARAM_INVALID otherwise.
int32_t SetChannelPropUARTBaudRate_Str(int32_t nBoardNo, int32_t nChannelNo, const std::string& String);

// Not a row: the rate of a channel the board declares (ERR_INVALID_CHANNEL_NO), as an unsigned
// number, traced with its own argument names.
int32_t GetChannelPropUARTBaudRate_Str(int32_t board_no, int32_t channel_no, std::string& val);

// The UART channels of the board a channel number addresses (TARGET_INDEX_ALL: all);
// ERR_FUNCTION_NOT_IMPLEMENTED for the group keyword, ERR_UART_CHANNEL_NOT_VALID for a channel
// the board lacks.
int32_t GetUartChannelIndexList(std::vector<int32_t>* out, int32_t nBoardNo, int32_t nChannelNo);
