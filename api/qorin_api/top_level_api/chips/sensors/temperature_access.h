#pragma once

// A board's temperatures, as the elements below "Devices" of its property document describe
// them (chosen by their "Role" attribute): an I2C sensor on the base or connection board, an
// FPGA register, or a Linux hwmon file.

#include "qorin_api/low_level_api/board/backend_interfaces.h"

#include <array>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace sensors {

enum TemperatureSource : int32_t {
    kBaseBoardTemperature = 0, // "BoardSetup/BaseBoard" Role "I2C_BoardTemp"
    kConBoardTemperature = 1,  // "BoardSetup/ConBoard" Role "I2C_BoardTemp"
    kFpgaTemperature = 2,      // "BoardSetup/BaseBoard" Role "FPGATemp"
    kCpuTemperature = 3,       // "BoardSetup/BaseBoard" Role "HWMONTemp"
};

// The element's text (trimmed, letter case ignored).
enum TemperatureSensorKind : int32_t {
    kNoSensor = 0,
    kTmp112 = 1,           // "TMP112"
    kLm73 = 2,             // "LM73"
    kFpgaRegisterFloat = 3, // "FPGA_REG_FLOAT"
    kHwmonTemp = 4,        // "HWMON_TEMP"
};

// Only the fields of the entry's kind are read from the element.
struct TemperatureSensorEntry {
    int32_t board = 0;
    TemperatureSensorKind kind = kNoSensor;
    uint8_t address = 0;    // "Adress": 8-bit address byte (TMP112, LM73)
    uint32_t sclSource = 0; // "SCLSource": channel-clock word (TMP112, LM73)
    uint8_t bar = 0;        // "BAR" (FPGA register)
    uint32_t reg = 0;       // "Register": byte offset, low 16 bits used (FPGA register)
    std::string sysfs;      // "SYSFS": the accepted hwmon file, in canonical form
};

class TemperatureAccess : public IfTemperatureAccess {
public:
    explicit TemperatureAccess(const std::array<TemperatureSensorEntry, 4>& entries) : entries_(entries) {}
    // ERR_PARAM_INVALID for a source outside 0..3; otherwise the measuring function's result,
    // adding no conversion or retry.
    int32_t getTemperature(int32_t source, double* value) override;
    const TemperatureSensorEntry& entry(TemperatureSource source) const { return entries_[source]; }

private:
    std::array<TemperatureSensorEntry, 4> entries_;
};

} // namespace sensors

// The board's access; empty when none of the four elements exists (whatever their texts).
// "Singleton not instantiated" without the board manager. A "SYSFS" path is taken only when
// its canonical form lies below a hwmon root and names a temp<n>_input file; otherwise that
// source has no sensor.
std::shared_ptr<sensors::IfTemperatureAccess> createTemperatureAccess(int board);

// The number in the file, in millidegrees, as degrees Celsius. ERR_GET_VALUE, *value
// untouched, when the file cannot be read or holds no number.
int32_t readHwmonTemperature(const std::string& path, double* value);

// The directories a hwmon file may lie below ("/sys/class/hwmon", "/sys/devices"); tests put
// their own. Returns the previous ones.
std::vector<std::filesystem::path> setHwmonRoots(std::vector<std::filesystem::path> roots);
