#include "qorin_api/top_level_api/services/firmware/firmware_updater.h"

#include "qorin_api/low_level_api/board/qorin_board.h"
#include "qorin_api/low_level_api/board_mgr/qorin_board_mgr.h"
#include "qorin_api/low_level_api/device_table.h"
#include "qorin_api/top_level_api/services/firmware/fpga_firmware_updaters.h"
#include "qorin_api/model/result_codes/api_error_code.h"

int IfFirmwareUpdater::setWriteEnable(int)
{
    return ERR_FUNCTION_NOT_IMPLEMENTED;
}

int IfFirmwareUpdater::getWriteEnable(int&)
{
    return ERR_FUNCTION_NOT_IMPLEMENTED;
}

Scoped_Firmware_WriteProtect::~Scoped_Firmware_WriteProtect()
{
    if (updater_ != nullptr)
        updater_->setWriteEnable(0);
}

namespace {

constexpr int kAvalonFpga = 1;
constexpr int kLatticeFpga = 2;

} // namespace

std::unique_ptr<IfFirmwareUpdater> CreateBaseFirmwareUpdater(int nBoardNo)
{
    QorinBoardMgr* manager = QorinBoardMgr::instance(); // throws without the manager
    const QorinBoard* board = manager->getBoard(nBoardNo);
    const int type = board != nullptr ? board->getFpgaType() : 0;
    if (type == kAvalonFpga) {
        const QorinDeviceRecord* record = deviceRecord(nBoardNo);
        const void* handle = record != nullptr ? record->DrvHandle : nullptr;
        return std::make_unique<FirmwareUpdater_BaseFirmware_Avalon>(
            nBoardNo, handle != nullptr ? static_cast<int64_t>(reinterpret_cast<intptr_t>(handle)) : -1);
    }
    if (type == kLatticeFpga)
        return std::make_unique<FirmwareUpdater_BaseFirmware_Lattice_1>();
    return std::make_unique<FirmwareUpdater_BaseFirmware_Cyclone3>(nBoardNo);
}

std::unique_ptr<IfFirmwareUpdater> CreateMcuFirmwareUpdater(std::shared_ptr<mcu_access::IfMCUAccess> mcu)
{
    return std::make_unique<FirmwareUpdater_MCUFirmware_STM32>(std::move(mcu));
}
