/*
 * Keeps one process-wide factory for the acquisition simulation, which has to be installed before
 * the first create call.
 */
#include "qorin_api/sim/acq_sim/if_acq_system_sim.h"

#include <stdexcept>
#include <utility>

namespace acq_sim {

namespace {
AcqSystemSimCreator& installedCreator()
{
    // Constructed on first use, so installing from another file's static initialiser also works.
    static AcqSystemSimCreator creator;
    return creator;
}
} // namespace

AcqSystemSimCreator setAcqSystemSimCreator(AcqSystemSimCreator creator)
{
    // The previous creator is returned so that a caller can put it back.
    return std::exchange(installedCreator(), std::move(creator));
}

std::unique_ptr<IfAcqSystemSim> createAcqSystemSim()
{
    if (!installedCreator())
        throw std::logic_error("no acquisition simulation installed");
    return installedCreator()();
}

} // namespace acq_sim
