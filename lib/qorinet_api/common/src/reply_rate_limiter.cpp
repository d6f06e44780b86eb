#include "qorinet_api/common/src/reply_rate_limiter.h"

#include "uni/api_support/monotonic_clock.h"

#include <algorithm>

namespace qorinet_api {

ReplyRateLimiter::ReplyRateLimiter() : ReplyRateLimiter(Limits {}, uni::monotonicMicroseconds) {}

ReplyRateLimiter::ReplyRateLimiter(const Limits& limits, Clock clock)
    : maxSources_(std::max<size_t>(limits.maxSources, 1))
    , sourcePace_(paceOf(limits.perSource))
    , totalPace_(paceOf(limits.total))
    , newcomerPace_(paceOf(limits.total, limits.keptForKnown))
    , clock_(std::move(clock))
{
}

ReplyRateLimiter::Pace ReplyRateLimiter::paceOf(const Rate& rate, uint32_t kept)
{
    const uint64_t interval = 1'000'000 / std::max<uint32_t>(rate.perSecond, 1);
    const uint32_t spendable = std::max<uint32_t>(rate.burst, 1) - 1;
    return {interval, interval * (spendable - std::min(kept, spendable))};
}

bool ReplyRateLimiter::fits(uint64_t fullAt, uint64_t now, const Pace& pace)
{
    return fullAt <= now || fullAt - now <= pace.slackUs;
}

uint64_t ReplyRateLimiter::spend(uint64_t fullAt, uint64_t now, const Pace& pace)
{
    return std::max(fullAt, now) + pace.intervalUs;
}

bool ReplyRateLimiter::fitsNow(const Known* entry, uint64_t now) const
{
    if (entry != nullptr)
        return fits(entry->fullAt, now, sourcePace_) && fits(totalFullAt_, now, totalPace_);
    // A new source takes the place of the one answered longest ago; while that one still has
    // replies to its account, forgetting it would refill its bucket: the new one waits.
    if (known_.size() >= maxSources_ && known_.front().fullAt > now)
        return false;
    return fits(totalFullAt_, now, newcomerPace_);
}

bool ReplyRateLimiter::wouldAdmit(const std::string& source) const
{
    const auto found = index_.find(source);
    return fitsNow(found == index_.end() ? nullptr : &*found->second, clock_());
}

bool ReplyRateLimiter::admit(const std::string& source)
{
    const uint64_t now = clock_();
    const auto found = index_.find(source);
    KnownList::iterator answered = found == index_.end() ? known_.end() : found->second;
    if (!fitsNow(answered == known_.end() ? nullptr : &*answered, now))
        return false;
    if (answered != known_.end()) {
        known_.splice(known_.end(), known_, answered);
    } else {
        if (known_.size() >= maxSources_) {
            index_.erase(known_.front().source);
            known_.pop_front();
        }
        answered = known_.insert(known_.end(), Known {source, 0});
        index_.emplace(answered->source, answered);
    }
    answered->fullAt = spend(answered->fullAt, now, sourcePace_);
    totalFullAt_ = spend(totalFullAt_, now, totalPace_);
    return true;
}

} // namespace qorinet_api
