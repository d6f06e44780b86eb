#pragma once

#include "qorin_api/sim/if_qorin_sim.h"
#include "qorin_api/sim/sim_register_tables.h"

#include <array>
#include <cstdint>
#include <map>
#include <utility>

#include <pugixml.hpp>

namespace sim {

class QorinBarSim;
class QorinBoardSim;

class IfQorinSubConfigRegSim {
public:
    virtual ~IfQorinSubConfigRegSim() = default;
    // Appends the images of sub-module subModule (-1: all) below node and returns node.
    virtual pugi::xml_node exportState(pugi::xml_node node, int subModule) = 0;
};

// The configuration registers of the four sub-modules of TAT_73XX_POWER and TAT_73XX_SUB
// boards: the select register 0x350 chooses the sub-module, and each configuration register
// keeps one image per sub-module. The configuration registers are SimSubConfigRegisterOffsets.
class QorinSubConfigRegSim : public IfQorinSubConfigRegSim, public IfQorinSim {
public:
    static constexpr uint32_t selectRegister = 0x350;
    static constexpr uint32_t subModuleCount = 4;

    void setBoard(QorinBoardSim* board) { board_ = board; }
    // At every opening of the board: hooks the registers and zeroes every image on
    // TAT_73XX_POWER and TAT_73XX_SUB boards; the selection stays.
    void installRegisters();
    pugi::xml_node exportState(pugi::xml_node node, int subModule) override;

    uint32_t selectedSubModule() const { return selected_; }

private:
    void onSelectWrite(QorinBarSim& bars, uint32_t bar, uint32_t offset, uint32_t value);
    void onConfigWrite(QorinBarSim& bars, uint32_t bar, uint32_t offset, uint32_t value);

    QorinBoardSim* board_ = nullptr;
    QorinBarSim* banks_ = nullptr;
    uint32_t selected_ = 0;
    std::map<std::pair<uint32_t, uint32_t>, uint32_t> image_; // (sub-module, register)
};

} // namespace sim
