/*
 * Decides which records are logged, by severity and optionally by channel. SeverityFilter holds
 * the editable thresholds; each change copies them into an immutable FilterSnapshot, which install
 * hands both to the core as its filter and to the pre-check used by channel loggers. Editing
 * SeverityFilter therefore changes nothing until a new snapshot is installed.
 */
#include "uni/log/severity_filter.h"

#include "uni/log/log_internal.h"

#include <boost/log/attributes/value_extraction.hpp>
#include <boost/log/core/core.hpp>

#include <memory>
#include <shared_mutex>

namespace uni::log_internal {
namespace {

using Level = uni::log::UniLogSeverityLevel::T;
using ChannelLevels = uni::log::SeverityFilter::ChannelLevels;

bool passes(Level severity, Level threshold)
{
    // Compared as numbers, since a threshold may be 8, the value enableChannel uses for a disabled
    // channel.
    return static_cast<int32_t>(severity) >= static_cast<int32_t>(threshold);
}

// The thresholds a core filter was built from; the core's filter and the pre-check share it.
struct FilterSnapshot {
    bool byChannel = false; // false: severity alone decides, the channel plays no part
    Level defaultLevel = uni::log::UniLogSeverityLevel::INFO;
    ChannelLevels channelLevels;

    Level thresholdOf(const std::string& channel) const
    {
        auto it = channelLevels.find(channel);
        return it == channelLevels.end() ? defaultLevel : it->second;
    }
};

// Null while the core's filter is not one of ours: every record may pass.
std::shared_ptr<const FilterSnapshot> installedSnapshot;
std::shared_mutex installedMutex;

void setInstalled(std::shared_ptr<const FilterSnapshot> snapshot)
{
    // After the swap the parameter holds the previous snapshot, which is released only once the
    // lock is gone.
    std::unique_lock lock(installedMutex);
    installedSnapshot.swap(snapshot);
}

// A record written at any level passes every threshold, but not a disabled channel.
bool admits(Level severity, bool anyLevel, Level threshold)
{
    return anyLevel ? passes(uni::log::UniLogSeverityLevel::FATAL, threshold) : passes(severity, threshold);
}

void install(std::shared_ptr<const FilterSnapshot> snapshot)
{
    // The lambda shares ownership, so a filter still in use keeps its thresholds when another is
    // installed. A record without a severity is rejected.
    boost::log::core::get()->set_filter([snapshot](const boost::log::attribute_value_set& values) {
        const auto severity = values[severityKeyword];
        if (!severity)
            return false;
        const bool anyLevel = values.count(anyLevelKeyword.get_name()) != 0;
        if (!snapshot->byChannel)
            return admits(*severity, anyLevel, snapshot->defaultLevel);
        // A per-channel filter also rejects records that carry no channel.
        const auto channel = values[channelKeyword];
        return channel && admits(*severity, anyLevel, snapshot->thresholdOf(*channel));
    });
    // Published after the core has the filter; until then the pre-check still judges by the
    // previous thresholds.
    setInstalled(std::move(snapshot));
}

void installChannelFilter(const uni::log::SeverityFilter& filter)
{
    auto snapshot = std::make_shared<FilterSnapshot>();
    snapshot->byChannel = true;
    snapshot->defaultLevel = filter.defaultLevel();
    snapshot->channelLevels = filter.channelLevels();
    install(std::move(snapshot));
}

} // namespace

bool installedFilterAdmits(const uni::log::ChannelLogger& logger, Level level)
{
    // Held until the verdict is reached, because the raw pointer below does not keep the snapshot
    // alive.
    std::shared_lock lock(installedMutex);
    const FilterSnapshot* snapshot = installedSnapshot.get();
    if (snapshot == nullptr)
        return true;
    // With no channel thresholds the default decides, and the logger's channel need not be read.
    if (!snapshot->byChannel || snapshot->channelLevels.empty())
        return passes(level, snapshot->defaultLevel);
    // Only the severity is judged; the any-level mark that the core filter honours is not known
    // here.
    return passes(level, snapshot->thresholdOf(logger.channel()));
}

void forgetInstalledFilter()
{
    setInstalled(nullptr);
}

void resetCoreFilter()
{
    boost::log::core::get()->reset_filter();
    forgetInstalledFilter();
}

} // namespace uni::log_internal

namespace uni::log {

SeverityFilter::Level SeverityFilter::levelOf(const std::string& channel) const
{
    auto it = channelLevels_.find(channel);
    return it == channelLevels_.end() ? defaultLevel_ : it->second;
}

void SeverityFilter::setChannelLevel(const std::string& channel, Level level)
{
    channelLevels_.insert_or_assign(channel, level);
}

void SeverityFilter::resetTo(Level defaultLevel)
{
    channelLevels_.clear();
    defaultLevel_ = defaultLevel;
}

void setSeverityLevel(UniLogSeverityLevel::T level)
{
    // Cleared as well, so that a later setChannelSeverity starts from this level and not from old
    // channel thresholds.
    if (SeverityFilter::hasInstance())
        SeverityFilter::instance()->resetTo(level);
    auto snapshot = std::make_shared<log_internal::FilterSnapshot>();
    snapshot->defaultLevel = level;
    log_internal::install(std::move(snapshot));
}

void setChannelSeverity(UniLogSeverityLevel::T level, const ChannelLogger& logger)
{
    if (!SeverityFilter::hasInstance())
        return;
    SeverityFilter& filter = *SeverityFilter::instance();
    filter.setChannelLevel(logger.channel(), level);
    log_internal::installChannelFilter(filter);
}

void enableChannel(bool enable, const ChannelLogger& logger)
{
    if (!SeverityFilter::hasInstance())
        return;
    SeverityFilter& filter = *SeverityFilter::instance();
    const std::string channel = logger.channel();
    // Read before the map is changed. With a threshold of INFO, disabling stores 8, installs a
    // snapshot containing 8, then puts INFO back for the next enabling.
    const UniLogSeverityLevel::T current = filter.levelOf(channel);
    const auto installed = enable ? current : static_cast<UniLogSeverityLevel::T>(8);
    filter.setChannelLevel(channel, installed);
    log_internal::installChannelFilter(filter);
    // The installed filter rejects the channel; the stored threshold is what enabling restores.
    if (static_cast<int32_t>(installed) > 7)
        filter.setChannelLevel(channel, current);
}

} // namespace uni::log
