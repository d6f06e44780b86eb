/*
 * Checks how a filter setting becomes register writes: the setup derived from the board's sample
 * rate, the decimation, the stage design, the fixed-point words and the order in which they reach
 * BAR 1. The fixture records device writes, and the tests compare that record with word lists
 * built here. A complete write set is a select, the list and a deselect. The optional cache holds
 * the last list that got through whole, so tests clear the log between calls and pass a null cache
 * where an earlier call must not suppress the writes.
 */
#include "qorin_api/top_level_api/iir_filter/qorin_iir_filter_hw_setup.h"

#include "qorin_api/testing/log_test_support.h"
#include "qorin_api/top_level_api/updaters/param_update/test/updater_board.h"
#include "qorin_api/model/result_codes/api_error_code.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

namespace qorin_iir_filter_hw_setup_test {

using Words = std::vector<RegisterWrite>;

// Neighbouring floats just below 2^31 lie 128 apart. These three are multiples of 128, so they are
// exact and can be told apart by equality.
constexpr float kNotUsed = 2147482624.0F;
constexpr float kOff = 2147480064.0F;
constexpr float kAuto = 2147480576.0F;

// A slot of the decimating layout: a2, a1, b1ratio, gain.
Words decimatingSlot(uint32_t base, uint32_t a2, uint32_t a1, uint32_t b1ratio, uint32_t gain)
{
    // Lists are compared element by element, so this fixes the write order as well as the
    // addresses.
    return {{base, a2}, {base + 4, a1}, {base + 8, b1ratio}, {base + 12, gain}};
}

// The left operand is a copy that gets extended, so a chain of slots becomes one list in write
// order while named operands such as bypassDecimating stay unchanged.
Words operator+(Words a, const Words& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// gainFactor is not named here and keeps the struct's default; a test that needs a gain sets it
// afterwards.
IIRFilterSetup runningSetup(double rate, double cutoff, int type, uint32_t order)
{
    return {.valid = true, .bypass = false, .sampleRate = rate, .freq = {cutoff, 0.0}, .type = type, .order = order};
}

// The stage factors the design gives, for expectations in register words.
std::vector<IIRStageFactors> factorsOf(uint32_t type, uint32_t characteristic, int order, double fc, double fs,
                                       size_t slots)
{
    // Calls the same design and mapping functions as the code under test. Expectations built on it
    // show that the right rate, slot and scaling were used, not that the design itself is right;
    // the literal words in the first Butterworth test pin that.
    std::vector<IIRStage> stages;
    std::vector<double> gains;
    IIRNumerator numerator {0.0, 0.0, 0.0};
    // EXPECT, because ASSERT returns without a value and cannot be used in a function that has a
    // result.
    EXPECT_EQ(calculatefilterparams(type, characteristic, order, {fc, 0.0}, stages, numerator, fs, gains), ERR_NONE);
    std::vector<IIRStageFactors> factors;
    EXPECT_EQ(poles2stagefactors(stages, gains, factors, slots, numerator), ERR_NONE);
    return factors;
}

// Drives board 0 of UpdaterBoard, whose device can be told to refuse writes to one offset. A
// refused write does not appear in the log, so the counts in the failure tests drop by one for
// each refused word.
class IIRFilterHw : public ::testing::Test, public param_update_test::UpdaterBoard {
protected:
    // BAR 1 writes since the last clear, in order.
    Words written() const
    {
        Words words;
        for (const param_update_test::Write& w : device.writes())
            if (w.bar == 1)
                words.push_back({w.offset, w.value});
        return words;
    }
    // The list between the select and the deselect write.
    Words writtenList() const
    {
        // Trims by position, not by address, so the result is right only if both the select and
        // the deselect were accepted. Tests that refuse the select register compare written()
        // instead. With fewer than two writes there is nothing to trim, and the guard avoids an
        // invalid iterator range.
        const Words all = written();
        return all.size() >= 2 ? Words(all.begin() + 1, all.end() - 1) : Words {};
    }

    // Select register, slot bases, then the register for the decimation exponent. Four slots of
    // four words plus the exponent make the 17 words that later tests count on.
    const IIRRegisterLayout decimating {0x2F0, {0x200, 0x210, 0x220, 0x230}, 0x240};
    // Two slots of eight words make 16; no exponent is written in this layout.
    const IIRRegisterLayout direct {0x2F4, {0x1200, 0x1220}, 0};
    // A gain of 1.0, which is 2^30 or 0x40000000, with zero coefficients and exponent 0 passes the
    // signal through unchanged.
    const Words bypassDecimating = decimatingSlot(0x200, 0, 0, 0, 0x40000000) +
                                   decimatingSlot(0x210, 0, 0, 0, 0x40000000) +
                                   decimatingSlot(0x220, 0, 0, 0, 0x40000000) +
                                   decimatingSlot(0x230, 0, 0, 0, 0x40000000) + Words {{0x240, 0}};
};

TEST_F(IIRFilterHw, ButterworthInTheDecimatingLayout)
{
    IIRRegisterList cache;
    EXPECT_EQ(UpdateIIRFilter(0, 3, kIIRFormatDecimating, kIIRLowPass, runningSetup(10000.0, 1000.0, 1, 2), decimating,
                              &cache),
              ERR_NONE);
    // Order 2 needs one stage, so the other three slots pass through. In steps of 2^-30 the words
    // are a2 = 0.4128, a1 = -1.1430 and gain = 0.06746. The numerator 1 + 2z^-1 + z^-2 sums to 4
    // at DC, and 4 * 0.06746 / (1 - 1.1430 + 0.4128) is 1, the unity gain expected of a low-pass.
    const Words list = decimatingSlot(0x200, 0x1A6B5764, 0xB6D9684F, 0x00800000, 0x04512FEC) +
                       decimatingSlot(0x210, 0, 0, 0, 0x40000000) + decimatingSlot(0x220, 0, 0, 0, 0x40000000) +
                       decimatingSlot(0x230, 0, 0, 0, 0x40000000) + Words {{0x240, 0}};
    EXPECT_EQ(written(), (Words {{0x2F0, 0x8}} + list + Words {{0x2F0, 0}}));
    EXPECT_EQ(cache, list);
    // Two sleeps for 19 writes: the wait belongs to the write set, not to the single word.
    EXPECT_EQ(sleeps.sleeps(), (std::vector<uint32_t> {2, 2}));

    // High-pass: the numerator 1 - 2z^-1 + z^-2 as b1ratio -2.0.
    device.clearLog();
    EXPECT_EQ(UpdateIIRFilter(0, 35, kIIRFormatDecimating, kIIRHighPass, runningSetup(10000.0, 100.0, 1, 2), decimating,
                              nullptr),
              ERR_NONE);
    const Words high = written();
    // Stops here on a short log, since the indexing below would run past its end.
    ASSERT_GT(high.size(), 4u);
    EXPECT_EQ(high[0], (RegisterWrite {0x2F0, 0x8})) << "channel 35 selects bit 3";
    // Index 0 is the select, so index 3 is the third word of the first slot, b1ratio. Its step is
    // 2^-22, which makes -2.0 the word 0xFF800000.
    EXPECT_EQ(high[3], (RegisterWrite {0x208, 0xFF800000}));
}

TEST_F(IIRFilterHw, DecimationBringsTheRateToAtMost500TimesTheCutoff)
{
    // The rate is halved until it is at most 500 times the cut-off. For 100000 and 10, four
    // halvings give 6250, still 625 times; the fifth gives 3125, or 312.5 times. A cut-off of 1e-8
    // would need 35 halvings and is refused.
    const struct {
        double fs;
        double fc;
        int result;
        int exponent;
        double rate;
    } cases[] = {
        {100000.0, 10.0, ERR_NONE, 5, 3125.0},
        {10000.0, 1000.0, ERR_NONE, 0, 10000.0},
        {50000.0, 100.0, ERR_NONE, 0, 50000.0}, // exactly 500
        {100000.0, 1e-8, ERR_INTERNAL_ERROR, 0, -1.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fc);
        // Start values that no successful case yields: they show that a failure leaves the rate
        // alone but still sets the exponent to 0.
        double rate = -1.0;
        int exponent = -1;
        EXPECT_EQ(findIIRDecimation(c.fc, rate, exponent, c.fs), c.result);
        EXPECT_EQ(exponent, c.exponent);
        EXPECT_EQ(rate, c.rate);
    }

    // The design runs at the decimated rate, the exponent follows the slots.
    EXPECT_EQ(UpdateIIRFilter(0, 0, kIIRFormatDecimating, kIIRLowPass, runningSetup(100000.0, 10.0, 0, 2), decimating,
                              nullptr),
              ERR_NONE);
    // Designing at 100000 instead of 3125 would put the cut-off 32 times too high once the
    // hardware decimates.
    const std::vector<IIRStageFactors> at3125 = factorsOf(0, kIIRLowPass, 2, 10.0, 3125.0, 4);
    const Words list = writtenList();
    ASSERT_EQ(list.size(), 17u);
    EXPECT_EQ(list[0].value, toIIRQ230(at3125[0].a2));
    EXPECT_EQ(list[1].value, toIIRQ230(at3125[0].a1));
    EXPECT_EQ(list[3].value, toIIRQ230(at3125[0].gain));
    EXPECT_EQ(list[16], (RegisterWrite {0x240, 5}));
}

TEST_F(IIRFilterHw, DirectLayoutWordsAndNoDecimation)
{
    for (const uint32_t characteristic : {kIIRLowPass, kIIRHighPass}) {
        SCOPED_TRACE(characteristic);
        device.clearLog();
        // The same rate and cut-off that decimate by 32 in the other layout; here the design must
        // run at the full 100000.
        EXPECT_EQ(UpdateIIRFilter(0, 1, kIIRFormatDirect, characteristic, runningSetup(100000.0, 10.0, 1, 2), direct,
                                  nullptr),
                  ERR_NONE);
        const IIRStageFactors f = factorsOf(1, characteristic, 2, 10.0, 100000.0, 2)[0];
        // The control word differs between the two characteristics in its top bit; a pass-through
        // slot has 0 here.
        const uint32_t control = characteristic == kIIRLowPass ? 0x40000000 : 0xC0000000;
        // The write order within a slot does not follow the addresses: gain at +0x00, then +0x10,
        // +0x14 and +0x18, and last the zeros at +0x04, +0x08, +0x0C and +0x1C. The second slot
        // repeats this pattern from 0x1220.
        const Words expected {{0x1200, toIIRQ230(f.gain)}, {0x1210, toIIRQ230(f.a1)}, {0x1214, toIIRQ230(f.a2)},
                              {0x1218, control},            {0x1204, 0},                {0x1208, 0},
                              {0x120C, 0},                  {0x121C, 0},                {0x1220, 0x40000000},
                              {0x1230, 0},                  {0x1234, 0},                {0x1238, 0},
                              {0x1224, 0},                  {0x1228, 0},                {0x122C, 0},
                              {0x123C, 0}};
        EXPECT_EQ(written(), (Words {{0x2F4, 0x2}} + expected + Words {{0x2F4, 0}}));
    }
}

TEST_F(IIRFilterHw, GainFactorIsSpreadOverTheStages)
{
    IIRFilterSetup setup = runningSetup(10000.0, 1000.0, 1, 4);
    // Order 4 makes two stages, so each takes the square root of 4: 2.0 * 2.0 restores the total.
    // Index 8 below is the gain word of the second slot.
    setup.gainFactor = 4.0;
    EXPECT_EQ(UpdateIIRFilter(0, 0, kIIRFormatDirect, kIIRLowPass, setup, direct, nullptr), ERR_NONE);
    const std::vector<IIRStageFactors> plain = factorsOf(1, kIIRLowPass, 4, 1000.0, 10000.0, 2);
    const Words list = writtenList();
    ASSERT_EQ(list.size(), 16u);
    EXPECT_EQ(list[0].value, toIIRQ230(plain[0].gain * 2.0));
    EXPECT_EQ(list[8].value, toIIRQ230(plain[1].gain * 2.0));
    EXPECT_EQ(list[1].value, toIIRQ230(plain[0].a1)) << "the denominators stay";
}

TEST_F(IIRFilterHw, UnchangedListIsNotWrittenAgainUntilAWriteFailed)
{
    const IIRFilterSetup setup = runningSetup(10000.0, 1000.0, 1, 2);
    IIRRegisterList cache;
    ASSERT_EQ(UpdateIIRFilter(0, 2, kIIRFormatDecimating, kIIRLowPass, setup, decimating, &cache), ERR_NONE);
    const IIRRegisterList first = cache;
    device.clearLog();
    // An equal list skips the whole set, the select and deselect included.
    EXPECT_EQ(UpdateIIRFilter(0, 2, kIIRFormatDecimating, kIIRLowPass, setup, decimating, &cache), ERR_NONE);
    EXPECT_TRUE(written().empty());

    // Another cut-off: written; a refused word makes the whole set count as not written.
    IIRFilterSetup other = setup;
    other.freq.f_low = 500.0;
    // 0x20C is the gain word of the first slot, in the middle of the set, so the test can see that
    // writing goes on after a refusal and that the channel is still deselected.
    device.failWrites(1, 0x20C);
    device.clearLog();
    EXPECT_EQ(UpdateIIRFilter(0, 2, kIIRFormatDecimating, kIIRLowPass, other, decimating, &cache), ERR_INTERNAL_ERROR);
    EXPECT_EQ(written().size(), 18u) << "the other 17 words and the deselect are still written";
    EXPECT_EQ(written().back(), (RegisterWrite {0x2F0, 0}));
    // The cache must not take the new list here. If it did, the retry below would find the lists
    // equal and leave the refused word unwritten.
    EXPECT_EQ(cache, first);

    device.allowWrites(1, 0x20C);
    device.clearLog();
    EXPECT_EQ(UpdateIIRFilter(0, 2, kIIRFormatDecimating, kIIRLowPass, other, decimating, &cache), ERR_NONE);
    EXPECT_EQ(written().size(), 19u);
    EXPECT_EQ(cache, writtenList());
}

TEST_F(IIRFilterHw, FailedDecimationDesignOrSlotMappingBypasses)
{
    // The cases fail in different steps: the first in the decimation, the next two in the design,
    // the last in the mapping, as order 10 needs five stages. The error is reported in each case,
    // yet the channel ends up in a defined pass-through state.
    const struct {
        const char* name;
        IIRFilterSetup setup;
    } cases[] = {
        {"cut-off too low to decimate", runningSetup(100000.0, 1e-8, 1, 2)},
        {"Chebyshev", runningSetup(10000.0, 1000.0, 2, 2)},
        {"Bessel order 11", runningSetup(10000.0, 1000.0, 0, 11)},
        {"five stages in four slots", runningSetup(10000.0, 1000.0, 1, 10)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Seeded with a list that differs from the bypass list, so the bypass is written. It then
        // replaces the seed although the call returns an error, because the cache follows what was
        // written, not the result code.
        IIRRegisterList cache {{0x200, 1}};
        device.clearLog();
        EXPECT_EQ(UpdateIIRFilter(0, 4, kIIRFormatDecimating, kIIRLowPass, c.setup, decimating, &cache),
                  ERR_INTERNAL_ERROR);
        EXPECT_EQ(written(), (Words {{0x2F0, 0x10}} + bypassDecimating + Words {{0x2F0, 0}}));
        EXPECT_EQ(cache, bypassDecimating);
    }
}

TEST_F(IIRFilterHw, BypassProgramsPassThroughSlots)
{
    IIRRegisterList cache;
    EXPECT_EQ(UpdateIIRFilter_Bypass(0, 0, kIIRFormatDecimating, decimating, &cache), ERR_NONE);
    EXPECT_EQ(writtenList(), bypassDecimating);
    device.clearLog();
    // The first call filled the cache, so repeating the bypass writes nothing.
    EXPECT_EQ(UpdateIIRFilter_Bypass(0, 0, kIIRFormatDecimating, decimating, &cache), ERR_NONE);
    EXPECT_TRUE(written().empty());

    device.clearLog();
    EXPECT_EQ(UpdateIIRFilter_Bypass(0, 0, 7, direct, nullptr), ERR_NONE) << "any non-zero format is direct";
    const Words slot {{0x1200, 0x40000000}, {0x1210, 0}, {0x1214, 0}, {0x1218, 0},
                      {0x1204, 0},          {0x1208, 0}, {0x120C, 0}, {0x121C, 0}};
    const Words directList = writtenList();
    ASSERT_EQ(directList.size(), 16u);
    EXPECT_EQ(Words(directList.begin(), directList.begin() + 8), slot);

    // Select and deselect share this register, so both are refused and the log holds the bare
    // list. That is why written() is compared and not writtenList().
    device.failWrites(1, 0x2F0);
    device.clearLog();
    EXPECT_EQ(UpdateIIRFilter_Bypass(0, 0, kIIRFormatDecimating, decimating, nullptr), ERR_INTERNAL_ERROR);
    EXPECT_EQ(written(), bypassDecimating) << "a refused select still lets the list through";
}

TEST_F(IIRFilterHw, RefusedDeselectKeepsTheCache)
{
    IIRRegisterList cache {{1, 1}};
    const IIRRegisterList list {{0x200, 5}};
    // Every word of the list gets through, but a refused select or deselect still counts as a
    // failed set: the cache keeps its old entry, and the same list is accepted for writing on the
    // second call.
    device.failWrites(1, 0x2F0);
    EXPECT_EQ(WriteIIRRegisterSet(0, 0, decimating, list, &cache), ERR_INTERNAL_ERROR);
    EXPECT_EQ(cache, (IIRRegisterList {{1, 1}}));
    EXPECT_EQ(written(), list);
    device.allowWrites(1, 0x2F0);
    EXPECT_EQ(WriteIIRRegisterSet(0, 0, decimating, list, &cache), ERR_NONE);
    EXPECT_EQ(cache, list);
}

TEST_F(IIRFilterHw, LowPassSetupFromTheBoardRate)
{
    // Multiplying by a power of two changes only the exponent, so the product is exact and the
    // boundary can be tested to the last bit: a cut-off equal to it bypasses, the next smaller
    // float runs.
    const float atLimit = 2457.60009765625F; // 8192 * 0.30000001192092896, exact in a float
    // Auto gives 0.3 times the smaller of the achieved and requested rates, or of the requested
    // one alone while nothing is achieved yet: 0.3 * 20000 = 6000, and 0.3 * 25000 = 7500 although
    // the board reached 30000.
    const struct {
        const char* name;
        float value;
        double achieved;
        float requested;
        bool bypass;
        double cutoff; // 123 where the cut-off stays untouched
    } cases[] = {
        {"not used", kNotUsed, 20000.0, 25000.0F, true, 123.0},
        {"off", kOff, 20000.0, 25000.0F, true, 123.0},
        {"zero", 0.0F, 20000.0, 25000.0F, true, 123.0},
        {"negative", -5.0F, 20000.0, 25000.0F, true, 123.0},
        {"not a number", std::numeric_limits<float>::quiet_NaN(), 20000.0, 25000.0F, true, 123.0},
        {"no rate", 1000.0F, 0.0, 0.0F, true, 123.0},
        {"auto without rate", kAuto, 0.0, 0.0F, true, 123.0},
        {"auto", kAuto, 20000.0, 25000.0F, false, 6000.0},
        {"auto above the request", kAuto, 30000.0, 25000.0F, false, 7500.0},
        {"auto before the clock path", kAuto, 0.0, 25000.0F, false, 7500.0},
        {"at the limit", atLimit, 8192.0, 0.0F, true, 123.0},
        {"below the limit", std::nextafter(atLimit, 0.0F), 8192.0, 0.0F, false,
         static_cast<double>(std::nextafter(atLimit, 0.0F))},
        {"requested rate", 1000.0F, 0.0, 10000.0F, false, 1000.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        board().setAnalogRate(0, c.achieved);
        record().m_sample_rates[0].rate = c.requested;
        IIRFilterSetup out;
        out.freq.f_low = 123.0;
        // A bypass is a regular outcome: the result is 0, the setup is valid, and the rate and
        // order are filled in all the same.
        EXPECT_EQ(determineIIRLowPassSetup(0, {c.value, 6, 1}, out), 0);
        EXPECT_TRUE(out.valid);
        EXPECT_EQ(out.bypass, c.bypass);
        EXPECT_EQ(out.freq.f_low, c.cutoff);
        // The reported rate is the achieved one even where auto took its cut-off from a smaller
        // request.
        EXPECT_EQ(out.sampleRate, c.achieved > 0.0 ? c.achieved : c.requested);
        EXPECT_EQ(out.order, 6u);
    }
    // Types 5 and -1 fall back to 0. Type 2 is kept although the design refuses it, so it ends in
    // the bypass of UpdateIIRFilter and not here.
    for (const auto& [given, kept] : {std::pair {1, 1}, std::pair {2, 2}, std::pair {5, 0}, std::pair {-1, 0}}) {
        IIRFilterSetup out;
        determineIIRLowPassSetup(0, {100.0F, 2, given}, out);
        EXPECT_EQ(out.type, kept) << given;
    }
}

TEST(IIRFilterSetupWithoutBoards, NeedsTheBoardManager)
{
    IIRFilterSetup out;
    try {
        // A plain TEST builds no UpdaterBoard, so the board lookup has no manager to ask. The
        // explicit try is there to compare the message, which EXPECT_THROW does not do.
        determineIIRLowPassSetup(0, {100.0F, 2, 1}, out);
        ADD_FAILURE() << "nothing thrown";
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(), "Singleton not instantiated");
    }
}

TEST(IIRRegisterWords, FixedPointConversions)
{
    // The first word counts steps of 2^-30, the second steps of 2^-22, both as 32-bit two's
    // complement. Values that do not fit, NaN and infinity become 0x80000000, so 2.0 and -2.0
    // share a word in the finer format while b1ratio keeps them apart. 1.9999999995 still fits at
    // 2^-30 but rounds up to 2.0 at 2^-22.
    const struct {
        double x;
        uint32_t q230;
        uint32_t b1ratio;
    } cases[] = {
        {1.0, 0x40000000, 0x00400000},
        {2.0, 0x80000000, 0x00800000},
        {-2.0, 0x80000000, 0xFF800000},
        {-0.5, 0xE0000000, 0xFFE00000},
        {0.4128015981, 0x1A6B5764, 0x001A6B57},
        {1.9999999995, 0x7FFFFFFF, 0x00800000},
        {std::ldexp(1.0, -23), 0x00000080, 0x00000001},      // half a step of 2^-22: away from zero
        {-std::ldexp(1.0, -23), 0xFFFFFF80, 0xFFFFFFFF},
        {1e10, 0x80000000, 0x80000000},
        {std::numeric_limits<double>::quiet_NaN(), 0x80000000, 0x80000000},
        {-std::numeric_limits<double>::infinity(), 0x80000000, 0x80000000},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(toIIRQ230(c.x), c.q230) << c.x;
        EXPECT_EQ(toIIRB1RatioWord(c.x), c.b1ratio) << c.x;
    }
}

TEST(IIRRegisterLists, BuildersAndOverlay)
{
    const IIRRegisterLayout layout {0x2F0, {0x200}, 0x240};
    const std::vector<IIRStageFactors> factors {{1.0, 0.0, 0.0, 0.0}};
    // The existing entry shows that the builder appends; a caller that wants a fresh list has to
    // clear it first.
    IIRRegisterList list {{0x100, 1}};
    EXPECT_EQ(buildIIRRegisterList(0, list, factors, 3, layout), ERR_NONE);
    EXPECT_EQ(list, (IIRRegisterList {{0x100, 1}, {0x200, 0}, {0x204, 0}, {0x208, 0}, {0x20C, 0x40000000}, {0x240, 3}}))
        << "appended";
    list.clear();
    EXPECT_EQ(buildIIRRegisterList(1, list, factors, 3, layout), ERR_NONE);
    // One slot of eight words, with the exponent 3 left out.
    EXPECT_EQ(list.size(), 8u);
    // The builder refuses format 2, whereas UpdateIIRFilter_Bypass takes even 7 as direct.
    EXPECT_EQ(buildIIRRegisterList(2, list, factors, 3, layout), ERR_INTERNAL_ERROR);

    // The overlay keeps the addresses and order of a and takes only values from b. Of the two
    // entries for 2 the later one wins, giving 22, and address 9 is dropped because a lacks it.
    const IIRRegisterList a {{1, 10}, {2, 20}, {3, 30}};
    const IIRRegisterList b {{2, 21}, {9, 90}, {2, 22}};
    EXPECT_EQ(overlayRegisterList(a, b), (IIRRegisterList {{1, 10}, {2, 22}, {3, 30}}));
    EXPECT_EQ(overlayRegisterList(a, {}), a);
}

class IIRFilterHwLog : public IIRFilterHw {
protected:
    // Must be declared before devLog, whose initialiser reads env.dir; members are initialised in
    // declaration order.
    log_test::LogEnvironment env;
    log_test::fs::path devLog = env.dir / "dev.log";
};

TEST_F(IIRFilterHwLog, FailuresAreLoggedWithTheEntryText)
{
    log_test::setUp("", 0, devLog, 0);
    uni::log::setLogLevel(7);
    // Two failures in one call: type 2 makes the design fail, and the bypass that follows cannot
    // select or deselect the channel.
    device.failWrites(1, 0x2F0);
    EXPECT_EQ(UpdateIIRFilter(0, 3, kIIRFormatDecimating, kIIRLowPass, runningSetup(10000.0, 1000.0, 2, 2), decimating,
                              nullptr),
              ERR_INTERNAL_ERROR);
    const std::vector<std::string> lines = log_test::messages(devLog);
    // Matches whole lines, so the trailing commas and the hexadecimal or decimal form of each
    // argument are part of the expectation.
    const auto has = [&lines](const std::string& line) {
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    };
    EXPECT_TRUE(has("Entering calculatefilterparams( uint32 type = 0x00000002, uint32 characteristic = 0,"
                    " int order = 2, float freq.f_low = 1000.000000, float samplingrate = 10000.000000,) :"
                    " ERR_INTERNAL_ERROR (100010)"));
    EXPECT_TRUE(has("Entering UpdateIIRFilter( int BrdNo = 0, int ChNo = 3,"
                    " uint32 filter_characteristic = 0x00000000,) : ERR_INTERNAL_ERROR (100010)"));
    EXPECT_TRUE(has("Entering WriteIIRRegisterSet( int brd_no = 0, int chn_no = 3,) : ERR_INTERNAL_ERROR (100010)"));
    // Counts lines that consist of the error text alone; the entry lines above merely end in it
    // and do not match.
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "ERR_INTERNAL_ERROR (100010)"), 2)
        << "the deselect failure in WriteIIRRegisterSet and the bypass result in UpdateIIRFilter";
}

} // namespace qorin_iir_filter_hw_setup_test
