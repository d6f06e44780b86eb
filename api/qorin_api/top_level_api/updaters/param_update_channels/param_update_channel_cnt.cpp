/*
 * Programs the counter channels: input selection, counting mode and trigger levels.
 * ParamUpdateChannelCNT walks the selected channels and calls updateCntRegister, which reads both
 * registers of a channel, merges the stored settings into them and writes back what differs.
 * SetThresholdTrigger follows and chooses a level routine by the update type in the board's XML
 * setup. Depending on the type, levels go to comparator registers, go through calibration to DACs
 * on the I2C bus, or are not written. After the channels, the numbers of used main and sub
 * counters go to the channel configuration.
 */
#include "qorin_api/top_level_api/updaters/param_update_channels/param_update_channel_cnt.h"

#include "qorin_api/log/api_trace.h"
#include "qorin_api/log/result_log.h"
#include "qorin_api/low_level_api/board/board_backends.h"
#include "qorin_api/low_level_api/board/qorin_board.h"
#include "qorin_api/low_level_api/board_device/board_registers.h"
#include "qorin_api/low_level_api/board_mgr/qorin_board_mgr.h"
#include "qorin_api/low_level_api/device_functions.h"
#include "qorin_api/low_level_api/device_table.h"
#include "qorin_api/low_level_api/driver_status.h"
#include "qorin_api/top_level_api/i2c/dac_drivers.h"
#include "qorin_api/top_level_api/i2c/i2c_spi.h"
#include "qorin_api/top_level_api/i2c/port_expanders.h"
#include "qorin_api/top_level_api/parameters/param_text/target_parse.h"
#include "qorin_api/top_level_api/updaters/param_update_channels/cnt_trigger_levels.h"
#include "qorin_api/top_level_api/updaters/param_update_channels/counter_code_maps.h"
#include "qorin_api/top_level_api/updaters/param_update_channels/update_services.h"
#include "qorin_api/top_level_api/parameters/sim_config/api_configuration.h"

#include <boost/algorithm/string/predicate.hpp>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>

#include <fmt/format.h>

using param_update_channels::updateServices;

namespace cnt_update_detail {

// Settings flags are compared with exactly this value, so any other number counts as off.
constexpr int32_t kTrue = 1;
constexpr uint32_t kBar = 1;

// Counter settings codes.
enum CntMode : int32_t { Events = 1, GatedEvents, Period, PulseWidth, TwoPulseEdgeSep, Encoder, UpDown };
enum CntReset : int32_t { ResetFalse = 0, ResetTrue, ResetOnReStart, ResetOnSignal };
enum CntSourceSub : int32_t { EventMain = 0, TimeMain, EncoderMain, SourceSubAuto };
constexpr int32_t kModeSubTwoPulseEdgeSep = 1;

// Group membership is looked up only for TARGET_INDEX_GROUP. A request that matches no channel is
// no error here; the caller then has nothing to do.
bool selectsChannel(const QorinDeviceRecord& record, int request, int channel)
{
    if (request == channel || request == TARGET_INDEX_ALL)
        return true;
    return request == TARGET_INDEX_GROUP &&
           std::find(record.m_cnt_group.begin(), record.m_cnt_group.end(), channel) != record.m_cnt_group.end();
}

// The result is a two-bit code that composeMode places at bit 9; 0 stands for an unknown
// Source_Sub. In the automatic case the main mode decides, so PulseWidth gives 2, Encoder 3 and
// Events 1.
uint32_t subCounterInput(const QorinCounterChannelBlock& s)
{
    switch (s.Source_Sub) {
    case EventMain:
        return 1;
    case TimeMain:
        return 2;
    case EncoderMain:
        return 3;
    case SourceSubAuto:
        if (s.Mode == Period || s.Mode == PulseWidth || s.Mode == TwoPulseEdgeSep)
            return 2;
        return s.Mode == Encoder ? 3 : 1;
    default:
        return 0;
    }
}

// Keeps the top byte of the register as read and rebuilds the lower 24 bits: input B in bits 0-7,
// Z in 8-15, A in 16-23.
uint32_t composeSel(int board, int channel, const QorinCounterChannelBlock& s, uint32_t read, bool acqRunning)
{
    uint32_t sel = read & 0xFF000000U;
    sel |= uint32_t {getCntInputSelect(board, channel, static_cast<uint32_t>(s.Source_A),
                                       static_cast<uint32_t>(s.Inverted_A))}
           << 16;
    sel |= getCntInputSelect(board, channel, static_cast<uint32_t>(s.Source_B), static_cast<uint32_t>(s.Inverted_B));
    // With Mode_Sub 1 the stored Z source is used only for a reset by signal; otherwise the input
    // is selected as not used.
    const uint8_t z = s.Mode_Sub == kModeSubTwoPulseEdgeSep && s.Reset != ResetOnSignal
                          ? getCntInputSelect(board, channel, static_cast<uint32_t>(kParamNotUsed), 0)
                          : getCntInputSelect(board, channel, static_cast<uint32_t>(s.Source_Z),
                                              static_cast<uint32_t>(s.Inverted_Z));
    sel |= uint32_t {z} << 8;
    // Bits 26 and 27 enable the main and sub counter. During an acquisition they stay as they were
    // read, so a settings update neither starts nor stops a counter.
    if (!acqRunning) {
        sel &= ~(3U << 26);
        sel |= (s.used == kTrue ? 1U << 26 : 0U) | (s.subCounterUsed == kTrue ? 1U << 27 : 0U);
    }
    return sel;
}

// Starting from the kept bits, each field is ORed into a cleared place. Events counting up without
// a reset gives 1 | 15 << 2 = 0x3D.
uint32_t composeMode(const QorinCounterChannelBlock& s, uint32_t read)
{
    uint32_t mode = read & 0xFE008000U; // bits 15 and 25-31 are not ours
    if (s.CountDown != kTrue)
        mode |= 1U;
    mode |= uint32_t {getCntModeCode(s)} << 2;
    // UpDown has the same mode code 15 as Events, and bit 1 is what tells them apart: counting up
    // gives 0x3F instead of 0x3D.
    if (s.Mode == UpDown)
        mode |= 1U << 1;
    // These reset bits concern only an encoder that is reset by a signal; EncoderReset 0x11 sets
    // both bit 7 and bit 8.
    if (s.Mode == Encoder && s.Reset == ResetOnSignal) {
        mode |= 1U << 6;
        if (s.EncoderReset == 0x01 || s.EncoderReset == 0x11)
            mode |= 1U << 7;
        if (s.EncoderReset == 0x10 || s.EncoderReset == 0x11)
            mode |= 1U << 8;
    }
    if (s.Reset == ResetOnReStart)
        mode |= 1U << 13;
    if (s.Reset == ResetTrue)
        mode |= 1U << 14;
    mode |= uint32_t {getCntFilterCode(s.Filter_A)} << 22;
    mode |= uint32_t {getCntFilterCode(s.Filter_B)} << 16;
    mode |= uint32_t {getCntFilterCode(s.Filter_Z)} << 19;
    if (s.subCounterUsed == kTrue) {
        // The mask holds Mode_Sub to bits 11 and 12, clear of the reset bits at 13 and 14.
        mode |= (static_cast<uint32_t>(s.Mode_Sub) & 3U) << 11;
        mode &= ~(3U << 18);
        mode |= subCounterInput(s) << 9;
    }
    return mode;
}

// Whole values of a calibration formula: truncated toward zero, saturated at the int range,
// and 0 for a slope that is not finite.
int calibratedCode(double value)
{
    if (!std::isfinite(value))
        return 0;
    // Limiting must come before the cast, because converting a double outside the int range is
    // undefined in C++.
    const double limited = std::clamp(value, static_cast<double>(std::numeric_limits<int>::min()),
                                      static_cast<double>(std::numeric_limits<int>::max()));
    return static_cast<int>(std::trunc(limited));
}

// One calibration number: ID<n> of a target read through the parameter core.
int readCalValue(const std::string& target, const std::string& item, double* value)
{
    std::string text;
    const int result = updateServices().InternalGetParamXML_str(target, item, text);
    // On failure the caller's number is left as it was. Text that does not start with a number
    // reads as 0 without an error.
    if (result == 0)
        *value = std::strtod(text.c_str(), nullptr);
    return result;
}

// Reads both ID0 and ID1; the first failure is logged and answered.
int readCalPair(const std::string& target, double* first, double* second)
{
    // ID1 is not read once ID0 has failed, so after an error one or both outputs still hold their
    // old values.
    for (auto [item, out] : {std::pair {"ID0", first}, std::pair {"ID1", second}}) {
        const int result = readCalValue(target, item, out);
        if (result != 0) {
            QN_CMD_LOG_RESULT(result);
            return result;
        }
    }
    return 0;
}

// Each code has its low nine bits clear and therefore converts to float without rounding, which
// makes the exact comparison reliable. CheckThreshHold leaves such levels unadjusted.
bool isSpecialLevel(float value)
{
    for (uint32_t code : {0x7ffff200U, 0x7ffff400U, 0x7ffff800U, 0x7ffffc00U})
        if (value == static_cast<float>(code))
            return true;
    return false;
}

// Writes both comparator levels of every signal source the family's table holds.
int writeComparators(int board, const param_update_channels::SignalLevelRegisterTable& table)
{
    const QorinDeviceRecord& record = *deviceRecord(board);
    int result = 0;
    for (const auto& [name, level] : record.m_trigger_levels) {
        // The record may hold signal names this board family has no comparator for; they are
        // skipped before their registers are looked up.
        if (!table.contains(name))
            continue;
        // The first number of the pair is the threshold, the second the retrigger level. A failed
        // write is remembered, but the remaining comparators are still written.
        if (!BoardRegisterWrite(board, kBar, table.thresholdRegister(name), comparatorLevelCode(level.first)))
            result = ERR_SET_VALUE;
        if (!BoardRegisterWrite(board, kBar, table.retriggerRegister(name), comparatorLevelCode(level.second)))
            result = ERR_SET_VALUE;
    }
    QN_CMD_LOG_RESULT(result);
    return result;
}

// Both DAC channels at one address: threshold on A, retrigger on B. The last failure counts.
int writeDacPair(int board, int address, int threshold, int retrigger)
{
    int result = 0;
    for (auto [dacChannel, code] : {std::pair {0, threshold}, std::pair {1, retrigger}}) {
        // dacWord brings the calibrated code into the converter's range first, so callers may pass
        // any int.
        const int r = I2C_SetAD5627R(board, address, dacChannel, dacWord(code), 1);
        if (r != 0) {
            QN_CMD_LOG_RESULT(r);
            result = r;
        }
    }
    return result;
}

// Selects the shared part of the I2C bus, as opposed to the bit 16 + n that UpdateCNTQorin_CNT
// uses for the devices of channel n.
constexpr uint32_t kCommonI2cChannel = 0x4000000;
constexpr int kHighPassExpander = 6;

using LevelRoutine = int (*)(int, int);
struct LevelRoutineRow {
    const char* key;
    LevelRoutine routine;
};
// Connects the update type in the board setup with its level routine. A type without a row makes
// SetThresholdTrigger fail with ERR_INTERNAL_ERROR, so a board without adjustable levels needs a
// row with a routine that does nothing.
constexpr LevelRoutineRow kLevelRoutines[] = {
    {"CntUpdate_Base", UpdateCNTQorin_Base},
    {"CntUpdate_STD", UpdateCNTQorin_Base},
    {"CntUpdate_DI", UpdateCNTQorin_Base},
    {"CntUpdate_DACC", UpdateCNTQorin_dACC},
    {"CntUpdate_CAN", UpdateCNTQorin_CAN},
    {"CntUpdate_CNT", UpdateCNTQorin_CNT},
    {"CntUpdate_73xx_MULTI", UpdateCNTQorin_HighSpeed_Multi},
    {"CntUpdate_86XX_LV_ACC", UpdateCNTQorin_86XX_LV_ACC},
    {"CntUpdate_7324_DLV", UpdateCNTQorin_7324_dLV},
    {"CntUpdate_CC2", UpdateCNTQorin_CC2},
    {"CntUpdate_NONE", UpdateCNTQorin_None},
};

} // namespace cnt_update_detail

using namespace cnt_update_detail;

// The code is the position in the list plus one: 0.1 gives 1, 5.0 gives 5, 100.0 gives 7. Any
// other value, such as 0.3, gives 0. The list has to be float like the setting, since 0.1 as a
// double would never compare equal.
uint8_t getCntFilterCode(float filter)
{
    static constexpr float kFilters[] = {0.1F, 0.2F, 0.5F, 1.0F, 5.0F, 10.0F, 100.0F};
    for (size_t i = 0; i < std::size(kFilters); ++i)
        if (filter == kFilters[i])
            return static_cast<uint8_t>(i + 1);
    return 0;
}

// Gives a four-bit code that composeMode shifts to bits 2-5. For the three time measurements the
// lowest bit of the code carries RepeatLastValue, for instance 6 or 7 for Period.
uint8_t getCntModeCode(const QorinCounterChannelBlock& s)
{
    const bool repeat = s.RepeatLastValue == kTrue;
    switch (s.Mode) {
    case Events:
    case GatedEvents:
        return s.Reset == ResetOnSignal ? 14 : 15;
    case Period:
        return repeat ? 7 : 6;
    case PulseWidth:
        return repeat ? 5 : 4;
    case TwoPulseEdgeSep:
        return repeat ? 9 : 8;
    case Encoder:
        // An EncoderMode outside 0 to 2 takes code 3.
        return s.EncoderMode >= 0 && s.EncoderMode <= 2 ? static_cast<uint8_t>(s.EncoderMode) : 3;
    case UpDown:
        return 15;
    default:
        return 0;
    }
}

// Looks the source up in the backend's map for this channel and ORs in the inversion bits. A
// missing backend, an unknown source and an unknown inversion code each give 0, without an error
// to the caller.
uint8_t getCntInputSelect(int nBoardNo, int nChannelNo, uint32_t source, uint32_t inversion)
{
    const auto backends = QorinBoardMgr::instance()->getBoard(nBoardNo)->getBackends();
    const auto backend = backends != nullptr ? backends->getChannelUpdateCnt() : nullptr;
    if (backend == nullptr)
        return 0;
    const param_update_cnt::SourceSelectMap sources = backend->getSourceSelectMap(nChannelNo);
    const auto entry = sources.find(source);
    if (entry == sources.end())
        return 0;
    // A final entry is complete by itself, so the inversion setting is ignored for it.
    if (entry->second.final)
        return entry->second.code;
    const param_update_cnt::InversionMap inversions = backend->getInversionMap(nChannelNo);
    const auto inverted = inversions.find(inversion);
    return inverted != inversions.end() ? static_cast<uint8_t>(entry->second.code | inverted->second) : 0;
}

// Both registers are read before either is written, so a failed read leaves the channel untouched.
// The board and channel numbers must be valid, as the record is used without a check.
int updateCntRegister(int nBoardNo, int nChannelNo)
{
    QorinBoard* board = QorinBoardMgr::instance()->getBoard(nBoardNo);
    const QorinDeviceRecord& record = *deviceRecord(nBoardNo);
    // Registers lie four bytes apart: channel 2 has its selection at 0x4008 and its mode at
    // 0x4048. On TAT_PELTRA the channels from 4 on are moved up by 0x10, so channel 4 is at 0x4020
    // and 0x4060.
    const uint32_t cntSel = (board->getBoardType() == TAT_PELTRA && nChannelNo >= 4 ? 0x4010U : 0x4000U) +
                            4U * static_cast<uint32_t>(nChannelNo);
    const uint32_t cntMode = cntSel + 0x40;
    QORIN_TRACE_SCOPE(3, " int nBoardNo = {}, int nChannelNo = {},", nBoardNo, nChannelNo);

    uint32_t readSel = 0;
    uint32_t readMode = 0;
    if (DevRegisterRead(record.DrvHandle, kBar, cntSel, &readSel) != ApiSuccess ||
        DevRegisterRead(record.DrvHandle, kBar, cntMode, &readMode) != ApiSuccess) {
        QN_CMD_LOG_RESULT(ERR_GET_VALUE);
        return ERR_GET_VALUE;
    }
    const QorinCounterChannelBlock& settings = record.m_counter_channels.at(static_cast<size_t>(nChannelNo));
    const uint32_t dataSel = composeSel(nBoardNo, nChannelNo, settings, readSel, record.m_acq_running != 0);
    const uint32_t dataMode = composeMode(settings, readMode);
    QORIN_LOG_DEBUG(" uint32 CNT_SEL = 0x{:08X},", cntSel);
    QORIN_LOG_DEBUG(" uint32 data_sel = 0x{:08X},", dataSel);
    QORIN_LOG_DEBUG(" uint32 CNT_MODE = 0x{:08X},", cntMode);
    QORIN_LOG_DEBUG(" uint32 data_mode = 0x{:08X},", dataMode);

    // A word equal to the one read is not written again. If the selection write fails, the mode
    // write and the trigger levels are skipped.
    if ((dataSel != readSel && DevRegisterWrite(record.DrvHandle, kBar, cntSel, dataSel) != ApiSuccess) ||
        (dataMode != readMode && DevRegisterWrite(record.DrvHandle, kBar, cntMode, dataMode) != ApiSuccess)) {
        QN_CMD_LOG_RESULT(ERR_SET_VALUE);
        return ERR_SET_VALUE;
    }
    // The levels are set even when both registers were already up to date, because a level change
    // does not show in these two words.
    const int levels = SetThresholdTrigger(nBoardNo, nChannelNo);
    QN_CMD_LOG_RESULT(levels);
    return levels;
}

// A failing channel does not stop the others, and the last error is returned. A channel number
// outside the board's count selects nothing and returns 0.
int ParamUpdateChannelCNT(int nBoardNo, int nChannelNo)
{
    QORIN_TRACE_SCOPE(3, " int nBoardNo = {}, int nChannelNo = {},", nBoardNo, nChannelNo);
    if (!isDeviceTableIndex(nBoardNo)) {
        QN_CMD_LOG_RESULT(ERR_BOARD_NOT_FOUND);
        return ERR_BOARD_NOT_FOUND;
    }
    const QorinDeviceRecord& record = *deviceRecord(nBoardNo);
    const int count = record.m_channel_counts.cnt;
    int result = 0;
    bool processed = false;
    for (int i = 0; i < count && i < kCounterChannelBlocks; ++i) {
        if (!selectsChannel(record, nChannelNo, i))
            continue;
        // The flag stays set: a channel changed once is written by every later update.
        if (!apiRuntimeSettings().forceUpdateCnt && record.cntChanged[static_cast<size_t>(i)] != 1)
            continue;
        processed = true;
        const int r = updateCntRegister(nBoardNo, i);
        if (r != 0) {
            QN_CMD_LOG_RESULT(r);
            result = r;
        }
    }
    // With no channel written, the channel configuration is left alone as well.
    if (!processed)
        return result;

    // The totals cover all counter channels of the board, not just the updated ones, because the
    // configuration is set for the whole board.
    param_update_channels::BOARD_CHANNEL_CONFIG main {0, 4};
    param_update_channels::BOARD_CHANNEL_CONFIG sub {0, 4};
    for (int i = 0; i < count && i < kCounterChannelBlocks; ++i) {
        const QorinCounterChannelBlock& s = record.m_counter_channels[static_cast<size_t>(i)];
        main.count += s.used == kTrue ? 1 : 0;
        sub.count += s.subCounterUsed == kTrue ? 1 : 0;
    }
    const int config = updateServices().updateChannelConfig(nBoardNo, 1, main, sub);
    if (config != 0) {
        // A configuration error takes precedence over an earlier channel error, which has already
        // been logged.
        QN_CMD_LOG_RESULT(config);
        return config;
    }
    return result;
}

int CheckThreshHold(float* out, float Threshold, float ReTrigger)
{
    // A threshold that is not above the retrigger level is replaced by twice that level: 1.0 with
    // 1.5 becomes 3.0, while 2.0 with 1.5 stays. Written as !(a > b), the test also catches a NaN
    // threshold. The special codes are exempt.
    const bool special = isSpecialLevel(Threshold) || isSpecialLevel(ReTrigger);
    *out = !special && !(Threshold > ReTrigger) ? 2.0F * ReTrigger : Threshold;
    return 0;
}

// Maps 0 to 100 linearly onto the signed 32-bit range, with 50 in the middle: 50 gives 0, 100
// gives 0x7FFFFFFF and 0 gives -2147483647, which is 0x80000001 as a register word.
uint32_t comparatorLevelCode(float level)
{
    constexpr double kFull = 2147483647.0;
    const double code = static_cast<double>(level) / 50.0 * kFull - kFull;
    // A level far outside the range is cut at the 64-bit range instead of being undefined.
    if (!std::isfinite(code))
        return 0;
    // The limit lies just inside the int64 range, which keeps the cast defined. The low 32 bits of
    // the result are then returned.
    const double limited = std::clamp(code, -9.2e18, 9.2e18);
    return static_cast<uint32_t>(static_cast<uint64_t>(static_cast<int64_t>(limited)));
}

// Keeps the upper twelve bits of a 16-bit word. 0x1234 becomes 0x1230, a negative code 0, and
// 70000 is cut to 0xFFF0.
int dacWord(int code)
{
    return std::clamp(code, 0, 0xFFF0) & 0xfff0;
}

// Sets the trigger levels of one channel without looking at its change flag. The update type is
// read from the board setup at each call and compared without regard to case.
int SetThresholdTrigger(int nBoardNo, int nChannelNo)
{
    QORIN_TRACE_SCOPE(3, " int nBoardNo = {}, int nChannelNo = {},", nBoardNo, nChannelNo);
    if (!isDeviceTableIndex(nBoardNo)) {
        QN_CMD_LOG_RESULT(ERR_BOARD_NOT_FOUND);
        return ERR_BOARD_NOT_FOUND;
    }
    // The record holds counter channels 0 to 15 only.
    if (nChannelNo < 0 || nChannelNo >= kCounterChannelBlocks) {
        QN_CMD_LOG_RESULT(ERR_CNT_CHANNEL_NOT_VALID);
        return ERR_CNT_CHANNEL_NOT_VALID;
    }
    const pugi::xml_node key = QorinBoardMgr::instance()->getBoard(nBoardNo)->getBaseBoardSetup().first_element_by_path(
        "Updater/CntUpdateType");
    // A setup without an update type is an error; boards without levels have to name one of the
    // routines that do nothing.
    if (!key)
        return ERR_INTERNAL_ERROR;
    const std::string text = key.text().get();
    for (const LevelRoutineRow& row : kLevelRoutines)
        if (boost::algorithm::iequals(text, row.key))
            return row.routine(nBoardNo, nChannelNo);
    return ERR_INTERNAL_ERROR;
}

// Goes through all counter channels, changed or not, and continues after a failure; the last error
// is returned. On boards whose routine rewrites all comparators, each pass repeats the same
// writes.
int SetThresholdTriggerALLDAC(int nBoardNo)
{
    QORIN_TRACE_SCOPE(3, " int nBoardNo = {},", nBoardNo);
    const QorinDeviceRecord* record = deviceRecord(nBoardNo);
    if (record == nullptr)
        return ERR_BOARD_NOT_FOUND;
    int result = 0;
    for (int i = 0; i < record->m_channel_counts.cnt && i < kCounterChannelBlocks; ++i) {
        const int r = SetThresholdTrigger(nBoardNo, i);
        if (r != 0) {
            QN_CMD_LOG_RESULT(r);
            result = r;
        }
    }
    return result;
}

// Produces level routines that only trace the call and answer success. They stay separate
// functions so that each type appears under its own name in the trace.
#define QN_NO_LEVEL_ROUTINE(name)                                                                        \
    int name(int nBoardNo, int nChannelNo)                                                                \
    {                                                                                                     \
        QORIN_TRACE_SCOPE(3, " int nBoardNo = {}, int nChannelNo = {},", nBoardNo, nChannelNo);           \
        return 0;                                                                                         \
    }
QN_NO_LEVEL_ROUTINE(UpdateCNTQorin_Base)
QN_NO_LEVEL_ROUTINE(UpdateCNTQorin_None)
QN_NO_LEVEL_ROUTINE(UpdateCNTQorin_CC2)
QN_NO_LEVEL_ROUTINE(UpdateCNTQorin_CAN)
QN_NO_LEVEL_ROUTINE(UpdateCNTQorin_7324_dLV)
#undef QN_NO_LEVEL_ROUTINE

// Every call rewrites all comparators of the board; the channel does not matter.
int UpdateCNTQorin_HighSpeed_Multi(int nBoardNo, int nChannelNo)
{
    QORIN_TRACE_SCOPE(3, " int nBoardNo = {}, int nChannelNo = {},", nBoardNo, nChannelNo);
    return writeComparators(nBoardNo, param_update_channels::signalLevelRegisters73xxMulti());
}

// Board-wide like UpdateCNTQorin_HighSpeed_Multi, just with the register table of this family; the
// channel number is only traced.
int UpdateCNTQorin_86XX_LV_ACC(int nBoardNo, int nChannelNo)
{
    QORIN_TRACE_SCOPE(3, " int nBoardNo = {}, int nChannelNo = {},", nBoardNo, nChannelNo);
    return writeComparators(nBoardNo, param_update_channels::signalLevelRegisters86xxLvAcc());
}

// Converts both levels to DAC codes along a straight line through two calibration points, (r0, c0)
// and (r1, c1) for the threshold. With points (0, 100) and (10, 1100) the slope is 100, and a
// level of 2.5 gives 350. The outputs are assigned only after all four pairs have been read.
int QorinCNT_SetThresholdRetrigger(int nBoardNo, int nChannelNo, float Threshold, float ReTrigger, int* DACThreshold,
                                   int* DACReTrigger)
{
    QORIN_TRACE_SCOPE(3, " int nBoardNo = {}, int nChannelNo = {}, float Threshold = {:f}, float ReTrigger = {:f},",
                      nBoardNo, nChannelNo, Threshold, ReTrigger);
    // The board number is padded to two digits in the target path, so board 3 reads from
    // BoardId03.
    const std::string base = fmt::format("BoardId{:02d}/BaseEEPROM/", nBoardNo);
    double r0 = 0, r1 = 0, c0 = 0, c1 = 0, q0 = 0, q1 = 0, d0 = 0, d1 = 0;
    for (auto [target, first, second] :
         {std::tuple {base + "CalMethod/CNT_Threshold/Table", &r0, &r1},
          std::tuple {fmt::format("{}BaseCal/CNT{}/Threshold", base, nChannelNo), &c0, &c1},
          std::tuple {base + "CalMethod/CNT_ReTrigger/Table", &q0, &q1},
          std::tuple {fmt::format("{}BaseCal/CNT{}/ReTrigger", base, nChannelNo), &d0, &d1}}) {
        if (const int result = readCalPair(target, first, second); result != 0)
            return result;
    }
    // Two equal reference values divide by zero; the resulting infinity or NaN is turned into code
    // 0 by calibratedCode.
    const double s = (c1 - c0) / (r1 - r0);
    const double t = (d1 - d0) / (q1 - q0);
    *DACThreshold = calibratedCode(c0 - r0 * s + Threshold * s);
    *DACReTrigger = calibratedCode(d0 - q0 * t + ReTrigger * t);
    return 0;
}

// Differs from QorinCNT_SetThresholdRetrigger in that the calibration depends on the input range.
// A range element is searched first, and its name then forms part of the calibration targets.
int QorindACC_SetThresholdRetrigger(int nBoardNo, int nChannelNo, float Range, float Threshold_volt,
                                    float ReTrigger_volt, int* DACThreshold, int* DACReTrigger)
{
    QORIN_TRACE_SCOPE(3, " int nBoardNo = {}, int nChannelNo = {}, float Range = {:f}, float Threshold_volt = {:f}, "
                         "float ReTrigger_volt = {:f},",
                      nBoardNo, nChannelNo, Range, Threshold_volt, ReTrigger_volt);
    const std::string base = fmt::format("BoardId{:02d}/BaseEEPROM/", nBoardNo);
    const std::string rangeTable = base + "CalMethod/CNT_Threshold/Range";
    // The first range element not above Range; the table may end before one is found, then
    // its last element is used.
    std::string element;
    double v = 0;
    for (int i = 0; i <= 10; ++i) {
        const std::string item = fmt::format("ID{}", i);
        double value = 0;
        const int result = readCalValue(rangeTable, item, &value);
        // An unknown target marks the end of the table and is no failure; any other error ends the
        // conversion.
        if (result == ERR_TARGET_UNKNOWN)
            break;
        if (result != 0) {
            QN_CMD_LOG_RESULT(result);
            return result;
        }
        element = item;
        v = value;
        // The first match wins, which picks the right range only if the table descends. With 10,
        // 5, 1 and a Range of 5, ID0 is passed over and ID1 is taken.
        if (v <= static_cast<double>(Range))
            break;
    }
    if (element.empty()) {
        QN_CMD_LOG_RESULT(ERR_TARGET_UNKNOWN);
        return ERR_TARGET_UNKNOWN;
    }
    // A range value of 0 would make the slope below divide by zero, so ID8 stands in for it.
    if (v == 0) {
        element = "ID8";
        if (const int result = readCalValue(rangeTable, element, &v); result != 0) {
            QN_CMD_LOG_RESULT(result);
            return result;
        }
    }
    double c0 = 0, c1 = 0, d0 = 0, d1 = 0, fullScale = 0;
    const std::string channelRange = fmt::format("{}BaseCal/CNT{}/Range/{}/", base, nChannelNo, element);
    if (const int result = readCalPair(channelRange + "Threshold", &c0, &c1); result != 0)
        return result;
    // The retrigger full scale comes from a table of its own but uses the element found for the
    // threshold, so both tables must list their ranges in the same order.
    if (const int result = readCalValue(base + "CalMethod/CNT_ReTrigger/Range", element, &fullScale); result != 0) {
        QN_CMD_LOG_RESULT(result);
        return result;
    }
    if (const int result = readCalPair(channelRange + "ReTrigger", &d0, &d1); result != 0)
        return result;
    // The lines through (v, c0), (0, c1) and (R, d0), (0, d1).
    const double s = (c1 - c0) / (0 - v);
    // With a full scale of 10 and calibration codes 60000 and 30000 the slope is 3000, and a
    // retrigger level of 5 gives 60000 - 30000 + 15000 = 45000.
    const double t = (d1 - d0) / (0 - fullScale);
    *DACThreshold = calibratedCode(c0 - v * s + Threshold_volt * s);
    *DACReTrigger = calibratedCode(d0 - fullScale * t + ReTrigger_volt * t);
    return 0;
}

// Calibrates both levels, writes them to the channel's own DAC and then sets the channel's
// high-pass switch on the shared port expander.
int UpdateCNTQorin_CNT(int nBoardNo, int nChannelNo)
{
    QORIN_TRACE_SCOPE(3, " int nBoardNo = {}, int nChannelNo = {},", nBoardNo, nChannelNo);
    const QorinCounterChannelBlock& s = deviceRecord(nBoardNo)->m_counter_channels.at(static_cast<size_t>(nChannelNo));
    float threshold = 0;
    CheckThreshHold(&threshold, s.Threshold, s.ReTrigger);
    int dacThreshold = 0;
    int dacRetrigger = 0;
    // Without calibration nothing of this channel is written.
    if (const int cal = QorinCNT_SetThresholdRetrigger(nBoardNo, nChannelNo, threshold, s.ReTrigger, &dacThreshold,
                                                       &dacRetrigger);
        cal != 0) {
        QN_CMD_LOG_RESULT(cal);
        return cal;
    }
    int result = 0;
    // Logs a failure and keeps it as the result, but lets the remaining steps run; the last
    // failure is returned.
    const auto step = [&](int r) {
        if (r != 0) {
            QN_CMD_LOG_RESULT(r);
            result = r;
        }
    };
    // Bit 16 + n connects the devices of channel n, 0x40000 for channel 2. This must precede the
    // DAC write, since the same address 24 is used for every channel.
    step(I2C_SetChnClkSource(nBoardNo, (1U << nChannelNo) << 16));
    step(writeDacPair(nBoardNo, 24, dacThreshold, dacRetrigger));
    // The bus goes back to the shared part even after a failed DAC write, because the expander is
    // addressed there.
    step(I2C_SetChnClkSource(nBoardNo, kCommonI2cChannel));
    uint8_t highPass = 0;
    // One byte holds the switches of several channels, so it is read, changed in one bit and
    // written back.
    const int read = GetPCA9554(nBoardNo, kHighPassExpander, kCommonI2cChannel, 1, &highPass);
    step(read);
    // The switches of the other channels are unknown when the byte could not be read.
    if (read != 0)
        return result;
    if (s.HPFilter_Val_A != 0.0F) // NaN counts as on
        highPass = static_cast<uint8_t>(highPass | (1U << nChannelNo));
    else if (nChannelNo <= 5)
        highPass = static_cast<uint8_t>(highPass & ~(1U << nChannelNo));
    step(SetPCA9554(nBoardNo, kHighPassExpander, kCommonI2cChannel, 1, highPass));
    return result;
}

// Works out the levels in volts first, limited by the hardware range and the external checks, then
// converts and writes them. Any failure before the conversion is complete leaves the DACs
// unchanged.
int UpdateCNTQorin_dACC(int nBoardNo, int nChannelNo)
{
    QORIN_TRACE_SCOPE(3, " int nBoardNo = {}, int nChannelNo = {},", nBoardNo, nChannelNo);
    const QorinDeviceRecord& record = *deviceRecord(nBoardNo);
    // A channel beyond the board's count has no DAC to set, which counts as success.
    if (nChannelNo >= record.m_channel_counts.cnt || nChannelNo >= kCounterChannelBlocks)
        return 0;
    const auto backends = QorinBoardMgr::instance()->getBoard(nBoardNo)->getBackends();
    const auto cal = backends != nullptr ? backends->getCalAccess() : nullptr;
    _sValNode range;
    const int ranged = cal != nullptr ? cal->getHWRange(nBoardNo, nChannelNo, cal::eHWRBASECAL, range)
                                      : static_cast<int>(ERR_BOARD_TYPE_NOT_VALID);
    if (ranged != 0) {
        QN_CMD_LOG_RESULT(ranged);
        return ranged;
    }
    // An ID of -1 means that no range was found; 0.0 is then passed on, and the range search
    // treats it like any other value.
    const float rangeValue = range.ID == -1 ? 0.0F : range.fVal;
    const QorinCounterChannelBlock& s = record.m_counter_channels[static_cast<size_t>(nChannelNo)];
    // Preset with the stored threshold, so there is a defined level to go on with whatever the
    // ignored check result was.
    float limited = s.Threshold;
    (void)CheckThresholdExtDep(nBoardNo, nChannelNo, &limited, s.Threshold);
    float threshold = limited;
    CheckThreshHold(&threshold, limited, s.ReTrigger);
    // The retrigger check gets the stored threshold, not the limited or adjusted one, so its
    // outcome does not depend on the steps above.
    float retrigger = s.ReTrigger;
    (void)CheckRetriggerExtDep(nBoardNo, nChannelNo, &retrigger, s.Threshold, s.ReTrigger);
    int dacThreshold = 0;
    int dacRetrigger = 0;
    if (const int cal = QorindACC_SetThresholdRetrigger(nBoardNo, nChannelNo, rangeValue, threshold, retrigger,
                                                        &dacThreshold, &dacRetrigger);
        cal != 0) {
        QN_CMD_LOG_RESULT(cal);
        return cal;
    }
    int result = 0;
    // Unlike UpdateCNTQorin_CNT, the DACs sit on the shared bus part and are told apart by
    // address: 24 for channel 0, 30 for the others. A failed switch is logged, and the write is
    // tried regardless.
    if (const int r = I2C_SetChnClkSource(nBoardNo, kCommonI2cChannel); r != 0) {
        QN_CMD_LOG_RESULT(r);
        result = r;
    }
    // writeDacPair has already logged its failures, so the result is only taken over here.
    if (const int r = writeDacPair(nBoardNo, nChannelNo == 0 ? 24 : 30, dacThreshold, dacRetrigger); r != 0)
        result = r;
    return result;
}
