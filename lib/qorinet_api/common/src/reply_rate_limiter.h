#pragma once

// Bounds the replies of a datagram service. Nobody checks the source address of a datagram, so
// requests with a forged one would aim every reply at a third host: a token bucket for each
// source address and one for all sources together keep the node from flooding anyone.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>

namespace qorinet_api {

class ReplyRateLimiter {
public:
    using Clock = std::function<uint64_t()>;  // microseconds of a monotonic clock

    struct Rate {
        uint32_t perSecond;
        uint32_t burst;  // replies at once after a quiet spell
    };

    struct Limits {
        // Well above what discovery tools send: several on one host, each scanning, are all
        // answered.
        Rate perSource {20, 20};
        Rate total {100, 100};
        // Sources remembered at once; one whose bucket is full again is forgotten first. The
        // total rate keeps the others fewer: at most its burst and what it lets through while
        // one source's bucket refills.
        size_t maxSources = 256;
    };

    // The limits above on the system's monotonic clock.
    ReplyRateLimiter();
    ReplyRateLimiter(const Limits& limits, Clock clock);

    // True when a reply to source may go now; it is then counted against source and the total.
    bool admit(const std::string& source);
    size_t sourceCount() const { return fullAt_.size(); }

private:
    // A bucket is kept as the time at which it is full again: each reply moves that time on by
    // one interval, and a reply fits while it lies at most burst - 1 intervals ahead.
    struct Pace {
        uint64_t intervalUs;
        uint64_t slackUs;
    };
    static Pace paceOf(const Rate& rate);
    static bool fits(uint64_t fullAt, uint64_t now, const Pace& pace);
    static uint64_t spend(uint64_t fullAt, uint64_t now, const Pace& pace);

    size_t maxSources_;
    Pace sourcePace_;
    Pace totalPace_;
    Clock clock_;
    uint64_t totalFullAt_ = 0;
    std::unordered_map<std::string, uint64_t> fullAt_;
};

} // namespace qorinet_api
