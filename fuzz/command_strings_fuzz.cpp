// The struct-string and XML-string commands: whatever document a client sends and whatever the
// library answers, one reply in the command's layout, the text within it and terminated.

#include "command_server_driver.h"

QN_FUZZ_TARGET(command_strings)
{
    using namespace fuzz_command_server;
    static constexpr uint32_t kCommands[] = {48, 49, 50, 51, 56, 57, 58};
    const std::optional<Exchange> e = exchange(data, size, kCommands);
    if (!e)
        return 0;
    const uint32_t command = e->command;
    const Frame& reply = e->reply;
    const uint32_t result = reply.u32(0);
    switch (command) {
    case 48:
    case 56:
        FUZZ_CHECK(reply.payload.size() == 4);
        break;
    case 50:
    case 58:
        FUZZ_CHECK(reply.payload.size() == 8);
        FUZZ_CHECK(result != qorinet_api::kReplyFormatError || zeroFrom(reply, 4));
        break;
    default: {
        // Result, length n, n bytes of text and its zero byte; no text after a failure.
        const uint32_t n = reply.u32(4);
        FUZZ_CHECK(reply.payload.size() == size_t {n} + 9);
        FUZZ_CHECK(reply.payload.back() == 0);
        FUZZ_CHECK(std::find(reply.payload.begin() + 8, reply.payload.end() - 1, 0) == reply.payload.end() - 1);
        FUZZ_CHECK(static_cast<int32_t>(result) <= 0 || n == 0);
        break;
    }
    }
    return 0;
}
