/*
 * Checks the averaging on a ring whose bytes the tests write themselves. The fixture puts samples
 * at chosen scans and bit offsets, sets the oldest unreleased scan through a prepared device
 * answer, and the tests call BackgroundAvgAcq_v2 or the sample feeders directly, without the
 * polling driver. Results are mostly read from the record of board 0: progress in its channel map,
 * sums and overload in its storage map. That record outlives a single test, so the constructor
 * empties both maps before each one.
 */
#include "qorin_api/top_level_api/services/background/background_avg.h"

#include "qorin_api/testing/acq_board_fixture.h"
#include "qorin_api/model/result_codes/api_error_code.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace background_avg_test {

// Board 0 running, its acquisition ring of 4096 bytes (64 scans of 64 bytes) written by the
// test, the oldest unreleased scan where the test puts it. The record of board 0 is emptied.
class BackgroundAvg : public ::testing::Test {
protected:
    static constexpr int kStride = 64;
    static constexpr int kScans = static_cast<int>(qn_testing::AcqBoardFixture::kBufferBytes) / kStride;

    BackgroundAvg()
    {
        record.mapChannels.clear();
        record.mapStorage.clear();
        setCurrentScan(0);
    }

    uint8_t* ring() { return static_cast<uint8_t*>(fx.board()->getAcqBuffers().at(0)->data()); }
    // The device answers with an absolute address, so the scan number is first turned into a
    // pointer into the ring's memory.
    void setCurrentScan(int scan)
    {
        fx.device.setResults("getCurrentStartPos", {reinterpret_cast<uintptr_t>(ring() + scan * kStride)});
    }
    // Writes a little-endian sample of width bits at the entry's place in a scan.
    void put(int scan, uint32_t bitOffset, uint32_t width, int32_t value)
    {
        const auto bits = static_cast<uint32_t>(value);
        // Lowest byte first: 29491, or 0x7333, is stored in 16 bits as 0x33 0x73. Only width / 8
        // bytes are written, so neighbouring entries of the scan keep their values.
        for (uint32_t i = 0; i < width / 8; ++i)
            ring()[scan * kStride + bitOffset / 8 + i] = static_cast<uint8_t>(bits >> (8 * i));
    }
    // A channel with its entries (bit offset, width) and a new averager.
    AvgChannelAcq& addChannel(const std::string& name, int channelNo, std::vector<std::pair<uint32_t, uint32_t>> entries,
                              uint64_t preRun, uint64_t meas)
    {
        std::vector<ScanDescriptorData> described;
        for (const auto& [offset, width] : entries)
            described.emplace_back(name, Analog, static_cast<uint32_t>(channelNo), offset, width);
        // Using a name twice would keep the old progress counters, because assign sets only
        // number, stride and entries. The returned reference stays valid when more channels are
        // added, as map nodes do not move.
        AvgChannelAcq& channel = record.mapChannels[name];
        channel.assign(channelNo, kStride, described);
        channel.nPreRunTarget = preRun;
        channel.nMeasTarget = meas;
        AvgStorageData& storage = record.mapStorage[name];
        storage.nBoardNo = 0;
        storage.nChannelNo = channelNo;
        storage.averager = std::make_shared<Int64RawSampleAverager>();
        return channel;
    }
    Int64RawSampleAverager& averager(const std::string& name)
    {
        // The downcast holds because addChannel installs exactly this type; at() throws for a name
        // that was not added.
        return static_cast<Int64RawSampleAverager&>(*record.mapStorage.at(name).averager);
    }

    qn_testing::AcqBoardFixture fx;
    AVGDATAACQ& record = GetAvgAcqAdminData(0);
};

// A repeated request must answer the same object, not a copy. A record made through the function
// carries its board number, while a bare structure keeps -1.
TEST_F(BackgroundAvg, TheRecordIsMadeOncePerBoardAndFoundByName)
{
    EXPECT_EQ(&GetAvgAcqAdminData(0), &record);
    EXPECT_EQ(GetAvgAcqAdminData(7).nBoardNo, 7);
    EXPECT_EQ(AVGDATAACQ {}.nBoardNo, -1);
    addChannel("AI1", 1, {{0, 24}}, 0, 1);
    AvgChannelAcq* channel = nullptr;
    AvgStorageData* storage = nullptr;
    EXPECT_TRUE(findAvgChannelAcq(record, &channel, "AI1"));
    EXPECT_EQ(channel->nChannelNo, 1);
    EXPECT_TRUE(findAvgStorageData(record, &storage, "AI1"));
    EXPECT_FALSE(findAvgStorageData(record, &storage, "AI2"));
}

// Calls without scans or without a record must leave the counters alone. Then 4 of the 10 pre-run
// values are used up, and none of them may reach the averager.
TEST_F(BackgroundAvg, NoScansNoRecordAndPreRunOnly)
{
    AvgChannelAcq& channel = addChannel("AI0", 0, {{0, 16}}, 10, 5);
    EXPECT_EQ(BackgroundAvgAcq_v2(0, &record), 0);
    EXPECT_EQ(channel.nPreRunDone, 0U);
    EXPECT_EQ(BackgroundAvgAcq_v2(4, nullptr), ERR_INTERNAL_ERROR);
    EXPECT_EQ(channel.nPreRunDone, 0U);

    EXPECT_EQ(BackgroundAvgAcq_v2(4, &record), 0);
    EXPECT_EQ(channel.nPreRunDone, 4U);
    EXPECT_EQ(channel.nMeasDone, 0U);
    EXPECT_EQ(averager("AI0").count(), 0U);
    EXPECT_FALSE(allChannelsFinished(&record));
}

TEST_F(BackgroundAvg, APreRunEndingInsideAScanLeavesThatScansLastEntryFirst)
{
    // k = 2 entries per scan, 5 pre-run values, a block of 4 scans: entry 1 of scan 3, then
    // entries 0 and 1 of scan 4 (scans counted from 1).
    AvgChannelAcq& channel = addChannel("AI0", 0, {{0, 32}, {32, 32}}, 5, 100);
    for (int scan = 0; scan < 4; ++scan) {
        put(scan, 0, 32, 1000 * (scan + 1));
        put(scan, 32, 32, 1000 * (scan + 1) + 1);
    }
    // 5 / 2 skips two scans, head = 1 takes 3001 from the third, and q = 1 takes 4000 and 4001
    // from the fourth.
    ASSERT_EQ(BackgroundAvgAcq_v2(4, &record), 0);
    EXPECT_EQ(channel.nPreRunDone, 5U);
    EXPECT_EQ(channel.nMeasDone, 3U);
    EXPECT_EQ(averager("AI0").nCount, 3U);
    EXPECT_EQ(averager("AI0").nSum, 3001 + 4000 + 4001);
}

TEST_F(BackgroundAvg, ABlockBeyondTheTargetAveragesOnlyUpToIt)
{
    AvgChannelAcq& channel = addChannel("AI0", 0, {{0, 16}, {16, 16}}, 0, 3);
    for (int scan = 0; scan < 10; ++scan) {
        put(scan, 0, 16, 10 * scan);
        put(scan, 16, 16, 10 * scan + 1);
    }
    // 20 values are offered and 3 wanted, which splits into q = 1 whole scan and tail = 1.
    ASSERT_EQ(BackgroundAvgAcq_v2(10, &record), 0);
    EXPECT_EQ(channel.nMeasDone, 3U);
    // The first three values in stream order: both entries of scan 0, entry 0 of scan 1.
    EXPECT_EQ(averager("AI0").nSum, 0 + 1 + 10);
    EXPECT_TRUE(allChannelsFinished(&record));
    // The target is met, so a further block must not change the sum or the count.
    ASSERT_EQ(BackgroundAvgAcq_v2(10, &record), 0);
    EXPECT_EQ(averager("AI0").nCount, 3U);
}

TEST_F(BackgroundAvg, ABlockWrapsPastTheEndWithoutLossOrRepeat)
{
    // Pre-run of 3 scans from scan 61: 61, 62, 63 skipped; measured 0, 1, 2 after the wrap.
    AvgChannelAcq& channel = addChannel("AI0", 0, {{8, 24}}, 3, 10);
    // Each scan holds its own number plus one, so the sum shows which scans were read.
    for (int scan = 0; scan < kScans; ++scan)
        put(scan, 8, 24, scan + 1);
    setCurrentScan(61);
    // The three pre-run scans move the start to 61 + 3 = 64, which the modulo turns into scan 0.
    ASSERT_EQ(BackgroundAvgAcq_v2(6, &record), 0);
    EXPECT_EQ(averager("AI0").nSum, 1 + 2 + 3);
    // A block that starts before the end and wraps inside the feed.
    setCurrentScan(60);
    // Seven of the ten values are still wanted. Four scans lie before the ring's end and hold 61
    // to 64, three follow at its start with 1 to 3. The entry begins one byte into the scan, so
    // the fourth scan is found only if that byte is counted back in.
    ASSERT_EQ(BackgroundAvgAcq_v2(7, &record), 0);
    EXPECT_EQ(channel.nMeasDone, 10U);
    EXPECT_EQ(averager("AI0").nSum, 6 + 61 + 62 + 63 + 64 + 1 + 2 + 3);
}

// The cases sit on both sides of the limits: 0.9 * 32767 = 29490.3 lets 29490 pass and flags
// 29491. The most negative codes check the sign extension and, at 32 bits, a magnitude that
// int32_t cannot hold.
TEST_F(BackgroundAvg, SamplesAreReadSignExtendedAndFlagOverloadAbove90PerCent)
{
    struct Case {
        std::vector<uint8_t> bytes;
        uint32_t width;
        int32_t raw;
        bool overload;
    };
    const Case cases[] = {
        {{0xFF, 0xFF, 0x7F}, 24, 8388607, true},
        {{0x00, 0x00, 0x80}, 24, -8388608, true},
        {{0x32, 0x33, 0x73}, 24, 7549746, false},
        {{0x33, 0x33, 0x73}, 24, 7549747, true},
        {{0x32, 0x73}, 16, 29490, false},
        {{0x33, 0x73}, 16, 29491, true},
        {{0xCE, 0x8C}, 16, -29490, false},
        {{0x00, 0x80}, 16, -32768, true},
        {{0xFF, 0xFF, 0xFF, 0xFF}, 32, -1, false},
        {{0x00, 0x00, 0x00, 0x80}, 32, INT32_MIN, true},
    };
    for (const Case& c : cases) {
        AvgStorageData storage;
        auto averager = std::make_shared<Int64RawSampleAverager>();
        storage.averager = averager;
        // Starts false for each case, since the feeders only ever raise it.
        bool overload = false;
        // With a single sample the stride is not needed to reach another one, so 0 will do.
        if (c.width == 16)
            feedSamples16(c.bytes.data(), 0, 1, &overload, storage);
        else if (c.width == 24)
            feedSamples24(c.bytes.data(), 0, 1, &overload, storage);
        else
            feedSamples32(c.bytes.data(), 0, 1, &overload, storage);
        EXPECT_EQ(averager->nSum, c.raw) << c.width << " " << c.raw;
        EXPECT_EQ(overload, c.overload) << c.width << " " << c.raw;
    }
}

TEST_F(BackgroundAvg, TheAverageIsInTheChannelsPresentRangeAndOverloadSticks)
{
    fx.record().m_ai_channels[2].RangeMax = 10.0F;
    fx.record().m_ai_channels[2].RangeMin = -10.0F;
    addChannel("AI2", 2, {{0, 24}}, 0, 2);
    put(0, 0, 24, 8388607);
    put(1, 0, 24, 8388607);
    // For -10 to 10 the half span is 10 and the offset 0, so the full positive code reads as
    // exactly 10. It also lies above the 90 % limit and raises the overload.
    ASSERT_EQ(BackgroundAvgAcq_v2(2, &record), 0);
    EXPECT_DOUBLE_EQ(averager("AI2").getAverage(), 10.0);
    EXPECT_DOUBLE_EQ(averager("AI2").dSpan, 20.0);
    EXPECT_TRUE(record.mapStorage["AI2"].bOverload);

    // A unipolar range: the full negative code maps near the lower limit, zero to the middle.
    fx.record().m_ai_channels[2].RangeMax = 5.0F;
    // Half the span is now 2.5 and the offset 2.5 - 5 = -2.5, so raw 0 reads as 2.5. The new
    // limits apply because the scaling is computed again in the next call.
    fx.record().m_ai_channels[2].RangeMin = 0.0F;
    averager("AI2").reset();
    // The target of 2 was reached, so the channel would be skipped otherwise; resetting the
    // averager does not touch the channel's progress.
    record.mapChannels["AI2"].nMeasDone = 0;
    put(0, 0, 24, 0);
    ASSERT_EQ(BackgroundAvgAcq_v2(1, &record), 0);
    EXPECT_DOUBLE_EQ(averager("AI2").getAverage(), 2.5);
    EXPECT_TRUE(record.mapStorage["AI2"].bOverload); // until the runner clears it
    // No samples must read as 0.0 instead of dividing by a zero count.
    EXPECT_DOUBLE_EQ(Int64RawSampleAverager {}.getAverage(), 0.0);
}

TEST_F(BackgroundAvg, MeansEqualThePlainMeanOfTheSameSamplesAcrossWidthsAndWraps)
{
    // Three channels of one scan (16, 24 and 32 bits, the 32-bit one in two entries), a
    // pre-run, and blocks of uneven size running several times round the ring.
    fx.record().m_ai_channels[1].RangeMax = 5.0F;
    fx.record().m_ai_channels[1].RangeMin = -5.0F;
    // A fixed seed brings the same samples in each run, so a failure can be repeated.
    std::mt19937 random(7);
    std::uniform_int_distribution<int32_t> any16(-32768, 32767);
    std::uniform_int_distribution<int32_t> any24(-8388608, 8388607);
    std::uniform_int_distribution<int32_t> any32(INT32_MIN, INT32_MAX);
    // The blocks add up to 5 + 37 + 64 + 1 + 60 = 167 scans. AI0 needs 7 + 150 = 157 values and
    // finishes, AI1 stops short of its 200, and AI2 is offered 334 values for its 3 + 301.
    addChannel("AI0", 0, {{0, 16}}, 7, 150);
    addChannel("AI1", 1, {{32, 24}}, 0, 200);
    // Three pre-run values at two entries per scan end inside the second scan, so the partial
    // first scan is covered too.
    addChannel("AI2", 2, {{64, 32}, {96, 32}}, 3, 301);
    std::vector<int64_t> stream0;
    std::vector<int64_t> stream1;
    std::vector<int64_t> stream2;
    int scan = 50;
    for (const int block : {5, 37, 64, 1, 60}) { // never more than the ring holds
        // A block beyond 64 scans would overwrite its own first samples before they were averaged.
        setCurrentScan(scan);
        for (int i = 0; i < block; ++i) {
            const int at = (scan + i) % kScans;
            const int32_t a = any16(random);
            const int32_t b = any24(random);
            const int32_t c = any32(random);
            const int32_t d = any32(random);
            put(at, 0, 16, a);
            put(at, 32, 24, b);
            put(at, 64, 32, c);
            put(at, 96, 32, d);
            stream0.push_back(a);
            stream1.push_back(b);
            // Entry 0 goes before entry 1, the order in which AI2's pre-run and target count their
            // values.
            stream2.push_back(c);
            stream2.push_back(d);
        }
        ASSERT_EQ(BackgroundAvgAcq_v2(block, &record), 0);
        // The start moves from 50 to 55, then to 92 % 64 = 28, stays at 28 after a full lap, and
        // goes on to 29 and 25.
        scan = (scan + block) % kScans;
    }
    // Summing in double loses nothing here: 301 values of at most 2^31 stay near 6.5e11, far below
    // 2^53.
    const auto mean = [](const std::vector<int64_t>& values, size_t skip, size_t take) {
        double sum = 0.0;
        for (size_t i = skip; i < skip + take; ++i)
            sum += static_cast<double>(values.at(i));
        return sum / static_cast<double>(take);
    };
    // The raw mean, and the mean in volts of AI1's range of -5..5 V.
    const auto rawMean = [this](const char* name) {
        const Int64RawSampleAverager& a = averager(name);
        return static_cast<double>(a.nSum) / static_cast<double>(a.nCount);
    };
    EXPECT_DOUBLE_EQ(rawMean("AI0"), mean(stream0, 7, 150));
    EXPECT_DOUBLE_EQ(rawMean("AI1"), mean(stream1, 0, 167));
    // For -5 to 5 the half span is 5 and the offset 0, which leaves only the factor 5 / 8388607.
    EXPECT_DOUBLE_EQ(averager("AI1").getAverage(), mean(stream1, 0, 167) * 5.0 / 8388607.0);
    EXPECT_EQ(record.mapChannels["AI1"].nMeasDone, 167U);
    EXPECT_DOUBLE_EQ(rawMean("AI2"), mean(stream2, 3, 301));
    EXPECT_EQ(averager("AI2").count(), 301U);
}

// One channel without storage must not stop the loop: AI1 comes after AI0 in the map and still
// gets 5 + 7 = 12.
TEST_F(BackgroundAvg, AChannelWithoutStorageIsSkippedAndOneWithoutEntriesIsFinished)
{
    addChannel("AI0", 0, {{0, 16}}, 0, 2);
    record.mapStorage.erase("AI0");
    AvgChannelAcq& other = addChannel("AI1", 1, {{16, 16}}, 0, 2);
    put(0, 16, 16, 5);
    put(1, 16, 16, 7);
    ASSERT_EQ(BackgroundAvgAcq_v2(2, &record), 0);
    EXPECT_EQ(record.mapChannels["AI0"].nMeasDone, 0U);
    EXPECT_EQ(other.nMeasDone, 2U);
    EXPECT_EQ(averager("AI1").nSum, 12);

    // AI0 was never fed and would keep the record unfinished, so it has to go before the check.
    record.mapChannels.erase("AI0");
    addChannel("AI3", 3, {}, 0, 100);
    EXPECT_TRUE(allChannelsFinished(&record));
    EXPECT_EQ(averager("AI3").count(), 0U);
    // A record without channels counts as finished, because all_of is true for an empty range.
    EXPECT_TRUE(allChannelsFinished(&GetAvgAcqAdminData(9)));
}

TEST_F(BackgroundAvg, AMissingBufferOrOneOfNoWholeScansEndsTheTask)
{
    // Static, so that the handler needs no capture and can be used as a plain function. It ends at
    // 0 because the averaging only clears the handler and does not call it.
    static int calls = 0;
    BackgroundTaskRecord& task = fx.board()->getBackgroundTask();
    const auto arm = [&task] {
        task.setFreeSamplesHandler([](int64_t, void*) {
            ++calls;
            return 0;
        });
    };
    addChannel("AI0", 0, {{0, 16}}, 0, 2);
    record.mapChannels["AI0"].nScanStride = 48; // 4096 is no multiple of 48
    // Armed anew before each call: the error path removes the handler, and it stores the error
    // only if one was set.
    arm();
    fx.backgroundErrors.arm(0);
    EXPECT_EQ(BackgroundAvgAcq_v2(2, &record), ERR_INTERNAL_ERROR);
    EXPECT_EQ(task.freeSamplesHandler(), nullptr);
    EXPECT_EQ(task.error, ERR_INTERNAL_ERROR);

    // No current position: the query's null pointer fails the geometry.
    record.mapChannels["AI0"].nScanStride = kStride;
    // The stride fits again, so only the missing position can cause this failure.
    fx.device.setResults("getCurrentStartPos", {0});
    arm();
    fx.backgroundErrors.arm(0);
    EXPECT_EQ(BackgroundAvgAcq_v2(2, &record), ERR_INTERNAL_ERROR);
    // A buffer that is not enabled.
    fx.board()->setBufferEnabled(0, false);
    arm();
    fx.backgroundErrors.arm(0);
    // The exact code is left open; it only has to be positive, which is what getBoardBufferInfo
    // takes as an error, and to reach the error callback unchanged.
    const int disabled = BackgroundAvgAcq_v2(2, &record);
    EXPECT_GT(disabled, 0);
    EXPECT_EQ(fx.backgroundErrors.errors(),
              (std::vector<std::pair<int, int>> {{0, ERR_INTERNAL_ERROR}, {0, ERR_INTERNAL_ERROR}, {0, disabled}}));
    // The geometry is checked before a channel's samples are fed, so none of the three failures
    // may advance its progress.
    EXPECT_EQ(record.mapChannels["AI0"].nMeasDone, 0U);
    EXPECT_EQ(calls, 0);
}

} // namespace background_avg_test
