/*
 * Holds the one replaceable register updater in an atomic pointer, which starts at a built-in
 * object that forwards to ParamUpdateAcq.
 */
#include "qorin_api/top_level_api/services/cmd_functions/cmd_hooks.h"

#include "qorin_api/top_level_api/updaters/param_update/param_update_acq.h"

#include <atomic>
#include <cstdint>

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

} // namespace

IfAcqRegisterUpdate& acqRegisterUpdate()
{
    return *installedRegisterUpdate.load(std::memory_order_acquire);
}

IfAcqRegisterUpdate* setAcqRegisterUpdate(IfAcqRegisterUpdate* updater)
{
    // A null argument is replaced by the built-in updater, so the pointer is never null and
    // acqRegisterUpdate can dereference it. Only the address is kept: the installer's object must
    // outlive its use.
    return installedRegisterUpdate.exchange(updater != nullptr ? updater : &updaterRegisterUpdate,
                                            std::memory_order_acq_rel);
}

} // namespace qorin
