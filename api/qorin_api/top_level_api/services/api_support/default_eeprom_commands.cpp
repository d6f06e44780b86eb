#include "qorin_api/top_level_api/services/api_support/default_eeprom_commands.h"

#include "qorin_api/low_level_api/board/qorin_board.h"
#include "qorin_api/low_level_api/board_access/simulation_active.h"
#include "qorin_api/low_level_api/board_device/board_open_close.h"
#include "qorin_api/low_level_api/board_mgr/qorin_board_mgr.h"
#include "qorin_api/low_level_api/device_table.h"
#include "qorin_api/top_level_api/services/api_support/board_rebuild.h"
#include "qorin_api/top_level_api/services/api_support/board_setup_services.h"
#include "qorin_api/top_level_api/e2prom/default_e2prom_loader.h"
#include "qorin_api/top_level_api/src/listing_lookups.h"
#include "qorin_api/model/result_codes/api_error_code.h"

#include <functional>

namespace default_eeprom {

// Runs the command and puts the board's open state back as it was before.
int keepingOpenState(int nBoardNo, const std::function<int(QorinBoard&, QorinDeviceRecord&)>& command)
{
    QorinBoard& board = *QorinBoardMgr::instance()->getBoardChecked(nBoardNo);
    QorinDeviceRecord& record = *deviceRecord(nBoardNo);
    const bool wasOpen = record.m_opened != 0;
    const int result = command(board, record);
    restoreOpenState(nBoardNo, wasOpen);
    return result;
}

void dropBaseDocuments(QorinBoard& board)
{
    board.setBaseEepromXml(nullptr, 0);
    board.setSelfCalEepromXml(nullptr, 0);
}

int loadKeepingFeatureSet(QorinBoard& board)
{
    return DefaultE2PromLoader().loadDefaultBaseEEProm(board, isSimulatedBoard(board.getBoardNo()), false);
}

// The connector default of the record's model in place of the board's connector document.
// When the catalogue holds none for the model, ERROR_CONEEPROM_FILE_NULL with the board's
// document put back: there was nothing to load.
int replaceByConnectorDefault(QorinBoard& board, int nBoardNo)
{
    const XmlDocumentPtr kept = board.getConEepromXml();
    const int32_t source = board.getConEepromXmlSource();
    board.setConEepromXml(nullptr, 0);
    const int result = LoadDefaultConEEPromXML(nBoardNo);
    if (result != 0 || board.getConEepromXml())
        return result;
    board.setConEepromXml(kept, source);
    return ERROR_CONEEPROM_FILE_NULL;
}

// The connector default of `model`; a model without one is not taken. When neither the
// default nor the hardware gives a document and `restore` is set, the previous model is loaded
// the same way, once (a failing restore would otherwise swap the two models for ever).
int setDefaultConModel(int nBoardNo, int model, bool restore)
{
    return keepingOpenState(nBoardNo, [&](QorinBoard& board, QorinDeviceRecord& record) {
        const int previous = record.m_default_con_model;
        record.m_default_con_model = model;
        const int result = replaceByConnectorDefault(board, nBoardNo);
        if (result == ERROR_CONEEPROM_FILE_NULL)
            record.m_default_con_model = previous;
        else if (result > 0 && restore && LoadBoardEEPromData(nBoardNo) > 0)
            setDefaultConModel(nBoardNo, previous, false);
        return result;
    });
}

int setDefaultConModelAndReloadBase(int nBoardNo, int model, bool restore)
{
    return keepingOpenState(nBoardNo, [&](QorinBoard& board, QorinDeviceRecord& record) {
        const int previous = record.m_default_con_model;
        dropBaseDocuments(board);
        record.m_default_con_model = model;
        const int result = loadKeepingFeatureSet(board);
        if (result > 0 && restore && LoadBoardEEPromData(nBoardNo) > 0)
            setDefaultConModelAndReloadBase(nBoardNo, previous, false);
        return result;
    });
}

} // namespace default_eeprom

int SetDefaultConModel(int nBoardNo, int model)
{
    return default_eeprom::setDefaultConModel(nBoardNo, model, true);
}

int ReloadDefaultConEEProm(int nBoardNo)
{
    return default_eeprom::keepingOpenState(nBoardNo, [&](QorinBoard& board, QorinDeviceRecord&) {
        const int result = default_eeprom::replaceByConnectorDefault(board, nBoardNo);
        if (result > 0 && !board.getConEepromXml())
            LoadBoardEEPromData(nBoardNo);
        return result;
    });
}

int SetConModelAndReloadBaseEEProm(int nBoardNo, int conModel)
{
    return default_eeprom::keepingOpenState(nBoardNo, [&](QorinBoard& board, QorinDeviceRecord& record) -> int {
        // A model the catalogue names no board by would leave the board without a name.
        if (conModel != 0 && !listsConnectorModel(nBoardNo, static_cast<uint32_t>(conModel)))
            return ERROR_BOARD_NAME_UNKNOWN;
        const int previous = record.m_connector_model;
        default_eeprom::dropBaseDocuments(board);
        if (conModel != 0)
            record.m_connector_model = conModel;
        const int result = default_eeprom::loadKeepingFeatureSet(board);
        if (result > 0) {
            record.m_connector_model = previous;
            if (LoadBaseEEPromXML(nBoardNo) > 0)
                DefaultE2PromLoader().loadSafeDefaultBaseEEProm(board);
        }
        return result;
    });
}

int SetDefaultConModelAndReloadBaseEEProm(int nBoardNo, int model)
{
    return default_eeprom::setDefaultConModelAndReloadBase(nBoardNo, model, true);
}
