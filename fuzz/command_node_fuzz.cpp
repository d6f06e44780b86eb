// The node and parameter commands: board properties and status, node information, error texts,
// and the parameter requests with what the server does after them; each request gets one reply
// in its layout, whatever its length and bytes.

#include "command_server_driver.h"

#include "qorinet_api/common/src/node_info_bounds.h"

QN_FUZZ_TARGET(command_node)
{
    using namespace fuzz_command_server;
    static constexpr uint32_t kCommands[] = {18, 19, 20, 32, 33, 34, 35, 112, 99};
    const std::optional<Exchange> e = exchange(data, size, kCommands);
    if (!e)
        return 0;
    const uint32_t command = e->command;
    const Frame& reply = e->reply;
    switch (command) {
    case 18:
    case 112:
        FUZZ_CHECK(reply.payload.size() == 8 || reply.payload.size() == size_t {reply.u32(4)} + 8);
        break;
    case 19:
        FUZZ_CHECK(reply.payload.size() == 64);
        FUZZ_CHECK(zeroFrom(reply, 28));
        break;
    case 33:
    case 35:
        FUZZ_CHECK(reply.payload.size() == 16);
        FUZZ_CHECK(command == 35 || zeroFrom(reply, 12));
        break;
    case 20: {
        FUZZ_CHECK(reply.payload.size() == 4);
        // Whatever name a request gave, the node's goes into its node-info text whole.
        const std::string name = session().server().getNodeTitle();
        FUZZ_CHECK(qorinet_api::isTakenText(name, qorinet_api::kMaxNodeNameLength));
        break;
    }
    default:
        FUZZ_CHECK(reply.payload.size() == 4);
        break;
    }
    return 0;
}
