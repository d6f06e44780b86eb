#include "qorinet_api/common/src/reply_rate_limiter.h"

#include "uni/api_support/monotonic_clock.h"

#include <algorithm>

namespace qorinet_api {

ReplyRateLimiter::ReplyRateLimiter() : ReplyRateLimiter(Limits {}, uni::monotonicMicroseconds) {}

ReplyRateLimiter::ReplyRateLimiter(const Limits& limits, Clock clock)
    : maxSources_(limits.maxSources)
    , sourcePace_(paceOf(limits.perSource))
    , totalPace_(paceOf(limits.total))
    , clock_(std::move(clock))
{
}

ReplyRateLimiter::Pace ReplyRateLimiter::paceOf(const Rate& rate)
{
    const uint64_t interval = 1'000'000 / std::max<uint32_t>(rate.perSecond, 1);
    return {interval, interval * (std::max<uint32_t>(rate.burst, 1) - 1)};
}

bool ReplyRateLimiter::fits(uint64_t fullAt, uint64_t now, const Pace& pace)
{
    return fullAt <= now || fullAt - now <= pace.slackUs;
}

uint64_t ReplyRateLimiter::spend(uint64_t fullAt, uint64_t now, const Pace& pace)
{
    return std::max(fullAt, now) + pace.intervalUs;
}

bool ReplyRateLimiter::admit(const std::string& source)
{
    const uint64_t now = clock_();
    auto entry = fullAt_.find(source);
    const uint64_t sourceFullAt = entry == fullAt_.end() ? 0 : entry->second;
    if (!fits(sourceFullAt, now, sourcePace_) || !fits(totalFullAt_, now, totalPace_))
        return false;
    if (entry == fullAt_.end()) {
        if (fullAt_.size() >= maxSources_)
            std::erase_if(fullAt_, [now](const auto& remembered) { return remembered.second <= now; });
        // Every source remembered still has replies to its account: a new one waits.
        if (fullAt_.size() >= maxSources_)
            return false;
        entry = fullAt_.emplace(source, 0).first;
    }
    entry->second = spend(entry->second, now, sourcePace_);
    totalFullAt_ = spend(totalFullAt_, now, totalPace_);
    return true;
}

} // namespace qorinet_api
