#pragma once

#include <cstdint>

// What the configurable sleeps need of driver start-up: whether the boards are simulated and
// the thread sleep itself. Start-up installs its own; with none installed the boards count as
// real hardware and every sleep waits.
class IfSleepContext {
public:
    virtual ~IfSleepContext() = default;
    virtual bool boardsSimulated() const = 0;
    virtual void sleepMs(uint32_t milliseconds) const = 0;
};

// Installs the process-wide context (nullptr: the default) and returns the previous one,
// null when it was the default. The context must outlive its installation.
IfSleepContext* setSleepContext(IfSleepContext* context);
// The installed context; null while the default one is in place.
IfSleepContext* sleepContext();

// True only while the boards are simulated and the QorinConfig switch "sleeps/skip" is on;
// read anew on every call.
bool shouldSkipSleep();
// Sleeps the calling thread unless shouldSkipSleep() says otherwise; a caller's skip request
// is honoured only while the boards are simulated, too.
void configurableSleep(uint32_t milliseconds, bool skip = false);
// Sleeps the calling thread that long, simulated boards or not (board set-up's SleepMs).
void SleepMs(int milliseconds);
