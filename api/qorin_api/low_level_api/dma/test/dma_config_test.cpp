#include "qorin_api/low_level_api/dma/dma_config.h"

#include "dma_setup_fixture.h"
#include "qorin_api/low_level_api/board_access/simulation_active.h"

#include <gtest/gtest.h>

namespace dma_config_test {

class CreateDmaConfig : public ::testing::Test, public qn_testing::DmaSetupFixture {
protected:
    CreateDmaConfig() : DmaSetupFixture(DEV_BACKEND_SIMULATOR) {}
    ~CreateDmaConfig() override { simulationActive = savedSimulation; }

    bool savedSimulation = simulationActive.load();
};

TEST_F(CreateDmaConfig, ChoosesByBaseModelAndSimulation)
{
    EXPECT_EQ(dma::createDmaConfig(129), nullptr);
    EXPECT_EQ(dma::createDmaConfig(0xFFFFFFFF), nullptr);

    const struct {
        int32_t baseModel;
        bool simulated;
        bool tirvo;
    } rows[] = {{kTirvoBaseModel, false, true}, {kTirvoBaseModel, true, false}, {0x12345678, false, false}};
    for (const auto& row : rows) {
        board().baseModel = row.baseModel;
        simulationActive = row.simulated;
        const std::shared_ptr<dma::IfDmaConfig> config = dma::createDmaConfig(0);
        ASSERT_NE(config, nullptr);
        EXPECT_EQ(dynamic_cast<dma::TirvoDmaConfig*>(config.get()) != nullptr, row.tirvo) << row.simulated;
        EXPECT_EQ(dynamic_cast<dma::QorinDmaConfig*>(config.get()) != nullptr, !row.tirvo) << row.simulated;
    }
    EXPECT_THROW(dma::createDmaConfig(5), std::out_of_range); // a board the manager does not hold
}

TEST_F(CreateDmaConfig, StrategyRunsItsBoardsSetUp)
{
    geometry(BS_BUFFER0, 8, 16, 4);
    board().scanDescriptors[1] = nullptr;
    dma::QorinDmaConfig config(0);
    EXPECT_EQ(config.initDma(), 0);
    EXPECT_EQ(board().dmaOpen, (std::array<bool, 2> {true, false}));
    config.closeDma();
    EXPECT_EQ(board().dmaOpen, (std::array<bool, 2> {false, false}));
    EXPECT_EQ(driver.operations(), (std::vector<std::string> {"dmaBufferInit", "dmaOpen", "dmaStart", "dmaClose"}));
}

TEST(CreateDmaConfigWithoutBoards, RaisesTheMissingManager)
{
    EXPECT_THROW(dma::createDmaConfig(0), std::runtime_error);
}

} // namespace dma_config_test
