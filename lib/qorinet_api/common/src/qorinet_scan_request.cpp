/*
 * Receives, parses and answers the datagrams of a scan. A request is received into a caller's
 * buffer and its payload parsed into the address, mask and port to answer; the reply text is then
 * placed in a buffer and sent as one framed message. The functions share no state: the buffer and
 * the payload length carry the data from one step to the next.
 */
#include "qorinet_api/common/src/qorinet_scan_request.h"

#include "uni/api_support/conversion.h"
#include "uni/net/udp_socket.h"
#include "xml_wrapper/xpugi.h"

#include <pugixml.hpp>

#include <cstring>
#include <exception>

namespace qorinet_api {

namespace {

std::string scanRequestText(const pugi::xml_document& document, const char* path)
{
    return xpugi::getCharacterData(document.select_node(path).node());
}

} // namespace

bool inServedSubnet(const uni::IpAddressPairVec& addresses, const std::string& source)
{
    return !uni::findSubnetMatch(addresses, uni::IpAddressPair(source)).isEmpty();
}

int32_t receiveScanRequest(uni::Socket& socket, std::vector<uint8_t>& buffer, uint32_t& command, uint32_t& length,
                           std::string& source, const ScanSourceCheck& takes)
{
    if (buffer.empty())
        return kQnLengthMismatch;
    int port = 0;
    const int32_t received = socket.receiveFrom(buffer.data(), buffer.size(), source, port, false);
    if (received < 0)
        return received;
    // The check must hold a callable, as an empty std::function throws when called. It runs before
    // the test for an empty datagram, so a refused source gets 0 in that case too.
    if (!takes(source))
        return 0;
    return received == 0 ? kQnLengthMismatch : QORINetBase::checkMessage(buffer, received, command, length);
}

std::optional<ScanRequest> parseScanRequest(const uint8_t* payload, uint32_t length)
{
    if (payload == nullptr || length < sizeof(uint32_t))
        return std::nullopt;
    uint32_t textLength = 0;
    std::memcpy(&textLength, payload, sizeof textLength);
    // The length test above keeps this subtraction from wrapping. A payload of 20 bytes allows a
    // text of up to 16; a shorter text is accepted and the bytes after it are ignored.
    if (textLength > length - sizeof(uint32_t))
        return std::nullopt;
    try {
        pugi::xml_document document;
        if (!document.load_buffer(payload + sizeof(uint32_t), textLength))
            return std::nullopt;
        if (!document.select_node("Cmd/NetBase/net-addr"))
            return std::nullopt;
        ScanRequest request;
        request.netAddr = scanRequestText(document, "Cmd/NetBase/net-addr");
        request.netMask = scanRequestText(document, "Cmd/NetBase/net-mask");
        // A missing port leaves the field unset and the request valid, while a port that is
        // present but unreadable drops the whole request.
        if (const pugi::xpath_node port = document.select_node("Cmd/NetBase/port")) {
            uint16_t value = 0;
            if (!uni::parseUInt16(xpugi::getCharacterData(port.node()), value, 0))
                return std::nullopt;
            request.port = value;
        }
        return request;
    } catch (const std::exception&) {
        // Out of memory while parsing an outside text: the request is simply not answered.
        return std::nullopt;
    }
}

// The header and digest areas are only reserved here; sendMessage needs them around the payload. A
// text of 100 bytes needs 8 + 4 + 100 + 32 = 144 bytes and returns 104. A larger buffer keeps its
// size, so the returned length, not the buffer's size, marks the end of the message.
uint32_t placeScanText(std::vector<uint8_t>& buffer, const std::string& text)
{
    const auto textLength = static_cast<uint32_t>(text.size());
    const size_t needed = sizeof(QORINetMessageHeader) + sizeof textLength + text.size() + kDigestSize;
    if (buffer.size() < needed)
        buffer.resize(needed);
    std::memcpy(buffer.data() + sizeof(QORINetMessageHeader), &textLength, sizeof textLength);
    std::memcpy(buffer.data() + sizeof(QORINetMessageHeader) + sizeof textLength, text.data(), text.size());
    return textLength + sizeof textLength;
}

// The buffer must already be laid out as placeScanText leaves it, with length being the value that
// function returned.
int32_t sendScanDatagram(const QORINetBase& framing, const std::string& address, uint16_t port,
                         std::vector<uint8_t>& buffer, uint16_t command, uint32_t length)
{
    uni::UDPSocket sender(uni::SocketFlag::Sender, uni::kFamilyIpv4);
    sender.setPeerAddress(address, port);
    if (const int32_t opened = sender.open(); opened != 0)
        return opened;
    const int32_t sent = framing.sendMessage(sender, buffer.data(), command, length);
    sender.close();
    return sent;
}

} // namespace qorinet_api
