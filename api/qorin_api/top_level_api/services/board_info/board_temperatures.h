#pragma once

#include <string>

// A board's temperatures in degrees Celsius ("%02.2f", "0.00" when nothing was read): the board
// items "BaseTemp", "ConTemp", "FpgaTemp" and "CPUTemp", read through the board's temperature
// access (kinds 0 to 3). A board without temperature access answers
// ERR_FUNCTION_NOT_VALID_FOR_BOARD with sval unchanged; a failed read answers its code with
// the value as far as it was read. The connector panel's getter answers
// ERR_FUNCTION_NOT_VALID_FOR_BOARD (sval unchanged) for a board type without connector panel,
// and "0.00" with 0 for one with a panel but without temperature access.
int GetBaseBoardTemperature_Str(int nBoardNo, int nChannelNo, std::string& sval);
int GetConBoardTemperature_Str(int nBoardNo, int nChannelNo, std::string& sval);
int GetFpgaTemperature_Str(int nBoardNo, int nChannelNo, std::string& sval);
int GetCPUTemperature_Str(int nBoardNo, int nChannelNo, std::string& sval);
