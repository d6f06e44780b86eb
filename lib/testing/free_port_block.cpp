#include "testing/free_port_block.h"

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <random>

namespace qn_testing {
namespace {

bool portFree(int type, uint16_t port)
{
    const int fd = ::socket(AF_INET, type, 0);
    if (fd < 0)
        return false;
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_ANY);
    const bool bound = ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    ::close(fd);
    return bound;
}

} // namespace

uint16_t freePortBlock(uint16_t count)
{
    std::mt19937 random(static_cast<unsigned>(::getpid()) ^
                        static_cast<unsigned>(std::chrono::steady_clock::now().time_since_epoch().count()));
    std::uniform_int_distribution<int> pick(20000, 32000 - count);
    for (int attempt = 0; attempt < 200; ++attempt) {
        const auto base = static_cast<uint16_t>(pick(random));
        bool free = true;
        for (uint16_t offset = 0; offset < count && free; ++offset)
            free = portFree(SOCK_STREAM, static_cast<uint16_t>(base + offset)) &&
                   portFree(SOCK_DGRAM, static_cast<uint16_t>(base + offset));
        if (free)
            return base;
    }
    return 0;
}

} // namespace qn_testing
