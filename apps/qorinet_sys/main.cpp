// qorinet-sys: keeps the node reachable (IP settings, date and time, restarts, reboot, announce).

#include "node_system.h"
#include "qnsys_logger.h"

#include "qorinet_api/common/src/fault_report.h"
#include "qorinet_api/common/src/local_control_port.h"
#include "qorinet_api/common/src/program_paths.h"
#include "qorinet_api/common/src/single_instance.h"
#include "uni/background_start.h"
#include "uni/log/log_core.h"
#include "uni/stop_signals.h"

#include <filesystem>
#include <iostream>
#include <string>

namespace {

constexpr char kVersion[] = QORINET_SYS_VERSION;
constexpr uint64_t kLogRotationSize = 52'428'800;

} // namespace

int main(int argc, char** argv)
{
    // Its standard output and error may outlive their readers: a closed session, a starting
    // command that was killed.
    uni::ignoreBrokenPipes();
    uni::log::initLogCore();
    qorinet_sys::NodeSystem* node = uni::Singleton<qorinet_sys::NodeSystem>::CreateInstance();
    // qorinet-srv's local control port, where the environment puts it for both daemons.
    const qorinet_api::LocalControlPort control = qorinet_api::localControlPort();
    node->ctrlClient().setPort(control.port);
    std::cout << "QORINet System Service V" << kVersion << "\n  [service layer]\n" << std::endl;
    node->parseOptions(argc, argv);

    const auto level = static_cast<uni::log::UniLogSeverityLevel::T>(node->logLevel());
    qorinet_api::ProgramPathContext paths;
    paths.programName = "qorinet_sys";
    qorinet_api::SingleInstance instance(paths, static_cast<int>(node->port()));
    if (instance.refused()) {
        std::cerr << "qorinet-sys: not started: qorinet-sys is " << instance.problem() << std::endl;
        return 1;
    }
    if (!instance.held())
        std::cerr << "qorinet-sys: cannot make sure that no other qorinet-sys runs: " << instance.problem()
                  << std::endl;
    const std::filesystem::path logDirectory = qorinet_api::resolvePathPlaceholders(qorinet_api::LOG_DIRECTORY, paths);
    if (std::string problem; qorinet_api::ensureDirectory(logDirectory, &problem))
        uni::log::addFileSink((logDirectory / "qorinet_sys.log").string(), true, level, kLogRotationSize, false, "", 0,
                              0, "");
    else
        qorinet_api::reportWarning(unilogger_QNSYS(), "no log file: the log directory " + logDirectory.string() +
                                                          " is not usable: " + problem);
    unilogger_QNSYS().log(uni::log::UniLogSeverityLevel::INFO, "QORINet System Service V{}", kVersion);
    if (!instance.takeOver().empty())
        qorinet_api::reportWarning(unilogger_QNSYS(), instance.takeOver());
    if (!control.warning.empty())
        qorinet_api::reportWarning(unilogger_QNSYS(), control.warning);
    for (const std::string& warning : node->optionWarnings())
        qorinet_api::reportWarning(unilogger_QNSYS(), warning);

    // The fork comes before the wait for an address, so that the starting command's bound on
    // the start covers that wait too.
    uni::BackgroundStart background({.program = "qorinet-sys", .pidFile = "/var/run/qorinet-sys.pid"});
    if (node->daemonFlag()) {
        std::cout << "  daemonize:" << std::flush;
        if (!background.daemonize()) {
            std::cout << " FAILED" << std::endl;
            std::cerr << "ERROR: fork failed !!" << std::endl;
            return 1;
        }
        std::cout << " OK" << std::endl;
        instance.recordOwner();
    }
    // A stop signal during the wait: the same clean end as while serving.
    if (!node->gatherNetworkSettings())
        return 0;
    std::cout << "  address:" << node->address() << "\n  netmask:" << node->netmask() << "\n  port:" << node->port()
              << std::endl;
    node->whenServing([&background] { background.serving(); });
    return node->run(kVersion);
}
