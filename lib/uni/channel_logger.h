#pragma once

#include "uni/log_severity.h"

#include <fmt/core.h>

#include <atomic>
#include <shared_mutex>
#include <string>
#include <string_view>

namespace uni::log {

class ChannelLogger;

// Where channel records go. The daemons install their Boost.Log set-up here, the
// hardware-access library its logger registry; with none installed records are dropped.
class IfLogBackend {
public:
    virtual ~IfLogBackend() = default;
    // Cheap pre-check so that callers skip formatting when nothing can take the record.
    virtual bool isEnabled(const ChannelLogger& logger, UniLogSeverityLevel::T level) const = 0;
    virtual void write(const ChannelLogger& logger, UniLogSeverityLevel::T level, std::string_view message) = 0;
};

// Installs the process-wide back end (nullptr: drop everything); returns the previous one.
// The back end must outlive its installation.
IfLogBackend* setLogBackend(IfLogBackend* backend);
IfLogBackend* logBackend();

// A source's logger: a channel name and the severity of records opened without one.
// Safe to use from any thread; the channel may be renamed while others log.
class ChannelLogger {
public:
    explicit ChannelLogger(std::string channel,
                           UniLogSeverityLevel::T defaultSeverity = UniLogSeverityLevel::TRACE);

    std::string channel() const;
    void setChannel(std::string channel);
    UniLogSeverityLevel::T defaultSeverity() const { return defaultSeverity_; }

    void write(UniLogSeverityLevel::T level, std::string_view message) const;
    void write(std::string_view message) const { write(defaultSeverity_, message); }

    // Whether a record of this level would be taken; a text built in pieces is built only then.
    bool isEnabled(UniLogSeverityLevel::T level) const
    {
        IfLogBackend* backend = logBackend();
        return backend != nullptr && backend->isEnabled(*this, level);
    }

    template <class... Args>
    void log(UniLogSeverityLevel::T level, fmt::format_string<Args...> format, Args&&... args) const
    {
        if (!isEnabled(level))
            return;
        logBackend()->write(*this, level, fmt::vformat(format, fmt::make_format_args(args...)));
    }

private:
    mutable std::shared_mutex mutex_;
    std::string channel_;
    const UniLogSeverityLevel::T defaultSeverity_;
};

} // namespace uni::log

// Declares the process-wide logger of a channel, created on first use:
//   UNI_CHANNEL_LOGGER(UNI_THREAD)  ->  uni::log::ChannelLogger& unilogger_UNI_THREAD()
#define UNI_CHANNEL_LOGGER(channel)                                              \
    inline ::uni::log::ChannelLogger& unilogger_##channel()                      \
    {                                                                            \
        static ::uni::log::ChannelLogger logger(#channel);                       \
        return logger;                                                           \
    }
