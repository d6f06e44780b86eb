#pragma once

#include "testing/capturing_log_backend.h"
#include "uni/uni_thread/test/wait_flag.h"

#include <list>
#include <memory>
#include <mutex>
#include <string>

namespace qn_test {

// Captures records like its base and also sets a flag when a record with a watched message
// is written, so that a test can act at a known point of another thread's work.
class TriggeringLogBackend : public qn_testing::CapturingLogBackend {
public:
    WaitFlag& on(const std::string& message)
    {
        std::lock_guard lock(mutex_);
        return *watches_.emplace_back(message, std::make_unique<WaitFlag>()).second;
    }

    void write(const uni::log::ChannelLogger& logger, uni::log::UniLogSeverityLevel::T level,
               std::string_view message) override
    {
        CapturingLogBackend::write(logger, level, message);
        std::lock_guard lock(mutex_);
        for (auto& [text, flag] : watches_) {
            if (text == message)
                flag->set();
        }
    }

private:
    std::mutex mutex_;
    std::list<std::pair<std::string, std::unique_ptr<WaitFlag>>> watches_;
};

} // namespace qn_test
