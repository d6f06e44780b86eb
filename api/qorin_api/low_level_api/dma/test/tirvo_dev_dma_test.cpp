#include "qorin_api/low_level_api/dma/tirvo_dev_dma.h"

#include "dma_setup_fixture.h"
#include "qorin_api/low_level_api/buffers/mmap_buffer.h"
#include "qorin_api/model/result_codes/api_error_code.h"

#include <gtest/gtest.h>

#include <sys/mman.h>
#include <unistd.h>

namespace tirvo_dev_dma_test {

using Call = qn_testing::RecordingDeviceBackend::Call;
using Strings = std::vector<std::string>;

constexpr uint32_t kMappedLength = 1048576;

// Board 0 of the second family on hardware: one view of a 1 MiB driver buffer (a memory file).
class TirvoDevDma : public ::testing::Test, public qn_testing::DmaSetupFixture {
protected:
    TirvoDevDma() : DmaSetupFixture(DEV_BACKEND_TIRVO)
    {
        EXPECT_EQ(ftruncate(fd, kMappedLength), 0);
        view = MMAPBuffer::map(fd, kMappedLength);
        board().baseModel = kTirvoBaseModel;
        board().acqBuffers = {view};
        board().scanDescriptors[1] = nullptr;
        scans[0]->scanSize = 64;
        view->setBlockSize(100);
        view->setBlockCount(200);
    }
    ~TirvoDevDma() override
    {
        view.reset();
        close(fd);
    }

    // What the driver settles on.
    void driverGeometry(uint32_t blockSize, uint32_t blockCount)
    {
        driver.setResults("dmaBufferGet", {0xDEAD000, 64, blockSize, blockCount});
    }

    int fd = memfd_create("tirvo0", MFD_CLOEXEC);
    std::shared_ptr<MMAPBuffer> view;
};

TEST_F(TirvoDevDma, ViewTakesTheGeometryTheDriverSettledOn)
{
    driverGeometry(100, 150);
    const uint64_t start = reinterpret_cast<uintptr_t>(view->data());
    EXPECT_EQ(tirvo_dev::devInitDma(0), 0);
    EXPECT_EQ(driver.calls(), (std::vector<Call> {{"dmaBufferInit", {0x51, 0, start, 64, 100, 200}},
                                                  {"dmaBufferGet", {0x51, 0}},
                                                  {"dmaOpen", {0x51, 0}},
                                                  {"dmaStart", {0x51, 0}}}));
    EXPECT_EQ(view->size(), 960000u);
    EXPECT_EQ(view->getBlockCount(), 150u);
    EXPECT_TRUE(board().blockCountsSet.empty()); // the property is not touched here
    EXPECT_EQ(board().dmaOpen, (std::array<bool, 2> {true, false}));
}

TEST_F(TirvoDevDma, ViewLargerThanTheMappingIsReported)
{
    driverGeometry(100, 200); // 1,280,000 bytes
    EXPECT_EQ(tirvo_dev::devInitDma(0), ERR_BUFFER_NOT_ASSIGNED);
    EXPECT_EQ(view->size(), 0u);
    EXPECT_EQ(driver.operations(), (Strings {"dmaBufferInit", "dmaBufferGet"}));
    EXPECT_FALSE(board().dmaOpen[0]);
}

TEST_F(TirvoDevDma, DriverRefusalsAnswer1793)
{
    view->setBlockSize(65536);
    view->setBlockCount(65536);
    EXPECT_EQ(tirvo_dev::devInitSelectedDma(0, BS_BUFFER0), ERR_BUFFER_INVALID_BLOCK_COUNT); // above 4 GiB
    EXPECT_TRUE(driver.calls().empty());

    view->setBlockSize(100);
    view->setBlockCount(10);
    driver.setAnswer("dmaBufferInit", ApiFailed);
    EXPECT_EQ(tirvo_dev::devInitSelectedDma(0, BS_BUFFER0), ERR_BUFFER_INVALID_BLOCK_COUNT);
    driver.setAnswer("dmaBufferInit", ApiSuccess);
    driver.setAnswer("dmaBufferGet", ApiFailed);
    EXPECT_EQ(tirvo_dev::devInitDma(0), ERR_BUFFER_INVALID_BLOCK_COUNT);
    EXPECT_FALSE(board().dmaOpen[0]);
}

TEST_F(TirvoDevDma, WithoutScanDescriptorNothingIsSetUp)
{
    board().scanDescriptors[0] = nullptr;
    testing::internal::CaptureStderr();
    EXPECT_EQ(tirvo_dev::devInitSelectedDma(0, BS_BUFFER0), 0);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "devInitSelectedDma: no scan desc\n");
    EXPECT_TRUE(driver.calls().empty());
}

TEST_F(TirvoDevDma, BoardWithoutItsMappedBufferThrows)
{
    board().acqBuffers.clear();
    EXPECT_THROW(tirvo_dev::devInitDma(0), std::out_of_range);
}

} // namespace tirvo_dev_dma_test
