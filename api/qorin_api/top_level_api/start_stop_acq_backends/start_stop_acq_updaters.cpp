/*
 * Holds the process-wide pointer through which the start and stop sequences reach the parameter
 * updaters; it begins at the stateless library forwarder and is never null.
 */
#include "qorin_api/top_level_api/start_stop_acq_backends/start_stop_acq_updaters.h"

#include "qorin_api/top_level_api/updaters/param_update/param_update_acq.h"

#include <atomic>

namespace qorin {
namespace {

// The parameter updaters themselves.
class LibraryStartStopUpdaters final : public IfStartStopUpdaters {
public:
    // The leading :: selects the global function; without it the name would find this member and
    // recurse.
    int ParamUpdateAcqStartCount(int board) override { return ::ParamUpdateAcqStartCount(board); }
    int updateRegisters(int board, uint32_t routeId) override { return ParamUpdateAcq(board).updateRegisters(routeId); }
};

LibraryStartStopUpdaters libraryUpdaters;
std::atomic<IfStartStopUpdaters*> installedUpdaters {&libraryUpdaters};

} // namespace

IfStartStopUpdaters& startStopUpdaters()
{
    return *installedUpdaters.load(std::memory_order_acquire);
}

IfStartStopUpdaters* setStartStopUpdaters(IfStartStopUpdaters* updaters)
{
    return installedUpdaters.exchange(updaters != nullptr ? updaters : &libraryUpdaters, std::memory_order_acq_rel);
}

} // namespace qorin
