/*
 * Runs the acquisition state of a simulated board, which can change through direct calls or
 * through register writes caught by the hooks. Both routes set state_ and then call
 * updateStatusRegister(), which mirrors it into the status register and may itself override it
 * with Running. attach() must come before installTypeSpecificHooks(), which uses the board and
 * register pointers unchecked.
 */
#include "qorin_api/sim/qorin_acq_sm.h"

#include "qorin_api/low_level_api/board_access/board_access.h"
#include "qorin_api/sim/qorin_board_sim.h"
#include "qorin_api/sim/sim_status.h"

namespace sim {

namespace {
// The field holds the State value shifted left by 24: Synced 1 gives 0x01000000 and Running 3
// gives 0x03000000.
constexpr uint32_t stateBits = 0x07000000;
constexpr uint32_t syncedBits = 0x01000000;
constexpr uint32_t runningBits = 0x03000000;
constexpr uint32_t forceRunningBit = 0x200;
constexpr uint32_t stopBit = 0x100;
constexpr uint32_t startBit = 0x100; // of the status register
constexpr uint32_t maskedBit = 0x10000000;
} // namespace

void QorinAcqSM::attach(QorinBoardSim* board)
{
    board_ = board;
    bars_ = &board->bars();
    bars_->addObserver(QorinBarSim::bar1, statusRegister, this, &QorinAcqSM::onStatusWrite);
    // The count is fetched from the board at the time of the access and also stored, so the
    // register holds the value returned.
    bars_->installHandler(QorinBarSim::bar1, sampleCountRegister,
                          [this](QorinBarSim& bars, uint32_t bar, uint32_t offset, uint32_t) {
                              const uint32_t count = board_->getSampleCount();
                              bars.writeRegister(bar, offset, count, false);
                              return count;
                          });
    bars_->addObserver(QorinBarSim::bar1, controlRegister, this, &QorinAcqSM::onControlWrite);
}

void QorinAcqSM::installTypeSpecificHooks()
{
    // Removing first keeps repeated calls from stacking observers, and drops the hook if the board
    // is no longer of this type.
    bars_->removeObservers(QorinBarSim::bar1, maskedControlRegister, this);
    if (boardAccess().getBoardType(static_cast<int>(board_->boardNumber())) == TAT_8652_V)
        bars_->addObserver(QorinBarSim::bar1, maskedControlRegister, this, &QorinAcqSM::onMaskedControlWrite);
}

uint32_t QorinAcqSM::moveTo(int32_t state)
{
    setState(state);
    return ApiSuccess;
}

// Repeating it in Synced succeeds without change. Error is refused here as in start() and stop(),
// so none of these three leaves it.
uint32_t QorinAcqSM::sync()
{
    switch (state_) {
    case Idle:
        return moveTo(Synced);
    case Running:
    case Error:
        return ApiFixmeError;
    default:
        return ApiSuccess;
    }
}

// Only Synced can start, so sync() has to come first. The default branch is reached only by values
// outside the enum, which setState() accepts.
uint32_t QorinAcqSM::start()
{
    switch (state_) {
    case Synced:
        return moveTo(Running);
    case Idle:
    case Running:
    case Error:
        return ApiFixmeError;
    default:
        return ApiSuccess;
    }
}

uint32_t QorinAcqSM::stop()
{
    switch (state_) {
    case Synced:
    case Running:
        return moveTo(Idle);
    case Error:
        return ApiFixmeError;
    default:
        return ApiSuccess;
    }
}

void QorinAcqSM::setState(int32_t state)
{
    state_ = state;
    updateStatusRegister();
}

const char* QorinAcqSM::stateName() const
{
    switch (state_) {
    case Idle:
        return "eACQState_Idle";
    case Synced:
        return "eACQState_Synced";
    case Running:
        return "eACQState_Running";
    case Error:
        return "eACQState_Error";
    default:
        return "uknown state";
    }
}

// Bits outside 24 to 26 are preserved. The forced bit wins over state_ and rewrites it, so even
// setState(Idle) ends in Running while it is set: a status of 0x05000200 becomes 0x03000200. Idle
// and Error both leave the field at zero.
void QorinAcqSM::updateStatusRegister()
{
    if (bars_ == nullptr)
        return;
    uint32_t status = 0;
    bars_->readRegister(QorinBarSim::bar1, statusRegister, status, false);
    uint32_t result = status & ~stateBits;
    if ((status & forceRunningBit) != 0) {
        state_ = Running;
        result |= runningBits;
    } else if (state_ == Synced) {
        result |= syncedBits;
    } else if (state_ == Running) {
        result |= runningBits;
    }
    bars_->writeRegister(QorinBarSim::bar1, statusRegister, result, false);
}

void QorinAcqSM::onStatusWrite(QorinBarSim&, uint32_t, uint32_t, uint32_t value)
{
    const uint32_t held = value & (startBit | forceRunningBit);
    // Only a 0-to-1 change of the start bit counts. If stop() is called while the bit is held,
    // writing 0x100 again does nothing; a write without the bit must come first.
    if ((held & startBit) != 0 && (heldBits_ & startBit) == 0 && state_ == Idle)
        state_ = Synced;
    else if (held == 0 && heldBits_ != 0 && (state_ == Synced || state_ == Running))
        state_ = Idle;
    // Saved only after the comparisons above, which need the bits of the previous write.
    heldBits_ = held;
    updateStatusRegister();
}

void QorinAcqSM::onControlWrite(QorinBarSim& bars, uint32_t bar, uint32_t offset, uint32_t value)
{
    // Stop applies from every state, including Error. heldBits_ is left alone, so a start bit
    // still held does not sync the board again.
    if ((value & stopBit) != 0) {
        state_ = Idle;
        updateStatusRegister();
    }
    bars.writeRegister(bar, offset, value, false);
}

void QorinAcqSM::onMaskedControlWrite(QorinBarSim& bars, uint32_t bar, uint32_t offset, uint32_t value)
{
    // Bit 28 never reaches the register: 0x10000001 is stored as 0x00000001.
    bars.writeRegister(bar, offset, value & ~maskedBit, false);
}

} // namespace sim
