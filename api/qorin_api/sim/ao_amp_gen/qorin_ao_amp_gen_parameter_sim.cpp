#include "qorin_api/sim/ao_amp_gen/qorin_ao_amp_gen_parameter_sim.h"

#include "qorin_api/model/config/qorin_config.h"
#include "qorin_api/low_level_api/board_access/board_access.h"
#include "qorin_api/sim/qorin_board_sim.h"
#include "qorin_api/sim/register_report.h"

#include <cstddef>
#include <string>

namespace sim {

uint32_t QorinAOAmpGenParameterSim::generatorParameters()
{
    using namespace ao_pattern_geometry;
    const QorinConfig& config = QorinConfig::instance();
    if (!config.contains(kSlotBytesKey) || !config.contains(kPhaseWidthKey))
        return defaultGeneratorParameters;
    // The table length is not masked: a length past 24 bits would run into the phase width.
    return pack({static_cast<uint32_t>(config.getInt(kSlotBytesKey)), static_cast<uint32_t>(config.getInt(kPhaseWidthKey))});
}

void QorinAOAmpGenParameterSim::setBoard(QorinBoardSim* board)
{
    board_ = board;
    banks_ = &board->bars();
    banks_->installHandler(QorinBarSim::bar1, generatorParameterRegister,
                           [](QorinBarSim&, uint32_t, uint32_t, uint32_t) { return generatorParameters(); });
}

void QorinAOAmpGenParameterSim::installRegisters()
{
    if (boardAccess().getBoardType(static_cast<int>(board_->boardNumber())) != TAT_47XX_AO) {
        banks_->removeHandler(QorinBarSim::bar1, generatorParameterRegister);
        return;
    }
    const auto hook = [this](uint32_t offset, void (QorinAOAmpGenParameterSim::*observer)(QorinBarSim&, uint32_t,
                                                                                           uint32_t, uint32_t)) {
        banks_->removeObservers(QorinBarSim::bar1, offset, this);
        banks_->addObserver(QorinBarSim::bar1, offset, this, observer);
    };
    hook(tableDataRegister, &QorinAOAmpGenParameterSim::onTableData);
    hook(parameterDataRegister, &QorinAOAmpGenParameterSim::onParameterData);
    for (uint32_t offset : tablePositionRegisters)
        hook(offset, &QorinAOAmpGenParameterSim::onTablePosition);
    for (uint32_t offset : parameterChannelRegisters)
        hook(offset, &QorinAOAmpGenParameterSim::onParameterChannel);
    sizeTable();
}

void QorinAOAmpGenParameterSim::onTableData(QorinBarSim&, uint32_t, uint32_t, uint32_t value)
{
    if (tablePosition_ >= lookUpTable_.size())
        return;
    lookUpTable_[tablePosition_++] = value;
}

void QorinAOAmpGenParameterSim::onParameterData(QorinBarSim&, uint32_t, uint32_t, uint32_t value)
{
    if (parameterChannel_ == unset)
        return;
    parameterSets_[parameterChannel_][nextParameter_] = value;
    nextParameter_ = static_cast<SqrTriParameters>((nextParameter_ + 1) % parameterNames.size());
}

void QorinAOAmpGenParameterSim::onTablePosition(QorinBarSim&, uint32_t, uint32_t, uint32_t value)
{
    // A load lays the table out by the geometry the register answers now, which its keys may
    // have changed since the board opened.
    sizeTable();
    tablePosition_ = value;
}

void QorinAOAmpGenParameterSim::sizeTable()
{
    // The memory holds what its slots hold and no more: laid out smaller, it gives back what the
    // larger one took.
    const size_t entries = ao_pattern_geometry::unpack(generatorParameters()).slotBytes;
    if (entries < lookUpTable_.size()) {
        std::vector<uint32_t>(lookUpTable_.begin(), lookUpTable_.begin() + static_cast<std::ptrdiff_t>(entries))
            .swap(lookUpTable_);
        return;
    }
    lookUpTable_.reserve(entries);
    lookUpTable_.resize(entries);
}

void QorinAOAmpGenParameterSim::onParameterChannel(QorinBarSim&, uint32_t, uint32_t, uint32_t value)
{
    const uint64_t channel = value >> 2;
    nextParameter_ = TRI_EN_FALL_SHIFT_RISE_SHIFT;
    if (channel >= channelLimit) {
        parameterChannel_ = unset;
        return;
    }
    parameterChannel_ = channel;
    if (parameterSets_.size() <= channel)
        parameterSets_.resize(channel + 1);
}

pugi::xml_node QorinAOAmpGenParameterSim::exportState(pugi::xml_node node, unsigned channel, bool includeTable)
{
    pugi::xml_node data = node.append_child("ampl_gen_tri_sqr_data");
    data.append_attribute("channel").set_value(channel);
    if (channel < parameterSets_.size()) {
        for (const auto& [parameter, value] : parameterSets_[channel]) {
            pugi::xml_node entry = data.append_child("register");
            entry.append_attribute("name").set_value(parameterNames[parameter]);
            entry.text().set(registerValueText(value).c_str());
        }
    } else {
        data.append_attribute("never_written").set_value("true");
    }
    if (includeTable) {
        pugi::xml_node table = node.append_child("ampl_gen_lut_data");
        for (size_t i = 0; i < lookUpTable_.size(); ++i) {
            pugi::xml_node word = table.append_child("data_word");
            word.append_attribute("offset").set_value(registerValueText(static_cast<uint32_t>(i)).c_str());
            word.text().set(registerValueText(lookUpTable_[i]).c_str());
        }
    }
    return node;
}

} // namespace sim
