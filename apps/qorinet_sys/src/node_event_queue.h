#pragma once

// The node system's events from the system-settings server. Anyone on the network can send
// requests as fast as datagrams go, and each restart or reboot ends every client's session: a
// request that repeats one still to be done, or one just done, joins it instead of queueing
// another, a newer IP or clock setting takes the place of a waiting one, IP settings for
// another node are not this node's to wait for, clock settings are done at most once a
// second, and the queue takes no more than a few events whatever arrives.

#include "qorinet_api/system/src/system_event_sink.h"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace qorinet_sys {

struct NodeEvent {
    int32_t id = 0;
    std::string payload;
    uint64_t postedUs = 0;  // the queue's clock when the payload was posted
};

// Any thread posts; one consumer takes, acts, then finishes, one event at a time.
class NodeEventQueue : public qorinet_api::IfSystemEventSink {
public:
    using Clock = std::function<uint64_t()>;  // microseconds of a monotonic clock

    static constexpr size_t kCapacity = 64;
    // A restart or a reboot asked again this soon after the last one was done is that one.
    static constexpr uint64_t kRepeatQuietUs = 5'000'000;
    // A clock setting waits until this long after the last one was done.
    static constexpr uint64_t kClockSettingSpacingUs = 1'000'000;

    explicit NodeEventQueue(Clock monotonicUs = {});

    // False when the event repeats one waiting or being done, or a restart or reboot done less
    // than kRepeatQuietUs ago, or when it is an IP setting whose hw-addr is another node's, or
    // when the queue is full. An IP or clock setting takes the place of one waiting.
    bool post(int32_t eventId, const std::string& payload) override;
    // IP settings that name a hw-addr are taken only for this one (either letter case).
    void setOwnHardwareAddress(const std::string& address);
    // The oldest event that is due, out of the queue; nothing when none is. Until finish it is
    // being done.
    std::optional<NodeEvent> take();
    // The event of the last take has been acted on.
    void finish();
    // Every event still waiting, oldest first, out of the queue.
    std::vector<NodeEvent> takeAll();
    size_t size() const;
    // The queue's clock.
    uint64_t now() const;

private:
    // Under lock_.
    bool repeatsPending(int32_t eventId, const std::string& payload) const;
    bool doneLately(int32_t eventId) const;
    bool isForThisNode(const std::string& ipSettings) const;

    Clock monotonicUs_;
    mutable std::mutex lock_;
    std::deque<NodeEvent> events_;
    std::optional<int32_t> acting_;
    std::map<int32_t, uint64_t> doneUs_;  // restart, reboot and clock setting: when each was last done
    std::string ownHardwareAddress_;
};

} // namespace qorinet_sys
