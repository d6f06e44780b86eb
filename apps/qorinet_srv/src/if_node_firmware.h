#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace uni {
class EventQueue;
}

namespace qorinet_srv {

// Node states drawn by showNodeState. They share one number space with the panel events.
enum NodeState : int {
    NODE_STATE_FREE = 0,
    NODE_STATE_RECORD = 1,
    NODE_STATE_MEASURMENT = 2,
    NODE_STATE_CONNECTED = 3,
};

// Events a panel implementation posts, without payload, to the attached queue.
enum NodeFirmwareEvent : int32_t {
    GOV_EVENT_NOP = 0x100000,
    GOV_EVENT_SYNC_STANDALONE = 0x100001,
    GOV_EVENT_SYNC_MASTER = 0x100002,
    GOV_EVENT_SYNC_SLAVE_MIDDLE = 0x100003,
    GOV_EVENT_SYNC_SLAVE_END = 0x100004,
    GOV_EVENT_RESET_TO_DEFAULTIP = 0x100005,
    GOV_EVENT_RESET_TO_DHCP = 0x100006,
};

// Synchronisation states answered by getNodeSyncState.
enum NodeSyncState : int {
    NODE_SYNC_STANDALONE = 0,
    NODE_SYNC_MASTER = 1,
    NODE_SYNC_SLAVE_MIDDLE = 2,
    NODE_SYNC_SLAVE_END = 3,
};

// Size of the enclosure information image the panel keeps.
constexpr size_t kEnclosureImageSize = 512;

// The node server's only way to the enclosure's front-panel micro-controller. Every call comes
// from the node server's thread. Operations marked (waits) block until the panel work is done;
// the others store a value or queue the work. Slots 0 and 1 are the panel's two slot lines;
// other slot numbers are ignored.
class IfNodeFirmware {
public:
    virtual ~IfNodeFirmware() = default;

    virtual void setLog(bool enabled) = 0;
    virtual int getNodeSyncState() = 0;
    virtual void enableDeviceResetButton() = 0;
    // Only the first three dot-separated parts reach the panel.
    virtual void sendServerVersion(const std::string& version) = 0;
    virtual void disableDeviceResetButton() = 0;
    // Steps 60 to 109 are progress pages 1 to 5; other steps are ignored.
    virtual void startupStep(unsigned step) = 0;
    virtual void startupFinished() = 0;  // (waits)
    virtual bool startupMode() = 0;
    virtual void setScreen(int screen) = 0;
    virtual int getScreen() = 0;
    virtual void refreshScreen() = 0;
    virtual void setFrontPageAddress(const std::string& text) = 0;
    virtual void setAddress(const std::string& text) = 0;
    virtual void setLLAddress(const std::string& text) = 0;
    virtual void setNetmask(const std::string& text) = 0;
    virtual void setClientAddress(const std::string& text) = 0;
    virtual void showIPAddress() = 0;
    virtual void setNodeID(int id) = 0;
    virtual void setNodeTitle(const std::string& title) = 0;
    virtual std::string getNodeTitle() = 0;
    virtual void setNodeText(const std::string& text) = 0;
    virtual void setNodeSerial(const std::string& serial) = 0;
    virtual void showNodeInfo() = 0;
    virtual void setSlotName(int slot, const std::string& name) = 0;
    virtual void setSlotStatus(int slot, const std::string& status) = 0;
    virtual void showSlotInfo() = 0;
    virtual void showNodeState(int state) = 0;
    virtual void blockIPReset() = 0;
    virtual void unblockIPReset() = 0;
    virtual int readSystemInfo() = 0;  // (waits) 0 or a negative code
    virtual void writeSystemInfo() = 0;  // (waits)
    virtual int readEnclosureInfo(std::vector<uint8_t>& image) = 0;  // (waits) 0 or a negative code
    virtual void storeEnclosureInfo(const std::vector<uint8_t>& image) = 0;  // (waits)
    virtual void getRuntimeInfo(int& first, unsigned& second) = 0;  // (waits)
    // Empty when no micro-controller answered.
    virtual std::string getVersion() = 0;
    // The queue is not owned; it must outlive the attachment.
    virtual void attachEventQueue(uni::EventQueue* queue) = 0;
    virtual void detachEventQueue() = 0;
    virtual void showConnectingInfo() = 0;
    // 0 switches the panel's watchdog off and stops the triggers.
    virtual void setWatchdogTimeout(uint16_t timeout) = 0;
};

} // namespace qorinet_srv
