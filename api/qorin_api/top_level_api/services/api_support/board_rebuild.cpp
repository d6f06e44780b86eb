#include "qorin_api/top_level_api/services/api_support/board_rebuild.h"

#include "qorin_api/model/config/qorin_config.h"
#include "qorin_api/log/api_trace.h"
#include "qorin_api/log/result_log.h"
#include "qorin_api/low_level_api/board/qorin_board.h"
#include "qorin_api/low_level_api/board_access/simulation_active.h"
#include "qorin_api/low_level_api/board_device/board_open_close.h"
#include "qorin_api/low_level_api/board_mgr/qorin_board_mgr.h"
#include "qorin_api/low_level_api/device_table.h"
#include "qorin_api/low_level_api/enclosure_mgr/qorin_enclosure_mgr.h"
#include "qorin_api/top_level_api/parameters/board_type_info/board_identity.h"
#include "qorin_api/top_level_api/services/api_support/board_setup_services.h"
#include "qorin_api/top_level_api/services/board_files/eeprom_backup_files.h"
#include "qorin_api/top_level_api/services/board_files/enclosure_identity_element.h"
#include "qorin_api/top_level_api/services/board_files/enclosure_property_xml.h"
#include "qorin_api/top_level_api/src/listing_lookups.h"
#include "qorin_api/top_level_api/parameters/board_type_info/board_type_info.h"
#include "qorin_api/top_level_api/e2prom/default_e2prom_loader.h"
#include "qorin_api/model/result_codes/api_error_code.h"

namespace board_rebuild {

constexpr uint32_t kFeatureSetMask = 0xFFFF;

// The default base documents of a board without any: the safe feature set when the
// configuration asks for it (simulated and second-family boards) or on hardware.
int loadDefaultBaseDocuments(QorinBoard& board, const QorinDeviceRecord& record)
{
    const DefaultE2PromLoader loader;
    const bool simulated = isSimulatedBoard(board.getBoardNo());
    if (simulated || record.m_board_type == kTirvoBaseModel) {
        const QorinConfig& config = QorinConfig::instance();
        if (config.contains("simulation/loadsafedefaulteeprom") && config.getBool("simulation/loadsafedefaulteeprom"))
            return loader.loadSafeDefaultBaseEEProm(board);
        return loader.loadDefaultBaseEEProm(board, simulated, false);
    }
    return loader.loadSafeDefaultBaseEEProm(board);
}

void takeEnclosureIdentity(const pugi::xml_document& base, const QorinDeviceRecord& record)
{
    const pugi::xml_node ident = base.select_node((std::string("//") + kEncIdentElement).c_str()).node();
    if (!ident)
        return;
    QorinEnclosureMgr& manager = *QorinEnclosureMgr::instance();
    QorinEnclosure& enclosure = manager.getEnclosure(record.m_enclosure_no);
    enclosure.loadFromXml(ident);
    // The generator hands back a document the enclosure still holds instead of building one.
    enclosure.setXmlDocument(nullptr);
    manager.setEnclosurePropertyDoc(record.m_enclosure_no, GenerateEnclosurePropertyXML(record.m_enclosure_no));
}

} // namespace board_rebuild


int rebuildBoard(int nBoardNo)
{
    QORIN_TRACE_SCOPE(4, " int nBoardNo = {},", nBoardNo);
    QorinBoard& board = *QorinBoardMgr::instance()->getBoardChecked(nBoardNo);
    QorinDeviceRecord& record = *deviceRecord(nBoardNo);
    const bool wasOpen = record.m_opened != 0;
    RtClose(nBoardNo);

    record.m_board_error = 0;
    board.bindDevice(nBoardNo, &record);
    const bool simulated = isSimulatedBoard(nBoardNo);
    int result = TypeInfoFromFPGA(nBoardNo);
    logNonZero(qorinTraceScope, result);
    board.createE2PromMgr();
    if (result == 0) {
        result = LoadBaseEEPromXML(nBoardNo);
        // The simulator's EEPROMs start blank: a simulated board reads no image until one is
        // written, and starts on its default documents.
        if (simulated && result != 0)
            QORIN_LOG_DEBUG("{}: no image in the simulated EEPROM", LookupErrorConstantText(result));
        else
            logNonZero(qorinTraceScope, result);
    }
    if (!board.getBaseEepromXml()) {
        const int loaded = board_rebuild::loadDefaultBaseDocuments(board, record);
        logNonZero(qorinTraceScope, loaded);
        if (loaded > 0) {
            record.m_board_error = ERROR_BOARD_NAME_UNKNOWN;
            result = ERROR_BOARD_NAME_UNKNOWN;
        } else if (loaded < 0) {
            result = loaded;
        }
    }
    if (simulated && record.m_feature_bits != -1)
        record.m_feature_bits = static_cast<int32_t>(static_cast<uint32_t>(record.m_feature_bits) & board_rebuild::kFeatureSetMask);

    if (const auto base = board.getBaseEepromXml()) {
        if (carriesEnclosureIdentity(record))
            board_rebuild::takeEnclosureIdentity(*base, record);
        TypeInfoBoardFromXML(nBoardNo);
        if (!simulated)
            record.m_default_con_model = -1;
        result = 0;
        if (LookupKey2Name(nBoardNo))
            result = LoadBoardEEPromData(nBoardNo);
        if (!board.getConEepromXml())
            result = LoadDefaultConEEPromXML(nBoardNo);
        // A board without a connector document has no connector type to read.
        if (result == 0 && board.getConEepromXml()) {
            result = TypeInfoConnectorFromXML(nBoardNo);
            logNonZero(qorinTraceScope, result);
        }
    }
    // The simulated board's serial numbers name its defaults; a document read from its image
    // keeps the one written there.
    if (simulated) {
        if (const auto base = board.getBaseEepromXml(); base && board.getBaseEepromXmlSource() != E2PromSourceE2Prom)
            updateBaseSerialNumber(nBoardNo, base->document_element());
        if (const auto connector = board.getConEepromXml();
            connector && board.getConEepromXmlSource() != E2PromSourceE2Prom)
            updateConSerialNumber(nBoardNo, connector->document_element());
    }
    if (!board.getBaseEepromXml() || !lookupBoardDisplayName(record).found) {
        record.m_board_error = ERROR_BOARD_NAME_UNKNOWN;
        QORIN_LOG_ERROR("{}", LookupErrorConstantText(ERROR_BOARD_NAME_UNKNOWN));
        result = ERROR_BOARD_NAME_UNKNOWN;
    }
    logNonZero(qorinTraceScope, EEProm2Backup(nBoardNo, false, false));
    E2PromFiles2FileSystem(nBoardNo);

    restoreOpenState(nBoardNo, wasOpen);
    return result;
}

void E2PromFiles2FileSystem(int nBoardNo)
{
    QORIN_TRACE_SCOPE(4, " int boardno = {},", nBoardNo);
    logNonZero(qorinTraceScope, BaseEEProm2File(nBoardNo));
    // A board without a connector board has no connector document to write.
    if (QorinBoardMgr::instance()->getBoard(nBoardNo)->getConEepromXml())
        logNonZero(qorinTraceScope, ConEEProm2File(nBoardNo));
}
