#include "node_firmware_fake.h"

#include "node_firmware_text.h"

#include "uni/channel_logger.h"

#include <fmt/format.h>

namespace qorinet_srv {

UNI_CHANNEL_LOGGER(QNFWFAKE)

namespace node_firmware_fake_detail {

void say(const std::string& text)
{
    unilogger_QNFWFAKE().write(uni::log::UniLogSeverityLevel::INFO, text);
}

const char* flag(bool value)
{
    return value ? "TRUE" : "FALSE";
}

// Numbers go out unsigned: a negative int shows as its 32-bit value.
unsigned number(int value)
{
    return static_cast<unsigned>(value);
}

} // namespace node_firmware_fake_detail

using node_firmware_fake_detail::flag;
using node_firmware_fake_detail::number;
using node_firmware_fake_detail::say;

NodeFirmwareFake::NodeFirmwareFake()
{
    say("NodeFirmwareFake created");
}

NodeFirmwareFake::~NodeFirmwareFake() = default;

const char* NodeFirmwareFake::nodeStateName(int state)
{
    switch (state) {
    case NODE_STATE_FREE:
        return "FREE";
    case NODE_STATE_RECORD:
        return "RECORD";
    case NODE_STATE_MEASURMENT:
        return "MEASURMENT";
    case NODE_STATE_CONNECTED:
        return "CONNECTED";
    case GOV_EVENT_NOP:
        return "GOV_EVENT_NOP";
    case GOV_EVENT_SYNC_STANDALONE:
        return "GOV_EVENT_SYNC_STANDALONE";
    case GOV_EVENT_SYNC_MASTER:
        return "GOV_EVENT_SYNC_MASTER";
    case GOV_EVENT_SYNC_SLAVE_MIDDLE:
        return "GOV_EVENT_SYNC_SLAVE_MIDDLE";
    case GOV_EVENT_SYNC_SLAVE_END:
        return "GOV_EVENT_SYNC_SLAVE_END";
    case GOV_EVENT_RESET_TO_DEFAULTIP:
        return "GOV_EVENT_RESET_TO_DEFAULTIP";
    case GOV_EVENT_RESET_TO_DHCP:
        return "GOV_EVENT_RESET_TO_DHCP";
    default:
        return "UNKNOWN";
    }
}

void NodeFirmwareFake::setLog(bool enabled) { say(fmt::format("setLog called with {}", flag(enabled))); }

int NodeFirmwareFake::getNodeSyncState()
{
    say("getNodeSyncState called");
    return NODE_SYNC_STANDALONE;
}

void NodeFirmwareFake::enableDeviceResetButton() { say("enableDeviceResetButton called"); }

void NodeFirmwareFake::sendServerVersion(const std::string& version)
{
    say("sendServerVersion called with " + version);
    serverVersion_ = shortServerVersion(version);
}

void NodeFirmwareFake::disableDeviceResetButton() { say("disableDeviceResetButton called"); }

void NodeFirmwareFake::startupStep(unsigned step)
{
    say(fmt::format("startupStep called with{}", step));
    startupStep_ = step;
}

void NodeFirmwareFake::startupFinished()
{
    say("startupFinished called");
    startupMode_ = false;
}

bool NodeFirmwareFake::startupMode()
{
    say(fmt::format("startupMode called returns {}", flag(startupMode_)));
    return startupMode_;
}

void NodeFirmwareFake::setScreen(int screen)
{
    say(fmt::format("setScreen called with {}", number(screen)));
    screen_ = screen;
}

int NodeFirmwareFake::getScreen()
{
    say(fmt::format("getScreen called returns {}", number(screen_)));
    return screen_;
}

void NodeFirmwareFake::refreshScreen() { say("refreshScreen called"); }

void NodeFirmwareFake::setFrontPageAddress(const std::string& text)
{
    say("setFrontPageAddress called with " + text);
    frontPageAddress_ = text;
}

void NodeFirmwareFake::setAddress(const std::string& text)
{
    say("setAddress called with " + text);
    address_ = text;
}

void NodeFirmwareFake::setLLAddress(const std::string& text)
{
    say("setLLAddress called with " + text);
    llAddress_ = text;
}

void NodeFirmwareFake::setNetmask(const std::string& text)
{
    say("setNetmask called with " + text);
    netmask_ = text;
}

void NodeFirmwareFake::setClientAddress(const std::string& text)
{
    say("setClientAddress called with " + text);
    clientAddress_ = text;
}

void NodeFirmwareFake::showIPAddress() { say("showIPAddress called"); }

void NodeFirmwareFake::setNodeID(int id)
{
    say(fmt::format("setNodeID called with {}", number(id)));
    nodeId_ = id;
}

void NodeFirmwareFake::setNodeTitle(const std::string& title)
{
    say("setNodeTitle called with " + title);
    nodeTitle_ = title;
}

std::string NodeFirmwareFake::getNodeTitle()
{
    say("getNodeTitle called returns " + nodeTitle_);
    return nodeTitle_;
}

void NodeFirmwareFake::setNodeText(const std::string& text)
{
    say("setNodeText called with " + text);
    nodeText_ = text;
}

void NodeFirmwareFake::setNodeSerial(const std::string& serial)
{
    say("setNodeSerial called with " + serial);
    nodeSerial_ = serial;
}

void NodeFirmwareFake::showNodeInfo() { say("showNodeInfo called"); }

void NodeFirmwareFake::setSlotName(int slot, const std::string& name)
{
    say(fmt::format("setScreen called for slot {} with {}", number(slot), name));
    if (slot == 0 || slot == 1)
        slotName_[slot] = name;
}

void NodeFirmwareFake::setSlotStatus(int slot, const std::string& status)
{
    say(fmt::format("setScreen called for slot {} with {}", number(slot), status));
    if (slot == 0 || slot == 1)
        slotStatus_[slot] = status;
}

void NodeFirmwareFake::showSlotInfo() { say("showSlotInfo called"); }

void NodeFirmwareFake::showNodeState(int state)
{
    say(std::string("setScreen called with ") + nodeStateName(state));
}

void NodeFirmwareFake::blockIPReset() { say("blockIPReset called"); }
void NodeFirmwareFake::unblockIPReset() { say("unblockIPReset called"); }

int NodeFirmwareFake::readSystemInfo()
{
    say("readSystemInfo called");
    return 0;
}

void NodeFirmwareFake::writeSystemInfo() { say("writeSystemInfo called"); }

int NodeFirmwareFake::readEnclosureInfo(std::vector<uint8_t>& image)
{
    say("readEnclosureInfo called");
    image = enclosureImage_;
    return 0;
}

void NodeFirmwareFake::storeEnclosureInfo(const std::vector<uint8_t>& image) { enclosureImage_ = image; }

void NodeFirmwareFake::getRuntimeInfo(int&, unsigned&) { say("getRuntimeInfo called"); }

std::string NodeFirmwareFake::getVersion()
{
    say("getVersion called returns " + version_);
    return version_;
}

void NodeFirmwareFake::attachEventQueue(uni::EventQueue*) { say("attachEventQueue called"); }
void NodeFirmwareFake::detachEventQueue() { say("detachEventQueue called"); }
void NodeFirmwareFake::showConnectingInfo() { say("showConnectingInfo called"); }

void NodeFirmwareFake::setWatchdogTimeout(uint16_t timeout)
{
    say(fmt::format("setWatchdogTimeout called with {}", timeout));
    watchdogTimeout_ = timeout;
}

} // namespace qorinet_srv
