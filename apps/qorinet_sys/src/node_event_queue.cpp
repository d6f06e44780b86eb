#include "node_event_queue.h"

#include "qorinet_api/system/src/qorinet_system_codes.h"
#include "uni/api_support/monotonic_clock.h"

#include <algorithm>
#include <utility>

namespace qorinet_sys {

namespace {

bool isRestartOrReboot(int32_t eventId)
{
    return eventId == qorinet_api::SYS_EVENT_RESTART_SERVER || eventId == qorinet_api::SYS_EVENT_REBOOT;
}

} // namespace

NodeEventQueue::NodeEventQueue(Clock monotonicUs) : monotonicUs_(std::move(monotonicUs)) {}

uint64_t NodeEventQueue::now() const { return monotonicUs_ ? monotonicUs_() : uni::monotonicMicroseconds(); }

bool NodeEventQueue::post(int32_t eventId, const std::string& payload)
{
    std::lock_guard lock(lock_);
    if (eventId == qorinet_api::SYS_EVENT_APPLY_IP) {
        const auto waiting = std::find_if(events_.begin(), events_.end(),
                                          [&](const NodeEvent& event) { return event.id == eventId; });
        if (waiting != events_.end()) {
            waiting->payload = payload;
            return true;
        }
    } else if (repeatsPending(eventId, payload) || doneLately(eventId)) {
        return false;
    }
    if (events_.size() >= kCapacity)
        return false;
    events_.push_back({eventId, payload});
    return true;
}

bool NodeEventQueue::repeatsPending(int32_t eventId, const std::string& payload) const
{
    if (isRestartOrReboot(eventId) && acting_ == eventId)
        return true;
    // A restart or reboot asks the same whatever it carries; an event the node system does not
    // act on says all it says once.
    return std::any_of(events_.begin(), events_.end(), [&](const NodeEvent& event) {
        return event.id == eventId && (isRestartOrReboot(eventId) || event.payload == payload);
    });
}

bool NodeEventQueue::doneLately(int32_t eventId) const
{
    const auto done = doneUs_.find(eventId);
    return done != doneUs_.end() && now() - done->second < kRepeatQuietUs;
}

std::optional<NodeEvent> NodeEventQueue::take()
{
    std::lock_guard lock(lock_);
    if (events_.empty())
        return std::nullopt;
    NodeEvent oldest = std::move(events_.front());
    events_.pop_front();
    acting_ = oldest.id;
    return oldest;
}

void NodeEventQueue::finish()
{
    std::lock_guard lock(lock_);
    if (acting_ && isRestartOrReboot(*acting_))
        doneUs_[*acting_] = now();
    acting_.reset();
}

size_t NodeEventQueue::size() const
{
    std::lock_guard lock(lock_);
    return events_.size();
}

} // namespace qorinet_sys
