#include "qorin_api/top_level_api/init/board_init.h"
#include "qorin_api/top_level_api/init/init_folds.h"
#include "qorin_api/top_level_api/init/init_sequences.h"
#include "qorin_api/top_level_api/init/init_steps.h"

#include "qorin_api/low_level_api/device_table.h"

#include <algorithm>

namespace {

constexpr uint32_t kStartWord = 20;

// The bit write's own codes count only as errors.
template <class Scope>
int32_t onError(Scope& qorinTraceScope, int32_t result, int32_t step)
{
    if (step <= 0)
        return result;
    QN_CMD_LOG_RESULT(step);
    return step;
}

// Any non-zero code of a shift-register step becomes the result.
template <class Scope>
int32_t onAny(Scope& qorinTraceScope, int32_t result, int32_t step)
{
    if (step == 0)
        return result;
    QN_CMD_LOG_RESULT(step);
    return step;
}

} // namespace

// The front ends are loaded through the board's shift register while bit 5 of register 0x7C is
// set: the start word, then the same word with bit 0x20.
int32_t initQorin_HV(int nBoardNo)
{
    QorinDeviceRecord* record = qorin::cmd::recordOf(nBoardNo);
    if (record == nullptr)
        return ERR_BOARD_NOT_FOUND;
    QORIN_TRACE_SCOPE(3, " int nBoardNo = {},", nBoardNo);
    QORIN_LOG_FUNC_CALL();
    board_init::IfInitSteps& steps = board_init::initSteps();
    int32_t result = board_init::combined(qorinTraceScope, 0, initDisableLM73AlertPin(nBoardNo));
    result = onError(qorinTraceScope, result, steps.registerWriteBits(nBoardNo, 1, board_init::kControlRegister, board_init::kFrontEndGate, "1", 0));
    result = onAny(qorinTraceScope, result, steps.shiftRegInit(nBoardNo, 0, 8));
    const int channels = std::clamp(record->m_channel_counts.ai, 0, kAiChannelBlocks);
    std::fill_n(record->m_ai_control_words.begin(), channels, kStartWord);
    const int word = static_cast<int>(record->m_ai_control_words[0]);
    result = onAny(qorinTraceScope, result, steps.shiftRegWrite(nBoardNo, board_init::kAllChannels, word, false));
    steps.sleepMs(2);
    result = onAny(qorinTraceScope, result, steps.shiftRegWrite(nBoardNo, board_init::kAllChannels, word | 0x20, false));
    return onError(qorinTraceScope, result, steps.registerWriteBits(nBoardNo, 1, board_init::kControlRegister, board_init::kFrontEndGate, "0", 0));
}
