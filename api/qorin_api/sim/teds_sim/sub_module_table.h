#pragma once

// The identification data of the simulated sub-modules of the power and sub-module boards:
// one row per module name (matched as a prefix, letter case ignored, first row wins) and the
// range tables of the modules with four ranges.

#include <array>
#include <string_view>

namespace sim {

// Minimum with margin, maximum with margin, nominal minimum, nominal maximum.
using SubModuleLimits = std::array<float, 4>;
using SubModuleRangeTable = std::array<SubModuleLimits, 4>;

struct SubModuleRow {
    std::string_view name;
    int model;
    int templateId; // 55, 56 or 57
    int byteA;
    int byteB;
    int nibbleC;
    int valueD;
    float valueE; // template 55 writes it as 16-bit integer
    SubModuleLimits limits; // templates 55 and 56
    float nominal;
    int flag;
};

// Longer names before their prefixes: "QORIN-POWER-SUB-CUR-2A-1S" before "QORIN-POWER-SUB-CUR-2A-1".
inline constexpr std::array<SubModuleRow, 13> kSubModuleTable = {{
    {"QORIN-POWER-SUB-ERROR", 59, 55, 9, 0, 0, 0, 0.0F, {0.0F, 0.0F, 0.0F, 0.0F}, 0.0F, 0},
    {"QORIN-POWER-SUB-CUR-20A-1", 51, 55, 1, 1, 4, 1000000, 3000.0F, {-50.359F, 50.23829F, -40.0F, 40.0F}, 20.0F, 1},
    {"QORIN-POWER-SUB-CUR-2A-1S", 56, 55, 6, 1, 4, 1000000, 3000.0F, {-4.123F, 4.567F, -4.0F, 4.0F}, 2.0F, 1},
    {"QORIN-POWER-SUB-CUR-2A-1", 52, 55, 2, 1, 4, 1000000, 3000.0F, {-4.123F, 4.567F, -4.0F, 4.0F}, 2.0F, 1},
    {"QORIN-POWER-SUB-CUR-1A-1", 58, 55, 8, 1, 4, 1000000, 3000.0F, {-2.123F, 2.567F, -2.0F, 2.0F}, 1.0F, 1},
    {"QORIN-POWER-SUB-CUR-02A-1", 57, 55, 7, 1, 4, 1000000, 3000.0F, {-0.4123F, 0.4567F, -0.4F, 0.4F}, 0.2F, 1},
    {"QORIN-SUB-5V", 53, 56, 3, 1, 4, 1000000, 1500.0F, {-10.123F, 10.789F, -10.0F, 10.0F}, 5.0F, 0},
    {"QORIN-SUB-600V", 54, 56, 4, 1, 4, 1000000, 1500.0F, {-1200.68F, 1200.68F, -1200.0F, 1200.0F}, 600.0F, 0},
    {"QORIN-POWER-SUB-dlV-1V", 59, 56, 9, 3, 5, 10000000, -100.0F, {-2.0F, 2.0F, -2.0F, 2.0F}, 1.0F, 0},
    {"QORIN-POWER-SUB-dlV-5V", 60, 56, 10, 3, 5, 10000000, -100.0F, {-10.1F, 10.1F, -10.0F, 10.0F}, 5.0F, 0},
    {"QORIN-SUB-XV", 62, 57, 11, 5, 2, 10000000, 2300.0F, {}, 600.0F, 0},
    {"QORIN-SUB-01V", 63, 56, 12, 1, 4, 1000000, 1400.0F, {-0.123F, 0.129F, -0.2F, 0.2F}, 0.1F, 0},
    {"QORIN-SUB-CT", 64, 57, 13, 3, 5, 10000000, 0.0F, {}, 1.0F, 1},
}};

inline constexpr SubModuleRangeTable kSubModuleRangesXV = {{
    {-1000.12F, 1000.34F, -1000.0F, 1000.0F},
    {-100.12F, 100.34F, -100.0F, 100.0F},
    {-10.12F, 10.34F, -10.0F, 10.0F},
    {-1.12F, 1.34F, -1.0F, 1.0F},
}};

inline constexpr SubModuleRangeTable kSubModuleRangesCT = {{
    {-2.2F, 2.2F, -2.0F, 2.0F},
    {-0.65F, 0.65F, -0.5F, 0.5F},
    {-0.0F, 0.0F, -0.0F, 0.0F},
    {-0.0F, 0.0F, -0.0F, 0.0F},
}};

} // namespace sim
