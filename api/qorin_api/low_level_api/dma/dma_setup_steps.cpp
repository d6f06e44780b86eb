#include "qorin_api/low_level_api/dma/dma_setup_steps.h"

#include "qorin_api/low_level_api/board_access/board_access.h"
#include "qorin_api/low_level_api/device_functions.h"

namespace dma_setup {

int closeOpenBuffers(int nBoardNo)
{
    IfBoardAccess& boards = boardAccess();
    for (int n = BS_BUFFER0; n < kBufferSelects; ++n) {
        if (!boards.getDmaOpenFlag(nBoardNo, n))
            continue;
        if (DevDmaClose(boards.getDeviceHandle(nBoardNo), n) != ApiSuccess) {
            QORIN_LOG_DEBUG("Error DevInitDma(), DevDmaClose");
            QN_DMA_LOG_RESULT(ERR_INVALID_IOCTL);
            return ERR_INVALID_IOCTL;
        }
        // A closed buffer must not count as open when the set-up that follows fails.
        boards.setDmaOpenFlag(nBoardNo, n, false);
    }
    return 0;
}

int startBuffer(int nBoardNo, int n)
{
    IfBoardAccess& boards = boardAccess();
    if (boards.getAcqBuffer(nBoardNo, n)->data() == nullptr)
        return 0;
    void* handle = boards.getDeviceHandle(nBoardNo);
    if (DevDmaOpen(handle, n) != ApiSuccess) {
        QN_DMA_LOG_RESULT(ERR_DMA_CANNOT_OPEN);
        QORIN_LOG_DEBUG("Error DevDmaOpen(qorin::BS_BUFFER{})", n);
        return ERR_DMA_CANNOT_OPEN;
    }
    if (DevDmaStart(handle, n) != ApiSuccess) {
        QN_DMA_LOG_RESULT(ERR_DMA_CANNOT_START);
        QORIN_LOG_DEBUG("Error DevDmaStart(qorin::BS_BUFFER{})", n);
        return ERR_DMA_CANNOT_START;
    }
    boards.setDmaOpenFlag(nBoardNo, n, true);
    return 0;
}

uint64_t totalBytes(uint32_t scanSize, uint32_t blockSize, uint32_t blockCount)
{
    return uint64_t {scanSize} * blockSize * blockCount;
}

} // namespace dma_setup
