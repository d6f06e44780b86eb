/*
 * Sends sleeps through a replaceable process-wide context, falling back to a real-hardware default
 * while none is installed. configurableSleep() may drop the wait on simulated boards, while
 * SleepMs() does not ask. Both look the context up on each call.
 */
#include "qorin_api/units/configurable_sleep.h"

#include "qorin_api/model/config/qorin_config.h"
#include "uni/process_time.h"

#include <atomic>

namespace {

class RealHardware : public IfSleepContext {
public:
    bool boardsSimulated() const override { return false; }
    void sleepMs(uint32_t milliseconds) const override { uni::sleepMs(milliseconds); }
};

std::atomic<IfSleepContext*> installed {nullptr};

const IfSleepContext& context()
{
    static const RealHardware realHardware {};
    const IfSleepContext* current = installed.load(std::memory_order_acquire);
    return current != nullptr ? *current : realHardware;
}

// Real hardware always waits. Without the configuration (before start-up) the switch is off;
// pool threads never create it.
bool skipping(const IfSleepContext& current, bool skip)
{
    return current.boardsSimulated() &&
           (skip || (QorinConfig::hasInstance() && QorinConfig::instance().getBool("sleeps/skip")));
}

} // namespace

IfSleepContext* setSleepContext(IfSleepContext* context)
{
    return installed.exchange(context, std::memory_order_acq_rel);
}

IfSleepContext* sleepContext()
{
    return installed.load(std::memory_order_acquire);
}

bool shouldSkipSleep()
{
    return skipping(context(), false);
}

void configurableSleep(uint32_t milliseconds, bool skip)
{
    // Fetched once, so the skip decision and the sleep use the same context even if another is
    // installed meanwhile.
    const IfSleepContext& current = context();
    if (!skipping(current, skip) && milliseconds != 0)
        current.sleepMs(milliseconds);
}

void SleepMs(int milliseconds)
{
    // A negative value would turn into a huge unsigned one: -1 becomes 4294967295 ms.
    if (milliseconds > 0)
        context().sleepMs(static_cast<uint32_t>(milliseconds));
}
