/*
 * Exercises the CAN backend against a simulated driver, with no board involved. The fixture feeds
 * the backend from two sides: a recording driver that scripts results and logs calls, and
 * callbacks that expose a board record, sample count and error register held as plain members. A
 * typical test opens and starts a channel, writes raw records straight into the DMA ring the
 * backend handed to the driver, scripts what the next asynchronous read reports, then checks the
 * decoded frames and the logged calls. The order is fixed by the backend: buffer, open, start,
 * then read or write. Further tests cover status frames, time conversion, bit rates, the queue of
 * written frames and the simulator's encoding.
 */
#include "qorin_api/top_level_api/can/can_backend_qorin.h"

#include "qorin_api/low_level_api/can_tx_frame.h"
#include "qorin_api/low_level_api/device_backend.h"
#include "qorin_api/low_level_api/device_table.h"
#include "qorin_api/testing/recording_device_backend.h"
#include "qorin_api/model/result_codes/api_error_code.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <optional>
#include <vector>

namespace can_backend_qorin_test {

using can::RawCanFrame;

// The channel is one-hot in the top four bits of the second word, so channel 2 is 0x40000000. A
// record with two of these bits set names no single channel, which the tests use to build a bad
// one.
constexpr uint32_t kChannelBit[] = {1U << 28, 1U << 29, 1U << 30, 1U << 31};

// Builds one record as the ring holds it. The length is independent of the data given, so a test
// can state a length without supplying bytes. In the first word the tests use 0x40000000 for an
// extended identifier and 0x20000000 for an error frame; a standard identifier sits at bit 18 and
// up.
RawCanFrame rawFrame(uint32_t hdr, int channel, uint32_t length, uint32_t time, std::vector<uint8_t> data = {})
{
    RawCanFrame raw;
    raw.hdr = hdr;
    // The length has only bits 24 to 27, so it must stay at or below 15 or it runs into the
    // channel bits. The low 24 bits are a recognisable pattern that must come back as
    // controlLow24. Channel 1 with length 3 gives 0x23ABCDEF.
    raw.err = kChannelBit[channel] | length << 24 | 0xABCDEF;
    raw.timeWord = time;
    // The ring holds the data last byte first.
    for (size_t i = 0; i < data.size(); ++i)
        raw.data[data.size() - 1 - i] = data[i];
    return raw;
}

// Members are built in declaration order and destroyed in reverse, so the backend, declared last,
// is created after the driver and the values its callbacks read, and goes away before them.
class CanBackendQorinTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        DevSetBackendMode(DEV_BACKEND_SIMULATOR);
        record_.m_acq_running = 1;
        // A rate of 1000 samples per second makes one sample a millisecond, so the expected times
        // below can be worked out by hand.
        record_.m_sample_rates[0].rate = 1000.0F;
    }
    void TearDown() override { DevSetBackendMode(savedMode_); }

    // The callbacks capture the fixture and read its members when called, so a test can change the
    // sample count, register value or result at any point and the backend sees it on its next
    // call. This also lets the function run while the fixture is still being constructed, since it
    // reads none of them itself.
    can::CANBackendQorin::BoardLink link()
    {
        can::CANBackendQorin::BoardLink l;
        l.record = [this] { return &record_; };
        l.deviceHandle = [] { return reinterpret_cast<void*>(0x1000); };
        // The offset is logged even when the scripted result is an error, and only bar 1 yields
        // the error register; another bar would read as 0 and show up as a wrong counter.
        l.registerRead = [this](uint32_t bar, uint32_t offset, uint32_t* value) {
            registerReads_.push_back(offset);
            *value = bar == 1 ? errorRegister_ : 0;
            return registerResult_;
        };
        l.sampleCount = [this] { return samples_; };
        return l;
    }

    // Opens with a ring of `frames` records and starts channel 0; answers the ring.
    RawCanFrame* openAndStart(uint32_t frames = 16)
    {
        // The buffer has to exist before the open, which otherwise answers
        // ERR_BUFFER_NOT_ASSIGNED.
        backend_.allocateDmaBuffer(frames);
        EXPECT_EQ(backend_.openChannel(), 0);
        EXPECT_EQ(backend_.startChannel(0), 0);
        // The ring's address is recovered from the logged initDma call, so the log must not be
        // cleared before this point.
        for (const auto& call : driver_.calls()) {
            if (call.operation == "initDma")
                return reinterpret_cast<RawCanFrame*>(call.arguments[2]);
        }
        // Fatal assertions need a function returning void, so this records the failure and returns
        // null instead of stopping the test.
        ADD_FAILURE() << "the ring was never handed to the driver";
        return nullptr;
    }
    // Puts the records in place and scripts the next read to report their start index and count.
    // Nothing wraps here, so start plus the number of frames must stay within the ring. An empty
    // list scripts a read with no records, which leaves just the status frames to look at.
    void deliver(RawCanFrame* ring, const std::vector<RawCanFrame>& frames, uint32_t start = 0)
    {
        for (size_t i = 0; i < frames.size(); ++i)
            ring[start + i] = frames[i];
        driver_.setResults("asyncRead", {start, frames.size()});
    }
    // Counts from the last time the driver's log was cleared, not from the start of the test.
    size_t callsOf(const std::string& operation) const
    {
        size_t n = 0;
        for (const auto& call : driver_.calls())
            n += call.operation == operation ? 1 : 0;
        return n;
    }

    // Taken while the fixture is constructed, before SetUp switches the mode, so TearDown can put
    // back what was there.
    int savedMode_ = DevGetBackendMode();
    qn_testing::RecordingDeviceBackend driver_ {DEV_BACKEND_SIMULATOR};
    QorinDeviceRecord record_;
    // An empty optional stands for a sample count that cannot be obtained, which is different from
    // a count of 0.
    std::optional<int64_t> samples_ = 0;
    uint32_t errorRegister_ = 0;
    int registerResult_ = 0;
    std::vector<uint32_t> registerReads_;
    can::CANBackendQorin backend_ {false, link()};
};

TEST_F(CanBackendQorinTest, ReadFramesDecodesTheRing)
{
    RawCanFrame* ring = openAndStart();
    deliver(ring, {rawFrame(0x40000000 | 0x1234567, 1, 3, 77, {0x11, 0x22, 0x33}),
                   rawFrame(0x20000000 | 0x123 << 18, 2, 12, 78, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12})});
    std::array<BOARD_CAN_FRAME, 8> out {};
    int count = 0;
    ASSERT_EQ(backend_.readFrames(out.data(), 8, &count), 0);
    ASSERT_EQ(count, 2);
    EXPECT_EQ(out[0].channel, 1);
    EXPECT_EQ(out[0].identifier, 0x1234567u);
    EXPECT_EQ(out[0].extended, 1u);
    EXPECT_EQ(out[0].errorFrame, 0u);
    EXPECT_EQ(out[0].dataLength, 3u);
    EXPECT_EQ((std::vector<uint8_t>(out[0].data, out[0].data + 3)), (std::vector<uint8_t> {0x11, 0x22, 0x33}));
    EXPECT_EQ(out[0].timeStampWord, 77u);
    EXPECT_EQ(out[0].timeStamp, 77u);
    EXPECT_EQ(out[0].controlLow24, 0xABCDEFu);
    EXPECT_EQ(out[1].identifier, 0x123u);
    EXPECT_EQ(out[1].extended, 0u);
    EXPECT_EQ(out[1].errorFrame, 1u);
    // Code 9 is 12 bytes; the classic frame takes 8, the first 8 in natural order.
    EXPECT_EQ(out[1].dataLength, 8u);
    // The twelve bytes lie in the ring as 12 down to 1. Reversing the first eight stored bytes
    // gives 5 to 12.
    EXPECT_EQ(out[1].data[0], 5);
    EXPECT_EQ(out[1].data[7], 12);
    EXPECT_EQ(callsOf("asyncSetFreeSampleCount"), 1u);
    // The last driver call is the release, and its third argument is the number of records given
    // back.
    EXPECT_EQ(driver_.calls().back().arguments[2], 2u);
}

TEST_F(CanBackendQorinTest, BadRecordsAreDroppedAndWrapsCounted)
{
    RawCanFrame* ring = openAndStart();
    // Carries the bits of channels 0 and 1 together, so it cannot be assigned to either and is
    // dropped.
    RawCanFrame twoChannels = rawFrame(0x100, 0, 0, 5);
    twoChannels.err |= kChannelBit[1];
    // Four records go in and two come out: the second has two channels, and the third has the
    // reserved bit with all 29 identifier bits set. The time word falls once, after 0xFFFFFF00,
    // and the rise from 6 to 0x10 adds no second wrap, so the last frame's time is 0x100000010.
    deliver(ring, {rawFrame(0x40000000, 0, 0, 0xFFFFFF00), twoChannels,
                   rawFrame(0x80000000 | 0x40000000 | 0x1FFFFFFF, 0, 0, 6),
                   rawFrame(0x80000000 | 0x40000000 | 0x42, 0, 0, 0x10)});
    std::array<BOARD_CAN_FRAME, 8> out {};
    int count = 0;
    ASSERT_EQ(backend_.readFrames(out.data(), 8, &count), 0);
    // The reserved bit with any other identifier is logged and the frame kept.
    ASSERT_EQ(count, 2);
    EXPECT_EQ(out[0].timeStamp, 0xFFFFFF00u);
    EXPECT_EQ(out[1].identifier, 0x42u);
    // 6 and 0x10 are below the earlier time word: one wrap each time the word falls.
    EXPECT_EQ(out[1].timeStamp, (uint64_t {1} << 32) | 0x10);
    // Every record the driver handed out is released, dropped or not.
    EXPECT_EQ(driver_.calls().back().arguments[2], 4u);
}

TEST_F(CanBackendQorinTest, OutputStaysWithinTheCallersMaximum)
{
    RawCanFrame* ring = openAndStart();
    deliver(ring, std::vector<RawCanFrame>(16, rawFrame(0x40000001, 0, 1, 1, {9})));
    std::array<BOARD_CAN_FRAME, 16> out {};
    int count = 0;
    // Four places stay free for the status frames.
    ASSERT_EQ(backend_.readFrames(out.data(), 10, &count), 0);
    EXPECT_EQ(count, 6);

    // The values are positional, so reordering the fields of the channel settings would silently
    // change what this sets. All four channels now ask for a status frame.
    for (auto& channel : record_.m_can_channels)
        channel = {1, 0, 0, 0, 0, 0, 2, 0, 0, 0, 0, 1}; // Used, SyncCounter 2, StatusMessages
    deliver(ring, std::vector<RawCanFrame>(16, rawFrame(0x40000001, 0, 1, 1, {9})));
    ASSERT_EQ(backend_.readFrames(out.data(), 3, &count), 0);
    EXPECT_EQ(count, 3);
    // One data frame and four status frames would make five; the maximum of 3 cuts that to the
    // data frame and two status frames, so the last place holds a status identifier.
    deliver(ring, {rawFrame(0x40000001, 0, 1, 1, {9})});
    ASSERT_EQ(backend_.readFrames(out.data(), 3, &count), 0);
    EXPECT_EQ(count, 3);
    EXPECT_EQ(out[2].identifier, 0xFFFFFFFFu);
    // A maximum of 0 is a valid request that yields nothing, not an error.
    EXPECT_EQ(backend_.readFrames(out.data(), 0, &count), 0);
    EXPECT_EQ(count, 0);
}

TEST_F(CanBackendQorinTest, StatusFramesCarryTheErrorCounter)
{
    RawCanFrame* ring = openAndStart();
    // Status frames follow the channel's settings, not whether it was started: only channel 0 is
    // started here, yet channels 2 and 3 report.
    record_.m_can_channels[2] = {1, 0, 0, 0, 0, 0, 2, 0, 0, 0, 0, 1};
    record_.m_can_channels[3] = {1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}; // SyncCounter 1: samples
    record_.m_can_channels[1] = {0, 0, 0, 0, 0, 0, 2, 0, 0, 0, 0, 1}; // not used
    errorRegister_ = 0x12340000;
    samples_ = 2000; // 2 s at 1000 samples/s
    deliver(ring, {});
    std::array<BOARD_CAN_FRAME, 8> out {};
    int count = 0;
    ASSERT_EQ(backend_.readFrames(out.data(), 8, &count), 0);
    ASSERT_EQ(count, 2);
    EXPECT_EQ(out[0].channel, 2);
    EXPECT_EQ(out[0].identifier, 0xFFFFFFFFu);
    EXPECT_EQ(out[0].dataLength, 5u);
    // The last two bytes are the upper half of the register, high byte first: 0x12340000 gives
    // 0x12, 0x34.
    EXPECT_EQ((std::vector<uint8_t>(out[0].data, out[0].data + 5)), (std::vector<uint8_t> {2, 0, 0, 0x12, 0x34}));
    // Now less twice the poll time (100 ms), in 100 ns ticks or in samples.
    EXPECT_EQ(out[0].timeStamp, 18000000u);
    // Both frames mean 2 s less 0.2 s, or 1.8 s. At 100 ns a tick that is 18000000, and at 1000
    // samples per second it is 1800.
    EXPECT_EQ(out[1].timeStamp, 1800u);
    // The counters lie four bytes apart by channel. Channel 1 is missing from the list because an
    // unused channel's register is not read.
    EXPECT_EQ(registerReads_, (std::vector<uint32_t> {0x6014, 0x6018}));

    // A channel whose counter cannot be read gets no status frame.
    registerResult_ = ERR_GET_VALUE;
    deliver(ring, {});
    // The failed register read does not fail the whole read, which still answers 0; a direct
    // getErrorCount passes the error on.
    ASSERT_EQ(backend_.readFrames(out.data(), 8, &count), 0);
    EXPECT_EQ(count, 0);
    int value = -1;
    EXPECT_EQ(backend_.getErrorCount(2, &value), ERR_GET_VALUE);
    EXPECT_EQ(backend_.getErrorCount(4, &value), ERR_INVALID_CHANNEL_NO);
}

TEST_F(CanBackendQorinTest, ReadAnswersBeforeTouchingTheRing)
{
    std::array<BOARD_CAN_FRAME, 4> out {};
    // Starts at a nonzero value to show that the count is reset even when the call returns an
    // error.
    int count = 5;
    EXPECT_EQ(backend_.readFrames(out.data(), 4, &count), ERR_CAN_NOT_STARTED);
    EXPECT_EQ(count, 0);
    RawCanFrame* ring = openAndStart();
    // With acquisition stopped the read succeeds with no frames and does not ask the driver, even
    // though a record is waiting.
    record_.m_acq_running = 0;
    deliver(ring, {rawFrame(0x40000001, 0, 0, 1)});
    EXPECT_EQ(backend_.readFrames(out.data(), 4, &count), 0);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(callsOf("asyncRead"), 0u);

    record_.m_acq_running = 1;
    // Three driver states have their own error codes, while a plain ApiFailed reads as no frames
    // and result 0. In none of these cases are records released, because none were handed out.
    const struct {
        uint32_t status;
        int result;
    } rows[] = {{ApiOverwrite, ERR_STATUS_OVERWRITE},
                {ApiCanIntError, ERR_STATUS_INT},
                {ApiFifoFull, ERR_STATUS_FIFO_FULL},
                {ApiFailed, 0}};
    for (const auto& row : rows) {
        driver_.setAnswer("asyncRead", row.status);
        EXPECT_EQ(backend_.readFrames(out.data(), 4, &count), row.result) << row.status;
        EXPECT_EQ(count, 0);
    }
    EXPECT_EQ(callsOf("asyncSetFreeSampleCount"), 0u);
}

TEST_F(CanBackendQorinTest, ReadFramesNgTakesTheRecordTime)
{
    RawCanFrame* ring = openAndStart();
    record_.m_can_channels[0] = {1, 0, 0, 0, 0, 0, 2, 0, 0, 0, 0, 1};
    samples_ = 1000;
    // With SyncCounter 2 the time word counts 100 ns ticks, so 15000000 is 1.5 s, returned as 1
    // second and 500000000 nanoseconds.
    deliver(ring, {rawFrame(0x40000000 | 0x1234567, 0, 2, 15000000, {0xAA, 0xBB})});
    std::array<BOARD_CAN_FD_FRAME_NG, 4> out {};
    int count = 0;
    ASSERT_EQ(backend_.readFramesNg(out.data(), 4, &count), 0);
    ASSERT_EQ(count, 2);
    EXPECT_EQ(out[0].source, 0);
    EXPECT_EQ(out[0].channel, 0);
    EXPECT_EQ(out[0].identifier, 0x1234567u);
    EXPECT_EQ(out[0].extended, 1u);
    EXPECT_EQ(out[0].dataLength, 2u);
    EXPECT_EQ(out[0].data[0], 0xAA);
    EXPECT_EQ(out[0].seconds, 1);
    EXPECT_EQ(out[0].nanoseconds, 500000000u);
    EXPECT_EQ(out[0].controlLow24, 0xABCDEFu);
    // The status frame takes the later of the frame's time (1.5 s) and now (1 s - 0.2 s).
    EXPECT_EQ(out[1].identifier, 0xFFFFFFFFu);
    EXPECT_EQ(out[1].seconds, 1);
    EXPECT_EQ(out[1].nanoseconds, 500000000u);

    samples_ = 3100; // 3.1 s: less 0.2 s borrows a second
    deliver(ring, {});
    ASSERT_EQ(backend_.readFramesNg(out.data(), 4, &count), 0);
    ASSERT_EQ(count, 1);
    EXPECT_EQ(out[0].seconds, 2);
    EXPECT_EQ(out[0].nanoseconds, 900000000u);
}

TEST_F(CanBackendQorinTest, CurrentTimeNeedsCountAndRate)
{
    samples_ = 2500;
    // 2500 samples at 1000 per second is 2.5 s. Without a count, or with a rate as low as 0.5, the
    // answer is a zero pair instead of an error.
    EXPECT_EQ(backend_.getCurrentTimeNg(), (std::pair<int64_t, int64_t> {2, 500000000}));
    samples_ = std::nullopt;
    EXPECT_EQ(backend_.getCurrentTimeNg(), (std::pair<int64_t, int64_t> {0, 0}));
    samples_ = 2500;
    record_.m_sample_rates[0].rate = 0.5F;
    EXPECT_EQ(backend_.getCurrentTimeNg(), (std::pair<int64_t, int64_t> {0, 0}));
}

TEST_F(CanBackendQorinTest, ChannelConfigurationComputesTheControllerBytes)
{
    QorinCanChannelSettings setup;
    setup.baudRate = 500000;
    setup.loopback = 1;
    ASSERT_EQ(backend_.setChannelPropertyCAN(1, setup), 0);
    const auto& call = driver_.calls().back();
    ASSERT_EQ(call.operation, "setPropPxiCan");
    EXPECT_EQ(call.arguments[2], 1u);
    // 0xA400 splits into 0x00 for CNF1 and 0xA4 for CNF2.
    EXPECT_EQ(call.arguments[4], 0xA400u); // CNF1 low, CNF2 high
    EXPECT_EQ(call.arguments[5], 0x04u);
    EXPECT_EQ(call.arguments[7], 1u);
    EXPECT_EQ(setup.cnf2, 0); // the caller's record stays as it was

    // A rate that cannot be reached is refused before the driver is called, hence the empty log.
    // getAchievableBaudRate answers null for the same rate.
    setup.baudRate = 4999;
    driver_.clear();
    EXPECT_EQ(backend_.setChannelPropertyCAN(1, setup), ERR_INTERNAL_ERROR);
    EXPECT_TRUE(driver_.calls().empty());
    setup.baudRate = 100000;
    driver_.setAnswer("setPropPxiCan", ApiFailed);
    EXPECT_EQ(backend_.setChannelPropertyCAN(1, setup), ERR_INVALID_IOCTL);

    ASSERT_NE(backend_.getAchievableBaudRate(83333, 0, 0), nullptr);
    EXPECT_EQ(backend_.getAchievableBaudRate(83333, 0, 0)->baudRate, 83333u);
    EXPECT_EQ(backend_.getAchievableBaudRate(4999, 0, 0), nullptr);
}

TEST_F(CanBackendQorinTest, OpenStartStopClose)
{
    EXPECT_EQ(backend_.startChannel(0), ERR_CAN_NOT_OPEN);
    EXPECT_EQ(backend_.openChannel(), ERR_BUFFER_NOT_ASSIGNED);
    backend_.allocateDmaBuffer(8);
    // A failed open leaves the backend closed but keeps the buffer, so the later open succeeds
    // without a new allocation.
    driver_.setAnswer("openPxiCan", ApiFailed);
    EXPECT_EQ(backend_.openChannel(), ERR_INVALID_IOCTL);
    EXPECT_FALSE(backend_.isOpen());
    driver_.setAnswer("openPxiCan", ApiSuccess);
    ASSERT_EQ(backend_.openChannel(), 0);
    EXPECT_TRUE(backend_.isOpen());
    // Opening an open backend again succeeds.
    EXPECT_EQ(backend_.openChannel(), 0);

    EXPECT_EQ(backend_.startChannel(1), 0);
    EXPECT_EQ(backend_.startChannel(3), 0);
    EXPECT_EQ(backend_.startChannel(4), ERR_INVALID_CHANNEL_NO);
    EXPECT_TRUE(backend_.isStarted());
    EXPECT_TRUE(backend_.isChannelStarted(3));
    // The backend as a whole counts as started while another channel, here 3, still runs.
    EXPECT_EQ(backend_.stopChannel(1), 0);
    EXPECT_TRUE(backend_.isStarted());
    // If the driver refuses the stop, the channel stays marked as started, so the state does not
    // run ahead of the driver and the stop can be tried again.
    driver_.setAnswer("stopPxiCan", ApiFailed);
    EXPECT_EQ(backend_.stopChannel(3), ERR_INVALID_IOCTL);
    EXPECT_TRUE(backend_.isChannelStarted(3));
    driver_.setAnswer("stopPxiCan", ApiSuccess);

    driver_.clear();
    ASSERT_EQ(backend_.closeChannel(), 0);
    // Closing first stops what still runs, then closes. The whole list is compared, so an extra
    // call or a swapped order fails. The buffer goes too, so a new one must be allocated before
    // the next open, and a second close is harmless.
    EXPECT_EQ(driver_.operations(), (std::vector<std::string> {"stopPxiCan", "closePxiCan"}));
    EXPECT_FALSE(backend_.isOpen());
    EXPECT_FALSE(backend_.isStarted());
    EXPECT_FALSE(backend_.isDmaBufferAllocated());
    EXPECT_EQ(backend_.closeChannel(), 0);
}

TEST_F(CanBackendQorinTest, WriteSendsEachFrameAndGivesUpAfterTheRetryTime)
{
    BOARD_CAN_FRAME frames[2] {};
    frames[1].channel = 1;
    int sent = -1;
    EXPECT_EQ(backend_.writeFrames(frames, 2, &sent), ERR_CAN_NOT_STARTED);
    EXPECT_EQ(sent, 0);
    // Only channel 0 is started, yet the frame for channel 1 is sent as well: writing requires a
    // started backend, not the frame's own channel.
    openAndStart();
    record_.m_can_channels[1].writeFrameRetransmit = 1;
    driver_.clear();
    ASSERT_EQ(backend_.writeFrames(frames, 2, &sent), 0);
    EXPECT_EQ(sent, 2);
    ASSERT_EQ(callsOf("canWrite"), 2u);
    EXPECT_EQ(driver_.calls()[0].arguments[4], 1u); // no retransmit: single shot
    EXPECT_EQ(driver_.calls()[1].arguments[4], 0u);

    driver_.clear();
    // A send timeout is tried again until the retry time runs out, so several calls are logged for
    // a single frame. Any frame not accepted is left out of the sent count.
    driver_.setAnswer("canWrite", ApiCANSendTimeout);
    EXPECT_EQ(backend_.writeFrames(frames, 2, &sent), ERR_TIMEOUT);
    EXPECT_EQ(sent, 0);
    EXPECT_GT(callsOf("canWrite"), 1u);
    driver_.clear();
    // Another failure ends the write after one call, with the second frame untried, but the caller
    // gets the same ERR_TIMEOUT.
    driver_.setAnswer("canWrite", ApiFailed);
    EXPECT_EQ(backend_.writeFrames(frames, 2, &sent), ERR_TIMEOUT);
    EXPECT_EQ(callsOf("canWrite"), 1u);
}

TEST_F(CanBackendQorinTest, SlotsTheBoardDoesNotOffer)
{
    int count = 7;
    // The null buffer is never reached, and the count is cleared although the call is refused.
    EXPECT_EQ(backend_.readFramesEx(nullptr, 4, &count), ERR_NOT_SUPPORTED_FUNCTION);
    EXPECT_EQ(count, 0);
    count = 7;
    EXPECT_EQ(backend_.writeFramesEx(nullptr, 4, &count), ERR_NOT_SUPPORTED_FUNCTION);
    EXPECT_EQ(count, 0);
    // The first constructor argument chooses the answer for an unsupported call: with true, this
    // read reports success and no frames.
    can::CANBackendQorin lenient(true, link());
    count = 7;
    EXPECT_EQ(lenient.readRawFramesEx(nullptr, 4, &count), 0);
    EXPECT_EQ(count, 0);
    std::string text;
    EXPECT_EQ(backend_.getTransceiverInfo(0, &text), WARNING_FUNCTION_NOT_IMPLEMENTED);
    EXPECT_EQ(text, "NA");
    std::vector<CANBitTimingRecord> list;
    EXPECT_EQ(backend_.getBitTimingList(0, 0, &list), ERR_NOT_SUPPORTED_FUNCTION);
    EXPECT_EQ(backend_.getDefaultBitTiming(), (CANBitTimingRecord {0.7F, 20, 0, 6, 3}));
    EXPECT_EQ(backend_.getDefaultBitTimingHigh(), (CANBitTimingRecord {0.7F, 1, 1, 6, 3}));
    EXPECT_FALSE(backend_.needsTimeReference());
    // The clock is unknown and given as NaN, which compares unequal even to itself, so it has to
    // be tested this way.
    EXPECT_TRUE(std::isnan(backend_.getBaseClock(0)));
}

// Frames written for loop-back wait at most as many as the frame DMA ring holds; a stopped
// channel's frames go, and the close, which releases the ring, leaves none and keeps none.
TEST_F(CanBackendQorinTest, WrittenFramesWaitUpToTheRing)
{
    // A ring of three sets the limit, and the channels share it: two frames on channel 0 and one
    // on channel 1 fill the queue, so the fourth is refused.
    openAndStart(3);
    ASSERT_EQ(backend_.startChannel(1), 0);
    const uint8_t data[] = {7};
    const CanTxFrame onZero = CanTxFrame::build(0, false, false, true, 0x100, 1, data);
    const CanTxFrame onOne = CanTxFrame::build(1, false, false, true, 0x101, 1, data);
    const auto queue = [this](const CanTxFrame& frame) {
        return backend_.queueWrittenFrame(reinterpret_cast<const uint8_t*>(&frame));
    };
    EXPECT_TRUE(queue(onZero));
    EXPECT_TRUE(queue(onOne));
    EXPECT_TRUE(queue(onZero));
    EXPECT_FALSE(queue(onOne)) << "the ring's worth waits already";

    // Stopping channel 0 discards its two frames and leaves the one for channel 1, so a single
    // take empties the queue.
    ASSERT_EQ(backend_.stopChannel(0), 0);
    RawCanFrame out;
    ASSERT_TRUE(backend_.takeWrittenFrame(reinterpret_cast<uint8_t*>(&out), 1.0));
    // Shifting by 18 leaves the flag bits above the identifier, so equality also shows that none
    // of them is set.
    EXPECT_EQ(out.hdr >> 18, 0x101U) << "channel 1's frame stays";
    EXPECT_FALSE(backend_.hasWrittenFrames());

    // All three places are free again after the stop and the take.
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(queue(onOne)) << i;
    EXPECT_FALSE(queue(onOne));
    ASSERT_EQ(backend_.closeChannel(), 0);
    EXPECT_FALSE(backend_.hasWrittenFrames());
    EXPECT_FALSE(queue(onOne)) << "no ring, nothing comes back";
}

// A frame the simulator writes or echoes reads back as the frame that went in.
TEST_F(CanBackendQorinTest, SimulatedFramesReadBackUnchanged)
{
    RawCanFrame* ring = openAndStart();
    // SyncCounter 2 makes the encoder write 100 ns ticks, so 2.5 s becomes 25000000, and the
    // reader must use the same setting to get the time back.
    record_.m_can_channels[1].syncCounter = 2;
    record_.m_can_channels[3].syncCounter = 2;
    SIMULATION_CAN_FRAME scripted {};
    scripted.id = 0x7E5;
    scripted.length = 64; // more than the record holds
    for (uint8_t i = 0; i < 64; ++i)
        scripted.data[i] = i;
    ASSERT_TRUE(backend_.encodeSimulatedFrame(1, scripted, reinterpret_cast<uint8_t*>(&ring[0]), 2.5));
    EXPECT_EQ(ring[0].timeWord, 25000000u);
    EXPECT_EQ(backend_.getRawFrameTime(reinterpret_cast<uint8_t*>(&ring[0])), (std::pair<int64_t, int64_t> {2, 500000000}));
    // Channels run from 0 to 3; for another number nothing is encoded and the answer is false.
    EXPECT_FALSE(backend_.encodeSimulatedFrame(4, scripted, reinterpret_cast<uint8_t*>(&ring[1]), 2.5));

    const uint8_t data[] = {1, 2, 3};
    const CanTxFrame tx = CanTxFrame::build(3, true, false, true, 0x1234567, 3, data);
    EXPECT_FALSE(backend_.hasWrittenFrames());
    backend_.queueWrittenFrame(reinterpret_cast<const uint8_t*>(&tx));
    ASSERT_TRUE(backend_.hasWrittenFrames());
    ASSERT_TRUE(backend_.takeWrittenFrame(reinterpret_cast<uint8_t*>(&ring[1]), 3.0));
    EXPECT_FALSE(backend_.hasWrittenFrames());
    // Taking from an empty queue answers false, so the caller can loop until then.
    EXPECT_FALSE(backend_.takeWrittenFrame(reinterpret_cast<uint8_t*>(&ring[2]), 3.0));

    // Both records were written into the ring in place, so only the read's start and count need
    // scripting.
    driver_.setResults("asyncRead", {0, 2});
    std::array<BOARD_CAN_FD_FRAME_NG, 8> out {};
    int count = 0;
    ASSERT_EQ(backend_.readFramesNg(out.data(), 8, &count), 0);
    ASSERT_EQ(count, 2);
    EXPECT_EQ(out[0].channel, 1);
    EXPECT_EQ(out[0].identifier, 0x7E5u);
    EXPECT_EQ(out[0].extended, 0u);
    // The scripted 64 bytes are cut to the eight of a classic frame, and the first eight come back
    // in order.
    EXPECT_EQ(out[0].dataLength, 8u);
    EXPECT_EQ((std::vector<uint8_t>(out[0].data, out[0].data + 8)), (std::vector<uint8_t> {0, 1, 2, 3, 4, 5, 6, 7}));
    EXPECT_EQ(out[1].channel, 3);
    EXPECT_EQ(out[1].identifier, 0x1234567u);
    EXPECT_EQ(out[1].dataLength, 3u);
    EXPECT_EQ((std::vector<uint8_t>(out[1].data, out[1].data + 3)), (std::vector<uint8_t> {1, 2, 3}));
    EXPECT_EQ(out[1].seconds, 3);

    // Clearing discards waiting frames without a take, a stop or a close.
    backend_.queueWrittenFrame(reinterpret_cast<const uint8_t*>(&tx));
    backend_.clearWrittenFrames();
    EXPECT_FALSE(backend_.hasWrittenFrames());
    EXPECT_EQ(backend_.getRawFrameSize(), 32u);
}

} // namespace can_backend_qorin_test
