/*
 * Checks the digital-input updater, which packs filter IDs into registers, enables the buses of
 * used lines and sets output directions, and the factory that picks an updater by key. The fixture
 * adds a filter table to the board's properties and starts with twelve lines without filters. Some
 * tests call a single step, others the whole updateHardware().
 */
#include "qorin_api/top_level_api/update_di/update_di_cyclone3.h"
#include "qorin_api/top_level_api/update_di/update_di_factory.h"

#include "qorin_api/testing/board_plugin_table.h"
#include "qorin_api/testing/register_board.h"
#include "qorin_api/model/result_codes/api_error_code.h"

#include <gtest/gtest.h>

#include <string>

namespace update_di_test {

using paramupdatedi::UpdateDI_Cyclone3;

constexpr float kNotUsed = 2147482624.0F;

class DiCyclone3 : public ::testing::Test {
protected:
    DiCyclone3()
    {
        fx.selectUpdater("DiUpdateType", "DiUpdate_Base");
        // Filter value 10 n has ID n; ID 8 is beyond the three register bits.
        pugi::xml_node filters = fx.board().getPropertyDoc()->document_element().append_child("Variable").append_child("DIOLPFlt");
        for (int id = 0; id <= 8; ++id)
            filters.append_child(("ID" + std::to_string(id)).c_str()).text().set(10 * id);
        lines(12);
    }
    // Sets both counts and takes the filter from these lines; used and Direction keep their
    // earlier values, which matters when a test calls it again.
    void lines(int count)
    {
        fx.record().m_channel_counts.dio = count;
        fx.record().m_channel_counts.dioFeatures = count;
        for (int i = 0; i < count; ++i)
            channel(i).Filter = kNotUsed;
    }
    QorinDiChannelBlock& channel(int i) { return fx.record().m_di_channels[static_cast<size_t>(i)]; }
    uint32_t reg(uint32_t offset) const { return fx.registers.value(1, offset); }

    qn_testing::RegisterBoard<> fx;
    UpdateDI_Cyclone3 updater;
};

TEST_F(DiCyclone3, TwelveFiltersFillTwoRegisters)
{
    for (int i = 0; i < 12; ++i)
        channel(i).Filter = 10.0F * static_cast<float>(i % 8);
    EXPECT_EQ(UpdateDI_Cyclone3::updateDio_filter_set(0), 0);
    // Three bits per channel put ten channels in one register and leave its top two bits 0.
    // Channels 10 and 11, with IDs 2 and 3, open the next one at 0x4084.
    uint32_t first = 0;
    for (int i = 0; i < 10; ++i)
        first |= static_cast<uint32_t>(i % 8) << (3 * i);
    EXPECT_EQ(reg(0x4080), first);
    EXPECT_EQ(reg(0x4080) >> 30, 0U);
    EXPECT_EQ(reg(0x4084), 2U | 3U << 3);
}

TEST_F(DiCyclone3, EachChannelTestsItsOwnFilter)
{
    // Only channel 1 gets through, with ID 3 in bits 3 to 5. A bad filter makes the result an
    // error but does not hold back the valid one.
    channel(1).Filter = 30.0F; // channel 0 has none
    channel(2).Filter = 80.0F; // ID 8: no room
    channel(3).Filter = 55.0F; // no such value
    EXPECT_EQ(UpdateDI_Cyclone3::updateDio_filter_set(0), ERR_INTERNAL_ERROR);
    EXPECT_EQ(reg(0x4080), 3U << 3) << "the refused channels leave their bits 0";
}

TEST_F(DiCyclone3, UsedLinesEnableTheirBusAndOutputsGoToTheDirectionRegisters)
{
    channel(3).used = 1;
    channel(1).Direction = 2;
    channel(10).Direction = 3;
    channel(4).Direction = 1;
    EXPECT_EQ(updater.updateHardware(0), 0);
    EXPECT_EQ(reg(0x40A0), 1U);
    EXPECT_EQ(reg(0x40A4), 1U << 1 | 1U << 10);
    // The second direction register is written once with 0, although twelve lines do not reach it.
    EXPECT_EQ(fx.registers.writesTo(1, 0x40A8), std::vector<uint32_t> {0});
    EXPECT_EQ(updater.getChannelConfig(0), (BOARD_CHANNEL_CONFIG {1, 4}));

    lines(64);
    channel(3).used = 0;
    channel(40).used = 1;
    EXPECT_EQ(updater.updateHardware(0), 0);
    EXPECT_EQ(reg(0x40A0), 2U);
    EXPECT_EQ(updater.getChannelConfig(0), (BOARD_CHANNEL_CONFIG {1, 4}));
    channel(0).used = 1;
    EXPECT_EQ(UpdateDI_Cyclone3::updateDio_bus_en(0), 0);
    EXPECT_EQ(updater.getChannelConfig(0), (BOARD_CHANNEL_CONFIG {2, 4}));
}

TEST_F(DiCyclone3, FailedWritesAreReportedAndTheOtherStepsRun)
{
    fx.registers.failWrites(1, 0x40A0);
    channel(1).Direction = 2;
    EXPECT_EQ(updater.updateHardware(0), ERR_INTERNAL_ERROR);
    EXPECT_EQ(reg(0x40A4), 2U);
}

TEST_F(DiCyclone3, NoLinesNoDirectionWrites)
{
    lines(0);
    EXPECT_EQ(updater.updateHardware(0), 0);
    EXPECT_TRUE(fx.registers.writesTo(1, 0x40A4).empty());
    EXPECT_TRUE(fx.registers.writesTo(1, 0x4080).empty());
}

TEST_F(DiCyclone3, FactoryChoosesByKey)
{
    // The key matches despite its case and the surrounding spaces.
    fx.selectUpdater("DiUpdateType", " diupdate_BASE ");
    EXPECT_NE(dynamic_cast<UpdateDI_Cyclone3*>(createUpdateDI(0).get()), nullptr);
    fx.selectUpdater("DiUpdateType", "DiUpdate_73xx_ACC");
    EXPECT_EQ(createUpdateDI(0), nullptr) << "no family provides its class";
    auto family = std::make_shared<UpdateDI_Cyclone3>();
    qn_testing::ScopedBoardPlugins plugins {
        {{.name = "acc", .diUpdaters = {{"DiUpdate_73xx_ACC", [family](int) { return family; }}}}}};
    EXPECT_EQ(createUpdateDI(0), family);
    fx.selectUpdater("DiUpdateType", "DiUpdate_Other");
    EXPECT_EQ(createUpdateDI(0), nullptr);
}

} // namespace update_di_test
