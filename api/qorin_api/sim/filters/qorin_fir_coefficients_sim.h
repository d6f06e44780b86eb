#pragma once

#include "qorin_api/sim/if_qorin_sim.h"

#include <cstdint>
#include <map>
#include <vector>

#include <pugixml.hpp>

namespace sim {

class QorinBarSim;
class QorinBoardSim;

class IfQorinFIRCoefficientsSim {
public:
    virtual ~IfQorinFIRCoefficientsSim() = default;
    // Appends the recorded state below node and returns node.
    virtual pugi::xml_node exportState(pugi::xml_node node, uint32_t channelMask) = 0;
};

// The FIR coefficient memory of TAT_86XX_LV_ACC boards: records what the library's FIR
// loader writes through the coefficient window, per channel and stage. Filters nothing.
class QorinFIRCoefficientsSim : public IfQorinFIRCoefficientsSim, public IfQorinSim {
public:
    struct Entry {
        uint32_t offset = 0;
        uint32_t value = 0;
        bool operator==(const Entry&) const = default;
    };
    using Stage = std::vector<Entry>;

    void setBoard(QorinBoardSim* board);
    // At every opening of the board: hooks the registers on TAT_86XX_LV_ACC boards and empties
    // every stage.
    void installRegisters();
    // Reports every channel whatever the mask.
    pugi::xml_node exportState(pugi::xml_node node, uint32_t channelMask) override;

    // std::out_of_range for a channel or stage that is not there.
    const Stage& stage(uint32_t channel, uint32_t stage) const { return coefficients_.at(channel).at(stage); }

private:
    void removeObservers();
    // Raises std::out_of_range for an entry index past the stage's 128 words.
    void onDataWrite(QorinBarSim& bars, uint32_t bar, uint32_t offset, uint32_t value);
    void onPageWrite(QorinBarSim& bars, uint32_t bar, uint32_t offset, uint32_t value);
    void onSelectWrite(QorinBarSim& bars, uint32_t bar, uint32_t offset, uint32_t value);
    void onStrobeWrite(QorinBarSim& bars, uint32_t bar, uint32_t offset, uint32_t value);
    void onEnableWrite(QorinBarSim& bars, uint32_t bar, uint32_t offset, uint32_t value);
    bool isStageBitSet(uint32_t mask, uint32_t channel, uint32_t stage) const;

    QorinBoardSim* board_ = nullptr;
    QorinBarSim* banks_ = nullptr;
    uint32_t windowFirst_ = 0;
    uint32_t windowLast_ = 0;
    std::map<uint32_t, std::vector<Stage>> coefficients_;
    uint32_t page_ = 0;
    uint32_t pageWords_ = 0;
    uint32_t channelCount_ = 0;
    uint32_t stageCount_ = 0;
    uint32_t stageEntries_ = 0;
    uint32_t selectMask_ = 0;
    uint32_t enableMask_ = 0;
    uint32_t enableRegister_ = 0;
    uint32_t skipRegisterBase_ = 0;
};

} // namespace sim
