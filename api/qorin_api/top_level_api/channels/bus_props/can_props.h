#pragma once

// The classic CAN channel properties of the text interface ("BoardId{}/CAN{}", "canall"). A
// setter reads only its own word of the record it gets, checks it against the channel's node
// in the board's property document (of the current mode; of the channel for "Used") and stores
// it in the board's record, setting the channel's CAN change flag when the word changes; the
// CAN update carries it to the hardware. A refused value stores nothing. Setting the mode
// loads its defaults. Callers hold the API mutex; std::runtime_error without the board manager.

#include "qorin_api/low_level_api/device_table.h"

#include <cstdint>
#include <string>
#include <vector>

int32_t SetChannelPropCANMode(int32_t nBoardNo, int32_t nChannelNo, BOARD_CAN_CHANNEL_PROP_EX CanChnProp);
int32_t SetChannelPropCANUsed(int32_t nBoardNo, int32_t nChannelNo, BOARD_CAN_CHANNEL_PROP_EX CanChnProp);
// Keeps the request while the backend's achievable rate is within 0.25 % of it, else stores
// the achievable rate and answers WARNING_CANFD_BAUDRATE_ADJUSTED.
int32_t SetChannelPropCANBaudRate(int32_t nBoardNo, int32_t nChannelNo, BOARD_CAN_CHANNEL_PROP_EX CanChnProp);
int32_t SetChannelPropCANListenOnly(int32_t nBoardNo, int32_t nChannelNo, BOARD_CAN_CHANNEL_PROP_EX CanChnProp);
int32_t SetChannelPropCANTermination(int32_t nBoardNo, int32_t nChannelNo, BOARD_CAN_CHANNEL_PROP_EX CanChnProp);
int32_t SetChannelPropCANPhyLayer(int32_t nBoardNo, int32_t nChannelNo, BOARD_CAN_CHANNEL_PROP_EX CanChnProp);
int32_t SetChannelPropCANSyncCounter(int32_t nBoardNo, int32_t nChannelNo, BOARD_CAN_CHANNEL_PROP_EX CanChnProp);
int32_t SetChannelPropCANLoopback(int32_t nBoardNo, int32_t nChannelNo, BOARD_CAN_CHANNEL_PROP_EX CanChnProp);
int32_t SetChannelPropCANWriteFrameRetransmit(int32_t nBoardNo, int32_t nChannelNo,
                                              BOARD_CAN_CHANNEL_PROP_EX CanChnProp);
// Not checked against the document.
int32_t SetChannelPropCANStatusMessages(int32_t nBoardNo, int32_t nChannelNo, BOARD_CAN_CHANNEL_PROP_EX CanChnProp);
// The defaults of the record's mode into the channel; -1 when the document lacks the mode.
int32_t SetChannelPropCANDefault(int32_t nBoardNo, int32_t nChannelNo, BOARD_CAN_CHANNEL_PROP_EX CanChnProp);

// The text setters of the handler table: dictionary words of the property's category; a
// number or any dictionary word for "BaudRate".
int32_t SetChannelPropCANMode_Str(int32_t nBoardNo, int32_t nChannelNo, const std::string& value);
int32_t SetChannelPropCANUsed_Str(int32_t nBoardNo, int32_t nChannelNo, const std::string& value);
int32_t SetChannelPropCANBaudRate_Str(int32_t nBoardNo, int32_t nChannelNo, const std::string& value);
int32_t SetChannelPropCANListenOnly_Str(int32_t nBoardNo, int32_t nChannelNo, const std::string& value);
int32_t SetChannelPropCANTermination_Str(int32_t nBoardNo, int32_t nChannelNo, const std::string& value);
int32_t SetChannelPropCANPhyLayer_Str(int32_t nBoardNo, int32_t nChannelNo, const std::string& value);
int32_t SetChannelPropCANSyncCounter_Str(int32_t nBoardNo, int32_t nChannelNo, const std::string& value);
int32_t SetChannelPropCANLoopback_Str(int32_t nBoardNo, int32_t nChannelNo, const std::string& value);
int32_t SetChannelPropCANWriteFrameRetransmit_Str(int32_t nBoardNo, int32_t nChannelNo, const std::string& value);
int32_t SetChannelPropCANStatusMessages_Str(int32_t nBoardNo, int32_t nChannelNo, const std::string& name,
                                            const std::string& value);

// The getters: the stored word's dictionary word ("" for a value without one), the bit rate
// as a number; the mode is always "HighSpeed".
int32_t GetChannelPropCANMode_Str(int32_t nBoardNo, int32_t nChannelNo, std::string& sval);
int32_t GetChannelPropCANUsed_Str(int32_t nBoardNo, int32_t nChannelNo, std::string& sval);
int32_t GetChannelPropCANBaudRate_Str(int32_t nBoardNo, int32_t nChannelNo, std::string& sval);
int32_t GetChannelPropCANListenOnly_Str(int32_t nBoardNo, int32_t nChannelNo, std::string& sval);
int32_t GetChannelPropCANTermination_Str(int32_t nBoardNo, int32_t nChannelNo, std::string& sval);
int32_t GetChannelPropCANPhyLayer_Str(int32_t nBoardNo, int32_t nChannelNo, std::string& sval);
int32_t GetChannelPropCANSyncCounter_Str(int32_t nBoardNo, int32_t nChannelNo, std::string& sval);
int32_t GetChannelPropCANLoopback_Str(int32_t nBoardNo, int32_t nChannelNo, std::string& sval);
int32_t GetChannelPropCANWriteFrameRetransmit_Str(int32_t nBoardNo, int32_t nChannelNo, std::string& sval);
int32_t GetChannelPropCANStatusMessages_Str(int32_t nBoardNo, int32_t nChannelNo, std::string& sval);

// The CAN channels of the board a channel number addresses (-1 and TARGET_INDEX_ALL: all);
// ERR_CAN_CHANNEL_NOT_VALID for one the board lacks.
int32_t GetCANChannelIndexList(std::vector<int32_t>* list, int32_t nBoardNo, int32_t nChannelNo);

