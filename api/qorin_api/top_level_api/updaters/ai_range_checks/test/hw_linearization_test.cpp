/*
 * Checks how a linearisation table of 129 points becomes 128 data words in one of eight hardware
 * tables, and how such a table is switched on and off. A register file stands in for the device
 * and logs the writes; the tests read back both the log and the final control register.
 * Temperatures are scaled so that the record's RangeMin gives -2147483392 and the middle of the
 * range gives 0. The table comes from the caller, from the property document in the RTD case, or
 * from the whole conversion chain in the last test.
 */
#include "qorin_api/top_level_api/updaters/ai_range_checks/hw_linearization.h"

#include "qorin_api/low_level_api/device_backend.h"
#include "qorin_api/testing/register_file_backend.h"
#include "qorin_api/top_level_api/updaters/ai_range_checks/logical_to_amplifier.h"
#include "qorin_api/top_level_api/updaters/ai_range_checks/test/lin_test_doc.h"
#include "qorin_api/top_level_api/updaters/ai_range_checks/test/range_test_board.h"
#include "qorin_api/model/result_codes/api_error_code.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <utility>
#include <vector>

namespace hw_linearization_test {

using namespace range_test;
using QorinLinearization::TableBaseLinearization;

constexpr uint32_t kControl = 0x250;

// Board 0 with a register file behind it; the K table of -100..100 degrees in 128 steps.
class HwLinearization : public ::testing::Test {
protected:
    // The handle is merely the address of a fixture member; what the tests observe are the
    // accesses caught by the register file.
    HwLinearization() { deviceTable().records.at(0).DrvHandle = &handle; }

    pugi::xml_node root() { return RangeTestBoard::board().getPropertyDoc()->document_element(); }
    static lintable_t steps(float first, float last)
    {
        lintable_t table;
        // The bound is inclusive: 128 steps need 129 points. From -100 to 100, point 64 is 0
        // degrees and point 128 is 100.
        for (int i = 0; i <= 128; ++i)
            table.points.push_back({{first + (last - first) * static_cast<float>(i) / 128.0F, 0x80000},
                                    {static_cast<float>(i), 0x11003}});
        return table;
    }
    // The range lo to hi sets the scale of the codes, independently of the temperatures in the
    // table. The table code decides between loading, switching off and refusing.
    static tagBOARD_AI_CHANNEL_PROP thermocouple(uint32_t code, float lo, float hi)
    {
        tagBOARD_AI_CHANNEL_PROP record = logicalRange(lo, hi, kCelsius);
        record.Mode = kModeThermocouple;
        record.LinearisationTable = code;
        return record;
    }
    // The data words written, in order.
    std::vector<int32_t> dataWords() const
    {
        std::vector<int32_t> words;
        // The eight registers from 0x254 to 0x270 are reused for each group of words, so their
        // final contents hold only the last group. The log in write order yields all 128 words.
        for (const auto& w : registers.writes())
            if (w.bar == 1 && w.offset >= 0x254 && w.offset <= 0x270)
                words.push_back(static_cast<int32_t>(w.value));
        return words;
    }

    static constexpr uint32_t kModeThermocouple = 1;
    RangeTestBoard bench {{}, {}, kLinTableDoc};
    qn_testing::RegisterFileBackend registers {DevGetBackendMode()};
    int handle = 0;
    TableBaseLinearization::DefaultUpdater byChannel;
};

TEST_F(HwLinearization, LoadingSelectsTheTableGroupByGroupAndEnablesIt)
{
    registers.preset(1, kControl, 0x11); // tables 0 and 4 enabled
    ASSERT_EQ(TableBaseLinearization::writeChannelTable(byChannel, steps(-100.0F, 100.0F), root(),
                                                        thermocouple(4, -100.0F, 100.0F), 0, 2),
              0);
    const std::vector<uint32_t> control = registers.writesTo(1, kControl);
    ASSERT_EQ(control.size(), 17U);
    // Each select word keeps the enable bits already set, adds bit 10 for table 2 and carries the
    // group's first word number from bit 16 on. Group 1 gives 0xFF080411 and group 15 gives
    // 0xFF780411.
    for (uint32_t g = 0; g < 16; ++g)
        EXPECT_EQ(control[g], 0x11u | 0x400u | (8u * g << 16) | 0xFF000000u) << g;
    // The table's own enable bit comes last, after all data: 0x11 becomes 0x15 and tables 0 and 4
    // stay on.
    EXPECT_EQ(control.back(), 0x11u | 0x4u);
    // Each of the 16 groups takes one select write and eight data writes; with the final enable
    // that makes 145.
    EXPECT_EQ(registers.writes().size(), 16U * 9U + 1U);

    const std::vector<int32_t> words = dataWords();
    ASSERT_EQ(words.size(), 128U);
    const double step = 2147483392.0 / 64.0;
    for (size_t k = 0; k < 128; ++k) {
        // The two halves are swapped in the hardware order: words 0 to 63 hold steps 64 to 127,
        // and words 64 to 127 hold steps 0 to 63. Point 128 is never written.
        const double input = k < 64 ? static_cast<double>(k) + 64.0 : static_cast<double>(k) - 64.0;
        EXPECT_NEAR(words[k], -2147483392.0 + input * step, 2.0) << k;
    }
    EXPECT_EQ(words[64], -2147483392) << "step 0: RangeMin";
    EXPECT_EQ(words[0], 0) << "step 64: the middle";
}

TEST_F(HwLinearization, CodesSaturateAndBadInputWritesNothing)
{
    ASSERT_EQ(WriteTableToHW(steps(-100.0F, 1e12F), thermocouple(4, -100.0F, 100.0F), 0, 1), 0);
    const std::vector<int32_t> words = dataWords();
    ASSERT_EQ(words.size(), 128U);
    // The limit is that of int32, not the 2147483392 that stands for RangeMax, so values somewhat
    // above the range still keep codes of their own.
    EXPECT_EQ(words[63], 2147483647) << "step 127, far above RangeMax";
    EXPECT_EQ(words[64], -2147483392);

    // dataWords collects the whole log, so without clearing it the words of the previous load
    // would come first.
    registers.clearLog();
    lintable_t nan = steps(-100.0F, 100.0F);
    nan.points[64].phys.value = std::numeric_limits<float>::quiet_NaN();
    ASSERT_EQ(WriteTableToHW(nan, thermocouple(4, -100.0F, 100.0F), 0, 1), 0);
    // Point 64 lands in word 0. A NaN there becomes the lowest int32 and the call still succeeds.
    EXPECT_EQ(dataWords().at(0), std::numeric_limits<int32_t>::min());

    registers.clearLog();
    EXPECT_EQ(WriteTableToHW(steps(0.0F, 1.0F), thermocouple(4, 5.0F, 5.0F), 0, 1), ERR_PARAM_INVALID) << "no span";
    lintable_t short_ = steps(0.0F, 1.0F);
    short_.points.pop_back();
    EXPECT_EQ(WriteTableToHW(short_, thermocouple(4, 0.0F, 1.0F), 0, 1), ERR_INTERNAL_ERROR);
    // Both refusals happen before the first register access, so a table already loaded is not left
    // half overwritten.
    EXPECT_TRUE(registers.writes().empty());
}

TEST_F(HwLinearization, SwitchingOffClearsOnlyTheChannelsBit)
{
    registers.preset(1, kControl, 0xFF);
    // Both codes mean that no table applies: a single control write clears bit 3, turning 0xFF
    // into 0xF7, and no data is sent.
    for (uint32_t code : {1u, 0x7FFFFC00u}) {
        registers.clearLog();
        EXPECT_EQ(TableBaseLinearization::writeChannelTable(byChannel, {}, root(), thermocouple(code, 0.0F, 1.0F), 0, 3),
                  0);
        ASSERT_EQ(registers.writes().size(), 1U);
        EXPECT_EQ(registers.value(1, kControl), 0xF7u);
        registers.preset(1, kControl, 0xFF);
    }
    // The failure stays in force for the rest of the test. ERR_SET_VALUE therefore shows that a
    // call got as far as the control register, while code 15 is refused earlier.
    registers.failWrites(1, kControl);
    EXPECT_EQ(TableBaseLinearization::writeChannelTable(byChannel, {}, root(), thermocouple(1, 0.0F, 1.0F), 0, 3),
              ERR_SET_VALUE);
    EXPECT_EQ(TableBaseLinearization::writeChannelTable(byChannel, {}, root(), thermocouple(15, 0.0F, 1.0F), 0, 3),
              ERR_FUNCTION_NOT_IMPLEMENTED);
    EXPECT_EQ(TableBaseLinearization::writeChannelTable(byChannel, steps(0.0F, 1.0F), root(),
                                                        thermocouple(2, 0.0F, 1.0F), 0, 3),
              ERR_SET_VALUE)
        << "ptx outside the RTD mode takes the table";
}

TEST_F(HwLinearization, UpdatersChooseTheTable)
{
    struct Mapping : TableBaseLinearization::Updater {
        int result = 0;
        // Maps channel numbers from 10 upwards to tables from 0, so channel 15 clears bit 5 and
        // 0xFF becomes 0xDF.
        int getTableIndex(int, int channelno, int& index) override
        {
            index = channelno - 10;
            return result;
        }
    } mapping;
    registers.preset(1, kControl, 0xFF);
    EXPECT_EQ(TableBaseLinearization::writeChannelTable(mapping, {}, root(), thermocouple(1, 0.0F, 1.0F), 0, 15), 0);
    EXPECT_EQ(registers.value(1, kControl), 0xDFu);
    // The index set for channel 12 would be usable, yet a nonzero result ends the call and is
    // passed on.
    mapping.result = ERR_INTERNAL_ERROR;
    EXPECT_EQ(TableBaseLinearization::writeChannelTable(mapping, {}, root(), thermocouple(1, 0.0F, 1.0F), 0, 12),
              ERR_INTERNAL_ERROR);
    EXPECT_EQ(TableBaseLinearization::writeChannelTable(byChannel, {}, root(), thermocouple(1, 0.0F, 1.0F), 0, 8),
              ERR_PARAM_INVALID)
        << "only eight tables";
}

TEST_F(HwLinearization, RtdTableFromTheDocument)
{
    tagBOARD_AI_CHANNEL_PROP record = thermocouple(2, -50.0F, 150.0F);
    // Together with code 2 this mode takes the points from the property document, which is why the
    // table argument can be empty.
    record.Mode = 3;
    ASSERT_EQ(TableBaseLinearization::writeChannelTable(byChannel, {}, root(), record, 0, 0), 0);
    const std::vector<int32_t> words = dataWords();
    ASSERT_EQ(words.size(), 128U);
    // 300 codes are about 0.000014 degrees on this span of 200 degrees.
    EXPECT_NEAR(words[64], -2147483392.0, 300.0) << "step 0 at -50 degrees";
    EXPECT_EQ(registers.value(1, kControl), 0x1u);
    // Steps increase with the resistance.
    for (size_t k = 65; k < 128; ++k)
        EXPECT_LT(words[k - 1], words[k]) << k;

    record.RangeMax = 900.0F; // beyond the table's last entry
    registers.clearLog();
    ASSERT_EQ(TableBaseLinearization::writeChannelTable(byChannel, {}, root(), record, 0, 0), 0);
    // The step gets the same lowest code as a NaN, and the call reports success.
    EXPECT_EQ(dataWords().at(63), std::numeric_limits<int32_t>::min()) << "no bracketing pair";

    std::array<double, 129> val {};
    std::array<double, 129> phys {};
    int count = -1;
    record.RangeMax = 150.0F;
    ASSERT_EQ(CollectRtdTablePoints(root(), record, val, phys, count), 0);
    // For -50 to 150 degrees the points are -100, 0, 100 and 200, so each end of the range has an
    // entry on both sides.
    ASSERT_EQ(count, 4);
    EXPECT_EQ(phys[0], -100.0) << "the entry before the first above RangeMin";
    EXPECT_EQ(phys[3], 200.0) << "the first above RangeMax ends the scan";
    record.LinearisationTable = 3;
    EXPECT_EQ(CollectRtdTablePoints(root(), record, val, phys, count), ERR_TARGET_UNKNOWN);
}

// The catalogue's type K table through the whole chain: a thermocouple channel without an
// adapter cuts and resamples it to 0..1000 degrees, and the interpolation table receives each
// equal millivolt step's temperature on the table's lines.
TEST_F(HwLinearization, TheShippedTypeKTableReachesTheInterpolationTable)
{
    pugi::xml_document listing;
    ASSERT_TRUE(listing.load_file(QN_CATALOGUE_DIR "/BoardListing.xml"));
    const pugi::xml_node shipped = listing.document_element().child("GlobalUsedListing").child("LinearizationTables");
    pugi::xml_node variable = root().child("Variable");
    // The fixture's small tables have to go first, since a lookup by name returns the first
    // matching child.
    variable.remove_child("LinearizationTables");
    variable.append_copy(shipped);
    std::vector<std::pair<double, double>> entries; // (mV, degrees)
    for (const pugi::xml_node entry : shipped.child("TC_K").children("Entry"))
        entries.emplace_back(entry.attribute("Val").as_double(), entry.attribute("PhyVal").as_double());

    tagBOARD_AI_CHANNEL_PROP record = thermocouple(4, 0.0F, 1000.0F);
    record.Mode = 13; // SNX-BR-TH-K
    // The warning is the expected result without adapter data; the hardware range and the board's
    // table are filled in all the same.
    ASSERT_EQ(LogicalRangeToAmplifierRange(0, 2, record), WARNING_AI_MODE_SNX_NO_SNX_DATA);
    EXPECT_NEAR(record.HWRangeMin, 0.0, 1e-9);
    EXPECT_NEAR(record.HWRangeMax, 0.041276, 6e-7) << "K at 1000 degrees, in V";
    const lintable_t table = RangeTestBoard::board().getChannelLinearization(2);
    ASSERT_EQ(table.size(), 129U);

    ASSERT_EQ(TableBaseLinearization::writeChannelTable(byChannel, table, root(), record, 0, 2), 0);
    EXPECT_EQ(registers.value(1, kControl), 0x4u);
    const std::vector<int32_t> words = dataWords();
    ASSERT_EQ(words.size(), 128U);
    const auto end = std::find_if(entries.begin(), entries.end(), [](const auto& e) { return e.second == 1000.0; });
    ASSERT_NE(end, entries.end());
    // The range starts at 0 degrees, where type K gives 0 mV, so the voltage at 1000 degrees is
    // the whole span.
    const double span = end->first;
    // The selection covers the first and last step and both sides of the swap between 63 and 64.
    for (const int step : {0, 1, 40, 63, 64, 100, 127}) {
        const double millivolts = span * step / 128.0;
        size_t j = 1;
        // Finds the first entry not below the voltage. Starting at 1 keeps the entry before it
        // valid for the line.
        while (entries[j].first < millivolts)
            ++j;
        const double degrees = entries[j - 1].second + (millivolts - entries[j - 1].first) *
                                                           (entries[j].second - entries[j - 1].second) /
                                                           (entries[j].first - entries[j - 1].first);
        const double code = (degrees - 500.0) / (500.0 / 2147483392.0);
        const size_t word = step < 64 ? static_cast<size_t>(step + 64) : static_cast<size_t>(step - 64);
        // 1000 codes are about 0.00023 degrees, which leaves room for the float values of the
        // table.
        EXPECT_NEAR(words[word], code, 1000.0) << "step " << step << ", " << degrees << " degrees";
    }
}

} // namespace hw_linearization_test
