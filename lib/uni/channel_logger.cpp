/*
 * Hands a logger's records to the one process-wide back end, held in an atomic pointer.
 */
#include "uni/channel_logger.h"

#include <mutex>

namespace uni::log {
namespace {

std::atomic<IfLogBackend*> currentBackend{nullptr};

} // namespace

IfLogBackend* setLogBackend(IfLogBackend* backend)
{
    return currentBackend.exchange(backend, std::memory_order_acq_rel);
}

IfLogBackend* logBackend()
{
    return currentBackend.load(std::memory_order_acquire);
}

ChannelLogger::ChannelLogger(std::string channel, UniLogSeverityLevel::T defaultSeverity)
    : channel_(std::move(channel)), defaultSeverity_(defaultSeverity)
{
}

std::string ChannelLogger::channel() const
{
    // The name is copied under the lock, so a later rename cannot change what the caller holds.
    std::shared_lock lock(mutex_);
    return channel_;
}

void ChannelLogger::setChannel(std::string channel)
{
    std::unique_lock lock(mutex_);
    channel_ = std::move(channel);
}

void ChannelLogger::write(UniLogSeverityLevel::T level, std::string_view message) const
{
    // Loaded once, so that the check and the write reach the same back end even if another is
    // installed in between.
    IfLogBackend* backend = logBackend();
    if (backend != nullptr && backend->isEnabled(*this, level))
        backend->write(*this, level, message);
}

} // namespace uni::log
