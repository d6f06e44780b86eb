#include "qorinet_srv/src/node_firmware.h"

#include "qorinet_srv/src/node_firmware_device.h"

namespace qorinet_srv {

NodeFirmware::NodeFirmware(const std::string& serialPort, uint32_t baudrate)
    : held_(std::make_unique<NodeFirmwareDevice>(serialPort, baudrate))
{
}

NodeFirmware::NodeFirmware(std::unique_ptr<IfNodeFirmware> held) : held_(std::move(held)) {}

NodeFirmware::~NodeFirmware() = default;

void NodeFirmware::setLog(bool enabled)
{
    if (held_)
        held_->setLog(enabled);
}

int NodeFirmware::getNodeSyncState()
{
    return held_ ? held_->getNodeSyncState() : 0;
}

void NodeFirmware::enableDeviceResetButton()
{
    if (held_)
        held_->enableDeviceResetButton();
}

void NodeFirmware::sendServerVersion(const std::string& version)
{
    if (held_)
        held_->sendServerVersion(version);
}

void NodeFirmware::disableDeviceResetButton()
{
    if (held_)
        held_->disableDeviceResetButton();
}

void NodeFirmware::startupStep(unsigned step)
{
    if (held_)
        held_->startupStep(step);
}

void NodeFirmware::startupFinished()
{
    if (held_)
        held_->startupFinished();
}

bool NodeFirmware::startupMode()
{
    return held_ ? held_->startupMode() : false;
}

void NodeFirmware::setScreen(int screen)
{
    if (held_)
        held_->setScreen(screen);
}

int NodeFirmware::getScreen()
{
    return held_ ? held_->getScreen() : 0;
}

void NodeFirmware::refreshScreen()
{
    if (held_)
        held_->refreshScreen();
}

void NodeFirmware::setFrontPageAddress(const std::string& text)
{
    if (held_)
        held_->setFrontPageAddress(text);
}

void NodeFirmware::setAddress(const std::string& text)
{
    if (held_)
        held_->setAddress(text);
}

void NodeFirmware::setLLAddress(const std::string& text)
{
    if (held_)
        held_->setLLAddress(text);
}

void NodeFirmware::setNetmask(const std::string& text)
{
    if (held_)
        held_->setNetmask(text);
}

void NodeFirmware::setClientAddress(const std::string& text)
{
    if (held_)
        held_->setClientAddress(text);
}

void NodeFirmware::showIPAddress()
{
    if (held_)
        held_->showIPAddress();
}

void NodeFirmware::setNodeID(int id)
{
    if (held_)
        held_->setNodeID(id);
}

void NodeFirmware::setNodeTitle(const std::string& title)
{
    if (held_)
        held_->setNodeTitle(title);
}

std::string NodeFirmware::getNodeTitle()
{
    return held_ ? held_->getNodeTitle() : std::string{};
}

void NodeFirmware::setNodeText(const std::string& text)
{
    if (held_)
        held_->setNodeText(text);
}

void NodeFirmware::setNodeSerial(const std::string& serial)
{
    if (held_)
        held_->setNodeSerial(serial);
}

void NodeFirmware::showNodeInfo()
{
    if (held_)
        held_->showNodeInfo();
}

void NodeFirmware::setSlotName(int slot, const std::string& name)
{
    if (held_)
        held_->setSlotName(slot, name);
}

void NodeFirmware::setSlotStatus(int slot, const std::string& status)
{
    if (held_)
        held_->setSlotStatus(slot, status);
}

void NodeFirmware::showSlotInfo()
{
    if (held_)
        held_->showSlotInfo();
}

void NodeFirmware::showNodeState(int state)
{
    if (held_)
        held_->showNodeState(state);
}

void NodeFirmware::blockIPReset()
{
    if (held_)
        held_->blockIPReset();
}

void NodeFirmware::unblockIPReset()
{
    if (held_)
        held_->unblockIPReset();
}

int NodeFirmware::readSystemInfo()
{
    return held_ ? held_->readSystemInfo() : 0;
}

void NodeFirmware::writeSystemInfo()
{
    if (held_)
        held_->writeSystemInfo();
}

int NodeFirmware::readEnclosureInfo(std::vector<uint8_t>& image)
{
    return held_ ? held_->readEnclosureInfo(image) : 0;
}

void NodeFirmware::storeEnclosureInfo(const std::vector<uint8_t>& image)
{
    if (held_)
        held_->storeEnclosureInfo(image);
}

void NodeFirmware::getRuntimeInfo(int& first, unsigned& second)
{
    if (held_)
        held_->getRuntimeInfo(first, second);
}

std::string NodeFirmware::getVersion()
{
    return held_ ? held_->getVersion() : std::string{};
}

void NodeFirmware::attachEventQueue(uni::EventQueue* queue)
{
    if (held_)
        held_->attachEventQueue(queue);
}

void NodeFirmware::detachEventQueue()
{
    if (held_)
        held_->detachEventQueue();
}

void NodeFirmware::showConnectingInfo()
{
    if (held_)
        held_->showConnectingInfo();
}

void NodeFirmware::setWatchdogTimeout(uint16_t timeout)
{
    if (held_)
        held_->setWatchdogTimeout(timeout);
}

} // namespace qorinet_srv
