#pragma once

// Starting, stopping and restarting the node's services through the init system: systemd units
// or SysV init scripts. Every result is a raw wait status: 0 for success, 256 for exit code 1.

#include "uni/command_runner.h"

#include <cstdint>
#include <functional>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

namespace qorinet_sys {

// Host facilities of the back-ends; tests replace them.
struct ServiceHost {
    std::shared_ptr<uni::IfCommandRunner> runner = std::make_shared<uni::SpawnCommandRunner>();
    std::function<void(uint32_t)> sleepMs;  // empty: uni::sleepMs
    std::ostream* out = &std::cout;
};

// The raw wait status of a run: exit code << 8; 127 << 8 when the program could not be started
// (as a shell reports it); a death by signal, whose number the runner does not keep, reads 1.
int waitStatusOf(const uni::CommandResult& result);
// Sleeps through the seam when one is set, else for real.
void pauseMs(const std::function<void(uint32_t)>& sleepMs, uint32_t milliseconds);
// The longest sleep of a pause that a stop signal ends.
constexpr uint32_t kStopSliceMs = 50;
// The same in slices, ended once a stop signal came (uni/stop_signals.h), also one that came
// before; false then.
bool pauseUnlessStopped(const std::function<void(uint32_t)>& sleepMs, uint32_t milliseconds);

class IfService {
public:
    virtual ~IfService() = default;
    virtual int start() = 0;
    virtual int restart() = 0;
    virtual int stop() = 0;
};

// A systemd unit, named without ".service". A start that fails is retried after resetting the
// unit's failed state, three starts at most.
class ServiceSystemD : public IfService {
public:
    static constexpr int kStartAttempts = 3;

    explicit ServiceSystemD(std::string name, ServiceHost host = {});

    int start() override;
    int restart() override;
    int stop() override;
    int resetFailed();

private:
    std::vector<std::string> command(const char* verb) const;
    // Prints the command line and runs it.
    int printAndRun(const std::vector<std::string>& argv, std::string& line);
    void log(const std::string& line, int status) const;
    std::string name_;
    ServiceHost host_;
};

// A SysV init script under /etc/init.d/; silent, no retries.
class ServiceSysV : public IfService {
public:
    explicit ServiceSysV(std::string name, ServiceHost host = {});

    int start() override;
    int restart() override;
    int stop() override;

private:
    int run(const char* verb);

    std::string name_;
    ServiceHost host_;
};

} // namespace qorinet_sys
