#include "qorin_api/top_level_api/services/api_support/board_setup_services.h"

#include "qorin_api/log/api_trace.h"
#include "qorin_api/low_level_api/board/qorin_board.h"
#include "qorin_api/low_level_api/board_access/simulation_active.h"
#include "qorin_api/low_level_api/board_device/board_open_close.h"
#include "qorin_api/low_level_api/board_mgr/qorin_board_mgr.h"
#include "qorin_api/low_level_api/device_table.h"
#include "qorin_api/top_level_api/e2prom/default_e2prom_loader.h"
#include "qorin_api/top_level_api/e2prom/e2prom_backup.h"
#include "qorin_api/model/result_codes/api_error_code.h"
#include "qorin_api/top_level_api/src/document_cache.h"

#include <fmt/format.h>

#include <cstdio>
#include <memory>
#include <optional>
#include <string>

namespace board_setup_detail {

constexpr unsigned kHighestBoardNumber = 128;
constexpr uint32_t kUnknownConVersion = 0xFFFFFFFF;

bool outOfRange(int nBoardNo)
{
    return static_cast<unsigned>(nBoardNo) > kHighestBoardNumber;
}

QorinBoard& boardOf(int nBoardNo)
{
    return *QorinBoardMgr::instance()->getBoardChecked(nBoardNo);
}

// The candidate's "BoardInfo/ConVersion" as one hexadecimal number; none when missing or
// not exactly one number.
std::optional<uint32_t> conVersionOf(pugi::xml_node candidate)
{
    const pugi::xml_node version = candidate.first_element_by_path("BoardInfo/ConVersion");
    if (!version)
        return std::nullopt;
    std::string text = version.text().get();
    const auto first = text.find_first_not_of(" \t\r\n");
    text = first == std::string::npos ? std::string() : text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
    unsigned int value = 0;
    if (std::sscanf(text.c_str(), "%X", &value) != 1)
        return std::nullopt;
    return value;
}

// The record's connector model as the listing names it; a model set as default wins.
uint32_t connectorModelOf(const QorinDeviceRecord& record)
{
    return static_cast<uint32_t>(record.m_default_con_model != -1 ? record.m_default_con_model
                                                                   : record.m_connector_model);
}

} // namespace board_setup_detail

namespace setup_parts = board_setup_detail;

size_t chooseConEEPromDefault(const std::vector<pugi::xml_node>& candidates, uint32_t conVersion, bool simulated)
{
    const bool closest = simulated && conVersion != setup_parts::kUnknownConVersion;
    uint32_t best = 0;
    size_t chosen = 0;
    for (size_t k = 0; k < candidates.size(); ++k) {
        const std::optional<uint32_t> version = setup_parts::conVersionOf(candidates[k]);
        if (!version)
            continue;
        const uint32_t v = *version;
        if (closest) {
            if (v == conVersion)
                return k;
            if (v < conVersion && v > best) {
                best = v;
                chosen = k;
            }
        } else if (v >= best) {
            best = v;
            chosen = k;
        }
    }
    return chosen;
}

int LoadBaseEEPromXML(int nBoardNo)
{
    if (setup_parts::outOfRange(nBoardNo))
        return ERR_BOARD_NOT_FOUND;
    QorinBoard& board = setup_parts::boardOf(nBoardNo);
    if (!RtOpen(nBoardNo))
        return ERR_BOARD_NOT_OPEN;
    const int32_t read = board.readEeprom();
    RtClose(nBoardNo);
    if (read != 0)
        return ERROR_BASE_EEPROM_READ;
    if (!board.getBaseEepromXml())
        deviceRecord(nBoardNo)->m_board_error = ERROR_BASE_EEPROM_READ;
    return 0;
}

int LoadBoardEEPromData(int nBoardNo)
{
    if (setup_parts::outOfRange(nBoardNo))
        return ERR_BOARD_NOT_FOUND;
    QorinBoard& board = setup_parts::boardOf(nBoardNo);
    if (!RtOpen(nBoardNo))
        return ERR_BOARD_NOT_OPEN;
    std::shared_ptr<pugi::xml_document> document = getConEEPromXML(nBoardNo);
    RtClose(nBoardNo);
    if (document && document->document_element())
        board.setConEepromXml(std::move(document), E2PromSourceE2Prom);
    return 0;
}

int LoadDefaultConEEPromXML(int nBoardNo)
{
    QORIN_TRACE_SCOPE(4, " int nBoardNo = {},", nBoardNo);
    if (setup_parts::outOfRange(nBoardNo))
        return ERR_BOARD_NOT_FOUND;
    QorinBoard& board = setup_parts::boardOf(nBoardNo);
    if (board.getConEepromXml())
        return ERR_INTERNAL_ERROR;
    const DocumentCache::DocumentPtr listing = DocumentCache::boardListing();
    if (!listing)
        return ERR_BOARDLISTINGXML_OPEN;
    const pugi::xml_node defaults = listing->document_element().child("ConEEPromDefault");
    if (!defaults)
        return ERR_INTERNAL_ERROR;
    const QorinDeviceRecord& record = *board.getDeviceRecord();
    std::vector<pugi::xml_node> candidates;
    for (const pugi::xpath_node& found : defaults.select_nodes(
             fmt::format("./ConEEPROM[BoardInfo/ConModel='{:08X}']", setup_parts::connectorModelOf(record)).c_str()))
        candidates.push_back(found.node());
    if (candidates.empty())
        return 0;

    const bool simulated = isSimulatedBoard(nBoardNo);
    const uint32_t conVersion = record.m_connector_version;
    auto document = std::make_shared<pugi::xml_document>();
    const pugi::xml_node copy = document->append_copy(candidates[chooseConEEPromDefault(candidates, conVersion, simulated)]);
    if (!copy)
        return ERR_INTERNAL_ERROR;
    if (pugi::xml_node version = copy.first_element_by_path("BoardInfo/ConVersion");
        version && simulated && conVersion != setup_parts::kUnknownConVersion)
        version.text().set(fmt::format("{:>5X}", conVersion).c_str());
    DefaultE2PromLoader().resolveVariables(*document);
    board.setConEepromXml(std::move(document), simulated ? E2PromSourceSimulation : E2PromSourceDefault);
    return 0;
}
