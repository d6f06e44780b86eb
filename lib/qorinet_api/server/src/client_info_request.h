#pragma once

// The client-information request (command 17) that a pending connection sends to be approved,
// read from its payload: u32 not used, u32 document length, the XML document.

#include <cstdint>
#include <string>

namespace qorinet_api {

inline constexpr uint16_t CMD_CLIENT_INFO = 17;
inline constexpr uint32_t kClientInfoReplySize = 32;
// The software version number that stands for protocol 1 throughout.
inline constexpr uint32_t kLegacySoftwareVersion = 0x10000001;

struct ClientInfoRequest {
    uint32_t cmdVersion = 0;
    bool hasSwVersion = false;
    // The software version is the one that stands for protocol 1.
    bool legacyClient = false;
    std::string swVersion;
    bool hasNetAddr = false;
    std::string netAddr;
    std::string netMask;
    uint32_t ctrlPort = 0;
    uint32_t dataPort = 0;
    uint64_t session = 0;
    uint64_t scanTime = 0;
    // Decoded from the software version; 2 when it is missing.
    uint32_t baseProtocol = 2;
    uint32_t dataProtocol = 2;
    uint32_t controlProtocol = 2;
};

// False for a payload whose document length exceeds it; a document that does not parse, has
// no "Cmd/Client" or anything after its end; a number that is not whole (decimal, no minus
// sign, within its width, no other text); a "sw-version" text beyond the node-info bound of a
// version; or a "net-mask" that is not a dotted IPv4 mask with contiguous one bits.
bool parseClientInfoRequest(const uint8_t* payload, uint32_t length, ClientInfoRequest& request);

} // namespace qorinet_api
