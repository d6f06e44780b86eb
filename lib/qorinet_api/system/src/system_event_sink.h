#pragma once

// Where the system-settings server hands over what a request asks the node to do. The owner
// decides what it takes: the server answers each request the same either way.

#include <cstdint>
#include <string>

namespace qorinet_api {

class IfSystemEventSink {
public:
    virtual ~IfSystemEventSink() = default;
    // Any thread; never waits for the event to be acted on. True when the event was taken.
    virtual bool post(int32_t eventId, const std::string& payload) = 0;
};

} // namespace qorinet_api
