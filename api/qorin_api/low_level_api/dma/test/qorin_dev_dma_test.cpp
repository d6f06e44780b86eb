#include "qorin_api/low_level_api/dma/qorin_dev_dma.h"

#include "dma_setup_fixture.h"
#include "qorin_api/model/result_codes/api_error_code.h"

#include <gtest/gtest.h>

namespace qorin_dev_dma_test {

using Call = qn_testing::RecordingDeviceBackend::Call;
using Strings = std::vector<std::string>;

constexpr uint64_t kHandle = 0x51;

class QorinDevDma : public ::testing::Test, public qn_testing::DmaSetupFixture {
protected:
    QorinDevDma() : DmaSetupFixture(DEV_BACKEND_SIMULATOR) {}

    uint64_t addressOf(int n) const { return reinterpret_cast<uintptr_t>(buffers[n]->data()); }
};

TEST_F(QorinDevDma, SecondFamilyBoardInSimulationStaysWithin80MiB)
{
    board().baseModel = kTirvoBaseModel;
    geometry(BS_BUFFER0, 64, 1000, 2000);
    EXPECT_EQ(qorin_dev::devInitSelectedDma(0, BS_BUFFER0), 0);
    EXPECT_EQ(buffers[0]->size(), 83840000u);
    EXPECT_EQ(buffers[0]->getBlockCount(), 1310u);
    EXPECT_EQ(board().blockCountsSet, (std::vector<std::pair<int, uint32_t>> {{0, 1310}}));
    EXPECT_EQ(driver.calls(), (std::vector<Call> {{"dmaBufferInit", {kHandle, 0, addressOf(0), 64, 1000, 1310}}}));
}

TEST_F(QorinDevDma, QorinBoardGetsTheWholeGeometry)
{
    geometry(BS_BUFFER1, 64, 1000, 2000);
    EXPECT_EQ(qorin_dev::devInitSelectedDma(0, BS_BUFFER1), 0);
    EXPECT_EQ(buffers[1]->size(), 128000000u);
    EXPECT_TRUE(board().blockCountsSet.empty());
    EXPECT_EQ(driver.calls(), (std::vector<Call> {{"dmaBufferInit", {kHandle, 1, addressOf(1), 64, 1000, 2000}}}));
}

TEST_F(QorinDevDma, GeometriesTheBufferCannotHoldAreRefusedBeforeAnything)
{
    const struct {
        int32_t baseModel;
        uint32_t scanSize, blockSize, blockCount;
    } rows[] = {
        {0, 64, 65536, 65536},             // 256 GiB
        {0, 4096, 1024, 1025},             // just above 4 GiB
        {kTirvoBaseModel, 64, 2000000, 2}, // one block alone above 80 MiB
    };
    for (const auto& row : rows) {
        board().baseModel = row.baseModel;
        geometry(BS_BUFFER0, row.scanSize, row.blockSize, row.blockCount);
        EXPECT_EQ(qorin_dev::devInitSelectedDma(0, BS_BUFFER0), ERR_BUFFER_INVALID_BLOCK_COUNT) << row.blockSize;
        EXPECT_EQ(buffers[0]->data(), nullptr);
        EXPECT_TRUE(driver.calls().empty());
        EXPECT_TRUE(board().blockCountsSet.empty());
    }
}

TEST_F(QorinDevDma, SetUpFailuresOfOneBuffer)
{
    geometry(BS_BUFFER0, 8, 16, 4);
    board().acqPathResult.reset();
    EXPECT_EQ(qorin_dev::devInitSelectedDma(0, BS_BUFFER0), ERR_INTERNAL_ERROR);
    board().acqPathResult = ERR_DMA_CANNOT_OPEN;
    EXPECT_EQ(qorin_dev::devInitSelectedDma(0, BS_BUFFER0), ERR_DMA_CANNOT_OPEN);
    board().acqPathResult = 0;
    board().scanUpdateResults[0] = 1;
    EXPECT_EQ(qorin_dev::devInitSelectedDma(0, BS_BUFFER0), ERR_DMA_CANNOT_START);
    EXPECT_TRUE(driver.calls().empty());
    board().scanUpdateResults[0] = 0;
    driver.setAnswer("dmaBufferInit", ApiFailed);
    EXPECT_EQ(qorin_dev::devInitSelectedDma(0, BS_BUFFER0), ERR_BUFFER_INVALID_BLOCK_COUNT);
    EXPECT_EQ(buffers[0]->size(), 512u); // allocated and kept

    board().scanDescriptors[1] = nullptr;
    EXPECT_EQ(qorin_dev::devInitSelectedDma(0, BS_BUFFER1), 0);
    EXPECT_THROW(qorin_dev::devInitSelectedDma(0, 2), std::out_of_range);
}

TEST_F(QorinDevDma, InitDmaSetsUpAndStartsBothBuffers)
{
    geometry(BS_BUFFER0, 8, 16, 4);
    geometry(BS_BUFFER1, 4, 16, 4);
    EXPECT_EQ(qorin_dev::devInitDma(0), 0);
    EXPECT_EQ(driver.operations(),
              (Strings {"dmaBufferInit", "dmaBufferInit", "dmaOpen", "dmaStart", "dmaOpen", "dmaStart"}));
    EXPECT_EQ(board().dmaOpen, (std::array<bool, 2> {true, true}));

    // Again: the open buffers are closed first, then set up anew.
    driver.clear();
    EXPECT_EQ(qorin_dev::devInitDma(0), 0);
    EXPECT_EQ(driver.operations(), (Strings {"dmaClose", "dmaClose", "dmaBufferInit", "dmaBufferInit", "dmaOpen",
                                             "dmaStart", "dmaOpen", "dmaStart"}));
}

TEST_F(QorinDevDma, FailedSetUpOfBufferZeroIsReportedAndStartsNothing)
{
    geometry(BS_BUFFER0, 8, 16, 4);
    geometry(BS_BUFFER1, 4, 16, 4);
    board().scanUpdateResults[0] = 3;
    EXPECT_EQ(qorin_dev::devInitDma(0), ERR_DMA_CANNOT_START);
    EXPECT_TRUE(driver.calls().empty());
    EXPECT_EQ(board().dmaOpen, (std::array<bool, 2> {false, false}));

    board().scanUpdateResults[0] = 0;
    driver.setAnswer("dmaBufferInit", ApiFailed);
    EXPECT_EQ(qorin_dev::devInitDma(0), ERR_BUFFER_INVALID_BLOCK_COUNT);
    EXPECT_EQ(driver.operations(), (Strings {"dmaBufferInit"}));
}

TEST_F(QorinDevDma, WarningOfTheDataPathLeavesBothBuffersSetUp)
{
    geometry(BS_BUFFER0, 8, 16, 4);
    geometry(BS_BUFFER1, 4, 16, 4);
    board().acqPathResult = -100401;
    EXPECT_EQ(qorin_dev::devInitDma(0), -100401);
    EXPECT_EQ(driver.operations(),
              (Strings {"dmaBufferInit", "dmaBufferInit", "dmaOpen", "dmaStart", "dmaOpen", "dmaStart"}));
}

TEST_F(QorinDevDma, BufferWithoutScanDescriptorIsNeitherSetUpNorStarted)
{
    geometry(BS_BUFFER0, 8, 16, 4);
    board().scanDescriptors[1] = nullptr;
    EXPECT_EQ(qorin_dev::devInitDma(0), 0);
    EXPECT_EQ(driver.operations(), (Strings {"dmaBufferInit", "dmaOpen", "dmaStart"}));
    EXPECT_EQ(board().dmaOpen, (std::array<bool, 2> {true, false}));
}

TEST_F(QorinDevDma, StartFailuresAnswerTheirCodes)
{
    geometry(BS_BUFFER0, 8, 16, 4);
    driver.setAnswer("dmaOpen", ApiFailed);
    EXPECT_EQ(qorin_dev::devInitDma(0), ERR_DMA_CANNOT_OPEN);
    driver.setAnswer("dmaOpen", ApiSuccess);
    driver.setAnswer("dmaStart", ApiFailed);
    EXPECT_EQ(qorin_dev::devInitDma(0), ERR_DMA_CANNOT_START);
    EXPECT_FALSE(board().dmaOpen[0]);
}

TEST_F(QorinDevDma, RefusedCloseStopsTheSetUp)
{
    board().dmaOpen = {true, false};
    driver.setAnswer("dmaClose", ApiFailed);
    EXPECT_EQ(qorin_dev::devInitDma(0), ERR_INVALID_IOCTL);
    EXPECT_EQ(driver.calls(), (std::vector<Call> {{"dmaClose", {kHandle, 0}}}));
    EXPECT_EQ(board().dmaOpen, (std::array<bool, 2> {true, false}));
}

TEST_F(QorinDevDma, CloseBoardDmaClearsTheFlagsWhateverTheDriverSays)
{
    board().dmaOpen = {true, true};
    driver.setAnswer("dmaClose", ApiFailed);
    EXPECT_EQ(qorin_dev::DevCloseBoardDma(0), static_cast<int>(ApiFailed));
    EXPECT_EQ(driver.calls(), (std::vector<Call> {{"dmaClose", {kHandle, 0}}, {"dmaClose", {kHandle, 1}}}));
    EXPECT_EQ(board().dmaOpen, (std::array<bool, 2> {false, false}));
    driver.clear();
    qorin_dev::DevCloseBoardDma(0);
    EXPECT_TRUE(driver.calls().empty());
}

TEST(QorinDevDmaWithoutBoards, RaiseTheMissingManager)
{
    EXPECT_THROW(qorin_dev::devInitDma(0), std::runtime_error);
    EXPECT_THROW(qorin_dev::DevCloseBoardDma(0), std::runtime_error);
}

} // namespace qorin_dev_dma_test
