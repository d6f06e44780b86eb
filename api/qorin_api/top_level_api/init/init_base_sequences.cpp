/*
 * Contains the short sequences for base, counter, digital I/O and CAN boards. Apart from
 * initQorin_Minimal, which does nothing, and initQorin_Avalon_Dev, which hands over to another
 * sequence, they begin with initDisableLM73AlertPin and then fold the code of each step into one
 * result. A failing step does not stop the ones after it, with one exception in eachCounterDac,
 * where a refused channel selection skips the DAC call that depends on it.
 */
#include "qorin_api/top_level_api/init/board_init.h"
#include "qorin_api/top_level_api/init/init_folds.h"
#include "qorin_api/top_level_api/init/init_sequences.h"
#include "qorin_api/top_level_api/init/init_steps.h"

#include "qorin_api/low_level_api/device_table.h"

#include <algorithm>

using board_init::combined;
using board_init::replacing;

namespace {

constexpr int kCounterDac = 0x18; // AD5627R of every counter channel

// Counter channel i sits on I2C channel i. The DAC call follows only a selection that was
// taken: after a refused one it would reach the chip of the channel selected before.
template <class Scope, class DacCall>
int32_t eachCounterDac(Scope& qorinTraceScope, int32_t result, int board, DacCall dacCall)
{
    board_init::IfInitSteps& steps = board_init::initSteps();
    for (int channel = 0; channel < board_init::counterChannels(board); ++channel) {
        // Channel 3 gives 0x80000 and channel 11 gives 0x08000000. From 12 on the word is 0 and
        // the refusal code is used without a selection call; the limit also keeps the shift within
        // 32 bits.
        const uint32_t word = channel < 12 ? 0x10000U << channel : 0U;
        const int32_t selected = word != 0 ? steps.selectI2CChannel(board, word) : board_init::kChannelWordRefused;
        result = replacing(qorinTraceScope, result, selected);
        // Only the refusal code suppresses the DAC call; any other non-zero code is folded and the
        // call still follows.
        if (selected != board_init::kChannelWordRefused)
            result = replacing(qorinTraceScope, result, dacCall(channel));
    }
    return result;
}

} // namespace

int32_t initQorinBase(int boardno)
{
    QORIN_TRACE_SCOPE(3, " int boardno = {},", boardno);
    board_init::IfInitSteps& steps = board_init::initSteps();
    int32_t result = combined(qorinTraceScope, 0, initDisableLM73AlertPin(boardno));
    result = combined(qorinTraceScope, result, steps.selectI2CChannel(boardno, board_init::kBoardChannel11));
    result = combined(qorinTraceScope, result, steps.initPCA9554(boardno, 0, board_init::kBoardChannel11, 0x00, 0x00));
    // On a PCA9554 register 1 is the output port, so 0xFF sets all eight lines high, after the
    // configuration of 0 above has made them outputs.
    return combined(qorinTraceScope, result, steps.setPCA9554(boardno, 0, board_init::kBoardChannel11, 1, 0xFF));
}

int32_t initQorin_Minimal(int boardno)
{
    QORIN_TRACE_SCOPE(3, " int boardno = {},", boardno);
    QORIN_LOG_FUNC_CALL();
    // The board number is only traced, not checked, so any number gets 0.
    return 0;
}

int32_t initQorinCNT(int nBoardNo)
{
    QORIN_TRACE_SCOPE(3, " int nBoardNo = {},", nBoardNo);
    QORIN_LOG_FUNC_CALL();
    board_init::IfInitSteps& steps = board_init::initSteps();
    int32_t result = combined(qorinTraceScope, 0, initDisableLM73AlertPin(nBoardNo));
    // Every channel's DACs are powered up before any internal reference is switched on.
    result = eachCounterDac(qorinTraceScope, result, nBoardNo,
                            [&](int) { return steps.powerAD5627R(nBoardNo, kCounterDac, board_init::kBothDacOutputs, true); });
    // The callbacks ignore the channel index because every chip has the same address; the selected
    // I2C channel is what tells them apart.
    result = eachCounterDac(qorinTraceScope, result, nBoardNo,
                            [&](int) { return steps.internalRefAD5627R(nBoardNo, kCounterDac, true); });
    // The loops leave a counter's channel selected, so channel 10 is chosen again before its
    // expander 6 is set up.
    result = replacing(qorinTraceScope, result, steps.selectI2CChannel(nBoardNo, board_init::kBoardChannel10));
    return replacing(qorinTraceScope, result, steps.initPCA9554(nBoardNo, 6, board_init::kBoardChannel10, 0x00, 0x00));
}

int32_t initQorin_Avalon_Dev(int boardno)
{
    QORIN_TRACE_SCOPE(3, " int boardno = {},", boardno);
    QORIN_LOG_FUNC_CALL();
    // This goes through the plug-in registry and answers ERR_FUNCTION_NOT_IMPLEMENTED if no family
    // has registered "initQorin_73xx_Power".
    return initQorin_73xx_Power(boardno);
}

int32_t initQorin_DIO39(int nBoardNo)
{
    QORIN_TRACE_SCOPE(3, " int nBoardNo = {},", nBoardNo);
    QORIN_LOG_FUNC_CALL();
    board_init::IfInitSteps& steps = board_init::initSteps();
    int32_t result = combined(qorinTraceScope, 0, initDisableLM73AlertPin(nBoardNo));
    result = combined(qorinTraceScope, result, steps.setPCA9554(nBoardNo, 2, board_init::kBoardChannel10, 1, 0xC0));
    return combined(qorinTraceScope, result, steps.idLedOn(nBoardNo));
}

int32_t initQorin_DI27(int nBoardNo)
{
    QORIN_TRACE_SCOPE(3, " int nBoardNo = {},", nBoardNo);
    QORIN_LOG_FUNC_CALL();
    return combined(qorinTraceScope, 0, initDisableLM73AlertPin(nBoardNo));
}

int32_t initQorinCAN(int nBoardNo)
{
    QORIN_TRACE_SCOPE(3, " int nBoardNo = {},", nBoardNo);
    QORIN_LOG_FUNC_CALL();
    board_init::IfInitSteps& steps = board_init::initSteps();
    int32_t result = combined(qorinTraceScope, 0, initDisableLM73AlertPin(nBoardNo));
    result = replacing(qorinTraceScope, result, steps.selectI2CChannel(nBoardNo, board_init::kBoardChannel10));
    return replacing(qorinTraceScope, result, steps.initPCA9554(nBoardNo, 3, board_init::kBoardChannel10, 0x00, 0x00));
}
