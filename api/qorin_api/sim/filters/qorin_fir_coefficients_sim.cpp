#include "qorin_api/sim/filters/qorin_fir_coefficients_sim.h"

#include "qorin_api/low_level_api/board_access/board_access.h"
#include "qorin_api/sim/filters/filter_register_maps.h"
#include "qorin_api/sim/qorin_board_sim.h"
#include "qorin_api/sim/register_report.h"

#include <stdexcept>
#include <string>

namespace sim {

namespace fir = filter_maps::fir;

void QorinFIRCoefficientsSim::setBoard(QorinBoardSim* board)
{
    board_ = board;
    banks_ = nullptr;
    windowFirst_ = 0;
    windowLast_ = 0;
    coefficients_.clear();
    page_ = 0;
}

void QorinFIRCoefficientsSim::removeObservers()
{
    for (uint32_t offset = fir::windowFirst; offset <= fir::enableRegister; offset += 4)
        banks_->removeObservers(QorinBarSim::bar1, offset, this);
}

void QorinFIRCoefficientsSim::installRegisters()
{
    banks_ = &board_->bars();
    removeObservers();
    if (boardAccess().getBoardType(static_cast<int>(board_->boardNumber())) == TAT_86XX_LV_ACC) {
        windowFirst_ = fir::windowFirst;
        windowLast_ = fir::windowLast;
        for (uint32_t offset = windowFirst_; offset <= windowLast_; offset += 4)
            banks_->addObserver(QorinBarSim::bar1, offset, this, &QorinFIRCoefficientsSim::onDataWrite);
        banks_->addObserver(QorinBarSim::bar1, fir::pageRegister, this, &QorinFIRCoefficientsSim::onPageWrite);
        banks_->addObserver(QorinBarSim::bar1, fir::selectRegister, this, &QorinFIRCoefficientsSim::onSelectWrite);
        banks_->addObserver(QorinBarSim::bar1, fir::strobeRegister, this, &QorinFIRCoefficientsSim::onStrobeWrite);
        banks_->addObserver(QorinBarSim::bar1, fir::enableRegister, this, &QorinFIRCoefficientsSim::onEnableWrite);
        enableRegister_ = fir::enableRegister;
        skipRegisterBase_ = fir::skipRegisterBase;
        pageWords_ = fir::pageWords;
        channelCount_ = fir::channelCount;
        stageCount_ = fir::stageCount;
        stageEntries_ = fir::stageEntries;
    }
    for (uint32_t channel = 0; channel < channelCount_; ++channel) {
        std::vector<Stage>& stages = coefficients_[channel];
        stages.resize(stageCount_);
        for (Stage& entries : stages)
            entries.clear();
    }
}

bool QorinFIRCoefficientsSim::isStageBitSet(uint32_t mask, uint32_t channel, uint32_t stage) const
{
    return ((mask >> (channel + fir::channelCount * stage)) & 1) != 0;
}

void QorinFIRCoefficientsSim::onDataWrite(QorinBarSim&, uint32_t, uint32_t offset, uint32_t value)
{
    const uint32_t word = (offset - windowFirst_) / 4;
    // One data write loads every selected stage alike.
    for (uint32_t channel = 0; channel < channelCount_; ++channel) {
        for (uint32_t stage = 0; stage < stageCount_; ++stage) {
            if (!isStageBitSet(selectMask_, channel, stage))
                continue;
            Stage& entries = coefficients_.at(channel).at(stage);
            if (entries.size() < stageEntries_)
                entries.resize(stageEntries_);
            const uint64_t index = static_cast<uint64_t>(page_) * pageWords_ + word;
            if (index >= stageEntries_)
                throw std::out_of_range("FIR coefficient index " + std::to_string(index) + " out of range");
            entries[index] = {offset, value};
        }
    }
}

void QorinFIRCoefficientsSim::onPageWrite(QorinBarSim&, uint32_t, uint32_t, uint32_t value)
{
    page_ = value;
}

void QorinFIRCoefficientsSim::onSelectWrite(QorinBarSim&, uint32_t, uint32_t, uint32_t value)
{
    selectMask_ = value;
}

void QorinFIRCoefficientsSim::onStrobeWrite(QorinBarSim&, uint32_t, uint32_t, uint32_t)
{
    // Data writes are recorded as they come; the load strobe adds nothing.
}

void QorinFIRCoefficientsSim::onEnableWrite(QorinBarSim&, uint32_t, uint32_t, uint32_t value)
{
    enableMask_ = value;
}

pugi::xml_node QorinFIRCoefficientsSim::exportState(pugi::xml_node node, uint32_t)
{
    describeRegister(node.append_child("Register"), enableRegister_, enableMask_);
    for (uint32_t channel = 0; channel < channelCount_; ++channel) {
        pugi::xml_node element = node.append_child("FIRCoefficients");
        element.append_attribute("Channel").set_value(channel);
        const std::vector<Stage>& stages = coefficients_.at(channel);
        for (uint32_t stage = 0; stage < stageCount_; ++stage) {
            pugi::xml_node stageNode = element.append_child("Stage");
            stageNode.append_attribute("Num").set_value(stage);
            stageNode.append_attribute("Bypass").set_value(isStageBitSet(enableMask_, channel, stage) ? "0" : "1");
            const Stage& entries = stages.at(stage);
            for (size_t k = 0; k < entries.size(); ++k) {
                pugi::xml_node entry = stageNode.append_child("Register");
                entry.append_attribute("index").set_value(static_cast<unsigned long long>(k));
                describeRegister(entry, entries[k].offset, entries[k].value);
            }
        }
        const uint32_t skipRegister = skipRegisterBase_ + 4 * channel;
        uint32_t skip = 0;
        banks_->readRegister(QorinBarSim::bar1, skipRegister, skip, true);
        pugi::xml_node skipper = node.append_child("FIRSkipper");
        skipper.append_attribute("Channel").set_value(channel);
        describeRegister(skipper.append_child("Register"), skipRegister, skip);
    }
    return node;
}

} // namespace sim
