#pragma once

// The command server of qorinet-srv: binds the hardware-access library, owns the other network
// servers, approves one client at a time and tells the node server what happens.
//
// Threads: the node server's thread builds, starts and destroys it and calls the accessors;
// the server's own thread (the base server's) runs the hooks; the discovery server's thread
// asks for the node-info text. The shared fields sit behind one mutex; readers get copies.

#include "hxcor_api.h"
#include "qorinet_api/common/src/node_info_xml.h"
#include "qorinet_api/server/src/client_info_request.h"
#include "qorinet_api/server/src/if_qorinet_data_server.h"
#include "qorinet_api/server/src/if_qorinet_node_servers.h"
#include "qorinet_api/server/src/qorinet_base_server.h"
#include "qorinet_api/server/src/session_bus_channels.h"
#include "uni/channel_logger.h"
#include "uni/random.h"
#include "uni/reserved_bytes.h"

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

// The command server's log channel.
UNI_CHANNEL_LOGGER(qns)

namespace uni {
class EventQueue;
class NetIfMonitor;
} // namespace uni

namespace qorinet_api {

class QORINetDefaultLogger;

// Events posted on the node server's queue. Those a client's requests cause wait at most once
// each group (uni::EventQueue::postLatest): the node update, the acquisition's start or stop
// (one group, the newest standing for the state), the enclosure store. The node's own events
// (its start, a client's connection and its end, address changes) are posted each.
inline constexpr int32_t EVENT_GOV_NODE_ADDED = 1;
inline constexpr int32_t EVENT_GOV_NODE_UPDATE = 2;
inline constexpr int32_t EVENT_GOV_CONNECTED = 3;
inline constexpr int32_t EVENT_GOV_DISCONNECTED = 4;
// Payload: the board number (uint32); a stop of every board at once carries none.
inline constexpr int32_t EVENT_GOV_ACQU_STARTED = 5;
inline constexpr int32_t EVENT_GOV_ACQU_STOPPED = 6;
inline constexpr int32_t EVENT_GOV_STORE_ENCLOSURE = 8;
inline constexpr int32_t EVENT_GOV_ADDRESS_ADDED = 17;
inline constexpr int32_t EVENT_GOV_ADDRESS_REMOVED = 18;

// Reply codes of the command server itself.
inline constexpr uint32_t kReplyUnknownBoard = 700005;
inline constexpr uint32_t kReplySessionRefused = 700007;
inline constexpr uint32_t kReplyFormatError = 700015;
inline constexpr uint32_t kReplyNotApproved = 700020;
inline constexpr int32_t ERR_FUNCTION_NOT_IMPLEMENTED = 100011;
// The library's answer to a value its setters do not take.
inline constexpr int32_t ERR_PARAM_INVALID = 100007;

// The start result of a server that left everything unstarted: a port of the node could be
// opened on none of its addresses.
inline constexpr int kStartCannotListen = -16;

// The library's command codes the server asks of a board on its own (ApiCommandId).
using ::CMD_CLOSE_BOARD;
using ::CMD_OPEN_BOARD;
using ::CMD_STOP_ACQUISITION;
inline constexpr int kSyncModeCommand = 0x00400502;

// What a board record holds beyond the node-info fields.
struct QORINetBoardDetails {
    std::string properties;
    std::string baseEepromRevision;
    std::string connectorEepromRevision;
    // The last block size of a client's set-parameter request that the library accepted, until
    // the board's close, reset or re-initialisation. Its block count is the library's to keep:
    // the start lengthens a short ring whoever set its count.
    uint32_t blockSize = 0;
};

// The approved client, as its client-information message described it.
struct QORINetClientRecord {
    uint32_t protocol = 0;
    std::string swVersion;
    std::string address;
    std::string netmask;
    uint32_t ctrlPort = 0;
    uint32_t dataPort = 0;
    uint32_t baseProtocol = 2;
    uint32_t controlProtocol = 2;
    uint32_t dataProtocol = 2;
    uint64_t session = 0;
};

class QORINetServer : public QORINetBaseServer, public NetAddressObserver, public IfApprovedClients {
public:
    static constexpr uint64_t kLivenessTimeoutUs = 4'000'000;
    static constexpr int32_t kActivityEvent = 4;
    // How long the text room outlives the session that wrote it while no client is approved.
    static constexpr uint64_t kTextRoomKeptUs = 1'000'000;

    struct QORINetServerParameters {
        int32_t addressMode = 1;
        int32_t basePort = 0;
        uni::IpAddressPairVec addresses;
        std::string hardwareAddress;
        int32_t maxDataSendQueue = 0;
        bool realtime = false;
    };

    struct DataServerParts {
        std::shared_ptr<IfQorinetDataServer> server;
        std::shared_ptr<IfQorinetDataServerSetup> setup;

        template <class T>
        static DataServerParts of(std::shared_ptr<T> both)
        {
            return {both, both};
        }
    };

    // What the server is built from; the defaults are the daemon's.
    struct Parts {
        std::shared_ptr<IfQorinetLogServer> logServer;
        std::shared_ptr<IfQorinetHeartbeatDispatcher> heartbeat;
        DataServerParts dataServerV1;
        DataServerParts dataServerV2;
        std::function<std::shared_ptr<IfQorinetDiscoveryServer>(NodeInfoCallback, ServedAddressCallback)>
            makeDiscoveryServer;
        std::function<std::unique_ptr<uni::NetIfMonitor>()> makeInterfaceMonitor;
        std::shared_ptr<IfNetIfProvider> interfaces;
        // 1 reachable, 0 not, -1 no check possible.
        std::function<int(const std::string&)> isHostReachable;
        // Microseconds since the epoch.
        std::function<uint64_t()> clock;
        uni::RandomGenerator::Source sessionSource = uni::systemRandomBytes;
        std::function<int()> loadLibrary;
        std::function<void()> unloadLibrary;
    };

    static Parts daemonParts(const QORINetServerParameters& parameters);

    explicit QORINetServer(const QORINetServerParameters& parameters);
    QORINetServer(const QORINetServerParameters& parameters, Parts parts);
    ~QORINetServer() override;

    void attachEventQueue(uni::EventQueue* queue);
    void detachEventQueue();
    // 0 once every server runs. kStartCannotListen, with nothing started, when the control,
    // data, log or log discovery port could be opened on none of its addresses.
    int startServer() override;

    // The texts of the node-info document keep to their bounds and are XML text
    // (node_info_bounds.h): a name beyond its bound or not XML text is refused (false, the name
    // as it was), the other texts are cut and cleaned.
    void setSoftwareVersion(const std::string& version);
    void setDhcp(bool dhcp);
    bool setNodeTitle(const std::string& name);
    std::string getNodeTitle() const;
    void setSerialNumber(const std::string& serial);
    std::string getFirstEnclosureSerial() const;
    void setFirmwareVersion(const std::string& version);
    void setSyncState(int32_t state);
    int32_t getSyncState() const;
    int readSyncMode() const;
    bool isAcquisitionActive() const;
    bool isApiLoaded() const { return libraryLoaded_; }
    // What the scan's KaLoDriverInit answered; empty until a scan asked it.
    std::optional<int> driverInitResult() const;
    uint32_t getBoardCount() const;
    uint32_t getNodeId() const;
    bool isRecording() const;
    std::string getLocalAddress() const;
    std::string getBoardName(uint32_t board) const;
    int32_t getBoardChassis(uint32_t board) const;
    int32_t getBoardSlot(uint32_t board) const;
    // Starts the discovery server unless it runs: 0, or the error of its port, which the
    // discovery server reported.
    int enableDiscovery();
    void disableDiscovery();
    // Any thread. A request from the connected client's own address counts as its sign of life.
    std::string buildNodeInfo(int mode, const uni::IpAddressPair& client);
    std::string nodeInfoCallback(int mode, const uni::IpAddressPair& client);
    // Initialises the driver and reads the board, enclosure and version records; once.
    uint32_t scanDevice();
    // Rereads the texts of one board record after its re-initialisation.
    void refreshBoardInfo(uint32_t board);
    std::vector<QORINetBoardDetails> boardDetails() const;

    // A copy of the client record; the session number is not logged anywhere.
    QORINetClientRecord clientRecord() const;
    // Any thread: the address is the approved client's peer address.
    bool isApprovedClient(const std::string& address) const override;

    void addressesAdded(const uni::IpAddressPairVec& added) override;
    void addressesRemoved(const uni::IpAddressPairVec& remaining) override;

protected:
    void handlePendingMessage(uni::TCPSocket& socket, uint32_t command, uint32_t length,
                              const uint8_t* payload) override;
    // The approved client's commands; unknown numbers are answered 700020.
    void dispatchCommand(uint32_t command, uint32_t length, const uint8_t* payload) override;
    void onServerStarted() override;
    void connectionOpened(uni::TCPSocket& socket) override;
    void connectionClosed(int byNotice) override;
    void onServerIdle() override;
    void afterRemoveAddresses() override;
    void afterNewAddresses() override;
    void clientConnectionClosing() override;

private:
    void configureServers(const QORINetServerParameters& parameters);
    void releaseDriver();
    void postEvent(int32_t id, const void* payload, int32_t length);
    // A client-caused event: one still waiting of its group gives way to it. False without a
    // queue attached.
    bool postLatest(int32_t id, const void* payload, int32_t length);
    void postNodeId(int32_t id);
    void postNodeUpdate();
    IfQorinetDataServer& selectedDataServer() const;
    IfQorinetDataServer& dataServerFor(uint32_t dataProtocol) const;
    void handleClientInfo(uni::TCPSocket& socket, uint32_t length, const uint8_t* payload);
    void replyClientInfo(uni::TCPSocket& socket, uint32_t status, uint64_t session);
    void rejectClient(uni::TCPSocket& socket, uint32_t status);
    uint64_t newSession();
    void stopAllAcquisition();
    // Whether the library holds the board open: a board that is not open has nothing to stop or
    // close, and asking it would answer an error the library logs as a fault of the caller.
    static bool boardIsOpen(uint32_t board);
    // The boards a set-parameter command may open or close (none for other commands), and
    // whether it may close them.
    struct BoardsOpening {
        uint32_t first = 0;
        uint32_t end = 0;
        bool mayClose = false;
    };
    BoardsOpening boardsOpening(uint32_t board, uint32_t code) const;
    // Tells both data servers, either of which may serve the next client, whether the library
    // holds each of the boards open: closed, or as it answers (a board it cannot answer for
    // counts as open).
    void tellBoardsOpen(const BoardsOpening& boards, bool askLibrary);
    void readSystemVersions(const std::string& text);

    // Commands of the approved client; each sends exactly one reply from the message buffer.
    void handleSetParam(uint32_t command, uint32_t length);
    void handleGetParam(uint32_t command, uint32_t length);
    void handleStringCommand(uint32_t command, uint32_t length);
    // The answer of a text command into textRoom_ from offset 8, its length in outLength; the
    // library's result.
    int fetchText(uint32_t command, const std::string& target, const std::string& item, const std::string& argument,
                  const std::string& input, uint32_t& outLength);
    // The session's end: a session approved soon after takes the text room as it is.
    void endTextSession();
    // Once the node has been without a client for kTextRoomKeptUs, its text room is given
    // back, while nobody waits for the node.
    void releaseIdleTextRoom();
    void handleGetBoardProperties(uint32_t length);
    void handleGetBoardStatus(uint32_t length);
    void handleSetNodeInfo(uint32_t length);
    void handleErrorToString(uint32_t length);
    void handleCanUartCommand(uint32_t command, uint32_t length);
    void handleCanUartWrite(uint32_t command, uint32_t length);
    // The session's end: stops and closes what it started and opened on CAN and UART, telling
    // data of every channel stopped, whose bus reads it holds meanwhile.
    void releaseSessionBuses(IfQorinetDataServer& data);
    void postProcessSetParam(uint32_t board, uint32_t code, int32_t value, int32_t result);
    // Before a start reaches the library: the data server's refusal of a start that cannot
    // stream, the lengthening of a ring too short for it or its refusal; 0 when the start may go
    // on.
    int32_t prepareStart(uint32_t board);
    // The last block size the client set for the board (0 before any).
    uint32_t clientBlockSize(uint32_t board);
    // The boards a set-parameter command closes, resets or re-initialises (none for other
    // commands), whose buses the library stops and closes whatever it answers: [first, end) of
    // the board table, every board for the commands of all boards.
    struct BoardsTakenDown {
        bool any = false;
        bool all = false;
        uint32_t first = 0;
        uint32_t end = 0;
    };
    BoardsTakenDown boardsTakenDown(uint32_t board, uint32_t code) const;
    // After the command, whatever it answered: their buses are closed, the data server told so
    // before the reads it held resume, and the library has put their rings back to the board's
    // own block size and count, so that their streams then have the library's block size.
    void forgetBoardsTakenDown(const BoardsTakenDown& boards);
    void replyFromBuffer(uint32_t command, uint32_t length);
    void beginCommand(uint32_t command);
    void endCommand(uint32_t command);
    uint32_t boardRecordCount() const;

    Parts parts_;
    std::atomic<bool> libraryLoaded_{false};
    std::atomic<bool> discoveryEnabled_{true};
    std::shared_ptr<IfQorinetDiscoveryServer> discoveryServer_;
    std::unique_ptr<uni::NetIfMonitor> interfaceMonitor_;
    std::shared_ptr<uni::IfNetIfNotifications> notificationWrapper_;
    std::shared_ptr<QORINetDefaultLogger> defaultLogger_;
    void* logSink_ = nullptr;
    // The client's signs of life; one notice waits at most, however often it asks.
    uni::EventQueue ownEvents_;

    std::mutex queueLock_;
    uni::EventQueue* attachedQueue_ = nullptr;

    // Everything below is read by other threads: under stateLock_.
    mutable std::mutex stateLock_;
    bool driverInitialised_ = false;
    std::optional<int> driverInitResult_;
    bool simulation_ = false;
    bool controllerBoard_ = false;
    uint32_t nodeId_ = 1;
    std::string nodeName_;
    std::string serialOverride_;
    bool recording_ = false;
    int32_t syncState_ = 4096;
    std::string apiVersion_;
    std::string driverVersion_;
    std::string enclosureAccessVersion_;
    std::string firmwareVersion_;
    std::string softwareVersion_;
    bool dhcp_ = false;
    bool realtime_ = false;
    std::string hardwareAddress_;
    uint32_t boardCount_ = 0;
    std::vector<NodeBoardInfo> boards_;
    std::vector<QORINetBoardDetails> boardDetails_;  // beside boards_, same order
    std::vector<NodeEnclosureInfo> enclosures_;
    std::string localAddress_;
    QORINetClientRecord client_;
    bool clientConnected_ = false;

    // The server's thread only.
    uint64_t lastActivityUs_ = 0;
    // What the client's session opened and started on the buses; kept when the same client
    // takes over its session from a lost connection.
    SessionBusChannels busChannels_;
    // The text answers of commands 49, 51 and 57 and their replies: room for the longest reply
    // the connection carries, reserved at a session's first text answer. Its pages stay written
    // for the session's next answers (a long one asked again faults in none) and for a session
    // approved within kTextRoomKeptUs of its end; the room is given back later, so that giving
    // back its pages never holds an approval. It holds as much memory as the longest answer
    // wrote, kMaxCommandPayload at most.
    uni::ReservedBytes textRoom_;
    uint64_t textSessionEndUs_ = 0;
};

} // namespace qorinet_api
