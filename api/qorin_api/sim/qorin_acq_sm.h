#pragma once

#include "qorin_api/sim/if_qorin_sim.h"

#include <cstdint>

namespace sim {

class QorinBarSim;
class QorinBoardSim;

// Acquisition state of a simulated board, mirrored into bits 24 to 26 of its status
// register BAR 1 0x7C. Setting the status register's start bit moves an idle board to Synced;
// clearing the last of the start and forced bits returns a synced or running board to Idle.
class QorinAcqSM : public IfQorinSim {
public:
    enum State : int32_t { Idle = 0, Synced = 1, Running = 3, Error = -1 };

    static constexpr uint32_t controlRegister = 0x8;
    static constexpr uint32_t sampleCountRegister = 0x18;
    static constexpr uint32_t statusRegister = 0x7C;
    static constexpr uint32_t maskedControlRegister = 0x204;

    // Hooks the control, sample-count and status registers of the board.
    void attach(QorinBoardSim* board);
    // The hook of TAT_8652_V boards.
    void installTypeSpecificHooks();

    uint32_t sync();
    uint32_t start();
    uint32_t stop();

    int32_t getState() const { return state_; }
    void setState(int32_t state);
    const char* stateName() const;

    // State -> bits 24 to 26 of the status register; its bit 9 forces Running.
    void updateStatusRegister();

private:
    void onStatusWrite(QorinBarSim& bars, uint32_t bar, uint32_t offset, uint32_t value);
    void onControlWrite(QorinBarSim& bars, uint32_t bar, uint32_t offset, uint32_t value);
    void onMaskedControlWrite(QorinBarSim& bars, uint32_t bar, uint32_t offset, uint32_t value);
    uint32_t moveTo(int32_t state);

    QorinBoardSim* board_ = nullptr;
    QorinBarSim* bars_ = nullptr;
    int32_t state_ = Idle;
    uint32_t heldBits_ = 0; // the start and forced bits of the last status write
};

} // namespace sim
