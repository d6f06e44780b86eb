/*
 * Checks the proxy in its two states, empty and holding a backend. Empty, it has to answer each
 * call itself with a fixed value or do nothing. Once setBackend has given it a backend and a
 * simulation backend, calls must reach those fakes and bring their answers back, until
 * clearBackend returns it to the empty answers.
 */
#include "qorin_api/low_level_api/board_access/can_backend_proxy.h"
#include "qorin_api/testing/fake_can_backend.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

namespace can_backend_proxy_test {

TEST(CANBackendProxy, WithoutABackendAnswersTheBaseAnswers)
{
    can::CANBackendProxy proxy;
    EXPECT_FALSE(proxy.isDmaBufferAllocated());
    EXPECT_TRUE(std::isnan(proxy.getBaseClock(0)));
    // Filled beforehand, as count is below with 5, to show that the proxy overwrites the output
    // even when it has nothing to deliver.
    std::string text = "old";
    EXPECT_EQ(proxy.getTransceiverInfo(0, &text), WARNING_FUNCTION_NOT_IMPLEMENTED);
    EXPECT_EQ(text, "");
    EXPECT_FALSE(proxy.needsTimeReference());
    EXPECT_EQ(proxy.postUpdateChore(0), 0);
    proxy.releaseDmaBuffer();
    proxy.allocateDmaBuffer(8);
    proxy.resetTimeReference();
    proxy.loadTimeReference();
    proxy.setAsyncIndex(1);
    // The operations a set-up board always reaches with a backend: no CAN on this board.
    int count = 5;
    EXPECT_EQ(proxy.readFramesNg(nullptr, 4, &count), ERR_FUNCTION_NOT_VALID_FOR_BOARD);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(proxy.openChannel(), ERR_FUNCTION_NOT_VALID_FOR_BOARD);
    EXPECT_EQ(proxy.getAchievableBaudRate(500000, 0, 0), nullptr);

    EXPECT_EQ(proxy.getRawFrameSize(), 0u);
    EXPECT_FALSE(proxy.hasWrittenFrames());
    uint8_t record[32] = {};
    EXPECT_FALSE(proxy.takeWrittenFrame(record, 1.0));
    EXPECT_FALSE(proxy.encodeSimulatedFrame(0, SIMULATION_CAN_FRAME {}, record, 1.0));
    proxy.queueWrittenFrame(record);
    proxy.clearWrittenFrames();
    EXPECT_EQ(proxy.getRawFrameTime(record), (std::pair<int64_t, int64_t> {0, 0}));
}

TEST(CANBackendProxy, ForwardsToTheBackendItHolds)
{
    auto backend = std::make_shared<qn_testing::FakeCANBackend>();
    auto simulation = std::make_shared<qn_testing::FakeCANDataSimulationBackend>();
    backend->reachable[500000] = 500000;
    // An arbitrary result, there to show that the proxy hands it on unchanged.
    backend->postUpdateResult = 771;
    can::CANBackendProxy proxy;
    proxy.setBackend(backend, simulation);
    EXPECT_EQ(proxy.postUpdateChore(2), 771);
    EXPECT_EQ(backend->postUpdates, (std::vector<int> {2}));
    ASSERT_NE(proxy.getAchievableBaudRate(500000, 0, 1), nullptr);
    EXPECT_EQ(proxy.getAchievableBaudRate(500000, 0, 1)->baudRate, 500000u);
    const auto candidates = proxy.getBitTimingCandidates(0, 500000, 1, 50, 97, 0.1F);
    EXPECT_FALSE(candidates.empty());
    EXPECT_EQ(candidates, backend->getBitTimingCandidates(0, 500000, 1, 50, 97, 0.1F));
    EXPECT_EQ(proxy.getDefaultBitTimingHigh(), backend->getDefaultBitTimingHigh());
    proxy.resetTimeReference();
    EXPECT_EQ(backend->timeReferenceResets, 1);
    proxy.setAsyncIndex(3);
    EXPECT_EQ(backend->asyncIndex, 3);
    std::string text;
    EXPECT_EQ(proxy.getTransceiverInfo(0, &text), WARNING_FUNCTION_NOT_IMPLEMENTED);
    // The result code is the same as without a backend, where the text is empty, so the text shows
    // that the backend was asked.
    EXPECT_EQ(text, "NA");
    EXPECT_EQ(proxy.getRawFrameSize(), 32u);

    uint8_t record[32] = {};
    proxy.queueWrittenFrame(record);
    EXPECT_TRUE(proxy.hasWrittenFrames());
    proxy.clearBackend();
    EXPECT_FALSE(proxy.hasBackend());
    EXPECT_FALSE(proxy.hasWrittenFrames());
    EXPECT_EQ(proxy.getRawFrameSize(), 0u);
    // clearBackend lets go of the simulation backend without emptying it: the proxy reports no
    // frames, yet the one queued through it still waits in the fake.
    EXPECT_TRUE(simulation->hasWrittenFrames());
}

} // namespace can_backend_proxy_test
