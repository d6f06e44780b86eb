#include "qorinet_srv/src/node_firmware_device.h"
#include "qorinet_srv/src/node_firmware_records.h"

#include "qorinet_api/common/src/node_info_bounds.h"
#include "qorinet_srv/src/node_firmware_text.h"
#include "qorinet_srv/src/qnsrv_logger.h"

#include <fmt/format.h>

#include "uni/random.h"

#include <algorithm>
#include <cctype>
#include <cstring>

namespace qorinet_srv {

using uni::log::UniLogSeverityLevel;

uint16_t panelChecksum(const uint8_t* data, size_t length)
{
    uint32_t sum = 0;
    size_t i = 0;
    for (; i + 1 < length; i += 2)
        sum += static_cast<uint32_t>(data[i]) | (static_cast<uint32_t>(data[i + 1]) << 8);
    if (i < length)
        sum += data[i];
    sum = (sum >> 16) + (sum & 0xFFFF);
    sum += sum >> 16;
    return static_cast<uint16_t>(~sum & 0xFFFF);
}

SystemInfoImage buildSystemInfoRecord(std::string_view title)
{
    SystemInfoRecord record {};
    const size_t length = std::min(title.size(), SystemInfoRecord::kMaxTitleLength);
    record.titleLength = static_cast<uint8_t>(length);
    std::memcpy(record.title, title.data(), length);
    SystemInfoImage image {};
    std::memcpy(image.data(), &record, sizeof(record));
    return image;
}

std::string systemInfoTitle(const SystemInfoImage& image)
{
    SystemInfoRecord record;
    std::memcpy(&record, image.data(), sizeof(record));
    const size_t length = std::min<size_t>(record.titleLength, SystemInfoRecord::kMaxTitleLength);
    return std::string(record.title, length);
}

namespace panel_records_detail {

size_t sectionLength(int section)
{
    return section == kSystemInfoSection ? kSystemInfoSectionLength : kEnclosureSectionLength;
}

// The status field of an EEPROM answer: anything above 0, or not a number, is a failure.
bool statusFailed(const std::string& field)
{
    const auto status = panelInt(field);
    return !status || *status > 0;
}

constexpr int kAnswerMalformed = -9;
constexpr int kSectionLengthWrong = -4;
constexpr int kEnclosureChecksumFailed = -19;
constexpr int kSystemChecksumFailed = -11;

} // namespace panel_records_detail

using namespace panel_records_detail;

int NodeFirmwareDevice::readSection(int section, uint8_t* destination, size_t length, int timeoutMs)
{
    if (length != sectionLength(section))
        return kSectionLengthWrong;
    line_ = fmt::format("#ER:{};\r", section);
    const int written = port_.write(line_);
    if (written < 0)
        return written;
    hooks_.sleepMs(500);
    const int got = port_.readLine(line_, timeoutMs);
    if (got < 0)
        return got;
    std::string rest = line_;
    if (rest.starts_with("#ER:"))
        rest.erase(0, 4);
    std::string field;
    if (!takePanelField(rest, field) || statusFailed(field))
        return kAnswerMalformed;
    const std::string data = rest.substr(0, 2 * length);
    const auto isHex = [](char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; };
    if (data.size() < 2 * length || !std::all_of(data.begin(), data.end(), isHex))
        return kAnswerMalformed;
    return uni::hexToBinary(destination, data, static_cast<int32_t>(8 * length)) == 0 ? 0 : kAnswerMalformed;
}

int NodeFirmwareDevice::writeSection(int section, const uint8_t* source, size_t length)
{
    if (length != sectionLength(section))
        return kSectionLengthWrong;
    line_ = fmt::format("#EW:{};{};", section, length);
    for (size_t i = 0; i < length; ++i)
        fmt::format_to(std::back_inserter(line_), "{:02x}", source[i]);
    line_ += '\r';
    const int written = port_.write(line_);
    if (written < 0)
        return written;
    const int got = port_.readLine(line_, kAnswerTimeoutMs);
    if (got < 0)
        return got;
    std::string rest = line_;
    if (rest.starts_with("#EW:"))
        rest.erase(0, 4);
    std::string field;
    takePanelField(rest, field);  // the first field is not looked at
    if (!takePanelField(rest, field) || statusFailed(field))
        return kAnswerMalformed;
    return 0;
}

bool NodeFirmwareDevice::readChecksum(int area, uint16_t& checksum)
{
    if (exchange(fmt::format("#ERCS:{};\r", area), kShortTimeoutMs) != 0 || !line_.starts_with("ERCS:"))
        return false;
    std::string rest = line_.substr(5);
    std::string field;
    if (takePanelField(rest, field))
        checksum = static_cast<uint16_t>(panelInt(field).value_or(0));
    if (takePanelField(rest, field) && panelInt(field) != 0) {
        checksum = 0;
        return false;
    }
    return true;
}

void NodeFirmwareDevice::writeChecksum(int area, uint16_t checksum)
{
    exchange(fmt::format("#EWCS:{};{};\r", area, checksum), kAnswerTimeoutMs);
}

int NodeFirmwareDevice::eventReadEnclosureInfo()
{
    hooks_.printLine("DEBUG: --- eventReadEnclosureInfo " + line_);
    for (int index = 0; index < kEnclosureSectionCount; ++index) {
        const int rc = readSection(kFirstEnclosureSection + index, enclosureImage_.data() + index * kEnclosureSectionLength,
                                   kEnclosureSectionLength, kShortTimeoutMs);
        if (rc != 0) {
            enclosureImage_.fill(0);
            unilogger_QNSRV().log(UniLogSeverityLevel::ERROR, "readEnclosureInfo: failed in section {}", index);
            return rc;
        }
    }
    if (!readChecksum(kEnclosureChecksumArea, enclosureChecksum_)) {
        enclosureChecksum_ = 0;
        unilogger_QNSRV().write(UniLogSeverityLevel::ERROR, "readEnclosureInfo: failed to read checksum");
        return kEnclosureChecksumFailed;
    }
    const uint16_t computed = panelChecksum(enclosureImage_.data(), enclosureImage_.size());
    unilogger_QNSRV().log(UniLogSeverityLevel::INFO, "readEnclosureInfo: B-CRC:{}  calc:{}", enclosureChecksum_, computed);
    hooks_.printLine(fmt::format("DEBUG: CRC Server: {}   CRC FW: {}", computed, enclosureChecksum_));
    if (computed == enclosureChecksum_)
        return 0;
    enclosureImage_.fill(0);
    unilogger_QNSRV().write(UniLogSeverityLevel::ERROR, "readEnclosureInfo: CRC failed");
    return kEnclosureChecksumFailed;
}

void NodeFirmwareDevice::eventStoreEnclosureInfo()
{
    hooks_.printLine("DEBUG: --- eventStoreEnclosureInfo " + line_);
    const uint16_t checksum = panelChecksum(enclosureImage_.data(), enclosureImage_.size());
    for (int index = 0; index < kEnclosureSectionCount; ++index) {
        const int rc = writeSection(kFirstEnclosureSection + index, enclosureImage_.data() + index * kEnclosureSectionLength,
                                    kEnclosureSectionLength);
        hooks_.printLine(fmt::format("DEBUG: Status Sect: <{}> {}", index, rc));
        if (rc != 0) {
            unilogger_QNSRV().log(UniLogSeverityLevel::ERROR, "storeEnclosureInfo: failed in section {}", index);
            return;
        }
    }
    unilogger_QNSRV().log(UniLogSeverityLevel::INFO, "storeEnclosureInfo: CRC: {}", checksum);
    enclosureChecksum_ = checksum;
    writeChecksum(kEnclosureChecksumArea, checksum);
    hooks_.printLine("DEBUG: eventStoreEnclosureInfo PASSED ");
}

void NodeFirmwareDevice::eventStoreSystemInfo()
{
    hooks_.printLine("DEBUG: --- eventStoreSystemInfo " + line_);
    systemImage_ = buildSystemInfoRecord(getNodeTitle());
    systemChecksum_ = panelChecksum(systemImage_.data(), systemImage_.size());
    if (writeSection(kSystemInfoSection, systemImage_.data(), systemImage_.size()) != 0) {
        unilogger_QNSRV().write(UniLogSeverityLevel::ERROR, "storeSystemInfo failed ");
        return;
    }
    unilogger_QNSRV().log(UniLogSeverityLevel::INFO, "eventStoreSystemInfo: CRC: {}", systemChecksum_);
    writeChecksum(kSystemInfoChecksumArea, systemChecksum_);
}

int NodeFirmwareDevice::eventReadSystemInfo()
{
    hooks_.printLine("DEBUG: --- eventReadSystemInfo " + line_);
    const int rc = readSection(kSystemInfoSection, systemImage_.data(), systemImage_.size(), kShortTimeoutMs);
    if (rc != 0)
        return rc;
    if (!readChecksum(kSystemInfoChecksumArea, systemChecksum_)) {
        systemChecksum_ = 0;
        unilogger_QNSRV().write(UniLogSeverityLevel::ERROR, "eventReadSystemInfo: failed to read checksum");
        eventStoreSystemInfo();
        return kSystemChecksumFailed;
    }
    std::fill(systemImage_.begin() + offsetof(SystemInfoRecord, reserved), systemImage_.end(), 0);
    setText(&Texts::nodeTitle, {});
    const uint16_t computed = panelChecksum(systemImage_.data(), systemImage_.size());
    hooks_.printLine(fmt::format("DEBUG: CRC Server: {}   CRC FW: {}", computed, systemChecksum_));
    // The title becomes the node's name, which goes into its node-info text.
    if (computed == systemChecksum_)
        setText(&Texts::nodeTitle, qorinet_api::xmlText(systemInfoTitle(systemImage_)));
    return 0;
}

} // namespace qorinet_srv
