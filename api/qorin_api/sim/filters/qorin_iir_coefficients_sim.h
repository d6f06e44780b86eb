#pragma once

#include "qorin_api/sim/if_qorin_sim.h"

#include <cstdint>
#include <map>
#include <vector>

#include <pugixml.hpp>

namespace sim {

class QorinBarSim;
class QorinBoardSim;

class IfQorinIIRCoefficientsSim {
public:
    virtual ~IfQorinIIRCoefficientsSim() = default;
    // Appends the captures of the channels in the mask below node and returns node.
    virtual pugi::xml_node exportState(pugi::xml_node node, uint32_t channelMask) = 0;
};

// The IIR coefficient registers, laid out by board type: a channel bit written to an address
// register, the coefficient words written to the data registers, then 0 written to the
// address register captures the data registers for that channel. Filters nothing.
class QorinIIRCoefficientsSim : public IfQorinIIRCoefficientsSim, public IfQorinSim {
public:
    struct Entry {
        uint32_t offset = 0;
        uint32_t value = 0;
        bool operator==(const Entry&) const = default;
    };
    using Capture = std::map<uint32_t, std::vector<Entry>>; // by address register

    void setBoard(QorinBoardSim* board);
    // At every opening of the board: the layout of the board type; captures are kept.
    void installRegisters();
    pugi::xml_node exportState(pugi::xml_node node, uint32_t channelMask) override;

    const std::vector<uint32_t>& addressRegisters() const { return addressRegisters_; }
    // Null when the channel has nothing captured through that address register.
    const std::vector<Entry>* capture(uint32_t channel, uint32_t addressRegister) const;

private:
    void onAddressWrite(QorinBarSim& bars, uint32_t bar, uint32_t offset, uint32_t value);
    uint32_t readWord(uint32_t offset);

    std::map<uint32_t, uint32_t> wordsPerDataRegister_;
    std::vector<uint32_t> addressRegisters_;
    std::map<uint32_t, std::vector<uint32_t>> dataRegisters_;
    std::map<uint32_t, uint32_t> extraRegister_;
    QorinBoardSim* board_ = nullptr;
    QorinBarSim* banks_ = nullptr;
    uint32_t pendingMask_ = 0;
    uint32_t pendingAddressRegister_ = 0;
    std::vector<Capture> captures_;
    std::vector<bool> captured_;
};

} // namespace sim
