#include "qorin_api/sim/teds_sim/sub_module_identification.h"

#include "qorin_api/sim/one_wire/ds2406.h"
#include "qorin_api/sim/teds_sim/one_wire_memories.h"
#include "qorin_api/sim/teds_sim/sub_module_table.h"
#include "qorin_api/top_level_api/teds/teds_bits.h"
#include "uni/api_support/text_utils.h"

#include <bit>

namespace sim {

namespace {

constexpr std::size_t kImageSize = 124;
constexpr int kIntegerValueTemplate = 55;
constexpr int kRangeTableTemplate = 57;
constexpr uint32_t kManufacturer = 97;
constexpr uint32_t kCalibrationDate = 7130;
constexpr uint32_t kCalibrationInitials = 18938; // "ZOR", five bits a letter, first letter lowest
constexpr uint32_t kCalibrationPeriod = 720;
constexpr uint32_t kEndSelector = 3;

const SubModuleRow* findModule(const std::string& name)
{
    for (const SubModuleRow& row : kSubModuleTable) {
        if (uni::equalsNoCase(name.c_str(), std::string(row.name).c_str()))
            return &row;
    }
    return nullptr;
}

const SubModuleRangeTable* rangeTableOf(const std::string& name)
{
    if (uni::equalsNoCase(name.c_str(), "QORIN-SUB-XV"))
        return &kSubModuleRangesXV;
    if (uni::equalsNoCase(name.c_str(), "QORIN-SUB-CT"))
        return &kSubModuleRangesCT;
    return nullptr;
}

void writeFloat(teds::TedsBitWriter& writer, float value)
{
    writer.write(32, std::bit_cast<uint32_t>(value));
}

void writeLimits(teds::TedsBitWriter& writer, const SubModuleLimits& limits)
{
    for (const float limit : limits)
        writeFloat(writer, limit);
}

} // namespace

std::vector<uint8_t> subModuleIdentificationImage(const std::string& moduleName, uint32_t channel)
{
    const SubModuleRow* row = findModule(moduleName);
    if (row == nullptr)
        return {};
    teds::TedsBitWriter writer(kImageSize);
    writer.write(64, teds::makeBasicTeds(kManufacturer, static_cast<uint32_t>(row->model), 'A', 1, channel));
    writer.write(2, 1);
    writer.write(8, static_cast<uint32_t>(row->templateId));
    writer.write(8, static_cast<uint32_t>(row->byteA));
    writer.write(8, static_cast<uint32_t>(row->byteB));
    writer.write(4, static_cast<uint32_t>(row->nibbleC));
    writer.write(25, static_cast<uint32_t>(row->valueD));
    writer.write(4, 0);
    if (row->templateId == kIntegerValueTemplate)
        writer.write(16, static_cast<uint16_t>(static_cast<int32_t>(row->valueE)));
    else
        writeFloat(writer, row->valueE);
    writer.write(1, 0);
    const SubModuleRangeTable* ranges = rangeTableOf(moduleName);
    if (row->templateId == kRangeTableTemplate && ranges != nullptr) {
        for (const SubModuleLimits& range : *ranges)
            writeLimits(writer, range);
    } else {
        writeLimits(writer, row->limits);
    }
    writeFloat(writer, row->nominal);
    writer.write(4, static_cast<uint32_t>(row->flag));
    writer.write(25, 1000000);
    writer.write(25, 400000);
    writer.write(1, 1);
    writer.write(1, 0);
    writer.write(16, kCalibrationDate);
    writer.write(15, kCalibrationInitials);
    writer.write(12, kCalibrationPeriod);
    writer.write(2, kEndSelector);
    writer.write(1, 1);
    return writer.bytes();
}

std::vector<std::shared_ptr<IfOWDevice>> subModuleOneWireDevices(const std::string& moduleName, uint32_t channel)
{
    const std::vector<uint8_t> image = subModuleIdentificationImage(moduleName, channel);
    if (image.empty())
        return {nullptr};
    std::vector<std::shared_ptr<IfOWDevice>> devices {createDS2431(image, false, 0)};
    if (uni::equalsNoCase(moduleName.c_str(), "QORIN-SUB-CT"))
        devices.push_back(std::make_shared<qorin_api_sim::ds2406::Device>(defaultOneWireSerial("DS2406")));
    return devices;
}

} // namespace sim
