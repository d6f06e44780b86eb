#include "qorin_api/top_level_api/boards/PELTRA/board_init_peltra.h"
#include "qorin_api/top_level_api/boards/PELTRA/param_update_tirvo.h"
#include "qorin_api/top_level_api/boards/PELTRA/paramupdateai_tirvo.h"
#include "qorin_api/top_level_api/boards/PELTRA/peltra_board_family.h"

#include "qorin_api/testing/board_plugin_table.h"

#include "qorin_api/top_level_api/boards/PELTRA/test/tirvo_board.h"
#include "qorin_api/model/result_codes/api_error_code.h"

#include <gtest/gtest.h>

namespace tirvo_front_end_test {

using tirvo_test::TirvoBoard;
using Frame = std::vector<uint8_t>;
using namespace param_update_tirvo;

TEST(TirvoFrontEnd, RoutesEachChannelThroughItsMultiplexerPort)
{
    EXPECT_EQ(getTirvoI2CMuxPath(0), (I2CMuxPath {0xE0, 1, 0}));
    EXPECT_EQ(getTirvoI2CMuxPath(3), (I2CMuxPath {0xE0, 1, 3}));
    EXPECT_EQ(getTirvoI2CMuxPath(5), (I2CMuxPath {0xE2, 1, 1}));
    EXPECT_EQ(getTirvoI2CMuxPath(7), (I2CMuxPath {0xE2, 1, 3}));

    TirvoBoard fx;
    const int board = 0;
    EXPECT_EQ(updateTCA6408(board, getTirvoI2CMuxPath(5), 0x1C4), 0);
    EXPECT_EQ(fx.frames(), (std::vector<Frame> {{0xE2, 0x02}, {0x40, 0x01, 0xC4}, {0xE2, 0x00}}));
    fx.bus->frames.clear();
    EXPECT_EQ(updateTPL0401(board, getTirvoI2CMuxPath(0), 64), 0);
    EXPECT_EQ(fx.frames(), (std::vector<Frame> {{0xE0, 0x01}, {0x5C, 0x00, 64}, {0xE0, 0x00}}));
}

TEST(TirvoFrontEnd, AClosedMultiplexerWritesNoDevice)
{
    TirvoBoard fx;
    fx.withI2c(false);
    const int board = 0;
    EXPECT_EQ(updateTCA6408(board, getTirvoI2CMuxPath(2), 0x44), RESULT_MUX_SELECT_FAILED);
    EXPECT_EQ(updateTPL0401(board, getTirvoI2CMuxPath(6), 1), RESULT_MUX_SELECT_FAILED);
    EXPECT_TRUE(fx.frames().empty());
}

TEST(InitPeltra, SetsUpTheBoardAndEveryChannel)
{
    TirvoBoard fx;
    const qn_testing::ScopedBoardPlugins plugins({peltra_board::boardFamily()});
    fx.calibrate("<BaseCal><AI1><DividerResTuning><ID0>100</ID0></DividerResTuning></AI1></BaseCal>");
    fx.board().selectCalNodes();
    fx.selectUpdater("ResCmrUpdateType", "ResCmrUpdate_TIRVO");
    EXPECT_EQ(peltra_board::initPeltra(0), 0);
    std::vector<uint32_t> setUp;
    for (const auto& write : fx.registers.writes())
        if (write.bar == 4)
            setUp.push_back(write.offset << 8 | write.value);
    EXPECT_EQ(setUp, (std::vector<uint32_t> {0x00201, 0x01120, 0x01202, 0x01EAA, 0x10201, 0x11120, 0x11202, 0x11EAA}));
    // Per channel its port, the expander's direction (all outputs), then the trim.
    std::vector<Frame> directions;
    std::vector<uint8_t> wipers;
    const std::vector<Frame> frames = fx.frames();
    for (size_t i = 1; i < frames.size(); ++i) {
        if (frames[i] == Frame {0x40, 0x03, 0x00})
            directions.push_back(frames[i - 1]);
        if (frames[i].size() == 3 && frames[i][0] == 0x5C)
            wipers.push_back(frames[i][2]);
    }
    EXPECT_EQ(directions, (std::vector<Frame> {{0xE0, 0x01}, {0xE0, 0x02}, {0xE0, 0x04}, {0xE0, 0x08},
                                               {0xE2, 0x01}, {0xE2, 0x02}, {0xE2, 0x04}, {0xE2, 0x08}}));
    EXPECT_EQ(wipers, (std::vector<uint8_t> {64, 100, 64, 64, 64, 64, 64, 64}));
    EXPECT_EQ(frames.back(), (Frame {0x42, 0x03, 0x00})) << "the board-level expander last";
}

TEST(TirvoCmrTrim, ReadsAndLimitsTheStoredTrim)
{
    struct Case {
        const char* text;
        int value;
        int32_t status;
    };
    const Case cases[] = {
        {"", 64, 0},          {"0", 0, 0},       {"+127", 127, 0},      {"200", 127, WARNING_AI_CAL_CMR_ADJUSTED},
        {"-3", 0, WARNING_AI_CAL_CMR_ADJUSTED}, {"-0", 0, 0}, {"1.5", 0, ERR_INVALID_VALUE}, {" 5", 0, ERR_INVALID_VALUE},
        {"2147483648", 0, ERR_INVALID_VALUE}, {"2147483647", 127, WARNING_AI_CAL_CMR_ADJUSTED}, {"x", 0, ERR_INVALID_VALUE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        pugi::xml_document doc;
        pugi::xml_node node = doc.append_child("ID0");
        node.text().set(c.text);
        int32_t status = 1;
        EXPECT_EQ(paramupdateai::ChannelUpdateAI_TIRVO::readDividerResTuning(node, &status), c.value);
        EXPECT_EQ(status, c.status);
    }
    EXPECT_EQ(paramupdateai::ChannelUpdateAI_TIRVO::readDividerResTuning(pugi::xml_node(), nullptr), 64);
}

TEST(TirvoCmrTrim, WritesEveryChannelsTrimInOrder)
{
    TirvoBoard fx;
    fx.calibrate("<BaseCal><AI0><DividerResTuning><ID0>200</ID0></DividerResTuning></AI0>"
                 "<AI3><DividerResTuning><ID0>17</ID0></DividerResTuning></AI3></BaseCal>");
    fx.board().selectCalNodes();
    paramupdateai::ChannelUpdateAI_TIRVO updater(0);
    EXPECT_EQ(updater.updateDividerCompResCMR(100000), WARNING_AI_CAL_CMR_ADJUSTED);
    std::vector<uint8_t> wipers;
    for (const Frame& frame : fx.frames())
        if (frame.size() == 3 && frame[0] == 0x5C)
            wipers.push_back(frame[2]);
    EXPECT_EQ(wipers, (std::vector<uint8_t> {127, 64, 64, 17, 64, 64, 64, 64}));
    fx.bus->frames.clear();
    EXPECT_EQ(updater.updateDividerCompResCMR(8), 0) << "no such channel";
    EXPECT_TRUE(fx.frames().empty());
    // A value warning on channel 0, then an I2C error: the error.
    fx.withI2c(false);
    EXPECT_EQ(updater.updateDividerCompResCMR(100000), RESULT_MUX_SELECT_FAILED);
}

} // namespace tirvo_front_end_test
