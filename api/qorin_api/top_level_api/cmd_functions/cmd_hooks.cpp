#include "qorin_api/top_level_api/cmd_functions/cmd_hooks.h"

#include "qorin_api/low_level_api/acq_running_flag.h"
#include "qorin_api/low_level_api/device_table.h"
#include "qorin_api/top_level_api/cmd_functions/cmd_frame.h"

#include <atomic>
#include <type_traits>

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
        return record != nullptr && isAcqRunning(*record) ? 3 : 0;
    }
};

// Stand-in: the board setup services' firmware updater access replaces it.
class StandInFirmwareWriteProtect final : public IfFirmwareWriteProtect {
public:
    int setFirmwareWriteProtect(int, bool) override { return cmd::calleeNotBuilt("setFirmwareWriteProtect"); }
    int getFirmwareWriteProtect(int, uint8_t*) override { return cmd::calleeNotBuilt("getFirmwareWriteProtect"); }
};

// Stand-in: the parameter updaters' ParamUpdateAcq replaces it.
class StandInAcqRegisterUpdate final : public IfAcqRegisterUpdate {
public:
    int updateRegisterEntry(int, int) override { return cmd::calleeNotBuilt("ParamUpdateAcq::updateRegisters"); }
};

StandInBackgroundHooks standInHooks;
StandInAcqStateQuery standInQuery;
StandInFirmwareWriteProtect standInWriteProtect;
StandInAcqRegisterUpdate standInRegisterUpdate;
std::atomic<IfBackgroundHooks*> installedHooks{&standInHooks};
std::atomic<IfAcqStateQuery*> installedQuery{&standInQuery};
std::atomic<IfFirmwareWriteProtect*> installedWriteProtect{&standInWriteProtect};
std::atomic<IfAcqRegisterUpdate*> installedRegisterUpdate{&standInRegisterUpdate};

// Installs hook, or the stand-in for nullptr, and answers the previous one.
template <class T>
T* install(std::atomic<T*>& slot, T* hook, std::type_identity_t<T>* standIn)
{
    return slot.exchange(hook != nullptr ? hook : standIn, std::memory_order_acq_rel);
}

} // namespace

IfBackgroundHooks& backgroundHooks()
{
    return *installedHooks.load(std::memory_order_acquire);
}

IfAcqStateQuery& acqStateQuery()
{
    return *installedQuery.load(std::memory_order_acquire);
}

IfFirmwareWriteProtect& firmwareWriteProtect()
{
    return *installedWriteProtect.load(std::memory_order_acquire);
}

IfAcqRegisterUpdate& acqRegisterUpdate()
{
    return *installedRegisterUpdate.load(std::memory_order_acquire);
}

IfBackgroundHooks* setBackgroundHooks(IfBackgroundHooks* hooks)
{
    return install(installedHooks, hooks, &standInHooks);
}

IfAcqStateQuery* setAcqStateQuery(IfAcqStateQuery* query)
{
    return install(installedQuery, query, &standInQuery);
}

IfFirmwareWriteProtect* setFirmwareWriteProtectAccess(IfFirmwareWriteProtect* services)
{
    return install(installedWriteProtect, services, &standInWriteProtect);
}

IfAcqRegisterUpdate* setAcqRegisterUpdate(IfAcqRegisterUpdate* updater)
{
    return install(installedRegisterUpdate, updater, &standInRegisterUpdate);
}

} // namespace qorin
