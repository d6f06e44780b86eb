#pragma once

#include "qorin_api/model/config/ao_pattern_geometry.h"
#include "qorin_api/sim/if_qorin_sim.h"

#include <array>
#include <cstdint>
#include <map>
#include <vector>

#include <pugixml.hpp>

namespace sim {

class QorinBarSim;
class QorinBoardSim;

class IfQorinAOAmpGenParameterSim {
public:
    virtual ~IfQorinAOAmpGenParameterSim() = default;
    // Appends channel's parameter set, and with includeTable the look-up table, below node;
    // returns node.
    virtual pugi::xml_node exportState(pugi::xml_node node, unsigned channel, bool includeTable) = 0;
};

// The amplitude generator of TAT_47XX_AO boards: records the look-up table and the
// per-channel triangle/square parameter sets the library loads, and answers the generator
// parameter word from the configuration. Generates nothing.
class QorinAOAmpGenParameterSim : public IfQorinAOAmpGenParameterSim, public IfQorinSim {
public:
    // In the order data words fill them; 3 wraps to 0.
    enum SqrTriParameters : uint32_t { TRI_EN_FALL_SHIFT_RISE_SHIFT = 0, DC_VAL = 1, VAL_RISE = 2, VAL_FALL = 3 };
    static constexpr std::array<const char*, 4> parameterNames {"TRI_EN_FALL_SHIFT_RISE_SHIFT", "DC_VAL",
                                                                "VAL_RISE", "VAL_FALL"};
    using ParameterSet = std::map<SqrTriParameters, uint32_t>;

    static constexpr uint32_t tableDataRegister = 0x900;
    static constexpr uint32_t parameterDataRegister = 0x904;
    static constexpr std::array<uint32_t, 2> tablePositionRegisters {0x940, 0x950};
    static constexpr std::array<uint32_t, 2> parameterChannelRegisters {0x944, 0x954};
    static constexpr uint32_t generatorParameterRegister = ao_pattern_geometry::kRegister;
    // Phase width 48, table length 65536: the configuration's own defaults.
    static constexpr uint32_t defaultGeneratorParameters = ao_pattern_geometry::pack({0x10000, 48});
    // Selecting a channel from here on unsets the parameter channel, so a register write
    // cannot grow the parameter sets without bound.
    static constexpr uint64_t channelLimit = 32;
    static constexpr uint64_t unset = ~uint64_t {0};

    // Binds to the board and answers the generator parameter register from now on.
    void setBoard(QorinBoardSim* board);
    // At every opening of the board: hooks the registers and sizes the table on TAT_47XX_AO
    // boards (and again at every table position written); elsewhere takes the generator
    // parameter handler away again.
    void installRegisters();
    pugi::xml_node exportState(pugi::xml_node node, unsigned channel, bool includeTable) override;

    // (phase width << 24) | table length, from the configuration at every call.
    static uint32_t generatorParameters();

    const std::vector<ParameterSet>& parameterSets() const { return parameterSets_; }
    const std::vector<uint32_t>& lookUpTable() const { return lookUpTable_; }

private:
    void onTableData(QorinBarSim& bars, uint32_t bar, uint32_t offset, uint32_t value);
    void onParameterData(QorinBarSim& bars, uint32_t bar, uint32_t offset, uint32_t value);
    void onTablePosition(QorinBarSim& bars, uint32_t bar, uint32_t offset, uint32_t value);
    void onParameterChannel(QorinBarSim& bars, uint32_t bar, uint32_t offset, uint32_t value);
    // To the low 24 bits of the generator parameter word: new entries 0, surplus ones dropped
    // with the memory they took.
    void sizeTable();

    QorinBoardSim* board_ = nullptr;
    QorinBarSim* banks_ = nullptr;
    uint64_t parameterChannel_ = unset;
    uint64_t tablePosition_ = unset;
    SqrTriParameters nextParameter_ = TRI_EN_FALL_SHIFT_RISE_SHIFT;
    std::vector<ParameterSet> parameterSets_;
    std::vector<uint32_t> lookUpTable_;
};

} // namespace sim
