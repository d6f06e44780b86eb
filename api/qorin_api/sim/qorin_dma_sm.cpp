#include "qorin_api/sim/qorin_dma_sm.h"

#include "qorin_api/sim/sim_status.h"

namespace sim {

uint32_t QorinDmaSM::configure()
{
    if (state_ == Init)
        state_ = Configuring;
    else if (state_ == Overflow)
        return ApiFixmeError;
    return ApiSuccess;
}

uint32_t QorinDmaSM::open()
{
    if (!isKnownState())
        return ApiSuccess;
    if (state_ != Configuring)
        return ApiMemoryError;
    state_ = Allocated;
    return ApiSuccess;
}

uint32_t QorinDmaSM::start()
{
    if (!isKnownState())
        return ApiSuccess;
    if (state_ != Configuring && state_ != Allocated)
        return ApiFixmeError;
    state_ = RunningUsermem;
    return ApiSuccess;
}

uint32_t QorinDmaSM::close()
{
    switch (state_) {
    case Allocated:
    case RunningUsermem:
    case Overflow:
        state_ = Configuring;
        return ApiSuccess;
    case RunningKernelmem:
        state_ = Init;
        return ApiSuccess;
    case Init:
        return ApiFixmeError;
    default:
        return ApiSuccess;
    }
}

uint32_t QorinDmaSM::overflow()
{
    if (!isKnownState())
        return ApiSuccess;
    if (state_ != RunningUsermem && state_ != RunningKernelmem)
        return ApiFixmeError;
    state_ = Overflow;
    return ApiSuccess;
}

void QorinDmaSM::reset()
{
    if (state_ >= Configuring && state_ <= Overflow)
        state_ = Init;
}

const char* QorinDmaSM::stateName() const
{
    static constexpr const char* names[] = {"init", "configuring", "allocated", "running_usermem",
                                            "running_kernelmem", "overflow"};
    return isKnownState() ? names[state_] : "oops";
}

} // namespace sim
