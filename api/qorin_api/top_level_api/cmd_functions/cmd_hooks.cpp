#include "qorin_api/top_level_api/cmd_functions/cmd_hooks.h"

#include "qorin_api/top_level_api/cmd_functions/cmd_frame.h"
#include "qorin_api/top_level_api/param_update/param_update_acq.h"

#include <atomic>
#include <type_traits>

namespace qorin {
namespace {

// The parameter updaters' register writer, built for the one call.
class UpdaterAcqRegisterUpdate final : public IfAcqRegisterUpdate {
public:
    int updateRegisterEntry(int nBoardNo, int entry) override
    {
        return ParamUpdateAcq(nBoardNo).updateRegisters(static_cast<uint32_t>(entry));
    }
};

UpdaterAcqRegisterUpdate updaterRegisterUpdate;
std::atomic<IfAcqRegisterUpdate*> installedRegisterUpdate{&updaterRegisterUpdate};

// Installs hook, or the stand-in for nullptr, and answers the previous one.
template <class T>
T* install(std::atomic<T*>& slot, T* hook, std::type_identity_t<T>* standIn)
{
    return slot.exchange(hook != nullptr ? hook : standIn, std::memory_order_acq_rel);
}

} // namespace

IfAcqRegisterUpdate& acqRegisterUpdate()
{
    return *installedRegisterUpdate.load(std::memory_order_acquire);
}

IfAcqRegisterUpdate* setAcqRegisterUpdate(IfAcqRegisterUpdate* updater)
{
    return install(installedRegisterUpdate, updater, &updaterRegisterUpdate);
}

} // namespace qorin
