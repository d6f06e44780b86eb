#include "qorinet_api/server/src/client_info_request.h"

#include "qorinet_api/common/src/eth_configuration.h"
#include "qorinet_api/common/src/node_info_bounds.h"
#include "xml_wrapper/xpugi.h"

#include <fmt/core.h>
#include <pugixml.hpp>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <limits>

namespace qorinet_api {

namespace {

constexpr uint32_t kDocumentOffset = 8;

// A whole decimal number: blanks around it and a leading '+' allowed as stoul allows them,
// nothing else before or after the digits. An empty text is a missing number.
bool toUnsigned(const std::string& text, uint64_t limit, uint64_t& value)
{
    value = 0;
    size_t at = 0;
    while (at < text.size() && std::isspace(static_cast<unsigned char>(text[at])))
        ++at;
    if (at == text.size())
        return true;
    if (text[at] == '+')
        ++at;
    const size_t firstDigit = at;
    uint64_t result = 0;
    while (at < text.size() && std::isdigit(static_cast<unsigned char>(text[at]))) {
        const uint64_t digit = static_cast<uint64_t>(text[at] - '0');
        if (result > (limit - digit) / 10)
            return false;
        result = result * 10 + digit;
        ++at;
    }
    if (at == firstDigit)
        return false;
    while (at < text.size() && std::isspace(static_cast<unsigned char>(text[at])))
        ++at;
    if (at != text.size())
        return false;
    value = result;
    return true;
}

// Zero bytes may end the text (a C client's terminator); anything after the first one must be
// zero as well, or a second document would hide behind it.
bool onlyZerosAfterFirstZero(const uint8_t* text, uint32_t length)
{
    const auto* zero = static_cast<const uint8_t*>(std::memchr(text, 0, length));
    return zero == nullptr || std::all_of(zero, text + length, [](uint8_t byte) { return byte == 0; });
}

// One element and nothing but markup without content (declaration, comments, processing
// instructions) around it: a text or a second element after the document's end is refused.
bool isSingleDocument(const pugi::xml_document& document)
{
    int elements = 0;
    for (const pugi::xml_node node : document.children()) {
        if (node.type() == pugi::node_element)
            ++elements;
        else if (node.type() == pugi::node_pcdata || node.type() == pugi::node_cdata)
            return false;
    }
    return elements == 1;
}

bool readU32(const pugi::xml_node& client, const char* name, uint32_t& value)
{
    uint64_t wide = 0;
    if (!toUnsigned(xpugi::getCharacterData(client.child(name)), std::numeric_limits<uint32_t>::max(), wide))
        return false;
    value = static_cast<uint32_t>(wide);
    return true;
}

bool readU64(const pugi::xml_node& client, const char* name, uint64_t& value)
{
    return toUnsigned(xpugi::getCharacterData(client.child(name)), std::numeric_limits<uint64_t>::max(), value);
}

} // namespace

bool parseClientInfoRequest(const uint8_t* payload, uint32_t length, ClientInfoRequest& request)
{
    request = ClientInfoRequest {};
    if (payload == nullptr || length < kDocumentOffset)
        return false;
    uint32_t documentLength = 0;
    std::memcpy(&documentLength, payload + 4, sizeof documentLength);
    if (documentLength > length - kDocumentOffset)
        return false;

    const uint8_t* text = payload + kDocumentOffset;
    if (!onlyZerosAfterFirstZero(text, documentLength))
        return false;
    // The fragment option keeps text outside the document element, so that it can be refused.
    pugi::xml_document document;
    if (!document.load_buffer(text, documentLength, pugi::parse_default | pugi::parse_fragment)
        || !isSingleDocument(document))
        return false;
    const pugi::xml_node client = document.first_element_by_path(fmt::format("{}/{}", "Cmd", "Client").c_str());
    if (!client)
        return false;

    if (!readU32(client, "cmd-version", request.cmdVersion) || !readU32(client, "ctrl_port", request.ctrlPort)
        || !readU32(client, "data_port", request.dataPort) || !readU64(client, "session", request.session)
        || !readU64(client, "scan-time", request.scanTime))
        return false;

    if (const pugi::xml_node sw = client.child("sw-version")) {
        request.hasSwVersion = true;
        request.swVersion = xpugi::getCharacterData(sw);
        uint64_t number = 0;
        // Leading zeros keep a number a number: the text goes into the node-info document.
        if (!fitsBound(request.swVersion, kMaxVersionTextLength)
            || !toUnsigned(request.swVersion, std::numeric_limits<uint32_t>::max(), number))
            return false;
        request.legacyClient = number == kLegacySoftwareVersion;
        if (request.legacyClient) {
            request.baseProtocol = request.dataProtocol = request.controlProtocol = 1;
        } else {
            request.baseProtocol = static_cast<uint32_t>(number & 0xFF);
            request.dataProtocol = static_cast<uint32_t>((number >> 8) & 0xFF);
            request.controlProtocol = static_cast<uint32_t>((number >> 16) & 0xFF);
        }
    }
    if (const pugi::xml_node addr = client.child("net-addr")) {
        request.hasNetAddr = true;
        request.netAddr = xpugi::getCharacterData(addr);
    }
    request.netMask = xpugi::getCharacterData(client.child("net-mask"));
    return request.netMask.empty() || IfEthConfiguration::isValidNetmask(request.netMask);
}

} // namespace qorinet_api
