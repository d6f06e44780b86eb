#pragma once

// Resident set size of this process, from /proc.

#include <unistd.h>

#include <cstdint>
#include <fstream>

namespace qn_bench {

inline int64_t residentBytes()
{
    std::ifstream statm("/proc/self/statm");
    int64_t pages = 0;
    int64_t resident = 0;
    statm >> pages >> resident;
    return resident * ::sysconf(_SC_PAGESIZE);
}

} // namespace qn_bench
