#pragma once

// The UART (GPS receiver) channel properties of the text interface ("BoardId{}/uart{}",
// "uartall"): mode, "Used", baud rate, sync counter, the four receiver settings and, for each
// of the seven NMEA sentences, an enable ("gga_msg") and an update rate ("gga_updaterate"). A
// setter accepts only a value the node of the channel's current mode lists (of the channel for
// "Used") and writes the board's record; a property the mode lacks answers its not-used code.
// Setting the mode loads its defaults. There is no change flag: the UART update reads the
// record. Callers hold the API mutex; std::runtime_error without the board manager.

#include "qorin_api/low_level_api/device_table.h"

#include <cstdint>
#include <string>
#include <vector>

int32_t SetChannelPropUARTMode(int32_t nBoardNo, int32_t nChannelNo, BOARD_UART_CHANNEL_PROP_EX ChnProp);
// 0, 256, or -1 when the document lacks the mode.
int32_t SetChannelPropUARTDefault(int32_t nBoardNo, int32_t nChannelNo, BOARD_UART_CHANNEL_PROP_EX ChnProp);
int32_t SetChannelPropUARTUsed(int32_t nBoardNo, int32_t nChannelNo, BOARD_UART_CHANNEL_PROP_EX ChnProp);
int32_t SetChannelPropUARTBaudRate(int32_t board_no, int32_t channel_no, uint32_t baud_rate);
int32_t SetChannelPropUARTSyncCounter(int32_t nBoardNo, int32_t nChannelNo, int32_t sync_counter);
// sTarget names the sentence ("gga_msg" / "gga_updaterate", any case); only its field of
// ChnProp is read.
int32_t SetChannelPropUARTNMEMsg(int32_t nBoardNo, int32_t nTargetNo, const std::string& sTarget,
                                 const BOARD_UART_CHANNEL_PROP_EX* ChnProp);
int32_t SetChannelPropUARTNMEMsgUpdateRate(int32_t nBoardNo, int32_t nTargetNo, const std::string& sTarget,
                                           const BOARD_UART_CHANNEL_PROP_EX* ChnProp);

int32_t SetChannelPropUARTMode_Str(int32_t nBoardNo, int32_t nChannelNo, const std::string& value);
int32_t SetChannelPropUARTUsed_Str(int32_t nBoardNo, int32_t nChannelNo, const std::string& value);
// Digits with an optional sign and nothing else; ERR_PARAM_INVALID otherwise.
int32_t SetChannelPropUARTBaudRate_Str(int32_t nBoardNo, int32_t nChannelNo, const std::string& String);
int32_t SetChannelPropUARTSyncCounter_Str(int32_t nBoardNo, int32_t nChannelNo, const std::string& value);
// A sentence's enable word, and its rate in Hz (a number, optionally with a frequency unit).
int32_t SetChannelPropUARTNMEMsg_Str(int32_t nBoardNo, int32_t nChannelNo, const std::string& name,
                                     const std::string& value);
int32_t SetChannelPropUARTNMEMsgUpdateRate_Str(int32_t nBoardNo, int32_t nChannelNo, const std::string& name,
                                               const std::string& value);

int32_t GetChannelPropUARTMode_Str(int32_t nBoardNo, int32_t nChannelNo, std::string& sval);
int32_t GetChannelPropUARTUsed_Str(int32_t nBoardNo, int32_t nChannelNo, std::string& sval);
int32_t GetChannelPropUARTBaudRate_Str(int32_t board_no, int32_t channel_no, std::string& val);
int32_t GetChannelPropUARTSyncCounter_Str(int32_t nBoardNo, int32_t nChannelNo, std::string& sval);
int32_t GetChannelPropUARTNMEMsg_Str(int32_t nBoardNo, int32_t nChannelNo, const std::string& pcTarget,
                                     std::string& sval);
int32_t GetChannelPropUARTNMEMsgUpdateRate_Str(int32_t nBoardNo, int32_t nChannelNo, const std::string& pcTarget,
                                               std::string& sval);

// The receiver settings by index: 0 "ReceiverDynamic", 1 "PositionSmoothing", 2 "SBAS",
// 3 "VelocityType".
template <int Setting>
int32_t setValue_str(int32_t nBoardNo, int32_t nChannelNo, const std::string& String);
template <int Setting>
int32_t getValue_str(int32_t nBoardNo, int32_t nChannelNo, std::string& sval);

// The UART channels of the board a channel number addresses (TARGET_INDEX_ALL: all);
// ERR_FUNCTION_NOT_IMPLEMENTED for the group keyword, ERR_UART_CHANNEL_NOT_VALID for a channel
// the board lacks.
int32_t GetUartChannelIndexList(std::vector<int32_t>* out, int32_t nBoardNo, int32_t nChannelNo);
