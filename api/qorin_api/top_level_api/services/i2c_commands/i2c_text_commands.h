#pragma once

// Raw transfers on a board's I2C master as text commands of its "i2c" target: the value texts
// carry hexadecimal numbers, the getters answer upper-case hexadecimal. The item number is not
// used. Each answers an API result code; a text without all its numbers is refused before
// anything is sent.

#include <string>

int SetI2CChannel_str(int nBoardNo, int nChanelNo, const std::string& pString);
int SetCtrlNoStop_str(int nBoardNo, int nChanelNo, const std::string& pString);
int SetCtrlByteNoStop_str(int nBoardNo, int nChanelNo, const std::string& pString);
int SetCtrlByteStop_str(int nBoardNo, int nChanelNo, const std::string& pString);
int SetCtrlWordNoStop_str(int nBoardNo, int nChanelNo, const std::string& pString);
int SetCtrlWordStop_str(int nBoardNo, int nChanelNo, const std::string& pString);
int SetByteStop_str(int nBoardNo, int nChanelNo, const std::string& pString);
int SetByteNoStop_str(int nBoardNo, int nChanelNo, const std::string& pString);
int SetWordStop_str(int nBoardNo, int nChanelNo, const std::string& pString);
int SetWordNoStop_str(int nBoardNo, int nChanelNo, const std::string& pString);
// Channel selection and the whole transfer, up to 11 attempts; ERR_SET_VALUE after the last.
int SetClkCtrlByteStop_str(int nBoardNo, int nChanelNo, const std::string& pString);
int SetClkCtrlWordStop_str(int nBoardNo, int nChanelNo, const std::string& pString);

// The channel-select register (never fails: "00000000" when unreadable) and byte reads; a
// failed read answers ERR_GET_VALUE with sval unchanged.
int GetI2CChannel_str(int nBoardNo, int nChannelNo, std::string& sval);
int GetByteStop_str(int nBoardNo, int nChannelNo, std::string& sval);
int GetByteNoStop_str(int nBoardNo, int nChannelNo, std::string& sval);
int GetWordStop_str(int nBoardNo, int nChannelNo, std::string& sval);
int GetWordNoStop_str(int nBoardNo, int nChannelNo, std::string& sval);
