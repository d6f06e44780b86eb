#pragma once

#include <cstdint>

namespace qorinet_srv {

// Tells the service manager that the daemon is alive; the node server's loop kicks it.
class IfWatchdog {
public:
    virtual ~IfWatchdog() = default;
    virtual void kick() = 0;
    // Milliseconds after which the next kick is due; compared unsigned.
    virtual uint32_t getKickInterval() const = 0;
};

// The interval of a watchdog that never needs a kick.
inline constexpr uint32_t kNoKickInterval = 2147483647;

// The systemd watchdog: "WATCHDOG=1" to the service manager, twice per its time-out.
class WatchdogSystemD : public IfWatchdog {
public:
    // Asks the service manager (through the environment) for its watchdog time-out.
    WatchdogSystemD();

    void kick() override;
    // Half the time-out; without a time-out nothing waits for the kicks, so they are not due.
    uint32_t getKickInterval() const override;

    int32_t timeoutMs() const { return timeoutMs_; }

private:
    int32_t timeoutMs_ = 0;  // 0: the service manager reported none
};

// Used when the front panel's micro-controller watches the daemon, or the watchdog is off.
class WatchdogNone : public IfWatchdog {
public:
    void kick() override {}
    uint32_t getKickInterval() const override { return kNoKickInterval; }
};

// When the next kick is due, on a 32-bit millisecond tick that may wrap around.
class WatchdogKickSchedule {
public:
    explicit WatchdogKickSchedule(uint32_t startMs) : lastKickMs_(startMs) {}

    bool isDue(const IfWatchdog& watchdog, uint32_t nowMs) const
    {
        return static_cast<uint32_t>(nowMs - lastKickMs_) > watchdog.getKickInterval();
    }
    // Kicks when more than one interval has passed since the last kick; true when it did.
    bool kickIfDue(IfWatchdog& watchdog, uint32_t nowMs)
    {
        if (!isDue(watchdog, nowMs))
            return false;
        watchdog.kick();
        lastKickMs_ = nowMs;
        return true;
    }
    void restart(uint32_t nowMs) { lastKickMs_ = nowMs; }

private:
    uint32_t lastKickMs_;
};

} // namespace qorinet_srv
