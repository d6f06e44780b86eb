/*
 * Runs the start-up of the 8652dSTG, 8652dACC and 7368dACC boards as ordered I2C and register
 * steps. The two accelerometer sequences share accelerometerStart, write the same front-end
 * registers on I2C channels 0 and 4, and finish in counterDacs; the 7368 sequence also transfers
 * the stored CMR trims in between. A failing step does not end a sequence: its code is folded into
 * the running result and the next step still runs. The order matters because several steps name no
 * I2C channel and act on the one selected last.
 */
#include "qorin_api/top_level_api/init/board_init.h"
#include "qorin_api/top_level_api/init/init_folds.h"
#include "qorin_api/top_level_api/init/init_sequences.h"
#include "qorin_api/top_level_api/init/init_steps.h"

#include "qorin_api/low_level_api/board/qorin_board.h"

#include <fmt/format.h>

#include <charconv>
#include <exception>
#include <string>
#include <string_view>
#include <vector>

using board_init::combined;
using board_init::replacing;

namespace {

// A selection word has bit 16 + n set for channel n: 0x00010000 is channel 0, and 0x10000 << 4 =
// 0x00100000 is channel 4.
constexpr uint32_t kFrontEndChannel0 = 0x00010000;
constexpr uint32_t kFrontEndChannel4 = 0x00100000;
constexpr int kCmrBits = 0x3000; // bits 12-13 of an AI channel's port connect its CMR trim
constexpr int kCmrPotentiometer = 1;

struct RegisterWrite {
    int device;
    int reg;
    int value;
};
// Sent in this order, both registers of device 0x42 before those of 0x44. The entries hold no I2C
// channel, so the caller has to select one first.
constexpr RegisterWrite kFrontEndWrites[] = {{0x42, 2, 0xFC}, {0x42, 3, 0x07}, {0x44, 2, 0xFC}, {0x44, 3, 0x07}};

int counterDac(int counter)
{
    // Counter 0 uses address 0x18 and any other index 0x1E.
    return counter == 0 ? 0x18 : 0x1E;
}

// The AI channel count the board features declare (the property document); 0 when unreadable.
int featureAiChannels(int board)
{
    try {
        return qorin::cmd::boardOf(board)->getAiChannelCount();
    } catch (const std::exception&) {
        // With 0 the expander loop of initQorin_8652dSTG runs no pass, and the exception does not
        // leave the sequence.
        return 0;
    }
}

// The four front-end writes on the channel selected before, answered as one: ERR_SET_VALUE when
// any failed.
template <class Scope>
int32_t frontEndBlock(Scope& qorinTraceScope, int board)
{
    bool failed = false;
    // The |= does not short-circuit, so the remaining writes are still attempted after one has
    // failed.
    for (const RegisterWrite& write : kFrontEndWrites)
        failed |= board_init::initSteps().writeReg8(board, write.device, write.reg, write.value) != 0;
    if (!failed)
        return 0;
    QN_CMD_LOG_RESULT(ERR_SET_VALUE);
    return ERR_SET_VALUE;
}

// Steps 1-8 of both accelerometer sequences, up to the first front-end block.
template <class Scope>
int32_t accelerometerStart(Scope& qorinTraceScope, int board)
{
    board_init::IfInitSteps& steps = board_init::initSteps();
    int32_t result = combined(qorinTraceScope, 0, initDisableLM73AlertPin(board));
    result = replacing(qorinTraceScope, result, steps.selectI2CChannel(board, board_init::kBoardChannel10));
    for (int channel = 0; channel < board_init::aiChannels(board); ++channel)
        result = replacing(qorinTraceScope, result, steps.initPCA9535(board, channel, board_init::kBoardChannel10, 0, 0));
    // The gate bit gets the pattern "10" in one call with a 10 ms delay, whereas initQorin_HV
    // passes "1" and "0" in separate calls around its shift-register writes.
    result = replacing(qorinTraceScope, result,
                       steps.registerWriteBits(board, 1, board_init::kControlRegister, board_init::kFrontEndGate, "10", 10));
    result = replacing(qorinTraceScope, result, steps.initPCA9554(board, 1, board_init::kBoardChannel10, 0, 0));
    result = replacing(qorinTraceScope, result, steps.setPCA9554(board, 1, board_init::kBoardChannel10, 1, 5));
    // Front-end channel 0 has to be the last one selected here, because both callers go straight
    // on to frontEndBlock.
    result = replacing(qorinTraceScope, result, steps.selectI2CChannel(board, kFrontEndChannel0));
    return replacing(qorinTraceScope, result, steps.initPCA9554(board, 0, kFrontEndChannel0, 0, 0));
}

// Every counter channel's DACs powered up, then every internal reference on; channel 10 is
// selected before each call.
template <class Fold>
int32_t counterDacs(int board, int32_t result, Fold fold)
{
    board_init::IfInitSteps& steps = board_init::initSteps();
    // The caller's fold decides how codes merge: initQorin_8652dACC passes replacing,
    // initQorin_7368dACC passes combined.
    for (int counter = 0; counter < board_init::counterChannels(board); ++counter) {
        result = fold(result, steps.selectI2CChannel(board, board_init::kBoardChannel10));
        result = fold(result, steps.powerAD5627R(board, counterDac(counter), board_init::kBothDacOutputs, true));
    }
    for (int counter = 0; counter < board_init::counterChannels(board); ++counter) {
        result = fold(result, steps.selectI2CChannel(board, board_init::kBoardChannel10));
        result = fold(result, steps.internalRefAD5627R(board, counterDac(counter), true));
    }
    return result;
}

// A trim value as a strict decimal: optional sign, digits only, within 32 bits.
bool trimValue(std::string_view text, int32_t& value)
{
    // std::from_chars accepts a minus but no plus, so one leading plus is dropped. "+7" gives 7,
    // while "+-7" keeps its plus and is refused, as is a lone "+".
    if (!text.empty() && text.front() == '+' && text.size() > 1 && text[1] != '-')
        text.remove_prefix(1);
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The end check refuses trailing text: "7.5" stops at the point and fails. 2147483648 fails
    // through the error code because it does not fit in 32 bits.
    return !text.empty() && error == std::errc {} && end == text.data() + text.size();
}

} // namespace

int32_t initQorin_8652dSTG(int nBoardNo)
{
    QORIN_TRACE_SCOPE(3, " int nBoardNo = {},", nBoardNo);
    QORIN_LOG_FUNC_CALL();
    board_init::IfInitSteps& steps = board_init::initSteps();
    int32_t result = combined(qorinTraceScope, 0, initDisableLM73AlertPin(nBoardNo));
    result = replacing(qorinTraceScope, result,
                       steps.registerWriteBits(nBoardNo, 1, board_init::kControlRegister, board_init::kFrontEndGate, "10", 10));
    result = replacing(qorinTraceScope, result, steps.selectI2CChannel(nBoardNo, board_init::kBoardChannel10));
    result = replacing(qorinTraceScope, result, steps.initPCA9554(nBoardNo, 1, board_init::kBoardChannel10, 0, 0));
    for (int channel = 0; channel < board_init::aiChannels(nBoardNo); ++channel)
        result = replacing(qorinTraceScope, result, steps.initPCA9535(nBoardNo, channel, board_init::kBoardChannel10, 0, 0));
    // The expanders below are counted by integer division: 8 channels initialise indexes 0 to 3, 5
    // channels only 0 and 1. That count comes from the board features, while the PCA9535 loop
    // above uses the device record.
    result = replacing(qorinTraceScope, result, steps.selectI2CChannel(nBoardNo, board_init::kBoardChannel11));
    // One expander per pair of AI channels.
    for (int pair = 0; pair < featureAiChannels(nBoardNo) / 2; ++pair)
        result = replacing(qorinTraceScope, result, steps.initPCA9554(nBoardNo, pair, board_init::kBoardChannel11, 0, 0));
    return result;
}

int32_t initQorin_8652dACC(int nBoardNo)
{
    QORIN_TRACE_SCOPE(3, " int nBoardNo = {},", nBoardNo);
    QORIN_LOG_FUNC_CALL();
    board_init::IfInitSteps& steps = board_init::initSteps();
    int32_t result = accelerometerStart(qorinTraceScope, nBoardNo);
    result = replacing(qorinTraceScope, result, frontEndBlock(qorinTraceScope, nBoardNo));
    // The selection has to move before the second block, or the same registers would be written on
    // channel 0 again.
    result = replacing(qorinTraceScope, result, steps.selectI2CChannel(nBoardNo, kFrontEndChannel4));
    result = replacing(qorinTraceScope, result, steps.initPCA9554(nBoardNo, 0, kFrontEndChannel4, 0, 0));
    result = replacing(qorinTraceScope, result, frontEndBlock(qorinTraceScope, nBoardNo));
    result = replacing(qorinTraceScope, result, steps.updateResCMR(nBoardNo, board_init::kAllChannels));
    return counterDacs(nBoardNo, result, [&](int32_t running, int32_t step) { return replacing(qorinTraceScope, running, step); });
}

// The CMR trims come from the base EEPROM document: one AD5245 value per AI channel, written
// while bits 12-13 of that channel's port are set. Every port ends as it was read.
int32_t initQorin_7368dACC(int nBoardNo)
{
    QORIN_TRACE_SCOPE(3, " int nBoardNo = {},", nBoardNo);
    QORIN_LOG_FUNC_CALL();
    board_init::IfInitSteps& steps = board_init::initSteps();
    // This sequence mixes two rules: merge goes through combineResult, replacing through
    // replaceResult. Exchanging one for the other can change the code that is returned.
    auto merge = [&](int32_t running, int32_t step) { return combined(qorinTraceScope, running, step); };
    int32_t result = accelerometerStart(qorinTraceScope, nBoardNo);
    result = replacing(qorinTraceScope, result, frontEndBlock(qorinTraceScope, nBoardNo));
    result = replacing(qorinTraceScope, result, steps.selectI2CChannel(nBoardNo, kFrontEndChannel4));
    result = replacing(qorinTraceScope, result, steps.initPCA9554(nBoardNo, 0, kFrontEndChannel4, 0, 0));
    // Here each write's own code is folded, unlike the first block, where frontEndBlock answers
    // one ERR_SET_VALUE for all four.
    for (const RegisterWrite& write : kFrontEndWrites)
        result = merge(result, steps.writeReg8(nBoardNo, write.device, write.reg, write.value));
    result = replacing(qorinTraceScope, result, steps.selectI2CChannel(nBoardNo, board_init::kBoardChannel10));

    const int channels = board_init::aiChannels(nBoardNo);
    // aiChannels never answers below 0, so the cast cannot turn a negative count into a huge size.
    std::vector<uint16_t> saved(static_cast<size_t>(channels), 0);
    for (int i = 0; i < channels; ++i) {
        // This must stay a reference: the read on the next line fills the element, and a copy
        // taken here would still hold 0 when the output is computed.
        const uint16_t& port = saved[static_cast<size_t>(i)];
        result = merge(result, steps.getPCA9535Input(nBoardNo, i, board_init::kBoardChannel10, &saved[static_cast<size_t>(i)]));
        // All channels are disconnected before the first trim is written. A port read as 0x1234 is
        // written as 0x0234 here and as 0x3234 when its turn comes in the next loop.
        result = merge(result, steps.setPCA9535Output(nBoardNo, i, board_init::kBoardChannel10, port & ~kCmrBits));
    }
    for (int i = 0; i < channels; ++i) {
        const int port = saved[static_cast<size_t>(i)];
        // Every channel's value goes to the same potentiometer index, so these port bits alone
        // decide which channel is connected for the write.
        result = merge(result, steps.setPCA9535Output(nBoardNo, i, board_init::kBoardChannel10, port | kCmrBits));
        std::string text;
        // For board 3 and channel 0 the target is "BoardId03/BaseEEPROM/BaseCal/AI0/CMR".
        const int32_t read = steps.readXmlText(fmt::format("BoardId{:02d}/BaseEEPROM/BaseCal/AI{}/CMR", nBoardNo, i), "ID0", text);
        int32_t value = 0;
        // The text decides, not the read code: that code is merged only when the text parses,
        // otherwise ERR_INTERNAL_ERROR is merged and the potentiometer is not written.
        if (trimValue(text, value)) {
            result = merge(result, read);
            result = merge(result, steps.setAD5245(nBoardNo, kCmrPotentiometer, value));
        } else {
            QORIN_LOG_ERROR("CMR trim of AI{} is not a number: '{}'", i, text);
            result = combineResult(result, ERR_INTERNAL_ERROR);
        }
        // Runs after a bad trim as well, so this channel is disconnected before the next one is
        // connected.
        result = merge(result, steps.setPCA9535Output(nBoardNo, i, board_init::kBoardChannel10, port & ~kCmrBits));
    }
    for (int i = 0; i < channels; ++i)
        result = merge(result, steps.setPCA9535Output(nBoardNo, i, board_init::kBoardChannel10, saved[static_cast<size_t>(i)]));
    return counterDacs(nBoardNo, result, merge);
}
