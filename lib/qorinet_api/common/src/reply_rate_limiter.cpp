/*
 * Decides whether a reply may go by comparing times instead of counting tokens. admit() looks up
 * the source, tests it as a known or a new one, and lets charge() move the bucket times on;
 * wouldAdmit() runs the same tests and changes nothing. known_ stays ordered by last answer, and
 * index_ holds iterators and text views into it, so both must change together.
 */
#include "qorinet_api/common/src/reply_rate_limiter.h"

#include "uni/api_support/monotonic_clock.h"

#include <algorithm>

namespace qorinet_api {

ReplyRateLimiter::ReplyRateLimiter() : ReplyRateLimiter(Limits {}, uni::monotonicMicroseconds) {}

// The later members are computed from the earlier ones, so their declaration order matters. With
// the default limits the total interval is 10000 us, contestedDebtUs_ is 10000 * (100 - 90) =
// 100000 and slowestShareUs_ is 1000000.
ReplyRateLimiter::ReplyRateLimiter(const Limits& limits, Clock clock)
    : maxSources_(std::max<size_t>(limits.maxSources, 1))
    , sourcePace_(paceOf(limits.perSource))
    , totalPace_(paceOf(limits.total))
    , newcomerPace_(paceOf(limits.total, limits.keptForKnown))
    , contestedBelow_(std::min(limits.contestedBelow, std::max<uint32_t>(limits.total.burst, 1)))
    , contestedDebtUs_(totalPace_.intervalUs * (std::max<uint32_t>(limits.total.burst, 1) - contestedBelow_))
    , slowestShareUs_(std::max(sourcePace_.intervalUs, 1'000'000 / std::max<uint64_t>(limits.minShare, 1)))
    , clock_(std::move(clock))
{
}

// Example: 100 a second with burst 100 gives interval 10000 and slack 990000; with 50 kept the
// slack is 490000, which lets 50 replies go at once. The lower bounds of 1 prevent a division by
// zero and an unsigned wrap.
ReplyRateLimiter::Pace ReplyRateLimiter::paceOf(const Rate& rate, uint32_t kept)
{
    const uint64_t interval = 1'000'000 / std::max<uint32_t>(rate.perSecond, 1);
    const uint32_t spendable = std::max<uint32_t>(rate.burst, 1) - 1;
    return {interval, interval * (spendable - std::min(kept, spendable))};
}

bool ReplyRateLimiter::fits(uint64_t fullAt, uint64_t now, const Pace& pace)
{
    // The first test also keeps the unsigned subtraction from wrapping.
    return fullAt <= now || fullAt - now <= pace.slackUs;
}

uint64_t ReplyRateLimiter::spend(uint64_t fullAt, uint64_t now, const Pace& pace)
{
    // Starting from now at the earliest means that a long quiet spell earns no more than a full
    // bucket.
    return std::max(fullAt, now) + pace.intervalUs;
}

ReplyRateLimiter::Pace ReplyRateLimiter::sharePace(uint64_t now) const
{
    const uint64_t debt = totalFullAt_ > now ? totalFullAt_ - now : 0;
    if (contestedBelow_ == 0 || debt <= contestedDebtUs_)
        return {0, 0};
    // The part of the contested replies still left in the total bucket.
    const double left = 1.0 - static_cast<double>(debt - contestedDebtUs_) /
                                  static_cast<double>(totalPace_.intervalUs * contestedBelow_);
    // Example: a debt of 550000 us leaves 0.5 of the contested part, so 50000 us becomes 200000
    // us, or 5 replies a second. The floor of 1e-9 covers a left of zero, reached at a debt of
    // 1000000 us.
    const double interval = static_cast<double>(sourcePace_.intervalUs) / std::max(left * left, 1e-9);
    return {static_cast<uint64_t>(std::min(interval, static_cast<double>(slowestShareUs_))), sourcePace_.slackUs};
}

bool ReplyRateLimiter::fitsKnown(const Known& known, const Pace& share, uint64_t now) const
{
    if (share.intervalUs != 0 && !fits(known.shareFullAt, now, share))
        return false;
    return fits(known.fullAt, now, sourcePace_) && fits(totalFullAt_, now, totalPace_);
}

bool ReplyRateLimiter::fitsNew(uint64_t now) const
{
    // A new source takes the place of the one answered longest ago; while that one still has
    // replies to its account, forgetting it would refill its bucket: the new one waits.
    if (known_.size() >= maxSources_ && known_.front().fullAt > now)
        return false;
    return fits(totalFullAt_, now, newcomerPace_);
}

bool ReplyRateLimiter::wouldAdmit(const std::string& source) const
{
    // Reserves nothing: admit() reads the clock again and may decide otherwise.
    const uint64_t now = clock_();
    const auto found = index_.find(source);
    if (found == index_.end())
        return fitsNew(now);
    return fitsKnown(*found->second, sharePace(now), now);
}

bool ReplyRateLimiter::admit(const std::string& source)
{
    const uint64_t now = clock_();
    const auto found = index_.find(source);
    if (found == index_.end())
        return admitNew(source, now);
    // Taken before the total is charged, so the test and the charge use the same pace.
    const Pace share = sharePace(now);
    if (!fitsKnown(*found->second, share, now))
        return false;
    // Splicing moves the node without copying it, so the iterator and the view in index_ stay
    // valid.
    known_.splice(known_.end(), known_, found->second);
    charge(*found->second, share, now);
    return true;
}

bool ReplyRateLimiter::admitNew(const std::string& source, uint64_t now)
{
    if (!fitsNew(now))
        return false;
    const Pace share = sharePace(now);
    if (known_.size() >= maxSources_) {
        // The index entry goes first, because its key views the text in the node that is popped
        // next.
        index_.erase(known_.front().source);
        known_.pop_front();
    }
    // Zero times mean full buckets. The key below must view the node's own string, not the
    // caller's argument.
    const auto added = known_.insert(known_.end(), Known {source, 0, 0});
    index_.emplace(added->source, added);
    charge(*added, share, now);
    return true;
}

void ReplyRateLimiter::charge(Known& known, const Pace& share, uint64_t now)
{
    known.fullAt = spend(known.fullAt, now, sourcePace_);
    if (share.intervalUs != 0)
        known.shareFullAt = spend(known.shareFullAt, now, share);
    totalFullAt_ = spend(totalFullAt_, now, totalPace_);
}

} // namespace qorinet_api
