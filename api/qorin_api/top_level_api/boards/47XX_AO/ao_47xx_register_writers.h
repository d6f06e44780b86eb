#pragma once

// The register writers of the 47XX output section. Each answers 0, or ERR_INTERNAL_ERROR,
// logged, when a write is not confirmed.

#include "qorin_api/log/api_trace.h"
#include "qorin_api/low_level_api/board_device/board_registers.h"
#include "qorin_api/top_level_api/boards/47XX_AO/ao_47xx_tables.h"
#include "qorin_api/top_level_api/services/cmd_functions/cmd_frame.h"
#include "qorin_api/model/result_codes/api_error_code.h"

#include <array>
#include <cstdint>

namespace paramupdateai {

// One register of the output section through the caller's trace scope.
template <class Scope>
int writeAoRegister(Scope& qorinTraceScope, int board, uint32_t offset, uint32_t value)
{
    if (BoardRegisterWrite(board, qorin_47xx_ao::kBar, offset, value))
        return 0;
    QN_CMD_LOG_RESULT(ERR_INTERNAL_ERROR);
    return ERR_INTERNAL_ERROR;
}

using AoCoefficients = std::array<float, 9>;

// The word is masked with 0x0FFFFFFF.
int writeFPGA_CHx_SRC_OP_SEL_Register(int board_no, int chn_no, uint32_t register_value);
// 1 << channel_no: the channel whose coefficients follow.
int writeFPGA_CHx_COEFF_CTRL_Register(int board_no, int channel_no);
// The nine coefficient words in index order, up to the first failing write. Bits 24-26 the
// format (0 with the fixed-format flag clear, else 4, and 7 for index 8), bits 0-23
// ceil(coefficient x 2^23, 2^19 or 2^16).
int writeFPGA_CHx_COEFF_VAL_Register(int board_no, int chn_no, const AoCoefficients& coefficients, bool fixedFormat);
uint32_t coefficientWord(float coefficient, int index, bool fixedFormat);
int writeFPGA_CHx_CALC_RMS_AVG_Register(int board_no, int chn_no, uint32_t register_value);
// The gain word, then the offset word once the gain write succeeded.
int writeFPGARangeAdjustmentRegister(int board_no, int chn_no, uint32_t gain_register_value,
                                     uint32_t offset_register_value);
int writeFPGA_CHx_CONST_VAL_Register(int board_no, int chn_no, uint32_t register_value);

} // namespace paramupdateai
