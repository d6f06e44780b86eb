#pragma once
// The server daemon's heart: holds every setting, owns the command server, the front-panel
// link, the watchdog, the settings file, the local control link and the log file watcher, and
// runs the single-threaded loop that turns node events into panel updates and restarts.
#include "qorinet_api/common/src/eth_configuration.h"
#include "qorinet_api/server/src/qorinet_server.h"
#include "qorinet_srv/src/if_node_firmware.h"
#include "qorinet_srv/src/if_node_server_data.h"
#include "qorinet_srv/src/node_enclosure.h"
#include "qorinet_srv/src/node_logwatcher.h"
#include "qorinet_srv/src/node_server_ctrl.h"
#include "qorinet_srv/src/node_settings.h"
#include "qorinet_srv/src/watchdog.h"
#include "uni/singleton.h"
#include "uni/uni_thread/event_queue.h"

#include <cstdint>
#include <ctime>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace qorinet_srv {

inline constexpr int32_t EVENT_GOV_EXIT = 0x300000;

enum FirmwareSelection : int32_t { FW_NONE = 0, FW_FAKE = 1, FW_QORINET = 2 };
enum NetworkSelection : int32_t { SELECTED_IF = 0, AUTO = 1 };

// The settings a reset request falls back to.
extern const std::string kDefaultEthInterface;
extern const std::string kDefaultEthAddress;
extern const std::string kDefaultEthNetmask;

class NodeServer : public IfNodeServerData, public uni::Singleton<NodeServer> {
public:
    // What the node server takes from the host; tests replace the parts they steer.
    struct Host {
        std::function<uint32_t()> tickMs;                // monotonic milliseconds
        std::function<void(uint32_t)> sleepMs;           // the address wait's pause
        std::function<std::unique_ptr<qorinet_api::QORINetServer>(
            const qorinet_api::QORINetServer::QORINetServerParameters&)>
            makeServer;                                  // the command server
        std::function<std::unique_ptr<IfNodeFirmware>()> makeFakeFirmware;
        std::function<std::tm()> localTime;             // stamps the event lines
        NodeServerCtrl::Options control;
        std::string serialNumberFile = kSerialNumberFile;
        // What the host's settings could not take as given: said with the option warnings.
        std::vector<std::string> warnings;
    };

    // The program's node server: the real host, with the serial-number file where
    // serialNumberFilePath puts it and the local control port that localControlPort reads.
    NodeServer();
    explicit NodeServer(Host host);
    ~NodeServer() override;
    NodeServer(const NodeServer&) = delete;
    NodeServer& operator=(const NodeServer&) = delete;

    // Fills the settings below from the command line; ends the process (status 1) on a parse
    // error or help.
    void parseCommandLine(int argc, char** argv);
    // Creates the front-panel link and the watchdog, kicks the watchdog once. Always true.
    bool createFirmwareLink();
    // Returns once address and netmask are usable, or after three watchdog kicks with the
    // loopback address. Always true.
    bool waitForAddress();
    // The loop: 0 once EVENT_GOV_EXIT came or a stop signal was handled; 1 when the node cannot
    // serve (a port it could not open, the library's driver that did not start), which was
    // said on standard error, and the system service starts it again.
    int run(const std::string& version);
    // Called once, when the node first serves: its ports bound, the library started and
    // discovery open.
    void whenServing(std::function<void()> notice) { servingNotice_ = std::move(notice); }

    std::string getNodeInfo() override;

    std::string getAddress() const { return address; }
    std::string getNetmask() const { return netmask; }
    int32_t getPort() const { return port; }
    bool isDaemon() const { return daemon; }
    bool isCheckPericom() const { return checkPericom; }
    int32_t getLogLevel() const { return logLevel; }

    uni::EventQueue& events() { return eventQueue; }
    qorinet_api::QORINetServer* commandServer() { return server.get(); }
    IfNodeFirmware* panel() { return firmware.get(); }
    IfWatchdog* currentWatchdog() { return watchdog.get(); }
    size_t payloadCapacity() const { return eventPayload.size(); }
    const std::vector<uint8_t>& lastPayload() const { return lastPayload_; }
    bool isClientConnected() const { return clientConnected; }
    bool isAcquisitionRunning() const { return acquisitionRunning; }
    bool isDhcp() const { return dhcp; }
    const std::string& writableDirectory() const { return writableDir; }

    // The node's addresses by class (the last of each class wins) and the one the panel shows:
    // the main address, else the link-local one, else loopback.
    struct AddressClasses {
        uni::IpAddressPair main;
        uni::IpAddressPair linkLocal;
        uni::IpAddressPair loopback;
        const uni::IpAddressPair& shown() const
        {
            return !main.isEmpty() ? main : !linkLocal.isEmpty() ? linkLocal : loopback;
        }
    };
    static AddressClasses classifyAddresses(const uni::IpAddressPairVec& addresses);

    // The shorted board name shown on the panel: a-b-c-d gives b-c.
    static std::string shortBoardName(const std::string& name);

    // Settings, written by the command-line parser.
    bool checkPericom = false;
    bool netConfigSysV = true;
    bool netConfigSystemD = false;
    int32_t firmwareSelection = FW_QORINET;
    int32_t enclosureSource = ENC_SOURCE_QORINET;
    bool simulation = false;
    bool realtime = false;
    std::shared_ptr<qorinet_api::IfEthConfiguration> ethConfig;
    int32_t networkSelection = AUTO;
    std::string interfaceName;
    std::string address;
    std::string netmask;
    int32_t port = 9237;
    bool useIpv4 = true;
    bool useIpv6 = false;
    bool daemon = false;
    bool firmwareLog = false;
    std::string nodeName;
    std::string serialNumber;
    std::string serialDevice = "/dev/ttyS1";
    int32_t baudRate = 38400;
    int32_t maxDataSendQueue = 0;
    std::string homeDir;
    bool watchdogEnabled = true;
    int32_t logLevel = 3;
    std::vector<std::string> watchFiles;
    // A bad option or environment value, what was taken instead: said once the log is open.
    std::vector<std::string> optionWarnings;

private:
    void startServer();
    void stopServer();
    void applyLibraryTargets();
    void showServerError();
    void cannotServe();
    void libraryStartFailed(int result);
    enum class EventStep { None, Handled, Exit };
    // One event of the queue read, completed and handled; Exit after EVENT_GOV_EXIT.
    EventStep takeEvent();
    void handleEvent(int32_t id);
    void eventNodeAdded();
    void eventNodeUpdate();
    void eventClientConnected();
    void eventClientDisconnected();
    void eventAcquisitionStarted();
    void eventAcquisitionStopped();
    void eventSyncState(int32_t id);
    void printEvent(const std::string& text);
    // What an event handler of the enclosure prints: stamped as the event lines.
    NodeEnclosure::PrintLine eventPrinter();
    // "board N" from the board number in the event's payload; "all boards" without one.
    std::string eventBoards() const;
    void eventAddressChange(int32_t id);
    void updateNetworkConfig();
    void showAddresses(const uni::IpAddressPairVec& addresses);
    void eventResetRequest(int32_t id);
    void logNetwork();
    void finishPanelStartup();
    void stopOnRequest();

    Host host_;
    std::string serverVersion;
    bool dhcp = false;
    std::string hardwareAddress;
    std::string clientAddress = "--";
    bool acquisitionRunning = false;
    // Holds at most one waiting event of each group its producers post the newest of (node
    // update, acquisition start or stop, enclosure store, sync state, reset request), beside
    // the node's own events: its start, each client session's connection and end, address
    // changes and the exit.
    uni::EventQueue eventQueue;
    std::vector<uint8_t> eventPayload;
    std::vector<uint8_t> lastPayload_;
    std::unique_ptr<qorinet_api::QORINetServer> server;
    std::unique_ptr<IfNodeFirmware> firmware;
    std::string writableDir;
    std::unique_ptr<NodeEnclosure> enclosure;
    bool clientConnected = false;
    NodeServerCtrl control;
    LogFileWatcher logWatcher;
    std::unique_ptr<NodeSettings> settings;
    std::unique_ptr<IfWatchdog> watchdog;
    int startResult_ = 0;
    bool cannotServe_ = false;  // the loop ends at its next pass
    std::function<void()> servingNotice_;
};

// One standard-output line, flushed at once so that the lines keep their order.
void printNodeLine(const std::string& line);
// A node event's standard-output line: "YYYY-MM-DD HH:MM:SS " of the local time, then the text.
std::string eventLine(const std::tm& localTime, const std::string& text);
// An info record on the node server's channel.
void logServerInfo(const std::string& text);

// The PCI check: logs lspci's lines and runs the bridge restart script, both without a shell.
void runPericomCheck(uni::IfCommandRunner& runner);

// The daemon's entry: the start-up sequence; the process exit status.
int serverMain(int argc, char** argv);

} // namespace qorinet_srv
