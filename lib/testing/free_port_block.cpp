#include "testing/free_port_block.h"

#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstddef>
#include <cstdio>
#include <cstring>
#include <mutex>

namespace qn_testing {
namespace {

constexpr uint16_t kFirstPort = 10000;
constexpr uint16_t kRangePorts = 256;
constexpr uint16_t kRanges = 86;  // up to 32016, below the ephemeral ports

// Free for a bind without SO_REUSEADDR: the strictest binder, which also a socket in TIME_WAIT
// stops.
bool portFree(int type, uint16_t port)
{
    const int fd = ::socket(AF_INET, type | SOCK_CLOEXEC, 0);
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

// A claim of one range between the processes of this network namespace: a bound abstract
// socket name, which the kernel gives up when the process ends, whatever way it ends.
class RangeClaim {
public:
    bool take(uint16_t range)
    {
        release();
        const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (fd < 0)
            return false;
        sockaddr_un address {};
        address.sun_family = AF_UNIX;
        const int length = std::snprintf(address.sun_path + 1, sizeof address.sun_path - 1,
                                         "qorinet-test-ports-%u", static_cast<unsigned>(range));
        const auto size = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + length);
        if (::bind(fd, reinterpret_cast<sockaddr*>(&address), size) != 0) {
            ::close(fd);
            return false;
        }
        fd_ = fd;
        return true;
    }
    void release()
    {
        if (fd_ >= 0)
            ::close(fd_);
        fd_ = -1;
    }

private:
    int fd_ = -1;
};

struct Allocator {
    std::mutex mutex;
    RangeClaim claim;
    bool claimed = false;
    uint16_t range = 0;
    uint16_t next = 0;  // offset of the next free port in the claimed range

    // The next range that no other process holds: after the last one, or for the first claim
    // at a place of this process's own, so that processes starting together do not all probe
    // the same ranges.
    bool claimNext()
    {
        const auto start = static_cast<uint32_t>(claimed ? range + 1u : static_cast<uint32_t>(::getpid()));
        claimed = false;
        for (uint32_t tried = 0; tried < kRanges; ++tried) {
            const auto candidate = static_cast<uint16_t>((start + tried) % kRanges);
            if (claim.take(candidate)) {
                range = candidate;
                claimed = true;
                next = 0;
                return true;
            }
        }
        return false;
    }

    uint16_t block(uint16_t count)
    {
        if (count == 0 || count > kRangePorts)
            return 0;
        for (uint16_t ranges = 0; ranges <= kRanges; ++ranges) {
            if (!claimed || next + count > kRangePorts) {
                if (!claimNext())
                    return 0;
            }
            while (next + count <= kRangePorts) {
                const auto base = static_cast<uint16_t>(kFirstPort + range * kRangePorts + next);
                next = static_cast<uint16_t>(next + count);
                bool free = true;
                for (uint16_t offset = 0; free && offset < count; ++offset)
                    free = portFree(SOCK_STREAM, static_cast<uint16_t>(base + offset)) &&
                           portFree(SOCK_DGRAM, static_cast<uint16_t>(base + offset));
                if (free)
                    return base;
            }
        }
        return 0;
    }
};

} // namespace

uint16_t freePortBlock(uint16_t count)
{
    static Allocator allocator;
    std::lock_guard<std::mutex> lock(allocator.mutex);
    return allocator.block(count);
}

} // namespace qn_testing
