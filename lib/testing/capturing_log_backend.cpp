/*
 * Swaps itself in as the log back end and keeps a copy of each record written to it until it is
 * cleared or destroyed. One mutex guards the list, so threads may log while the test reads.
 */
#include "testing/capturing_log_backend.h"

#include <algorithm>

namespace qn_testing {

// previous_ is declared last, so the mutex and the list already exist when the first record can
// arrive.
CapturingLogBackend::CapturingLogBackend() : previous_(uni::log::setLogBackend(this)) {}

CapturingLogBackend::~CapturingLogBackend()
{
    // Nested captures must end in reverse order, or a back end already gone would be put back.
    uni::log::setLogBackend(previous_);
}

void CapturingLogBackend::write(const uni::log::ChannelLogger& logger, uni::log::UniLogSeverityLevel::T level,
                                std::string_view message)
{
    std::lock_guard lock(mutex_);
    records_.push_back({logger.channel(), level, std::string(message)});
}

std::vector<CapturingLogBackend::Record> CapturingLogBackend::records() const
{
    std::lock_guard lock(mutex_);
    return records_;
}

std::vector<std::string> CapturingLogBackend::messages(const std::string& channel) const
{
    std::lock_guard lock(mutex_);
    std::vector<std::string> result;
    for (const Record& r : records_) {
        if (r.channel == channel)
            result.push_back(r.message);
    }
    return result;
}

size_t CapturingLogBackend::count(const std::string& channel, const std::string& message) const
{
    std::lock_guard lock(mutex_);
    // Both texts must match whole; a part of a message does not count.
    return static_cast<size_t>(std::count_if(records_.begin(), records_.end(), [&](const Record& r) {
        return r.channel == channel && r.message == message;
    }));
}

void CapturingLogBackend::clear()
{
    std::lock_guard lock(mutex_);
    records_.clear();
}

} // namespace qn_testing
