#pragma once

// What qorinet-sys does to processes and to the whole node: restarting the two daemons'
// services, running the server daemon as a child, ending on a stop signal and rebooting.

#include "service.h"

#include "uni/command_runner.h"

#include <sys/types.h>

#include <cstdint>
#include <functional>
#include <iostream>
#include <memory>
#include <string>

namespace qorinet_sys {

struct SupervisionSettings {
    bool firmwareSupport = true;
    bool firmwareLog = false;
    std::string serialDevice = "/dev/ttyS1";
    uint32_t baudRate = 38400;
};

// Host facilities; tests replace them.
struct SupervisionHost {
    std::shared_ptr<uni::IfCommandRunner> runner = std::make_shared<uni::SpawnCommandRunner>();
    std::function<void(uint32_t)> sleepMs;        // empty: uni::sleepMs
    std::function<std::string()> programPath;     // empty: the target of /proc/self/exe ("" unreadable)
    std::function<void(int)> exitProcess;         // empty: std::exit
    std::ostream* out = &std::cout;
};

// "path" with "&" before every '"' and '&' inside.
std::string quotedPath(const std::string& path);

class ServerSupervision {
public:
    ServerSupervision(std::shared_ptr<IfService> serverService, std::shared_ptr<IfService> ownService,
                      SupervisionSettings settings, SupervisionHost host = {});

    void restartQorinetSrv();
    void restartQorinetSys();
    // Spawns "qorinet-srv.sh" beside the program; its pid is recorded for the rest of the process.
    // An unreadable program path ends the process with 1.
    void startServerChild();
    // SIGKILL to the recorded child, when there is one.
    void killServerChild();
    // False when a stop signal cut it short: once one came, neither the micro-controller nor
    // the system is told to reboot.
    bool rebootNode();

    // Main loop: after a stop signal (uni/stop_signals.h), takes it, kills the child and lets
    // destroyServer take the system-settings server down; true then, and the loop ends with 0
    // (through main, which releases what the process holds). False while no signal came.
    bool finishOnSignal(const std::function<void()>& destroyServer);

    static pid_t serverChildPid();

private:
    std::string readProgramPath() const;

    std::shared_ptr<IfService> serverService_;
    std::shared_ptr<IfService> ownService_;
    SupervisionSettings settings_;
    SupervisionHost host_;
};

} // namespace qorinet_sys
