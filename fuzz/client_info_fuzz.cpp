// Client-information requests of pending connections: whatever a peer sends, the reader
// answers yes or no and what it keeps is consistent.

#include "fuzz_target.h"

#include "qorinet_api/server/src/client_info_request.h"

QN_FUZZ_TARGET(client_info)
{
    qorinet_api::ClientInfoRequest request;
    const uint32_t length = size > 0xFFFFFFFFu ? 0xFFFFFFFFu : static_cast<uint32_t>(size);
    if (!qorinet_api::parseClientInfoRequest(data, length, request))
        return 0;
    FUZZ_CHECK(request.hasSwVersion || (request.baseProtocol == 2 && request.dataProtocol == 2
                                        && request.controlProtocol == 2));
    FUZZ_CHECK(request.baseProtocol <= 0xFF && request.dataProtocol <= 0xFF && request.controlProtocol <= 0xFF);
    FUZZ_CHECK(request.hasNetAddr || request.netAddr.empty());
    return 0;
}
