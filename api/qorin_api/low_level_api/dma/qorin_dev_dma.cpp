#include "qorin_api/low_level_api/dma/qorin_dev_dma.h"

#include "qorin_api/low_level_api/board_access/board_access.h"
#include "qorin_api/low_level_api/device_functions.h"
#include "qorin_api/low_level_api/dma/dma_setup_steps.h"

#include <limits>

namespace qorin_dev {

namespace {

// A second-family board's buffer in simulation stays within 80 MiB.
constexpr uint64_t kTirvoBufferLimit = 0x5000000;

} // namespace

int updateAcqDataPath(int nBoardNo)
{
    return boardAccess().applyAcqDataPath(nBoardNo).value_or(ERR_INTERNAL_ERROR);
}

int devInitSelectedDma(int nBoardNo, int n)
{
    QORIN_TRACE_SCOPE(2, " int nBoardNo = {},", nBoardNo);
    IfBoardAccess& boards = boardAccess();
    const std::shared_ptr<IfAcqBuffer> buffer = boards.getAcqBuffer(nBoardNo, n);
    if (!boards.hasScanDescriptor(nBoardNo, n))
        return 0;
    const int warning = updateAcqDataPath(nBoardNo);
    QN_DMA_LOG_RESULT(warning);
    if (warning > 0)
        return warning;
    try {
        const uint32_t blockSize = buffer->getBlockSize();
        if (boards.updateScanDescriptor(nBoardNo, n) != 0) {
            QN_DMA_LOG_RESULT(ERR_DMA_CANNOT_START);
            return ERR_DMA_CANNOT_START;
        }
        const std::shared_ptr<IfScanDescriptor> descriptor = boards.getScanDescriptor(nBoardNo, n);
        if (!descriptor)
            return 0;
        uint32_t blockCount = buffer->getBlockCount();
        const uint32_t scanSize = descriptor->getScanSize();
        uint64_t total = dma_setup::totalBytes(scanSize, blockSize, blockCount);
        if (boards.getBaseModelId(nBoardNo) == kTirvoBaseModel && total > kTirvoBufferLimit) {
            const uint64_t blockBytes = uint64_t {scanSize} * blockSize;
            blockCount = static_cast<uint32_t>(kTirvoBufferLimit / blockBytes);
            if (blockCount == 0 || !boards.setBlockCount(nBoardNo, n, blockCount)) {
                QN_DMA_LOG_RESULT(ERR_BUFFER_INVALID_BLOCK_COUNT);
                return ERR_BUFFER_INVALID_BLOCK_COUNT;
            }
            total = blockBytes * blockCount;
        }
        // The driver takes the three factors and would write past a smaller host buffer.
        if (total > std::numeric_limits<uint32_t>::max()) {
            QN_DMA_LOG_RESULT(ERR_BUFFER_INVALID_BLOCK_COUNT);
            return ERR_BUFFER_INVALID_BLOCK_COUNT;
        }
        const auto bytes = static_cast<uint32_t>(total);
        buffer->freeIfSizeDiffers(bytes);
        if (bytes != 0 && (buffer->allocate(bytes), buffer->data() == nullptr)) {
            QN_DMA_LOG_RESULT(ERR_BUFFER_NOT_ASSIGNED);
            QORIN_LOG_DEBUG("Error AllocateBuffer()");
            return ERR_BUFFER_NOT_ASSIGNED;
        }
        const auto address = reinterpret_cast<uintptr_t>(buffer->data());
        if (devDmaBufferInit(boards.getDeviceHandle(nBoardNo), n, address, scanSize, blockSize, blockCount) !=
            ApiSuccess) {
            QN_DMA_LOG_RESULT(ERR_BUFFER_INVALID_BLOCK_COUNT);
            QORIN_LOG_DEBUG("Error DevDmaBufferInit()\n");
            return ERR_BUFFER_INVALID_BLOCK_COUNT;
        }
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
    const int first = devInitSelectedDma(nBoardNo, BS_BUFFER0);
    if (first > 0)
        return first;
    const int second = devInitSelectedDma(nBoardNo, BS_BUFFER1);
    if (second > 0)
        return second;
    for (const int n : {BS_BUFFER0, BS_BUFFER1}) {
        if (const int started = dma_setup::startBuffer(nBoardNo, n); started != 0)
            return started;
    }
    return first < 0 ? first : second;
}

int DevCloseBoardDma(int nBoardNo)
{
    IfBoardAccess& boards = boardAccess();
    uint32_t status = ApiSuccess;
    for (const int n : {BS_BUFFER0, BS_BUFFER1}) {
        if (!boards.getDmaOpenFlag(nBoardNo, n))
            continue;
        status = DevDmaClose(boards.getDeviceHandle(nBoardNo), n);
        boards.setDmaOpenFlag(nBoardNo, n, false);
    }
    return static_cast<int>(status);
}

} // namespace qorin_dev
