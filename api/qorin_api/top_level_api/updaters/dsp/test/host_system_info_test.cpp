/*
 * Checks the host description in two ways. The decoding and formatting functions get hand-made
 * register words and fields, so their results are the same on any machine. The HostSystemInfo
 * getters are compared with what the running system says through /proc/cpuinfo, getconf and the
 * thread library, and the flag and cache tests skip themselves when their source cannot be read.
 */
#include "qorin_api/top_level_api/updaters/dsp/host_system_info.h"

#include "uni/command_runner.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <thread>

namespace host_system_info_test {

using dsp::CpuidFeatureWords;

// Serves both for register bits and for dsp feature numbers. n must stay below 32, since a wider
// shift of a 32-bit value is undefined.
constexpr uint32_t bit(unsigned n)
{
    return 1U << n;
}

TEST(HostCpuFeatures, DecodedFromTheCpuidWords)
{
    const uint32_t ecxAll = bit(0) | bit(9) | bit(12) | bit(19) | bit(20) | bit(26) | bit(27) | bit(28);
    const uint32_t edxAll = bit(25) | bit(26);
    // 0x3FF holds ten features, bits 0 to 9. Losing the AVX state takes away three of them; the
    // FMA bit stays.
    const uint64_t withoutAvx = 0x3FF & ~uint64_t {bit(dsp::OsSavesExtendedState) | bit(dsp::AVX) | bit(dsp::AVX2)};
    const struct {
        const char* name;
        // In order: the highest cpuid leaf, ECX and EDX of leaf 1, EBX of leaf 7, and XCR0. In
        // XCR0, 0x6 means that both SSE and AVX state are saved, 0x2 that only SSE state is. A
        // leaf above the highest one must count as absent even if its word has bits set.
        CpuidFeatureWords words;
        uint64_t features;
    } cases[] = {
        {"everything", {7, ecxAll, edxAll, bit(5), 0x6}, 0x3FF},
        // The system does not save the AVX registers: no AVX, no AVX2; FMA by its own bit.
        {"XCR0 without AVX state", {7, ecxAll, edxAll, bit(5), 0x2}, withoutAvx},
        {"no OSXSAVE", {7, ecxAll & ~bit(27), edxAll, bit(5), 0x6}, withoutAvx},
        {"no leaf 7", {6, ecxAll, edxAll, bit(5), 0x6}, 0x3FF & ~uint64_t {bit(dsp::AVX2)}},
        {"no leaf 1", {0, ecxAll, edxAll, bit(5), 0x6}, 0},
        {"SSE only", {1, 0, bit(25), 0, 0}, bit(dsp::SSE)},
        {"SSE3 and SSE4.2", {1, bit(0) | bit(20), 0, 0, 0}, bit(dsp::SSE3) | bit(dsp::SSE42)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(dsp::decodeCpuFeatures(c.words), c.features) << c.name;
}

TEST(HostCpuFeatures, CpuidTextEndsAtTheFirstNul)
{
    // Each register holds four characters, lowest byte first: 0x47 in the low byte of the first
    // word is the leading 'G'.
    const std::array<uint32_t, 3> vendor {0x756E6547, 0x49656E69, 0x6C65746E}; // EBX, EDX, ECX
    EXPECT_EQ(dsp::cpuidText(vendor), "GenuineIntel");
    // The NUL is the third byte of the middle word, so the two letters before it stay and the
    // whole last word is dropped.
    const std::array<uint32_t, 3> shortText {0x20202020, 0x00006241, 0x41414141};
    EXPECT_EQ(dsp::cpuidText(shortText), "    Ab") << "leading blanks stay";
    const std::array<uint32_t, 2> none {0x41414100, 0x41414141};
    EXPECT_EQ(dsp::cpuidText(none), "");
}

TEST(HostSystemInfoLines, TheNineteenLines)
{
    dsp::HostSystemFields fields;
    fields.totalRamMb = 15923;
    fields.availableRamMb = 1234;
    fields.cacheSizeKb = 8192;
    fields.processorCount = 8;
    fields.features = bit(dsp::SSE) | bit(dsp::SSE2) | bit(dsp::SSE41) | bit(dsp::FMA);
    fields.vendor = "AuthenticAMD";
    // The blanks at both ends must survive: two from the label and two from the model make the
    // four in the expected line.
    fields.model = "  AMD Ryzen 7 ";
    const std::vector<std::string> expected {
        "***** SYSTEM INFORMATION *****",
        "CPU Vendor: AuthenticAMD",
        "CPU Model:    AMD Ryzen 7 ",
        "Supported CPU features:",
        "  - SSE:    1",
        "  - SSE2:   1",
        "  - SSE3:   0",
        "  - SSSE3:  0",
        "  - SSE41:  1",
        "  - SSE42:  0",
        "  - AVX:    0",
        "  - AVX2:   0",
        "  - FMA:    1",
        "Number of CPU cores:  8",
        "Total CPU cache size: 8192 kb",
        "Total RAM size:       15923 MB",
        "Available RAM:        1234 MB",
        "OpenMP deactivated",
        "******************************",
    };
    EXPECT_EQ(dsp::systemInfoLines(fields), expected);
    // Fields nobody filled in still give readable vendor and model lines.
    const std::vector<std::string> defaults = dsp::systemInfoLines({});
    EXPECT_EQ(defaults[1], "CPU Vendor: Unknown vendor");
    EXPECT_EQ(defaults[2], "CPU Model:  Unknown CPU");
}

// The first "flags" line of /proc/cpuinfo.
std::set<std::string> kernelCpuFlags()
{
    // The result is empty when the file cannot be opened or has no such line, which the caller
    // takes as a reason to skip.
    std::ifstream in("/proc/cpuinfo");
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind("flags", 0) != 0)
            continue;
        // Without a colon, npos + 1 wraps to 0 and the whole line is split.
        std::istringstream words(line.substr(line.find(':') + 1));
        std::set<std::string> flags;
        for (std::string word; words >> word;)
            flags.insert(word);
        return flags;
    }
    return {};
}

TEST(HostSystemInfo, FeaturesAreTheKernelsFlags)
{
    const std::set<std::string> flags = kernelCpuFlags();
    if (flags.empty())
        GTEST_SKIP() << "no /proc/cpuinfo flags";
    // The kernel has its own spelling for some features; SSE3, for one, is listed as "pni".
    const struct {
        dsp::HostCpuFeature feature;
        const char* flag;
    } cases[] = {
        {dsp::SSE, "sse"},       {dsp::SSE2, "sse2"},     {dsp::SSE3, "pni"}, {dsp::SSSE3, "ssse3"},
        {dsp::SSE41, "sse4_1"}, {dsp::SSE42, "sse4_2"}, {dsp::AVX, "avx"},  {dsp::AVX2, "avx2"},
        {dsp::FMA, "fma"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(dsp::HostSystemInfo::hasFeature(c.feature), flags.count(c.flag) == 1) << c.flag;
    // Numbers that name no feature answer false. 64 is one past the last bit of a 64-bit word,
    // where a plain shift would be undefined.
    EXPECT_FALSE(dsp::HostSystemInfo::hasFeature(63));
    EXPECT_FALSE(dsp::HostSystemInfo::hasFeature(64));
}

TEST(HostSystemInfo, CacheIsTheLargestLevelGetconfReports)
{
    uni::SpawnCommandRunner runner;
    long long bytes = 0;
    // From the outermost level inwards; the first level with a positive size ends the search.
    for (const char* level : {"LEVEL4_CACHE_SIZE", "LEVEL3_CACHE_SIZE", "LEVEL2_CACHE_SIZE", "LEVEL1_DCACHE_SIZE"}) {
        const uni::CommandResult result = runner.run({"getconf", level});
        if (!result.started)
            GTEST_SKIP() << "no getconf";
        // Output that does not begin with a number parses as 0, so such a level is passed over.
        bytes = std::strtoll(result.output.c_str(), nullptr, 10);
        if (bytes > 0)
            break;
    }
    // Bytes to kilobytes: 8388608 >> 10 is 8192. With no level reported the expected size is 0.
    EXPECT_EQ(dsp::HostSystemInfo::cacheSizeKb(), static_cast<uint64_t>(bytes > 0 ? bytes : 0) >> 10);
}

TEST(HostSystemInfo, ProcessorsAndMemory)
{
    // hardware_concurrency counts hardware threads, so on a processor with two threads per core
    // this is twice the number of physical cores.
    EXPECT_EQ(dsp::HostSystemInfo::cpuCores(), std::thread::hardware_concurrency());
    EXPECT_GT(dsp::HostSystemInfo::totalRamMb(), 0u);
    dsp::HostSystemInfo::refreshAvailableRam();
    EXPECT_GT(dsp::HostSystemInfo::availableRamMb(), 0u);
    EXPECT_LE(dsp::HostSystemInfo::availableRamMb(), dsp::HostSystemInfo::totalRamMb());
}

} // namespace host_system_info_test
