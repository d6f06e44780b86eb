/*
 * Describes the x86 host from CPUID, XGETBV and sysconf, and logs the result as a text block. The
 * values live in one function-local static, hostRecord(), whose constructor reads and logs them;
 * the HostSystemInfo functions all go through it, so whichever runs first triggers the build.
 * After that only the atomic RAM figure is written, which is why the other fields are read without
 * a lock. decodeCpuFeatures, cpuidText and systemInfoLines work on their arguments alone and can
 * be used without touching the hardware.
 */
#include "qorin_api/top_level_api/updaters/dsp/host_system_info.h"

#include "qorin_api/log/logging_to_uni.h"
#include "uni/immortal_object.h"

#include <cpuid.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cstring>
#include <thread>

namespace dsp {
namespace {

// bit must be below 64, since a wider shift is undefined.
bool bitSet(uint64_t word, unsigned bit)
{
    return ((word >> bit) & 1U) != 0;
}

// HostCpuFeature holds bit numbers, not masks: AVX2 = 8 becomes 256.
uint64_t setIf(bool condition, HostCpuFeature bit)
{
    return condition ? uint64_t {1} << bit : 0;
}

// ECX = 0 selects XCR0, and the result comes back split over EDX and EAX. The instruction faults
// unless the system has enabled it, so callers test OSXSAVE first.
uint64_t xgetbv0()
{
    uint32_t low = 0;
    uint32_t high = 0;
    asm volatile("xgetbv" : "=a"(low), "=d"(high) : "c"(0));
    return (uint64_t {high} << 32) | low;
}

uint64_t megabytes(long pages, long pageSize)
{
    // A failed sysconf answers -1 and yields 0 here. The factors are widened before multiplying:
    // 4194304 pages of 4096 bytes are 16384 MB.
    return pages > 0 && pageSize > 0 ? (static_cast<uint64_t>(pages) * static_cast<uint64_t>(pageSize)) >> 20 : 0;
}

uint64_t availableRam()
{
    return megabytes(::sysconf(_SC_AVPHYS_PAGES), ::sysconf(_SC_PAGESIZE));
}

// The largest cache that the system reports; a level it does not know answers 0 or -1.
uint64_t largestCacheKb()
{
    // Goes from the outermost level inwards and takes the first positive size; sizes are neither
    // compared nor added up.
    for (const int level : {_SC_LEVEL4_CACHE_SIZE, _SC_LEVEL3_CACHE_SIZE, _SC_LEVEL2_CACHE_SIZE}) {
        const long bytes = ::sysconf(level);
        if (bytes > 0)
            return static_cast<uint64_t>(bytes) >> 10;
    }
    const long bytes = ::sysconf(_SC_LEVEL1_DCACHE_SIZE);
    return bytes > 0 ? static_cast<uint64_t>(bytes) >> 10 : 0;
}

uint64_t processorCount()
{
    // The standard lets this return 0 when the number is unknown, hence the second source.
    const unsigned threads = std::thread::hardware_concurrency();
    if (threads != 0)
        return threads;
    const long online = ::sysconf(_SC_NPROCESSORS_ONLN);
    return online > 0 ? static_cast<uint64_t>(online) : 0;
}

void readProcessor(HostSystemFields& fields)
{
    CpuidFeatureWords words;
    std::array<uint32_t, 3> vendor {};
    uint32_t eax = 0;
    __cpuid(0, eax, vendor[0], vendor[2], vendor[1]); // EBX, EDX, ECX: the text's order
    words.maxLeaf = eax;
    // An empty text keeps the default "Unknown vendor".
    if (!cpuidText(vendor).empty())
        fields.vendor = cpuidText(vendor);
    if (words.maxLeaf >= 1) {
        uint32_t ebx = 0;
        __cpuid(1, eax, ebx, words.leaf1Ecx, words.leaf1Edx);
        // Bit 27 is OSXSAVE. Without it xcr0 stays 0 and the decoder reports no saved AVX state.
        if (bitSet(words.leaf1Ecx, 27))
            words.xcr0 = xgetbv0();
    }
    if (words.maxLeaf >= 7) {
        uint32_t ecx = 0;
        uint32_t edx = 0;
        __cpuid_count(7, 0, eax, words.leaf7Ebx, ecx, edx);
    }
    fields.features = decodeCpuFeatures(words);

    uint32_t maxExtended = 0;
    std::array<uint32_t, 3> unused {};
    __cpuid(0x80000000U, maxExtended, unused[0], unused[1], unused[2]);
    // The brand text fills leaves 0x80000002 to 0x80000004, so the highest extended leaf must be
    // at least the last of these. Each gives 16 bytes, 48 in all.
    if (maxExtended > 0x80000003U) {
        std::array<uint32_t, 12> brand {};
        for (uint32_t i = 0; i < 3; ++i)
            __cpuid(0x80000002U + i, brand[4 * i], brand[4 * i + 1], brand[4 * i + 2], brand[4 * i + 3]);
        if (!cpuidText(brand).empty())
            fields.model = cpuidText(brand);
    }
}

struct HostRecord {
    // Runs inside the initialisation of the static in hostRecord(). Nothing called from here, the
    // logger included, may call a HostSystemInfo function, because re-entering that initialisation
    // is undefined.
    HostRecord()
    {
        fields.totalRamMb = megabytes(::sysconf(_SC_PHYS_PAGES), ::sysconf(_SC_PAGESIZE));
        fields.availableRamMb = availableRam();
        fields.cacheSizeKb = largestCacheKb();
        fields.processorCount = processorCount();
        readProcessor(fields);
        // From here on getters and refreshes use the atomic; the plain field keeps the figure that
        // is logged below.
        availableRamMb.store(fields.availableRamMb);
        uni::log::LoggerHandle* logger = sysInfoLogger();
        for (const std::string& line : systemInfoLines(fields))
            logger->write(uni::log::RecordLevel::info, QORIN_SOURCE_LOCATION, line);
    }

    HostSystemFields fields; // availableRamMb: as built; the live value is the atomic below
    std::atomic<uint64_t> availableRamMb {0};
};

HostRecord& hostRecord()
{
    static HostRecord record;
    return record;
}

// Registered while the library loads, before any of this module runs.
[[maybe_unused]] uni::log::LoggerHandle* const sysInfoHandle = sysInfoLogger();

} // namespace

uint64_t decodeCpuFeatures(const CpuidFeatureWords& words)
{
    if (words.maxLeaf < 1)
        return 0;
    const uint32_t ecx = words.leaf1Ecx;
    const uint32_t edx = words.leaf1Edx;
    // The processor bit alone does not allow AVX: the system must save both the SSE (bit 1) and
    // AVX (bit 2) registers. With xcr0 = 7 this holds; with xcr0 = 3 it fails, and AVX and AVX2
    // are reported as absent.
    const bool osSaves = bitSet(ecx, 27) && bitSet(words.xcr0, 1) && bitSet(words.xcr0, 2);
    const bool avx = bitSet(ecx, 26) && bitSet(ecx, 27) && bitSet(ecx, 28) && osSaves;
    const bool avx2 = words.maxLeaf >= 7 && osSaves && bitSet(words.leaf7Ebx, 5);
    return setIf(osSaves, OsSavesExtendedState) | setIf(bitSet(edx, 25), SSE) | setIf(bitSet(edx, 26), SSE2) |
           setIf(bitSet(ecx, 0), SSE3) | setIf(bitSet(ecx, 9), SSSE3) | setIf(bitSet(ecx, 19), SSE41) |
           setIf(bitSet(ecx, 20), SSE42) | setIf(avx, AVX) | setIf(avx2, AVX2) | setIf(bitSet(ecx, 12), FMA);
}

std::string cpuidText(std::span<const uint32_t> words)
{
    std::string bytes(words.size() * sizeof(uint32_t), '\0');
    std::memcpy(bytes.data(), words.data(), bytes.size());
    // Without a NUL, find returns npos and substr keeps the whole text, as for a brand that uses
    // all its bytes. Spaces are not trimmed.
    return bytes.substr(0, bytes.find('\0'));
}

std::vector<std::string> systemInfoLines(const HostSystemFields& fields)
{
    struct Feature {
        const char* label;
        HostCpuFeature bit;
    };
    // Labels are padded to one width so that the 0 and 1 flags line up. A new entry adds a line to
    // the block.
    static constexpr std::array<Feature, 9> features {{
        {"  - SSE:    ", SSE},
        {"  - SSE2:   ", SSE2},
        {"  - SSE3:   ", SSE3},
        {"  - SSSE3:  ", SSSE3},
        {"  - SSE41:  ", SSE41},
        {"  - SSE42:  ", SSE42},
        {"  - AVX:    ", AVX},
        {"  - AVX2:   ", AVX2},
        {"  - FMA:    ", FMA},
    }};
    std::vector<std::string> lines {
        "***** SYSTEM INFORMATION *****",
        "CPU Vendor: " + fields.vendor,
        "CPU Model:  " + fields.model,
        "Supported CPU features:",
    };
    for (const Feature& feature : features)
        lines.push_back(feature.label + std::string(bitSet(fields.features, feature.bit) ? "1" : "0"));
    lines.push_back("Number of CPU cores:  " + std::to_string(fields.processorCount));
    lines.push_back("Total CPU cache size: " + std::to_string(fields.cacheSizeKb) + " kb");
    lines.push_back("Total RAM size:       " + std::to_string(fields.totalRamMb) + " MB");
    lines.push_back("Available RAM:        " + std::to_string(fields.availableRamMb) + " MB");
    // Fixed text that does not depend on the fields.
    lines.push_back("OpenMP deactivated");
    lines.push_back(std::string(30, '*'));
    return lines;
}

uint64_t HostSystemInfo::totalRamMb()
{
    return hostRecord().fields.totalRamMb;
}

uint64_t HostSystemInfo::availableRamMb()
{
    return hostRecord().availableRamMb.load();
}

uint64_t HostSystemInfo::cacheSizeKb()
{
    return hostRecord().fields.cacheSizeKb;
}

uint64_t HostSystemInfo::cpuCores()
{
    return hostRecord().fields.processorCount;
}

bool HostSystemInfo::hasFeature(uint32_t bit)
{
    // The range test must come first, as it protects the shift in bitSet. Bits 10 to 63 are in
    // range but not assigned, so they read as false.
    return bit < 64 && bitSet(hostRecord().fields.features, bit);
}

void HostSystemInfo::refreshAvailableRam()
{
    // If no record exists yet, this call builds it first, and that build does log the block.
    hostRecord().availableRamMb.store(availableRam());
}

void HostSystemInfo::ensureLoaded()
{
    // Lets a caller choose when the reading and logging happen, instead of leaving them to the
    // first getter.
    hostRecord();
}

uni::log::LoggerHandle* sysInfoLogger()
{
    // A function-local static is ready on first use, so the call made during static initialisation
    // works whatever the order of the other globals.
    static uni::ImmortalObject<uni::log::LoggerHandle> handle("SYS_INFO");
    return &*handle;
}

} // namespace dsp
