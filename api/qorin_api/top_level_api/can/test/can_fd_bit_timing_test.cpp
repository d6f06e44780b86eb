/*
 * Checks the arithmetic that turns a clock, a phase and a bit rate into CAN FD bit timings, with
 * no board involved. Fixed examples pin the register layout, the search for the nearest rate and
 * the step from a sample point to segments. The sweep over sample points is compared with a
 * brute-force enumeration that shares only the limits with it. The memo is then compared with the
 * sweep, so its results are only as good as that comparison. Phase 0 is the nominal phase and
 * phase 1 the data phase; other numbers give no result.
 */
#include "qorin_api/top_level_api/can/can_fd_bit_timing.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <tuple>

namespace can_fd_bit_timing_test {

using namespace can::qorin_can_fd;

constexpr double k80MHz = 80'000'000;

TEST(CanFdBitTiming, RegisterFieldsOfABitTiming)
{
    // The arguments are TSeg1, TSeg2, prescaler and SJW. The register has no TSeg1 field: 13 is
    // stored as 6 quanta of propagation and 7 of phase 1.
    const uint32_t word = bitTimingRegister(13, 6, 4, 1);
    EXPECT_EQ(word & 0x7F, 6U) << "propagation";
    // The shift binds tighter than the mask, so this reads (word >> 7) & 0x3F.
    EXPECT_EQ(word >> 7 & 0x3F, 7U) << "phase 1";
    EXPECT_EQ(word >> 13 & 0x3F, 6U) << "phase 2";
    EXPECT_EQ(word >> 19 & 0xFF, 4U) << "prescaler";
    // No mask is applied, so stray bits above the SJW value would fail here as well.
    EXPECT_EQ(word >> 27, 1U) << "SJW";
}

TEST(CanFdBitTiming, AchievableRateSearchStopsAtTheExactRate)
{
    // q = 3 gives prescaler 53 and 503144 bit/s; q = 4, prescaler 40, is exact.
    EXPECT_EQ(findAchievableBitRate(kCoreLimits, k80MHz, 500000, 0), 500000U);
    // 159 cycles per bit give 503144, off by 1144, and 160 give 500000, off by 2000, so the
    // shorter bit wins. With no exact match the search cannot stop early.
    EXPECT_EQ(findAchievableBitRate(kCoreLimits, k80MHz, 502000, 0), 503144U) << "the nearest of every bit length";
    EXPECT_EQ(findAchievableBitRate(kCoreLimits, k80MHz, 2000000, 1), 2000000U);
    EXPECT_EQ(findAchievableBitRate(kCoreLimits, k80MHz, 500000, 2), std::nullopt) << "no such phase";
    EXPECT_EQ(findAchievableBitRate(kCoreLimits, k80MHz, 0, 0), std::nullopt);
    // This rate would need 800,000 clock cycles per bit.
    EXPECT_EQ(findAchievableBitRate(kCoreLimits, k80MHz, 100, 0), std::nullopt) << "no prescaler is large enough";
    // This rate leaves two clock cycles for the whole bit.
    EXPECT_EQ(findAchievableBitRate(kCoreLimits, k80MHz, 40'000'000, 0), std::nullopt) << "no bit is short enough";
}

TEST(CanFdBitTiming, SamplePointGivesTheSegments)
{
    // The sample point is a fraction here, while bitTimingCandidates takes percentages. For 20
    // quanta, 0.70 * 20 = 14 quanta lie before the sample point: the sync quantum and TSeg1 = 13.
    // The other 6 are TSeg2, and 160 / 20 gives prescaler 8.
    const std::vector<CANBitTimingRecord> timings = collectBitTimings(kCoreLimits, k80MHz, 0, 500000, 0.70F);
    // Without this flag a list that lacks the 20-quanta bit would pass with nothing checked.
    bool seen = false;
    for (const CANBitTimingRecord& t : timings) {
        if (t.BTL == 20) {
            seen = true;
            EXPECT_EQ(t.TSeg1, 13);
            EXPECT_EQ(t.TSeg2, 6);
            EXPECT_EQ(t.Prescaler, 8);
            EXPECT_FLOAT_EQ(t.SamplePoint, 0.70F);
        }
    }
    EXPECT_TRUE(seen);
}

// python-can's BitTiming(f_clock=80_000_000, brp=20, tseg1=6, tseg2=3, sjw=1) is 400000 bit/s
// sampled at 70.0 % (computed offline).
TEST(CanFdBitTiming, DefaultTimingMatchesTheOutsideReference)
{
    // Equal bounds make a sweep of one sample point. The expected record has prescaler 20 and 10
    // quanta, so 80 MHz / 200 = 400 kbit/s. Other bit lengths may be listed too, hence a search
    // for one entry.
    const std::vector<CANBitTimingRecord> timings = bitTimingCandidates(kCoreLimits, k80MHz, 0, 400000, 70, 70, 0.1F);
    EXPECT_NE(std::find(timings.begin(), timings.end(), CANBitTimingRecord {0.7F, 20, 10, 6, 3}), timings.end());
}

using Timing = std::tuple<int32_t, int32_t, int32_t, int32_t>; // prescaler, bit length, TSeg1, TSeg2

// Every timing of the core's limits that divides the clock to the rate exactly, its sample
// point in [low, high]: rate = clock / (prescaler (1 + TSeg1 + TSeg2)), sample point
// (1 + TSeg1) / (1 + TSeg1 + TSeg2).
std::set<Timing> everyTiming(const BitTimingLimits& l, uint64_t clock, uint64_t rate, double low, double high)
{
    std::set<Timing> out;
    for (uint32_t prescaler = l.prescalerMin; prescaler <= l.prescalerMax; ++prescaler) {
        for (uint32_t tseg2 = l.phase2Min; tseg2 <= l.phase2Max; ++tseg2) {
            // TSeg1 covers propagation and phase 1 together, so its range is the sum of both
            // ranges.
            for (uint32_t tseg1 = l.propagationMin + l.phase1Min; tseg1 <= l.propagationMax + l.phase1Max; ++tseg1) {
                const uint64_t bit = 1 + tseg1 + tseg2;
                const double samplePoint = static_cast<double>(1 + tseg1) / static_cast<double>(bit);
                // The rate test multiplies in 64 bits instead of dividing, so only exact timings
                // pass and large products do not wrap. The bit length has its own cap because the
                // propagation range would otherwise allow longer bits than the sweep considers.
                if (bit > l.phase1Max + l.phase2Max + 1 || clock != rate * bit * prescaler || samplePoint < low ||
                    samplePoint > high)
                    continue;
                out.insert({static_cast<int32_t>(prescaler), static_cast<int32_t>(bit), static_cast<int32_t>(tseg1),
                            static_cast<int32_t>(tseg2)});
            }
        }
    }
    return out;
}

TEST(CanFdBitTiming, CandidatesAreEveryExactTimingOfTheSweep)
{
    for (int phase : {0, 1}) {
        for (uint32_t rate : {500000U, 1000000U, 2000000U, 4000000U, 5000000U}) {
            SCOPED_TRACE(::testing::Message() << "phase " << phase << ", " << rate << " bit/s");
            const BitTimingLimits& limits = kCoreLimits[static_cast<size_t>(phase)];
            const std::vector<CANBitTimingRecord> candidates =
                bitTimingCandidates(kCoreLimits, k80MHz, phase, rate, 50.0F, 97.0F, 0.1F);
            ASSERT_FALSE(candidates.empty());
            std::set<Timing> found;
            for (const CANBitTimingRecord& t : candidates) {
                // The order has to match Timing, with the prescaler first. The set also folds
                // repeated timings into one.
                found.insert({t.Prescaler, t.BTL, t.TSeg1, t.TSeg2});
                EXPECT_NEAR(t.SamplePoint, static_cast<double>(1 + t.TSeg1) / (1 + t.TSeg1 + t.TSeg2), 1e-6);
                EXPECT_EQ(t.BTL, 1 + t.TSeg1 + t.TSeg2);
            }
            // The sweep's last step may land a hair past 97 %: within 0.1 % of it counts.
            const std::set<Timing> strict = everyTiming(limits, 80'000'000, rate, 0.50, 0.97);
            // The result is held between two sets: each timing up to 97 % must be found, and
            // nothing beyond 97.1 % may be. std::includes needs sorted ranges, which std::set
            // provides.
            const std::set<Timing> widest = everyTiming(limits, 80'000'000, rate, 0.50, 0.971);
            EXPECT_TRUE(std::includes(found.begin(), found.end(), strict.begin(), strict.end()));
            EXPECT_TRUE(std::includes(widest.begin(), widest.end(), found.begin(), found.end()));
        }
    }
}

TEST(CanFdBitTiming, RunsDifferingOnlyInSamplePointKeepTheirFirst)
{
    const std::vector<CANBitTimingRecord> sweep = bitTimingCandidates(kCoreLimits, k80MHz, 0, 500000, 50.0F, 97.0F, 0.1F);
    // A step of 0.1 % is far finer than a quantum: with 20 quanta the segments change only every 5
    // %, so about 50 steps in a row give the same ones. Only neighbours are compared, so a timing
    // may still return later in the list.
    for (size_t i = 1; i < sweep.size(); ++i)
        EXPECT_FALSE(sweep[i].Prescaler == sweep[i - 1].Prescaler && sweep[i].BTL == sweep[i - 1].BTL &&
                     sweep[i].TSeg1 == sweep[i - 1].TSeg1 && sweep[i].TSeg2 == sweep[i - 1].TSeg2)
            << i;
}

TEST(CanFdBitTiming, SweepsThatCannotRunAreEmpty)
{
    EXPECT_TRUE(bitTimingCandidates(kCoreLimits, k80MHz, 1, 500000, 97.0F, 50.0F, 0.1F).empty()) << "backwards";
    EXPECT_TRUE(bitTimingCandidates(kCoreLimits, k80MHz, 0, 500000, 50.0F, 97.0F, 0.0F).empty()) << "never advances";
    EXPECT_TRUE(bitTimingCandidates(kCoreLimits, k80MHz, 3, 500000, 50.0F, 97.0F, 0.1F).empty()) << "no such phase";
    EXPECT_TRUE(bitTimingCandidates(kCoreLimits, 0.0, 0, 500000, 50.0F, 97.0F, 0.1F).empty()) << "no clock";
}

// The memo answers every request as the search does, whatever it kept before: other limits,
// clocks, phases, rates and sweeps are other lists, and a list pushed out comes back the same.
TEST(CanFdBitTiming, MemoAnswersEachRequestAsTheSearch)
{
    // The copy differs from the core's limits in one field of phase 0.
    PhaseLimits narrow = kCoreLimits;
    narrow[0].phase1Max = 15;
    struct Request {
        const PhaseLimits* limits;
        double clock;
        int phase;
        uint32_t rate;
        float from;
    };
    // Each request after the first changes exactly one input of the first: limits, clock, phase,
    // rate or start of the sweep. A memo that left one of them out of its key would answer with
    // the first request's list.
    const std::vector<Request> requests {
        {&kCoreLimits, k80MHz, 0, 500000, 50.0F}, {&narrow, k80MHz, 0, 500000, 50.0F},
        {&kCoreLimits, 40e6, 0, 500000, 50.0F},   {&kCoreLimits, k80MHz, 1, 500000, 50.0F},
        {&kCoreLimits, k80MHz, 0, 250000, 50.0F}, {&kCoreLimits, k80MHz, 0, 500000, 75.0F},
    };
    // One memo serves all the rounds, so later rounds meet entries kept by earlier ones.
    BitTimingCandidateMemo memo;
    for (int round = 0; round < 3; ++round) {
        // Round 0 adds nothing, round 1 adds 10 other rates and round 2 adds 20, to push earlier
        // lists out. In round 2 the rate 250000 comes up here, so that request may find its list
        // already kept.
        for (uint32_t extra = 0; extra < 10 * static_cast<uint32_t>(round); ++extra)
            (void)memo.candidates(kCoreLimits, k80MHz, 0, 100000 + 10000 * extra, 50.0F, 97.0F, 0.1F);
        for (const Request& r : requests) {
            SCOPED_TRACE(::testing::Message() << "round " << round << ", " << r.clock << " Hz, phase " << r.phase
                                              << ", " << r.rate << " bit/s from " << r.from);
            EXPECT_EQ(memo.candidates(*r.limits, r.clock, r.phase, r.rate, r.from, 97.0F, 0.1F),
                      bitTimingCandidates(*r.limits, r.clock, r.phase, r.rate, r.from, 97.0F, 0.1F));
        }
    }
}

} // namespace can_fd_bit_timing_test
