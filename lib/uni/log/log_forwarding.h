#pragma once

#include <memory>

namespace uni::log {

class UniLogRecord; // uni/log/log_record.h

// Receives the process's own log records as text. Called on the logging thread, one call at
// a time per forwarder; the record is valid only during the call.
class UniLogReceiver {
public:
    UniLogReceiver() = default;
    virtual ~UniLogReceiver() = default;

    virtual void receive(const UniLogRecord& record) = 0;
};

// Hands every record that passes the core's filter to the receiver (the message text alone),
// and enables logging. The returned handle only serves removeLogForwarder; null when the
// core is not initialised (the receiver is then not kept).
void* addLogForwarder(const std::shared_ptr<UniLogReceiver>& receiver);
// Null or an unknown handle: no effect. Records logged after the return no longer reach the
// receiver. After removeAllSinks or shutdownLogCore the handle must be discarded instead.
void removeLogForwarder(void* handle);

} // namespace uni::log
