/*
 * Fills a board's device record from two sources: FPGA registers for type, revision and hardware
 * feature bits, and EEPROM documents for models, versions, serials, channel counts and channel
 * starts. The steps build on each other through the record. The base document step picks its
 * feature bit handler by the board type and keeps the hardware bits already there, so
 * TypeInfoFromFPGA has to run before it. The connector step ends by reading the channel starts.
 */
#include "qorin_api/top_level_api/parameters/board_type_info/board_type_info.h"

#include "qorin_api/log/api_trace.h"
#include "qorin_api/low_level_api/board_access/simulation_active.h"
#include "qorin_api/low_level_api/board_device/board_open_close.h"
#include "qorin_api/low_level_api/board_device/board_registers.h"
#include "qorin_api/low_level_api/board_mgr/qorin_board_mgr.h"
#include "qorin_api/low_level_api/tirvo/tirvo_device.h"
#include "qorin_api/model/quirks/feature_bit_handler.h"
#include "qorin_api/model/result_codes/api_error_code.h"
#include "xml_wrapper/xpugi.h"

#include <array>
#include <cstdio>

namespace board_type_info_detail {

constexpr uint32_t kLastBoard = 128;

bool isBoardNumber(int nBoardNo)
{
    // The cast turns negative numbers into very large ones, so one comparison covers both ends: -1
    // becomes 4294967295 and is refused, while 0 to 128 pass.
    return static_cast<uint32_t>(nBoardNo) <= kLastBoard;
}

// "%8X" of the trimmed text into the field; the field stays when nothing is read.
template <class T>
void readHex(const pugi::xml_node& node, T& field)
{
    // At most eight digits are read, so "1A" stores 26. Missing or unreadable text leaves the
    // record's earlier value standing.
    const std::string text = xpugi::getNodeText(node);
    unsigned value = 0;
    if (!text.empty() && std::sscanf(text.c_str(), "%8X", &value) == 1)
        field = static_cast<T>(value);
}

// "%d" of the trimmed text; the fallback when nothing is read.
bool readDecimal(const pugi::xml_node& node, int32_t& value)
{
    const std::string text = xpugi::getNodeText(node);
    int read = 0;
    if (text.empty() || std::sscanf(text.c_str(), "%d", &read) != 1)
        return false;
    value = read;
    return true;
}

constexpr std::array<uint32_t, 7> kTypesWithFeatureRegister {0x02000005, 0x02000009, 0x0200000C, 0x0200000D,
                                                              0x0200000E, 0x0200000F, 0x02000014};

} // namespace board_type_info_detail

using namespace board_type_info_detail;

int TypeInfoFromFPGA(int nBoardNo)
{
    if (!isBoardNumber(nBoardNo))
        return ERR_BOARD_NOT_FOUND;
    QorinDeviceRecord& record = *deviceRecord(nBoardNo);
    // A nonzero model from the Tirvo device settles the type without any register access; the
    // firmware revision, feature bits and connector model then stay untouched.
    if (const uint32_t model = TirvoGetBaseModel(); model != 0) {
        record.m_board_type = static_cast<int32_t>(model);
        record.m_base_model = static_cast<int32_t>(model);
        return ERR_NONE;
    }
    // Remembers whether this call opens the board, so that one already open is not closed under
    // its user.
    const bool opened = record.m_opened == 0;
    if (opened && !RtOpen(nBoardNo))
        return ERR_BOARD_NOT_OPEN;
    const uint32_t type = BoardRegisterRead(nBoardNo, 1, 0x00);
    const uint32_t revision = BoardRegisterRead(nBoardNo, 1, 0x04);
    // Reads a register itself, so it has to come before the board is closed again.
    fixFeatureSetBitOrdering(nBoardNo, type);
    if (opened)
        RtClose(nBoardNo);
    record.m_board_type = static_cast<int32_t>(type);
    record.m_base_model = static_cast<int32_t>(type);
    // Only the low 16 bits are kept: 0x00051234 gives 0x1234.
    record.BoardFWRevision = revision & 0xFFFF;
    // On a real board the connector model is unknown until the connector document is read; a
    // simulated board keeps the one it has.
    if (!isSimulatedBoard(nBoardNo))
        record.m_connector_model = -1;
    return ERR_NONE;
}

void fixFeatureSetBitOrdering(int nBoardNo, uint32_t fpgaBoardType)
{
    bool listed = false;
    for (const uint32_t type : kTypesWithFeatureRegister)
        listed = listed || type == fpgaBoardType;
    if (!listed || !isBoardNumber(nBoardNo))
        return;
    const uint32_t hardware = BoardRegisterRead(nBoardNo, 1, 0x0C);
    const auto handler = quirks::createFeatureBitHandler(fpgaBoardType);
    QorinDeviceRecord& record = *deviceRecord(nBoardNo);
    // The first part of the split is the feature bits without the hardware's share. The register
    // value is then merged into it, so bits from elsewhere survive and stale hardware bits do not.
    const uint32_t cleared = handler->splitFeatureBits(static_cast<uint32_t>(record.m_feature_bits)).first;
    record.m_feature_bits = static_cast<int32_t>(handler->setFeatureBits(cleared, hardware));
}

int TypeInfoBoardFromXML(int nBoardNo)
{
    QORIN_TRACE_SCOPE(3, " int nBoardNo = {},", nBoardNo);
    QorinBoardMgr& boards = *QorinBoardMgr::instance();
    if (!isBoardNumber(nBoardNo))
        return ERR_BOARD_NOT_FOUND;
    QorinBoard& board = *boards.getBoardChecked(nBoardNo);
    const auto base = board.getBaseEepromXml();
    const auto selfCal = board.getSelfCalEepromXml();
    // The self-calibration document must exist, but its feature set is optional; without one the
    // feature bits stay as they are.
    if (!base || !selfCal || !base->document_element())
        return ERR_INTERNAL_ERROR;
    const pugi::xml_node info = base->document_element().child("BoardInfo");
    const pugi::xml_node features = base->document_element().child("BoardFeatures");
    if (!info || !features)
        return ERR_INTERNAL_ERROR;
    QorinDeviceRecord& record = *deviceRecord(nBoardNo);
    readHex(info.child("BaseModel"), record.m_base_model);
    readHex(info.child("BaseVersion"), record.m_base_version);
    readHex(info.child("SerialNumber"), record.m_serial_no);

    if (const pugi::xml_node featureSet = selfCal->document_element().first_element_by_path("BoardInfo/SelfCal/FeatureSet")) {
        uint32_t fromEeprom = 0;
        readHex(featureSet, fromEeprom);
        // -1 has every bit set and would pass for a full set of hardware features in the split
        // below, so it is turned into none first.
        if (record.m_feature_bits == -1)
            record.m_feature_bits = 0;
        const auto handler = quirks::createFeatureBitHandler(static_cast<uint32_t>(record.m_board_type));
        const uint32_t hardware = handler->splitFeatureBits(static_cast<uint32_t>(record.m_feature_bits)).second;
        // Starts from 0, so of the old bits only the hardware's share is carried over; the
        // EEPROM's bits are then added. Repeated calls therefore do not pile up bits from earlier
        // documents.
        record.m_feature_bits = static_cast<int32_t>(handler->setFeatureBits(0, hardware) | fromEeprom);
    }

    QorinChannelCounts& counts = record.m_channel_counts;
    // Paired by index with the names in kBoardFeatureCounts, so both orders must change together.
    int32_t* const fields[kBoardFeatureCounts.size()] = {&counts.ai,    &counts.cnt, &counts.boardCnt, &counts.can,
                                                         &counts.canfd, &counts.dio, &counts.aref,     &counts.uart};
    for (size_t k = 0; k < kBoardFeatureCounts.size(); ++k) {
        // Unlike the hexadecimal fields, a count that is missing or unreadable becomes 0 and does
        // not keep its old value.
        if (!readDecimal(features.child(kBoardFeatureCounts[k]), *fields[k]))
            *fields[k] = 0;
    }
    counts.dioFeatures = 0;
    return ERR_NONE;
}

int ClearConnectorModel(int, uint32_t*, uint32_t* connectorModel)
{
    // 0xFFFFFFFF is the unsigned form of the -1 that TypeInfoFromFPGA stores. Under simulation the
    // model is left alone, and a null pointer is accepted.
    if (!simulationActive.load() && connectorModel != nullptr)
        *connectorModel = 0xFFFFFFFF;
    return ERR_NONE;
}

int TypeInfoConnectorFromXML(int nBoardNo)
{
    QORIN_TRACE_SCOPE(3, " int nBoardNo = {},", nBoardNo);
    QorinBoardMgr& boards = *QorinBoardMgr::instance();
    if (!isBoardNumber(nBoardNo))
        return ERR_BOARD_NOT_FOUND;
    const auto connector = boards.getBoardChecked(nBoardNo)->getConEepromXml();
    if (!connector)
        return ERR_INTERNAL_ERROR;
    const pugi::xml_node info = connector->document_element().child("BoardInfo");
    if (!info)
        return ERR_INTERNAL_ERROR;
    QorinDeviceRecord& record = *deviceRecord(nBoardNo);
    readHex(info.child("ConModel"), record.m_connector_model);
    readHex(info.child("ConVersion"), record.m_connector_version);
    readHex(info.child("SerialNumber"), record.m_con_serial_no);
    return getChannelOffsetInfo(nBoardNo);
}

int getChannelOffsetInfo(int nBoardNo)
{
    QORIN_TRACE_SCOPE(3, " int nBoardNo = {},", nBoardNo);
    const auto connector = QorinBoardMgr::instance()->getBoardChecked(nBoardNo)->getConEepromXml();
    // No connector document is not an error here: the call succeeds and the channel starts keep
    // their values.
    if (!connector)
        return ERR_NONE;
    const pugi::xml_node starts = connector->document_element().first_element_by_path("ChannelProperties/ChnNoStart");
    const char* const names[kChannelStartTypes] = {"AI", "CNT", "BdCNT", "Discrete", "CAN", "CANFD"};
    QorinDeviceRecord& record = *deviceRecord(nBoardNo);
    for (int type = 0; type < kChannelStartTypes; ++type) {
        // Set anew for each type, so an absent entry falls back to 1 and does not inherit the
        // previous type's start. An "AI" text of "9" stores {1, 9}.
        int32_t first = 1;
        readDecimal(starts.child(names[type]), first);
        record.m_channel_starts[static_cast<size_t>(type)] = {1, first};
    }
    return ERR_NONE;
}
