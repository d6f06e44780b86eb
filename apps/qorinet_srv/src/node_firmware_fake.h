#pragma once

#include "qorinet_srv/src/if_node_firmware.h"

#include <string>
#include <vector>

namespace qorinet_srv {

// The panel of a node without one: every operation logs its name and argument on the channel
// "QNFWFAKE"; the getters answer what was last set. Used from one thread, posts no events.
class NodeFirmwareFake : public IfNodeFirmware {
public:
    NodeFirmwareFake();
    ~NodeFirmwareFake() override;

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
    int readEnclosureInfo(std::vector<uint8_t>& image) override;
    void storeEnclosureInfo(const std::vector<uint8_t>& image) override;
    void getRuntimeInfo(int& first, unsigned& second) override;
    std::string getVersion() override;
    void attachEventQueue(uni::EventQueue* queue) override;
    void detachEventQueue() override;
    void showConnectingInfo() override;
    void setWatchdogTimeout(uint16_t timeout) override;

    // The name showNodeState logs for a node state or panel event; "UNKNOWN" for others.
    static const char* nodeStateName(int state);

private:
    int screen_ = 0;
    bool startupMode_ = true;
    std::string nodeTitle_ = "FakeNode";
    const std::string version_ = "F.A.K.E";
    std::vector<uint8_t> enclosureImage_;
    std::string frontPageAddress_;
    std::string address_;
    std::string llAddress_;
    std::string netmask_;
    std::string clientAddress_;
    std::string nodeText_;
    std::string nodeSerial_;
    std::string slotName_[2];
    std::string slotStatus_[2];
    int nodeId_ = 0;
    uint16_t watchdogTimeout_ = 0;
    unsigned startupStep_ = 0;
    std::string serverVersion_;
};

} // namespace qorinet_srv
