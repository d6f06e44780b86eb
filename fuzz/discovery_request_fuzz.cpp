// The discovery requests of clients (the discovery and the log discovery server read them
// alike): a request is read only from inside its payload; what is read, written as a request
// of its own, reads back the same, or as the print mends it when it is not XML text; and the
// reply text lands behind its length in the buffer.

#include "fuzz_target.h"

#include "qorinet_api/common/src/qorinet_base.h"
#include "qorinet_api/common/src/qorinet_scan_request.h"
#include "xml_wrapper/xml_text.h"
#include "xml_wrapper/xpugi_document.h"

#include <cstring>
#include <string>
#include <vector>

namespace fuzz_discovery_request {

// The payload of a request holding these values.
std::vector<uint8_t> requestOf(const qorinet_api::ScanRequest& request)
{
    pugi::xml_document document;
    pugi::xml_node base = document.append_child("Cmd").append_child("NetBase");
    base.append_child("net-addr").text().set(request.netAddr.c_str());
    if (!request.netMask.empty())
        base.append_child("net-mask").text().set(request.netMask.c_str());
    if (request.port)
        base.append_child("port").text().set(std::to_string(*request.port).c_str());
    const std::string text = xpugi::toString(document, false);
    std::vector<uint8_t> payload(4 + text.size());
    const auto length = static_cast<uint32_t>(text.size());
    std::memcpy(payload.data(), &length, 4);
    std::memcpy(payload.data() + 4, text.data(), text.size());
    return payload;
}

} // namespace fuzz_discovery_request

QN_FUZZ_TARGET(discovery_request)
{
    using namespace fuzz_discovery_request;
    // A copy of the exact size, so that reading past the payload is seen.
    const std::vector<uint8_t> payload(data, data + size);
    const auto length = static_cast<uint32_t>(payload.size());
    const std::optional<qorinet_api::ScanRequest> request = qorinet_api::parseScanRequest(payload.data(), length);
    if (!request) {
        // A text that fits its payload is refused for its content only.
        return 0;
    }
    uint32_t declared = 0;
    FUZZ_CHECK(length >= 4);
    std::memcpy(&declared, payload.data(), 4);
    FUZZ_CHECK(declared <= length - 4);

    // A zero byte cannot be written into a document, and a carriage return the XML library
    // writes as it is reads back as a line feed.
    const auto writable = [](const std::string& text) {
        return text.find_first_of(std::string("\0\r", 2)) == std::string::npos;
    };
    if (writable(request->netAddr) && writable(request->netMask)) {
        const std::vector<uint8_t> again = requestOf(*request);
        const std::optional<qorinet_api::ScanRequest> reread =
            qorinet_api::parseScanRequest(again.data(), static_cast<uint32_t>(again.size()));
        FUZZ_CHECK(reread && reread->port == request->port);
        // A text that is not XML text is mended in the print: it reads back as XML text.
        const auto readBack = [](const std::string& text, const std::string& read) {
            return xpugi::isXmlText(text) ? read == text : xpugi::isXmlText(read);
        };
        FUZZ_CHECK(readBack(request->netAddr, reread->netAddr) && readBack(request->netMask, reread->netMask));
    }

    std::vector<uint8_t> buffer(qorinet_api::kMessageOverhead);
    const std::string reply = request->netAddr;
    const uint32_t payloadLength = qorinet_api::placeScanText(buffer, reply);
    FUZZ_CHECK(payloadLength == reply.size() + 4);
    FUZZ_CHECK(buffer.size() >= qorinet_api::kMessageOverhead + payloadLength);
    uint32_t placed = 0;
    std::memcpy(&placed, buffer.data() + sizeof(qorinet_api::QORINetMessageHeader), 4);
    FUZZ_CHECK(placed == reply.size());
    FUZZ_CHECK(std::memcmp(buffer.data() + sizeof(qorinet_api::QORINetMessageHeader) + 4, reply.data(), reply.size()) ==
               0);
    return 0;
}
