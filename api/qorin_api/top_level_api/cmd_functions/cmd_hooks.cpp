#include "qorin_api/top_level_api/cmd_functions/cmd_hooks.h"

#include "qorin_api/top_level_api/cmd_functions/cmd_frame.h"
#include "qorin_api/top_level_api/param_update/param_update_acq.h"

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

// The parameter updaters' register writer, built for the one call.
class UpdaterAcqRegisterUpdate final : public IfAcqRegisterUpdate {
public:
    int updateRegisterEntry(int nBoardNo, int entry) override
    {
        return ParamUpdateAcq(nBoardNo).updateRegisters(static_cast<uint32_t>(entry));
    }
};

StandInBackgroundHooks standInHooks;
UpdaterAcqRegisterUpdate updaterRegisterUpdate;
std::atomic<IfBackgroundHooks*> installedHooks{&standInHooks};
std::atomic<IfAcqRegisterUpdate*> installedRegisterUpdate{&updaterRegisterUpdate};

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

IfAcqRegisterUpdate& acqRegisterUpdate()
{
    return *installedRegisterUpdate.load(std::memory_order_acquire);
}

IfBackgroundHooks* setBackgroundHooks(IfBackgroundHooks* hooks)
{
    return install(installedHooks, hooks, &standInHooks);
}

IfAcqRegisterUpdate* setAcqRegisterUpdate(IfAcqRegisterUpdate* updater)
{
    return install(installedRegisterUpdate, updater, &updaterRegisterUpdate);
}

} // namespace qorin
