#include "service.h"

#include "qnsys_logger.h"
#include "uni/process_time.h"
#include "uni/stop_signals.h"

#include <algorithm>

namespace qorinet_sys {

namespace {

constexpr int kStatusNotStarted = 127 << 8;
constexpr int kStatusSignalled = 1;
constexpr uint32_t kResetPauseMs = 2000;

std::string joinArgv(const std::vector<std::string>& argv)
{
    std::string line;
    for (const std::string& argument : argv)
        line += (line.empty() ? "" : " ") + argument;
    return line;
}

} // namespace

int waitStatusOf(const uni::CommandResult& result)
{
    if (!result.started)
        return kStatusNotStarted;
    if (result.signalled)
        return kStatusSignalled;
    return (result.exitStatus & 0xFF) << 8;
}

void pauseMs(const std::function<void(uint32_t)>& sleepMs, uint32_t milliseconds)
{
    if (sleepMs)
        sleepMs(milliseconds);
    else
        uni::sleepMs(milliseconds);
}

bool pauseUnlessStopped(const std::function<void(uint32_t)>& sleepMs, uint32_t milliseconds)
{
    for (uint32_t slept = 0; slept < milliseconds; slept += kStopSliceMs) {
        if (uni::stopSignalReceived() != 0)
            return false;
        pauseMs(sleepMs, std::min(kStopSliceMs, milliseconds - slept));
    }
    return uni::stopSignalReceived() == 0;
}

ServiceSystemD::ServiceSystemD(std::string name, ServiceHost host)
    : name_(std::move(name))
    , host_(std::move(host))
{
}

std::vector<std::string> ServiceSystemD::command(const char* verb) const
{
    return {"systemctl", verb, name_ + ".service"};
}

int ServiceSystemD::printAndRun(const std::vector<std::string>& argv, std::string& line)
{
    line = joinArgv(argv);
    *host_.out << line << std::endl;
    return waitStatusOf(host_.runner->run(argv));
}

void ServiceSystemD::log(const std::string& line, int status) const
{
    unilogger_QNSYS().log(uni::log::UniLogSeverityLevel::INFO, "{} {}", line, status);
}


int ServiceSystemD::start()
{
    int status = 0;
    for (int attempt = 1;; ++attempt) {
        std::string line;
        status = printAndRun(command("start"), line);
        log(line, status);
        if (status == 0 || attempt == kStartAttempts)
            return status;
        resetFailed();
    }
}

int ServiceSystemD::restart()
{
    std::string line;
    const int status = printAndRun(command("restart"), line);
    log(line, status);
    if (status == 0)
        return 0;
    resetFailed();
    return start();
}

int ServiceSystemD::stop()
{
    const std::vector<std::string> argv = command("stop");
    const std::string line = joinArgv(argv);
    *host_.out << line << std::endl;
    unilogger_QNSYS().log(uni::log::UniLogSeverityLevel::INFO, "{}", line);
    return waitStatusOf(host_.runner->run(argv));
}

int ServiceSystemD::resetFailed()
{
    const std::vector<std::string> argv = command("reset-failed");
    const std::string line = joinArgv(argv);
    *host_.out << line << std::endl;
    pauseMs(host_.sleepMs, kResetPauseMs);
    const int status = waitStatusOf(host_.runner->run(argv));
    log(line, status);
    pauseMs(host_.sleepMs, kResetPauseMs);
    return status;
}

ServiceSysV::ServiceSysV(std::string name, ServiceHost host)
    : name_(std::move(name))
    , host_(std::move(host))
{
}

int ServiceSysV::run(const char* verb)
{
    return waitStatusOf(host_.runner->run({"/etc/init.d/" + name_, verb}));
}

int ServiceSysV::start() { return run("start"); }
int ServiceSysV::restart() { return run("restart"); }
int ServiceSysV::stop() { return run("stop"); }

} // namespace qorinet_sys
