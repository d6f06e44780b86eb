/*
 * Checks the timing v3 backend, which drives sync outputs from the board's internal signals. The
 * fixture loads a property document that assigns signals to connectors, and the tests then set
 * connector records, signal routes and frequency properties before calling the backend. Dividers
 * and StartSync are expected on the signal the document names, the start condition on the board's
 * acquisition properties. The start condition depends on the stored records of all three
 * connectors and on both routes, so those tests must prepare them first.
 */
#include "qorin_api/model/result_codes/api_error_code.h"
#include "qorin_api/top_level_api/sync_out/sync_out_backend_timing_v3_compatible.h"
#include "qorin_api/top_level_api/sync_out/test/sync_out_test_fixture.h"

#include <boost/rational.hpp>
#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <string>
#include <vector>

namespace sync_out_timing_v3_test {

using namespace sync_out_test;
using sync_out::SyncOutBackendTimingV3Compatible;
using Texts = std::vector<std::string>;

// Route sources used as "Low" and "High"; the start condition names an internal signal only while
// both routes hold the first.
constexpr uint32_t kLow = 240;
constexpr uint32_t kHigh = 241;

// The property document names the internal signal of each connector for sync-in GPS and the
// sync-out mode "Frequency": AUX none, RJ45 1, BNC 0, plus malformed ones under "PPS".
constexpr const char* kDocument = R"(<AcquisitionProperties><AcqProp><SyncSettings><SyncIn>
  <Mode Mode="GPS"><SyncOut>
    <AUX><Mode Mode="Frequency"><DefaultSettings/></Mode></AUX>
    <RJ45><Mode Mode="Frequency"><DefaultSettings><UsedIntSig>1</UsedIntSig></DefaultSettings></Mode></RJ45>
    <BNC><Mode Mode="Frequency"><DefaultSettings><UsedIntSig>0</UsedIntSig></DefaultSettings></Mode>
         <Mode Mode="PPS"><DefaultSettings><UsedIntSig>1x</UsedIntSig></DefaultSettings></Mode>
         <Mode Mode="ACQRun"><DefaultSettings><UsedIntSig>+1</UsedIntSig></DefaultSettings></Mode></BNC>
  </SyncOut></Mode>
</SyncIn></SyncSettings></AcqProp></AcquisitionProperties>)";

class SyncOutTimingV3 : public ::testing::Test {
protected:
    // fx is already constructed when this body runs, so board 0 exists and can take the document.
    SyncOutTimingV3()
    {
        auto doc = std::make_shared<pugi::xml_document>();
        doc->load_string(kDocument);
        fx.board().setPropertyDoc(doc);
    }

    // Connector records: mode "Frequency", continuous as given.
    void connectors(int aux, int rj45, int bnc)
    {
        const std::pair<const char*, int> each[] = {{"AUX", aux}, {"RJ45", rj45}, {"BNC", bnc}};
        for (const auto& [name, continuous] : each) {
            // These are the board's stored records. determineStartCondition gets only a board
            // number and reads its connectors from there, so a local settings struct would have no
            // effect on it.
            BOARD_ACQUISITION_SYNC_OUT_PROP& s = fx.connector(name);
            s.mode = kFrequency;
            s.ContinuousOutput = continuous;
        }
    }
    void routes(uint32_t start, uint32_t sync)
    {
        fx.acq().SigRoute[kSigRouteAcqStart].Source = start;
        fx.acq().SigRoute[kSigRouteAcqSync].Source = sync;
    }

    SyncOutBoard fx;
    SyncOutBackendTimingV3Compatible backend {0};
};

TEST_F(SyncOutTimingV3, UsedIntSigIsTheWholeSignedNumberOfTheDocument)
{
    struct Case {
        int syncIn, mode;
        const char* connector;
        int expected;
    };
    // 0 is a real signal number, which is why -1 marks "none". "+1" reads as 1, but "1x" is no
    // number because the whole text has to be one. An unknown connector, an empty name and modes
    // absent from the document all end in -1 as well.
    const Case cases[] = {
        {kGps, kFrequency, "RJ45", 1}, {kGps, kFrequency, "bnc", 0}, {kGps, kFrequency, "AUX", -1},
        {kGps, 1, "BNC", -1},          {kGps, 2, "BNC", 1},          {2, kFrequency, "BNC", -1},
        {kGps, kFrequency, "LBR", -1}, {kGps, kFrequency, "", -1},   {kGps, 99, "BNC", -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SyncOutBackendTimingV3Compatible::getUsedIntSig(0, c.syncIn, c.mode, c.connector), c.expected)
            << c.syncIn << " " << c.mode << " " << c.connector;
}

TEST_F(SyncOutTimingV3, ActualFrequencyIsTheNumeratorOverTheRoundedSteps)
{
    struct Case {
        const char* numerator;
        RationalScalar wanted, actual;
    };
    // The step count is numerator / wanted, rounded. 10000000 / 3 rounds to 3333333 steps, and
    // 1000 / 300 to 3, so the real output is 1000/3 Hz instead of 300. 1000 / 2000 is exactly half
    // a step.
    const Case cases[] = {
        {"10000000", hz(3), hz(10000000, 3333333)},
        {"1000", hz(300), hz(1000, 3)},
        {"1000", hz(250), hz(250)},
        {"1000", hz(2000), hz(1000)}, // half a step rounds up to one
    };
    for (const Case& c : cases) {
        const Prop::Property& property = fx.frequencyProperty("BNC", "Frequency", c.numerator);
        const RationalScalar actual = backend.calculateActualFrequency(&property, c.wanted);
        EXPECT_EQ(actual.value(), c.actual.value()) << c.numerator;
        EXPECT_EQ(actual.unit(), c.actual.unit());
    }
    // Steps that round to 0 raise the zero-denominator error; without a numerator the wanted value stands.
    const Prop::Property& property = fx.frequencyProperty("BNC", "Frequency", "1000");
    // 1000 / 2001 lies just below half a step, rounds to 0 and leaves nothing to divide by.
    EXPECT_THROW(backend.calculateActualFrequency(&property, hz(2001)), boost::bad_rational);
    const Prop::Property& bare = fx.frequencyProperty("AUX", "Frequency");
    EXPECT_EQ(backend.calculateActualFrequency(&bare, hz(7)).value(), Rational(7));
}

TEST_F(SyncOutTimingV3, FrequencyProgramsTheInternalSignalsDivider)
{
    struct Case {
        const char* numerator;
        RationalScalar frequency;
        Texts sets;
    };
    // "Divider" is the step count less one, and "DivHigh" is half of "Divider" with halves rounded
    // up. 1000 / 250 = 4 steps give 3 and 1.5, rounded to 2; 6 steps give 5 and 2.5, rounded to 3.
    // For 300 Hz the 3.33 steps are first rounded to 3.
    const Case cases[] = {
        {"10000000", hz(3), {"Divider=3333332", "DivHigh=1666666"}},
        {"1000", hz(250), {"Divider=3", "DivHigh=2"}},
        {"1000", hz(1000, 6), {"Divider=5", "DivHigh=3"}},
        {"1000", hz(300), {"Divider=2", "DivHigh=1"}},
    };
    BOARD_ACQUISITION_SYNC_OUT_PROP& rj45 = fx.connector("RJ45");
    // The settings are the only argument that carries the sync-out mode, and the document lists a
    // signal for RJ45 under "Frequency" alone.
    rj45.mode = kFrequency;
    for (const Case& c : cases) {
        fx.recorded.clear();
        const Prop::Property& property = fx.frequencyProperty("RJ45", "Frequency", c.numerator);
        EXPECT_EQ(backend.setupFrequency(rj45, kGps, "RJ45", c.frequency, &property), 0);
        EXPECT_EQ(fx.sets(), c.sets) << c.numerator;
        for (const Call& call : fx.recorded.calls()) {
            EXPECT_EQ(call.type, 47) << "IntSig";
            // The item is the signal number the document gives RJ45, not a number of the
            // connector.
            EXPECT_EQ(call.item, 1);
        }
    }
}

TEST_F(SyncOutTimingV3, FrequencyFailuresAnswerInternalErrorAndWarningsPassOn)
{
    BOARD_ACQUISITION_SYNC_OUT_PROP& rj45 = fx.connector("RJ45");
    rj45.mode = kFrequency;
    const Prop::Property& property = fx.frequencyProperty("RJ45", "Frequency", "1000");
    fx.recorded.setResult("DivHigh", -3);
    // A negative result is a warning and reaches the caller unchanged.
    EXPECT_EQ(backend.setupFrequency(rj45, kGps, "RJ45", hz(250), &property), -3);
    fx.recorded.setResult("Divider", 193001);
    // A positive result is an error and is replaced by ERR_INTERNAL_ERROR; the warning still
    // planted on "DivHigh" does not hide it.
    EXPECT_EQ(backend.setupFrequency(rj45, kGps, "RJ45", hz(250), &property), ERR_INTERNAL_ERROR);

    fx.recorded.clear();
    const Prop::Property& noNumerator = fx.frequencyProperty("BNC", "Frequency");
    EXPECT_EQ(backend.setupFrequency(rj45, kGps, "RJ45", hz(250), &noNumerator), ERR_INTERNAL_ERROR);
    // A connector without internal signal (AUX) never reaches a target text.
    BOARD_ACQUISITION_SYNC_OUT_PROP& aux = fx.connector("AUX");
    aux.mode = kFrequency;
    // The property is valid here, so the refusal comes from the missing internal signal alone.
    EXPECT_EQ(backend.setupFrequency(aux, kGps, "AUX", hz(250), &property), ERR_INTERNAL_ERROR);
    EXPECT_EQ(backend.setupContinuousOut(aux, kGps, "AUX"), ERR_INTERNAL_ERROR);
    // Without a frequency updateImplicitSettings answers 0 and does nothing, so one is needed to
    // reach the refusal.
    aux.Frequency = hz(250);
    EXPECT_EQ(backend.updateImplicitSettings(aux, kGps, "AUX"), ERR_INTERNAL_ERROR);
    EXPECT_TRUE(fx.recorded.calls().empty());
}

TEST_F(SyncOutTimingV3, StartConditionIsTheFirstContinuousConnectorWhileBothRoutesAreLow)
{
    struct Case {
        uint32_t start, sync;
        int aux, rj45, bnc;
        const char* expected;
    };
    // The order of the search is AUX, RJ45, BNC. In the third case AUX outputs continuously but
    // has no signal, so the search goes on to BNC instead of ending in "False".
    const Case cases[] = {
        {kLow, kLow, 0, 1, 1, "IntSig1"}, // RJ45 before BNC
        {kLow, kLow, 0, 0, 1, "IntSig0"},
        {kLow, kLow, 1, 0, 1, "IntSig0"}, // AUX names no internal signal: not a candidate
        {kLow, kLow, 0, 0, 0, "False"},
        {kLow, kHigh, 0, 1, 1, "False"},
        {kHigh, kLow, 1, 1, 1, "False"},
    };
    for (const Case& c : cases) {
        connectors(c.aux, c.rj45, c.bnc);
        routes(c.start, c.sync);
        EXPECT_EQ(SyncOutBackendTimingV3Compatible::determineStartCondition(0), c.expected)
            << c.start << " " << c.sync << " " << c.aux << c.rj45 << c.bnc;
    }
}

TEST_F(SyncOutTimingV3, ModeChangeSetsDividerStartSyncAndStartCondition)
{
    connectors(0, 1, 0);
    routes(kLow, kLow);
    fx.frequencyProperty("RJ45", "Frequency", "1000");
    BOARD_ACQUISITION_SYNC_OUT_PROP& rj45 = fx.connector("RJ45");
    EXPECT_EQ(backend.updateImplicitSettings(rj45, kGps, "RJ45"), 0) << "no frequency yet";
    EXPECT_TRUE(fx.recorded.calls().empty());

    rj45.Frequency = hz(250);
    EXPECT_EQ(backend.updateImplicitSettings(rj45, kGps, "RJ45"), 0);
    // StartSync is the inverse of ContinuousOutput: RJ45 outputs continuously, so it is "False",
    // and the same connector supplies the start condition.
    EXPECT_EQ(fx.sets(), (Texts {"Divider=3", "DivHigh=2", "StartSync=False", "StartCondition=IntSig1"}));
    // The start condition belongs to the board and is set on the acquisition properties, whereas
    // the sets before it concern one internal signal.
    EXPECT_EQ(fx.recorded.calls().back().type, 36) << "AcqProp";

    // Every step is made; the last error wins.
    fx.recorded.clear();
    // RJ45 was the only continuous connector, so turning it off flips StartSync to "True" and
    // leaves no signal for the start condition.
    rj45.ContinuousOutput = 0;
    fx.recorded.setResult("Divider", 193001);
    fx.recorded.setResult("StartCondition", 193002);
    // The failed "Divider" stops neither "DivHigh" nor the later steps, and the error of the final
    // step replaces the earlier one.
    EXPECT_EQ(backend.updateImplicitSettings(rj45, kGps, "RJ45"), 193002);
    EXPECT_EQ(fx.sets(), (Texts {"Divider=3", "DivHigh=2", "StartSync=True", "StartCondition=False"}));
}

TEST_F(SyncOutTimingV3, ContinuousOutputSetsStartSyncAndTheStartCondition)
{
    connectors(0, 0, 1);
    routes(kLow, kLow);
    // The stored record is passed in, so the continuous flag behind StartSync and the one the
    // start condition looks up are the same.
    BOARD_ACQUISITION_SYNC_OUT_PROP& bnc = fx.connector("BNC");
    EXPECT_EQ(backend.setupContinuousOut(bnc, kGps, "BNC"), 0);
    // No divider is set: changing the continuous output leaves the frequency of the signal alone.
    EXPECT_EQ(fx.sets(), (Texts {"StartSync=False", "StartCondition=IntSig0"}));
    // The document gives BNC signal 0, so 0 must be accepted as a target number and not taken for
    // a missing one.
    EXPECT_EQ(fx.recorded.calls().front().item, 0);
}

} // namespace sync_out_timing_v3_test
