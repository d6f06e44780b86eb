/*
 * Builds the two register words of the board counter from its stored settings, writes them, and
 * then reports the counter's use to the channel configuration. ParamUpdateChannelBdCNT is the
 * entry: it checks the request and the change flag, and findStrategy picks the update routine
 * named in the board's XML setup. The generic routine takes the input bytes from a selector table
 * and the mode word from composeBdMode. Both words are composed from scratch rather than merged
 * with the register contents, except for the enable bits during an acquisition.
 */
#include "qorin_api/top_level_api/updaters/param_update_channels/param_update_channel_bd_cnt.h"

#include "qorin_api/log/api_trace.h"
#include "qorin_api/log/result_log.h"
#include "qorin_api/low_level_api/board/qorin_board.h"
#include "qorin_api/low_level_api/board_mgr/qorin_board_mgr.h"
#include "qorin_api/low_level_api/device_functions.h"
#include "qorin_api/low_level_api/device_table.h"
#include "qorin_api/low_level_api/driver_status.h"
#include "qorin_api/top_level_api/parameters/param_text/target_parse.h"
#include "qorin_api/top_level_api/updaters/param_update_channels/param_update_channel_cnt.h"
#include "qorin_api/top_level_api/updaters/param_update_channels/update_services.h"
#include "qorin_api/top_level_api/parameters/sim_config/api_configuration.h"

#include <boost/algorithm/string/predicate.hpp>

#include <algorithm>
#include <iterator>
#include <string>

namespace bd_cnt_update_detail {

constexpr uint32_t kNotUsed = static_cast<uint32_t>(kParamNotUsed);
constexpr uint32_t kBoardCntSel = 0x60;
constexpr uint32_t kBoardCntMode = 0x64;
constexpr uint32_t kFpgaTempSensor = 7936;
constexpr uint32_t kFifo = 8192;

// A fixed row answers its selector unchanged; the others get their inversion bits added in
// lookupBdCntInputSelector. Selectors are not unique: 3840 and 7680 both give 15, and 8448 to
// 10240 reuse 0 to 7, so the table cannot be read backwards.
constexpr BdCntInputSelector kSelectors[] = {
    {12, 0x40, true},    {240, 0x00, true},   {kNotUsed, 0x40, true}, {255, 0, false},    {256, 1, false},
    {512, 2, false},     {768, 3, false},     {1024, 4, false},       {1280, 5, false},   {1536, 6, false},
    {1792, 7, false},    {2048, 8, false},    {2304, 9, false},       {2560, 10, false},  {2816, 11, false},
    {3328, 13, false},   {3584, 14, false},   {3840, 15, false},      {7680, 15, false},  {4096, 16, false},
    {4352, 17, false},   {4608, 18, false},   {5120, 20, false},      {5632, 22, false},  {5888, 23, false},
    {6144, 24, false},   {6400, 25, false},   {6656, 26, false},      {6912, 27, false},  {7168, 28, false},
    {7424, 29, false},   {8448, 0, false},    {8704, 1, false},       {8960, 2, false},   {9216, 3, false},
    {9472, 4, false},    {9728, 5, false},    {9984, 6, false},       {10240, 7, false},  {kFpgaTempSensor, 0, true},
    {kFifo, 0, true},
};

enum BdCntMode : int32_t { BdEvents = 1, BdGatedEvents, BdPeriod, BdPulseWidth, BdTwoPulseEdgeSep, BdEncoder, BdUpDown };
enum BdCntReset : int32_t { BdResetTrue = 1, BdResetOnReStart = 2, BdResetOnSignal = 3 };

// Yields the low nine bits of the mode word, which composeBdMode extends. The largest result is
// 0x1CD, from an encoder with every reset bit, so bits 9 and up stay free for the caller.
uint32_t bdModeBits(const QorinCounterChannelBlock& s)
{
    // Bit 0 means counting up; a CountDown value other than 1 counts up as well.
    const uint32_t up = s.CountDown == 1 ? 0U : 1U;
    const uint32_t repeat = s.RepeatLastValue == 1 ? 0x04U : 0U;
    switch (s.Mode) {
    case BdEvents:
        return (s.Reset == BdResetOnSignal ? 0x38U : 0x3CU) + up;
    case BdGatedEvents:
        return 0x3CU + up;
    case BdUpDown:
        return 0x3EU + up;
    case BdPeriod:
        return 0x19U + repeat;
    case BdPulseWidth:
        return 0x11U + repeat;
    case BdTwoPulseEdgeSep:
        return 0x21U + repeat;
    case BdEncoder: {
        static constexpr uint32_t kBdEncoderModes[] = {0x01, 0x05, 0x09};
        // The range check also guards the array index; an EncoderMode outside 0 to 2 takes 0x0D.
        uint32_t m = s.EncoderMode >= 0 && s.EncoderMode <= 2 ? kBdEncoderModes[s.EncoderMode] : 0x0DU;
        if (s.Reset == BdResetOnSignal) {
            m += 0x40;
            // Code 0x11 sets both reset bits. EncoderMode 1 with signal reset and EncoderReset
            // 0x11 gives 0x05 + 0x40 + 0x80 + 0x100 = 0x1C5.
            if (s.EncoderReset == 0x01 || s.EncoderReset == 0x11)
                m += 0x80;
            if (s.EncoderReset == 0x10 || s.EncoderReset == 0x11)
                m += 0x100;
        }
        return m;
    }
    default:
        return 0x01;
    }
}

// The fields are added, not ORed, which works because each has its own bits: 0-8 mode, 9-10 sub
// counter input, 11-12 sub mode, 13-14 reset, 16-24 filters. A new field must not overlap these,
// or the carry would corrupt its neighbours.
uint32_t composeBdMode(const QorinCounterChannelBlock& s)
{
    uint32_t mode = bdModeBits(s);
    const bool resetBySignal = s.Reset == BdResetOnSignal && (s.Mode == BdEvents || s.Mode == BdEncoder);
    if (!resetBySignal) {
        if (s.Reset == BdResetTrue)
            mode += 0x4000;
        else if (s.Reset == BdResetOnReStart)
            mode += 0x2000;
    }
    // A filter code runs from 0 to 7 and fills three bits. A Filter_A of 100.0 has code 7 and adds
    // 0x1C00000.
    mode += uint32_t {getCntFilterCode(s.Filter_A)} << 22;
    mode += uint32_t {getCntFilterCode(s.Filter_B)} << 16;
    mode += uint32_t {getCntFilterCode(s.Filter_Z)} << 19;
    if (s.subCounterUsed == 1) {
        // Without the mask a larger or negative Mode_Sub would spill into the reset bits above.
        mode += (static_cast<uint32_t>(s.Mode_Sub) & 3U) << 11;
        switch (s.Source_Sub) {
        case 0:
            mode += 0x200;
            break;
        case 1:
            mode += 0x400;
            break;
        case 2:
            mode += 0x600;
            break;
        case 3:
            // Source 3 derives the input from the main mode: the three time measurements take
            // input 2 (0x400), the encoder input 3 (0x600), the remaining modes input 1 (0x200).
            if (s.Mode == BdPeriod || s.Mode == BdPulseWidth || s.Mode == BdTwoPulseEdgeSep)
                mode += 0x400;
            else
                mode += s.Mode == BdEncoder ? 0x600 : 0x200;
            break;
        default:
            break;
        }
    }
    return mode;
}

using Strategy = int (*)(int, int);

// Answers success, so that a board with this strategy still gets its change flag cleared and its
// channel configuration sent.
int updateNothing(int, int)
{
    return 0;
}

constexpr std::pair<const char*, Strategy> kStrategies[] = {
    {"BdCntUpdate_51XX", updateBdCntQorinGeneric},       {"BdCntUpdate_DACC", updateBdCntQorinGeneric},
    {"BdCntUpdate_7324_DLV", updateBdCntQorinGeneric},   {"BdCntUpdate_73xx_MULTI", updateBdCntQorinGeneric},
    {"BdCntUpdate_73xx_POWER", updateBdCntQorinGeneric}, {"BdCntUpdate_AVALON_DEV", updateBdCntQorinGeneric},
    {"BdCntUpdate_Base", updateBdCntQorinGeneric},       {"BdCntUpdate_CNT", updateBdCntQorinGeneric},
    {"BdCntUpdate_DI", updateBdCntQorinGeneric},         {"BdCntUpdate_47xx_AO", updateBdCntQorinGeneric},
    {"BdCntUpdate_None", updateNothing},
};

// Null stands for a missing setup entry as well as for a name without a row in kStrategies; the
// caller turns both into ERR_BOARD_TYPE_NOT_VALID. Names are compared without regard to case.
Strategy findStrategy(int board)
{
    const QorinBoard* owner = QorinBoardMgr::instance()->getBoard(board);
    const pugi::xml_node key = owner->getBaseBoardSetup().first_element_by_path("Updater/BdCntUpdateType");
    if (!key)
        return nullptr;
    const std::string text = key.text().get();
    for (const auto& [name, strategy] : kStrategies)
        if (boost::algorithm::iequals(text, name))
            return strategy;
    return nullptr;
}

} // namespace bd_cnt_update_detail

using namespace bd_cnt_update_detail;

// The pointer refers to a constant table and stays valid for the whole run. count is written
// unconditionally and must not be null.
const BdCntInputSelector* bdCntInputSelectorTable(size_t* count)
{
    *count = std::size(kSelectors);
    return kSelectors;
}

// For a row that is not fixed, 0x80 says that an inversion was given and 0x40 that it is on.
// Source 512 has selector 2, so inverted 0 gives 0x82, inverted 1 gives 0xC2 and kNotUsed gives
// plain 2.
uint8_t lookupBdCntInputSelector(uint32_t source, uint32_t inverted)
{
    const auto row = std::find_if(std::begin(kSelectors), std::end(kSelectors),
                                  [source](const BdCntInputSelector& r) { return r.source == source; });
    // An unknown source is answered as if its selector were 0, the same bytes source 255 gets.
    if (row == std::end(kSelectors)) {
        if (inverted == kNotUsed)
            return 0;
        return inverted == 0 ? 0x80 : 0xC0;
    }
    if (row->fixed || inverted == kNotUsed)
        return row->selector;
    return static_cast<uint8_t>(row->selector | 0x80 | (inverted != 0 ? 0x40 : 0));
}

// nBoardNo must already be a checked table index, since the record is used without a test. The
// selection word holds input B in bits 0-7, Z in 8-15, A in 16-23 and the main and sub counter
// enables in bits 26 and 27.
int updateBdCntQorinGeneric(int nBoardNo, int nChannelNo)
{
    QORIN_TRACE_SCOPE(3, " int nBoardNo = {}, int nChannelNo = {},", nBoardNo, nChannelNo);
    if (nChannelNo != 0) {
        QN_CMD_LOG_RESULT(ERR_BOARDCNT_CHANNEL_NOT_VALID);
        return ERR_BOARDCNT_CHANNEL_NOT_VALID;
    }
    const QorinDeviceRecord& record = *deviceRecord(nBoardNo);
    const QorinCounterChannelBlock& s = record.m_board_counters[0];
    uint32_t sel = 0;
    if (record.m_acq_running != 0) {
        // The enable bits do not change while an acquisition runs.
        uint32_t current = 0;
        // A failed read ends the update before either register is touched.
        if (DevRegisterRead(record.DrvHandle, 1, kBoardCntSel, &current) != ApiSuccess) {
            QN_CMD_LOG_RESULT(ERR_INTERNAL_ERROR);
            return ERR_INTERNAL_ERROR;
        }
        sel = current & (3U << 26);
    } else {
        sel = (s.used == 1 ? 1U << 26 : 0U) | (s.subCounterUsed == 1 ? 1U << 27 : 0U);
    }
    sel |= uint32_t {lookupBdCntInputSelector(static_cast<uint32_t>(s.Source_A), static_cast<uint32_t>(s.Inverted_A))}
           << 16;
    sel |= lookupBdCntInputSelector(static_cast<uint32_t>(s.Source_B), static_cast<uint32_t>(s.Inverted_B));
    // With Mode_Sub 1 the stored Z source counts only if it resets the counter; otherwise Z takes
    // the kNotUsed row and its fixed selector 0x40.
    const uint8_t z = s.Mode_Sub == 1 && s.Reset != BdResetOnSignal
                          ? lookupBdCntInputSelector(kNotUsed, 0)
                          : lookupBdCntInputSelector(static_cast<uint32_t>(s.Source_Z), static_cast<uint32_t>(s.Inverted_Z));
    sel |= uint32_t {z} << 8;
    const auto sourceA = static_cast<uint32_t>(s.Source_A);
    // These two sources have selector 0, like source 240, so bit 31 has to tell them apart from
    // it.
    if (sourceA == kFpgaTempSensor || sourceA == kFifo)
        sel |= 1U << 31;
    const uint32_t mode = composeBdMode(s);

    QORIN_LOG_DEBUG(" uint32 BoardCNT_SEL = 0x{:08X},", kBoardCntSel);
    QORIN_LOG_DEBUG(" uint32 DataSel = 0x{:08X},", sel);
    QORIN_LOG_DEBUG(" uint32 BoardCNT_MODE = 0x{:08X},", kBoardCntMode);
    QORIN_LOG_DEBUG(" uint32 DataMode = 0x{:08X},", mode);
    // Two statements rather than one && expression, so the mode word is written even when the
    // first write fails.
    const bool selWritten = DevRegisterWrite(record.DrvHandle, 1, kBoardCntSel, sel) == ApiSuccess;
    const bool modeWritten = DevRegisterWrite(record.DrvHandle, 1, kBoardCntMode, mode) == ApiSuccess;
    if (!selWritten || !modeWritten) {
        QN_CMD_LOG_RESULT(ERR_SET_VALUE);
        return ERR_SET_VALUE;
    }
    return 0;
}

// Returns 0 without any action when channel 0 is not selected, or is neither flagged nor forced.
int ParamUpdateChannelBdCNT(unsigned nBoardNo, int nChannelNo)
{
    const int board = static_cast<int>(nBoardNo);
    QORIN_TRACE_SCOPE(3, " int nBoardNo = {}, int nChannelNo = {},", board, nChannelNo);
    if (!isDeviceTableIndex(board))
        return ERR_BOARD_NOT_FOUND;
    QorinDeviceRecord& record = *deviceRecord(board);
    const int count = record.m_channel_counts.boardCnt;
    const auto selects = [&](int i) {
        return i == nChannelNo || nChannelNo == TARGET_INDEX_ALL ||
               (nChannelNo == TARGET_INDEX_GROUP && std::find(record.m_board_cnt_group.begin(),
                                                              record.m_board_cnt_group.end(),
                                                              i) != record.m_board_cnt_group.end());
    };
    int result = 0;
    bool handled = false;
    // Only board-counter channel 0 exists in the hardware; other selected channels pass.
    if (count > 0 && selects(0) && (apiRuntimeSettings().forceUpdateBoardCnt || record.boardCntChanged[0] == 1)) {
        const Strategy strategy = findStrategy(board);
        // A missing strategy is handled like a failed update: it is logged, and the steps below
        // still run.
        const int r = strategy != nullptr ? strategy(board, 0) : static_cast<int>(ERR_BOARD_TYPE_NOT_VALID);
        if (r != 0) {
            QN_CMD_LOG_RESULT(r);
            result = r;
        }
        // Cleared after a failure too, so the same settings are not tried again until the flag is
        // set anew or updates are forced.
        record.boardCntChanged[0] = 0;
        handled = true;
    }
    if (!handled)
        return result;
    const QorinCounterChannelBlock& s = record.m_board_counters[0];
    // Main and sub counter each count as 0 or 1 here. The call is made even after a failed
    // register update, and its own error then replaces the earlier one.
    const int config = param_update_channels::updateServices().updateChannelConfig(
        board, 3, {s.used == 1 ? 1U : 0U, 4}, {s.subCounterUsed == 1 ? 1U : 0U, 4});
    if (config != 0) {
        QN_CMD_LOG_RESULT(config);
        result = config;
    }
    return result;
}
