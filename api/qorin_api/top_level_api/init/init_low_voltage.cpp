#include "qorin_api/top_level_api/init/board_init.h"
#include "qorin_api/top_level_api/init/init_folds.h"
#include "qorin_api/top_level_api/init/init_sequences.h"
#include "qorin_api/top_level_api/init/init_steps.h"

#include "qorin_api/low_level_api/device_table.h"
#include "qorin_api/top_level_api/i2c/i2c_spi.h"

#include <algorithm>

using board_init::combined;
using board_init::replacing;

namespace {

constexpr int kFrontEndExpander = 0x44; // TCA6424 of every AI channel
constexpr uint32_t kFrontEndData = 0x010000;
constexpr uint32_t kResetRegister = 0x140;
constexpr uint32_t kResetBit = 0x00100000;

// The front-end expander of each AI channel: all pins outputs, bit 16 high. A channel without
// an I2C channel of its own (8 and up) is left alone: its writes would reach the chip of the
// channel selected before. `dataAfterFailedDirection` tells whether a channel whose direction
// write failed still gets its data write.
template <class Scope>
int32_t initFrontEnds(Scope& qorinTraceScope, int32_t result, int board, bool dataAfterFailedDirection)
{
    board_init::IfInitSteps& steps = board_init::initSteps();
    const int channels = board_init::aiChannels(board);
    for (int channel = 0; channel < channels; ++channel) {
        const uint32_t word = I2C_ChannelBit(static_cast<uint32_t>(channel));
        if (word == 0) {
            result = combined(qorinTraceScope, result, board_init::kChannelWordRefused);
            continue;
        }
        const int32_t direction = steps.setTCA6424Direction(board, kFrontEndExpander, word, 0x000000);
        result = combined(qorinTraceScope, result, direction);
        if (direction == 0 || dataAfterFailedDirection)
            result = combined(qorinTraceScope, result, steps.setTCA6424Data(board, kFrontEndExpander, word, kFrontEndData));
    }
    return result;
}

} // namespace

int32_t initQorin_5138LV(int nBoardNo)
{
    QORIN_TRACE_SCOPE(3, " int nBoardNo = {},", nBoardNo);
    QORIN_LOG_FUNC_CALL();
    board_init::IfInitSteps& steps = board_init::initSteps();
    int32_t result = combined(qorinTraceScope, 0, initDisableLM73AlertPin(nBoardNo));
    steps.acqClkWriteResetBit(nBoardNo);
    steps.sleepMs(75);
    result = initFrontEnds(qorinTraceScope, result, nBoardNo, true);
    result = replacing(qorinTraceScope, result, steps.updateResCMR(nBoardNo, board_init::kAllChannels));
    return replacing(qorinTraceScope, result, steps.updateCTrimm(nBoardNo, board_init::kAllChannels));
}

int32_t initQorin_5138LV_L1B(int nBoardNo)
{
    QORIN_TRACE_SCOPE(3, " int nBoardNo = {},", nBoardNo);
    QORIN_LOG_FUNC_CALL();
    board_init::IfInitSteps& steps = board_init::initSteps();
    int32_t result = combined(qorinTraceScope, 0, initDisableLM73AlertPin(nBoardNo));
    steps.registerWrite(nBoardNo, 1, kResetRegister, kResetBit); // no result of its own
    steps.sleepMs(150);
    result = initFrontEnds(qorinTraceScope, result, nBoardNo, false);
    for (const int expander : {1, 3}) {
        result = combined(qorinTraceScope, result, steps.initPCA9554(nBoardNo, expander, board_init::kBoardChannel11, 0x00, 0x00));
        result = combined(qorinTraceScope, result, steps.setPCA9554(nBoardNo, expander, board_init::kBoardChannel11, 1, 0x00));
    }
    // The six low lines of expander 3 pulse high for 10 ms.
    steps.sleepMs(10);
    result = combined(qorinTraceScope, result, steps.setPCA9554(nBoardNo, 3, board_init::kBoardChannel11, 1, 0x3F));
    steps.sleepMs(10);
    result = combined(qorinTraceScope, result, steps.setPCA9554(nBoardNo, 3, board_init::kBoardChannel11, 1, 0x00));
    result = combined(qorinTraceScope, result, steps.powerDAC7678(nBoardNo, 2, board_init::kBoardChannel11, 8, 0));
    result = combined(qorinTraceScope, result, steps.internalRefDAC7678(nBoardNo, 2, board_init::kBoardChannel11, true));
    result = combined(qorinTraceScope, result, steps.updateResCMR(nBoardNo, board_init::kAllChannels));
    return combined(qorinTraceScope, result, steps.updateCTrimm(nBoardNo, board_init::kAllChannels));
}
