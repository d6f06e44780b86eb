/*
 * Replaces the front panel by log records and values in memory, so the node server can run without
 * the hardware. Most operations write one record, setters keep their value, and the getters for
 * title, screen, start-up mode and enclosure image hand it back. Calls do their work directly in
 * the caller's thread, with no queue, pause or lock in between. Nothing is polled and no event is
 * ever posted, so the sync state stays standalone.
 */
#include "qorinet_srv/src/node_firmware_fake.h"

#include "qorinet_srv/src/node_firmware_text.h"

#include "uni/channel_logger.h"

#include <fmt/format.h>

namespace qorinet_srv {

// Provides unilogger_QNFWFAKE(), the channel that fakeLog() writes to, which keeps these records
// apart from those of the serial link.
UNI_CHANNEL_LOGGER(QNFWFAKE)

namespace node_firmware_fake_detail {

void fakeLog(const std::string& text)
{
    unilogger_QNFWFAKE().write(uni::log::UniLogSeverityLevel::INFO, text);
}

const char* fakeFlag(bool value)
{
    return value ? "TRUE" : "FALSE";
}

// Numbers go out unsigned: a negative int shows as its 32-bit value.
unsigned fakeNumber(int value)
{
    // The conversion is modulo 2 to the power of 32, so -1 is logged as 4294967295.
    return static_cast<unsigned>(value);
}

} // namespace node_firmware_fake_detail

using namespace node_firmware_fake_detail;

NodeFirmwareFake::NodeFirmwareFake()
{
    fakeLog("NodeFirmwareFake created");
}

NodeFirmwareFake::~NodeFirmwareFake() = default;

// Names node states and event codes from one switch, which compiles only while all these constants
// have different values. The results are string literals, so the caller frees nothing, and an
// unlisted number gives "UNKNOWN" instead of failing.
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

void NodeFirmwareFake::setLog(bool enabled) { fakeLog(fmt::format("setLog called with {}", fakeFlag(enabled))); }

int NodeFirmwareFake::getNodeSyncState()
{
    fakeLog("getNodeSyncState called");
    return NODE_SYNC_STANDALONE;
}

void NodeFirmwareFake::enableDeviceResetButton() { fakeLog("enableDeviceResetButton called"); }

void NodeFirmwareFake::sendServerVersion(const std::string& version)
{
    // The record shows the version as passed in, while the member keeps the shortened form, the
    // same one the serial link sends.
    fakeLog("sendServerVersion called with " + version);
    serverVersion_ = shortServerVersion(version);
}

void NodeFirmwareFake::disableDeviceResetButton() { fakeLog("disableDeviceResetButton called"); }

void NodeFirmwareFake::startupStep(unsigned step)
{
    fakeLog(fmt::format("startupStep called with{}", step));
    // Kept as given, without the mapping to pages and the pauses that the serial link applies.
    startupStep_ = step;
}

void NodeFirmwareFake::startupFinished()
{
    fakeLog("startupFinished called");
    // startupMode() answers false from here on, just as it does after the real panel's start-up.
    startupMode_ = false;
}

bool NodeFirmwareFake::startupMode()
{
    fakeLog(fmt::format("startupMode called returns {}", fakeFlag(startupMode_)));
    return startupMode_;
}

void NodeFirmwareFake::setScreen(int screen)
{
    fakeLog(fmt::format("setScreen called with {}", fakeNumber(screen)));
    // Takes effect at once and in full, with no poll in between: 300 is read back as 300, whereas
    // the serial link would send its low byte, 44.
    screen_ = screen;
}

int NodeFirmwareFake::getScreen()
{
    // Only the record shows the unsigned form; the caller gets the signed value back.
    fakeLog(fmt::format("getScreen called returns {}", fakeNumber(screen_)));
    return screen_;
}

void NodeFirmwareFake::refreshScreen() { fakeLog("refreshScreen called"); }

void NodeFirmwareFake::setFrontPageAddress(const std::string& text)
{
    fakeLog("setFrontPageAddress called with " + text);
    frontPageAddress_ = text;
}

void NodeFirmwareFake::setAddress(const std::string& text)
{
    fakeLog("setAddress called with " + text);
    address_ = text;
}

void NodeFirmwareFake::setLLAddress(const std::string& text)
{
    fakeLog("setLLAddress called with " + text);
    llAddress_ = text;
}

void NodeFirmwareFake::setNetmask(const std::string& text)
{
    fakeLog("setNetmask called with " + text);
    netmask_ = text;
}

void NodeFirmwareFake::setClientAddress(const std::string& text)
{
    fakeLog("setClientAddress called with " + text);
    clientAddress_ = text;
}

// The address texts kept by the setters are not part of the record; each was logged when it was
// set.
void NodeFirmwareFake::showIPAddress() { fakeLog("showIPAddress called"); }

void NodeFirmwareFake::setNodeID(int id)
{
    fakeLog(fmt::format("setNodeID called with {}", fakeNumber(id)));
    nodeId_ = id;
}

void NodeFirmwareFake::setNodeTitle(const std::string& title)
{
    fakeLog("setNodeTitle called with " + title);
    nodeTitle_ = title;
}

std::string NodeFirmwareFake::getNodeTitle()
{
    fakeLog("getNodeTitle called returns " + nodeTitle_);
    return nodeTitle_;
}

void NodeFirmwareFake::setNodeText(const std::string& text)
{
    fakeLog("setNodeText called with " + text);
    nodeText_ = text;
}

void NodeFirmwareFake::setNodeSerial(const std::string& serial)
{
    fakeLog("setNodeSerial called with " + serial);
    nodeSerial_ = serial;
}

void NodeFirmwareFake::showNodeInfo() { fakeLog("showNodeInfo called"); }

void NodeFirmwareFake::setSlotName(int slot, const std::string& name)
{
    fakeLog(fmt::format("setScreen called for slot {} with {}", fakeNumber(slot), name));
    // The record is written before this check, so a slot other than 0 or 1 is visible in the log
    // but stores nothing.
    if (slot == 0 || slot == 1)
        slotName_[slot] = name;
}

void NodeFirmwareFake::setSlotStatus(int slot, const std::string& status)
{
    fakeLog(fmt::format("setScreen called for slot {} with {}", fakeNumber(slot), status));
    // The status is kept here, although the serial link ignores it; the index check guards the
    // array in the same way as for the names.
    if (slot == 0 || slot == 1)
        slotStatus_[slot] = status;
}

void NodeFirmwareFake::showSlotInfo() { fakeLog("showSlotInfo called"); }

void NodeFirmwareFake::showNodeState(int state)
{
    // The explicit std::string is needed because two plain character pointers cannot be added.
    fakeLog(std::string("setScreen called with ") + nodeStateName(state));
}

void NodeFirmwareFake::blockIPReset() { fakeLog("blockIPReset called"); }
void NodeFirmwareFake::unblockIPReset() { fakeLog("unblockIPReset called"); }

int NodeFirmwareFake::readSystemInfo()
{
    fakeLog("readSystemInfo called");
    // Zero is also what a successful exchange reports, so callers carry on as if the panel had
    // been read.
    return 0;
}

void NodeFirmwareFake::writeSystemInfo() { fakeLog("writeSystemInfo called"); }

int NodeFirmwareFake::readEnclosureInfo(std::vector<uint8_t>& image)
{
    fakeLog("readEnclosureInfo called");
    // Replaces the caller's vector, size included: it is as long as the image last stored, not
    // necessarily 512 bytes.
    image = enclosureImage_;
    return 0;
}

// Accepts an image of any size, where the serial link refuses all but 512 bytes, and writes no
// record. The copy lasts as long as this object.
void NodeFirmwareFake::storeEnclosureInfo(const std::vector<uint8_t>& image) { enclosureImage_ = image; }

// Both arguments are left untouched, so a caller that reads them afterwards must have set them
// beforehand.
void NodeFirmwareFake::getRuntimeInfo(int&, unsigned&) { fakeLog("getRuntimeInfo called"); }

std::string NodeFirmwareFake::getVersion()
{
    fakeLog("getVersion called returns " + version_);
    return version_;
}

// The pointer is not kept, so the queue may be destroyed without detaching it first.
void NodeFirmwareFake::attachEventQueue(uni::EventQueue*) { fakeLog("attachEventQueue called"); }
void NodeFirmwareFake::detachEventQueue() { fakeLog("detachEventQueue called"); }
void NodeFirmwareFake::showConnectingInfo() { fakeLog("showConnectingInfo called"); }

void NodeFirmwareFake::setWatchdogTimeout(uint16_t timeout)
{
    fakeLog(fmt::format("setWatchdogTimeout called with {}", timeout));
    // Zero is stored like any other value, as there is no periodic trigger to switch off.
    watchdogTimeout_ = timeout;
}

} // namespace qorinet_srv
