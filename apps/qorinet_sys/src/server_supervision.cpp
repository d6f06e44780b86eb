/*
 * Restarts the two daemons through their service back-ends, spawns the server script as a child
 * and reboots the node. The pid of a spawned child is kept per process, not per object, so
 * startServerChild must have succeeded before killServerChild has a target. Stop signals cut
 * across this: rebootNode looks for one between its steps and gives up, while finishOnSignal takes
 * the signal and tears things down.
 */
#include "server_supervision.h"

#include "qnsys_logger.h"
#include "system_firmware.h"
#include "uni/process_time.h"
#include "uni/spawn_attributes.h"
#include "uni/stop_signals.h"

#include <signal.h>
#include <spawn.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>

extern char** environ;

namespace qorinet_sys {

namespace {

using Level = uni::log::UniLogSeverityLevel;

// 0 until a spawn succeeds, then the pid of the last child started; a failed start leaves it
// unchanged.
std::atomic<pid_t> serverChild {0};

constexpr size_t kMaxProgramPath = 4095;

} // namespace

// For example, a"b&c becomes "a&"b&&c" with the outer quotes included.
std::string quotedPath(const std::string& path)
{
    std::string quoted = "\"";
    for (const char c : path) {
        if (c == '"' || c == '&')
            quoted += '&';
        quoted += c;
    }
    return quoted + "\"";
}

ServerSupervision::ServerSupervision(std::shared_ptr<IfService> serverService, std::shared_ptr<IfService> ownService,
                                     SupervisionSettings settings, SupervisionHost host)
    : serverService_(std::move(serverService))
    , ownService_(std::move(ownService))
    , settings_(std::move(settings))
    , host_(std::move(host))
{
}

void ServerSupervision::restartQorinetSrv()
{
    const int status = serverService_->restart();
    unilogger_QNSYS().log(Level::INFO, "NodeSystem: restartQorinetSrv {}", status);
}

void ServerSupervision::restartQorinetSys()
{
    const int status = ownService_->restart();
    unilogger_QNSYS().log(Level::INFO, "NodeSystem: restartQorinetSys {}", status);
}

std::string ServerSupervision::readProgramPath() const
{
    if (host_.programPath)
        return host_.programPath();
    char target[kMaxProgramPath];
    const ssize_t length = ::readlink("/proc/self/exe", target, sizeof target);
    // readlink adds no terminating zero, so the string is built from the returned length; an error
    // (-1) gives an empty string.
    return length > 0 ? std::string(target, static_cast<size_t>(length)) : std::string();
}

void ServerSupervision::startServerChild()
{
    const std::string program = readProgramPath();
    if (program.empty()) {
        if (host_.exitProcess)
            host_.exitProcess(1);
        else
            std::exit(1);
        // Reached only when a replaced exitProcess returns; without it an empty path would go on
        // to the spawn.
        return;
    }
    const std::string script = (std::filesystem::path(program).parent_path() / "qorinet-srv.sh").string();
    // argv needs writable characters, so it points into a copy that must live until the spawn call
    // is done.
    std::string argumentZero = script;
    char* const argv[] = {argumentZero.data(), nullptr};
    pid_t child = 0;
    const uni::SpawnAttributes attributes;
    // posix_spawn reports a failed exec to the parent, so no half-started child is left behind.
    const int failed = attributes.get() == nullptr
                           ? ENOMEM
                           : ::posix_spawn(&child, script.c_str(), nullptr, attributes.get(), argv, environ);
    // posix_spawn returns the error number itself. Attributes that could not be set up count as
    // ENOMEM and end here too.
    if (failed == EAGAIN || failed == ENOMEM) {
        unilogger_QNSYS().log(Level::ERROR, "failed forking process");
        return;
    }
    if (failed != 0) {
        unilogger_QNSYS().log(Level::ERROR, "could not exec {} error: {}", quotedPath(script), std::strerror(failed));
        return;
    }
    serverChild = child;
    unilogger_QNSYS().log(Level::INFO, "starting {} pid: {}", quotedPath(script), child);
}

void ServerSupervision::killServerChild()
{
    // The test for 0 matters: kill with pid 0 would signal the caller's own process group.
    if (const pid_t child = serverChild; child != 0)
        ::kill(child, SIGKILL);
}

pid_t ServerSupervision::serverChildPid() { return serverChild; }

bool ServerSupervision::finishOnSignal(const std::function<void()>& destroyServer)
{
    if (uni::takeStopSignal() == 0)
        return false;
    killServerChild();
    if (destroyServer)
        destroyServer();
    return true;
}

bool ServerSupervision::rebootNode()
{
    unilogger_QNSYS().log(Level::INFO, "Stopping QORIN-SRV");
    serverService_->stop();
    if (!pauseUnlessStopped(host_.sleepMs, 1000))
        return false;
    if (settings_.firmwareSupport) {
        unilogger_QNSYS().log(Level::INFO, "Trigger uC reboot");
        SystemFirmware firmware(settings_.serialDevice, settings_.baudRate, *host_.out);
        firmware.setLogEnabled(settings_.firmwareLog);
        firmware.triggerReboot();
        unilogger_QNSYS().log(Level::INFO, "Trigger uC reboot finished");
    }
    // Asked again because a signal may have come during the firmware step, which has no check of
    // its own.
    if (uni::stopSignalReceived() != 0)
        return false;
    unilogger_QNSYS().log(Level::INFO, "Trigger OS reboot");
    if (!pauseUnlessStopped(host_.sleepMs, 500))
        return false;
    host_.runner->run({"/sbin/reboot"});
    return true;
}

} // namespace qorinet_sys
