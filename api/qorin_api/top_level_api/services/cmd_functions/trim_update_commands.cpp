/*
 * Adjusts the CMR and C-trim of a board's AI channels with a routine picked by a key in the
 * board's XML setup. Each command reads its key under Updater and hands it to runKeyed, which
 * searches a table and runs either a routine written here or the named routines of the
 * board-family registry. The routines here that write values first call calibratedChannels for the
 * channel list and the check for the base EEPROM document, then look up each channel's calibration
 * node and write the value to the hardware. They differ in what a missing value does: stop, skip
 * the channel, or merge an error and go on.
 */
#include "qorin_api/top_level_api/services/cmd_functions/trim_update_commands.h"

#include "qorin_api/low_level_api/board/qorin_board.h"
#include "qorin_api/low_level_api/board_plugins/board_plugins.h"
#include "qorin_api/top_level_api/services/cmd_functions/cmd_frame.h"
#include "qorin_api/top_level_api/i2c/i2c_spi.h"
#include "qorin_api/top_level_api/i2c/port_expanders.h"
#include "qorin_api/top_level_api/i2c/potentiometers.h"
#include "qorin_api/top_level_api/parameters/param_text/ai_channel_index_list.h"
#include "qorin_api/top_level_api/updaters/param_update/param_update_channel_ai.h"
#include "qorin_api/units/result_merge.h"

#include <pugixml.hpp>
#include <strings.h>

#include <charconv>
#include <cstdint>
#include <string>
#include <vector>

namespace trim_update {
namespace {

constexpr uint32_t kPortExpanderWord = 0x4000000;
constexpr int kCmrPotentiometer = 1; // AD5245 index of the 8652 accelerometer board
constexpr int kMultiPotentiometer = 0x5C;
// 0x1000 + 0x2000, bits 12 and 13; the other 14 bits of a port must keep their saved state.
constexpr int kCmrBits = 0x3000;

// A family's updater-class routine: "<class>::<method>" (board, channel argument).
using Routine = std::function<int32_t(int, int)>;

// A row has its own routine, registry names, or neither. Neither means a known key that needs no
// work and answers 0, which an unknown key does not.
struct KeyedRoutine {
    const char* key;
    // Takes precedence: when set, classRoutines is not looked at.
    int (*own)(int, int);       // written here
    // Slots without a name are null by initialization and are skipped; a third name needs a larger
    // array.
    const char* classRoutines[2]; // or run from the board-family registry, in this order
};

// A name that no installed family registers is logged and answered with
// ERR_FUNCTION_NOT_IMPLEMENTED, which keeps it distinct from an unknown key, ERR_INTERNAL_ERROR.
int32_t runClassRoutine(const char* name, int board, int channel)
{
    QORIN_TRACE_SCOPE(3, " int boardno = {}, int channelno = {},", board, channel);
    const Routine routine =
        board_plugins::installedBoardPlugins()->routine(&board_plugins::BoardFamily::trimRoutines, name);
    if (routine) {
        const int32_t result = routine(board, channel);
        QN_CMD_LOG_RESULT(result);
        return result;
    }
    QORIN_LOG_ERROR("{}: no board family registers it, {}", name,
                    LookupErrorConstantText(ERR_FUNCTION_NOT_IMPLEMENTED));
    return ERR_FUNCTION_NOT_IMPLEMENTED;
}

// Keys are compared whole, so "ResCmrUpdate_73xx_POWER" does not catch the V2 key and the order of
// rows does not matter while the keys differ by more than case. The 73xx_MULTI row names two
// routines, and the gain one runs before the divider one.
const KeyedRoutine kCmrRoutines[] = {
    {"ResCmrUpdate_DACC", &Qorin8652dACC_UpdateCMR, {}},
    {"ResCmrUpdate_51XX", &QorinLV_UpdateCMR, {}},
    {"ResCmrUpdate_MULTI", &QORIN8652MULTI_UpdateCMR, {}},
    {"ResCmrUpdate_73xx_MULTI",
     nullptr,
     {"ChannelUpdateAI_HighSpeed_Multi::updateGainCompResCMR", "ChannelUpdateAI_HighSpeed_Multi::updateDividerCompResCMR"}},
    {"ResCmrUpdate_73xx_POWER", nullptr, {"ChannelUpdateAI_73xx_Power::updateCMR"}},
    {"ResCmrUpdate_73xx_POWER_V2", nullptr, {"ChannelUpdateAI_73xx_Power_V2::updateCMR"}},
    {"ResCmrUpdate_TIRVO", nullptr, {"ChannelUpdateAI_TIRVO::updateDividerCompResCMR"}},
    {"ResCmrUpdate_None", nullptr, {}},
};

// The 51XX row runs code written here and the None row does nothing; the others depend on what the
// installed board families register.
const KeyedRoutine kCTrimmRoutines[] = {
    {"CtrimmUpdate_51XX", &QorinLV_UpdateCTrimm, {}},
    {"CtrimmUpdate_73xx_POWER_Hf_Tune", nullptr, {"ChannelUpdateAI_73xx_Power::updateCTrimm"}},
    {"CtrimmUpdate_73xx_POWER_V2_Hf_Tune", nullptr, {"ChannelUpdateAI_73xx_Power_V2::updateCTrimm"}},
    {"CtrimmUpdate_73xx_MULTI_Hf_Tune", nullptr, {"ChannelUpdateAI_HighSpeed_Multi::updateDividerCompCapCMR"}},
    {"CtrimmUpdate_86XX_LV_ACC", nullptr, {"ChannelUpdateAI_86XX_LV_ACC::updateCTrimm"}},
    {"CtrimmUpdate_None", nullptr, {}},
};

// The routine the key names, matched ignoring case; ERR_INTERNAL_ERROR for an unknown key.
template <size_t N>
int32_t runKeyed(const KeyedRoutine (&table)[N], const char* key, int board, int channel)
{
    for (const KeyedRoutine& entry : table) {
        // The comparison covers blanks too, so a key with a trailing blank in the XML counts as
        // unknown.
        if (strcasecmp(entry.key, key) != 0)
            continue;
        if (entry.own != nullptr)
            return entry.own(board, channel);
        int32_t result = 0;
        // A failing routine does not keep the next one from running; combineResult folds their
        // codes into one.
        for (const char* name : entry.classRoutines)
            if (name != nullptr)
                result = combineResult(result, runClassRoutine(name, board, channel));
        return result;
    }
    return ERR_INTERNAL_ERROR;
}

// A signed decimal calibration value; `fallback` when the text holds no number.
int calibrationValue(const pugi::xml_node& node, int fallback)
{
    std::string_view text = node.text().get();
    // from_chars takes a minus sign but no plus, so "+12" is read as 12 only because the sign is
    // removed here. It does not skip blanks either: " 12" gives the fallback.
    if (!text.empty() && text.front() == '+')
        text.remove_prefix(1);
    int value = 0;
    // Parsing ends at the first character that is no digit and the rest is ignored, so "12.7"
    // gives 12. A number too large for int sets an error and gives the fallback, as do empty text
    // and plain words.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc {} && end != text.data() ? value : fallback;
}

pugi::xml_node baseSetup(int board)
{
    return qorin::cmd::boardOf(board)->getBaseBoardSetup();
}

// The AI channels a routine writes calibration values to; ERR_INTERNAL_ERROR, logged, when the
// board has no base EEPROM document to take them from.
template <class Scope>
int32_t calibratedChannels(Scope& qorinTraceScope, int board, int channel, std::vector<int32_t>& channels)
{
    // The list may come out empty, for example for a channel beyond the board; the callers' loops
    // then do nothing and the routine ends with 0.
    GetAIChannelIndexList(&channels, board, channel);
    if (qorin::cmd::boardOf(board)->getBaseEepromXml() != nullptr)
        return 0;
    // Logged here, so the callers return the code without logging it again.
    QN_CMD_LOG_RESULT(ERR_INTERNAL_ERROR);
    return ERR_INTERNAL_ERROR;
}

} // namespace
} // namespace trim_update

using namespace trim_update;

// nVal is the channel argument for the routine; the command number serves the trace only.
int CmdUpdateResCMR(int nBoardNo, int nCommandId, int nVal)
{
    QORIN_TRACE_SCOPE(3, QN_CMD_BOARD_COMMAND_VALUE, nBoardNo, nCommandId, nVal);
    QORIN_LOG_FUNC_CALL();
    // A board without a setup gives an empty node. Searching a path from an empty node is allowed
    // in pugixml and gives another empty node, so setup and key can be tested together below.
    const pugi::xml_node setup = baseSetup(nBoardNo);
    const pugi::xml_node key = setup.first_element_by_path("Updater/ResCmrUpdateType");
    if (!setup || !key)
        return 0;
    const int32_t result = runKeyed(kCmrRoutines, key.text().get(), nBoardNo, nVal);
    QN_CMD_LOG_RESULT(result);
    return result;
}

int CmdUpdateCTRIMM(int nBoardNo, int nCommandId, int nChannelNo)
{
    QORIN_TRACE_SCOPE(3, " int nBoardNo = {}, {},  int nChannelNo = {},", nBoardNo, nCommandId, nChannelNo);
    QORIN_LOG_FUNC_CALL();
    const pugi::xml_node setup = baseSetup(nBoardNo);
    // Setup and key are tested apart here because they differ in result: no setup gives 0, a setup
    // without the key gives ERR_TARGET_UNKNOWN.
    if (!setup)
        return 0;
    const pugi::xml_node key = setup.first_element_by_path("Updater/CtrimmUpdateType");
    const int32_t result = key ? runKeyed(kCTrimmRoutines, key.text().get(), nBoardNo, nChannelNo) : ERR_TARGET_UNKNOWN;
    QN_CMD_LOG_RESULT(result);
    return result;
}

// Bits 12-13 of a channel's PCA9535 port connect its AD5245 while the value is written; every
// port read at the start is written back at the end. A channel without its value stops the
// routine there: its port keeps the AD5245 connected and no port is written back.
int Qorin8652dACC_UpdateCMR(int boardno, int channelno)
{
    QORIN_TRACE_SCOPE(3, " int boardno = {}, int channelno = {},", boardno, channelno);
    QORIN_LOG_FUNC_CALL();
    // The codes of the bus calls in this routine are logged and not returned; its non-zero results
    // come from missing calibration data.
    QN_CMD_LOG_RESULT(I2C_SetChnClkSource(boardno, kPortExpanderWord));
    std::vector<int32_t> channels;
    if (const int32_t missing = calibratedChannels(qorinTraceScope, boardno, channelno, channels); missing != 0)
        return missing;
    // saved[i] is the port of channels[i], and every later write to that port starts from it.
    std::vector<uint16_t> saved(channels.size(), 0);
    // All channels are disconnected before the first is connected, since the potentiometer write
    // below names no channel and would reach whichever is connected. A port read as 0x10A5 is
    // written as 0x00A5 here and as 0x30A5 while connected.
    for (size_t i = 0; i < channels.size(); ++i) {
        QN_CMD_LOG_RESULT(GetPCA9535InputPort(boardno, channels[i], kPortExpanderWord, &saved[i]));
        QN_CMD_LOG_RESULT(SetPCA9535OutputPort(boardno, channels[i], kPortExpanderWord, saved[i] & ~kCmrBits));
    }
    for (size_t i = 0; i < channels.size(); ++i) {
        QN_CMD_LOG_RESULT(SetPCA9535OutputPort(boardno, channels[i], kPortExpanderWord, saved[i] | kCmrBits));
        const pugi::xml_node value = findChannelAINodeBase(boardno, channels[i]).first_element_by_path("CMR/ID0");
        if (!value) {
            QN_CMD_LOG_RESULT(ERR_INTERNAL_ERROR);
            return ERR_INTERNAL_ERROR;
        }
        // 128 stands in for a node whose text is no number; a missing node has already ended the
        // routine above.
        QN_CMD_LOG_RESULT(I2C_SetAD5245(boardno, kCmrPotentiometer, calibrationValue(value, 128)));
        // Disconnects this channel before the next one is connected, otherwise the next value
        // would reach both.
        QN_CMD_LOG_RESULT(SetPCA9535OutputPort(boardno, channels[i], kPortExpanderWord, saved[i] & ~kCmrBits));
    }
    // Restoring waits until all values are written: a saved port may have bits 12 and 13 set, and
    // putting it back earlier would reconnect that channel during later writes.
    for (size_t i = 0; i < channels.size(); ++i)
        QN_CMD_LOG_RESULT(SetPCA9535OutputPort(boardno, channels[i], kPortExpanderWord, saved[i]));
    return 0;
}

// Looks at neither the channel nor the EEPROM document. Its table row keeps ResCmrUpdate_51XX a
// known key that answers 0.
int QorinLV_UpdateCMR(int boardno, int channelno)
{
    QORIN_TRACE_SCOPE(3, " int boardno = {}, int channelno = {},", boardno, channelno);
    QORIN_LOG_FUNC_CALL();
    return 0;
}

int QORIN8652MULTI_UpdateCMR(int boardno, int channelno)
{
    QORIN_TRACE_SCOPE(3, " int boardno = {}, int channelno = {},", boardno, channelno);
    QORIN_LOG_FUNC_CALL();
    std::vector<int32_t> channels;
    if (const int32_t missing = calibratedChannels(qorinTraceScope, boardno, channelno, channels); missing != 0)
        return missing;
    int32_t result = 0;
    // A channel without a value does not end the loop: its error is merged into the result and the
    // remaining channels are still written.
    for (const int32_t channel : channels) {
        const pugi::xml_node value = findChannelAINodeBase(boardno, channel).first_element_by_path("CMR/ID0");
        // The channel is selected by the bit I2C_ChannelBit gives, so no port has to be switched
        // around the write. The fallback 64 applies to text that is no number, while a missing
        // node is an error.
        const int32_t written =
            value ? I2C_SetTPL0401A(boardno, kMultiPotentiometer, static_cast<int>(I2C_ChannelBit(static_cast<uint32_t>(channel))),
                                    calibrationValue(value, 64))
                  : ERR_INTERNAL_ERROR;
        QN_CMD_LOG_RESULT(written);
        result = combineResult(result, written);
    }
    return result;
}

int QorinLV_UpdateCTrimm(int boardno, int channelno)
{
    QORIN_TRACE_SCOPE(3, " int boardno = {}, int channelno = {},", boardno, channelno);
    QORIN_LOG_FUNC_CALL();
    std::vector<int32_t> channels;
    if (const int32_t missing = calibratedChannels(qorinTraceScope, boardno, channelno, channels); missing != 0)
        return missing;
    int32_t result = 0;
    for (const int32_t channel : channels) {
        const pugi::xml_node calibration = findChannelAINodeBase(boardno, channel);
        // No calibration node at all ends the routine, and channels earlier in the list keep what
        // was written to them.
        if (!calibration) {
            QN_CMD_LOG_RESULT(ERR_INTERNAL_ERROR);
            return ERR_INTERNAL_ERROR;
        }
        const pugi::xml_node value = calibration.first_element_by_path("CMRCap/ID0");
        if (!value) {
            // The error goes to the log only. The result is left alone, so a board on which no
            // channel has a value answers 0.
            QN_CMD_LOG_RESULT(ERR_INTERNAL_ERROR);
            continue;
        }
        const int32_t written = QorinLV_SetCTRIMM(boardno, channel, calibrationValue(value, 16));
        // A positive code ends the routine and is returned as ERR_INTERNAL_ERROR, with the code
        // itself in the log; zero or a negative code lets the loop go on.
        if (written > 0) {
            QN_CMD_LOG_RESULT(written);
            return ERR_INTERNAL_ERROR;
        }
        result = written;
    }
    return result;
}
