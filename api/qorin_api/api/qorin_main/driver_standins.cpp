/*
 * Supplies the open, close, reset and rebuild steps that driver start-up runs on a board. Open and
 * close only switch m_opened in the device record, and a reset is refused. boardRebuild hands out
 * the installed rebuild object or, without one, the library's own. Its rebuildBoard binds the
 * device record, reads the type from the FPGA, gives a simulated board a base EEPROM document if
 * it lacks one, and then refines the type from the XML.
 */
#include "qorin_api/api/qorin_main/driver_standins.h"

#include "qorin_api/api/config/qorin_config.h"
#include "qorin_api/log/logging_to_uni.h"
#include "qorin_api/low_level_api/board_access/simulation_active.h"
#include "qorin_api/low_level_api/board_mgr/qorin_board_mgr.h"
#include "qorin_api/low_level_api/device_table.h"
#include "qorin_api/top_level_api/board_type_info/board_type_info.h"
#include "qorin_api/top_level_api/e2prom/default_e2prom_loader.h"
#include "qorin_api/top_level_api/e2prom/e2prom_access_store.h"
#include "qorin_api/top_level_api/e2prom/e2prom_mgr.h"
#include "qorin_api/top_level_api/result_codes/api_error_code.h"

namespace driver_standins_detail {

StartupBoardRebuild libraryRebuild;

// Failed steps are only logged, so one bad step does not keep rebuildBoard from trying the next.
void logNonZero(const char* step, int board, int result)
{
    if (result != 0)
        QORIN_LOG_WARNING("{} answered {}  int nBoardNo = {},", step, LookupErrorConstantText(result), board);
}

} // namespace driver_standins_detail

IfBoardRebuild* setBoardRebuild(IfBoardRebuild* rebuild)
{
    return driver_standins_detail::rebuild.install(rebuild);
}

IfBoardRebuild& boardRebuild()
{
    IfBoardRebuild* installed = driver_standins_detail::rebuild.find();
    return installed != nullptr ? *installed : driver_standins_detail::libraryRebuild;
}

int StartupBoardCommands::CmdOpenBoard(int board, int, int)
{
    // A board number without a record is answered with an error here, before anything is written.
    QorinDeviceRecord* record = deviceRecord(board);
    if (record == nullptr)
        return ERR_INVALID_BOARD_NO;
    record->m_opened = 1;
    return ERR_NONE;
}

int StartupBoardCommands::CmdCloseBoard(int board, int, int, int)
{
    QorinDeviceRecord* record = deviceRecord(board);
    if (record == nullptr)
        return ERR_INVALID_BOARD_NO;
    record->m_opened = 0;
    return ERR_NONE;
}

int StartupBoardCommands::CmdResetBoard(int board, int, int)
{
    // Nothing is done to the board; the caller gets an error code and must not count on a reset
    // state.
    QORIN_LOG_WARNING("CmdResetBoard is not available yet, board {} is not reset", board);
    return ERR_FUNCTION_NOT_IMPLEMENTED;
}

int StartupBoardRebuild::rebuildBoard(int board)
{
    using driver_standins_detail::logNonZero;
    QorinBoard& target = *QorinBoardMgr::instance()->getBoardChecked(board);
    // Close forgot the record; the type steps read it through the board.
    target.bindDevice(board, deviceRecord(board));
    QorinDeviceRecord& record = *deviceRecord(board);

    const int fpga = TypeInfoFromFPGA(board);
    logNonZero("TypeInfoFromFPGA", board, fpga);
    if (simulationActive.load()) {
        auto manager = std::make_shared<E2PromMgrBaseE2Prom>();
        manager->init(static_cast<unsigned>(board), std::make_shared<E2PromAccess_Sim>());
        target.setE2PromMgr(manager);
        // Defaults are loaded only if the board still has no base document once its manager is
        // set.
        if (!target.getBaseEepromXml()) {
            const DefaultE2PromLoader loader;
            const int loaded = QorinConfig::instance().getBool("simulation/loadsafedefaulteeprom")
                                   ? loader.loadSafeDefaultBaseEEProm(target)
                                   : loader.loadDefaultBaseEEProm(target, true, false);
            logNonZero("loadDefaultBaseEEProm", board, loaded);
        }
    }
    // Without a base document the board keeps what the FPGA read gave and still counts as rebuilt.
    if (!target.getBaseEepromXml())
        return ERR_NONE;
    logNonZero("TypeInfoBoardFromXML", board, TypeInfoBoardFromXML(board));
    uint32_t baseModel = static_cast<uint32_t>(record.m_base_model);
    uint32_t connectorModel = static_cast<uint32_t>(record.m_connector_model);
    // Runs before the connector XML is read, which may be absent. Only the connector model is
    // written back to the record; the base model goes in as a local copy.
    ClearConnectorModel(board, &baseModel, &connectorModel);
    record.m_connector_model = static_cast<int32_t>(connectorModel);
    if (target.getConEepromXml())
        logNonZero("TypeInfoConnectorFromXML", board, TypeInfoConnectorFromXML(board));
    return ERR_NONE;
}
