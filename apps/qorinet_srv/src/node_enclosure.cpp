#include "qorinet_srv/src/node_enclosure.h"

#include "qorinet_srv/src/qnsrv_logger.h"

#include "qorinet_api/common/src/fault_report.h"
#include "qorinet_api/server/src/hxcor_entry_points.h"
#include "uni/qorin_config_directory.h"
#include "uni/safe_file_writer.h"

#include <fmt/format.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <iostream>
#include <sstream>

namespace qorinet_srv {

using uni::log::UniLogSeverityLevel;

namespace node_enclosure_detail {

struct ImageByte {
    size_t offset;
    uint8_t value;
};

constexpr ImageByte kDefaultImageBytes[] = {
    {2, 0x02}, {3, 0x05}, {4, 0x01}, {5, 0x02}, {6, 0x02}, {12, 0x15}, {13, 0xC5}, {14, 0x03}, {254, 0xEE}, {255, 0xEB},
};

bool equalsIgnoringCase(const std::string& a, const std::string& b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

void info(const std::string& text)
{
    unilogger_QNSRV().write(UniLogSeverityLevel::INFO, text);
}

// The directory the library reads its redirect file from; empty, and told, when the
// environment names none or it cannot be looked at.
std::string libraryConfigDirectory()
{
    std::string directory;
    try {
        directory = uni::qorinConfigDirectory();
    } catch (const std::filesystem::filesystem_error& error) {
        unilogger_QNSRV().log(UniLogSeverityLevel::ERROR, "NodeServer: enclosure not redirected: {}", error.what());
        return {};
    }
    if (directory.empty())
        unilogger_QNSRV().write(UniLogSeverityLevel::ERROR,
                                "NodeServer: enclosure not redirected: no configuration directory of the library");
    return directory;
}

} // namespace node_enclosure_detail

std::vector<uint8_t> defaultEnclosureImage()
{
    std::vector<uint8_t> image(kEnclosureImageSize, 0);
    for (const auto& byte : node_enclosure_detail::kDefaultImageBytes)
        image[byte.offset] = byte.value;
    return image;
}

NodeEnclosure::NodeEnclosure(EnclosureSource source, const std::string& homeDir, PrintLine printLine)
    : source_(source), redirects_(!homeDir.empty()), printLine_(std::move(printLine))
{
    if (!printLine_)
        printLine_ = [](const std::string& line) { std::cout << line << std::endl; };
}

int NodeEnclosure::readEnclosureInfo(IfNodeFirmware* firmware, std::vector<uint8_t>& buffer) const
{
    using node_enclosure_detail::info;
    unilogger_QNSRV().write(UniLogSeverityLevel::TRACE, "Entering NodeServer::readEnclosureInfo() ...");
    int result = ENCLOSURE_DEFAULT;
    switch (source_) {
    case ENC_SOURCE_QORINET:
        if (firmware != nullptr) {
            const bool noController = firmware->getVersion().empty();
            info(fmt::format("uC check: {}", noController ? 1 : 0));
            if (noController)
                return ENCLOSURE_NO_CONTROLLER;
            // An image of another size is as good as none: the library expects 512 bytes.
            if (firmware->readEnclosureInfo(buffer) != 0 || buffer.size() != kEnclosureImageSize) {
                buffer = defaultEnclosureImage();
                unilogger_QNSRV().write(UniLogSeverityLevel::ERROR, "NodeServer: could not read enclosure info");
                info("NodeServer: use default QORINet enclosure info");
                result = ENCLOSURE_DEFAULT;
            } else {
                result = ENCLOSURE_FROM_PANEL;
            }
        } else {
            buffer = defaultEnclosureImage();
            info("NodeServer: ENC_SOURCE_QORINET No firmware - default enclosure xml");
        }
        break;
    case ENC_SOURCE_AUTO:
        info("NodeServer: ENC_SOURCE_AUTO enclosure xml by QORIN API");
        result = ENCLOSURE_BY_LIBRARY;
        break;
    case ENC_SOURCE_NONE:
    default:
        info("NodeServer: ENC_SOURCE_NONE - default enclosure xml");
        buffer = defaultEnclosureImage();
        break;
    }
    unilogger_QNSRV().write(UniLogSeverityLevel::TRACE, "... exiting NodeServer::readEnclosureInfo().");
    return result;
}

void NodeEnclosure::redirectEnclosure(std::unique_ptr<IfNodeFirmware>& firmware)
{
    const auto setParam = hxcorEntryPoints.KaLoSetParamStruct_str;
    if (!redirects_ || setParam == nullptr || redirectDone_)
        return;
    std::vector<uint8_t> buffer(kEnclosureImageSize, 0);
    const int rc = readEnclosureInfo(firmware.get(), buffer);
    if (rc == ENCLOSURE_NO_CONTROLLER)
        firmware.reset();
    redirectDone_ = true;
    if (rc != ENCLOSURE_FROM_PANEL && rc != ENCLOSURE_DEFAULT)
        return;
    const std::string directory = node_enclosure_detail::libraryConfigDirectory();
    if (directory.empty())
        return;
    enclosureEepromFile_ = directory + "/" + hxcor_config::EnclosureRedirectFile;
    handedImage_ = buffer;
    std::string target = "driver/api/config/enclosure_e2prom";
    std::string item = "redirect_file";
    std::string value = hxcor_config::EnclosureRedirectFile;
    setParam(target.data(), item.data(), value.data());
    std::string problem;
    if (!qorinet_api::ensureDirectory(directory, &problem)) {
        unilogger_QNSRV().log(UniLogSeverityLevel::ERROR, "NodeServer: could not write {}: {}", enclosureEepromFile_,
                              problem);
        return;
    }
    const auto error = uni::writeFileSafely(
        enclosureEepromFile_, std::string_view(reinterpret_cast<const char*>(buffer.data()), buffer.size()),
        uni::kSharedFileMode);
    if (error)
        unilogger_QNSRV().log(UniLogSeverityLevel::ERROR, "NodeServer: could not write {}: {}", enclosureEepromFile_,
                              uni::fileRefusalText(error));
}

void NodeEnclosure::eventStoreEnclosureInfo(IfNodeFirmware* firmware) const
{
    std::string content;
    std::error_code error = std::make_error_code(std::errc::no_such_file_or_directory);
    if (!enclosureEepromFile_.empty())
        error = uni::readFileSafely(enclosureEepromFile_, kEnclosureImageSize, content);
    printLine_("Path to eeprom file: " + enclosureEepromFile_);
    if (firmware == nullptr)
        return;
    printLine_("EVENT: Write Enclosure data to EEPROM: ");
    // Zeros in place of what was not read would wipe the panel's record.
    if (error || content.size() < kStoredEnclosureImageSize) {
        unilogger_QNSRV().log(UniLogSeverityLevel::ERROR, "NodeServer: enclosure file '{}' {}, panel not written",
                              enclosureEepromFile_,
                              error ? uni::fileRefusalText(error)
                                    : fmt::format("gave {} of {} bytes", content.size(), kStoredEnclosureImageSize));
        return;
    }
    std::vector<uint8_t> buffer = handedImage_;
    std::copy(content.begin(), content.end(), buffer.begin());
    firmware->storeEnclosureInfo(buffer);
}

void applyServerIdentity(IfNodeFirmware* firmware, IfNodeIdentity& server, const std::string& nodeName,
                         const std::string& serialNumber)
{
    if (firmware != nullptr)
        server.setNodeTitle(firmware->getNodeTitle());
    if (!nodeName.empty())
        server.setNodeTitle(nodeName);
    if (!serialNumber.empty())
        server.setSerialNumber(serialNumber);
}

std::string settleNodeTitle(IfNodeFirmware& firmware, IfNodeIdentity& server)
{
    std::string title = firmware.getNodeTitle();
    if (title.empty()) {
        const std::string serial = server.serialNumber();
        if (!node_enclosure_detail::equalsIgnoringCase(serial, "FFFFFFFF")) {
            title = serial;
            firmware.setNodeTitle(title);
        }
    }
    server.setNodeTitle(title);
    return title;
}

void settleSerialNumber(IfNodeFirmware* firmware, const IfNodeIdentity& server, const std::string& serialNumberFile)
{
    const std::string serial = server.serialNumber();
    if (firmware != nullptr)
        firmware->setNodeSerial(serial);
    updateSerialNumberFile(serialNumberFile, serial);
}

std::string serialNumberFilePath(const qorinet_api::EnvironmentLookup& environment)
{
    const auto set = [&environment](const char* name) {
        const std::optional<std::string> value = environment(name);
        return value && !value->empty() ? *value : std::string();
    };
    if (std::string file = set("ZORVATEK_SERIAL_NUMBER_FILE"); !file.empty())
        return file;
    if (const std::string writable = set("ZORVATEK_WRITEABLE"); !writable.empty())
        return (std::filesystem::path(writable) / "serial_number.txt").string();
    return kSerialNumberFile;
}

bool updateSerialNumberFile(const std::string& path, const std::string& serialNumber)
{
    // A serial is a few characters; anything longer is no serial-number file.
    constexpr size_t kMaxSerialFileBytes = 64;
    if (serialNumber.empty() || serialNumber == "12345678")
        return false;
    std::string content;
    if (const std::error_code error = uni::readFileSafely(path, kMaxSerialFileBytes, content);
        error && error != std::errc::no_such_file_or_directory) {
        qorinet_api::reportWarning(unilogger_QNSRV(), fmt::format("serial-number file {} not read, left as it is: {}",
                                                                  path, uni::fileRefusalText(error)));
        return false;
    }
    std::istringstream words(content);
    std::string stored;
    words >> stored;
    if (stored == serialNumber)
        return false;
    if (const auto error = uni::writeFileSafely(path, serialNumber, uni::kSharedFileMode)) {
        qorinet_api::reportWarning(unilogger_QNSRV(),
                                   fmt::format("serial-number file {} not written: {}", path, uni::fileRefusalText(error)));
        return false;
    }
    return true;
}

void publishNodeTitle(IfNodeFirmware* firmware, const IfNodeIdentity& server,
                      const std::function<void(const std::string& title)>& saveTitle)
{
    const std::string title = server.nodeTitle();
    std::string previous;
    if (firmware != nullptr) {
        previous = firmware->getNodeTitle();
        firmware->setNodeTitle(title);
    }
    if (saveTitle)
        saveTitle(title);
    if (firmware != nullptr && title != previous)
        firmware->writeSystemInfo();
}

} // namespace qorinet_srv
