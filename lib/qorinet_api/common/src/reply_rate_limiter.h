#pragma once

// Bounds the replies of a datagram service. Nobody checks the source address of a datagram, so
// requests with a forged one would aim every reply at a third host: a token bucket for each
// source address and one for all sources together keep the node from flooding anyone.
//
// Only replies are counted: a request that gets none spends nothing. Sources answered before
// are remembered, and the last part of the total bucket is theirs: requests forged from ever
// new sources cannot spend it, so a tool that found the node keeps finding it while they flood.
//
// Nor may a few known sources starve the others. While the total bucket holds little, it is
// contested, and each known source is answered only within its share: a bucket like its own
// that refills the slower, the less the total holds. Busy sources spend the total down to where
// their shares together take what it refills; each of them gets as much as the others there,
// and a source that asks for less, such as a tool asking twice a second beside a few dozen
// busy ones, is answered every time. While the total is not contested, a busy source gets its
// whole rate.

#include "uni/keyed_hash.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <list>
#include <string>
#include <string_view>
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
        // Replies of the total burst that only sources answered before may take (at most the
        // burst less one: a new source is answered from a full bucket).
        uint32_t keptForKnown = 50;
        // The total is contested while fewer than this many of its burst are left (0: never).
        // A share then refills at the per-source rate times the square of the part of these
        // that is left, and at least minShare times a second, so that one reply when nearly
        // nothing is left does not hold a source back for long. The square keeps the busy
        // sources' spending short of keptForKnown while there are a dozen of them, so that a
        // tool not yet known is answered as well, and above nothing while there are a few dozen.
        uint32_t contestedBelow = 90;
        uint32_t minShare = 1;
        // Sources remembered at once; the one answered longest ago is forgotten first, once its
        // bucket is full again. New sources are answered at most at the total rate, so a source
        // that asks again within maxSources / total.perSecond seconds stays known.
        size_t maxSources = 1024;
    };

    // The limits above on the system's monotonic clock.
    ReplyRateLimiter();
    ReplyRateLimiter(const Limits& limits, Clock clock);
    // Moved only: the index views the sources its own list holds.
    ReplyRateLimiter(ReplyRateLimiter&&) = default;
    ReplyRateLimiter& operator=(ReplyRateLimiter&&) = default;

    // True when a reply to source could go now; counts nothing. Asked before a request is read,
    // so that one refused anyway costs no parse.
    bool wouldAdmit(const std::string& source) const;
    // True when a reply to source may go now; it is then counted against source and the total,
    // and against its share while the total is contested.
    bool admit(const std::string& source);
    size_t sourceCount() const { return known_.size(); }

private:
    // A bucket is kept as the time at which it is full again: each reply moves that time on by
    // one interval, and a reply fits while it lies at most the slack ahead (burst - 1 intervals,
    // less the replies kept from the one asking).
    struct Pace {
        uint64_t intervalUs;
        uint64_t slackUs;
    };
    struct Known {
        std::string source;
        uint64_t fullAt;
        uint64_t shareFullAt;
    };
    using KnownList = std::list<Known>;  // the source answered longest ago first

    static Pace paceOf(const Rate& rate, uint32_t kept = 0);
    static bool fits(uint64_t fullAt, uint64_t now, const Pace& pace);
    static uint64_t spend(uint64_t fullAt, uint64_t now, const Pace& pace);
    // The shares' pace at now: a zero interval while the total is not contested.
    Pace sharePace(uint64_t now) const;
    bool fitsKnown(const Known& known, const Pace& share, uint64_t now) const;
    bool fitsNew(uint64_t now) const;
    bool admitNew(const std::string& source, uint64_t now);
    void charge(Known& known, const Pace& share, uint64_t now);

    size_t maxSources_;
    Pace sourcePace_;
    Pace totalPace_;
    Pace newcomerPace_;  // the total bucket as a source not known may spend it
    uint32_t contestedBelow_;
    uint64_t contestedDebtUs_;  // the total bucket's debt beyond which it is contested
    uint64_t slowestShareUs_;  // the interval of the smallest share
    Clock clock_;
    uint64_t totalFullAt_ = 0;
    KnownList known_;
    // Views of known_'s sources. The senders choose the sources: a keyed hash keeps them from
    // choosing ones of one bucket.
    std::unordered_map<std::string_view, KnownList::iterator, uni::KeyedTextHash> index_;
};

} // namespace qorinet_api
