#include "qorin_api/low_level_api/enclosure_ident/enc_ident.h"

#include "qorin_api/low_level_api/enclosure_ident/enc_ident_codec.h"
#include "qorin_api/low_level_api/enclosure_ident/enclosure_tool.h"
#include "qorin_api/low_level_api/pci_enum/device_instance_info.h"
#include "qorin_api/low_level_api/pci_enum/pci_identities.h"

#include <fmt/format.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <mutex>

namespace enc_ident_detail {

constexpr const char* kToolName = "kalo_enclosure_access";
// The area of a version 2 bridge starts 52 bytes into its EEPROM.
constexpr int32_t kVersion2Offset = 52;
constexpr size_t kMaxToolLine = 4 * kEncIdentWords;
// Deeper than any PCI hierarchy; ends a climb through a device model that loops.
constexpr int kMaxClimb = 256;
// Records beyond the enclosure manager's are never used.
constexpr size_t kMaxRecords = 64;

std::mutex listMutex;
std::vector<EncIdentData> identificationList;

std::mutex directoriesMutex;
std::vector<std::string> toolDirectories {"/opt/bin", "/usr/local/bin", "/usr/bin"};

std::optional<std::string> locateTool()
{
    std::lock_guard lock(directoriesMutex);
    return findTool(toolDirectories, kToolName);
}

EncIdentData unreadRecord()
{
    EncIdentData record;
    record.type = -1;
    record.version = -1;
    record.identityCode = EncIdentData::kUnrecognisedIdentity;
    record.serialNumber = -1;
    record.imageSize = 256;
    record.physByteOffset = 0;
    return record;
}

int64_t hexAttribute(const PciDeviceRecord& device, const char* name)
{
    const auto found = device.attributes.find(name);
    if (found == device.attributes.end())
        return -1;
    char* end = nullptr;
    const unsigned long value = std::strtoul(found->second.c_str(), &end, 16);
    return end == found->second.c_str() ? -1 : static_cast<int64_t>(value);
}

bool isIdentifyingDevice(const PciDeviceRecord& device)
{
    const int64_t vendor = hexAttribute(device, "vendor");
    const int64_t id = hexAttribute(device, "device");
    const int64_t subVendor = hexAttribute(device, "subsystem_vendor");
    const int64_t subDevice = hexAttribute(device, "subsystem_device");
    return (vendor == 0x1172 && id == 0x0DE4 && subVendor == 0x1172 && subDevice == 0x0004)
           || (vendor == 0x1172 && id == 0x0006 && subVendor == 0x1172 && subDevice == 0xA410)
           || (vendor == 0x12D8 && (id == 0xE110 || id == 0xE112));
}

// 52 when the bridge's identifying device is a version 2 bridge, else 0.
int32_t areaOffsetOf(const EncBridge& bridge)
{
    const auto session = pciDeviceSource().open();
    if (!session)
        return 0;
    std::optional<PciDeviceRecord> device = session->device(bridge.syspath);
    for (int climb = 0; device && device->slotName && climb < kMaxClimb; ++climb) {
        if (isIdentifyingDevice(*device))
            return hexAttribute(*device, "vendor") == 0x12D8 && hexAttribute(*device, "device") == 0xE112
                       ? kVersion2Offset
                       : 0;
        if (!device->parent)
            break;
        device = session->device(*device->parent);
    }
    return 0;
}

std::vector<std::string> toolArguments(const char* mode, int32_t bus, int32_t dev, int32_t offset)
{
    return {mode, fmt::format("0000:{:02x}:{:02x}.00", static_cast<uint32_t>(bus), static_cast<uint32_t>(dev)),
            "--offset", fmt::format("{}", offset)};
}

// The tool's line in groups of four hexadecimal characters, word 0 first; 6 when a group does
// not read.
int parseToolLine(const std::string& line, EncIdentImage& image)
{
    for (size_t start = 0, word = 0; start < line.size() && word < kEncIdentWords; start += 4, ++word) {
        const std::string group = line.substr(start, 4);
        unsigned short value = 0;
        if (std::sscanf(group.c_str(), "%4hx", &value) != 1)
            return 6;
        image.words[word] = value;
    }
    return 0;
}

// One record for the bridge, or a result code.
int readBridge(const EncBridge& bridge, EncIdentData& record)
{
    record = unreadRecord();
    EncIdentImage image;
    image.locationBus = bridge.bus;
    image.locationDev = bridge.dev;
    const int32_t offset = areaOffsetOf(bridge);
    record.imageSize = static_cast<uint32_t>(256 - 2 * offset);
    record.physByteOffset = static_cast<uint32_t>(offset);

    const std::optional<std::string> tool = locateTool();
    if (!tool)
        return 1;
    const ToolOutcome outcome = runToolReadingLine(*tool, toolArguments("r", bridge.bus, bridge.dev, offset), kMaxToolLine);
    if (!outcome.started || outcome.signalled)
        return 1;
    if (outcome.exitCode != 0)
        return outcome.exitCode;
    if (const int parsed = parseToolLine(outcome.line, image); parsed != 0)
        return parsed;
    if (!outcome.line.empty())
        decodeEncIdentImage(&image, &record);
    return 0;
}

bool hasIndex(int index, size_t size)
{
    return index >= 0 && static_cast<size_t>(index) < size;
}

} // namespace enc_ident_detail

int EncIdentInit()
{
    using namespace enc_ident_detail;
    std::lock_guard lock(listMutex);
    identificationList.clear();
    return 0;
}

int EncIdentExit()
{
    return EncIdentInit();
}

int EncIdentGetVersionInfoLength(int& length)
{
    length = 0;
    return 0;
}

int EncIdentGetVersionInfo(char* buffer, int size)
{
    if (buffer == nullptr || size < 1)
        return 1;
    buffer[0] = '\0';
    return 0;
}

void* EncIdentPrepare()
{
    return nullptr;
}

int EncIdentRead(int& count, const void* raw, int64_t size)
{
    using namespace enc_ident_detail;
    {
        std::lock_guard lock(listMutex);
        identificationList.clear();
    }
    std::vector<EncIdentData> records;
    if (raw != nullptr) {
        EncIdentImage image;
        const size_t bytes = static_cast<size_t>(std::clamp<int64_t>(size, 0, 2 * kEncIdentWords));
        const auto* source = static_cast<const uint8_t*>(raw);
        for (size_t byte = 0; byte < bytes; ++byte)
            image.words[byte / 2] |= static_cast<uint16_t>(source[byte] << (byte % 2 == 0 ? 0 : 8));
        EncIdentData record = unreadRecord();
        decodeEncIdentImage(&image, &record);
        records.push_back(std::move(record));
    } else {
        std::vector<EncBridge> bridges;
        EncIdentScanBridges(bridges);
        if (bridges.size() > kMaxRecords)
            bridges.resize(kMaxRecords);
        if (bridges.empty())
            records.push_back(unreadRecord());
        for (const EncBridge& bridge : bridges) {
            EncIdentData record;
            if (const int result = readBridge(bridge, record); result != 0)
                return result;
            records.push_back(std::move(record));
        }
    }
    std::lock_guard lock(listMutex);
    identificationList = std::move(records);
    count = static_cast<int>(identificationList.size());
    return 0;
}

int EncIdentGetData(int index, EncIdentData* out)
{
    using namespace enc_ident_detail;
    std::lock_guard lock(listMutex);
    if (out == nullptr || !hasIndex(index, identificationList.size()))
        return 2;
    *out = identificationList[static_cast<size_t>(index)];
    return 0;
}

int EncIdentClose()
{
    return 0;
}

int EncIdentGetMaxUserDataSize(int index, uint32_t& size)
{
    using namespace enc_ident_detail;
    std::lock_guard lock(listMutex);
    if (!hasIndex(index, identificationList.size()))
        return 2;
    size = encIdentMaxUserDataBytes(identificationList[static_cast<size_t>(index)].imageSize);
    return 0;
}

int EncIdentGetUserDataSize(int index, uint32_t& size)
{
    using namespace enc_ident_detail;
    std::lock_guard lock(listMutex);
    if (!hasIndex(index, identificationList.size()))
        return 2;
    size = static_cast<uint32_t>(identificationList[static_cast<size_t>(index)].userData.size());
    return 0;
}

int EncIdentWrite(int index, const EncIdentData& record)
{
    using namespace enc_ident_detail;
    if (!encIdentUserDataFits(record.userData, record.imageSize))
        return 3;
    {
        std::lock_guard lock(listMutex);
        if (!hasIndex(index, identificationList.size()))
            return 2;
    }
    EncIdentImage image;
    if (const int encoded = encodeEncIdentImage(&record, &image); encoded != 0)
        return encoded;
    std::string text;
    for (const uint16_t word : image.words)
        text += fmt::format("{:04X}", word);
    const std::optional<std::string> tool = locateTool();
    // A record that was never read through a bridge has nowhere to go.
    if (!tool || record.locationBus < 0 || record.locationDev < 0)
        return 4;
    const ToolOutcome outcome = runToolWriting(
        *tool, toolArguments("w", record.locationBus, record.locationDev, static_cast<int32_t>(record.physByteOffset)),
        text);
    return outcome.started && !outcome.signalled && outcome.exitCode == 0 ? 0 : 4;
}

int EncIdentEncode(const EncIdentData& record, void* output, uint64_t outputSize)
{
    if (!encIdentUserDataFits(record.userData, record.imageSize) || output == nullptr ||
        outputSize < 2 * kEncIdentWords)
        return 3;
    EncIdentImage image;
    const int result = encodeEncIdentImage(&record, &image);
    if (result == 0) {
        auto* bytes = static_cast<uint8_t*>(output);
        for (size_t word = 0; word < kEncIdentWords; ++word) {
            bytes[2 * word] = static_cast<uint8_t>(image.words[word] & 0xFF);
            bytes[2 * word + 1] = static_cast<uint8_t>(image.words[word] >> 8);
        }
    }
    return result;
}

int EncIdentScanBridges(std::vector<EncBridge>& bridges)
{
    const auto session = pciDeviceSource().open();
    if (!session)
        return -1;
    for (const SysAttributeMatch& identity : bridgeIdentities()) {
        for (const std::string& syspath : session->matching(identity)) {
            const std::optional<PciDeviceRecord> device = session->device(syspath);
            if (!device || !device->slotName)
                continue;
            int32_t bus = -1;
            int32_t dev = -1;
            ParseSlotName(device->slotName->c_str(), nullptr, &bus, &dev, nullptr);
            if (bus != -1 && dev != -1)
                bridges.push_back({bus, dev, syspath});
        }
    }
    return 0;
}

int EncIdentDecode(const uint16_t* words, uint64_t wordCount, EncIdentData& record)
{
    record.locationBus = 0;
    record.locationDev = 0;
    struct Area {
        uint32_t size;
        uint32_t offset;
    };
    int result = 5;
    for (const Area area : {Area {152, 104}, Area {256, 0}}) {
        EncIdentImage image;
        if (words != nullptr)
            std::copy_n(words, std::min<uint64_t>(wordCount, kEncIdentWords), image.words.begin());
        record.imageSize = area.size;
        record.physByteOffset = area.offset;
        result = decodeEncIdentImage(&image, &record);
        if (result == 0)
            break;
    }
    return result;
}

std::vector<std::string> setEncIdentToolDirectories(std::vector<std::string> directories)
{
    using namespace enc_ident_detail;
    std::lock_guard lock(directoriesMutex);
    std::swap(toolDirectories, directories);
    return directories;
}

int EncIdentService::scanEnclosures(int32_t* found, const void* source, int64_t value)
{
    int count = 0;
    const int result = EncIdentRead(count, source, value);
    if (result == 0 && found != nullptr)
        *found = count;
    return result;
}

void* EncIdentService::initHook()
{
    return EncIdentPrepare();
}

int EncIdentService::getEnclosureData(int encNo, EncIdentData* data)
{
    return EncIdentGetData(encNo, data);
}

int EncIdentService::writeEnclosureData(uint64_t index, EncIdentData* data)
{
    if (data == nullptr || index > static_cast<uint64_t>(std::numeric_limits<int>::max()))
        return 2;
    return EncIdentWrite(static_cast<int>(index), *data);
}

int EncIdentService::encodeEnclosureData(uint64_t, EncIdentData* data, void* image, uint64_t imageSize)
{
    if (data == nullptr)
        return 2;
    return EncIdentEncode(*data, image, imageSize);
}

int EncIdentService::decodeEnclosureData(const uint16_t* image, uint64_t wordCount, EncIdentData* out)
{
    if (out == nullptr)
        return 2;
    return EncIdentDecode(image, wordCount, *out);
}
