#include "qorin_api/sim/teds_sim/teds_coder_access.h"

#include <mutex>
#include <stdexcept>

namespace teds {

namespace {

std::mutex coderMutex;
std::shared_ptr<const IfTEDSCoder> installedCoder;

} // namespace

std::shared_ptr<const IfTEDSCoder> setTedsCoder(std::shared_ptr<const IfTEDSCoder> coder)
{
    std::lock_guard lock(coderMutex);
    installedCoder.swap(coder);
    return coder;
}

std::shared_ptr<const IfTEDSCoder> tedsCoder()
{
    std::lock_guard lock(coderMutex);
    if (!installedCoder)
        throw std::runtime_error("Singleton not instantiated");
    return installedCoder;
}

} // namespace teds
