#include "qorin_api/low_level_api/dma/dma_config.h"

#include "qorin_api/low_level_api/board_access/board_access.h"
#include "qorin_api/low_level_api/board_access/simulation_active.h"
#include "qorin_api/low_level_api/dma/qorin_dev_dma.h"
#include "qorin_api/low_level_api/dma/tirvo_dev_dma.h"

namespace dma {

int QorinDmaConfig::initDma()
{
    return qorin_dev::devInitDma(boardNo_);
}

int QorinDmaConfig::closeDma()
{
    return qorin_dev::DevCloseBoardDma(boardNo_);
}

int TirvoDmaConfig::initDma()
{
    return tirvo_dev::devInitDma(boardNo_);
}

int TirvoDmaConfig::closeDma()
{
    return qorin_dev::DevCloseBoardDma(boardNo_);
}

std::shared_ptr<IfDmaConfig> createDmaConfig(uint32_t boardNo)
{
    if (boardNo >= static_cast<uint32_t>(kDeviceTableSize))
        return nullptr;
    const int board = static_cast<int>(boardNo);
    if (boardAccess().getBaseModelId(board) == kTirvoBaseModel && !isSimulatedBoard(board))
        return std::make_shared<TirvoDmaConfig>(board);
    return std::make_shared<QorinDmaConfig>(board);
}

} // namespace dma
