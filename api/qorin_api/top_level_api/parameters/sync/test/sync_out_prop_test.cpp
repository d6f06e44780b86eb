/*
 * Drives the sync-out connector settings through their text items and checks the result code, the
 * text read back and the calls the backend records. The fixtures choose the sync-in mode first,
 * because it decides which output modes a connector is offered and which defaults its record
 * receives. From there a value goes through parsing and checking against the property tree,
 * fitting where it is a frequency, storing in the board's connector record, and programming of the
 * backend. Where a test compares the recorded calls, those made by its setup have been cleared
 * beforehand.
 */
#include "qorin_api/top_level_api/parameters/sync/sync_out_prop.h"

#include "qorin_api/low_level_api/defaults_only.h"
#include "qorin_api/top_level_api/PropertyXML/xml_sync_settings.h"
#include "qorin_api/model/result_codes/api_error_code.h"
#include "qorin_api/top_level_api/parameters/sync/test/sync_board_fixture.h"
#include "qorin_api/testing/log_test_support.h"

#include <boost/rational.hpp>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace sync_out_prop_test {

using namespace sync_test;
using ::testing::ElementsAre;

// The board in sync-in mode GPS: BNC and AUX take PPS, RJ45's default PTP is not offered.
class SyncOutProperties : public ::testing::Test {
protected:
    // Switching to GPS also gives the connectors their default modes, so calls recorded on the way
    // are dropped and the tests can compare complete call lists.
    SyncOutProperties()
    {
        // EXPECT rather than ASSERT, since gtest's fatal macros return from the function and
        // cannot be used in a constructor.
        EXPECT_EQ(SyncBoard::setIn("mode", "GPS"), ERR_NONE);
        fx.backend->calls.clear();
    }

    // The static setIn, setOut and getOut reach the board through global state, so this object has
    // to live as long as they are used. As a member it exists before the constructor body runs.
    SyncBoard fx;
};

// One set followed by a read of the same item. A refusal shows as an error code together with the
// text that was there before.
struct OutCase {
    const char* connector;
    const char* item;
    const char* value;
    int32_t result;
    const char* reads;
};

// The rows run in order on the same board with no reset in between, so the text expected by one
// row may be the value an earlier row stored.
void runOutCases(std::initializer_list<OutCase> cases)
{
    for (const OutCase& c : cases) {
        EXPECT_EQ(SyncBoard::setOut(c.connector, c.item, c.value), c.result)
            << c.connector << " " << c.item << " = " << c.value;
        // Read back even after a refused set, which is how a partly applied value would be
        // noticed.
        EXPECT_EQ(SyncBoard::getOut(c.connector, c.item), c.reads) << c.connector << " " << c.item << " = " << c.value;
    }
}

TEST_F(SyncOutProperties, ModesByNameRebuildTheConnectorAndProgramTheBackend)
{
    EXPECT_EQ(fx.block().Bnc.mode, 1u);
    EXPECT_EQ(fx.block().Aux.mode, 1u);
    // A refused default leaves nothing of the earlier mode.
    EXPECT_EQ(fx.block().Rj45.mode, kNotUsed);

    // Mode names match in any letter case, and choosing the mode that is already active still
    // programs the backend, which accounts for the first recorded call below.
    EXPECT_EQ(SyncBoard::setOut("BNC", "mode", "ppS"), ERR_NONE);
    EXPECT_EQ(fx.block().Bnc.mode, 1u);
    // The new mode brings its own defaults, 10 Hz and no continuous output, while a setting the
    // mode lacks reads as not used.
    EXPECT_EQ(SyncBoard::setOut("BNC", "Mode", "Frequency"), ERR_NONE);
    EXPECT_EQ(SyncBoard::getOut("BNC", "Frequency"), "10 Hz");
    EXPECT_EQ(SyncBoard::getOut("BNC", "ContinuousOutput"), "False");
    EXPECT_EQ(SyncBoard::getOut("BNC", "profile"), "PARAM_NOT_USED");
    EXPECT_THAT(fx.backend->calls, ElementsAre("implicit BNC 1 1", "implicit BNC 1 4"));

    // Not offered under GPS, or no mode at all: refused, the record as it was.
    for (const char* mode : {"IRIG_B_DC", "Bogus", "PARAM_NOT_USED"})
        EXPECT_EQ(SyncBoard::setOut("BNC", "mode", mode), ERROR_SYNC_OUT_MODE_NOT_VALID) << mode;
    EXPECT_EQ(SyncBoard::getOut("BNC", "mode"), "Frequency");
    EXPECT_EQ(SyncBoard::getOut("BNC", "Frequency"), "10 Hz");
    // Still the two calls from before: a refused mode is turned away before the backend is asked.
    EXPECT_EQ(fx.backend->calls.size(), 2u);

    // The backend's code is handed to the caller unchanged, yet the record has already been
    // rebuilt for PPS, so the 10 Hz of the former mode is gone.
    fx.backend->implicitResult = WARNING_SYNC_OUT_FREQUENCY_ADJUSTED;
    EXPECT_EQ(SyncBoard::setOut("BNC", "mode", "PPS"), WARNING_SYNC_OUT_FREQUENCY_ADJUSTED) << "the backend's answer";
    EXPECT_EQ(SyncBoard::getOut("BNC", "Frequency"), "PARAM_NOT_USED");
}

TEST_F(SyncOutProperties, FrequencyIsCheckedFittedByTheBackendAndProgrammed)
{
    ASSERT_EQ(SyncBoard::setOut("BNC", "mode", "Frequency"), ERR_NONE);
    fx.backend->calls.clear();
    // Only 2.5 Hz lies within the limits and has a fitting unit. The next four rows fail for size,
    // unit or syntax, and each must leave 2.5 Hz in place.
    runOutCases({
        {"BNC", "Frequency", "2.5 Hz", ERR_NONE, "2.5 Hz"},
        {"BNC", "Frequency", "2 kHz", ERROR_SYNC_OUT_FREQUENCY_TOO_HIGH, "2.5 Hz"},
        {"BNC", "Frequency", "0.5 Hz", ERROR_SYNC_OUT_FREQUENCY_TOO_LOW, "2.5 Hz"},
        {"BNC", "Frequency", "5 V", ERROR_SYNC_OUT_FREQUENCY_NOT_VALID, "2.5 Hz"},
        {"BNC", "Frequency", "abc", ERROR_SYNC_OUT_FREQUENCY_NOT_VALID, "2.5 Hz"},
    });
    // The backend receives the exact fraction 5/2 rather than a rounded decimal, and it receives
    // nothing for the four refused rows.
    EXPECT_THAT(fx.backend->calls, ElementsAre("frequency BNC 5/2"));
    // The accessor suffix works for reading only: it turns 2.5 Hz into 5/2 Hz, while a set through
    // it is refused.
    EXPECT_EQ(SyncBoard::setOut("BNC", "Frequency[asRational()]", "5 Hz"), ERR_COMMAND_INVALID);
    EXPECT_EQ(SyncBoard::getOut("BNC", "Frequency[asRational()]"), "5/2 Hz");
    EXPECT_EQ(SyncBoard::getOut("BNC", "FREQUENCY"), "2.5 Hz");
    std::string text = "kept";
    // The table row for Frequency matches by prefix, so a longer name such as this one has to be
    // refused explicitly. The direct call is needed to see the result code, which getOut does not
    // return.
    EXPECT_EQ(InternalGetParamStruct_str("BoardID0/AcqProp/SyncSettings/SyncIn/SyncOut/BNC", "FrequencyHz", text),
              ERR_COMMAND_INVALID);

    // With rounding on, 10.4 Hz is stored as 10 Hz and the caller is warned. 10 Hz fits as it is,
    // so no warning follows.
    fx.backend->roundToWholeHertz = true;
    runOutCases({
        {"BNC", "Frequency", "10.4 Hz", WARNING_SYNC_OUT_FREQUENCY_ADJUSTED, "10 Hz"},
        {"BNC", "Frequency", "10 Hz", ERR_NONE, "10 Hz"},
    });
    // A failing backend: the fitted value stays stored; a warning is only logged.
    fx.backend->frequencyResult = ERR_SET_VALUE;
    // The backend's ERR_SET_VALUE reaches the caller as ERR_INTERNAL_ERROR here, unlike with
    // ContinuousOutput, where the same code is passed on as it is.
    runOutCases({{"BNC", "Frequency", "7 Hz", ERR_INTERNAL_ERROR, "7 Hz"}});
    // The -5 does not reach the caller. The warning expected in the next row comes from the fit,
    // which rounds 8.6 Hz to 9 Hz.
    fx.backend->frequencyResult = -5;
    runOutCases({{"BNC", "Frequency", "8.6 Hz", WARNING_SYNC_OUT_FREQUENCY_ADJUSTED, "9 Hz"}});
    // A mode without the property.
    EXPECT_EQ(SyncBoard::setOut("AUX", "Frequency", "1 Hz"), WARNING_SYNC_OUT_FREQUENCY_NOT_USED);
}

// Storing comes before programming, so a backend failure is returned although the new value
// already reads back as True.
TEST_F(SyncOutProperties, ContinuousOutputIsStoredThenProgrammed)
{
    ASSERT_EQ(SyncBoard::setOut("BNC", "mode", "Frequency"), ERR_NONE);
    fx.backend->calls.clear();
    fx.backend->continuousResult = ERR_SET_VALUE;
    runOutCases({
        {"BNC", "ContinuousOutput", "true", ERR_SET_VALUE, "True"},
        {"BNC", "ContinuousOutput", "Maybe", ERROR_SYNC_OUT_CONTINUOUS_OUTPUT_NOT_VALID, "True"},
        {"AUX", "ContinuousOutput", "True", WARNING_SYNC_OUT_CONTINUOUS_OUTPUT_NOT_USED, "PARAM_NOT_USED"},
    });
    // One call for three rows: an unreadable value and a mode without the property both end before
    // the backend.
    EXPECT_THAT(fx.backend->calls, ElementsAre("continuous BNC 1"));
}

TEST_F(SyncOutProperties, WithoutBackendTheSettingsAreStoredAndTheResultIsInternalError)
{
    // The mode is set while the backend still exists, so that the record starts with a fitted 10
    // Hz that the later steps can keep or lose.
    ASSERT_EQ(SyncBoard::setOut("BNC", "mode", "Frequency"), ERR_NONE);
    fx.setBackend(nullptr);
    // This flag needs no fitting and is stored regardless. A frequency cannot be stored without
    // the backend, because the fitted value is what goes into the record.
    EXPECT_EQ(SyncBoard::setOut("BNC", "ContinuousOutput", "True"), ERR_INTERNAL_ERROR);
    EXPECT_EQ(SyncBoard::getOut("BNC", "ContinuousOutput"), "True");
    EXPECT_EQ(SyncBoard::setOut("BNC", "Frequency", "5 Hz"), ERR_INTERNAL_ERROR);
    EXPECT_EQ(SyncBoard::getOut("BNC", "Frequency"), "10 Hz") << "nothing fitted, nothing stored";
    // Setting the mode again empties the record before the defaults are taken, so both the 10 Hz
    // and the True stored above disappear.
    EXPECT_EQ(SyncBoard::setOut("BNC", "mode", "Frequency"), ERR_INTERNAL_ERROR);
    EXPECT_EQ(SyncBoard::getOut("BNC", "mode"), "Frequency");
    EXPECT_EQ(SyncBoard::getOut("BNC", "Frequency"), "PARAM_NOT_USED") << "no backend to fit the default";
    EXPECT_EQ(SyncBoard::getOut("BNC", "ContinuousOutput"), "False");
}

// While the board's default configuration is computed, the settings are stored and fitted but
// not programmed; afterwards the backend is asked again.
TEST_F(SyncOutProperties, DefaultsOnlySettingsAreStoredWithoutProgramming)
{
    fx.backend->roundToWholeHertz = true;
    // The return value is the previous state: false here, and true when the state is switched off
    // further down.
    const bool before = setDefaultsOnly(0, true);
    EXPECT_FALSE(before);
    // All three programming answers are set to fail, so an ERR_NONE below proves that the backend
    // was not asked to program.
    fx.backend->implicitResult = ERR_SET_VALUE;
    fx.backend->frequencyResult = ERR_SET_VALUE;
    fx.backend->continuousResult = ERR_SET_VALUE;
    EXPECT_EQ(SyncBoard::setOut("BNC", "mode", "Frequency"), ERR_NONE);
    runOutCases({
        {"BNC", "Frequency", "10.4 Hz", WARNING_SYNC_OUT_FREQUENCY_ADJUSTED, "10 Hz"},
        {"BNC", "ContinuousOutput", "True", ERR_NONE, "True"},
    });
    // The list is empty although 10.4 Hz was fitted to 10 Hz: fitting leaves no entry, programming
    // does.
    EXPECT_TRUE(fx.backend->calls.empty());
    EXPECT_FALSE(isDefaultsOnly(1)) << "per board";

    EXPECT_TRUE(setDefaultsOnly(0, false));
    EXPECT_EQ(SyncBoard::setOut("BNC", "ContinuousOutput", "False"), ERR_SET_VALUE);
    EXPECT_THAT(fx.backend->calls, ElementsAre("continuous BNC 0"));
}

TEST_F(SyncOutProperties, ConnectorsByTheTargetsLastSegment)
{
    std::string text = "kept";
    // An unknown connector is an unknown target for the mode, both when setting and when reading,
    // whereas its Frequency simply reads as not used.
    EXPECT_EQ(SyncBoard::setOut("LBR", "mode", "PPS"), ERR_TARGET_UNKNOWN);
    EXPECT_EQ(InternalGetParamStruct_str("BoardID0/AcqProp/SyncSettings/SyncIn/SyncOut/LBR", "mode", text),
              ERR_TARGET_UNKNOWN);
    EXPECT_EQ(SyncBoard::getOut("LBR", "Frequency"), "PARAM_NOT_USED");
    EXPECT_EQ(SyncBoard::getOut("AUX/", "mode"), "PPS") << "an empty last segment is dropped";
    EXPECT_EQ(SyncBoard::getOut("rj45", "mode"), "PARAM_NOT_USED") << "records by name ignoring case";
    // The document is walked with the name as written: "bnc" finds no node.
    EXPECT_EQ(SyncBoard::setOut("bnc", "mode", "PPS"), ERROR_SYNC_OUT_MODE_NOT_VALID);
    // With the record found but no node, the answer depends on the item: ContinuousOutput and
    // Frequency warn that they are not used, mode and profile call the value not valid.
    EXPECT_EQ(SyncBoard::setOut("bnc", "ContinuousOutput", "True"), WARNING_SYNC_OUT_CONTINUOUS_OUTPUT_NOT_USED);
    EXPECT_EQ(SyncBoard::setOut("bnc", "Frequency", "1 Hz"), WARNING_SYNC_OUT_FREQUENCY_NOT_USED);
    EXPECT_EQ(SyncBoard::setOut("bnc", "profile", "gPTP"), ERROR_SYNC_OUT_PROFILE_NOT_VALID);
}

// Under GPS the default mode of RJ45 is refused and its record holds no mode. The PTP settings
// then answer with errors, ContinuousOutput with a warning, and all of them read as not used.
TEST_F(SyncOutProperties, AConnectorNotUsedRefusesItsSettingsAndReadsNotUsed)
{
    runOutCases({
        {"RJ45", "protocol", "ETH", ERROR_SYNC_OUT_PROTOCOL_NOT_VALID, "PARAM_NOT_USED"},
        {"RJ45", "priority1", "1", ERROR_SYNC_OUT_PRIORITY1_NOT_VALID, "PARAM_NOT_USED"},
        {"RJ45", "announcereceipttimeout", "3", ERROR_SYNC_OUT_ANNOUNCE_RECEIPT_TIMEOUT_NOT_VALID, "PARAM_NOT_USED"},
        {"RJ45", "ContinuousOutput", "True", WARNING_SYNC_OUT_CONTINUOUS_OUTPUT_NOT_USED, "PARAM_NOT_USED"},
    });
    EXPECT_EQ(SyncBoard::getOut("RJ45", "mode"), "PARAM_NOT_USED");
    EXPECT_EQ(SyncBoard::getOut("RJ45", "fixedoffset"), "PARAM_NOT_USED");
    // A mode node without the setting: not used.
    EXPECT_EQ(SyncBoard::setOut("AUX", "protocol", "ETH"), WARNING_SYNC_OUT_PROTOCOL_NOT_USED);
}

// Under sync-in PTP the default mode of RJ45 is offered, so its record is filled from the start.
// Backend calls are not cleared here; a test that compares them does so itself.
class SyncOutPtpProperties : public ::testing::Test {
protected:
    SyncOutPtpProperties() { EXPECT_EQ(SyncBoard::setIn("mode", "PTP"), ERR_NONE); }

    SyncBoard fx;
};

TEST_F(SyncOutPtpProperties, TheModesDefaultsReferencesAndListsMakeTheRecord)
{
    // Nothing has been set on RJ45 yet, so these texts come entirely from the defaults taken when
    // the fixture switched sync-in to PTP.
    const std::pair<const char*, const char*> reads[] = {
        {"mode", "PTP"},
        {"profile", "gPTP"},
        {"DelayMechanism", "P2P"}, // the gPTP variants through the reference list
        {"Protocol", "ETH"},
        {"delayrequestinterval", "interval_1_every_2_sec"}, // the mode's DefaultSettings
        {"ptpdestinationmac", "x01:80:C2:00:00:0E"},
        {"followupinfo", "False"},
        {"priority1", "128"},
        {"fixedoffset", "0 nsec"},
        {"announcereceipttimeout", "3"},
        {"timescale", "PARAM_NOT_USED"},
        {"ipmode", "PARAM_NOT_USED"},
    };
    for (const auto& [item, text] : reads)
        EXPECT_EQ(SyncBoard::getOut("RJ45", item), text) << item;
    // The list's second setting is a warning, the backend answers 0.
    EXPECT_EQ(SyncBoard::setOut("RJ45", "mode", "PTP"), WARNING_SYNC_OUT_TIMESCALE_NOT_USED);
}

TEST_F(SyncOutPtpProperties, SettingsWithReferencesAliasesAndLimits)
{
    // The profile goes first because it decides which variants the following names are looked up
    // in. Further down, 2.9 is cut to 2, 1.5 ns is rounded to 2 nsec with a warning, and 2 us
    // exceeds the limit and leaves the 2 nsec.
    runOutCases({
        {"RJ45", "profile", "Standard_End_To_End", ERR_NONE, "Standard_End_To_End"},
        {"RJ45", "DelayMechanism", "e2e", ERR_NONE, "E2E"},
        {"RJ45", "Protocol", "udp_ipv4", ERR_NONE, "UDP_IPv4"},
        {"RJ45", "Protocol", "gPTP", ERROR_SYNC_OUT_PROTOCOL_NOT_VALID, "UDP_IPv4"},
        {"RJ45", "Protocol", "ETH", ERR_NONE, ""}, // the E2E variant's alias: its element 7, which has no name
        {"RJ45", "priority1", "1e", ERROR_SYNC_OUT_PRIORITY1_NOT_VALID, "128"},
        {"RJ45", "priority1", "300", ERROR_SYNC_OUT_PRIORITY1_TOO_HIGH, "128"},
        {"RJ45", "priority1", "200", ERR_NONE, "200"},
        {"RJ45", "announcereceipttimeout", "2.9", ERR_NONE, "2"},
        {"RJ45", "fixedoffset", "1.5 ns", WARNING_SYNC_OUT_FIXED_OFFSET_ADJUSTED, "2 nsec"},
        {"RJ45", "fixedoffset", "2 us", ERROR_SYNC_OUT_FIXED_OFFSET_TOO_HIGH, "2 nsec"},
        {"RJ45", "timescale", "TAI", WARNING_SYNC_OUT_TIMESCALE_NOT_USED, "PARAM_NOT_USED"},
        {"RJ45", "ptpdestinationmac", "x01:1b:19:00:00:00", ERR_NONE, "x01:1B:19:00:00:00"},
    });
    // The raw field shows that the empty text read for ETH stood for a stored element and not for
    // a missing value.
    EXPECT_EQ(fx.block().Rj45.Protocol, 7u);
    // A zero denominator leaves the setter as an exception, not as a result code, so callers have
    // to be ready for both.
    EXPECT_THROW(SyncBoard::setOut("RJ45", "fixedoffset", "1/0 ns"), boost::bad_rational);

    // Setting the mode again rebuilds the whole record.
    EXPECT_EQ(SyncBoard::setOut("RJ45", "mode", "PTP"), WARNING_SYNC_OUT_TIMESCALE_NOT_USED);
    EXPECT_EQ(SyncBoard::getOut("RJ45", "priority1"), "128");
    EXPECT_EQ(SyncBoard::getOut("RJ45", "profile"), "gPTP");
    EXPECT_EQ(SyncBoard::getOut("RJ45", "Protocol"), "ETH");
}

// Protocol and DelayMechanism keep the entry lines of their former setters; the other rows
// of the connector's settings write none.
class SyncOutPtpLog : public log_test::LogFiles {
protected:
    // The mode is set before the test body configures logging, so this step adds nothing to the
    // lines the test expects.
    SyncOutPtpLog() { EXPECT_EQ(SyncBoard::setIn("mode", "PTP"), ERR_NONE); }

    SyncBoard fx;
};

TEST_F(SyncOutPtpLog, TheSettersOfProtocolAndDelayMechanismTraceUnderTheirNames)
{
    log_test::setUp("", 0, devLog, 0);
    // Entry and exit lines are written at the function-call level, so the test depends on this
    // setting.
    uni::log::setLogLevel(uni::log::LogFuncCalls);
    // The profile has to come first so that udp_ipv4 and e2e are valid choices. It also shows that
    // a profile set adds no line of its own.
    EXPECT_EQ(SyncBoard::setOut("RJ45", "profile", "Standard_End_To_End"), ERR_NONE);
    EXPECT_EQ(SyncBoard::setOut("RJ45", "Protocol", "udp_ipv4"), ERR_NONE);
    EXPECT_EQ(SyncBoard::setOut("RJ45", "DelayMechanism", "e2e"), ERR_NONE);
    std::vector<std::string> rowLines;
    // Other functions may trace at this level too, so only lines with the setters' name ending are
    // kept.
    for (const std::string& line : log_test::messages(devLog))
        if (line.find("_Str") != std::string::npos)
            rowLines.push_back(line);
    // The trace shows the text as the caller wrote it, 'udp_ipv4', not the spelling UDP_IPv4 that
    // a read returns.
    EXPECT_THAT(rowLines, ElementsAre("Entering SetProtocol_Str( std::string value = 'udp_ipv4',) : ",
                                      "... exiting SetProtocol_Str.",
                                      "Entering SetDelayMechanism_Str( std::string value = 'e2e',) : ",
                                      "... exiting SetDelayMechanism_Str."));
}

TEST_F(SyncOutPtpProperties, ADefaultPassCutShortStillAppliesTheListsAndEndsInInternalError)
{
    // RJ45's FixedOffset default is no exact value: the pass stops there.
    Prop::Property& fixedOffset =
        sync_xml::syncInProperty(*fx.tree).childAt("PTP").childAt("SyncOut").childAt("RJ45").childAt("PTP").childAt(
            "FixedOffset");
    // The tree is changed in place, so the next mode set meets an unsigned number where
    // FixedOffset needs an exact quantity with a unit.
    fixedOffset.elements.front().value = ValueVariant(1u);
    fx.backend->calls.clear();

    // The internal error takes the place of the timescale warning that the same call gives with an
    // intact tree.
    EXPECT_EQ(SyncBoard::setOut("RJ45", "mode", "PTP"), ERR_INTERNAL_ERROR);
    EXPECT_EQ(SyncBoard::getOut("RJ45", "priority1"), "128") << "taken before the failure";
    EXPECT_EQ(SyncBoard::getOut("RJ45", "fixedoffset"), "PARAM_NOT_USED");
    EXPECT_EQ(SyncBoard::getOut("RJ45", "ptpdestinationmac"), "PARAM_NOT_USED") << "after it: not reached";
    EXPECT_EQ(SyncBoard::getOut("RJ45", "delayrequestinterval"), "interval_1_every_2_sec") << "the list still ran";
    // The backend is still asked once after the failed pass, so the hardware follows the mode even
    // when some defaults are missing.
    EXPECT_THAT(fx.backend->calls, ElementsAre("implicit RJ45 2 6"));
}

TEST_F(SyncOutPtpProperties, SyncInSwitchesResetTheConnectorsOnlyWhenTheModeChanges)
{
    // Both connectors get values that differ from their defaults. Otherwise a reset could not be
    // told from a record that was kept.
    ASSERT_EQ(SyncBoard::setOut("BNC", "mode", "Disable"), ERR_NONE);
    ASSERT_EQ(SyncBoard::setOut("RJ45", "priority1", "200"), ERR_NONE);
    EXPECT_EQ(SyncBoard::setIn("mode", "PTP"), ERR_NONE);
    EXPECT_EQ(SyncBoard::getOut("BNC", "mode"), "Disable") << "PTP again keeps the connectors";
    EXPECT_EQ(SyncBoard::getOut("RJ45", "priority1"), "200");

    EXPECT_EQ(SyncBoard::setIn("mode", "GPS"), ERR_NONE);
    EXPECT_EQ(SyncBoard::getOut("BNC", "mode"), "PPS");
    EXPECT_EQ(SyncBoard::getOut("AUX", "mode"), "PPS");
    EXPECT_EQ(SyncBoard::getOut("RJ45", "mode"), "PARAM_NOT_USED") << "its default is refused under GPS";
    // The 200 set above is gone as well: a refused default mode empties the record instead of
    // leaving old settings behind.
    EXPECT_EQ(SyncBoard::getOut("RJ45", "priority1"), "PARAM_NOT_USED");

    // IRIG offers no SyncOut: the connectors keep their records.
    ASSERT_EQ(SyncBoard::setOut("BNC", "mode", "Frequency"), ERR_NONE);
    EXPECT_EQ(SyncBoard::setIn("mode", "IRIG"), ERR_NONE);
    EXPECT_EQ(SyncBoard::getOut("BNC", "mode"), "Frequency");
    EXPECT_EQ(SyncBoard::getOut("BNC", "Frequency"), "10 Hz");
}

} // namespace sync_out_prop_test
