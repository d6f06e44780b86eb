#include "qorin_api/sim/teds_sim/sub_module_identification.h"

#include "qorin_api/sim/one_wire/ds2406.h"
#include "qorin_api/sim/teds_sim/one_wire_memories.h"
#include "qorin_api/sim/teds_sim/sub_module_table.h"
#include "qorin_api/top_level_api/teds/teds_text_packing.h"
#include "uni/api_support/text_utils.h"

#include <bit>

namespace sim {

namespace {

constexpr std::size_t kImageSize = 124;
constexpr int kIntegerValueTemplate = 55;
constexpr int kRangeTableTemplate = 57;
constexpr uint32_t kManufacturer = 83; // the maker's templates of tulvani.tdl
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

void writeFloat(teds::BitStream& writer, float value)
{
    writer.writeBits(32, std::bit_cast<uint32_t>(value));
}

void writeLimits(teds::BitStream& writer, const SubModuleLimits& limits)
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
    // Fields past the end are dropped: the image never grows.
    teds::BitStream writer(kImageSize);
    writer.writeBits(64, teds::packBasicTeds(kManufacturer, static_cast<uint32_t>(row->model), 'A', 1, channel));
    writer.writeBits(2, 1);
    writer.writeBits(8, static_cast<uint32_t>(row->templateId));
    writer.writeBits(8, static_cast<uint32_t>(row->byteA));
    writer.writeBits(8, static_cast<uint32_t>(row->byteB));
    writer.writeBits(4, static_cast<uint32_t>(row->nibbleC));
    writer.writeBits(25, static_cast<uint32_t>(row->valueD));
    writer.writeBits(4, 0);
    if (row->templateId == kIntegerValueTemplate)
        writer.writeBits(16, static_cast<uint16_t>(static_cast<int32_t>(row->valueE)));
    else
        writeFloat(writer, row->valueE);
    writer.writeBits(1, 0);
    const SubModuleRangeTable* ranges = rangeTableOf(moduleName);
    if (row->templateId == kRangeTableTemplate && ranges != nullptr) {
        for (const SubModuleLimits& range : *ranges)
            writeLimits(writer, range);
    } else {
        writeLimits(writer, row->limits);
    }
    writeFloat(writer, row->nominal);
    writer.writeBits(4, static_cast<uint32_t>(row->flag));
    writer.writeBits(25, 1000000);
    writer.writeBits(25, 400000);
    writer.writeBits(1, 1);
    writer.writeBits(1, 0);
    writer.writeBits(16, kCalibrationDate);
    writer.writeBits(15, kCalibrationInitials);
    writer.writeBits(12, kCalibrationPeriod);
    writer.writeBits(2, kEndSelector);
    writer.writeBits(1, 1);
    return {writer.data(), writer.data() + kImageSize};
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
