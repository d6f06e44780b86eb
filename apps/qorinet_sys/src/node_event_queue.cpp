#include "node_event_queue.h"

#include "ip_settings_text.h"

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

// Only the newest of these counts: it takes the place of one waiting.
bool isSetting(int32_t eventId)
{
    return eventId == qorinet_api::SYS_EVENT_APPLY_IP || eventId == qorinet_api::SYS_EVENT_SET_DATE_TIME;
}

uint64_t quietUs(int32_t eventId)
{
    return eventId == qorinet_api::SYS_EVENT_SET_DATE_TIME ? NodeEventQueue::kClockSettingSpacingUs
                                                           : NodeEventQueue::kRepeatQuietUs;
}

} // namespace

NodeEventQueue::NodeEventQueue(Clock monotonicUs) : monotonicUs_(std::move(monotonicUs)) {}

uint64_t NodeEventQueue::now() const { return monotonicUs_ ? monotonicUs_() : uni::monotonicMicroseconds(); }

bool NodeEventQueue::post(int32_t eventId, const std::string& payload)
{
    std::lock_guard lock(lock_);
    if (eventId == qorinet_api::SYS_EVENT_APPLY_IP && !isForThisNode(payload))
        return false;
    if (isSetting(eventId)) {
        const auto waiting = std::find_if(events_.begin(), events_.end(),
                                          [&](const NodeEvent& event) { return event.id == eventId; });
        if (waiting != events_.end()) {
            waiting->payload = payload;
            waiting->postedUs = now();
            return true;
        }
    } else if (repeatsPending(eventId, payload) || doneLately(eventId)) {
        return false;
    }
    if (events_.size() >= kCapacity)
        return false;
    events_.push_back({eventId, payload, now()});
    return true;
}

void NodeEventQueue::setOwnHardwareAddress(const std::string& address)
{
    std::lock_guard lock(lock_);
    ownHardwareAddress_ = address;
}

// A text that does not parse is left to the node system, which says that it ignores it.
bool NodeEventQueue::isForThisNode(const std::string& ipSettings) const
{
    IpSettingsText settings;
    return !parseIpSettingsText(ipSettings, settings) || settings.isFor(ownHardwareAddress_);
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
    return done != doneUs_.end() && now() - done->second < quietUs(eventId);
}

std::optional<NodeEvent> NodeEventQueue::take()
{
    std::lock_guard lock(lock_);
    // A clock setting that is not due yet lets the events behind it go first.
    const auto due = std::find_if(events_.begin(), events_.end(), [&](const NodeEvent& event) {
        return event.id != qorinet_api::SYS_EVENT_SET_DATE_TIME || !doneLately(event.id);
    });
    if (due == events_.end())
        return std::nullopt;
    NodeEvent taken = std::move(*due);
    events_.erase(due);
    acting_ = taken.id;
    return taken;
}

void NodeEventQueue::finish()
{
    std::lock_guard lock(lock_);
    if (acting_ && (isRestartOrReboot(*acting_) || *acting_ == qorinet_api::SYS_EVENT_SET_DATE_TIME))
        doneUs_[*acting_] = now();
    acting_.reset();
}

std::vector<NodeEvent> NodeEventQueue::takeAll()
{
    std::lock_guard lock(lock_);
    std::vector<NodeEvent> waiting(std::make_move_iterator(events_.begin()), std::make_move_iterator(events_.end()));
    events_.clear();
    return waiting;
}

size_t NodeEventQueue::size() const
{
    std::lock_guard lock(lock_);
    return events_.size();
}

} // namespace qorinet_sys
