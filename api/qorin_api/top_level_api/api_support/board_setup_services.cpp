/*
 * Keeps one process-wide pointer to the board setup services and supplies the object it points to
 * by default. Callers fetch the services through boardSetupServices on each use, so a swap by
 * setBoardSetupServices takes effect at their next call. The default object refuses both EEPROM
 * reads with a logged error and can only install a default connector document.
 */
#include "qorin_api/top_level_api/api_support/board_setup_services.h"

#include "qorin_api/log/logging_to_uni.h"
#include "qorin_api/low_level_api/board/qorin_board.h"
#include "qorin_api/low_level_api/board_mgr/qorin_board_mgr.h"
#include "qorin_api/top_level_api/e2prom/default_e2prom_loader.h"
#include "qorin_api/top_level_api/result_codes/api_error_code.h"

#include <fmt/format.h>

#include <atomic>
#include <memory>

namespace qorin {
namespace board_setup_standins {

int notBuilt(const char* name, int nBoardNo)
{
    QORIN_LOG_ERROR("{} : {}  int nBoardNo = {},", name, LookupErrorConstantText(ERR_FUNCTION_NOT_IMPLEMENTED), nBoardNo);
    return ERR_FUNCTION_NOT_IMPLEMENTED;
}

// The library's stand-ins until the modules named in the interface land.
class StandInBoardSetupServices final : public IfBoardSetupServices {
public:
    // No image reader yet: the board gets its default documents instead.
    int LoadBaseEEPromXML(int nBoardNo) override { return notBuilt("LoadBaseEEPromXML", nBoardNo); }
    int LoadBoardEEPromData(int nBoardNo) override { return notBuilt("LoadBoardEEPromData", nBoardNo); }

    int LoadDefaultConEEPromXML(int nBoardNo) override
    {
        QorinBoard& board = *QorinBoardMgr::instance()->getBoardChecked(nBoardNo);
        // An existing connector document is never overwritten, so a caller that wants a reload has
        // to clear it first.
        if (board.getConEepromXml())
            return ERR_INTERNAL_ERROR;
        const QorinDeviceRecord* record = board.getDeviceRecord();
        // A default model of -1 means none is chosen, and the record's own connector model
        // applies.
        const int32_t model = record->m_default_con_model != -1 ? record->m_default_con_model : record->m_connector_model;
        auto document = std::make_shared<pugi::xml_document>();
        // The lookup key is eight upper-case hex digits: model 0x22 becomes "00000022". The
        // unsigned cast prints a negative model as its bit pattern, not with a sign.
        if (DefaultE2PromLoader().loadConEEPromDefault(fmt::format("{:08X}", static_cast<uint32_t>(model)), "", false,
                                                       *document))
            board.setConEepromXml(std::move(document), 0);
        return 0;
    }
};

StandInBoardSetupServices standIn;
// Never null, which lets boardSetupServices dereference it unchecked.
std::atomic<IfBoardSetupServices*> installed{&standIn};

} // namespace board_setup_standins

IfBoardSetupServices& boardSetupServices()
{
    return *board_setup_standins::installed.load(std::memory_order_acquire);
}

IfBoardSetupServices* setBoardSetupServices(IfBoardSetupServices* services)
{
    // The release half publishes the new object's contents to threads that load the pointer with
    // acquire. Ownership stays with the caller, so the object must outlive its installation.
    return board_setup_standins::installed.exchange(services != nullptr ? services : &board_setup_standins::standIn,
                                                    std::memory_order_acq_rel);
}

} // namespace qorin
