/*
 * Checks how a CAN FD bit rate turns into a list of allowed bit timings and how a written timing
 * is matched against that list. The fixture loads a mode first, so channel 0 has rates, timings
 * and lists before a test body runs. A test then tells the fake backend which rates are reachable,
 * calls a setter from the property table, and reads the result back from the channel record, the
 * changed flag, the kept list and the published property node. The last two tests call the
 * selection function and the fake backend directly.
 */
#include "qorin_api/top_level_api/channels/bus_props/canfd_props.h"

#include "qorin_api/top_level_api/PropertyXML/can_bit_timing.h"
#include "qorin_api/model/result_codes/api_error_code.h"

#include "bus_props_fixture.h"
#include "bus_row_test_support.h"

#include <algorithm>

namespace canfd_bit_timing_test {

using bus_props_test::kNotUsed;

// A timing row's setter on channel 0 of board 0, with the name as the client wrote it.
int32_t setTiming(const char* row, const char* name, const std::string& value)
{
    // The row picks the handler and the name is what the handler receives, so a test can send a
    // name in another letter case or one that belongs to another row.
    return bus_rows::namedSetter(CanFdPropTable, row)(0, 0, name, value);
}

class CanFdTiming : public bus_props_test::BusProps {
protected:
    // The mode gives both phases their rates and lists. A setter called on a word marked not used
    // would answer with a not-used error instead of what is tested here.
    CanFdTiming() { (void)SetChannelPropCANFDMode_Str(0, 0, "HighSpeed"); }
    QorinCanFdChannelProps& channel(int n) { return record().m_canfd_channels.at(static_cast<size_t>(n)); }
    uint8_t& flag(int n) { return record().canFdChanged.at(static_cast<size_t>(n)); }
    Prop::Property& published(const char* name) { return *mode(0, PropChannelCANFD, "HighSpeed")->at(name); }
    // Phase 0 holds the nominal timings and phase 1 the data timings. The call's result is
    // dropped, so a failure shows up as a wrong or empty list.
    std::vector<CANBitTimingRecord> kept(int phase)
    {
        std::vector<CANBitTimingRecord> list;
        (void)can().getBitTimingList(phase, 0, &list);
        return list;
    }
    // Without the prescaler the text carries only the sample point, BTL and the two segments.
    static std::string text(const CANBitTimingRecord& timing, bool withPrescaler)
    {
        std::string out;
        return writeCANBitTimingParameters(out, timing, withPrescaler);
    }
};

TEST_F(CanFdTiming, BitRateToleranceAndTheRebuiltList)
{
    // A reached rate within 0.25 % of the requested one counts as the requested one: 501250 is off
    // by 1250 of 500000, so 500000 is stored. At 502000 the reached rate is stored and the setter
    // returns a warning.
    const struct {
        uint32_t reached;
        int32_t result;
        int32_t stored;
    } cases[] = {
        {500000, 0, 500000},
        {500625, 0, 500000},                                // 0.125 %
        {501250, 0, 500000},                                // exactly 0.25 %
        {502000, WARNING_CANFD_BAUDRATE_ADJUSTED, 502000}, // 0.4 %
    };
    // The attribute is planted before the setter runs, so that its absence afterwards proves the
    // node was rebuilt and not merely extended.
    for (const auto& c : cases) {
        *published("BitTiming").attributes["Default"] = ValueVariant(0U);
        can().reachable = {{500000, c.reached}};
        EXPECT_EQ(bus_rows::setter(CanFdPropTable, "baudrate")(0, 0, "500000"), c.result) << c.reached;
        EXPECT_EQ(channel(0).baudRate, c.stored) << c.reached;
        const std::vector<CANBitTimingRecord> list = kept(0);
        const Prop::Property& node = published("BitTiming");
        ASSERT_EQ(node.elements.size(), list.size()) << c.reached;
        // The node mirrors the kept list in the same order, one element for each timing, written
        // with its prescaler.
        for (size_t i = 0; i < list.size(); ++i) {
            EXPECT_EQ(node.elements[i].value.toString(), text(list[i], true));
            EXPECT_TRUE(node.elements[i].attributes.empty());
        }
        EXPECT_TRUE(node.attributes.empty()) << "a rebuild drops the attributes";
    }
    // The last case left 502000 in effect. 80 MHz / 502000 is about 159.4, so the product of
    // prescaler and BTL is 159. Integer division of 80000000 by 159 gives 503144, nearer to 502000
    // than the 500000 that 160 would give.
    for (const CANBitTimingRecord& t : kept(0))
        EXPECT_EQ(80000000 / (t.Prescaler * t.BTL), 503144) << "the rate the cores reach nearest to 502000";
    can().reachable = {{500000, 500000}};
    ASSERT_EQ(bus_rows::setter(CanFdPropTable, "baudrate")(0, 0, "500000"), 0);
    const std::vector<CANBitTimingRecord> list = kept(0);
    ASSERT_FALSE(list.empty());
    for (const CANBitTimingRecord& t : list) {
        EXPECT_EQ(t.Prescaler * t.BTL, 160) << "80 MHz over 500 kbit/s";
        EXPECT_GE(t.SamplePoint, 0.5F);
        EXPECT_LE(t.SamplePoint, 0.97F);
    }

    // Rate 1 is made reachable on purpose: "True" reads as 1, and its refusal must then come from
    // the rate limits and not from the backend.
    can().reachable = {{1, 1}, {2000000, 2000000}};
    EXPECT_EQ(bus_rows::setter(CanFdPropTable, "baudrate")(0, 0, "True"), ERROR_CANFD_BAUDRATE_NOT_VALID) << "1 is below the limits";
    EXPECT_EQ(bus_rows::setter(CanFdPropTable, "baudrate")(0, 0, "fast"), ERROR_CANFD_BAUDRATE_NOT_VALID);
    EXPECT_EQ(bus_rows::setter(CanFdPropTable, "baudratehigh")(0, 0, "2000000 bit/s"), 0);
    EXPECT_EQ(channel(0).baudRateHigh, 2000000);
    EXPECT_EQ(bus_rows::setter(CanFdPropTable, "baudrate")(0, 0, "700000"), ERROR_CANFD_BAUDRATE_NOT_VALID) << "not reachable";
    // The not-used mark is tested before the text is read, so even the unreadable "fast" gets the
    // not-used code.
    channel(1).baudRate = kNotUsed;
    EXPECT_EQ(bus_rows::setter(CanFdPropTable, "baudrate")(0, 1, "fast"), ERROR_CANFD_BAUDRATE_NOT_USED);
}

TEST_F(CanFdTiming, ATimingIsAppliedAsTheNearestAllowedOne)
{
    can().reachable = {{500000, 500000}};
    ASSERT_EQ(bus_rows::setter(CanFdPropTable, "baudrate")(0, 0, "500000"), 0);
    const std::vector<CANBitTimingRecord> list = kept(0);
    ASSERT_GT(list.size(), 3U);
    // The timing must differ from the stored one, otherwise the write would change nothing and the
    // flag would stay 0.
    const auto other = std::find_if(list.begin(), list.end(),
                                    [this](const CANBitTimingRecord& t) { return !(t == channel(0).bitTiming); });
    ASSERT_NE(other, list.end());
    const CANBitTimingRecord allowed = *other;
    flag(0) = 0;
    EXPECT_EQ(setTiming("BitTiming", "BitTiming", text(allowed, true)), 0);
    EXPECT_EQ(channel(0).bitTiming, allowed);
    EXPECT_EQ(flag(0), 1);
    flag(0) = 0;
    EXPECT_EQ(setTiming("BitTiming", "BitTiming", text(allowed, true)), 0);
    EXPECT_EQ(flag(0), 0) << "the same timing again";

    // The text has no prescaler and a sample point below 50 %, which is taken as 70 %. At 500
    // kbit/s the product must be 160, so BTL 10 leads to prescaler 16, and (1 + 6) / 10 gives 0.7.
    EXPECT_EQ(
        setTiming("BitTiming", "BitTiming", R"(<CANBitTimingParameters SamplePoint="40" BTL="10" TSeg1="6" TSeg2="3"/>)"),
        0);
    EXPECT_FLOAT_EQ(channel(0).bitTiming.SamplePoint, 0.7F) << "chosen as for 70 %";
    EXPECT_EQ(channel(0).bitTiming.BTL, 10);
    EXPECT_EQ(channel(0).bitTiming.Prescaler, 16);

    // Three refusals follow: a name in the wrong letter case, an unreadable sample point, and the
    // nominal name sent to the data row. None of them may touch the stored timing.
    const CANBitTimingRecord before = channel(0).bitTiming;
    EXPECT_EQ(setTiming("BitTiming", "bittiming", text(allowed, true)),
              ERROR_CANFD_BITTIMING_PARAM_NOT_VALID);
    EXPECT_EQ(setTiming("BitTiming", "BitTiming", "<CANBitTimingParameters SamplePoint=\"x\"/>"),
              ERROR_CANFD_BITTIMING_PARAM_NOT_VALID);
    EXPECT_EQ(setTiming("BitTimingHigh", "BitTiming", text(allowed, true)),
              ERROR_CANFD_BITTIMING_PARAM_NOT_VALID);
    EXPECT_EQ(channel(0).bitTiming, before);

    // A new rate starts from the stored timing without its prescaler.
    can().reachable = {{250000, 250000}};
    // 80 MHz / 250000 is 320, so keeping BTL 10 doubles the prescaler from 16 to 32. Matching the
    // old prescaler too would pull the choice away from the same segments.
    ASSERT_EQ(bus_rows::setter(CanFdPropTable, "baudrate")(0, 0, "250000"), 0);
    EXPECT_FLOAT_EQ(channel(0).bitTiming.SamplePoint, 0.7F);
    EXPECT_EQ(channel(0).bitTiming.BTL, 10);
    EXPECT_EQ(channel(0).bitTiming.Prescaler, 32);
}

TEST(SelectCANFDBitTiming, NearestBySamplePointThenSegments)
{
    // The fields are sample point, prescaler, BTL, TSeg1 and TSeg2, where BTL is 1 + TSeg1 +
    // TSeg2: 1 + 11 + 8 = 20 in the first entry.
    const std::vector<CANBitTimingRecord> allowed {
        {0.6F, 4, 20, 11, 8}, {0.7F, 8, 10, 6, 3}, {0.7F, 4, 20, 13, 6}, {0.8F, 8, 10, 7, 2}, {0.7F, 2, 10, 6, 3},
    };
    CANBitTimingRecord wanted {0.7F, 8, 10, 6, 3};
    EXPECT_EQ(SelectCANFDBitTiming(wanted, allowed), allowed[1]) << "an equal one";
    // Entries 1 and 4 differ only in the prescaler, and 0 matches neither, so the later one wins.
    wanted = {0.7F, 0, 10, 6, 3};
    EXPECT_EQ(SelectCANFDBitTiming(wanted, allowed), allowed[4]) << "the later of a complete tie";
    wanted = {0.4F, 0, 20, 13, 6};
    EXPECT_EQ(SelectCANFDBitTiming(wanted, allowed), allowed[2]) << "below 0.5 counts as 0.7";
    // The function corrects the caller's record in place, which is why the record is assigned anew
    // before the next call.
    EXPECT_FLOAT_EQ(wanted.SamplePoint, 0.7F);
    // 0.8 is 0.01 away and 0.7 is 0.09 away, so the entry with 0.8 wins although its BTL of 10
    // does not match the wanted 20.
    wanted = {0.79F, 0, 20, 0, 0};
    EXPECT_EQ(SelectCANFDBitTiming(wanted, allowed), allowed[3]) << "the sample point decides first";
    // With nothing to choose from, the request itself comes back, its sample point already raised
    // to 0.7.
    wanted = {0.3F, 1, 2, 3, 4};
    EXPECT_EQ(SelectCANFDBitTiming(wanted, {}), (CANBitTimingRecord {0.7F, 1, 2, 3, 4}));
}

TEST(FakeCanBackendCandidates, FpgaRuleAtEightyMegahertz)
{
    qn_testing::FakeCANBackend backend;
    std::string out;
    EXPECT_EQ(writeCANBitTimingParameters(out, backend.getDefaultBitTiming(), false),
              R"(<CANBitTimingParameters SamplePoint="70.00" BTL="0" TSeg1="6" TSeg2="3"/>)");
    // Prescaler 20 with 1 + 6 + 3 quanta: 400000 bit/s sampled at 70 %.
    const std::vector<CANBitTimingRecord> list = backend.getBitTimingCandidates(0, 400000, 0, 70.0F, 70.0F, 0.1F);
    EXPECT_NE(std::find(list.begin(), list.end(), CANBitTimingRecord {0.7F, 20, 10, 6, 3}), list.end());
    const std::vector<CANBitTimingRecord> sweep = backend.getBitTimingCandidates(0, 500000, 0, 50.0F, 97.0F, 0.1F);
    // Starts at 1 because each candidate is compared with the one before it. Neighbouring sample
    // points in a fine sweep can lead to the same segments, which must not be listed twice in a
    // row.
    for (size_t i = 1; i < sweep.size(); ++i)
        EXPECT_FALSE(sweep[i].Prescaler == sweep[i - 1].Prescaler && sweep[i].BTL == sweep[i - 1].BTL &&
                     sweep[i].TSeg1 == sweep[i - 1].TSeg1 && sweep[i].TSeg2 == sweep[i - 1].TSeg2)
            << i;
    // A range whose lower sample point lies above its upper one yields no candidates.
    EXPECT_TRUE(backend.getBitTimingCandidates(1, 500000, 0, 97.0F, 50.0F, 0.1F).empty());
}

} // namespace canfd_bit_timing_test
