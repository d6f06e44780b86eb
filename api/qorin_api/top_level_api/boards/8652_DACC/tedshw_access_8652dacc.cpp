/*
 * Puts a channel's front end into its state for a TEDS access and takes it out again, with one
 * saved port word shared by the two calls. prepareHardware fills that word from the port and
 * restoreHardware writes it back, so a restore belongs after a prepare of the same channel on the
 * same object. Both write the port twice with a 5 ms pause between, then switch the board's 1-Wire
 * path last. A failed step does not stop the sequence.
 */
#include "qorin_api/top_level_api/boards/8652_DACC/tedshw_access_8652dacc.h"

#include "qorin_api/log/api_trace.h"
#include "qorin_api/top_level_api/boards/73XX_FRONT_END/front_end_steps.h"
#include "qorin_api/low_level_api/board_plugins/plugin_support.h"
#include "qorin_api/top_level_api/i2c/port_expanders.h"
#include "qorin_api/units/configurable_sleep.h"
#include "qorin_api/units/result_merge.h"

namespace teds {
namespace {

using front_end_73xx::foldStep;
using front_end_73xx::logStep;

constexpr uint32_t kBoardSegment = 0x4000000;
constexpr int kPathExpander = 2;
constexpr int kOutputRegister = 1;
constexpr uint8_t kOneWirePathBit = 0x40;
constexpr uint16_t kKeptFilterBits = 0xCC00;
constexpr uint16_t kTedsFrontEnd = 0x1092; // range bits 1 and 7, current off, low switching bit
constexpr uint16_t kSwitchLowGroup = 0x1000;
constexpr uint16_t kSwitchHighGroup = 0x2000;
constexpr uint16_t kSwitchBits = 0x3000;
constexpr uint32_t kRangeGroupBit = 0x10000;
constexpr int kSwitchSettleMs = 5;

int writePort(int boardno, int aichnno, uint16_t word)
{
    return SetPCA9535OutputPort(boardno, aichnno, kBoardSegment, word);
}

// The board's 1-Wire path bit, the other bits of the register kept.
int switchOneWirePath(uni::log::TraceScopeBase& scope, int boardno, bool on)
{
    uint8_t byte = 0;
    const int read = GetPCA9554(boardno, kPathExpander, kBoardSegment, kOutputRegister, &byte);
    logStep(scope, read);
    // A positive result ends the switch before the write: byte may not hold the register, and
    // writing it back could change the other seven bits.
    if (read > 0)
        return read;
    byte = on ? static_cast<uint8_t>(byte | kOneWirePathBit) : static_cast<uint8_t>(byte & ~kOneWirePathBit);
    return foldStep(scope, read, SetPCA9554(boardno, kPathExpander, kBoardSegment, kOutputRegister, byte));
}

} // namespace

int32_t TEDSHWAccess_8652dacc::prepareHardware(int boardno, int aichnno)
{
    QORIN_TRACE_SCOPE(3, " int boardno = {}, int aichnno = {},", boardno, aichnno);
    if (const int invalid = board_plugins::checkBoardAndChannel(boardno, aichnno); invalid != 0)
        return invalid;
    uint16_t port = 0;
    const int read = GetPCA9535InputPort(boardno, aichnno, kBoardSegment, &port);
    int result = foldStep(qorinTraceScope, 0, read);
    if (read == 0)
        savedPortWord = port;
    // Of the saved port only the filter bits go in: 0xF49D gives 0xC400 | 0x1092 = 0xD492, and the
    // second write adds the saved switching bits for 0xF492.
    const auto tedsWord = static_cast<uint16_t>((savedPortWord & kKeptFilterBits) | kTedsFrontEnd);
    result = foldStep(qorinTraceScope, result, writePort(boardno, aichnno, tedsWord));
    SleepMs(kSwitchSettleMs);
    result = foldStep(qorinTraceScope, result,
                      writePort(boardno, aichnno, static_cast<uint16_t>(tedsWord | (savedPortWord & kSwitchBits))));
    return combineResult(result, switchOneWirePath(qorinTraceScope, boardno, false));
}

int32_t TEDSHWAccess_8652dacc::restoreHardware(int boardno, int aichnno)
{
    QORIN_TRACE_SCOPE(3, " int boardno = {}, int aichnno = {},", boardno, aichnno);
    if (const int invalid = board_plugins::checkBoardAndChannel(boardno, aichnno); invalid != 0)
        return invalid;
    // The range group is bit 16 of the control word, which a 16-bit port cannot return, so it
    // comes from the board record. With 0x0309C there and the same port saved, 0x109C goes out
    // first and 0x309C after the pause.
    const uint32_t lastControlWord = board_plugins::recordOf(boardno).m_ai_control_words.at(static_cast<size_t>(aichnno));
    const uint16_t groupSwitch = lastControlWord < kRangeGroupBit ? kSwitchLowGroup : kSwitchHighGroup;
    int result = foldStep(qorinTraceScope, 0,
                          writePort(boardno, aichnno, static_cast<uint16_t>((savedPortWord & ~kSwitchBits) | groupSwitch)));
    SleepMs(kSwitchSettleMs);
    result = foldStep(qorinTraceScope, result, writePort(boardno, aichnno, savedPortWord));
    return combineResult(result, switchOneWirePath(qorinTraceScope, boardno, true));
}

uint32_t TEDSHWAccess_8652dacc::getI2CChannel(int, int)
{
    return kBoardSegment;
}

} // namespace teds
