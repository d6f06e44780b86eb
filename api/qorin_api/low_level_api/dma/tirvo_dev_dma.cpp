#include "qorin_api/low_level_api/dma/tirvo_dev_dma.h"

#include "qorin_api/low_level_api/board_access/board_access.h"
#include "qorin_api/low_level_api/device_functions.h"
#include "qorin_api/low_level_api/dma/dma_setup_steps.h"
#include "qorin_api/low_level_api/dma/qorin_dev_dma.h"

#include <cstdio>
#include <limits>

namespace tirvo_dev {

namespace {

void print(const char* diagnostic)
{
    std::fprintf(stderr, "%s\n", diagnostic);
}

} // namespace

int devInitSelectedDma(int nBoardNo, int n)
{
    QORIN_TRACE_SCOPE(2, " int nBoardNo = {},", nBoardNo);
    IfBoardAccess& boards = boardAccess();
    const std::shared_ptr<IfAcqBuffer> buffer = boards.getAcqBuffer(nBoardNo, n);
    if (!boards.hasScanDescriptor(nBoardNo, n)) {
        print("devInitSelectedDma: no scan desc");
        return 0;
    }
    const int warning = qorin_dev::updateAcqDataPath(nBoardNo);
    QN_DMA_LOG_RESULT(warning);
    if (warning > 0) {
        print("updateAcqDataPath: failed");
        return warning;
    }
    try {
        const uint32_t blockSize = buffer->getBlockSize();
        if (boards.updateScanDescriptor(nBoardNo, n) != 0) {
            print("updateScanDescriptor: failed");
            QN_DMA_LOG_RESULT(ERR_DMA_CANNOT_START);
            return ERR_DMA_CANNOT_START;
        }
        const std::shared_ptr<IfScanDescriptor> descriptor = boards.getScanDescriptor(nBoardNo, n);
        if (!descriptor) {
            print("getScanDescriptor: failed");
            return 0;
        }
        const uint32_t blockCount = buffer->getBlockCount();
        const uint32_t scanSize = descriptor->getScanSize();
        void* handle = boards.getDeviceHandle(nBoardNo);
        buffer->free();
        const auto view = reinterpret_cast<uintptr_t>(buffer->data());
        // A geometry the view's size cannot express is refused before the driver sees it.
        if (dma_setup::totalBytes(scanSize, blockSize, blockCount) > std::numeric_limits<uint32_t>::max() ||
            devDmaBufferInit(handle, n, view, scanSize, blockSize, blockCount) != ApiSuccess) {
            print("devDmaBufferInit: failed");
            QN_DMA_LOG_RESULT(ERR_BUFFER_INVALID_BLOCK_COUNT);
            QORIN_LOG_DEBUG("Error DevDmaBufferInit()\n");
            return ERR_BUFFER_INVALID_BLOCK_COUNT;
        }
        uint64_t address = 0;
        uint32_t driverScanSize = 0;
        uint32_t driverBlockSize = 0;
        uint32_t driverBlockCount = 0;
        if (devDmaBufferGet(handle, n, &address, &driverScanSize, &driverBlockSize, &driverBlockCount) != ApiSuccess) {
            print("devDmaBufferGet: failed");
            QN_DMA_LOG_RESULT(ERR_BUFFER_INVALID_BLOCK_COUNT);
            QORIN_LOG_DEBUG("Error devDmaBufferGet()\n");
            return ERR_BUFFER_INVALID_BLOCK_COUNT;
        }
        const uint64_t total = dma_setup::totalBytes(descriptor->getScanSize(), driverBlockSize, driverBlockCount);
        // A view beyond the mapping would let readers run past the driver's buffer.
        if (total > std::numeric_limits<uint32_t>::max() || buffer->allocate(static_cast<uint32_t>(total)) == nullptr) {
            QN_DMA_LOG_RESULT(ERR_BUFFER_NOT_ASSIGNED);
            QORIN_LOG_DEBUG("Error AllocateBuffer()");
            return ERR_BUFFER_NOT_ASSIGNED;
        }
        buffer->setBlockCount(driverBlockCount);
        return warning;
    } catch (const std::runtime_error&) {
        return ERR_INTERNAL_ERROR;
    }
}

int devInitDma(int nBoardNo)
{
    QORIN_TRACE_SCOPE(2, " int nBoardNo = {},", nBoardNo);
    if (const int closed = dma_setup::closeOpenBuffers(nBoardNo); closed != 0)
        return closed;
    const int result = devInitSelectedDma(nBoardNo, BS_BUFFER0);
    if (result > 0)
        return result;
    if (const int started = dma_setup::startBuffer(nBoardNo, BS_BUFFER0); started != 0)
        return started;
    return result;
}

} // namespace tirvo_dev
