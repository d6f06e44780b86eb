#pragma once

#include "qorinet_srv/src/if_node_firmware.h"
#include "qorinet_srv/src/node_firmware_records.h"

#include "uni/serial/serial_port.h"
#include "uni/uni_thread/event_queue.h"
#include "uni/uni_thread/thread.h"

#include <array>
#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>

namespace qorinet_srv {

// The host facilities the link uses besides its port; tests replace them.
struct NodeFirmwareDeviceHooks {
    // Monotonic microseconds: the one-second poll and the nine-second watchdog trigger.
    std::function<uint64_t()> nowUs;
    // The pauses after a progress page, before an EEPROM read answer and after a failed write.
    std::function<void(uint32_t milliseconds)> sleepMs;
    // The "DEBUG:" lines that go to standard output.
    std::function<void(const std::string& line)> printLine;
    // What the operator must read even when standard output goes nowhere: standard error.
    std::function<void(const std::string& line)> printError;

    static NodeFirmwareDeviceHooks system();
};

// The serial link to the front-panel micro-controller: ASCII command lines, one answer line
// each. The interface operations run on the node server's thread and only store a text or
// queue a request; the thread "QORINet_Firmware" does the requests one at a time, polls the
// panel's state once a second after start-up and triggers its watchdog every nine seconds.
class NodeFirmwareDevice : public uni::Thread, public IfNodeFirmware {
public:
    // Opens the port (8N1, no flow control) and returns once the thread has read the panel's
    // system information and version. A port that does not open makes every exchange fail.
    // When the version is not answered, one line on standard error and in the log says that
    // no front panel answered on the port and how to run without one.
    NodeFirmwareDevice(const std::string& serialPort, uint32_t baudrate,
                       NodeFirmwareDeviceHooks hooks = NodeFirmwareDeviceHooks::system());
    ~NodeFirmwareDevice() override;

    void setLog(bool enabled) override;
    int getNodeSyncState() override;
    void enableDeviceResetButton() override;
    void sendServerVersion(const std::string& version) override;
    void disableDeviceResetButton() override;
    void startupStep(unsigned step) override;
    void startupFinished() override;
    bool startupMode() override;
    void setScreen(int screen) override;
    int getScreen() override;
    void refreshScreen() override;
    void setFrontPageAddress(const std::string& text) override;
    void setAddress(const std::string& text) override;
    void setLLAddress(const std::string& text) override;
    void setNetmask(const std::string& text) override;
    void setClientAddress(const std::string& text) override;
    void showIPAddress() override;
    void setNodeID(int id) override;
    void setNodeTitle(const std::string& title) override;
    std::string getNodeTitle() override;
    void setNodeText(const std::string& text) override;
    void setNodeSerial(const std::string& serial) override;
    void showNodeInfo() override;
    void setSlotName(int slot, const std::string& name) override;
    void setSlotStatus(int slot, const std::string& status) override;
    void showSlotInfo() override;
    void showNodeState(int state) override;
    void blockIPReset() override;
    void unblockIPReset() override;
    int readSystemInfo() override;
    void writeSystemInfo() override;
    // Resizes image to 512 bytes.
    int readEnclosureInfo(std::vector<uint8_t>& image) override;
    // An image of another size than 512 bytes is refused with an error record.
    void storeEnclosureInfo(const std::vector<uint8_t>& image) override;
    void getRuntimeInfo(int& first, unsigned& second) override;
    std::string getVersion() override;
    // Detaching does not wait for a post already under way.
    void attachEventQueue(uni::EventQueue* queue) override;
    void detachEventQueue() override;
    void showConnectingInfo() override;
    void setWatchdogTimeout(uint16_t timeout) override;

protected:
    void run() override;

private:
    enum Request : int32_t {
        REQ_STOP = 1,
        REQ_STARTUP_PAGE = 2,
        REQ_STARTUP_DONE = 3,
        REQ_SET_SCREEN = 4,
        REQ_REFRESH_SCREEN = 5,
        REQ_SHOW_IP = 6,
        REQ_SHOW_NODE = 7,
        REQ_SHOW_SLOTS = 8,
        REQ_SHOW_STATE = 9,
        REQ_BLOCK_IP_RESET = 10,
        REQ_UNBLOCK_IP_RESET = 11,
        REQ_READ_ENCLOSURE = 12,
        REQ_STORE_ENCLOSURE = 13,
        REQ_READ_SYSTEM = 14,
        REQ_WRITE_SYSTEM = 15,
        REQ_RUNTIME = 16,
        REQ_ENABLE_RESET_BUTTON = 17,
        REQ_DISABLE_RESET_BUTTON = 18,
        REQ_SHOW_CONNECTING = 19,
        REQ_SERVER_VERSION = 20,
        REQ_WATCHDOG_TIMEOUT = 21,
    };

    // The screen texts, under textLock_: the node server's thread sets them and builds screen
    // lines from them; the link thread loads and stores the title with the system information.
    struct Texts {
        std::string frontPageAddress;
        std::string address;
        std::string llAddress;
        std::string netmask;
        std::string clientAddress;
        std::string nodeTitle;
        std::string nodeText;
        std::string nodeSerial;
        std::string slotName[2];
        std::string serverVersion = "unknown";
    };

    void post(Request id, const void* data = nullptr, int32_t length = 0);
    int32_t send(Request id, const void* data = nullptr, int32_t length = 0);
    // Screens go out as the texts were when they were asked for: the lines are built here.
    void postLines(Request id, const std::string& lines);
    static std::string networkLine(const Texts& t);
    Texts texts() const;
    void setText(std::string Texts::*member, const std::string& text);

    // Link thread.
    void serve(int32_t id, const std::string& payload);
    void passTimers();
    bool pollState();
    // The node server handles the newest sync state and the newest reset request: one still
    // waiting of the same group gives way.
    void postEvent(int32_t group, int32_t event);
    void startupPage(uint8_t page);
    void startupDone();
    void readRuntime();
    // Sends command and reads one answer line into line_ (without a leading "#"). 0 or the
    // port's negative code, logged.
    int exchange(const std::string& command, int timeoutMs);
    // A command without answer.
    int signal(const std::string& command);
    void sendIgnoringAnswer(const std::string& command) { exchange(command, kAnswerTimeoutMs); }

    // EEPROM records, on the link thread.
    int readSection(int section, uint8_t* destination, size_t length, int timeoutMs);
    int writeSection(int section, const uint8_t* source, size_t length);
    bool readChecksum(int area, uint16_t& checksum);
    void writeChecksum(int area, uint16_t checksum);
    int eventReadEnclosureInfo();
    void eventStoreEnclosureInfo();
    int eventReadSystemInfo();
    void eventStoreSystemInfo();

    static constexpr int kAnswerTimeoutMs = 5000;
    static constexpr int kShortTimeoutMs = 500;

    NodeFirmwareDeviceHooks hooks_;
    const std::string portPath_;
    uni::SerialPort port_;
    uni::EventQueue requests_;
    std::atomic<uni::EventQueue*> eventTarget_{nullptr};

    // Link thread only, or handed over by a sent request.
    std::string line_;
    unsigned highestPage_ = 0;
    std::array<uint8_t, kEnclosureImageSize> enclosureImage_ {};
    SystemInfoImage systemImage_ {};
    uint16_t enclosureChecksum_ = 0;
    uint16_t systemChecksum_ = 0;
    int32_t requestResult_ = 0;
    int runtimeFirst_ = 0;
    unsigned runtimeSecond_ = 0;
    unsigned pollFailures_ = 0;
    bool pollingDisabled_ = false;
    uint64_t lastPassUs_ = 0;
    uint64_t lastTriggerUs_ = 0;
    std::atomic<bool> stop_{false};

    // Read by the node server's thread.
    std::atomic<bool> startupMode_{true};
    std::atomic<int> panelScreen_{0};
    std::atomic<int> panelSyncCode_{-1};
    std::atomic<bool> watchdogTrigger_{true};

    mutable std::mutex textLock_;
    Texts texts_;
    std::string firmwareVersion_;  // under textLock_

    std::mutex readyLock_;
    std::condition_variable readyChanged_;
    bool ready_ = false;
};

} // namespace qorinet_srv
