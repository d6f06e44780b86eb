#include "qorin_api/low_level_api/board/backend_interfaces.h"
#include "qorin_api/top_level_api/fpga_linear_scaling/cal_registers.h"

#include "qorin_api/log/api_trace.h"
#include "qorin_api/units/result_merge.h"

namespace cal {

// Stand-in for the calibration computation (the calibration-point readers and formulas of
// top_level_api/cal/ replace it): the unit pair {gain 1.0, offset 0}, carried through the real
// register formats to the channel's registers.
int CalAccessBase::writeCalData(int board, int channel)
{
    QORIN_TRACE_SCOPE(4, " int board = {}, int channel = {},", board, channel);
    const double pair[2] = {1.0, 0.0};
    const uint32_t offsetRegister = floatToReg24(static_cast<float>(pair[1]));
    uint32_t gainRegister = 0;
    int result = determineGainRegisterVal(board, static_cast<float>(pair[0]), &gainRegister);
    const int written = writeFPGAGainOffsetRegister(board, channel, gainRegister, offsetRegister);
    result = combineResult(result, written);
    return written > 0 ? written : result;
}

} // namespace cal
