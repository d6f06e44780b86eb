#pragma once

// What a child process forked now finds of this process's memory: a buffer left out of the
// children (uni::ReservedSharing::notInChildren) is not mapped there.

#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <optional>

namespace qn_testing {

// Whether the page that holds address is mapped in a child forked now; empty without a child.
inline std::optional<bool> mappedInForkedChild(const void* address)
{
    const auto page = static_cast<uintptr_t>(::sysconf(_SC_PAGESIZE));
    void* start = reinterpret_cast<void*>(reinterpret_cast<uintptr_t>(address) / page * page);
    const pid_t child = ::fork();
    if (child == 0)
        ::_exit(::msync(start, page, MS_ASYNC) == 0 ? 0 : errno == ENOMEM ? 1 : 2);
    if (child < 0)
        return std::nullopt;
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) > 1)
        return std::nullopt;
    return WEXITSTATUS(status) == 0;
}

} // namespace qn_testing
