/*
 * Finds a board's temperature sensors in its property document and measures with the method each
 * one names. createTemperatureAccess turns up to four setup elements into entries whose array
 * index is the temperature source; getTemperature then dispatches on the entry's kind without
 * going back to the document. A hwmon path is checked once, when its entry is made. The list of
 * allowed root directories is shared by the whole process and guarded by rootsMutex.
 */
#include "qorin_api/top_level_api/chips/sensors/temperature_access.h"

#include "qorin_api/log/api_trace.h"
#include "qorin_api/low_level_api/board_access/board_access.h"
#include "qorin_api/low_level_api/device_table.h"
#include "qorin_api/top_level_api/i2c/temperature_chips.h"
#include "qorin_api/model/result_codes/api_error_code.h"
#include "qorin_api/top_level_api/chips/sensors/fpga_register_temperature.h"
#include "uni/api_support/conversion.h"
#include "xml_wrapper/xpugi.h"

#include <strings.h>

#include <algorithm>
#include <fstream>
#include <mutex>
#include <regex>

namespace temperature_access_detail {

namespace fs = std::filesystem;
using namespace sensors;

std::mutex rootsMutex;
// Linux fills /sys/class/hwmon with links into /sys/devices, so a resolved path usually ends up
// below the second root.
std::vector<fs::path> hwmonRoots {"/sys/class/hwmon", "/sys/devices"};

// Returns a copy, so that the file system checks run without the lock and a concurrent
// setHwmonRoots cannot disturb them.
std::vector<fs::path> currentHwmonRoots()
{
    const std::lock_guard lock(rootsMutex);
    return hwmonRoots;
}

struct KindName {
    const char* text;
    TemperatureSensorKind kind;
};
constexpr KindName kKinds[] = {
    {"TMP112", kTmp112},
    {"LM73", kLm73},
    {"FPGA_REG_FLOAT", kFpgaRegisterFloat},
    {"HWMON_TEMP", kHwmonTemp},
};

// A text that matches no name gives kNoSensor; the source then has an entry but cannot be
// measured.
TemperatureSensorKind kindOf(const pugi::xml_node& element)
{
    const std::string text = xpugi::getNodeText(element);
    for (const KindName& k : kKinds)
        if (::strcasecmp(text.c_str(), k.text) == 0)
            return k.kind;
    return kNoSensor;
}

// Decimal, or hexadecimal with a "0x" prefix; 0 for a missing or unreadable attribute.
uint32_t numberAttribute(const pugi::xml_node& element, const char* name)
{
    const std::string text = xpugi::getAttributeText(element.attribute(name));
    uint32_t value = 0;
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X'))
        uni::parseHexOrDecimal32(text, value, 0);
    else
        uni::parseUInt32(text, value, 0);
    return value;
}

bool isBelow(const fs::path& path, const fs::path& root)
{
    // Whole path components are compared, not characters: /sys/devices/a is below /sys/devices,
    // /sys/devices2/a is not. The second condition refuses the root itself. Both paths must be
    // canonical, as ".." would be compared literally.
    const auto [rootEnd, pathAt] = std::mismatch(root.begin(), root.end(), path.begin(), path.end());
    return rootEnd == root.end() && pathAt != path.end();
}

// The canonical form of a hwmon temperature file below one of the roots; empty otherwise.
std::string acceptedHwmonFile(const std::string& text)
{
    static const std::regex kInputFile("temp[0-9]+_input");
    std::error_code error;
    // Links and dots are resolved before the name and the place are tested, so both tests see the
    // file the path really leads to. A path that does not exist fails here.
    const fs::path file = fs::canonical(text, error);
    if (error || !std::regex_match(file.filename().string(), kInputFile))
        return {};
    for (const fs::path& root : currentHwmonRoots()) {
        // A root that cannot be resolved is skipped and the next one tried.
        const fs::path canonicalRoot = fs::canonical(root, error);
        if (!error && isBelow(file, canonicalRoot))
            return file.string();
    }
    return {};
}

TemperatureSensorEntry entryOf(int board, const pugi::xml_node& element)
{
    TemperatureSensorEntry entry;
    entry.board = board;
    entry.kind = kindOf(element);
    switch (entry.kind) {
    case kTmp112:
    case kLm73:
        entry.address = static_cast<uint8_t>(numberAttribute(element, "Adress"));
        entry.sclSource = numberAttribute(element, "SCLSource");
        break;
    case kFpgaRegisterFloat:
        entry.bar = static_cast<uint8_t>(numberAttribute(element, "BAR"));
        entry.reg = numberAttribute(element, "Register");
        break;
    case kHwmonTemp:
        entry.sysfs = acceptedHwmonFile(xpugi::getAttributeText(element.attribute("SYSFS")));
        if (entry.sysfs.empty()) {
            QORIN_LOG_WARNING("HWMON_TEMP refused: not a temp<n>_input file below the hwmon directories");
            // getTemperature will answer ERR_FUNCTION_NOT_VALID_FOR_BOARD for this source; the
            // board's other sensors are not affected.
            entry.kind = kNoSensor;
        }
        break;
    case kNoSensor:
        break;
    }
    return entry;
}

pugi::xml_node roleElement(const pugi::xml_node& setup, const char* role)
{
    const pugi::xml_node devices = setup.child("Devices");
    if (!devices)
        return {};
    // Looks at direct children of "Devices" whatever their element name and takes the first in
    // document order. The role goes into the XPath text unescaped, so it must not contain a single
    // quote.
    return devices.select_node(fmt::format("*[@Role='{}']", role).c_str()).node();
}

} // namespace temperature_access_detail

using namespace temperature_access_detail;

int32_t sensors::TemperatureAccess::getTemperature(int32_t source, double* value)
{
    // Keeps the index below inside the four entries.
    if (source < kBaseBoardTemperature || source > kCpuTemperature)
        return ERR_PARAM_INVALID;
    const TemperatureSensorEntry& e = entries_[static_cast<size_t>(source)];
    switch (e.kind) {
    case kTmp112:
        return LM73::GetTemperature(e.board, e.address, e.sclSource, value);
    case kLm73:
        return GetTemperature(e.board, e.address, e.sclSource, value);
    case kFpgaRegisterFloat:
        return readFpgaRegisterTemperature(e.board, e.bar, static_cast<uint16_t>(e.reg), value);
    case kHwmonTemp:
        return readHwmonTemperature(e.sysfs, value);
    case kNoSensor:
        break;
    }
    // Reached when the source's element is missing, its text is unknown or its hwmon file was
    // refused.
    return ERR_FUNCTION_NOT_VALID_FOR_BOARD;
}

std::shared_ptr<sensors::IfTemperatureAccess> createTemperatureAccess(int board)
{
    // Through the board manager's board access: the backends are made while the board opens.
    IfBoardAccess& boards = boardAccess();
    if (!isDeviceTableIndex(board))
        return nullptr;
    const pugi::xml_node base = boards.getBaseBoardSetup(board);
    // Must stay alive until the entries are built, because con is only a handle into this
    // document's tree.
    const std::shared_ptr<const pugi::xml_document> document = boards.getPropertyDocShared(board);
    const pugi::xml_node con =
        document != nullptr ? document->document_element().child("BoardSetup").child("ConBoard") : pugi::xml_node {};
    // The order must follow TemperatureSource, since the position becomes the source number: index
    // 1 is the connection board's sensor.
    const pugi::xml_node elements[] = {
        roleElement(base, "I2C_BoardTemp"),
        roleElement(con, "I2C_BoardTemp"),
        roleElement(base, "FPGATemp"),
        roleElement(base, "HWMONTemp"),
    };
    std::array<TemperatureSensorEntry, 4> entries;
    bool found = false;
    for (size_t source = 0; source < entries.size(); ++source) {
        if (elements[source]) {
            entries[source] = entryOf(board, elements[source]);
            found = true;
        }
    }
    return found ? std::make_shared<sensors::TemperatureAccess>(entries) : nullptr;
}

int32_t readHwmonTemperature(const std::string& path, double* value)
{
    if (value == nullptr)
        return ERR_PARAM_INVALID;
    std::ifstream file(path);
    double millidegrees = 0.0;
    // Fails alike for a file that did not open and for text without a leading number, before
    // *value is touched. A content of 45500 gives 45.5.
    if (!(file >> millidegrees))
        return ERR_GET_VALUE;
    *value = millidegrees / 1000.0;
    return 0;
}

std::vector<std::filesystem::path> setHwmonRoots(std::vector<std::filesystem::path> roots)
{
    const std::lock_guard lock(rootsMutex);
    // After the swap the parameter holds the old list, which the caller can pass back later to
    // restore it.
    std::swap(hwmonRoots, roots);
    return roots;
}
