#pragma once

// What the board families' plug-ins share: the markers a float channel setting holds in place
// of a number, the board and record of a board number, a channel's settings and the analog
// updater of a board.

#include "qorin_api/low_level_api/ai_channel_prop.h"
#include "qorin_api/low_level_api/board/backend_interfaces.h"
#include "qorin_api/low_level_api/board/qorin_board.h"
#include "qorin_api/low_level_api/board_mgr/qorin_board_mgr.h"
#include "qorin_api/units/unit_registry.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>

namespace board_plugins {

inline constexpr float kNotUsedFloat = static_cast<float>(SYMBOL_PARAM_NOT_USED);
inline constexpr float kOffFloat = static_cast<float>(SYMBOL_OFF);
inline constexpr float kAutoFloat = static_cast<float>(SYMBOL_AUTO);

// "Singleton not instantiated" without the board manager.
inline QorinBoard& boardOf(int board)
{
    return *QorinBoardMgr::instance()->getBoard(board);
}

// Throws for a board that is not bound to a device: the strategies read every setting there.
inline QorinDeviceRecord& recordOf(int board)
{
    QorinDeviceRecord* record = boardOf(board).getDeviceRecord();
    if (record == nullptr)
        throw std::runtime_error("board without a device record");
    return *record;
}

// AC coupling of a channel whose high-pass setting is none of "Off", "PARAM_NOT_USED" and 0.
inline bool highPassCouplesAc(float hpfilterValue)
{
    return hpfilterValue != kOffFloat && hpfilterValue != kNotUsedFloat && hpfilterValue != 0.0F;
}

// The argument check of the AI updaters: ERR_BOARD_NOT_FOUND outside boards 0-128, else
// ERR_AI_CHANNEL_NOT_VALID outside channels 0-31, else 0.
int checkBoardAndChannel(int board, int channel);

// The AI channel's settings; the default record (mode "Calibration") for a board without a
// device record.
const tagBOARD_AI_CHANNEL_PROP& channelSettingsOf(int board, int channel);

// The board's analog channel updater; null without backends or updater.
std::shared_ptr<paramupdateai::IfChannelUpdate> analogUpdaterOf(int board);

// Replaces the mask's bits of a BAR register by value's: ERR_GET_VALUE, nothing written, when the
// read fails; ERR_INTERNAL_ERROR when the write is refused; else 0.
int replaceRegisterBits(int board, uint32_t bar, uint32_t offset, uint32_t mask, uint32_t value);

// A BAR register of a board by number, or nothing when the device layer does not answer the
// read (BoardRegisterRead's 0 cannot tell a failure from a cleared register).
std::optional<uint32_t> readRegister(int board, uint32_t bar, uint32_t offset);

} // namespace board_plugins
