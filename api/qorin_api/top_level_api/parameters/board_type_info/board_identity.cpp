/*
 * Formats local time stamps, looks up a board's display name, and copies serial numbers from the
 * information block into EEPROM documents. The two serial updates share one writer and differ in
 * the word they read and in which values they skip.
 */
#include "qorin_api/top_level_api/parameters/board_type_info/board_identity.h"

#include "qorin_api/low_level_api/board_access/board_access.h"
#include "qorin_api/low_level_api/device_table.h"
#include "qorin_api/top_level_api/src/listing_lookups.h"

#include <fmt/format.h>

namespace board_identity {

constexpr uint32_t kUnprogrammedSerial = 0x12345678;

void writeSerial(pugi::xml_node root, uint32_t serial)
{
    // Only an existing node is filled, none is created. A serial of 0x00AB12 is written as "AB12".
    if (pugi::xml_node node = root.first_element_by_path("BoardInfo/SerialNumber"))
        node.text().set(fmt::format("{:X}", serial).c_str());
}

} // namespace board_identity

void formatTimeDateStrings(const std::tm& when, std::string& date, std::string& time)
{
    // tm_mon counts from 0 and tm_year from 1900, so 10 and 125 give month 11 and year 2025.
    date = fmt::format("{:02}.{:02}.{}", when.tm_mday, when.tm_mon + 1, when.tm_year + 1900);
    time = fmt::format("{:02}:{:02}:{:02}", when.tm_hour, when.tm_min, when.tm_sec);
}

void GetLocalTimeDateStrings(std::string& date, std::string& time)
{
    const std::time_t now = std::time(nullptr);
    std::tm local {};
    // The reentrant form fills a local structure, so concurrent callers do not share a buffer.
    localtime_r(&now, &local);
    formatTimeDateStrings(local, date, time);
}

BoardDisplayName lookupBoardDisplayName(const QorinDeviceRecord& record)
{
    const Key2NameResult key = key2Name(static_cast<uint32_t>(record.m_base_model), record.m_base_version,
                                        static_cast<uint32_t>(record.m_connector_model),
                                        static_cast<uint32_t>(record.m_feature_bits));
    if (!key.found)
        return {};
    return {true, key.DisplayName};
}

int updateBaseSerialNumber(int nBoardNo, pugi::xml_node root)
{
    if (!root)
        return 0;
    const uint32_t serial = getBoardInfoBlock(nBoardNo).SerialNumber;
    if (serial != 0 && serial != board_identity::kUnprogrammedSerial)
        board_identity::writeSerial(root, serial);
    return 0;
}

int updateConSerialNumber(int nBoardNo, pugi::xml_node root)
{
    if (!root)
        return 0;
    const uint32_t serial = getBoardInfoBlock(nBoardNo).ConSerialNumber;
    // Only 0 is skipped here; the base's 0x12345678 would be written.
    if (serial != 0)
        board_identity::writeSerial(root, serial);
    return 0;
}
