#pragma once

// The analog-input strategies of a board, chosen by keys below "BoardSetup/BaseBoard" of its
// property document ("Updater/AiUpdateType", "Updater/AdcEnUpdateType",
// "Updater/StreamDataEnUpdateType"): text trimmed, letter case ignored. The do-nothing updater
// and the FPGA's ADC-enable updaters are built here; any other value goes to the rows of the
// board-family registry (low_level_api/board_plugins/). A missing node or key, or a value no row
// answers, gives an empty pointer, without a log line. "Singleton not instantiated" without the
// board manager.

#include "qorin_api/low_level_api/board/backend_interfaces.h"

#include <cstdint>
#include <memory>
#include <string>

namespace paramupdateai {

// The updater of boards whose analog inputs need no writes: every update answers 0.
class ChannelUpdateAI_None : public IfChannelUpdate {
public:
    explicit ChannelUpdateAI_None(int boardNo) : boardNo_(boardNo) {}
    int initHardwareInfo() override { return 0; }
    int updateSpecialGain(int) override { return 0; }
    int updateSpecialOffset(int) override { return 0; }
    int updateChannel(int) override { return 0; }
    int postUpdateChannel(int) override { return 0; }
    int finalizeUpdate() override { return 0; }
    int updateDataPathDependencies(int) override { return 0; }
    int getBoardNo() override { return boardNo_; }
    int clearPendingUpdates() override { return 0; }
    bool updateWhenDisabled(int) override { return false; }
    int updateShuntResistance(tagBOARD_AI_CHANNEL_PROP&) override { return 0; }
    int updateEffectiveDelayCompensation(int, tagBOARD_AI_CHANNEL_PROP&) override { return 0; }
    int updateDigitalFilters(int) override { return 0; }
    bool determineCoupling(int) override { return false; }

private:
    int boardNo_;
};

} // namespace paramupdateai

std::shared_ptr<paramupdateai::IfChannelUpdate> createChannelUpdateAI(int board);
std::shared_ptr<paramupdateai::IfUpdateAdcEn> createUpdateAdcEn(int board);
std::shared_ptr<paramupdateai::IfUpdateStreamDataEn> createUpdateStreamDataEn(int board);
// Empty at once for a board above 128 (taken unsigned), even without the board manager.
std::shared_ptr<param_update_ao_pattern::IfUpdateAOPattern> createUpdateAOPattern(uint32_t board);
std::shared_ptr<paramupdateao_const_value::IfUpdateAoConstValue> createUpdateAoConstValue(uint32_t board);
