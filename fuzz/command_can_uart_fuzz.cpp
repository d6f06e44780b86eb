// The CAN, CAN-FD and UART commands: frame and item counts a client controls never reach past
// its request, and every request gets one reply in its layout.

#include "command_server_driver.h"

QN_FUZZ_TARGET(command_can_uart)
{
    using namespace fuzz_command_server;
    static constexpr uint32_t kCommands[] = {80, 81, 84, 85, 87, 90, 91, 92, 96, 97, 100, 101, 103};
    const std::optional<Exchange> e = exchange(data, size, kCommands);
    if (!e)
        return 0;
    const uint32_t command = e->command;
    const Frame& reply = e->reply;
    FUZZ_CHECK(reply.payload.size() == (command == 90 ? 8u : 4u));
    if (command == 87 || command == 91 || command == 92 || command == 103) {
        // A write hands the library exactly the records its count names, all inside the request.
        const command_dispatch_testing::Script& s = script();
        const size_t handed = s.canRecords.size() + s.canFdRecords.size() + s.uartRecords.size();
        const size_t recordBytes = command == 103 ? 16 : 112;
        int32_t count = -1;
        if (e->payload.size() >= 8)
            std::memcpy(&count, e->payload.data() + 4, sizeof count);
        if (reply.u32(0) == qorinet_api::kReplyFormatError) {
            FUZZ_CHECK(handed == 0);
        } else {
            FUZZ_CHECK(count >= 0 && handed == static_cast<size_t>(count));
            FUZZ_CHECK(8 + handed * recordBytes <= e->payload.size());
        }
    }
    return 0;
}
