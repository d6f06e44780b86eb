#include "qorin_api/sim/sub_config/qorin_sub_config_reg_sim.h"

#include "qorin_api/low_level_api/board_access/board_access.h"
#include "qorin_api/sim/qorin_board_sim.h"
#include "qorin_api/sim/register_report.h"

namespace sim {

void QorinSubConfigRegSim::installRegisters()
{
    banks_ = &board_->bars();
    const QorinBoardType type = boardAccess().getBoardType(static_cast<int>(board_->boardNumber()));
    if (type != TAT_73XX_POWER && type != TAT_73XX_SUB)
        return;

    banks_->removeObservers(QorinBarSim::bar1, selectRegister, this);
    banks_->addObserver(QorinBarSim::bar1, selectRegister, this, &QorinSubConfigRegSim::onSelectWrite);
    banks_->removeHandler(QorinBarSim::bar1, selectRegister);
    banks_->installHandler(QorinBarSim::bar1, selectRegister,
                           [this](QorinBarSim&, uint32_t, uint32_t, uint32_t) { return selected_; });
    for (uint32_t offset : SimSubConfigRegisterOffsets) {
        banks_->removeObservers(QorinBarSim::bar1, offset, this);
        banks_->addObserver(QorinBarSim::bar1, offset, this, &QorinSubConfigRegSim::onConfigWrite);
        for (uint32_t subModule = 0; subModule < subModuleCount; ++subModule)
            image_[{subModule, offset}] = 0;
    }
}

void QorinSubConfigRegSim::onSelectWrite(QorinBarSim&, uint32_t, uint32_t, uint32_t value)
{
    selected_ = value & 3;
}

void QorinSubConfigRegSim::onConfigWrite(QorinBarSim&, uint32_t, uint32_t offset, uint32_t value)
{
    const auto found = image_.find({selected_, offset});
    if (found != image_.end())
        found->second = value;
}

pugi::xml_node QorinSubConfigRegSim::exportState(pugi::xml_node node, int subModule)
{
    for (uint32_t s = 0; s < subModuleCount; ++s) {
        if (subModule != -1 && subModule != static_cast<int>(s))
            continue;
        pugi::xml_node element = node.append_child("QorinSubConfigRegisters");
        element.append_attribute("Channel").set_value(s);
        for (uint32_t offset : SimSubConfigRegisterOffsets) {
            const auto found = image_.find({s, offset});
            if (found != image_.end()) {
                describeRegister(element.append_child("Register"), offset, found->second);
            } else {
                pugi::xml_node entry = element.append_child("Register");
                entry.append_attribute("Address").set_value(registerOffsetText(offset).c_str());
                entry.text().set("Internal Error");
            }
        }
    }
    return node;
}

} // namespace sim
