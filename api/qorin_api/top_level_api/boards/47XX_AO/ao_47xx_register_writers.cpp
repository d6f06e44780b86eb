/*
 * Writes the output section's registers, tracing the arguments of each call before the hardware is
 * touched. Each writer picks its register offset, by channel where the register has one per
 * channel, and passes it to writeAoRegister together with the trace scope, so a failed write is
 * logged under the calling writer. The coefficient registers are shared by all channels: select
 * the channel with the control register, then write the values.
 */
#include "qorin_api/top_level_api/boards/47XX_AO/ao_47xx_register_writers.h"

#include <algorithm>
#include <cmath>

namespace paramupdateai {

using namespace qorin_47xx_ao;
using uni::log::hexItem;
using uni::log::intItem;

int writeFPGA_CHx_SRC_OP_SEL_Register(int board_no, int chn_no, uint32_t register_value)
{
    QORIN_TRACE_ITEMS(4, intItem(" int board_no = %d,", board_no), intItem(" int chn_no = %d,", chn_no),
                      hexItem(" uint32 register_value = 0x%08.8X,", register_value));
    // The top four bits are cleared here, after tracing, so the trace shows the caller's unmasked
    // word.
    return writeAoRegister(qorinTraceScope, board_no, sourceSelectionRegister(chn_no), register_value & 0x0FFFFFFFu);
}

int writeFPGA_CHx_COEFF_CTRL_Register(int board_no, int channel_no)
{
    QORIN_TRACE_ITEMS(4, intItem(" int board_no = %d,", board_no), intItem(" int channel_no = %d,", channel_no));
    // The mask keeps the shift count within 0 to 31, as a larger one would be undefined. Channel 3
    // gives 0x8.
    return writeAoRegister(qorinTraceScope, board_no, kCoefficientControlRegister, 1u << (channel_no & 31));
}

uint32_t coefficientWord(float coefficient, int index, bool fixedFormat)
{
    const bool ninth = index == 8;
    const uint32_t format = !fixedFormat ? 0u : ninth ? 7u : 4u;
    // Index 8 has a coarser step than the others in the fixed format. There 1.0 becomes 0x04080000
    // at index 0 and 0x07010000 at index 8; with the flag clear, 0.5 becomes 0x00400000 at any
    // index.
    const double scale = !fixedFormat ? 8388608.0 : ninth ? 65536.0 : 524288.0;
    double steps = std::ceil(static_cast<double>(coefficient) * scale);
    // The 24-bit field wraps; only a value no integer holds is brought into range.
    steps = std::isfinite(steps) ? std::clamp(steps, -0x1p40, 0x1p40) : 0.0;
    // Going through int64_t keeps negative values in two's complement: -1.0 in fixed format at
    // index 0 is -524288 steps, or 0xF80000 in the field.
    const auto value = static_cast<uint32_t>(static_cast<int64_t>(steps)) & 0xFFFFFFu;
    return (format << 24) | value;
}

int writeFPGA_CHx_COEFF_VAL_Register(int board_no, int chn_no, const AoCoefficients& coefficients, bool fixedFormat)
{
    QORIN_TRACE_ITEMS(4, intItem(" int board_no = %d,", board_no), intItem(" int chn_no = %d,", chn_no));
    for (int i = 0; i < static_cast<int>(coefficients.size()); ++i) {
        const uint32_t word = coefficientWord(coefficients[static_cast<size_t>(i)], i, fixedFormat);
        // After a failure the registers already written keep their new words and the rest keep
        // their old ones, so the set is mixed until all nine are written again.
        if (const int written = writeAoRegister(qorinTraceScope, board_no, coefficientRegister(i), word); written != 0)
            return written;
    }
    return 0;
}

int writeFPGA_CHx_CALC_RMS_AVG_Register(int board_no, int chn_no, uint32_t register_value)
{
    QORIN_TRACE_ITEMS(4, intItem(" int board_no = %d,", board_no), intItem(" int chn_no = %d,", chn_no),
                      hexItem(" uint32 register_value = 0x%08.8X,", register_value));
    return writeAoRegister(qorinTraceScope, board_no, rmsAvgRegister(chn_no), register_value);
}

int writeFPGARangeAdjustmentRegister(int board_no, int chn_no, uint32_t gain_register_value,
                                     uint32_t offset_register_value)
{
    QORIN_TRACE_ITEMS(4, intItem(" int board_no = %d,", board_no), intItem(" int chn_no = %d,", chn_no),
                      hexItem(" uint32 gain_register_value = 0x%08.8X,", gain_register_value),
                      hexItem(" uint32 offset_register_value = 0x%08.8X,", offset_register_value));
    // Both words are logged before the first write, so the log shows the intended pair even if the
    // gain write fails.
    QORIN_LOG_ITEM(4, ::uni::log::RecordLevel::debug, "Gain: ",
                   hexItem(" uint32 dwAddrGain = 0x%08.8X,", gain_register_value));
    QORIN_LOG_ITEM(4, ::uni::log::RecordLevel::debug, "Offset: ",
                   hexItem(" uint32 dwAddrOffset = 0x%08.8X,", offset_register_value));
    if (const int gain = writeAoRegister(qorinTraceScope, board_no, rangeAdjustGainRegister(chn_no), gain_register_value);
        gain != 0)
        return gain;
    // If only this write fails, the new gain stays in place beside the old offset; nothing is
    // rolled back.
    return writeAoRegister(qorinTraceScope, board_no, rangeAdjustOffsetRegister(chn_no), offset_register_value);
}

int writeFPGA_CHx_CONST_VAL_Register(int board_no, int chn_no, uint32_t register_value)
{
    QORIN_TRACE_ITEMS(4, intItem(" int board_no = %d,", board_no), intItem(" int chn_no = %d,", chn_no),
                      hexItem(" uint32 register_value = 0x%08.8X,", register_value));
    // The word goes out unmasked, so the caller must already have brought it into the register's
    // format.
    return writeAoRegister(qorinTraceScope, board_no, constValueRegister(chn_no), register_value);
}

} // namespace paramupdateai
