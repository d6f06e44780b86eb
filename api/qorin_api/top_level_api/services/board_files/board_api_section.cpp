/*
 * Appends a "Board" element to an XML listing, describing one board: names, firmware, position,
 * the state of its base and connector EEPROMs, and its CAN channels. GenerateBoardApiSection
 * gathers the values from the board object, its device record and the given key node, and the
 * helpers turn codes into the texts shown. A device that is not open is opened for the length of
 * the call and closed again on the way out. Values that cannot be had are mostly replaced by fixed
 * texts, so the elements keep their place.
 */
#include "qorin_api/top_level_api/services/board_files/board_api_section.h"
#include "qorin_api/top_level_api/services/board_files/text_element.h"

#include "qorin_api/low_level_api/board/qorin_board.h"
#include "qorin_api/low_level_api/board_access/can_backend_proxy.h"
#include "qorin_api/low_level_api/board_access/qorin_board_type.h"
#include "qorin_api/low_level_api/board_device/board_open_close.h"
#include "qorin_api/low_level_api/board_mgr/qorin_board_mgr.h"
#include "qorin_api/low_level_api/enclosure_mgr/qorin_enclosure_mgr.h"
#include "qorin_api/top_level_api/src/listing_lookups.h"
#include "qorin_api/top_level_api/e2prom/e2prom_backup.h"
#include "qorin_api/top_level_api/e2prom/e2prom_mgr.h"
#include "qorin_api/top_level_api/services/mcu_board_info/clock_compensation_mac.h"
#include "xml_wrapper/xpugi.h"

#include <fmt/format.h>

#include <filesystem>
#include <string>

namespace board_api_section_detail {

// The source code at which the section reports an EEPROM as faulty: its status becomes "ERROR",
// and for the base EEPROM the board names get a prefix too.
constexpr int kSafeDefault = 1;
constexpr const char* kSimulatedSerial = "12345678";


bool isHexSerial(const std::string& serial)
{
    // Capital digits only: "12AB" passes, "12ab" and an empty text do not.
    return !serial.empty() && serial.find_first_not_of("0123456789ABCDEF") == std::string::npos;
}

// The header status of an EEPROM by its document's source code.
std::string headerStatus(int source, const std::string& serial)
{
    // With source 1 the serial number itself decides: "0012AB34" gives "OK", "12345678" or "XYZ"
    // gives "ERROR". Sources 3 and 4 reject the simulated number alone, and a code not listed
    // gives an empty text.
    switch (source) {
    case 0:
    case 2:
        return "NA";
    case kSafeDefault:
        return serial != kSimulatedSerial && isHexSerial(serial) ? "OK" : "ERROR";
    case 3:
    case 4:
        return serial == kSimulatedSerial ? "ERROR" : "OK";
    default:
        return {};
    }
}

std::string backupFile(int board, int kind, const char* none)
{
    // The caller's text for "no backup" is returned both when none is found and when the directory
    // cannot be read; other exceptions pass through.
    std::string path;
    try {
        if (HaveEEPROMBackup(board, kind, path))
            return path;
    } catch (const std::filesystem::filesystem_error&) {
        // An unreadable backup directory is no backup.
    }
    return none;
}

bool isController(QorinBoardType type)
{
    return type == TAT_CTRL || type == TAT_CTRL_V2 || type == TAT_CTRL_V2A;
}

std::string pxiSlotNo(QorinBoardType type, const QorinDeviceRecord& record)
{
    // The controller types have fixed numbers and do not look at the record.
    if (type == TAT_CTRL)
        return "-1";
    if (type == TAT_CTRL_V2 || type == TAT_CTRL_V2A)
        return "0";
    int64_t slot = record.m_slot_no;
    // Enclosure number -1 means there is no enclosure to ask, and the record's slot number then
    // stands as it is. Otherwise the offset is added: slot 3 with offset 2 gives "5".
    if (record.m_enclosure_no != -1) {
        const int64_t offset = QorinEnclosureMgr::instance()->getEnclosure(record.m_enclosure_no).getSlotNoOffset();
        slot += offset;
        // Slots below the offset's start count from 1000 on.
        if (slot < 0)
            slot = offset + 1000;
    }
    return std::to_string(slot);
}

// Closes what the section opened, also when an exception leaves it.
class DeviceOpenedForCall {
public:
    // RtOpen is tried just for a device that is not open yet, and opened_ is true when that call
    // succeeded. A device opened by somebody else is therefore left open by the destructor.
    explicit DeviceOpenedForCall(int board, const QorinDeviceRecord& record)
        : board_(board), opened_(record.m_opened == 0 && RtOpen(board))
    {
    }
    ~DeviceOpenedForCall()
    {
        if (opened_)
            RtClose(board_);
    }
    // A copy would close the same device a second time.
    DeviceOpenedForCall(const DeviceOpenedForCall&) = delete;
    DeviceOpenedForCall& operator=(const DeviceOpenedForCall&) = delete;

private:
    int board_;
    bool opened_;
};

// A backend without a transceiver text leaves it empty or answers "NA".
std::string transceiverText(can::IfCANBackend& can, int channel)
{
    std::string text;
    can.getTransceiverInfo(channel, &text);
    return text.empty() ? "NA" : text;
}

} // namespace board_api_section_detail

pugi::xml_node GenerateBoardApiSection(int nBoardNo, pugi::xml_node root, const pugi::xml_node& key)
{
    using namespace board_api_section_detail;
    pugi::xml_node section = root.append_child("Board");
    section.append_attribute("board_id") = nBoardNo;
    QorinBoard& board = *QorinBoardMgr::instance()->getBoard(nBoardNo);
    // Stands in for a board without a device record, so the lines below can read fields without
    // asking each time; it is reached through a const reference and not changed here.
    static QorinDeviceRecord unbound;
    const QorinDeviceRecord& record = board.getDeviceRecord() != nullptr ? *board.getDeviceRecord() : unbound;
    // Has to come before the register read and live until the return, since its destructor closes
    // the device.
    DeviceOpenedForCall device(nBoardNo, record);

    const int baseSource = board.getBaseEepromXmlSource();
    const std::string errorPrefix = baseSource == kSafeDefault ? "[E2PROM-ERROR]" : "";
    appendTextElement(section, "BoardID", std::to_string(nBoardNo));
    appendTextElement(section, "BoardName", errorPrefix + xpugi::getNodeText(key.child("DisplayName")));
    appendTextElement(section, "InternalBoardName", errorPrefix + xpugi::getNodeText(key.first_element_by_path("InternalId/InternalName")));
    appendTextElement(section, "BoardFWRevision", fmt::format("{:08X}", record.BoardFWRevision));
    // The cast makes a negative version print as eight hexadecimal digits, so -1 gives "FFFFFFFF"
    // and not a signed number.
    appendTextElement(section, "MCUFWRevision", fmt::format("{:08X}", static_cast<uint32_t>(record.m_mcu_fw_version)));
    std::string mac;
    appendTextElement(section, "MCUMACAddress", GetBoardInfoPTPMacAddress_Str(nBoardNo, 0, mac) == 0 ? mac : "00:00:00:00:00:00");
    uint32_t waveform = 0;
    // The record is asked first, so no register is read without a device; a failed read sets the
    // value back to 0, whatever the call left in it.
    if (board.getDeviceRecord() == nullptr || board.registerRead(1, 0xAF0, &waveform) != 0)
        waveform = 0;
    // The low 24 bits are the total, and the next line gives a quarter of it by taking bits 2 to
    // 23. For 0x01000400 the two are 1024 and 256, with bit 24 masked off in both.
    appendTextElement(section, "MaxAoTotalAbritaryWaveformListLength", std::to_string(waveform & 0xFFFFFF));
    appendTextElement(section, "MaxAoSinglePatternAbritaryWaveformListLength", std::to_string((waveform >> 2) & 0x3FFFFF));
    appendTextElement(section, "ConFWRevision", "00000000");

    // The slot number needs the enclosure manager.
    (void)QorinEnclosureMgr::instance();
    const QorinBoardType archetype =
        boardTypeFromString(xpugi::getNodeText(key.first_element_by_path("InternalId/Archetype")));
    appendTextElement(section, "BoardPXISlotNo", pxiSlotNo(archetype, record));
    // A segment number is shown for controller types with a number of 0 or more; all others get
    // "-1".
    appendTextElement(section, "BoardInternalSegmentNo",
        isController(archetype) && record.m_segment_no >= 0 ? std::to_string(record.m_segment_no) : "-1");
    // Printed as unsigned, so an enclosure number of -1 appears as 4294967295; a reader of the
    // section has to expect that.
    appendTextElement(section, "BoardChassisNo", std::to_string(static_cast<uint32_t>(record.m_enclosure_no)));
    appendTextElement(section, "BoardPCIDeviceID", "Currently not available within API");
    appendTextElement(section, "BoardPCIBusNo", std::to_string(static_cast<uint32_t>(record.m_pci_bus_no)));
    appendTextElement(section, "BoardPCIDevNo", std::to_string(static_cast<uint32_t>(record.m_pci_dev_no)));

    const std::string baseSerial = board.getBaseSerial();
    appendTextElement(section, "BaseE2PromStatus", baseSource == kSafeDefault ? "ERROR" : "OK");
    appendTextElement(section, "BaseE2PromHeaderStatus", headerStatus(baseSource, baseSerial));
    appendTextElement(section, "BaseE2PromHeaderSerialNo", baseSerial.empty() ? "ERROR" : baseSerial);
    appendTextElement(section, "BaseE2PromAutoBackupFile", backupFile(nBoardNo, 1, "ERROR_BASEEEPROM_NO_BACKUP_FILE"));
    const uint64_t capacity = board.getEepromCapacity();
    // The test for 0 also keeps the division from failing. The percentage is cut, not rounded:
    // 1000 of 32768 bytes gives "3 %".
    appendTextElement(section, "BaseE2PromE2PromUsage",
        capacity == 0 ? "NA" : fmt::format("{} %", static_cast<uint16_t>(board.getEepromUsedBytes() * 100 / capacity)));
    const std::shared_ptr<IfE2PromMgr> e2prom = board.getE2PromMgr();
    appendTextElement(section, "BaseE2PromFormatVersion", std::to_string(e2prom ? e2prom->getHeaderVersion() : 0));

    // This one answer rules all the connector elements below: when it is false, each of them is
    // "NA", so the elements are there for every board.
    const bool withConnector = LookupKey2Name(nBoardNo);
    const int conSource = board.getConEepromXmlSource();
    const std::string headerSerial = board.getHeaderSerial();
    appendTextElement(section, "ConE2PromStatus", !withConnector ? "NA" : conSource == kSafeDefault ? "ERROR" : "OK");
    appendTextElement(section, "ConE2PromHeaderStatus", withConnector ? headerStatus(conSource, headerSerial) : "NA");
    appendTextElement(section, "ConE2PromHeaderSerialNo", !withConnector ? "NA" : headerSerial.empty() ? "ERROR" : headerSerial);
    appendTextElement(section, "ConE2PromAutoBackupFile",
        withConnector ? backupFile(nBoardNo, 2, "ERROR_CONEEPROM_NO_BACKUP_FILE") : "NA");
    appendTextElement(section, "ConE2PromE2PromUsage", withConnector ? "0 %" : "NA");
    appendTextElement(section, "ConE2PromFormatVersion", withConnector ? "1" : "NA");

    // Both containers are appended before the loop, so each collects its four channels while their
    // order in the section stays fixed.
    pugi::xml_node clocks = section.append_child("BaseClock");
    pugi::xml_node transceivers = section.append_child("CanTransceiverInfo");
    const std::shared_ptr<can::CANBackendProxy> can = board.getCANBackend();
    for (int channel = 0; channel < 4; ++channel) {
        const std::string name = fmt::format("CANFD{}", channel);
        // The format writes six decimals, so a clock of 80 appears as "80.000000".
        appendTextElement(clocks, name.c_str(), fmt::format("{:f}", can->getBaseClock(channel)));
        appendTextElement(transceivers, name.c_str(), transceiverText(*can, channel));
    }
    return section;
}
