#pragma once

namespace qorin {

// Keeps the exports out of driver start-up and shutdown, which build and tear down the board
// table, the boards and their documents. Every export that reaches them holds a DriverUse for
// its whole call; KaLoDriverInit and KaLoDriverDeInit hold a DriverChange, which waits until
// no export is inside, admits none while it lasts, and is taken before the global API mutex
// (lock order: the gate, then the global API mutex). An export called inside another on the
// same thread, or inside a change, passes straight through. Any thread may use both.
enum class WhileChanging {
    // Enter once the start-up or shutdown has ended.
    wait,
    // Do not enter: for the calls that never wait on other calls, which then answer as the
    // driver does before start-up and after shutdown.
    refuse,
};

class DriverUse {
public:
    explicit DriverUse(WhileChanging whileChanging);
    ~DriverUse();
    DriverUse(const DriverUse&) = delete;
    DriverUse& operator=(const DriverUse&) = delete;

    // False when a start-up or shutdown turned the call away.
    bool admitted() const { return admitted_; }

private:
    bool admitted_ = false;
    bool counted_ = false;
};

// One start-up or shutdown; changes run one at a time.
class DriverChange {
public:
    DriverChange();
    ~DriverChange();
    DriverChange(const DriverChange&) = delete;
    DriverChange& operator=(const DriverChange&) = delete;
};

// Work a change or a use hands to other threads and waits for (the boards set up on the start-up
// pool, or closed by an all-boards command, whose chip drivers call the raw exports) runs as
// part of it while this object lives on that thread.
class InsideDriverChange {
public:
    InsideDriverChange();
    ~InsideDriverChange();
    InsideDriverChange(const InsideDriverChange&) = delete;
    InsideDriverChange& operator=(const InsideDriverChange&) = delete;
};

// Whether this thread is inside a use or a change, whose work on other threads then belongs to it.
bool isInsideDriverGate();

} // namespace qorin
