#include "qorin_api/top_level_api/acq_clk/acq_path.h"

#include "qorin_api/api/composition_root/composition_root.h"
#include "qorin_api/low_level_api/board_access/board_access.h"
#include "qorin_api/top_level_api/acq_clk/acq_clk_direct_division.h"

#include "qorin_api/top_level_api/acq_clk/test/acq_clk_test_fixture.h"
#include "qorin_api/model/result_codes/api_error_code.h"

#include <gtest/gtest.h>

namespace acq_path_test {

using acq_clk_test::ClockPathBoard;
using u32s = std::vector<uint32_t>;

namespace {

class AcqPathPeltra_Test : public ::testing::Test, public ClockPathBoard {
protected:
    void analogDividers(std::initializer_list<int32_t> dividers)
    {
        record().m_channel_counts.ai = static_cast<int32_t>(dividers.size());
        size_t j = 0;
        for (int32_t d : dividers)
            record().m_ai_channels[j++].SampleRateDivider = d;
    }

    acq_path::AcqPathPeltra path {0};
};

TEST_F(AcqPathPeltra_Test, AnalogAndDigitalInputCodes)
{
    analogDividers({1, 5, 25, 100});
    record().m_di_channels[0].sampleRateDivider = 50;
    registers.preset(1, 0x94, 0xFFFFFFFF);
    EXPECT_EQ(path.updateAcqDataPath(), 0);
    EXPECT_EQ(registers.value(1, 0x94), 0x6410u);
    EXPECT_EQ(registers.value(1, 0x40B4), 5u);

    analogDividers({10, 20, 50, 3, kParamNotUsed, 0, 100, 5}); // all eight slots
    record().m_di_channels[0].sampleRateDivider = 3;
    EXPECT_EQ(path.updateAcqDataPath(), 0);
    EXPECT_EQ(registers.value(1, 0x94), 0x16000532u);
    EXPECT_EQ(registers.value(1, 0x40B4), 0u);
}

TEST_F(AcqPathPeltra_Test, BoardWithoutAnalogChannelsStillClearsTheCodes)
{
    registers.preset(1, 0x94, 0x1234);
    EXPECT_EQ(path.updateAcqDataPath(), 0);
    EXPECT_EQ(writesTo(0x94), (u32s {0}));
}

TEST_F(AcqPathPeltra_Test, CounterCodesGoIntoBits28To30OfEachChannelRegister)
{
    record().m_channel_counts.cnt = 6;
    for (auto& counter : record().m_counter_channels)
        counter.sampleRateDivider = 1;
    record().m_counter_channels[0].sampleRateDivider = 10;
    record().m_counter_channels[5].sampleRateDivider = 100;
    registers.preset(1, 0x4000, 0xFFFFFFFF);
    registers.preset(1, 0x4024, 0x70000001);
    EXPECT_EQ(path.updateAcqDataPath(), 0);

    const u32s order {0x4000, 0x4004, 0x4008, 0x400C, 0x4020, 0x4024};
    u32s counterReads;
    for (const auto& [bar, offset] : registers.reads())
        counterReads.push_back(offset);
    EXPECT_EQ(counterReads, order);
    EXPECT_EQ(writtenOffsets(), (u32s {0x94, 0x40B4, 0x4000, 0x4004, 0x4008, 0x400C, 0x4020, 0x4024}));
    EXPECT_EQ(registers.value(1, 0x4000), 0xAFFFFFFFu);
    EXPECT_EQ(registers.value(1, 0x4024), 0x60000001u);
}

// 0x94 holds eight four-bit codes; a ninth channel has no place and is refused up front.
TEST_F(AcqPathPeltra_Test, MoreAnalogChannelsThanCodeSlotsAreRefused)
{
    analogDividers({5, 5, 5, 5, 5, 5, 5, 5, 5});
    record().m_channel_counts.cnt = 1;
    EXPECT_EQ(path.updateAcqDataPath(), ERR_INTERNAL_ERROR);
    EXPECT_TRUE(registers.writes().empty());
}

// The board's own backend set, built by the library's factories, carries the selection through
// to the DMA set-up's data-path step.
TEST(AcqPathBoardBackends, DefaultFactoriesSelectFromTheBoardDocument)
{
    ClockPathBoard fixture;
    auto build = [&] {
        auto backends =
            std::make_shared<QorinBoardBackends>(std::make_shared<QorinBackendsInjector>(libraryBackendFactories()));
        backends->createAll(0);
        fixture.board().setBackends(backends);
        return backends;
    };
    EXPECT_EQ(build()->getAcqClkPath(), nullptr);
    EXPECT_EQ(boardAccess().applyAcqDataPath(0), std::nullopt);

    fixture.selectUpdater("AcqDataPathType", "AcqDataPath_PELTRA");
    fixture.record().m_channel_counts.ai = 1;
    fixture.record().m_ai_channels[0].SampleRateDivider = 20;
    build();
    EXPECT_EQ(boardAccess().applyAcqDataPath(0), 0);
    EXPECT_EQ(fixture.registers.value(1, 0x94), 3u);

    fixture.selectUpdater("AcqClkPathType", "AcqClkPath_Direct_Division");
    EXPECT_NE(dynamic_cast<acq_clk::AcqClkPathDirectDivision*>(build()->getAcqClkPath().get()), nullptr);
}

} // namespace

} // namespace acq_path_test
