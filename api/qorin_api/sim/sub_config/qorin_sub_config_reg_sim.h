#pragma once

#include "qorin_api/sim/if_qorin_sim.h"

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
// keeps one image per sub-module.
class QorinSubConfigRegSim : public IfQorinSubConfigRegSim, public IfQorinSim {
public:
    static constexpr uint32_t selectRegister = 0x350;
    static constexpr uint32_t subModuleCount = 4;
    static constexpr std::array<uint32_t, 15> configRegisters {0x358, 0x360, 0x364, 0x370, 0x374,
                                                               0x378, 0x37C, 0x380, 0x384, 0x388,
                                                               0x38C, 0x390, 0x394, 0x398, 0x39C};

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
