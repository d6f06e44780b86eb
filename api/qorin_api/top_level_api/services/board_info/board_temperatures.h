#pragma once

#include <cstdint>
#include <string>

class QorinBoard;
namespace uni::log {
class TraceScopeBase;
}

// A board's temperatures in degrees Celsius ("%02.2f", "0.00" when nothing was read): the board
// items "BaseTemp", "ConTemp", "FpgaTemp" and "CPUTemp", read through the board's temperature
// access (kinds 0 to 3). A board without temperature access answers
// ERR_FUNCTION_NOT_VALID_FOR_BOARD with sval unchanged; a failed read answers its code with
// the value as far as it was read. The connector panel's getter answers
// ERR_FUNCTION_NOT_VALID_FOR_BOARD (sval unchanged) for a board type without connector panel,
// and "0.00" with 0 for one with a panel but without temperature access.
//
// The kinds, as the rows' selector names them.
inline constexpr int32_t kBaseBoardTemperature = 0;
inline constexpr int32_t kFpgaTemperature = 2;
inline constexpr int32_t kCpuTemperature = 3;

// The base board's, the FPGA's and the processor's: the temperature access is required; the
// reading's warnings and errors are logged in the caller's scope.
int readBoardTemperature(uni::log::TraceScopeBase& qorinTraceScope, const QorinBoard& board, int32_t kind,
                         std::string& sval);
// Not a row: the connector panel's reading asks the board listing for a panel first and
// answers "0.00" without temperature access, where the others refuse.
int GetConBoardTemperature_Str(int nBoardNo, int nChannelNo, std::string& sval);
