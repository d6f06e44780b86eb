/*
 * Writes and reads digital potentiometers and drives the offset, gain and C-trim adjustments of an
 * amplifier channel. The AD5245 functions build raw transfers from Steps and repeat them through
 * runAttempts, while the TPL0401A write goes through the board's access object. The AD5245
 * functions select no channel, so setPoti selects one before it writes. Each trim write sends a
 * full expander word, taken from the control word in the device record with just the trim lines
 * changed. QorinLV_SetCTRIMM strings these writes into a pulse train and relies on its own
 * selection at the start.
 */
#include "qorin_api/top_level_api/i2c/potentiometers.h"

#include "qorin_api/low_level_api/board/backend_interfaces.h"
#include "qorin_api/low_level_api/device_table.h"
#include "qorin_api/top_level_api/i2c/i2c_spi.h"
#include "qorin_api/top_level_api/i2c/i2c_transfer.h"
#include "qorin_api/top_level_api/i2c/port_expanders.h"
#include "qorin_api/model/result_codes/api_error_code.h"
#include "qorin_api/units/configurable_sleep.h"

#include <optional>

namespace potentiometers_detail {

using i2c_transfer::logResultCode;
using i2c_transfer::Steps;

constexpr int kOffsetPoti = 0;
constexpr int kGainPoti = 1;
constexpr int kFrontEndExpander = 0x44;
constexpr uint32_t kTrimSelect = 0x10;
constexpr uint32_t kTrimStep = 0x20;

// The channel's front-end control word; nullopt for a channel beyond the record's blocks.
std::optional<uint32_t> frontEndWord(int board, int channel)
{
    // Looked up again on every call, so each trim write starts from the control word the record
    // holds at that moment.
    const QorinDeviceRecord* record = deviceRecord(board);
    // The negative test has to come before the cast below, which would turn -1 into a huge index.
    if (record == nullptr || channel < 0 || channel >= kAiChannelBlocks)
        return std::nullopt;
    return record->m_ai_control_words[static_cast<size_t>(channel)];
}

uint32_t channelWord(int channel)
{
    return I2C_ChannelBit(static_cast<uint32_t>(channel));
}

// The channel's potentiometer after its selection; a failed selection writes nothing.
int32_t setPoti(uni::log::TraceScopeBase& scope, int board, int channel, int poti, int value)
{
    // The test against 0 also stops on a negative result, a warning, so the potentiometer is
    // written only after a plain 0.
    const int32_t selected = I2C_SetChnClkSource(board, channelWord(channel));
    logResultCode(scope, selected);
    if (selected != 0)
        return selected;
    // The potentiometer number serves as the hardware address: 0 (offset) gives 0x58 and 1 (gain)
    // gives 0x5A. The write goes to the channel selected just above.
    const int32_t written = I2C_SetAD5245(board, poti, value);
    if (written > 0)
        logResultCode(scope, written);
    return written;
}

// The C-trim select line of the channel, with its expander selected in each attempt.
int32_t setTrimSelect(uni::log::TraceScopeBase& scope, int board, int channel, bool selected)
{
    // Checked before any transfer, so a channel without a control word causes no bus traffic.
    const std::optional<uint32_t> word = frontEndWord(board, channel);
    if (!word) {
        logResultCode(scope, ERR_INTERNAL_ERROR);
        return ERR_INTERNAL_ERROR;
    }
    // Only the select line is decided here; the step line, bit 5, goes out as the record has it,
    // whatever QorinLV_SetCTrimDat sent last. With a control word of 0x000103, selecting sends
    // 0x000113 and deselecting sends 0x000103.
    const uint32_t select = channelWord(channel);
    // Word 0 would write to whatever channel is selected now: refused as a selection.
    const int32_t result = select == 0 ? I2C_SetChnClkSource(board, select)
                                       : Set_TCA6424_Data(board, kFrontEndExpander, select,
                                                          selected ? *word | kTrimSelect : *word & ~kTrimSelect);
    logResultCode(scope, result);
    return result;
}

} // namespace potentiometers_detail

using namespace potentiometers_detail;

int32_t I2C_SetAD5245(int nBoardNo, int HWaddress, int S_RegVal)
{
    QORIN_TRACE_SCOPE(3, " int nBoardNo = {}, int HWaddress = {}, int S_RegVal = {},", nBoardNo, HWaddress, S_RegVal);
    QORIN_LOG_FUNC_CALL();
    // HWaddress 0 to 3 gives 0x58, 0x5A, 0x5C and 0x5E. Because the parts are joined by OR, 4 adds
    // bit 3, which 0x58 already has, and lands on 0x58 again.
    const uint32_t address = 0x58u | static_cast<uint32_t>(HWaddress) * 2;
    return i2c_transfer::runAttempts(qorinTraceScope, nBoardNo,
                                     {11, "I2C_SetAD5245 ok after retires: ", ERR_SET_VALUE}, [&] {
                                         return Steps(nBoardNo)
                                             .frame({address, 0x00, static_cast<uint32_t>(S_RegVal)})
                                             .result();
                                     });
}

int32_t I2C_GetAD5245(int nBoardNo, int HWaddress, int* R_RegVal)
{
    QORIN_TRACE_SCOPE(3, " int nBoardNo = {}, int HWaddress = {}, int* R_RegVal = {},", nBoardNo, HWaddress,
                      uni::log::pointee(R_RegVal));
    QORIN_LOG_FUNC_CALL();
    if (R_RegVal == nullptr)
        return ERR_PARAM_INVALID;
    // The write address with the read bit set: HWaddress 1 gives 0x5B where I2C_SetAD5245 uses
    // 0x5A.
    const uint32_t address = 0x59u | static_cast<uint32_t>(HWaddress) * 2;
    return i2c_transfer::runAttempts(qorinTraceScope, nBoardNo, {10, nullptr, ERR_GET_VALUE}, [&] {
        // A local byte takes the transfer, so an attempt that fails midway leaves the caller's
        // value alone.
        uint8_t wiper = 0;
        const int32_t result = Steps(nBoardNo).start(address).readStop(&wiper).result();
        if (result == 0)
            *R_RegVal = wiper;
        return result;
    });
}

int32_t I2C_SetTPL0401A(int nBoardNo, int dev_addr, int i2cclk, int i2c_val)
{
    QORIN_TRACE_SCOPE(3, " int nBoardNo = {}, int dev_addr = {}, int i2cclk = {}, int i2c_val = {},", nBoardNo, dev_addr,
                      i2cclk, i2c_val);
    QORIN_LOG_FUNC_CALL();
    const auto access = getBoardI2CAccess(nBoardNo);
    if (access == nullptr)
        return ERR_INTERNAL_ERROR;
    // The access object takes the 7-bit address, so the 8-bit form is shifted right: 0x7C becomes
    // 0x3E. The value goes to register 0, cut to its low byte.
    const int32_t result = access->writeRegister(static_cast<uint8_t>((dev_addr >> 1) & 0xFF),
                                                 static_cast<uint32_t>(i2cclk), 0, static_cast<uint8_t>(i2c_val & 0xFF));
    logResultCode(qorinTraceScope, result);
    return result;
}

int32_t QorinLV_SetGainPoti(int boardno, int channelno, int regval)
{
    QORIN_TRACE_SCOPE(4, " int boardno = {}, int channelno = {}, int regval = 0x{:08X},", boardno, channelno,
                      static_cast<uint32_t>(regval));
    return setPoti(qorinTraceScope, boardno, channelno, kGainPoti, regval);
}

int32_t QorinLV_SetOffsetPoti(int boardno, int channelno, int regval)
{
    QORIN_TRACE_SCOPE(4, " int boardno = {}, int channelno = {}, int regval = 0x{:08X},", boardno, channelno,
                      static_cast<uint32_t>(regval));
    return setPoti(qorinTraceScope, boardno, channelno, kOffsetPoti, regval);
}

int32_t QorinLV_SelectCTrimm(int boardno, int channelno)
{
    QORIN_TRACE_SCOPE(4, " int boardno = {}, int channelno = {},", boardno, channelno);
    return setTrimSelect(qorinTraceScope, boardno, channelno, true);
}

int32_t QorinLV_DeselectCTrimm(int boardno, int channelno)
{
    QORIN_TRACE_SCOPE(4, " int boardno = {}, int channelno = {},", boardno, channelno);
    return setTrimSelect(qorinTraceScope, boardno, channelno, false);
}

int32_t QorinLV_SetCTrimDat(int boardno, int channelno, bool high, bool selected)
{
    QORIN_TRACE_SCOPE(4, " int boardno = {}, int channelno = {}, int high = 0x{:08X}, int selected = 0x{:08X},", boardno,
                      channelno, uint32_t {high}, uint32_t {selected});
    const std::optional<uint32_t> word = frontEndWord(boardno, channelno);
    if (!word) {
        logResultCode(qorinTraceScope, ERR_INTERNAL_ERROR);
        return ERR_INTERNAL_ERROR;
    }
    // Both lines are rebuilt from the arguments, so nothing of their state in the record survives.
    // A control word of 0x000133 with high false and selected true goes out as 0x000113.
    const uint32_t lines = (high ? kTrimStep : 0u) | (selected ? kTrimSelect : 0u);
    // The 0 means no selection, so channelno picks only the control word; the caller must have
    // selected the same channel before.
    const int32_t result = Set_TCA6424_Data(boardno, kFrontEndExpander, 0, (*word & ~(kTrimStep | kTrimSelect)) | lines);
    logResultCode(qorinTraceScope, result);
    return result;
}

int32_t QorinLV_SetCTRIMM(int boardno, int channelno, int steps)
{
    QORIN_TRACE_SCOPE(4, " int boardno = {}, int channelno = {}, int steps = {},", boardno, channelno, steps);
    // Tested before the selection, so an invalid channel changes neither the multiplexer nor an
    // expander.
    if (!frontEndWord(boardno, channelno)) {
        logResultCode(qorinTraceScope, ERR_INTERNAL_ERROR);
        return ERR_INTERNAL_ERROR;
    }
    // The QorinLV_SetCTrimDat calls below select nothing themselves; without this step the first
    // one would write to whichever channel was in use.
    int32_t result = I2C_SetChnClkSource(boardno, channelWord(channelno));
    logResultCode(qorinTraceScope, result);
    if (result != 0)
        return result;
    // The first error stays; until one comes, each step's result replaces the one before.
    const auto step = [&](int32_t stepResult) {
        logResultCode(qorinTraceScope, stepResult);
        // Warnings and 0 are replaced, a positive code is kept: the results 0, 776, 0 leave 776.
        if (result <= 0)
            result = stepResult;
    };
    step(QorinLV_SetCTrimDat(boardno, channelno, false, false));
    step(QorinLV_SelectCTrimm(boardno, channelno));
    configurableSleep(1);
    // Each pulse is two writes, high then low, with the select line held, so 3 steps make 6
    // writes. A count of 0 or below sends no pulse, yet the trim is still selected and deselected.
    for (int pulse = 0; pulse < steps; ++pulse) {
        step(QorinLV_SetCTrimDat(boardno, channelno, true, true));
        step(QorinLV_SetCTrimDat(boardno, channelno, false, true));
    }
    // Runs after a failed pulse too, so that an error does not skip lowering the select line.
    step(QorinLV_DeselectCTrimm(boardno, channelno));
    return result;
}
