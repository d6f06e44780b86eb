#pragma once

// The analog-input strategies of a board, chosen by keys below "BoardSetup/BaseBoard" of its
// property document ("Updater/AiUpdateType", "Updater/AdcEnUpdateType",
// "Updater/StreamDataEnUpdateType"): text trimmed, letter case ignored, first match in table
// order. A missing node or key or an unknown text gives an empty pointer, without a log line.
// "Singleton not instantiated" without the board manager.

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

// Stand-in: the board plug-ins replace it. The board-family updaters a key names by class
// name ("ChannelUpdateAI_7324_dV_16chn", "UpdateAdcEnTirvoUpdater", ...), the 47xx analog-output
// updater's three views and the 47xx stream-data-enable updater. The stand-in builds none.
class IfAiUpdaterPlugins {
public:
    virtual ~IfAiUpdaterPlugins() = default;
    virtual std::shared_ptr<IfChannelUpdate> createChannelUpdater(const std::string& className, int board) = 0;
    virtual std::shared_ptr<IfUpdateAdcEn> createAdcEnUpdater(const std::string& className, int board) = 0;
    virtual std::shared_ptr<IfUpdateStreamDataEn> createStreamDataEnUpdater(int board) = 0;
    virtual std::shared_ptr<param_update_ao_pattern::IfUpdateAOPattern> createAOPatternUpdater(int board) = 0;
    virtual std::shared_ptr<paramupdateao_const_value::IfUpdateAoConstValue> createAoConstValueUpdater(int board) = 0;
};

IfAiUpdaterPlugins& aiUpdaterPlugins();
// Installs (nullptr: the stand-in) and answers the previous one (null for the stand-in).
IfAiUpdaterPlugins* setAiUpdaterPlugins(IfAiUpdaterPlugins* plugins);

// The class name of the channel updater / ADC-enable updater a key text selects; empty for
// none. Exposed for the board plug-ins and the tests.
std::string channelUpdaterClassFor(const std::string& key);
std::string adcEnUpdaterClassFor(const std::string& key);

} // namespace paramupdateai

std::shared_ptr<paramupdateai::IfChannelUpdate> createChannelUpdateAI(int board);
std::shared_ptr<paramupdateai::IfUpdateAdcEn> createUpdateAdcEn(int board);
std::shared_ptr<paramupdateai::IfUpdateStreamDataEn> createUpdateStreamDataEn(int board);
// Empty at once for a board above 128 (taken unsigned), even without the board manager.
std::shared_ptr<param_update_ao_pattern::IfUpdateAOPattern> createUpdateAOPattern(uint32_t board);
std::shared_ptr<paramupdateao_const_value::IfUpdateAoConstValue> createUpdateAoConstValue(uint32_t board);
