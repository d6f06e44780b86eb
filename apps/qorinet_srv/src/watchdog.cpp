#include "qorinet_srv/src/watchdog.h"

#include <systemd/sd-daemon.h>

#include <algorithm>
#include <cstdint>
#include <limits>

namespace qorinet_srv {

WatchdogSystemD::WatchdogSystemD()
{
    uint64_t microseconds = 0;
    // The result is not needed: without a service-manager watchdog the time stays 0.
    (void)sd_watchdog_enabled(0, &microseconds);
    const uint64_t milliseconds = microseconds / 1000;
    timeoutMs_ = static_cast<int32_t>(std::min<uint64_t>(milliseconds, std::numeric_limits<int32_t>::max()));
}

void WatchdogSystemD::kick()
{
    // Outside a service there is no socket to notify, and nothing to do about it.
    (void)sd_notify(0, "WATCHDOG=1");
}

uint32_t WatchdogSystemD::getKickInterval() const
{
    if (timeoutMs_ <= 0)
        return kNoKickInterval;
    return static_cast<uint32_t>(timeoutMs_ / 2);
}

} // namespace qorinet_srv
