#include "qorin_api/top_level_api/cmd_functions/cmd_hooks.h"

#include "qorin_api/low_level_api/device_table.h"

#include <atomic>

namespace qorin {
namespace {

// Stand-in: the background measurement module replaces it. No background measurement exists
// yet, so none is ever pending or averaging, and there are no other boards to pump.
class StandInBackgroundHooks final : public IfBackgroundHooks {
public:
    void BackGroundAcquisitionError(int, int) override {}
    bool backgroundAvgComplete(void*) override { return false; }
    bool boardsIdle(const std::vector<int>&) override { return true; }
    int pumpOtherBoards(const std::vector<int>&, bool) override { return 0; }
};

// Stand-in: the acquisition settings module (GetAcqState) replaces it. Reports "started" (3)
// while the board's acquisition-running flag is set, else 0.
class StandInAcqStateQuery final : public IfAcqStateQuery {
public:
    int GetAcqState(int nBoardNo) override
    {
        const QorinDeviceRecord* record = deviceRecord(nBoardNo);
        return record != nullptr && record->m_acq_running != 0 ? 3 : 0;
    }
};

StandInBackgroundHooks standInHooks;
StandInAcqStateQuery standInQuery;
std::atomic<IfBackgroundHooks*> installedHooks{&standInHooks};
std::atomic<IfAcqStateQuery*> installedQuery{&standInQuery};

} // namespace

IfBackgroundHooks& backgroundHooks()
{
    return *installedHooks.load(std::memory_order_acquire);
}

IfAcqStateQuery& acqStateQuery()
{
    return *installedQuery.load(std::memory_order_acquire);
}

IfBackgroundHooks* setBackgroundHooks(IfBackgroundHooks* hooks)
{
    return installedHooks.exchange(hooks != nullptr ? hooks : &standInHooks, std::memory_order_acq_rel);
}

IfAcqStateQuery* setAcqStateQuery(IfAcqStateQuery* query)
{
    return installedQuery.exchange(query != nullptr ? query : &standInQuery, std::memory_order_acq_rel);
}

} // namespace qorin
