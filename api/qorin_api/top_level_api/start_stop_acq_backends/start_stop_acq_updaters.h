#pragma once

#include <cstdint>

namespace qorin {

// Route ids of the acquisition register writer.
inline constexpr uint32_t kAcqStartRouteId = 51;
inline constexpr uint32_t kAcqSyncRouteId = 52;

// What the start and stop sequences need of the parameter updaters: the start counter register
// before the start bit, and the configured AcqStart and AcqSync routes after a stop. A seam, so
// the sequences' tests see the calls in order.
class IfStartStopUpdaters {
public:
    virtual ~IfStartStopUpdaters() = default;

    // Register 0x80 from the stored start counter: 0, 256 for a number above 128, 100010.
    virtual int ParamUpdateAcqStartCount(int board) = 0;
    // ParamUpdateAcq(board).updateRegisters(routeId): 0 or a result code.
    virtual int updateRegisters(int board, uint32_t routeId) = 0;
};

// The installed updaters; the library's parameter updaters unless a test installed others.
IfStartStopUpdaters& startStopUpdaters();
// Installs (nullptr: the library's updaters) and answers the previous one. Not synchronised
// with running sequences: install before starting or stopping.
IfStartStopUpdaters* setStartStopUpdaters(IfStartStopUpdaters* updaters);

} // namespace qorin
