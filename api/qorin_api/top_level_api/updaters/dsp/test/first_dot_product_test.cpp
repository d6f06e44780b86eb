// The first dot product of the process builds the host description and writes its block to
// "SYS_INFO": eight threads making that first call together build and write it once. This
// program holds no other test, so that nothing has built the description before.

#include "qorin_api/log/logging_to_uni.h"
#include "qorin_api/top_level_api/updaters/dsp/host_system_info.h"
#include "qorin_api/top_level_api/updaters/dsp/vector_kernels.h"

#include <gtest/gtest.h>
#include <spdlog/sinks/ringbuffer_sink.h>
#include <spdlog/spdlog.h>

#include <array>
#include <barrier>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace first_dot_product_test {

// The value of the first "<key>\t: value" line of /proc/cpuinfo.
std::string cpuinfoValue(const std::string& key)
{
    std::ifstream in("/proc/cpuinfo");
    for (std::string line; std::getline(in, line);) {
        if (line.rfind(key, 0) == 0 && line.find(':') != std::string::npos) {
            const size_t start = line.find(':') + 2;
            return start <= line.size() ? line.substr(start) : std::string();
        }
    }
    return {};
}

TEST(FirstDotProduct, EightThreadsBuildTheHostDescriptionOnce)
{
    auto sink = std::make_shared<spdlog::sinks::ringbuffer_sink_mt>(100);
    auto logger = std::make_shared<spdlog::logger>("SYS_INFO", sink);
    logger->set_pattern("%v");
    uni::log_internal::UniSpdLogRegistry::bindHandles("SYS_INFO", logger);
    ASSERT_TRUE(dsp::sysInfoLogger()->isBound());

    std::array<double, 20> a {};
    std::array<double, 20> b {};
    for (size_t i = 0; i < a.size(); ++i) {
        a[i] = static_cast<double>(i) * 0.5;
        b[i] = 1.0 / static_cast<double>(i + 1);
    }
    constexpr int kThreads = 8;
    std::barrier start(kThreads);
    std::array<double, kThreads> results {};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            start.arrive_and_wait();
            results[static_cast<size_t>(t)] = dsp::vecDot(a.data(), b.data(), a.size());
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    for (const double result : results)
        EXPECT_EQ(result, results[0]);

    std::vector<std::string> lines = sink->last_formatted();
    ASSERT_EQ(lines.size(), 19u);
    for (std::string& line : lines)
        line = line.substr(0, line.find_last_not_of("\r\n") + 1);
    EXPECT_EQ(lines[0], "***** SYSTEM INFORMATION *****");
    const std::string vendor = cpuinfoValue("vendor_id");
    if (!vendor.empty()) {
        EXPECT_EQ(lines[1], "CPU Vendor: " + vendor);
    }
    const std::string model = cpuinfoValue("model name");
    if (!model.empty()) {
        EXPECT_NE(lines[2].find(model.substr(0, 10)), std::string::npos) << lines[2];
    }
    EXPECT_EQ(lines[14], "Total CPU cache size: " + std::to_string(dsp::HostSystemInfo::cacheSizeKb()) + " kb");
    EXPECT_EQ(lines[18], std::string(30, '*'));

    // Later calls and getters write nothing more.
    dsp::vecDot(a.data(), b.data(), a.size());
    dsp::HostSystemInfo::refreshAvailableRam();
    dsp::HostSystemInfo::ensureLoaded();
    EXPECT_EQ(sink->last_formatted().size(), 19u);
    uni::log_internal::UniSpdLogRegistry::clearHandles();
}

} // namespace first_dot_product_test
