#include "qorin_api/api/composition_root/composition_root.h"

#include "qorin_api/api/composition_root/print_repair_log.h"
#include "qorin_api/api/hxcor_api.h"
#include "qorin_api/api/qorin_main/qorin_main.h"
#include "qorin_api/low_level_api/dma/dma_config.h"
#include "qorin_api/top_level_api/parameters/acq/acq_rate_services.h"
#include "qorin_api/top_level_api/acq_clk/acq_clk_factory.h"
#include "qorin_api/top_level_api/acq_clk/acq_path.h"
#include "qorin_api/low_level_api/board/board_standins.h"
#include "qorin_api/top_level_api/init/board_init.h"
#include "qorin_api/top_level_api/boards/CAN/can_board_family.h"
#include "qorin_api/top_level_api/boards/CANFD/canfd_board_family.h"
#include "qorin_api/top_level_api/boards/73XX_ACC/board_family_73xx_acc.h"
#include "qorin_api/top_level_api/boards/51XX_XXX/board_family_51xx_xxx.h"
#include "qorin_api/top_level_api/boards/7324_DLV/board_family_7324_dlv.h"
#include "qorin_api/top_level_api/boards/73XX_MULTI/board_family_73xx_multi.h"
#include "qorin_api/top_level_api/boards/8652_DACC/board_family_8652_dacc.h"
#include "qorin_api/top_level_api/boards/8652_DSTG/board_family_8652_dstg.h"
#include "qorin_api/top_level_api/boards/8652_MULTI/board_family_8652_multi.h"
#include "qorin_api/top_level_api/boards/8652_V/board_family_8652_v.h"
#include "qorin_api/top_level_api/boards/73XX_POWER/board_family_73xx_power.h"
#include "qorin_api/top_level_api/boards/73XX_SUB/board_family_73xx_sub.h"
#include "qorin_api/top_level_api/boards/47XX_AO/board_family_47xx_ao.h"
#include "qorin_api/top_level_api/services/board_files/eeprom_part_sets.h"
#include "qorin_api/top_level_api/services/board_reset/board_reset.h"
#include "qorin_api/top_level_api/boards/86XX_LV_ACC/board_family_86xx_lv_acc.h"
#include "qorin_api/top_level_api/boards/CC2/board_family_cc2.h"
#include "qorin_api/top_level_api/boards/DI39/dio3900_board_family.h"
#include "qorin_api/top_level_api/boards/KM43/km43_board_family.h"
#include "qorin_api/top_level_api/boards/PELTRA/peltra_board_family.h"
#include "qorin_api/low_level_api/board_plugins/board_plugins.h"
#include "qorin_api/top_level_api/services/cmd_functions/board_reset_seam.h"
#include "qorin_api/top_level_api/services/cmd_functions/lifecycle_services.h"
#include "qorin_api/top_level_api/cal/cal_access_factory.h"
#include "qorin_api/top_level_api/can/can_backend_factory.h"
#include "qorin_api/top_level_api/e2prom/board_eeprom_image.h"
#include "qorin_api/top_level_api/e2prom/km43d_access.h"
#include "qorin_api/top_level_api/updaters/gps/gps_hw_access.h"
#include "qorin_api/top_level_api/hwtest/balance/balance_check_service.h"
#include "qorin_api/top_level_api/hwtest/balance_checks.h"
#include "qorin_api/top_level_api/hwtest/hardware_check_reports.h"
#include "qorin_api/top_level_api/hwtest/src/board_hardware_check.h"
#include "qorin_api/top_level_api/hwtest/src/board_item_checks.h"
#include "qorin_api/top_level_api/i2c_backend/i2c_access_factory.h"
#include "qorin_api/top_level_api/mcu/mcu_factory.h"
#include "qorin_api/top_level_api/parameters/param_text/param_struct_str.h"
#include "qorin_api/top_level_api/updaters/param_update/updater_rate_calc.h"
#include "qorin_api/top_level_api/services/param_int/int_dispatch.h"
#include "qorin_api/top_level_api/pll/pll_access.h"
#include "qorin_api/model/quirks/feature_bit_handler.h"
#include "qorin_api/top_level_api/scandescriptor/scan_descriptor_factory.h"
#include "qorin_api/top_level_api/chips/sensors/temperature_access.h"
#include "qorin_api/top_level_api/src/listing_archive.h"
#include "qorin_api/top_level_api/src/xml_read.h"
#include "qorin_api/top_level_api/start_stop_acq_backends/start_stop_acq_factory.h"
#include "qorin_api/top_level_api/sync_out/sync_out_support.h"
#include "qorin_api/top_level_api/channels/teds_hw/teds_hw_access_factory.h"
#include "qorin_api/top_level_api/updaters/update_can/can_updater_factory.h"
#include "qorin_api/top_level_api/update_ai/ai_updater_factories.h"
#include "qorin_api/top_level_api/updaters/uart/uart_backends.h"
#include "qorin_api/top_level_api/updaters/update_cnt/channel_update_cnt.h"
#include "qorin_api/top_level_api/update_di/discret_common.h"
#include "qorin_api/top_level_api/chips/polling/polling_backends.h"
#include "qorin_api/top_level_api/update_timing/timing_updater_factory.h"
#include "qorin_api/top_level_api/services/virtual_target/virtual_target.h"

#include <dlfcn.h>

BackendFactories libraryBackendFactories()
{
    BackendFactories f;
    f.tedsHWAccess = &teds::makeTEDSHWAccess;
    f.gps = &gps::createGPSHWAccess;
    f.calAccess = &createCalAccess;
    f.channelUpdateAI = &createChannelUpdateAI;
    f.updateAOPattern = [](int board) { return createUpdateAOPattern(static_cast<uint32_t>(board)); };
    f.updateAoConstValue = [](int board) { return createUpdateAoConstValue(static_cast<uint32_t>(board)); };
    f.paramUpdateCAN = &createCanUpdater;
    f.channelUpdateCnt = &param_update_cnt::createChannelUpdateCnt;
    f.updateTiming = &param_update_timing::createUpdateTiming;
    f.mcuAccess = [](int board) { return mcu_access::createMCUAccess(board); };
    f.temperatureAccess = &createTemperatureAccess;
    f.i2cAccess = &createI2CAccess;
    f.km43dAccess = [](int board) { return std::make_shared<km43d::KM43DAccess>(board); };
    f.pll = &createPLLAccess;
    f.acqClkPath = &acq_clk::createAcqClkPath;
    f.discret = &createDiscretAccess;
    f.updateAdcEn = &createUpdateAdcEn;
    f.updateStreamDataEn = &createUpdateStreamDataEn;
    f.uartBackend = &qorin::createUartBackend;
    f.canBackend = [](int board) { return can::createCANBackend(board, &InternalGetParam_i64); };
    f.syncOut = &sync_out::createSyncOut;
    f.startStopAcq = &qorin::createStartStopAcq;
    f.acqPath = &acq_path::createAcqPath;
    f.polling = &createPollingBackend;
    f.dmaConfig = [](int board) { return dma::createDmaConfig(static_cast<uint32_t>(board)); };
    return f;
}

BoardModules libraryBoardModules()
{
    BoardModules m;
    m.processBoardProp = [](pugi::xml_node root, Prop::Board& tree) { return ProcessBoardProp(root, &tree); };
    m.scanDescriptors = &createScanDescriptors;
    m.featureBits = [](uint32_t boardType, uint32_t featureSet) {
        return quirks::createFeatureBitHandler(boardType)->getFeatureBits(featureSet);
    };
    m.eepromImage = std::make_shared<BoardEepromImage>();
    m.getParamText = [](const std::string& target, const std::string& item, std::string& text) {
        return InternalGetParamStruct_str(target, item, text);
    };
    return m;
}

std::shared_ptr<const board_plugins::BoardPluginTable> libraryBoardPlugins()
{
    auto table = std::make_shared<board_plugins::BoardPluginTable>();
    // One line per board family, in lookup order: table->add(<family folder>::boardFamily());
    table->add(can_board::boardFamily());
    table->add(canfd_board::boardFamily());
    table->add(boards_73xx_acc::boardFamily());
    table->add(boards_7324_dlv::boardFamily());
    table->add(boards_51xx_xxx::boardFamily());
    table->add(boards_73xx_multi::boardFamily());
    table->add(boards_8652_multi::boardFamily());
    table->add(boards_8652_dacc::boardFamily());
    table->add(boards_8652_dstg::boardFamily());
    table->add(boards_8652_v::boardFamily());
    table->add(board_47xx_ao::boardFamily());
    table->add(boards_86xx_lv_acc::boardFamily());
    table->add(boards_cc2::boardFamily());
    table->add(dio3900_board::boardFamily());
    table->add(km43_box::boardFamily());
    table->add(peltra_board::boardFamily());
    table->add(boards_73xx_power::boardFamily());
    table->add(boards_73xx_sub::boardFamily());
    return table;
}

ClientRequestSpentSource programRequestSpent()
{
    return reinterpret_cast<ClientRequestSpentSource>(::dlsym(RTLD_DEFAULT, HXCOR_REQUEST_SPENT_HOOK));
}

LibraryModules::LibraryModules()
    : previousBackends_(setBackendFactories(libraryBackendFactories())),
      previousModules_(setBoardModules(libraryBoardModules())),
      previousRateCalc_(acq::setAcqRateCalc(&updaterRateCalc())),
      previousTemplateReader_(QorinTEDSParserMgr::setTemplateFileReader(&readListingFile)),
      previousBoardPlugins_(board_plugins::setBoardPlugins(libraryBoardPlugins())),
      previousInitFunctions_(setBoardInitFunctions(&board_init::initFunctions())),
      previousBoardInit_(qorin::setBoardInitHighLevel(&BoardInit::initBoardHighLevel)),
      previousReset_(qorin::board_reset::setResetBoard(&::ResetBoard)),
      previousCheckReports_(setHardwareCheckReports(&hwtest::boardHardwareCheckReports())),
      previousBoardChecks_(setBoardChecks(&hwtest::boardItemChecks())),
      previousBalanceChecks_(setBalanceChecks(&balance::balanceCheckService())),
      previousSlotFill_(setVirtualSlotFill(&createSimulatedBoard)),
      previousPrintRepairReporter_(xpugi::setPrintRepairReporter(&logPrintRepair)),
      previousEepromGate_(setEepromDocumentGate(&wholeEepromDocumentGate())),
      previousRequestSpent_(setClientRequestSpentSource(programRequestSpent()))
{
}

LibraryModules::~LibraryModules()
{
    setClientRequestSpentSource(previousRequestSpent_);
    setEepromDocumentGate(previousEepromGate_);
    xpugi::setPrintRepairReporter(previousPrintRepairReporter_);
    setBalanceChecks(previousBalanceChecks_);
    setVirtualSlotFill(previousSlotFill_);
    setBoardChecks(previousBoardChecks_);
    setHardwareCheckReports(previousCheckReports_);
    qorin::board_reset::setResetBoard(previousReset_);
    qorin::setBoardInitHighLevel(previousBoardInit_);
    setBoardInitFunctions(previousInitFunctions_);
    board_plugins::setBoardPlugins(std::move(previousBoardPlugins_));
    QorinTEDSParserMgr::setTemplateFileReader(previousTemplateReader_);
    acq::setAcqRateCalc(previousRateCalc_);
    setBoardModules(std::move(previousModules_));
    setBackendFactories(std::move(previousBackends_));
}
