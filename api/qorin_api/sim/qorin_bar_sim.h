#pragma once

#include "qorin_api/sim/if_qorin_sim.h"
#include "uni/atomic_value.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <vector>

namespace sim {

class QorinBarSim;

// Computes the value a read reports from (banks, bar, offset, stored value).
using RegisterReadHandler = std::function<uint32_t(QorinBarSim&, uint32_t, uint32_t, uint32_t)>;
// Reacts to a write of (banks, bar, offset, written value).
using RegisterCallback = std::function<void(QorinBarSim&, uint32_t, uint32_t, uint32_t)>;

struct RegisterObserver {
    const void* owner;
    RegisterCallback callback;
};

// The hooks of a register, allocated with its first hook so plain registers stay small.
struct RegisterHooks {
    std::deque<RegisterObserver> observers;
    RegisterReadHandler readHandler;
};

struct RegisterSlot {
    // Read and written whole, as a hardware register is: the calls without the API mutex (the
    // acquisition state of a sample count) read while an update under it writes.
    uni::AtomicValue<uint32_t> value = 0;
    std::unique_ptr<RegisterHooks> hooks;
};

// The three register banks of a simulated board; one slot per byte offset. Not locked:
// hooks run synchronously on the thread of the access.
class QorinBarSim : public IfQorinSim {
public:
    static constexpr uint32_t bankCount = 3;
    // The bank of the board's own registers.
    static constexpr uint32_t bar1 = 1;
    static constexpr uint32_t bar1Slots = 0xB000;
    static constexpr uint32_t bar2Slots = 0x152;

    // Empties BAR 0 and gives BAR 1 and BAR 2 fresh slots (every hook and value gone).
    bool init(uint32_t boardNumber);
    uint32_t boardNumber() const { return boardNumber_; }

    bool isValidOffset(uint32_t bar, uint32_t offset) const;
    // False for a register that does not exist (out untouched); raw skips the read handler.
    bool readRegister(uint32_t bar, uint32_t offset, uint32_t& out, bool raw);
    // Stores the value, then with notify calls the register's observers in order.
    bool writeRegister(uint32_t bar, uint32_t offset, uint32_t value, bool notify);

    // Refused when the register already has a handler.
    bool installHandler(uint32_t bar, uint32_t offset, RegisterReadHandler handler);
    void removeHandler(uint32_t bar, uint32_t offset);

    void addObserver(uint32_t bar, uint32_t offset, const void* owner, RegisterCallback callback);
    template <class Owner>
    void addObserver(uint32_t bar, uint32_t offset, Owner* owner,
                     void (Owner::*member)(QorinBarSim&, uint32_t, uint32_t, uint32_t))
    {
        addObserver(bar, offset, static_cast<const void*>(owner),
                    [owner, member](QorinBarSim& bars, uint32_t b, uint32_t o, uint32_t v) {
                        (owner->*member)(bars, b, o, v);
                    });
    }
    // Removes every observer of that owner; true when there was one.
    bool removeObservers(uint32_t bar, uint32_t offset, const void* owner);

private:
    RegisterSlot* slot(uint32_t bar, uint32_t offset);
    RegisterHooks& hooksOf(RegisterSlot& slot);
    void notifyObservers(RegisterSlot& slot, uint32_t bar, uint32_t offset, uint32_t value);

    uint32_t boardNumber_ = 0;
    std::vector<RegisterSlot> banks_[bankCount];
};

} // namespace sim
