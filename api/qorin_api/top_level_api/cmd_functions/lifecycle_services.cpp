#include "qorin_api/top_level_api/cmd_functions/lifecycle_services.h"

#include "qorin_api/top_level_api/result_codes/api_error_code.h"

#include <atomic>
#include <stdexcept>

namespace qorin {
namespace lifecycle_standins {

// The library's stand-ins until the modules named in the interface land.
class StandInLifecycleServices final : public IfLifecycleServices {
public:
    int UpdateIDLed(int, int colour) override
    {
        // Like a board without an LED: switching off is harmless, a colour cannot be shown.
        return colour == 0 ? 0 : static_cast<int>(WARNING_IDLEDBOARD_NOT_SUPPORTED);
    }
};

StandInLifecycleServices standIn;
std::atomic<IfLifecycleServices*> installed{&standIn};
std::atomic<BoardInitFunction> boardInit{nullptr};

} // namespace lifecycle_standins

IfLifecycleServices& lifecycleServices()
{
    return *lifecycle_standins::installed.load(std::memory_order_acquire);
}

IfLifecycleServices* setLifecycleServices(IfLifecycleServices* services)
{
    return lifecycle_standins::installed.exchange(services != nullptr ? services : &lifecycle_standins::standIn,
                                                  std::memory_order_acq_rel);
}

BoardInitFunction setBoardInitHighLevel(BoardInitFunction init)
{
    return lifecycle_standins::boardInit.exchange(init, std::memory_order_acq_rel);
}

int initBoardHighLevel(int nBoardNo)
{
    const BoardInitFunction init = lifecycle_standins::boardInit.load(std::memory_order_acquire);
    if (init == nullptr)
        throw std::runtime_error("Singleton not instantiated");
    return init(nBoardNo);
}

} // namespace qorin
