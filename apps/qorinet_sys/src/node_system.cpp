#include "node_system.h"

#include "dry_run.h"
#include "qnsys_logger.h"

#include "qorinet_api/common/src/eth_configuration_systemd.h"
#include "qorinet_api/common/src/eth_configuration_sysv.h"
#include "qorinet_api/system/src/qorinet_system_codes.h"
#include "qorinet_api/system/src/qorinet_system_requests.h"
#include "uni/api_support/conversion.h"
#include "uni/log_text.h"
#include "uni/process_time.h"
#include "uni/stop_signals.h"

#include <boost/program_options.hpp>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <sstream>
#include <utility>

namespace qorinet_sys {

namespace {

using NodeLevel = uni::log::UniLogSeverityLevel;
namespace po = boost::program_options;

constexpr uint64_t kMicrosecondsPerSecond = 1'000'000;

std::optional<int64_t> dateTimeSeconds(const std::string& text)
{
    int64_t seconds = 0;
    if (!uni::parseInt64(text, seconds, 0) || seconds < 0)
        return std::nullopt;
    return seconds;
}

// What an event left in the queue would have done; empty for one that is no act.
std::string actOf(const NodeEvent& event)
{
    switch (event.id) {
    case qorinet_api::SYS_EVENT_RESTART_SERVER:
        return "restart of qorinet-srv";
    case qorinet_api::SYS_EVENT_REBOOT:
        return "reboot";
    case qorinet_api::SYS_EVENT_APPLY_IP: {
        IpSettingsText settings;
        return parseIpSettingsText(event.payload, settings) ? "ip-settings " + settings.summary() : "";
    }
    case qorinet_api::SYS_EVENT_SET_DATE_TIME: {
        const std::optional<int64_t> seconds = dateTimeSeconds(event.payload);
        return seconds ? "date and time " + qorinet_api::localDateTimeText(static_cast<std::time_t>(*seconds)) : "";
    }
    default:
        return "";
    }
}

po::options_description nodeSystemOptions()
{
    po::options_description options("Allowed options");
    // clang-format off
    options.add_options()
        ("help,h", "show help message")
        ("log,l", po::value<std::string>(), "set log-level (default: info)")
        ("daemon,d", "run as daemon")
        ("nofw", "no firmware support")
        ("fwlog", "log firmware communication")
        ("serial", po::value<std::string>(), "serial port")
        ("baud", po::value<uint32_t>(), "serial baudrate")
        ("start-qorinet", "start qorinet child process")
        ("sysv", "select SYSV system for net config")
        ("systemd", "select systemd for net config")
        ("noauto", "disable network auto configuration (zeroconf)")
        ("addr", po::value<std::string>(), "network address")
        ("mask", po::value<std::string>(), "network mask")
        ("port", po::value<uint32_t>(), "network port")
        ("if", po::value<std::string>(), "network interface")
        ("ipv4", "use ipv4 (default = enabled)")
        ("ipv6", "use ipv6 (default = disabled)")
        ("debugsim", "Debug mode for running the app locally. Sets --nofw --if=lo --addr=127.0.0.2");
    // clang-format on
    return options;
}

} // namespace

NodeSystem::NodeSystem(NodeSystemHost host) : host_(std::move(host)), ctrlClient_(host_.ctrlClient)
{
    if (host_.installSignalHandlers)
        uni::catchStopSignals();
}

NodeSystem::~NodeSystem()
{
    // The server thread asks the control client for the identity: it goes first.
    destroySystemServer();
}

void NodeSystem::pause(uint32_t milliseconds) const { pauseMs(host_.sleepMs, milliseconds); }

bool NodeSystem::pauseUnlessStopped(uint32_t milliseconds) const
{
    return qorinet_sys::pauseUnlessStopped(host_.sleepMs, milliseconds);
}

uni::IfSystemClockAccess& NodeSystem::clock() const
{
    return host_.clock ? *host_.clock : uni::hostClockAccess();
}

uint64_t NodeSystem::nowUs() const
{
    if (host_.wallClockUs)
        return host_.wallClockUs();
    uni::TimeStampUs now = 0;
    uni::nowUs(now);
    return static_cast<uint64_t>(now);
}

void NodeSystem::parseOptions(int argc, const char* const* argv)
{
    const po::options_description options = nodeSystemOptions();
    po::variables_map values;
    try {
        po::store(po::parse_command_line(argc, argv, options), values);
        po::notify(values);
    } catch (const po::error& error) {
        std::cerr << "qorinet-sys: " << error.what() << "\n" << options << std::endl;
        if (host_.exitProcess)
            return host_.exitProcess(2);
        std::exit(2);
    }
    if (values.count("help")) {
        *host_.out << options << std::endl;
        if (host_.exitProcess)
            return host_.exitProcess(1);
        std::exit(1);
    }
    if (values.count("log")) {
        const std::string& text = values["log"].as<std::string>();
        logLevel_ = uni::log::parseSeverity(text);
        if (!uni::log::severityNamed(text))
            optionWarnings_.push_back("--log=" + text + " names no log level (" + uni::log::severityNames() +
                                      "); the log level is " + uni::log::severityName(uni::log::UniLogSeverityLevel::DEBUG));
    }
    if (values.count("noauto"))
        networkMode_ = kNetworkSelectedIf;
    if (values.count("if"))
        interfaceName_ = values["if"].as<std::string>();
    if (values.count("ipv4"))
        ipv4_ = true;
    if (values.count("ipv6"))
        ipv6_ = true;
    if (values.count("addr"))
        address_ = values["addr"].as<std::string>();
    if (values.count("mask"))
        netmask_ = values["mask"].as<std::string>();
    if (values.count("port"))
        port_ = values["port"].as<uint32_t>();
    if (values.count("nofw"))
        supervisionSettings_.firmwareSupport = false;
    if (values.count("fwlog"))
        supervisionSettings_.firmwareLog = true;
    if (values.count("daemon"))
        daemon_ = true;
    if (values.count("serial"))
        supervisionSettings_.serialDevice = values["serial"].as<std::string>();
    if (values.count("baud"))
        supervisionSettings_.baudRate = values["baud"].as<uint32_t>();
    if (values.count("start-qorinet"))
        startChild_ = true;
    if (values.count("debugsim")) {
        supervisionSettings_.firmwareSupport = false;
        interfaceName_ = "lo";
        address_ = "127.0.0.2";
        enterDryRun();
    }
    if (values.count("sysv"))
        sysvSelected_ = true;
    if (values.count("systemd"))
        systemdSelected_ = true;
    chooseBackends();
}

void NodeSystem::enterDryRun()
{
    host_.runner = std::make_shared<DryRunCommandRunner>(*host_.out);
    dryRunClock_ = std::make_unique<DryRunClockAccess>(*host_.out);
    host_.clock = dryRunClock_.get();
    std::error_code ignored;
    if (host_.root.empty())
        host_.root = (std::filesystem::current_path(ignored) / "qorinet_sys_dryrun").string();
    // The folders the Ethernet back-ends write into, so that their files land in the sandbox.
    for (const std::filesystem::path& folder :
         {std::filesystem::path(qorinet_api::EthConfigurationSysV::kDirectory),
          std::filesystem::path(qorinet_api::EthConfigurationSystemD::kUnitFile).parent_path()})
        std::filesystem::create_directories(host_.root + folder.string(), ignored);
    *host_.out << "  dry run: commands are printed, none run; files below " << host_.root << std::endl;
}

void NodeSystem::chooseBackends()
{
    qorinet_api::EthConfigurationHost ethHost {host_.runner, host_.interfaces, host_.root};
    ServiceHost serviceHost {host_.runner, host_.sleepMs, host_.out};
    if (host_.makeEthConfiguration) {
        ethConfig_ = host_.makeEthConfiguration(systemdSelected_, ethHost);
    } else if (systemdSelected_) {
        ethConfig_ = std::make_shared<qorinet_api::EthConfigurationSystemD>(ethHost);
    } else {
        ethConfig_ = std::make_shared<qorinet_api::EthConfigurationSysV>(ethHost);
    }
    if (systemdSelected_) {
        if (ethConfig_->fixSettings())
            ethConfig_->restartNetwork();
        serverService_ = std::make_shared<ServiceSystemD>("qorinet-srv", serviceHost);
        ownService_ = std::make_shared<ServiceSystemD>("qorinet-sys", serviceHost);
    } else {
        serverService_ = std::make_shared<ServiceSysV>("qorinet-srv.sh", serviceHost);
        ownService_ = std::make_shared<ServiceSysV>("qorinet-sys.sh", serviceHost);
    }
    SupervisionHost supervisionHost;
    supervisionHost.runner = host_.runner;
    supervisionHost.sleepMs = host_.sleepMs;
    supervisionHost.programPath = host_.programPath;
    supervisionHost.exitProcess = host_.exitProcess;
    supervisionHost.out = host_.out;
    supervision_ = std::make_unique<ServerSupervision>(serverService_, ownService_, supervisionSettings_,
                                                       std::move(supervisionHost));
}

void NodeSystem::readInterfaceAddress(std::string& interfaceName)
{
    ethConfig_->getCurrentAddress(interfaceName, address_, netmask_, ipv6_ ? 1 : 0, hardwareAddress_);
    eventQueue_.setOwnHardwareAddress(hardwareAddress_);
}

bool NodeSystem::gatherNetworkSettings()
{
    auto& log = unilogger_QNSYS();
    log.log(NodeLevel::INFO, "Network configuration: --ipv4 = {}  --ipv6 = {}", ipv4_ ? 1 : 0, ipv6_ ? 1 : 0);
    if (!address_.empty())
        log.log(NodeLevel::INFO, "Waiting for valid address  = {} ({}, {})", address_, netmask_, interfaceName_);
    else
        log.log(NodeLevel::INFO, "Waiting for valid address ... ({})", interfaceName_);
    const uint64_t start = nowUs();
    uint64_t elapsed = 0;
    bool fallbackTold = false;
    while (address_.empty() || netmask_.empty()) {
        readInterfaceAddress(interfaceName_);
        if (address_.empty() || netmask_.empty())
            pauseUnlessStopped(kAddressPassMs);
        if (supervision_->finishOnSignal({}))
            return false;
        elapsed = nowUs() - start;
        if (elapsed < kAddressWaitUs)
            continue;
        std::string loopback = "lo";
        std::string loopbackHardware;
        ethConfig_->getCurrentAddress(loopback, address_, netmask_, ipv6_ ? 1 : 0, loopbackHardware);
        // Once: on a loopback without an address the wait goes on, four passes a second.
        if (!std::exchange(fallbackTold, true))
            log.log(NodeLevel::INFO, "IF(fallback)  = lo {}", address_);
    }
    const bool interfaceDhcp = ethConfig_->isDhcp(interfaceName_);
    log.log(NodeLevel::INFO, "NET   = {}", networkMode_ == kNetworkAuto ? "AUTO" : "SELECTED_IF");
    log.log(NodeLevel::INFO, "IF    = {}", interfaceName_);
    log.log(NodeLevel::INFO, "IP    = {}", address_);
    log.log(NodeLevel::INFO, "MASK  = {}", netmask_);
    log.log(NodeLevel::INFO, "DHCP = {}", interfaceDhcp ? 1 : 0);
    *host_.out << "  Delay [" << interfaceName_ << "]: " << elapsed / 1000 << "ms" << std::endl;
    dhcp_ = interfaceDhcp;
    return true;
}

void NodeSystem::createSystemServer()
{
    qorinet_api::QORINetSystemServerParameters parameters;
    parameters.ipConfigMode = 1;
    parameters.port = static_cast<int32_t>(port_);
    if (!address_.empty())
        parameters.addresses.emplace_back(address_, netmask_);
    parameters.hwAddress = hardwareAddress_;

    qorinet_api::QORINetSystemServerHost serverHost = host_.server;
    if (!serverHost.interfaces)
        serverHost.interfaces = host_.interfaces;
    if (!serverHost.sleepMs)
        serverHost.sleepMs = host_.sleepMs;
    destroySystemServer();
    announcer_ = std::make_shared<qorinet_api::QORINetNodeAnnounce>(host_.announce);
    announcer_->setIdentityBuilder(&ctrlClient_);
    systemServer_ = std::make_unique<qorinet_api::QORINetSystemServer>(parameters, announcer_, serverHost);
    systemServer_->setVersionText(version_);
    systemServer_->setDhcp(dhcp_);
    systemServer_->setEventSink(&eventQueue_);
    for (const uni::IpAddressPair& served : systemServer_->getAddresses())
        unilogger_QNSYS().log(NodeLevel::INFO, "IP = {}   MASK = {}", served.getAddress(), served.getNetmaskText());
}

void NodeSystem::destroySystemServer()
{
    systemServer_.reset();
    announcer_.reset();
}

bool NodeSystem::restartSystemServer()
{
    auto& log = unilogger_QNSYS();
    if (systemServer_) {
        log.log(NodeLevel::INFO, "stopping server");
        systemServer_->stop();
    }
    dhcp_ = ethConfig_->isDhcp(interfaceName_);
    log.log(NodeLevel::INFO, "starting server");
    if (networkMode_ != kNetworkAuto) {
        log.log(NodeLevel::INFO, "IF   = {}", interfaceName_);
        log.log(NodeLevel::INFO, "IP   = {}", address_);
        log.log(NodeLevel::INFO, "MASK = {}", netmask_);
        log.log(NodeLevel::INFO, "DHCP = {}", dhcp_ ? 1 : 0);
    }
    createSystemServer();
    const int32_t started = systemServer_->start();
    const std::string unbound = systemServer_->unboundSockets();
    if (started != 0) {
        const std::string problem = "not started: " + unbound;
        *host_.err << "qorinet-sys: " << problem << std::endl;
        log.log(NodeLevel::ERROR, "{}", problem);
        return false;
    }
    if (!unbound.empty()) {
        const std::string problem = unbound + "; serving the other addresses";
        *host_.err << "qorinet-sys: " << problem << std::endl;
        log.log(NodeLevel::WARNING, "{}", problem);
    }
    return true;
}

std::string NodeSystem::eventText() const
{
    return std::string(reinterpret_cast<const char*>(eventData_.data()),
                       std::min<size_t>(eventLength_, eventData_.size()));
}

void NodeSystem::applyIpSettings()
{
    const std::string text = eventText();
    IpSettingsText settings;
    if (!parseIpSettingsText(text, settings)) {
        unilogger_QNSYS().log(NodeLevel::ERROR, "NodeSystem: ignored ip-settings '{}'", uni::loggedText(text));
        return;
    }
    // Settings for another node never get here: the queue does not take them.
    std::ostream& out = *host_.out;
    out << "NodeSystem: apply ip-settings: " << settings.summary() << std::endl;
    out << "NodeSystem: qorinet-sys server down" << std::endl;
    // A stop does not cut this step: a configuration written in part could leave the node
    // unreachable.
    ethConfig_->applyIpSettings(interfaceName_, settings.address, settings.netmask, settings.dhcp());
    readInterfaceAddress(interfaceName_);
    dhcp_ = ethConfig_->isDhcp(interfaceName_);
    // A restart begun after a stop was asked would start the daemons again once this one ended.
    if (uni::stopSignalReceived() != 0) {
        stepsCutShort_ = "restart of qorinet-srv, restart of qorinet-sys";
        return;
    }
    out << "NodeSystem: restartQorinetSrv" << std::endl;
    restartQorinetSrv();
    if (!pauseUnlessStopped(1000)) {
        stepsCutShort_ = "restart of qorinet-sys";
        return;
    }
    out << "NodeSystem: restartQorinetSys" << std::endl;
    restartQorinetSys();
    if (pauseUnlessStopped(1000))
        out << "NodeSystem: qorinet-sys server up again" << std::endl;
}

void NodeSystem::applyDateTime()
{
    const std::string text = eventText();
    const std::optional<int64_t> requested = dateTimeSeconds(text);
    if (!requested) {
        unilogger_QNSYS().log(NodeLevel::ERROR, "NodeSystem: ignored date and time '{}'", uni::loggedText(text));
        return;
    }
    // A setting waits for its turn: the clock is set to the moment asked for as it is by now,
    // not left behind by the wait.
    const uint64_t waitedUs = eventQueue_.now() - eventPostedUs_;
    const int64_t seconds = *requested + static_cast<int64_t>(waitedUs / kMicrosecondsPerSecond);
    auto& log = unilogger_QNSYS();
    const std::string moment = qorinet_api::localDateTimeText(static_cast<std::time_t>(seconds));
    // The hardware and PTP clocks follow the system clock, never to a moment it does not hold.
    if (seconds > uni::kLatestSystemClockSecond) {
        const std::string latest = qorinet_api::localDateTimeText(uni::kLatestSystemClockSecond);
        log.log(NodeLevel::WARNING, "NodeSystem: date and time {} not set: the system clock takes none after {}",
                moment, latest);
        return;
    }
    if (!clock().setClock(seconds, static_cast<int64_t>(waitedUs % kMicrosecondsPerSecond))) {
        log.log(NodeLevel::WARNING, "NodeSystem: date and time {} not set: the system clock refused it", moment);
        return;
    }
    // What the programs answer changes nothing that follows.
    for (const std::vector<std::string>& argv : qorinet_api::clockFollowUpCommands(seconds))
        host_.runner->run(argv);
}

int NodeSystem::run(const std::string& version)
{
    version_ = version;
    if (!restartSystemServer()) {
        destroySystemServer();
        return 1;
    }
    if (servingNotice_)
        std::exchange(servingNotice_, nullptr)();
    if (startChild_)
        startServerChild();
    for (;;) {
        if (supervision_->finishOnSignal([this] { destroySystemServer(); })) {
            reportActsNotDone();
            return 0;
        }
        if (!loopOnce())
            pause(100);
    }
}

bool NodeSystem::loopOnce()
{
    const int connected = ctrlClient_.connect();
    if (connected == uni::kUniSocketFailed)
        ctrlClient_.close();
    ctrlLink_.connectTried(connected, eventQueue_.now());
    const std::optional<NodeEvent> event = eventQueue_.take();
    if (!event)
        return false;
    eventId_ = event->id;
    eventLength_ = static_cast<uint32_t>(event->payload.size());
    eventPostedUs_ = event->postedUs;
    if (eventData_.size() < eventLength_)
        eventData_.resize(eventLength_, 0);
    std::copy(event->payload.begin(), event->payload.end(), eventData_.begin());
    handleEvent();
    eventQueue_.finish();
    if (eventData_.size() > kEventDataSize)
        eventData_.resize(kEventDataSize);
    return true;
}

void NodeSystem::handleEvent()
{
    switch (eventId_) {
    case qorinet_api::SYS_EVENT_RESTART_SERVER:
        serverService_->restart();
        break;
    case qorinet_api::SYS_EVENT_REBOOT:
        rebootNode();
        break;
    case qorinet_api::SYS_EVENT_APPLY_IP:
        applyIpSettings();
        break;
    case qorinet_api::SYS_EVENT_SET_DATE_TIME:
        applyDateTime();
        break;
    default:
        break;
    }
}

// Every request was answered when it came: one left undone when the daemon ends is said.
void NodeSystem::reportActsNotDone()
{
    std::string acts = std::exchange(stepsCutShort_, {});
    for (const NodeEvent& event : eventQueue_.takeAll()) {
        const std::string act = actOf(event);
        if (!act.empty())
            acts += (acts.empty() ? "" : ", ") + act;
    }
    if (!acts.empty())
        unilogger_QNSYS().log(NodeLevel::WARNING, "NodeSystem: ended with requests answered but not done: {}", acts);
}

void NodeSystem::rebootNode()
{
    if (!supervision_->rebootNode())
        stepsCutShort_ = "reboot";
}

void NodeSystem::restartQorinetSrv() { supervision_->restartQorinetSrv(); }
void NodeSystem::restartQorinetSys() { supervision_->restartQorinetSys(); }
void NodeSystem::startServerChild() { supervision_->startServerChild(); }

} // namespace qorinet_sys
