// Start-up of qorinet-srv: command line, log file, the PCI check, daemonising and the hand-over
// to the node server's loop.
#include "qorinet_api/common/src/eth_configuration_systemd.h"
#include "qorinet_api/common/src/eth_configuration_sysv.h"
#include "qorinet_api/common/src/fault_report.h"
#include "qorinet_api/common/src/node_info_bounds.h"
#include "qorinet_api/common/src/program_paths.h"
#include "qorinet_api/common/src/single_instance.h"
#include "qorinet_srv/src/node_server.h"
#include "qorinet_srv/src/qnsrv_logger.h"
#include "uni/background_start.h"
#include "uni/log/log_core.h"
#include "uni/log/severity_filter.h"
#include "uni/log_severity.h"
#include "uni/stop_signals.h"

#include <boost/program_options.hpp>
#include <fmt/format.h>
#include <fmt/ranges.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <iostream>
#include <sstream>
#include <tuple>

namespace qorinet_srv {

using uni::log::UniLogSeverityLevel;

namespace node_main_detail {

constexpr const char* kLspci = "/usr/bin/lspci";
constexpr const char* kRestartScript = "/usr/bin/restart_on_pci_bridge_failure.sh";
constexpr const char* kPidFile = "/var/run/qorinet-srv.pid";
constexpr uint64_t kLogRotationSize = 52428800;
constexpr int kVersion[4] = {2, 8, 0, 0};

// Writes and flushes, so that the lines keep their order with the log and across a fork. A
// failed write is no fault of the daemon's: the reader may have gone (a closed session, a
// starting command that was killed) while the node goes on serving.
void out(const std::string& text)
{
    std::fputs(text.c_str(), stdout);
    std::fflush(stdout);
}

boost::program_options::options_description describeOptions()
{
    namespace po = boost::program_options;
    po::options_description options("Allowed options");
    // clang-format off
    options.add_options()
        ("help,h", "show help message")
        ("log,l", po::value<std::string>(), "set log-level (default: \xc3\xadnfo)")
        ("daemon,d", "run as daemon")
        ("fwlog", "log device firmware communication")
        ("serial", po::value<std::string>(), "serial port")
        ("baud", po::value<int32_t>(), "serial baudrate")
        ("realtime", "enable real-time support")
        ("ucfw", po::value<std::string>(), "uc firmware selection: NONE,FAKE,QORINET")
        ("enc", po::value<std::string>(), "enclosure selection: NONE,QORINET,AUTO")
        ("sysv", "select SYSV system for net config")
        ("systemd", "select systemd for net config")
        ("sim", "QORIN simulation enabled")
        ("addr", po::value<std::string>(), "network address")
        ("mask", po::value<std::string>(), "network mask")
        ("port", po::value<int32_t>(), "network port")
        ("if", po::value<std::string>(), "network interface")
        ("ipv4", "use ipv4 (default = enabled")
        ("ipv6", "use ipv6 (default = disabled)")
        ("disable_watchdog", "disable uC watchdog")
        ("name", po::value<std::string>(), "QORINet device name (overrides firmware)")
        ("sernum", po::value<std::string>(), "QORINet device serial number (overrides firmware)")
        ("logfile", po::value<std::vector<std::string>>(), "watch given files and log them using log server")
        ("zkhome", po::value<std::string>(), "alternative option for setting ZORVATEK_HOME")
        ("checkpericom", "QORINet(1) handle pericom cold boot errors")
        ("max_data_send_queue", po::value<int32_t>(), "Maximum size of DataServer send_queue in Bytes")
        ("debugsim", "Debug mode for running the app locally. Sets --sim --ucfw=NONE --enc=NONE --if=lo --addr=127.0.0.2");
    // clang-format on
    return options;
}

std::string describe(const boost::program_options::options_description& options)
{
    std::ostringstream text;
    text << options << '\n';
    return text.str();
}

} // namespace node_main_detail

using namespace node_main_detail;

void NodeServer::parseCommandLine(int argc, char** argv)
{
    namespace po = boost::program_options;
    const po::options_description options = describeOptions();
    po::variables_map values;
    try {
        po::store(po::parse_command_line(argc, argv, options), values);
        po::notify(values);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "Warning: %s\n", error.what());
        std::fflush(stderr);
        out(describe(options));
        std::exit(1);
    }
    if (values.count("help") != 0) {
        out(describe(options));
        std::exit(1);
    }
    auto has = [&values](const char* name) { return values.count(name) != 0; };
    auto text = [&values](const char* name) { return values[name].as<std::string>(); };
    auto number = [&values](const char* name) { return values[name].as<int32_t>(); };

    logLevel = UniLogSeverityLevel::ERROR;
    if (has("log")) {
        logLevel = uni::log::parseSeverity(text("log"));
        if (!uni::log::severityNamed(text("log")))
            optionWarnings.push_back(fmt::format("--log={} names no log level ({}); the log level is {}", text("log"),
                                                 uni::log::severityNames(),
                                                 uni::log::severityName(UniLogSeverityLevel::DEBUG)));
    }
    if (has("sim"))
        simulation = true;
    if (has("if")) {
        interfaceName = text("if");
        networkSelection = SELECTED_IF;
    }
    if (has("ipv4")) {
        useIpv4 = true;
        useIpv6 = false;
    }
    if (has("ipv6")) {
        useIpv6 = true;
        useIpv4 = false;
    }
    if (has("addr")) {
        address = text("addr");
        networkSelection = SELECTED_IF;
    }
    if (has("mask")) {
        netmask = text("mask");
        networkSelection = SELECTED_IF;
    }
    if (has("port"))
        port = number("port");
    if (has("disable_watchdog"))
        watchdogEnabled = false;
    // Both go into the node's discovery answer, which must fit its datagram and be read by
    // strict XML parsers.
    const auto bounded = [&](const char* name, size_t bound, std::string& setting) {
        if (!has(name))
            return;
        const std::string value = text(name);
        const std::string fault = qorinet_api::takenTextFault(value, bound, "it");
        if (fault.empty())
            setting = value;
        else
            optionWarnings.push_back(fmt::format("--{} {}; it is not taken", name, fault));
    };
    bounded("name", qorinet_api::kMaxNodeNameLength, nodeName);
    bounded("sernum", qorinet_api::kMaxSerialNumberLength, serialNumber);
    if (has("max_data_send_queue"))
        maxDataSendQueue = number("max_data_send_queue");
    if (has("realtime"))
        realtime = true;
    if (has("fwlog"))
        firmwareLog = true;
    if (has("daemon"))
        daemon = true;
    if (has("serial"))
        serialDevice = text("serial");
    if (has("baud"))
        baudRate = number("baud");
    if (has("logfile")) {
        for (const auto& file : values["logfile"].as<std::vector<std::string>>()) {
            unilogger_QNSRV().log(UniLogSeverityLevel::INFO, "Watching {}", file);
            watchFiles.push_back(file);
        }
    }
    if (has("zkhome"))
        homeDir = text("zkhome");
    if (has("checkpericom"))
        checkPericom = true;
    if (has("sysv")) {
        netConfigSysV = true;
        netConfigSystemD = false;
    }
    if (has("systemd")) {
        netConfigSystemD = true;
        netConfigSysV = false;
    }
    // Only the exact upper-case names choose; anything else leaves the setting.
    const std::vector<std::string> firmwareNames = {"NONE", "FAKE", "QORINET"};
    const std::vector<std::string> enclosureNames = {"NONE", "QORINET", "AUTO"};
    auto choose = [&](const char* name, const std::vector<std::string>& choices, int32_t& setting) {
        if (!has(name))
            return;
        const auto found = std::find(choices.begin(), choices.end(), text(name));
        if (found != choices.end())
            setting = static_cast<int32_t>(found - choices.begin());
    };
    choose("ucfw", firmwareNames, firmwareSelection);
    choose("enc", enclosureNames, enclosureSource);
    if (has("debugsim")) {
        firmwareSelection = FW_NONE;
        enclosureSource = ENC_SOURCE_NONE;
        simulation = true;
        interfaceName = "lo";
        networkSelection = SELECTED_IF;
        address = "127.0.0.2";
    }
    // A word that chose nothing is named with the setting in force, "debugsim" applied.
    for (const auto& [name, choices, setting] : {std::tuple {"ucfw", &firmwareNames, firmwareSelection},
                                                 std::tuple {"enc", &enclosureNames, enclosureSource}}) {
        if (has(name) && std::find(choices->begin(), choices->end(), text(name)) == choices->end())
            optionWarnings.push_back(fmt::format("--{}={} is not one of {} (in capitals); {} is taken instead", name,
                                                 text(name), fmt::join(*choices, ", "), choices->at(setting)));
    }

    if (!ethConfig) {
        if (netConfigSystemD)
            ethConfig = std::make_shared<qorinet_api::EthConfigurationSystemD>();
        else
            ethConfig = std::make_shared<qorinet_api::EthConfigurationSysV>();
    }
    if (ethConfig->fixSettings()) {
        out("Ethernet settings fixed!\n");
        ethConfig->restartNetwork();
    }
}

void runPericomCheck(uni::IfCommandRunner& runner)
{
    const uni::CommandResult listing = runner.run({kLspci});
    if (!listing.started) {
        out("Error opening pipe!\n");
    } else {
        unilogger_QNSRV().log(UniLogSeverityLevel::INFO, "lspci");
        std::istringstream lines(listing.output);
        std::string line;
        while (std::getline(lines, line)) {
            line += '\n';
            for (size_t at = 0; at < line.size(); at += 255)
                unilogger_QNSRV().log(UniLogSeverityLevel::INFO, "{}", line.substr(at, 255));
        }
    }
    out(std::string(kRestartScript) + "\n");
    const uni::CommandResult restart = runner.run({kRestartScript});
    // The shell's raw wait status, as the script's callers have always seen it.
    int status = 0;
    if (!restart.started)
        status = 127 << 8;
    else if (restart.signalled)
        status = 1;
    else
        status = restart.exitStatus << 8;
    if (status != 0)
        unilogger_QNSRV().log(UniLogSeverityLevel::ERROR, "restart_on_pci_bridge_failure exited with {}", status);
}

namespace node_main_detail {

int startUp(int argc, char** argv)
{
    uni::log::initLogCore();
    const std::string version = fmt::format("{}.{}.{}.{}", kVersion[0], kVersion[1], kVersion[2], kVersion[3]);
    NodeServer* node = NodeServer::CreateInstance();
    out(fmt::format("QORINet Node Server V{}\n", version));
    out("Runs the node's network servers; Ctrl-C or SIGTERM stops it.\n\n");
    node->parseCommandLine(argc, argv);
    // The core drops what the daemon's level excludes, before it is formatted: the log server
    // forwards only what passes it, and a command's debug lines cost nothing at level ERROR.
    uni::log::setSeverityLevel(static_cast<UniLogSeverityLevel::T>(node->getLogLevel()));

    qorinet_api::ProgramPathContext paths;
    paths.programName = "qorinet_srv";
    qorinet_api::SingleInstance instance(paths, node->getPort());
    if (instance.refused()) {
        std::fprintf(stderr, "qorinet-srv: not started: qorinet-srv is %s\n", instance.problem().c_str());
        return 1;
    }
    if (!instance.held())
        std::fprintf(stderr, "qorinet-srv: cannot make sure that no other qorinet-srv runs: %s\n",
                     instance.problem().c_str());
    const std::filesystem::path logDirectory = qorinet_api::resolvePathPlaceholders(qorinet_api::LOG_DIRECTORY, paths);
    std::string logProblem;
    const bool logUsable = qorinet_api::ensureDirectory(logDirectory, &logProblem);
    if (logUsable)
        out(fmt::format("Log file at {}\n", logDirectory.string()));
    else
        qorinet_api::reportWarning(unilogger_QNSRV(),
                                   fmt::format("no log file: the log directory {} is not usable: {}",
                                               logDirectory.string(), logProblem));

    // Threads do not survive a fork: in daemon mode the log sink and the panel link start in
    // the child, after daemonising.
    auto openLog = [&] {
        if (logUsable)
            uni::log::addFileSink((logDirectory / "qorinet_srv.log").string(), false,
                                  static_cast<UniLogSeverityLevel::T>(node->getLogLevel()), kLogRotationSize, false,
                                  "", 0, 0, "");
        // At any level: the log says which version ran, and a healthy start writes no error.
        uni::log::writeAtAnyLevel(unilogger_QNSRV(), UniLogSeverityLevel::INFO,
                                  fmt::format("QORINet Node Server V{}", version));
        if (!instance.takeOver().empty())
            qorinet_api::reportWarning(unilogger_QNSRV(), instance.takeOver());
        for (const std::string& warning : node->optionWarnings)
            qorinet_api::reportWarning(unilogger_QNSRV(), warning);
    };
    if (!node->isDaemon())
        openLog();
    if (node->isCheckPericom()) {
        uni::SpawnCommandRunner runner;
        runPericomCheck(runner);
    }
    // The panel link's thread would not survive the fork: in daemon mode it starts in the child.
    const bool linkAfterFork = node->isDaemon() && node->firmwareSelection == FW_QORINET;
    if (!linkAfterFork)
        node->createFirmwareLink();
    // The fork comes before the wait for an address, so that the starting command's bound on
    // the start covers that wait too, and a daemon that waits outlives a starting command that
    // was hung up or killed meanwhile.
    uni::BackgroundStart background({.program = "qorinet-srv", .pidFile = kPidFile});
    if (node->isDaemon()) {
        out("  daemonize:");
        if (!background.daemonize()) {
            out(" FAILED\n");
            std::fputs("ERROR: fork failed !!\n", stderr);
            return 1;
        }
        out(" OK\n");
        instance.recordOwner();
        openLog();
        if (linkAfterFork)
            node->createFirmwareLink();
    }
    node->waitForAddress();
    node->whenServing([&background] { background.serving(); });
    const int status = node->run(version);
    // The node server's threads log while they stop: it goes now, while the log is still
    // there, and not in the static destruction after main, which may have taken the log first.
    NodeServer::DestroyInstance();
    return status;
}

} // namespace node_main_detail

int serverMain(int argc, char** argv)
{
    // Its standard output and error may outlive their readers: a closed session, a starting
    // command that was killed.
    uni::ignoreBrokenPipes();
    try {
        return node_main_detail::startUp(argc, argv);
    } catch (...) {
        std::fputs("Unknown exception caught\n", stderr);
        return 1;
    }
}

} // namespace qorinet_srv
