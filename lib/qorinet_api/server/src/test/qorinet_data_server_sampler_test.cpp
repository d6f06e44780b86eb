#include "qorinet_api/server/src/qorinet_data_server_sampler.h"

#include "qorinet_api/server/src/test/fake_data_library.h"
#include "testing/capturing_log_backend.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>

namespace dsampler_test {

using namespace std::chrono_literals;
using qorinet_api::QorinetDataServerSampler;
using qn_datafake::FakeDataLibrary;

constexpr int kOverwrite = 0x0702;

template <class Predicate>
bool eventually(Predicate predicate)
{
    for (int i = 0; i < 2000; ++i) {
        if (predicate())
            return true;
        std::this_thread::sleep_for(1ms);
    }
    return predicate();
}

struct SamplerCalls {
    std::mutex mutex;
    std::vector<int> offered;
};

TEST(QorinetDataServerSampler, ReleasesExactlyWhatTheCallbackConsumed)
{
    FakeDataLibrary library(2);
    library.with([](auto& boards) {
        boards[1].waits = {{0, 0}, {0, 250}, {0, 300}};
        return 0;
    });
    SamplerCalls calls;
    QorinetDataServerSampler sampler(1);
    // Consumes whole blocks of 100: what is left over is reported again by the next wait.
    sampler.setCallback([&](unsigned int board, int& count) {
        EXPECT_EQ(board, 1u);
        std::lock_guard lock(calls.mutex);
        calls.offered.push_back(count);
        count = count / 100 * 100;
    });
    sampler.start();
    ASSERT_TRUE(eventually([&] { return library.with([](auto& b) { return b[1].waits.empty(); }); }));
    sampler.stop();

    std::lock_guard lock(calls.mutex);
    ASSERT_GE(calls.offered.size(), 3u);
    EXPECT_EQ(std::vector<int>(calls.offered.begin(), calls.offered.begin() + 3), (std::vector<int>{0, 250, 300}));
    const auto released = library.with([](auto& b) { return b[1].released; });
    ASSERT_GE(released.size(), 3u);
    EXPECT_EQ(std::vector<int>(released.begin(), released.begin() + 3), (std::vector<int>{0, 200, 300}));
}

TEST(QorinetDataServerSampler, WithoutCallbackEverySampleIsReleasedUnseen)
{
    FakeDataLibrary library;
    library.with([](auto& boards) {
        boards[0].waits = {{0, 40}};
        return 0;
    });
    QorinetDataServerSampler sampler(0);
    sampler.start();
    ASSERT_TRUE(eventually([&] { return !library.with([](auto& b) { return b[0].released; }).empty(); }));
    sampler.stop();
    EXPECT_EQ(library.with([](auto& b) { return b[0].released.front(); }), 40);
}

TEST(QorinetDataServerSampler, APersistentErrorIsLoggedOncePausedBetweenTriesAndReportedOnce)
{
    qn_testing::CapturingLogBackend log;
    FakeDataLibrary library;
    library.with([](auto& boards) {
        boards[0].waits = {{kOverwrite, 0}, {kOverwrite, 0}, {kOverwrite, 0}, {1796, 0}, {0, 10}};
        return 0;
    });
    std::atomic<int> pauses {0};
    std::atomic<int> reported {0};
    std::atomic<int> callbacks {0};
    QorinetDataServerSampler sampler(0, [&](uint32_t ms) {
        EXPECT_GE(ms, 10u);
        ++pauses;
    });
    sampler.setErrorCallback([&](unsigned int, int error) {
        if (error == kOverwrite)
            ++reported;
    });
    sampler.setCallback([&](unsigned int, int&) { ++callbacks; });
    sampler.start();
    ASSERT_TRUE(eventually([&] { return callbacks > 0; }));
    sampler.stop();

    EXPECT_EQ(pauses, 4) << "each failed wait pauses, none busy-loops";
    EXPECT_EQ(reported, 1);
    EXPECT_EQ(log.count("qnd_sampler", "Board 0 has error 1794"), 1u);
    EXPECT_EQ(log.count("qnd_sampler", "Board 0 has error 1796"), 1u);
    EXPECT_EQ(library.with([](auto& b) { return b[0].released.front(); }), 10) << "no release for failed waits";
    EXPECT_EQ(log.count("qnd_sampler", "Board 0 started"), 1u);
    EXPECT_EQ(log.count("qnd_sampler", "Board 0 ended"), 1u);
}

TEST(QorinetDataServerSampler, AStopDuringAWaitCompletesThatPassFirst)
{
    FakeDataLibrary library;
    std::atomic<bool> inCallback {false};
    std::atomic<bool> letGo {false};
    library.with([](auto& boards) {
        boards[0].waits = {{0, 64}};
        return 0;
    });
    QorinetDataServerSampler sampler(0);
    sampler.setCallback([&](unsigned int, int&) {
        inCallback = true;
        while (!letGo)
            std::this_thread::sleep_for(1ms);
    });
    sampler.start();
    ASSERT_TRUE(eventually([&] { return inCallback.load(); }));
    std::thread stopper([&] { sampler.stop(); });
    std::this_thread::sleep_for(5ms);
    letGo = true;
    stopper.join();
    const auto released = library.with([](auto& b) { return b[0].released; });
    ASSERT_FALSE(released.empty());
    EXPECT_EQ(released.front(), 64) << "the pass in progress still releases what it was handed";
}

} // namespace dsampler_test
