#pragma once

#include "qorinet_srv/src/if_node_firmware.h"

#include <memory>

namespace qorinet_srv {

// Holds the node server's panel implementation and forwards every operation to it. With
// nothing held, value operations answer 0, false or an empty text and the others do nothing.
class NodeFirmware : public IfNodeFirmware {
public:
    // Opens the serial link; returns once the link has read the panel's system information and
    // version. An exception of the link's construction reaches the caller, nothing is held.
    NodeFirmware(const std::string& serialPort, uint32_t baudrate);
    explicit NodeFirmware(std::unique_ptr<IfNodeFirmware> held);
    ~NodeFirmware() override;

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

private:
    std::unique_ptr<IfNodeFirmware> held_;
};

} // namespace qorinet_srv
