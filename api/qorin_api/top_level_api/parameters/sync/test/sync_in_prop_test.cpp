#include "qorin_api/top_level_api/parameters/sync/sync_in_prop.h"

#include "qorin_api/top_level_api/PropertyXML/xml_sync_settings.h"
#include "qorin_api/model/result_codes/api_error_code.h"
#include "qorin_api/top_level_api/parameters/sync/test/sync_board_fixture.h"

#include <boost/rational.hpp>
#include <gtest/gtest.h>

#include <string>

namespace sync_in_prop_test {

using namespace sync_test;

class SyncInProperties : public ::testing::Test {
protected:
    SyncBoard fx;
};

struct TextCase {
    const char* item;
    const char* value;
    int32_t result;
    const char* reads; // the item's text afterwards
};

// Sets each case in turn (the record keeps what earlier cases stored) and reads the item back.
void runTextCases(std::initializer_list<TextCase> cases)
{
    for (const TextCase& c : cases) {
        EXPECT_EQ(SyncBoard::setIn(c.item, c.value), c.result) << c.item << " = " << c.value;
        EXPECT_EQ(SyncBoard::getIn(c.item), c.reads) << c.item << " = " << c.value;
    }
}

TEST_F(SyncInProperties, ModeSwitchRebuildsTheRecordFromTheModesDefaultsAndList)
{
    ASSERT_EQ(SyncBoard::setIn("Mode", "ptp"), ERR_NONE);
    EXPECT_EQ(fx.syncIn().mode, 2u);
    const std::pair<const char*, const char*> reads[] = {
        {"mode", "PTP"},
        {"profile", "gPTP"},
        {"delaymechanism", "P2P"}, // the gPTP variant
        {"domainnumber", "0"},
        {"protocol", "UDP_IPv4"}, // the list overrides the default ETH
        {"ipmode", "Multicast"},
        {"priority1", "128"},
        {"fixedoffset", "0 nsec"},
        {"utcoffset", "37 sec"},
        {"timescale", "TAI"},
        {"utcoffsetvalid", "True"},
        {"announcereceipttimeout", "3"},
        {"ptpdestinationmac", "x01:1B:19:00:00:00"},
        {"propcoeff", "PARAM_NOT_USED"},
        {"correctionlimit", "PARAM_NOT_USED"},
        {"irigformat", "PARAM_NOT_USED"},
        {"majorsdoid", "PARAM_NOT_USED"},
    };
    for (const auto& [item, text] : reads)
        EXPECT_EQ(SyncBoard::getIn(item), text) << item;
}

TEST_F(SyncInProperties, NamedValuesWithTheirReferencedVariants)
{
    ASSERT_EQ(SyncBoard::setIn("mode", "PTP"), ERR_NONE);
    runTextCases({
        {"protocol", "eth", ERR_NONE, "ETH"},
        {"Protocol", "udp_ipv4", ERR_NONE, "UDP_IPv4"},
        {"protocol", "gPTP", ERROR_SYNC_IN_PROTOCOL_NOT_VALID, "UDP_IPv4"}, // a name of another category
        {"protocol", "PARAM_NOT_USED", ERROR_SYNC_IN_PROTOCOL_NOT_VALID, "UDP_IPv4"},
        {"timescale", "Arbitrary", ERROR_SYNC_IN_TIMESCALE_NOT_VALID, "TAI"},
        {"majorsdoid", "1", WARNING_SYNC_IN_MAJOR_SDOID_NOT_USED, "PARAM_NOT_USED"},
        {"announceinterval", "interval_1_every_1_sec", WARNING_SYNC_IN_ANNOUNCEINTERVAL_NOT_USED, "PARAM_NOT_USED"},
        {"delaymechanism", "End_To_End", ERROR_SYNC_IN_DELAY_MECHANISM_NOT_VALID, "P2P"}, // not in the gPTP variant
        {"domainnumber", "200", ERROR_SYNC_IN_DOMAIN_NUMBER_TOO_HIGH, "0"},
        // Profile's reference list switches its dependents to their E2E variants.
        {"profile", "Standard_End_To_End", ERR_NONE, "Standard_End_To_End"},
    });
    EXPECT_EQ(SyncBoard::getIn("delaymechanism"), "E2E");
    EXPECT_EQ(SyncBoard::getIn("domainnumber"), "4");
    runTextCases({
        {"delaymechanism", "End_To_End", ERR_NONE, "End_To_End"},
        {"domainnumber", "200", ERR_NONE, "200"},
        {"profile", "gPTP", ERR_NONE, "gPTP"},
    });
    EXPECT_EQ(SyncBoard::getIn("delaymechanism"), "P2P");
    EXPECT_EQ(SyncBoard::getIn("domainnumber"), "0");
}

TEST_F(SyncInProperties, AnAliasSelectsItsElement)
{
    ASSERT_EQ(SyncBoard::setIn("mode", "IRIG"), ERR_NONE);
    EXPECT_EQ(SyncBoard::setIn("protocol", "UDP_IPv4"), ERR_NONE);
    EXPECT_EQ(fx.syncIn().Protocol, 5u) << "the element's value, not the name's code";
    EXPECT_EQ(SyncBoard::getIn("protocol"), "") << "5 has no name";
    EXPECT_EQ(SyncBoard::setIn("protocol", "ETH_IEEE_802.3"), ERROR_SYNC_IN_PROTOCOL_NOT_VALID);
}

TEST_F(SyncInProperties, ListedValuesExactValuesAndPlainFloatsAgainstTheirOwnProperty)
{
    ASSERT_EQ(SyncBoard::setIn("mode", "GPS"), ERR_NONE);
    runTextCases({
        {"irigformat", "irig_b_ttl", ERR_NONE, "IRIG_B_TTL"},
        {"irigformat", "IRIG_A_AC", ERROR_SYNC_IN_IRIG_FORMAT_NOT_VALID, "IRIG_B_TTL"},
        {"invertedinput", "True", ERR_NONE, "True"},
        {"correctionlimit", "100 us", ERR_NONE, "100 usec"},
        {"correctionlimit", "15 us", WARNING_SYNC_IN_CORRECTION_LIMIT_ADJUSTED, "20 usec"}, // steps of 10 us
        {"correctionlimit", "0.5 ms", ERR_NONE, "500 usec"},
        {"correctionlimit", "2 ms", ERROR_SYNC_IN_CORRECTION_LIMIT_TOO_HIGH, "500 usec"},
        {"correctionlimit", "-1 us", ERROR_SYNC_IN_CORRECTION_LIMIT_TOO_LOW, "500 usec"},
        {"correctionlimit", "abc", ERROR_SYNC_IN_CORRECTION_LIMIT_NOT_VALID, "500 usec"},
        {"cablelengthcompensation", "3 V", ERROR_SYNC_IN_CABLE_LENGTH_COMPENSATION_NOT_VALID, "0 nsec"},
        {"cablelengthcompensation", "1 us", ERROR_SYNC_IN_CABLE_LENGTH_COMPENSATION_TOO_HIGH, "0 nsec"},
        {"propcoeff", "2.5", ERR_NONE, "2.5"},
        {"propcoeff", "11", ERROR_SYNC_IN_PROP_COEF_TOO_HIGH, "2.5"},
        {"propcoeff", "-1", ERROR_SYNC_IN_PROP_COEF_TOO_LOW, "2.5"},
        {"propcoeff", "x", ERROR_SYNC_IN_PROP_COEF_NOT_VALID, "2.5"},
        {"controlvalue", "101", ERROR_SYNC_IN_CONTROL_VALUE_TOO_HIGH, "50"},
        {"intcoeff", "0.25", ERR_NONE, "0.25"},
        {"intcoeff", "3", ERR_INTERNAL_ERROR, "0.25"},                         // no limits to check against
        {"announcereceipttimeout", "3", ERR_INTERNAL_ERROR, "PARAM_NOT_USED"}, // no resolution
    });
    ASSERT_EQ(SyncBoard::setIn("mode", "IRIG"), ERR_NONE);
    runTextCases({
        {"controlvalue", "5", ERR_INTERNAL_ERROR, "1"},
        {"correctionlimit", "5 us", ERR_INTERNAL_ERROR, "PARAM_NOT_USED"},
    });
}

TEST_F(SyncInProperties, QuantizedValuesFloatsAndTimeoutWithReferenceSupport)
{
    ASSERT_EQ(SyncBoard::setIn("mode", "PTP"), ERR_NONE);
    runTextCases({
        {"fixedoffset", "12 ns", WARNING_SYNC_IN_FIXED_OFFSET_ADJUSTED, "16 nsec"}, // steps of 8 ns
        // 63 steps, read in the unit it was written in.
        {"fixedoffset", "0.5 us", WARNING_SYNC_IN_FIXED_OFFSET_ADJUSTED, "0.504 usec"},
        {"fixedoffset", "1.5 us", ERROR_SYNC_IN_FIXED_OFFSET_TOO_HIGH, "0.504 usec"},
        {"fixedoffset", "-2 us", ERROR_SYNC_IN_FIXED_OFFSET_TOO_LOW, "0.504 usec"},
        {"fixedoffset", "0 sec", ERR_NONE, "0 sec"}, // an element: stored as requested
        {"fixedoffset", "5 V", ERROR_SYNC_IN_FIXED_OFFSET_NOT_VALID, "0 sec"},
        {"utcoffset", "37", ERROR_SYNC_IN_UTC_OFFSET_NOT_VALID, "37 sec"}, // no unit
        {"utcoffset", "1.5 sec", WARNING_SYNC_IN_UTC_OFFSET_ADJUSTED, "2 sec"},
        {"priority1", "abc", ERROR_SYNC_IN_PRIORITY1_NOT_VALID, "128"},
        {"priority1", "1e", ERROR_SYNC_IN_PRIORITY1_NOT_VALID, "128"},
        {"priority1", "300", ERROR_SYNC_IN_PRIORITY1_TOO_HIGH, "128"},
        {"priority1", "-1", ERROR_SYNC_IN_PRIORITY1_TOO_LOW, "128"},
        {"priority1", "200.5", ERR_NONE, "200.5"}, // stored as given
        {"announcereceipttimeout", "3.7", ERR_NONE, "3"},
        {"announcereceipttimeout", "2.9", ERR_NONE, "2"},
        {"announcereceipttimeout", "11", ERROR_SYNC_IN_ANNOUNCE_RECEIPT_TIMEOUT_TOO_HIGH, "2"},
        {"announcereceipttimeout", "1", ERROR_SYNC_IN_ANNOUNCE_RECEIPT_TIMEOUT_TOO_LOW, "2"},
        {"announcereceipttimeout", "x", ERROR_SYNC_IN_ANNOUNCE_RECEIPT_TIMEOUT_NOT_VALID, "2"},
    });
    EXPECT_THROW(SyncBoard::setIn("fixedoffset", "1/0 ns"), boost::bad_rational);
    EXPECT_EQ(SyncBoard::getIn("fixedoffset"), "0 sec");
}

TEST_F(SyncInProperties, AnExactPropertyWithoutResolutionUnitStoresNothing)
{
    ASSERT_EQ(SyncBoard::setIn("mode", "PTP"), ERR_NONE);
    Prop::Property& fixedOffset = sync_xml::syncInProperty(*fx.tree).childAt("PTP").childAt("FixedOffset");
    fixedOffset.attributes.erase("ResolutionUnit");
    EXPECT_EQ(SyncBoard::setIn("fixedoffset", "16 ns"), ERR_INTERNAL_ERROR);
    EXPECT_EQ(SyncBoard::getIn("fixedoffset"), "0 nsec");
    // The default pass leaves the field empty and goes on.
    EXPECT_EQ(SyncBoard::setIn("mode", "PTP"), ERR_NONE);
    EXPECT_EQ(SyncBoard::getIn("fixedoffset"), "PARAM_NOT_USED");
    EXPECT_EQ(SyncBoard::getIn("utcoffset"), "37 sec");
}

TEST_F(SyncInProperties, ItemsByNameIgnoringCase)
{
    ASSERT_EQ(SyncBoard::setIn("MODE", "PTP"), ERR_NONE);
    EXPECT_EQ(SyncBoard::setIn("PROTOCOL", "ETH"), ERR_NONE);
    EXPECT_EQ(SyncBoard::getIn("Protocol"), "ETH");
    EXPECT_EQ(SyncBoard::setIn("Foo", "1"), ERROR_ACQUISITION_ITEM_NOT_VALID);
}

TEST_F(SyncInProperties, ModesTheBoardDoesNotOfferChangeNothing)
{
    ASSERT_EQ(SyncBoard::setIn("mode", "gps"), ERR_NONE);
    ASSERT_EQ(SyncBoard::setIn("propcoeff", "2.5"), ERR_NONE);
    for (const char* mode : {"Foo", "PARAM_NOT_USED", "", "Master"})
        EXPECT_EQ(SyncBoard::setIn("mode", mode), ERROR_SYNC_IN_MODE_NOT_VALID) << mode;
    EXPECT_EQ(SyncBoard::getIn("mode"), "GPS");
    EXPECT_EQ(SyncBoard::getIn("propcoeff"), "2.5");
}

TEST_F(SyncInProperties, DefaultSettingsResultsFold)
{
    // A warning (PropCoeff not used in VCXO), then an error (an item the table lacks).
    EXPECT_EQ(SyncBoard::setIn("mode", "VCXO"), ERROR_ACQUISITION_ITEM_NOT_VALID);
    EXPECT_EQ(SyncBoard::getIn("mode"), "VCXO") << "the switch stands";
    EXPECT_EQ(applyCurrentSyncInDefaultSettings(0), ERROR_ACQUISITION_ITEM_NOT_VALID);
    EXPECT_EQ(applySyncInDefaultSettings(0, 1), ERR_NONE) << "GPS has no list";
    EXPECT_EQ(applySyncInDefaultSettings(0, 4), ERR_INTERNAL_ERROR) << "PPS's list selects PPS again and again";
    EXPECT_EQ(SyncBoard::getIn("mode"), "PPS");
}

TEST_F(SyncInProperties, AListSelectingItsOwnModeStopsAtTheDepthBound)
{
    EXPECT_EQ(SyncBoard::setIn("mode", "PPS"), ERR_INTERNAL_ERROR);
    EXPECT_EQ(SyncBoard::getIn("mode"), "PPS");
    // Its SyncOut offers only BNC: the other connectors become not used.
    EXPECT_EQ(SyncBoard::getOut("BNC", "mode"), "PPS");
    EXPECT_EQ(fx.block().Aux.mode, kNotUsed);
    EXPECT_EQ(fx.block().Rj45.mode, kNotUsed);
    EXPECT_EQ(SyncBoard::getOut("AUX", "protocol"), "PARAM_NOT_USED");
}

TEST_F(SyncInProperties, ADefaultPassCutShortEndsInInternalError)
{
    // IRIG's UTCOffset default is no exact value: the pass stops there.
    Prop::Property& utcOffset = *sync_xml::syncInProperty(*fx.tree).childAt("IRIG").child("UTCOffset");
    IDElement element(ValueVariant(1u));
    *element.attributes["ID"] = ValueVariant(0u);
    utcOffset.elements.push_back(element);
    *utcOffset.attributes["Default"] = ValueVariant("0");

    EXPECT_EQ(SyncBoard::setIn("mode", "IRIG"), ERR_INTERNAL_ERROR);
    EXPECT_EQ(SyncBoard::getIn("mode"), "IRIG");
    EXPECT_EQ(SyncBoard::getIn("protocol"), "ETH") << "taken before the failure";
    EXPECT_EQ(SyncBoard::getIn("controlvalue"), "1");
    EXPECT_EQ(SyncBoard::getIn("correctionlimit"), "PARAM_NOT_USED") << "no resolution: left empty";
    EXPECT_EQ(SyncBoard::getIn("utcoffset"), "PARAM_NOT_USED");
}

TEST(SyncInPropertiesWithoutSyncIn, ModeIsNotUsedAndEverySetterWarns)
{
    SyncBoard fx("no_sync_in.xml");
    fx.syncIn().mode = 1;
    fx.syncIn().Protocol = 1;
    SetSyncInDefault(0);
    EXPECT_EQ(fx.syncIn().mode, kNotUsed);
    EXPECT_EQ(fx.syncIn().Protocol, kNotUsed);
    EXPECT_EQ(SyncBoard::getIn("mode"), "PARAM_NOT_USED");
    EXPECT_EQ(SyncBoard::setIn("mode", "GPS"), WARNING_SYNC_IN_MODE_NOT_USED);
    EXPECT_EQ(SyncBoard::setIn("protocol", "ETH"), WARNING_SYNC_IN_PROTOCOL_NOT_USED);
    EXPECT_EQ(SyncBoard::setIn("priority1", "1"), WARNING_SYNC_IN_PRIORITY1_NOT_USED);
    EXPECT_EQ(SyncBoard::setIn("correctionlimit", "1 us"), WARNING_SYNC_IN_CORRECTION_LIMIT_NOT_USED);
}

TEST_F(SyncInProperties, TheBoardDefaultComesFromTheSyncInDefault)
{
    fx.syncIn().mode = 2;
    fx.block().Bnc.mode = 1;
    SetSyncInDefault(0);
    EXPECT_EQ(SyncBoard::getIn("mode"), "Disable");
    EXPECT_EQ(SyncBoard::getOut("BNC", "mode"), "Disable") << "the mode changed: the connectors follow";
}

} // namespace sync_in_prop_test
