#pragma once

// This process's address space, as the system counts it against RLIMIT_AS: what a test limits a
// process of its own to, a little above.

#include <cstddef>
#include <fstream>
#include <string>

namespace qn_testing {

// VmSize in bytes; 0 where it cannot be read.
inline size_t addressSpaceBytes()
{
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmSize:", 0) == 0)
            return std::stoull(line.substr(7)) << 10U;
    return 0;
}

} // namespace qn_testing
