#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace uni::log {
class LoggerHandle;
}

namespace dsp {

// Bit numbers of the host's feature word.
enum HostCpuFeature : uint32_t {
    OsSavesExtendedState = 0, // OSXSAVE and XCR0 bits 1 and 2: the AVX registers survive a switch
    SSE = 1,
    SSE2 = 2,
    SSE3 = 3,
    SSSE3 = 4,
    SSE41 = 5,
    SSE42 = 6,
    AVX = 7,
    AVX2 = 8,
    FMA = 9,
};

// The CPUID and XGETBV words the feature word is made of.
struct CpuidFeatureWords {
    uint32_t maxLeaf = 0; // EAX of leaf 0
    uint32_t leaf1Ecx = 0;
    uint32_t leaf1Edx = 0;
    uint32_t leaf7Ebx = 0; // sub-leaf 0; read only when maxLeaf is 7 or more
    uint64_t xcr0 = 0;     // XGETBV(0); read only with OSXSAVE
};

// The feature word by HostCpuFeature; 0 when maxLeaf is below 1.
uint64_t decodeCpuFeatures(const CpuidFeatureWords& words);

// Register words read as bytes up to the first NUL (CPUID's vendor and brand strings).
std::string cpuidText(std::span<const uint32_t> words);

struct HostSystemFields {
    uint64_t totalRamMb = 0;
    uint64_t availableRamMb = 0;
    uint64_t cacheSizeKb = 0;
    uint64_t processorCount = 0;
    uint64_t features = 0;
    std::string vendor = "Unknown vendor";
    std::string model = "Unknown CPU";
};

// The 19 lines of the system information block.
std::vector<std::string> systemInfoLines(const HostSystemFields& fields);

// The computer the library runs on, described once per process: the first getter call reads
// it and writes the information block to "SYS_INFO" (dropped while no logger is bound there).
// Concurrent first callers wait for that one build. Afterwards only the available RAM changes.
class HostSystemInfo {
public:
    static uint64_t totalRamMb();
    static uint64_t availableRamMb();
    static uint64_t cacheSizeKb();
    static uint64_t cpuCores();
    // Bits 0..63 of the feature word; false beyond.
    static bool hasFeature(uint32_t bit);
    // Reads the available memory again; writes no log.
    static void refreshAvailableRam();
    static void ensureLoaded();
};

// The handle "SYS_INFO", registered while the library loads.
uni::log::LoggerHandle* sysInfoLogger();

} // namespace dsp
