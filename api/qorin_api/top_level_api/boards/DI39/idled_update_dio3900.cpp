/*
 * Sets the identification LED in two bus steps: the board bus is selected first, then one byte
 * from kOutputs goes to the port expander. The colour is checked before either step.
 */
#include "qorin_api/top_level_api/boards/DI39/idled_update_dio3900.h"

#include "qorin_api/log/api_trace.h"
#include "qorin_api/top_level_api/services/cmd_functions/cmd_frame.h"
#include "qorin_api/top_level_api/i2c/i2c_spi.h"
#include "qorin_api/top_level_api/i2c/port_expanders.h"
#include "qorin_api/model/result_codes/api_error_code.h"
#include "qorin_api/units/result_merge.h"

namespace idled_board {
namespace {
constexpr uint32_t kBoardBus = 0x04000000;
constexpr int kLedExpander = 2;
constexpr int kOutputRegister = 1;
} // namespace

int IDLEDUpdate_DIO3900::UpdateIDLed(int boardno, uint32_t ledcol)
{
    QORIN_TRACE_ITEMS(4, uni::log::intItem(" int boardno = %d,", boardno),
                      uni::log::uintItem(" uint32 ledcol = 0x%08.8X,", ledcol));
    // The index is unsigned, so this one comparison refuses both 4 and 0xFFFFFFFF.
    if (ledcol >= kOutputs.size()) {
        QN_CMD_LOG_RESULT(ERR_IDLEDBOARD_COLOR_SUPPORTED);
        return ERR_IDLEDBOARD_COLOR_SUPPORTED;
    }
    int result = I2C_SetChnClkSource(boardno, kBoardBus);
    QN_CMD_LOG_RESULT(result);
    // Only a positive result stops here; zero or a negative one goes on to the write and is merged
    // with its result.
    if (result > 0)
        return result;
    const int written = SetPCA9554(boardno, kLedExpander, kBoardBus, kOutputRegister, kOutputs[ledcol]);
    QN_CMD_LOG_RESULT(written);
    return combineResult(result, written);
}

} // namespace idled_board
