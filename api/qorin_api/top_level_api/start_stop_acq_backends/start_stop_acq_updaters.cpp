#include "qorin_api/top_level_api/start_stop_acq_backends/start_stop_acq_updaters.h"

#include "qorin_api/log/logging_to_uni.h"
#include "qorin_api/top_level_api/result_codes/api_error_code.h"

#include <atomic>

namespace qorin {
namespace {

int notBuilt(const char* name)
{
    QORIN_LOG_ERROR("{} : {}", name, LookupErrorConstantText(ERR_FUNCTION_NOT_IMPLEMENTED));
    return ERR_FUNCTION_NOT_IMPLEMENTED;
}

class StandInStartStopUpdaters final : public IfStartStopUpdaters {
public:
    // Stand-in: the parameter updaters' ParamUpdateAcqStartCount replaces it.
    int ParamUpdateAcqStartCount(int) override { return notBuilt("ParamUpdateAcqStartCount"); }
    // Stand-in: the parameter updaters' ParamUpdateAcq::updateRegisters replaces it.
    int updateRegisters(int, uint32_t) override { return notBuilt("ParamUpdateAcq::updateRegisters"); }
};

StandInStartStopUpdaters standInUpdaters;
std::atomic<IfStartStopUpdaters*> installedUpdaters {&standInUpdaters};

} // namespace

IfStartStopUpdaters& startStopUpdaters()
{
    return *installedUpdaters.load(std::memory_order_acquire);
}

IfStartStopUpdaters* setStartStopUpdaters(IfStartStopUpdaters* updaters)
{
    return installedUpdaters.exchange(updaters != nullptr ? updaters : &standInUpdaters, std::memory_order_acq_rel);
}

} // namespace qorin
