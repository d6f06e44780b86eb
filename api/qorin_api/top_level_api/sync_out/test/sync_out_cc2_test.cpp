/*
 * Checks the CC2 backend, which programs a fractional divider, and the TIRVO backend, which
 * refuses nearly everything. Each test builds a SyncOutBoard, calls the backend and compares the
 * recorded property sets, in order, with the expected "name=value" texts. Results planted with
 * setResult stand in for the answers of the hardware layer, which shows how errors and warnings
 * are combined. An empty call list proves that a refusal came before any set.
 */
#include "qorin_api/model/result_codes/api_error_code.h"
#include "qorin_api/top_level_api/sync_out/sync_out_backend_cc2_compatible.h"
#include "qorin_api/top_level_api/sync_out/test/sync_out_test_fixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace sync_out_cc2_test {

using namespace sync_out_test;
using Texts = std::vector<std::string>;

class SyncOutCC2 : public ::testing::Test {
protected:
    SyncOutBoard fx;
    // Built after fx and destroyed before it, so the board manager exists for the backend's whole
    // life.
    sync_out::SyncOutBackendCC2Compatible backend {0};
    BOARD_ACQUISITION_SYNC_OUT_PROP settings;
};

TEST_F(SyncOutCC2, FrequencyProgramsTheFractionalDividerOfFreqOut1)
{
    const Prop::Property& property = fx.frequencyProperty("BNC", "Frequency", "1000");
    // The fractional divider expresses 1000 / 700 exactly, so the wanted frequency comes back
    // unrounded.
    EXPECT_EQ(backend.calculateActualFrequency(&property, hz(700)), hz(700));
    EXPECT_EQ(backend.setupFrequency(settings, kGps, "BNC", hz(700), &property), 0);
    EXPECT_EQ(fx.sets(), (Texts {"Divider=1", "ClkInterval=2", "ClkDenom=3", "ClkNum=1"}));
    for (const Call& c : fx.recorded.calls()) {
        EXPECT_EQ(c.board, 0);
        EXPECT_EQ(c.type, 48) << "FreqOut";
        EXPECT_EQ(c.item, 1);
    }

    // A frequency that divides the numerator evenly clears the fractional part.
    fx.recorded.clear();
    EXPECT_EQ(backend.setupFrequency(settings, kGps, "BNC", hz(250), &property), 0);
    EXPECT_EQ(fx.sets(), (Texts {"Divider=4", "ClkInterval=0", "ClkDenom=0", "ClkNum=0"}));
}

TEST_F(SyncOutCC2, EverySetIsMadeAndTheLastErrorCounts)
{
    const Prop::Property& property = fx.frequencyProperty("BNC", "Frequency", "1000");
    fx.recorded.setResult("Divider", 193001);
    fx.recorded.setResult("ClkInterval", -5);
    fx.recorded.setResult("ClkNum", 193002);
    // The error of "ClkNum" replaces the earlier one of "Divider", and the warning -5 in between
    // does not displace an error.
    EXPECT_EQ(backend.setupFrequency(settings, kGps, "BNC", hz(700), &property), 193002);
    EXPECT_EQ(fx.recorded.calls().size(), 4u);

    // clear() drops the recorded calls but keeps the planted results, so "ClkInterval" still
    // answers -5 while the two errors are reset by hand.
    fx.recorded.clear();
    fx.recorded.setResult("Divider", 0);
    fx.recorded.setResult("ClkNum", 0);
    EXPECT_EQ(backend.setupFrequency(settings, kGps, "BNC", hz(700), &property), -5) << "a warning stands";
}

TEST_F(SyncOutCC2, RefusedWithoutNumeratorPropertyOrAFrequencyOfAtLeastOneHertz)
{
    const Prop::Property& bare = fx.frequencyProperty("AUX", "Frequency");
    EXPECT_EQ(backend.setupFrequency(settings, kGps, "AUX", hz(700), &bare), ERR_INTERNAL_ERROR);
    EXPECT_EQ(backend.setupFrequency(settings, kGps, "AUX", hz(700), nullptr), ERR_INTERNAL_ERROR);
    const Prop::Property& property = fx.frequencyProperty("BNC", "Frequency", "1000");
    // Half a hertz would truncate to a divisor of 0, so it is refused although the numerator is
    // present.
    EXPECT_EQ(backend.setupFrequency(settings, kGps, "BNC", hz(1, 2), &property), ERR_INTERNAL_ERROR);
    EXPECT_TRUE(fx.recorded.calls().empty());
}

TEST_F(SyncOutCC2, ModeChangeReprogramsTheConnectorsFrequencyFromItsProperty)
{
    EXPECT_EQ(backend.updateImplicitSettings(settings, kGps, "BNC"), 0) << "no frequency yet";
    EXPECT_TRUE(fx.recorded.calls().empty());

    fx.frequencyProperty("RJ45", "Frequency", "10000000");
    settings.mode = kFrequency;
    settings.Frequency = hz(7000);
    EXPECT_EQ(backend.updateImplicitSettings(settings, kGps, "rj45"), 0);
    // 10000000 = 1428 * 7000 + 4000, and 7000 / 4000 = 1 + 3/4. The lower-case "rj45" still finds
    // the "RJ45" node.
    EXPECT_EQ(fx.sets(), (Texts {"Divider=1428", "ClkInterval=1", "ClkDenom=4", "ClkNum=3"}));

    // A connector, mode or sync-in mode without a frequency property.
    fx.recorded.clear();
    // The frequency is still 7000 Hz here, so the call gets past the "no frequency yet" answer of
    // 0 and fails on the missing property.
    EXPECT_EQ(backend.updateImplicitSettings(settings, kGps, "BNC"), ERR_INTERNAL_ERROR);
    settings.mode = 2;
    EXPECT_EQ(backend.updateImplicitSettings(settings, kGps, "RJ45"), ERR_INTERNAL_ERROR);
    settings.mode = kFrequency;
    EXPECT_EQ(backend.updateImplicitSettings(settings, 3, "RJ45"), ERR_INTERNAL_ERROR);
    EXPECT_TRUE(fx.recorded.calls().empty());
}

TEST_F(SyncOutCC2, ContinuousOutputSetsTrueOrFalse)
{
    settings.ContinuousOutput = 0;
    EXPECT_EQ(backend.setupContinuousOut(settings, kGps, "BNC"), 0);
    settings.ContinuousOutput = 1;
    fx.recorded.setResult("ContinuousOutput", -7);
    // The warning of the set is passed on as the result, and the set itself is still recorded.
    EXPECT_EQ(backend.setupContinuousOut(settings, kGps, "BNC"), -7);
    EXPECT_EQ(fx.sets(), (Texts {"ContinuousOutput=False", "ContinuousOutput=True"}));
}

TEST(SyncOutTIRVO, AnswersOneAndRefusesFrequencyAndContinuousOutput)
{
    SyncOutBoard fx;
    sync_out::SyncOutBackendTIRVOCompatible backend(0);
    BOARD_ACQUISITION_SYNC_OUT_PROP settings;
    const Prop::Property& property = fx.frequencyProperty("BNC", "Frequency", "1000");
    const RationalScalar one = backend.calculateActualFrequency(&property, hz(700));
    // The answer is 1 whatever frequency is wanted, and its unit is that of a plain "1" rather
    // than one taken from the property.
    EXPECT_EQ(one.value(), Rational(1));
    EXPECT_EQ(one.unit(), RationalScalar::parse("1").unit());
    // A mode change succeeds without setting anything, whereas the two explicit setups below
    // report that they are not implemented.
    EXPECT_EQ(backend.updateImplicitSettings(settings, kGps, "BNC"), 0);
    EXPECT_EQ(backend.setupFrequency(settings, kGps, "BNC", hz(700), &property), ERR_FUNCTION_NOT_IMPLEMENTED);
    EXPECT_EQ(backend.setupContinuousOut(settings, kGps, "BNC"), ERR_FUNCTION_NOT_IMPLEMENTED);
    EXPECT_TRUE(fx.recorded.calls().empty());
}

} // namespace sync_out_cc2_test
