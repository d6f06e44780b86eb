#pragma once

#include "uni/channel_logger.h"
#include "uni/log_severity.h"
#include "uni/singleton.h"

#include <map>
#include <string>

namespace uni::log {

// Thresholds of the daemons' logging: a default and one per channel. Its existence marks the
// log core as initialised. A record passes a threshold when its severity is greater than or
// equal to it; 8 or more rejects everything. Not locked: one controlling thread only.
class SeverityFilter : public uni::Singleton<SeverityFilter> {
public:
    using Level = UniLogSeverityLevel::T;
    using ChannelLevels = std::map<std::string, Level, std::less<>>;

    SeverityFilter() = default;

    Level defaultLevel() const { return defaultLevel_; }
    const ChannelLevels& channelLevels() const { return channelLevels_; }
    // The channel's own threshold, or the default.
    Level levelOf(const std::string& channel) const;

    void setChannelLevel(const std::string& channel, Level level);
    // Forgets every channel threshold and sets the default.
    void resetTo(Level defaultLevel);

private:
    Level defaultLevel_ = UniLogSeverityLevel::INFO;
    ChannelLevels channelLevels_;
};

// Installs in the core a filter on severity alone, forgetting every channel threshold.
// Works without an initialised core too.
void setSeverityLevel(UniLogSeverityLevel::T level);
// Sets the threshold of the logger's current channel and installs the per-channel filter.
// No effect before initLogCore.
void setChannelSeverity(UniLogSeverityLevel::T level, const ChannelLogger& logger);
// Disabling rejects every record of the logger's channel while keeping its threshold, which
// applies again when it is enabled. No effect before initLogCore.
void enableChannel(bool enable, const ChannelLogger& logger);

} // namespace uni::log
