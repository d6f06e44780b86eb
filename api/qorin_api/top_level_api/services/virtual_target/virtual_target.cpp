#include "qorin_api/top_level_api/services/virtual_target/virtual_target.h"

#include "qorin_api/log/api_trace.h"
#include "qorin_api/low_level_api/board/qorin_board.h"
#include "qorin_api/low_level_api/board_access/simulation_active.h"
#include "qorin_api/low_level_api/board_device/board_open_close.h"
#include "qorin_api/low_level_api/board_mgr/qorin_board_mgr.h"
#include "qorin_api/low_level_api/device_backend.h"
#include "qorin_api/low_level_api/device_table.h"
#include "qorin_api/low_level_api/enclosure_mgr/qorin_enclosure_mgr.h"
#include "qorin_api/low_level_api/virtual_board_slot.h"
#include "qorin_api/top_level_api/services/api_support/board_rebuild.h"
#include "qorin_api/top_level_api/services/board_config/config_document.h"
#include "qorin_api/top_level_api/services/board_files/enclosure_property_xml.h"
#include "qorin_api/top_level_api/services/board_reset/board_reset.h"
#include "qorin_api/top_level_api/services/cmd_functions/board_open_commands.h"
#include "qorin_api/top_level_api/services/firmware/firmware_listing.h"
#include "qorin_api/top_level_api/hwtest/src/board_hardware_check.h"
#include "qorin_api/model/result_codes/api_error_code.h"
#include "qorin_api/top_level_api/parameters/sim_config/api_configuration.h"
#include "qorin_api/top_level_api/parameters/sim_config/simulated_definitions.h"
#include "qorin_api/units/result_merge.h"
#include "xml_wrapper/xpugi_document.h"

#include <atomic>
#include <exception>
#include <stdexcept>

namespace virtual_target_detail {

constexpr int kMostBoardsBeside = 127;
constexpr int kVirtualEnclosure = QorinEnclosureMgr::kDefaultEnclosure;

std::atomic<VirtualSlotFill> installedFill {nullptr};

void fillVirtualSlot()
{
    const VirtualSlotFill fill = installedFill.load(std::memory_order_acquire);
    if (fill == nullptr)
        throw std::runtime_error("Singleton not instantiated");
    fill(kVirtualBoardNo);
    // Whatever the other boards run on, this one is the simulator's.
    deviceRecord(kVirtualBoardNo)->DrvHandle = virtualBoardHandle();
}

// A copy that does not follow later changes of the source; an absent source leaves it as it was.
void keepCopy(pugi::xml_document& kept, const pugi::xml_document* source)
{
    if (source != nullptr)
        kept.reset(*source);
}

void keepParsed(pugi::xml_document& kept, const std::string& text)
{
    pugi::xml_document parsed;
    if (parsed.load_string(text.c_str()))
        kept.reset(parsed);
}

int answerDocument(const pugi::xml_document& document, std::string& sval)
{
    sval = xpugi::toString(document, false);
    return ERR_NONE;
}

// The firmware check of the base board, as its "fwcheck" row answers for "BoardId<n>/base".
void checkFirmware(ApiRuntimeSettings& documents)
{
    std::string answer;
    (void)CheckFirmware(kVirtualBoardNo, "base", answer);
    keepParsed(documents.virtualBoardFirmwareCheck, answer);
}

void checkHardware(ApiRuntimeSettings& documents)
{
    (void)SetHardwareCheck(kVirtualBoardNo, 0, "", "");
    std::string answer;
    (void)GetHardwareCheck(kVirtualBoardNo, 0, "", answer);
    keepParsed(documents.virtualBoardCheckResult, answer);
}

// The steps on the open slot; an exception ends them with what was merged so far.
int buildInSlot(QorinBoard& board, bool selfTest)
{
    int result = ERR_NONE;
    try {
        fillVirtualSlot();
        deviceBackend(DEV_BACKEND_SIMULATOR).setupExtraBoard();
        result = combineResult(result, rebuildBoard(kVirtualBoardNo));
        result = combineResult(result, board.open());
        result = combineResult(result, CmdOpenBoard(kVirtualBoardNo, 0, 1));
        result = combineResult(result, ResetBoard(kVirtualBoardNo, false));
        result = combineResult(result, RefreshBoardConfigXML(kVirtualBoardNo));
        ApiRuntimeSettings& documents = apiRuntimeSettings();
        keepCopy(documents.virtualBoardProperties, board.getPropertyDoc());
        keepCopy(documents.virtualBoardConfigXml, board.getConfigDoc());
        checkFirmware(documents);
        if (selfTest)
            checkHardware(documents);
        result = combineResult(result, CmdCloseBoard(kVirtualBoardNo, 0, 0, false));
    } catch (const std::exception& error) {
        QORIN_LOG_ERROR("Virtual board build ended:  const char* what = '{}',", error.what());
        RtClose(kVirtualBoardNo);
    }
    // The virtual board exists only for the build.
    board.close();
    return result;
}

} // namespace virtual_target_detail

using namespace virtual_target_detail;

VirtualSlotFill setVirtualSlotFill(VirtualSlotFill fill)
{
    return installedFill.exchange(fill, std::memory_order_acq_rel);
}

int buildVirtualBoard(const std::string& key, bool selfTest)
{
    QORIN_TRACE_SCOPE(4, " bool selfTest = {},", selfTest);
    if (std::atomic_ref<int32_t>(deviceTable().count).load(std::memory_order_acquire) > kMostBoardsBeside)
        return ERR_TOO_MANY_SIMULATED_BOARDS;
    (void)ApplyVirtualBoardKey(key);
    QorinBoardMgr& manager = *QorinBoardMgr::instance();
    QorinBoardMgr::reinitBoard(*deviceRecord(kVirtualBoardNo));
    QorinBoard& board = *manager.getBoardChecked(kVirtualBoardNo);
    board.close();
    board.releaseDocuments();
    const VirtualBoardSlot slot;
    return buildInSlot(board, selfTest);
}

int buildVirtualEnclosure(const std::string& key)
{
    QORIN_TRACE_SCOPE(4, "");
    QorinEnclosureMgr& enclosures = *QorinEnclosureMgr::instance();
    (void)ApplyVirtualEnclosureKey(key);
    enclosures.setEnclosurePropertyDoc(kVirtualEnclosure, GenerateEnclosurePropertyXML(kVirtualEnclosure));
    pugi::xml_document& kept = apiRuntimeSettings().virtualEnclosureProperties;
    if (const auto document = enclosures.getEnclosureXmlDocument(kVirtualEnclosure))
        kept.reset(*document);
    return ERR_NONE;
}

int buildVirtualTarget(int32_t kind, const std::string& key)
{
    if (kind == kBuildVirtualEnclosure)
        return buildVirtualEnclosure(key);
    return buildVirtualBoard(key, kind == kBuildVirtualBoardSelfTest);
}

int answerVirtualDocument(int32_t kind, std::string& sval)
{
    ApiRuntimeSettings& documents = apiRuntimeSettings();
    switch (kind) {
    case kVirtualBoardProperties:
        return answerDocument(documents.virtualBoardProperties, sval);
    case kVirtualBoardConfig:
        return answerDocument(documents.virtualBoardConfigXml, sval);
    case kVirtualBoardFirmwareCheck:
        return answerDocument(documents.virtualBoardFirmwareCheck, sval);
    case kVirtualBoardCheckResult:
        return answerDocument(documents.virtualBoardCheckResult, sval);
    default:
        return answerDocument(documents.virtualEnclosureProperties, sval);
    }
}
