/*
 * Checks how ResetAcqPropDefaults fills a board's stored acquisition settings from the Default
 * attributes in its property tree, and how SetDefaultAcqCtrl and the OperationMode setter apply
 * the default routing of a role. The reset tests plant distinct values in the properties, run the
 * reset and read the record back, partly through tables of accessors. The routing tests fill the
 * role tables and then look either at the recorded setter calls or at what the real property table
 * stored. Both fixtures build on AcqBoardTree, which supplies board 0 with its record and tree;
 * the reset fixture also swaps the UTC clock and puts the previous one back.
 */
#include "qorin_api/top_level_api/parameters/acq/acq_defaults.h"

#include "acq_row_test_support.h"
#include "acq_test_fixture.h"
#include "qorin_api/low_level_api/buffers/acq_buffer.h"
#include "qorin_api/low_level_api/enclosure_mgr/qorin_enclosure_mgr.h"
#include "qorin_api/testing/recording_prop_handlers.h"
#include "qorin_api/top_level_api/parameters/acq/acq_default_readers.h"
#include "qorin_api/top_level_api/parameters/acq/acq_prop_tables.h"
#include "qorin_api/top_level_api/parameters/acq/acq_setters.h"
#include "qorin_api/model/result_codes/api_error_code.h"
#include "qorin_api/units/unit_table.h"

#include <boost/date_time/gregorian/gregorian_types.hpp>
#include <boost/date_time/posix_time/posix_time_types.hpp>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace acq_defaults_test {

using namespace acq_test;
using ::testing::ElementsAre;

// Differs from all the codes planted below (1 to 33, 77, 0x101 and 100 upwards), so it can't pass
// for an expected value.
constexpr uint32_t kFiller = 0xDEADu;

// Board 0 with its tree and a fixed clock (2024-01-01 00:00:05.25 UTC).
class AcqDefaultsReset : public ::testing::Test, public AcqBoardTree {
protected:
    // setUtcClock hands back the clock it replaces. Keeping that one lets the destructor undo the
    // change, so that later tests in the same process don't run on the fixed time.
    AcqDefaultsReset()
    {
        previousClock = acq::setUtcClock([] {
            // The quarter second is added separately because the three-argument time_duration
            // takes whole hours, minutes and seconds.
            return boost::posix_time::ptime(boost::gregorian::date(2024, 1, 1),
                                            boost::posix_time::time_duration(0, 0, 5) +
                                                boost::posix_time::microseconds(250000));
        });
    }
    ~AcqDefaultsReset() override { acq::setUtcClock(previousClock); }

    // A property whose default is the second element, so that a reader taking the first
    // element, or an "ID" in place of the position, shows.
    void code(Prop::Property& p, uint32_t value)
    {
        words(p, {kFiller, value});
        setAttribute(p, "Default", "1");
    }
    // The same arrangement for floats. The first element, -1, differs from the planted defaults,
    // which are 0.5 and 1000 upwards.
    void number(Prop::Property& p, float value)
    {
        floats(p, {-1.0F, value});
        setAttribute(p, "Default", "1");
    }

    // Marks the sync records so that the sync defaults show in them.
    void markSyncRecords(QorinDeviceRecord& r)
    {
        // Nonzero start values let a test tell a field the reset overwrote from one it left alone:
        // SyncIn is expected to become not used, while Bnc.mode keeps its 1.
        r.m_sync_settings.SyncIn.mode = 2;
        r.m_sync_settings.SyncIn.Protocol = 1;
        r.m_sync_settings.Bnc.mode = 1;
    }

    // The clock in force before the fixture was built.
    acq::UtcClock previousClock;
};

// One setting stored as a 32-bit code: where its property sits in the tree and how to read the
// stored value back. An accessor is used instead of a member pointer because the values don't all
// live in AcqProp; the two resolutions sit in m_sample_rates.
struct CodeField {
    const char* group; // "Timing" for a child of "AcqProp"/"Timing"
    const char* name;
    // Takes the record as an argument, so the static tables hold no reference to a fixture that is
    // gone after its test.
    std::function<uint32_t(const QorinDeviceRecord&)> stored;
};

// The float counterpart, kept apart because the fallback differs as well: a missing default gives
// kNotUsedFloat here and kNotUsedCode for the codes.
struct FloatField {
    const char* group;
    const char* name;
    std::function<float(const QorinDeviceRecord&)> stored;
};

// Builds an accessor without captures for one member of AcqProp. The lambda returns the member's
// own type and std::function converts it to uint32_t or float. Undefined again after the two
// tables, so the name doesn't reach the tests.
#define ACQ_FIELD(member) [](const QorinDeviceRecord& r) { return r.m_acq.AcqProp.member; }

// The order of the entries carries the expected values. A test counts up while it plants the
// defaults and counts again while it checks, so both loops must walk the same sequence: entry 0
// gets 100 and ResolutionAI, entry 3, gets 103. A new entry needs no number of its own.
const std::vector<CodeField>& codeFields()
{
    // Built at the first call and kept until the program ends, so the returned reference stays
    // valid.
    static const std::vector<CodeField> fields {
        {"AcqProp", "OverSampling", ACQ_FIELD(OverSampling)},
        {"AcqProp", "SampleRateDivider", ACQ_FIELD(SampleRateDivider)},
        {"AcqProp", "StartCounter", ACQ_FIELD(StartCounter)},
        {"AcqProp", "ResolutionAI", [](const QorinDeviceRecord& r) { return r.m_sample_rates[0].resolution; }},
        {"AcqProp", "ResolutionAO", [](const QorinDeviceRecord& r) { return r.m_sample_rates[1].resolution; }},
        {"AcqProp", "OperationMode", ACQ_FIELD(OperationMode)},
        {"AcqProp", "ExtTrigger", ACQ_FIELD(ExtTrigger)},
        {"AcqProp", "ExtClk", ACQ_FIELD(ExtClk)},
        {"AcqProp", "StartCondition", ACQ_FIELD(StartCondition)},
        {"AcqProp", "DMABuffer0Enabled", ACQ_FIELD(DMABuffer0Enabled)},
        {"AcqProp", "ClockSelect", ACQ_FIELD(ClockSelect)},
        {"Timing", "TimeSource", ACQ_FIELD(TimeSource)},
        {"Timing", "OptionIrig", ACQ_FIELD(OptionIrig)},
        {"Timing", "OptionGPS", ACQ_FIELD(OptionGPS)},
        {"Timing", "OptionExtClkSrc", ACQ_FIELD(OptionExtClkSrc)},
        {"Timing", "IrigOut", ACQ_FIELD(IrigOut)},
        {"Timing", "Enable", ACQ_FIELD(Enable)},
    };
    return fields;
}

// Counted in the same way from 1000. Whole numbers of this size are exact in a float, so the
// checks can compare with EXPECT_EQ. SampleRate gets 1001 and is read from m_sample_rates[0];
// OutputSampleRate gets 1002 and is read from m_sample_rates[1].
const std::vector<FloatField>& floatFields()
{
    static const std::vector<FloatField> fields {
        {"AcqProp", "SystemClk", ACQ_FIELD(SystemClk)},
        {"AcqProp", "SampleRate", [](const QorinDeviceRecord& r) { return r.m_sample_rates[0].rate; }},
        {"AcqProp", "OutputSampleRate", [](const QorinDeviceRecord& r) { return r.m_sample_rates[1].rate; }},
        {"AcqProp", "FilterExtClk", ACQ_FIELD(FilterExtClk)},
        {"AcqProp", "FilterExtTrg", ACQ_FIELD(FilterExtTrg)},
        {"Timing", "OptionGPSUart", ACQ_FIELD(OptionGPSUart)},
        {"Timing", "OptionExtClkDiv", ACQ_FIELD(OptionExtClkDiv)},
        {"Timing", "PropCoeff", ACQ_FIELD(PropCoeff)},
        {"Timing", "IntCoeff", ACQ_FIELD(IntCoeff)},
        {"Timing", "ControlValue", ACQ_FIELD(ControlValue)},
        {"Timing", "DelayComp", ACQ_FIELD(DelayComp)},
    };
    return fields;
}

#undef ACQ_FIELD

// Gives each listed property a different default, so that a value landing in the wrong field fails
// under that field's name.
TEST_F(AcqDefaultsReset, EverySettingTakesTheDefaultOfItsProperty)
{
    markSyncRecords(record());
    // The 17 codes run from 100 to 116 and the 11 floats from 1000 to 1010, so the two groups
    // don't overlap.
    uint32_t nextCode = 100;
    for (const CodeField& f : codeFields())
        code(std::string(f.group) == "Timing" ? timingProp(f.name) : acqProp(f.name), nextCode++);
    float nextNumber = 1000.0F;
    for (const FloatField& f : floatFields())
        number(std::string(f.group) == "Timing" ? timingProp(f.name) : acqProp(f.name), nextNumber++);
    // Looked up by name, so the test doesn't depend on how the unit table numbers its units.
    const int32_t seconds = unitCodeFromName("sec");
    // Two ways to supply a unit: StartDelay has a plain float and takes the unit from its Unit
    // attribute, while CorrLimit carries the unit inside its Scalar element. Both must end up with
    // the code for seconds.
    number(acqProp("StartDelay"), 0.5F);
    setAttribute(acqProp("StartDelay"), "Unit", "sec");
    timingProp("CorrLimit").getElements().emplace_back(ValueVariant(Scalar {2.0F, seconds}));
    setAttribute(timingProp("CorrLimit"), "Default", "0");
    // This value comes from an attribute of IrigOut and goes to IrigOutDelayComp. The Timing
    // property that is also called DelayComp has a field of its own and was given a different
    // default above.
    setAttribute(timingProp("IrigOut"), "DelayComp", "1.5e-6");
    // Starts nonzero, so the zeros expected below show that the reset cleared it.
    acq().AcqProp.AcqStartTimeUnix = {7, 8};

    ASSERT_EQ(ResetAcqPropDefaults(0), ERR_NONE);

    nextCode = 100;
    for (const CodeField& f : codeFields())
        EXPECT_EQ(f.stored(record()), nextCode++) << f.name;
    nextNumber = 1000.0F;
    for (const FloatField& f : floatFields())
        EXPECT_EQ(f.stored(record()), nextNumber++) << f.name;
    const BOARD_ACQUISITION_PROP& p = acq().AcqProp;
    EXPECT_EQ(p.StartDelay.value, 0.5F);
    EXPECT_EQ(p.StartDelay.unit, seconds);
    EXPECT_EQ(p.CorrLimit.value, 2.0F);
    EXPECT_EQ(p.CorrLimit.unit, seconds);
    EXPECT_EQ(p.IrigOutDelayComp, 1.5e-6F);
    // The reserved word is filled with the not-used code as well, although nothing was planted for
    // it.
    EXPECT_EQ(p.Reserved31, kNotUsedCode);

    // The fixed clock, 2024-01-01 00:00:05.25 UTC.
    EXPECT_EQ(p.SystemTimeYear, 2024.0F);
    // Days count from 1, so 1 January is day 1 and not 0.
    EXPECT_EQ(p.SystemTimeDay, 1.0F);
    EXPECT_EQ(p.SystemTimeSec, 5.0F);
    EXPECT_EQ(p.Reserved22, kNotUsedCode);
    // The quarter second of the clock doesn't reach SubSec, which is set to 0. It shows in the
    // Unix time instead, as 250000000 nanoseconds.
    EXPECT_EQ(p.SystemTimeSubSec, 0.0F);
    // Midnight of 2024-01-01 UTC is 1704067200 in Unix time; the clock's five seconds make it
    // 1704067205.
    EXPECT_EQ(p.SystemTimeUnix.seconds, 1704067205);
    EXPECT_EQ(p.SystemTimeUnix.nanoseconds, 250000000);
    EXPECT_EQ(p.AcqStartTimeUnix.seconds, 0);
    EXPECT_EQ(p.AcqStartTimeUnix.nanoseconds, 0);

    // Without "SyncIn" in the document the sync-in mode becomes not used and the connectors
    // stay as they were.
    EXPECT_EQ(record().m_sync_settings.SyncIn.mode, kNotUsedCode);
    EXPECT_EQ(record().m_sync_settings.SyncIn.Protocol, kNotUsedCode);
    EXPECT_EQ(record().m_sync_settings.Bnc.mode, 1u);
    // One reset raises all four change flags, even though no signal route or IntSig default was
    // planted here.
    EXPECT_EQ(acq().AcqSettingsChanged, 1);
    EXPECT_EQ(acq().SigRouteChanged, 1);
    EXPECT_EQ(acq().IntSig0Changed, 1);
    EXPECT_EQ(acq().IntSig1Changed, 1);
}

// Whatever the record held before, an empty document leaves only the not-set values.
TEST_F(AcqDefaultsReset, MissingDefaultsGiveTheNotSetValues)
{
    AcqStoredSettings& a = acq();
    // The ones differ from both expected results, 0 in the byte fields and kNotUsedCode in the
    // words, so a field the reset skipped can't pass by chance.
    for (SigRouteEntry& route : a.SigRoute)
        route = {1, 1, 1};
    a.IntSig[1] = {1, 1, 1, 1, 1, 1, 1};
    a.FreqOut[0] = {1, 1, 1, 1, 1, 1, 1};
    a.AcqProp.IrigOutDelayComp = 3.0F;

    ASSERT_EQ(ResetAcqPropDefaults(0), ERR_NONE);

    for (const CodeField& f : codeFields())
        EXPECT_EQ(f.stored(record()), kNotUsedCode) << f.name;
    for (const FloatField& f : floatFields())
        EXPECT_EQ(f.stored(record()), kNotUsedFloat) << f.name;
    // The unit has to be cleared together with the value; otherwise a not-used value would keep
    // the unit of an earlier setting.
    for (const Scalar s : {a.AcqProp.StartDelay, a.AcqProp.CorrLimit}) {
        EXPECT_EQ(s.value, kNotUsedFloat);
        EXPECT_EQ(s.unit, UNIT_INVALID);
    }
    // The exception among the floats: without its attribute it falls back to 0 and not to
    // kNotUsedFloat.
    EXPECT_EQ(a.AcqProp.IrigOutDelayComp, 0.0F);
    for (size_t i = 0; i < kSigRouteCount; ++i) {
        EXPECT_EQ(a.SigRoute[i].Source, kNotUsedCode) << i;
        EXPECT_EQ(a.SigRoute[i].Inverted, 0) << i << ": the low byte of PARAM_NOT_USED";
        EXPECT_EQ(a.SigRoute[i].GlitchFilt, kNotUsedCode) << i;
    }
    const IntSigEntry& s = a.IntSig[1];
    EXPECT_EQ(s.Source, kNotUsedCode);
    EXPECT_EQ(s.Divider, kNotUsedCode);
    // The byte fields can't hold the whole not-used code and read 0, the same as a default of 0.
    // Only a word field such as Source shows that the default was missing.
    EXPECT_EQ(s.Inverted_Input, 0);
    EXPECT_EQ(s.StartSync, 0);
    EXPECT_EQ(a.FreqOut[0].ClkNum, kNotUsedCode);
    EXPECT_EQ(a.FreqOut[0].Inverted, 0);
}

// Ties each group name to its index in SigRoute by giving each group its own Source. The numbered
// families are sampled by one or two members, for example TRIG7 at kSigRouteTrig + 7 and both ends
// of ExtSync, 00 and 31.
TEST_F(AcqDefaultsReset, SignalGroupsByTheirNames)
{
    struct Route {
        const char* group;
        size_t index;
    };
    const std::vector<Route> routes {
        {"AcqClk", kSigRouteAcqClk},       {"AcqStart", kSigRouteAcqStart},   {"AcqSync", kSigRouteAcqSync},
        {"AUX", kSigRouteAux},             {"StarHub", kSigRouteStarHub},     {"IRIG_IO", kSigRouteIrigIo},
        {"CLK1OUT", kSigRouteClk1Out},     {"TRIG7", kSigRouteTrig + 7},      {"TRIG_IN0", kSigRouteTrigIn},
        {"TRIG_OUT3", kSigRouteTrigOut + 3}, {"SYNC_OUT7", kSigRouteSyncOut + 7}, {"Star12", kSigRouteStar + 12},
        {"LBR5", kSigRouteLbr + 5},        {"ExtSync00", kSigRouteExtSync},   {"ExtSync31", kSigRouteExtSync + 31},
    };
    // Counts up in the order of the list: AcqClk gets 1 and TRIG7, the eighth entry, gets 8. The
    // check after the reset counts the same way.
    uint32_t source = 1;
    for (const Route& r : routes) {
        code(group(r.group, "Source"), source++);
        code(group(r.group, "Inverted"), 0x101); // only the low byte is kept
        code(group(r.group, "GlitchFilt"), 1);
    }
    code(group("ExtSync5", "Source"), 77); // one digit: not a group of the reset
    const std::vector<const char*> intSigFields {"Source", "Inverted", "GlitchFilt", "Divider",
                                                 "DivHigh", "Inverted_Input", "StartSync"};
    // IntSig1 takes 20 to 26 and FreqOut0 goes on with 27 to 33, in the order of the two name
    // lists, so reordering a list changes the numbers expected below. All of them fit in a byte,
    // so the byte fields keep them whole.
    uint32_t value = 20;
    for (const char* name : intSigFields)
        code(group("IntSig1", name), value++);
    const std::vector<const char*> freqOutFields {"TrigSource", "Inverted", "Divider", "ClkInterval",
                                                  "ClkDenom", "ClkNum", "ContinuousOutput"};
    for (const char* name : freqOutFields)
        code(group("FreqOut0", name), value++);

    ASSERT_EQ(ResetAcqPropDefaults(0), ERR_NONE);

    source = 1;
    for (const Route& r : routes) {
        const SigRouteEntry& e = acq().SigRoute[r.index];
        EXPECT_EQ(e.Source, source++) << r.group;
        EXPECT_EQ(e.Inverted, 1) << r.group;
        EXPECT_EQ(e.GlitchFilt, 1u) << r.group;
    }
    // The 77 planted under the one-digit name must not turn up in slot 5, whose group name has two
    // digits.
    EXPECT_EQ(acq().SigRoute[kSigRouteExtSync + 5].Source, kNotUsedCode);
    const IntSigEntry& s = acq().IntSig[1];
    EXPECT_EQ(s.Source, 20u);
    EXPECT_EQ(s.Inverted, 21);
    EXPECT_EQ(s.GlitchFilt, 22u);
    EXPECT_EQ(s.Divider, 23u);
    EXPECT_EQ(s.DivHigh, 24u);
    EXPECT_EQ(s.Inverted_Input, 25);
    EXPECT_EQ(s.StartSync, 26);
    // IntSig0 was given nothing, so its entry shows that the values of IntSig1 didn't spill over.
    EXPECT_EQ(acq().IntSig[0].Source, kNotUsedCode);
    const FreqOutEntry& f = acq().FreqOut[0];
    EXPECT_EQ(f.TrigSource, 27u);
    EXPECT_EQ(f.Inverted, 28);
    EXPECT_EQ(f.Divider, 29u);
    EXPECT_EQ(f.ClkInterval, 30u);
    EXPECT_EQ(f.ClkDenom, 31u);
    EXPECT_EQ(f.ClkNum, 32u);
    EXPECT_EQ(f.ContinuousOutput, 33u);
}

// The board number is checked before anything is written. Board 0's record serves as the witness:
// its sync mode is still 2, its flag is down and its year is still 0.
TEST_F(AcqDefaultsReset, BoardNumberOutsideTheTableChangesNothing)
{
    markSyncRecords(record());
    for (const int board : {129, -1, 1000}) {
        EXPECT_EQ(ResetAcqPropDefaults(board), ERR_BOARD_NOT_FOUND) << board;
    }
    EXPECT_EQ(record().m_sync_settings.SyncIn.mode, 2u);
    EXPECT_EQ(acq().AcqSettingsChanged, 0);
    EXPECT_EQ(acq().AcqProp.SystemTimeYear, 0.0F);
}

// A board number without a board object still resets its record, all to the not-set values.
TEST_F(AcqDefaultsReset, BoardWithoutObjectFallsBackEverywhere)
{
    // Marked so that the last check can tell a skipped sync reset from one that ran and gave the
    // not-used code.
    markSyncRecords(table.record(5));
    ASSERT_EQ(ResetAcqPropDefaults(5), ERR_NONE);
    EXPECT_EQ(table.record(5).m_acq.AcqProp.OperationMode, kNotUsedCode);
    EXPECT_EQ(table.record(5).m_acq.SigRouteChanged, 1);
    EXPECT_EQ(table.record(5).m_sync_settings.SyncIn.mode, 2u) << "the sync records belong to board objects";
}

// Runs five resets on the same two buffers, so a value that is refused shows as the one left by
// the case before. The first case stores 64 and 64. From the second on, the size is 256 while the
// count stays at 64, because 256 is above the count's limit of 128.
TEST_F(AcqDefaultsReset, BlockDefaultsApplyWithinTheBufferLimits)
{
    record().m_base_model = 0x02000005;
    board().createAcqBuffers();
    ASSERT_EQ(board().getAcqBuffers().size(), 2U);
    // The expected numbers build on the earlier cases, so the order of the list is part of the
    // test. With {"2", "0"} the size default is element 0, which is 64; the 256 still found shows
    // that the size was not touched.
    struct Case {
        const char* countDefault;
        const char* sizeDefault;
        uint32_t count;
        uint32_t size;
    };
    // Elements: {64, 256, "abc"}; limits 1..128 for the count, 1..4096 for the size.
    const std::vector<Case> cases {
        {"0", "0", 64, 64},    // both within their limits
        {"1", "1", 64, 256},   // 256 blocks refused, the size taken
        {"1", "2", 64, 256},   // a size that is no number: nothing more
        {"2", "0", 64, 256},   // a count that is no number stops before the size
        {"3", "0", 64, 256},   // no default element: the same
    };
    for (int n = 0; n < 2; ++n) {
        const std::string name = "DMABuffer" + std::to_string(n);
        for (const char* property : {"BlockCount", "BlockSize"}) {
            Prop::Property& p = group(name, property);
            words(p, {64, 256});
            // Element 2 is text that is no number. With three elements in the list, a Default of
            // "3" points past its end.
            p.getElements().emplace_back(ValueVariant("abc"));
        }
        limits(group(name, "BlockCount"), "1", "128");
        limits(group(name, "BlockSize"), "1", "4096");
    }
    for (const Case& c : cases) {
        for (int n = 0; n < 2; ++n) {
            const std::string name = "DMABuffer" + std::to_string(n);
            setAttribute(group(name, "BlockCount"), "Default", c.countDefault);
            setAttribute(group(name, "BlockSize"), "Default", c.sizeDefault);
        }
        // The answer is ERR_NONE in all five cases: a block default that is refused or can't be
        // read doesn't fail the reset.
        ASSERT_EQ(ResetAcqPropDefaults(0), ERR_NONE);
        for (int n = 0; n < 2; ++n) {
            EXPECT_EQ(board().getAcqBuffer(n)->getBlockCount(), c.count) << c.countDefault << " buffer " << n;
            EXPECT_EQ(board().getAcqBuffer(n)->getBlockSize(), c.size) << c.sizeDefault << " buffer " << n;
        }
    }
}

// Board 0 as Master with ExtTrigger PosEdge and ExtClk False; the signal targets record what
// the role's routing sets.
class AcqDefaultAcqCtrl : public ::testing::Test, public AcqBoardTree {
protected:
    // Writes the codes straight into the record and not through the setters, so no routing is
    // applied while the fixture is being built.
    AcqDefaultAcqCtrl()
    {
        record().m_acq_prop_used = 1;
        acq().AcqProp.OperationMode = 1;
        acq().AcqProp.ExtTrigger = 1;
        acq().AcqProp.ExtClk = 0;
        // The mode list has 0 (Slave), 1 (Master) and 3. The missing 2 serves later as a role code
        // without a name.
        words(acqProp("OperationMode"), {0, 1, 3});
        words(acqProp("ExtTrigger"), {15, 1, 2});
    }

    Prop::Role& role(int code) { return tree->roles[code]; }
    // Puts one value under a group and a property name, either in the defaults of a role or in one
    // of its modes, replacing a value that is already there.
    static void entry(Prop::Mode& table, const char* group, const char* name, uint32_t value)
    {
        table.getProperties()[group]->getNamedElements()[name] = IDElement(ValueVariant(value));
    }
    // Turns each recorded call into "type:item name=value" in the order of the calls, so a single
    // ElementsAre checks target, value and sequence together. A Source for TRIG0 gives "42:0
    // Source=PLL_CLK".
    std::vector<std::string> calls() const
    {
        std::vector<std::string> texts;
        for (const auto& c : routes.calls())
            texts.push_back(std::to_string(c.type) + ":" + std::to_string(c.item) + " " + c.name + "=" + c.value);
        return texts;
    }

    // The signal keywords share the acquisition table's slot: this replaces it.
    qn_testing::RecordingPropHandlers routes {{42}};
};

// The key of a mode joins the names of the stored ExtTrigger and ExtClk with a bar, so the codes 1
// and 0 select "PosEdge|False". Four of the seven entries apply; those under another spelling,
// another edge or another role must leave no call.
TEST_F(AcqDefaultAcqCtrl, RoleDefaultsFirstThenTheExactModeEntry)
{
    Prop::Role& master = role(Prop::BoardRoleMaster);
    // The codes are handed to the setters as words: 13 arrives as PLL_CLK and 48 as EXT_CLK, while
    // 1 and 0 of a switch arrive as True and False.
    entry(master.defaults, "TRIG0", "Source", 13);
    entry(master.defaults, "AcqClk", "Inverted", 1);
    entry(master.defaults, "AcqClk", "GlitchFilt", 0);
    entry(master.modes["PosEdge|False"], "AcqClk", "Source", 48);
    entry(master.modes["posedge|false"], "TRIG1", "Source", 13); // differs in case only
    entry(master.modes["NegEdge|False"], "TRIG2", "Source", 13);
    entry(role(Prop::BoardRoleSlave).defaults, "TRIG3", "Source", 13);

    EXPECT_EQ(SetDefaultAcqCtrl(0), ERR_NONE);
    // Groups and properties in their table order (byte-wise).
    EXPECT_THAT(calls(), ElementsAre("51:0 GlitchFilt=False", "51:0 Inverted=True", "42:0 Source=PLL_CLK",
                                     "51:0 Source=EXT_CLK"));
}

TEST_F(AcqDefaultAcqCtrl, FailedEntriesDoNotStopTheOthers)
{
    Prop::Role& master = role(Prop::BoardRoleMaster);
    entry(master.defaults, "AcqClk", "GlitchFilt", 1);
    entry(master.defaults, "AcqClk", "Inverted", 0);
    entry(master.defaults, "AcqClk", "Source", 999); // a code without a name: set as ""
    entry(master.defaults, "TRIG0", "Divider", 4);   // a switch word kind without 4
    // Three different errors, so the answer tells which one was kept. Divider runs last and has no
    // error set, so its success must not wipe out the error of Source before it.
    routes.setResult("GlitchFilt", ERR_SET_VALUE);
    routes.setResult("Inverted", -1);
    routes.setResult("Source", ERR_PARAM_INVALID);

    EXPECT_EQ(SetDefaultAcqCtrl(0), ERR_PARAM_INVALID) << "the last error";
    EXPECT_THAT(calls(), ElementsAre("51:0 GlitchFilt=True", "51:0 Inverted=False", "51:0 Source=",
                                     "42:0 Divider="));
}

// Covers two ways of having no role, the not-used code and a code without a name. Both answer
// ERR_NONE and make no call, although Master has a default waiting.
TEST_F(AcqDefaultAcqCtrl, NothingAppliedWithoutARole)
{
    entry(role(Prop::BoardRoleMaster).defaults, "TRIG0", "Source", 13);
    acq().AcqProp.OperationMode = kNotUsedCode;
    EXPECT_EQ(SetDefaultAcqCtrl(0), ERR_NONE);
    acq().AcqProp.OperationMode = 2; // no name
    EXPECT_EQ(SetDefaultAcqCtrl(0), ERR_NONE);
    EXPECT_TRUE(routes.calls().empty());

    EXPECT_EQ(SetDefaultAcqCtrl(129), ERR_BOARD_NOT_FOUND);
    // A board number with a record but no board object: its role needs the tree.
    table.record(3).m_acq.AcqProp.OperationMode = 0;
    EXPECT_EQ(SetDefaultAcqCtrl(3), ERR_INTERNAL_ERROR);
}

// Through the real acquisition table the mode entry, applied after the role's defaults, is
// what stays stored.
TEST(AcqDefaultAcqCtrl_Stored, ModeEntryOverridesTheRoleDefault)
{
    AcqBoardTree board;
    // Installs the real setters, so the values land in the record and not in a recorder. Declared
    // after the board and therefore destroyed before it.
    ScopedPropHandlerTable acqTable {36, AcqPropTable};
    board.record().m_acq_prop_used = 1;
    board.acq().AcqProp.OperationMode = 1;
    // The mode key also needs ExtClk at 0 for its "False" part; the test relies on the fresh
    // record for that.
    board.acq().AcqProp.ExtTrigger = 1;
    // Both values are allowed for Source, so which one remains depends on the order of application
    // and not on a refusal.
    words(board.group("TRIG0", "Source"), {13, 49});
    Prop::Role& master = board.tree->roles[Prop::BoardRoleMaster];
    master.defaults.getProperties()["TRIG0"]->getNamedElements()["Source"] = IDElement(ValueVariant(13u));
    master.modes["PosEdge|False"].getProperties()["TRIG0"]->getNamedElements()["Source"] =
        IDElement(ValueVariant(49u));
    EXPECT_EQ(SetDefaultAcqCtrl(0), ERR_NONE);
    EXPECT_EQ(board.acq().SigRoute[kSigRouteTrig].Source, 49u);
    EXPECT_EQ(board.acq().SigRouteChanged, 1);

    // A refused value is logged and answered; the entries after it still apply.
    master.defaults.getProperties()["AcqClk"]->getNamedElements()["Source"] = IDElement(ValueVariant(13u));
    // Cleared so that the 49 below must come from the second run. AcqClk sorts before TRIG0, so
    // its refusal comes first and the 49 shows that the run went on.
    board.acq().SigRoute[kSigRouteTrig].Source = 0;
    EXPECT_NE(SetDefaultAcqCtrl(0), ERR_NONE) << "AcqClk has no Source property";
    EXPECT_EQ(board.acq().SigRoute[kSigRouteTrig].Source, 49u);
}

// The role's text setter: stored, flagged, and the role's routing applied
// every time, also for the stored role.
TEST_F(AcqDefaultAcqCtrl, OperationModeAppliesTheRoutingOfTheNewRole)
{
    // Each role has one entry, so a single call per setting shows that one role's table was
    // applied and not both.
    entry(role(Prop::BoardRoleSlave).defaults, "TRIG0", "Source", 13);
    entry(role(Prop::BoardRoleMaster).defaults, "TRIG1", "Source", 13);
    EXPECT_EQ(acq_rows::setter(AcqPropTable, "OperationMode")(0, 0, "slave"), ERR_NONE);
    EXPECT_EQ(acq().AcqProp.OperationMode, 0u);
    EXPECT_EQ(acq().AcqSettingsChanged, 1);
    EXPECT_EQ(acq_rows::setter(AcqPropTable, "OperationMode")(0, 0, "Slave"), ERR_NONE);
    EXPECT_THAT(calls(), ElementsAre("42:0 Source=PLL_CLK", "42:0 Source=PLL_CLK"));

    routes.setResult("Source", ERR_PARAM_INVALID);
    BOARD_ACQUISITION_PROP request;
    request.OperationMode = 1;
    // A routing error doesn't undo the change: a caller that gets one must reckon with the new
    // mode already being in the record.
    EXPECT_EQ(SetBoardOperationMode(0, 0, request), ERR_PARAM_INVALID) << "the routing's answer";
    EXPECT_EQ(acq().AcqProp.OperationMode, 1u) << "stored before the routing";
}

// Timing is accepted only in the star-hub slot, which is the hub's slot less the enclosure's
// offset: 7 - 2 = 5, so slot 5 passes and slot 4 is refused.
TEST_F(AcqDefaultAcqCtrl, OperationModeRefusals)
{
    // The destructor runs on any way out of the test, so the enclosure manager doesn't outlive it.
    struct EnclosureMgrLife {
        EnclosureMgrLife() { QorinEnclosureMgr::CreateInstance(); }
        ~EnclosureMgrLife() { QorinEnclosureMgr::DestroyInstance(); }
    } life;
    QorinEnclosureMgr& enclosures = *QorinEnclosureMgr::instance();
    enclosures.setEnclosureCount(1);
    enclosures.getEnclosure(0).setStarHubSlot(7);
    enclosures.getEnclosure(0).setSlotNoOffset(2);
    struct Case {
        const char* text;
        int32_t enclosure;
        int32_t slot;
        // The mode in the record before the call; after a refusal it must still be there.
        uint32_t stored;
        int result;
    };
    // The third and sixth rows differ in the word alone and show the order of the checks: Timing
    // in the wrong slot is an error even when the mode is not used, while Master gets as far as
    // the not-used warning.
    const std::vector<Case> cases {
        {"Timing", 0, 5, 1, ERR_NONE},                               // the star-hub slot 7 - 2
        {"Timing", 0, 4, 1, ERROR_OPERATIONMODE_NOT_VALID},
        {"Timing", 0, 4, kNotUsedCode, ERROR_OPERATIONMODE_NOT_VALID}, // before the not-used test
        {"Timing", 1, 2, 1, ERR_NONE},                               // no such enclosure: slot 2
        {"Timing", -1, 5, 1, ERROR_OPERATIONMODE_NOT_VALID},
        {"Master", 0, 4, kNotUsedCode, WARNING_OPERATIONMODE_NOT_USED},
        {"Nobody", 0, 4, 1, ERROR_OPERATIONMODE_NOT_VALID},          // 0x7ffff800 is no element
    };
    for (const Case& c : cases) {
        record().m_enclosure_no = c.enclosure;
        record().m_slot_no = c.slot;
        acq().AcqProp.OperationMode = c.stored;
        // Accepted rows raise the flag, so it is cleared for each row to keep the check on
        // refusals meaningful.
        clearFlags();
        EXPECT_EQ(acq_rows::setter(AcqPropTable, "OperationMode")(0, 0, c.text), c.result) << c.text << ' ' << c.enclosure << ' ' << c.slot;
        if (c.result != ERR_NONE) {
            EXPECT_EQ(acq().AcqProp.OperationMode, c.stored) << c.text;
            EXPECT_EQ(acq().AcqSettingsChanged, 0) << c.text;
        }
    }
    EXPECT_EQ(acq_rows::setter(AcqPropTable, "OperationMode")(129, 0, "Master"), ERR_BOARD_NOT_FOUND);
    // A usable stored mode rules out the not-used warning, so the missing property decides the
    // answer.
    acq().AcqProp.OperationMode = 1;
    removeGroups();
    EXPECT_EQ(acq_rows::setter(AcqPropTable, "OperationMode")(0, 0, "Slave"), ERR_INTERNAL_ERROR);
}

} // namespace acq_defaults_test
