/*
 * Broadcasts one identity message for each served address through the interface that holds it. The
 * identity is the builder's node-info text with the address patched in, or the announcer's own
 * NetBase text when there is no builder or its text cannot be used. One socket and one message
 * buffer serve the whole cycle, so both are set up afresh for each address.
 */
#include "qorinet_api/system/src/qorinet_node_announce.h"

#include "qorinet_api/common/src/node_info_xml.h"
#include "xml_wrapper/xpugi.h"
#include "xml_wrapper/xpugi_document.h"

#include <pugixml.hpp>

#include <cstring>

namespace qorinet_api {

namespace {

// A node-info text longer than this loses its board list.
constexpr size_t kPatchedTextLimit = 1450;

// A path the document lacks is left out rather than created, so patching never adds elements to
// the builder's text.
void setIfPresent(const pugi::xml_node& root, const char* path, const std::string& text)
{
    if (const pugi::xpath_node selected = root.select_node(path))
        xpugi::setNodeText(selected.node(), text);
}

void removeIfPresent(const pugi::xml_node& root, const char* path)
{
    // pugixml removes a node through its parent, and select_node() yields the first match, so one
    // element goes per call.
    if (const pugi::xpath_node selected = root.select_node(path))
        selected.node().parent().remove_child(selected.node());
}

} // namespace

QORINetNodeAnnounce::QORINetNodeAnnounce(NodeAnnounceHost host)
    : host_(std::move(host))
    , socket_(uni::SocketFlag::Sender | uni::SocketFlag::ReuseAddress | uni::SocketFlag::Broadcast)
{
    // Gives the socket a destination from the start, so addresses can be announced before other
    // ports are set.
    setPorts(ports_);
}

void QORINetNodeAnnounce::setPorts(const QORINetPorts& ports)
{
    ports_ = ports;
    // A control port of 10000 makes the datagrams go to port 10002.
    socket_.setPeerAddress("255.255.255.255", static_cast<uint16_t>(ports.getCtrlPort() + 2));
}

bool QORINetNodeAnnounce::announceNode(const QORINetAnnounceInfo& info)
{
    // Ports, version and DHCP flag must be stored first, because ownIdentity() reads them from the
    // members.
    setPorts(info.ports);
    setVersionText(info.versionText);
    setDhcp(info.dhcp);
    return announceNode(info.addresses);
}

bool QORINetNodeAnnounce::announceNode(const uni::IpAddressPairVec& addresses)
{
    if (!host_.isRoot())
        return false;
    for (const uni::IpAddressPair& address : uni::IpAddressPairVec(addresses)) {
        buildIdentity(address, message_);
        const std::string interfaceName = findInterfaceName(address);
        // An address on no broadcast-capable interface, such as a loopback one, is passed over
        // without failing the cycle.
        if (interfaceName.empty())
            continue;
        socket_.setInterfaceName(interfaceName.c_str());
        if (const int32_t opened = socket_.open(); opened != 0) {
            *host_.out << "SysServer: openSocket() Error: " << opened << std::endl;
            // The socket is reused for the next address and the next cycle, so the interface is
            // cleared on the failure path as well.
            socket_.setInterfaceName(nullptr);
            return false;
        }
        // The payload is the length field plus the text, without header and digest: a text of 500
        // bytes makes a message of 544 and a payload of 504.
        const auto payloadLength = static_cast<uint32_t>(message_.size() - kMessageOverhead);
        sendMessage(socket_, message_.data(), SYS_CMD_ANNOUNCE, payloadLength);
        socket_.close();
        socket_.setInterfaceName(nullptr);
    }
    return true;
}

void QORINetNodeAnnounce::buildIdentity(const uni::IpAddressPair& address, std::vector<uint8_t>& buffer)
{
    std::string identity;
    if (builder_ != nullptr) {
        if (const std::string text = builder_->identityText(); !text.empty())
            identity = patchIdentity(address, text);
    }
    // A text that cannot go out in one datagram would announce nothing at all.
    if (identity.empty() || identity.size() > kMaxAnnounceIdentity)
        identity = ownIdentity(address);

    const auto length = static_cast<uint32_t>(identity.size());
    // Refilling with zeros wipes the previous address's message, including its header and digest
    // room.
    buffer.assign(sizeof(QORINetMessageHeader) + sizeof length + identity.size() + kDigestSize, 0);
    // The length lies right behind the 8-byte header and the text starts at byte 12.
    std::memcpy(buffer.data() + sizeof(QORINetMessageHeader), &length, sizeof length);
    std::memcpy(buffer.data() + sizeof(QORINetMessageHeader) + sizeof length, identity.data(), identity.size());
}

std::string QORINetNodeAnnounce::patchIdentity(const uni::IpAddressPair& address, const std::string& text) const
{
    pugi::xml_document document;
    // Empty tells buildIdentity() to fall back to ownIdentity().
    if (!document.load_buffer(text.data(), text.size()))
        return {};
    const pugi::xml_node root = document.document_element();
    setIfPresent(root, "NetBase/net-addr", address.getAddress());
    setIfPresent(root, "NetBase/net-mask", address.getNetmaskText());
    removeIfPresent(root, "NetBase/client-addr");
    std::string patched = xpugi::toString(document, false);
    // The limit applies to the written-out text, so the document is serialised once to measure it
    // and again after the board list is gone.
    if (patched.size() > kPatchedTextLimit) {
        removeIfPresent(root, "Node/BoardList");
        patched = xpugi::toString(document, false);
    }
    return patched;
}

std::string QORINetNodeAnnounce::findInterfaceName(const uni::IpAddressPair& address) const
{
    // Same bit as IFF_BROADCAST in the Linux interface flags.
    constexpr uint32_t kBroadcastFlag = 0x2;
    for (const uni::net::NetInterface& netInterface : host_.interfaces->getInterfaces()) {
        if ((netInterface.getFlags() & kBroadcastFlag) == 0)
            continue;
        for (size_t i = 0; i < netInterface.addressCount(); ++i) {
            // Only the address is compared, not the netmask, and the first interface that has it
            // wins.
            if (netInterface.getAddress(static_cast<unsigned>(i)).address == address.getAddress())
                return netInterface.getName();
        }
    }
    return {};
}

std::string QORINetNodeAnnounce::ownIdentity(const uni::IpAddressPair& address) const
{
    pugi::xml_document document;
    buildNetBaseXml(document, kNodeInfoCmdVersion, version_, address.getAddress(), address.getNetmask(), ports_, "",
                    dhcp_ ? kNodeModeDhcp : 0, "");
    return xpugi::toString(document, false);
}

} // namespace qorinet_api
