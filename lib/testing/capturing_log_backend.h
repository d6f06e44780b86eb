#pragma once

#include "uni/channel_logger.h"

#include <mutex>
#include <string>
#include <vector>

namespace qn_testing {

// Collects channel log records while it exists (it installs itself as the log back end and
// puts the previous one back when it goes).
class CapturingLogBackend : public uni::log::IfLogBackend {
public:
    struct Record {
        std::string channel;
        uni::log::UniLogSeverityLevel::T level;
        std::string message;
    };

    CapturingLogBackend();
    ~CapturingLogBackend() override;

    bool isEnabled(const uni::log::ChannelLogger&, uni::log::UniLogSeverityLevel::T) const override { return true; }
    void write(const uni::log::ChannelLogger& logger, uni::log::UniLogSeverityLevel::T level,
               std::string_view message) override;

    std::vector<Record> records() const;
    // Messages of one channel, in order.
    std::vector<std::string> messages(const std::string& channel) const;
    size_t count(const std::string& channel, const std::string& message) const;
    void clear();

private:
    mutable std::mutex mutex_;
    std::vector<Record> records_;
    uni::log::IfLogBackend* previous_;
};

} // namespace qn_testing
