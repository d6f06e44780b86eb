#include "qorin_api/sim/teds_sim/snx_teds.h"

#include "qorin_api/sim/teds_sim/one_wire_memories.h"
#include "qorin_api/sim/teds_sim/snx_teds_table.h"
#include "qorin_api/sim/teds_sim/teds_coder_access.h"
#include "qorin_api/top_level_api/teds/teds_bits.h"
#include "uni/api_support/text_utils.h"

#include <algorithm>

namespace sim {

namespace {

constexpr std::size_t kAdapterImageSize = 31;
constexpr uint8_t kVoltageMeasurand = 41;
constexpr uint8_t kExplicitElectricalRange = 2;
constexpr int kMeasurementLocationId = 874;

teds::PropertyEntry numberEntry(const char* name, teds::PropertyKind kind, double value)
{
    return {name, kind, value, {}};
}

teds::DecodedTemplate ieeeTemplateOf(const SnxSensorRecord& record)
{
    using teds::PropertyKind;
    teds::DecodedTemplate decoded;
    decoded.selector = 0;
    decoded.templateId = record.templateId;
    auto& entries = decoded.entries;
    entries.push_back(numberEntry("Physical Measurand", PropertyKind::SelectCase, record.physicalMeasurand));
    if (record.physicalMeasurand == kVoltageMeasurand) {
        entries.push_back(numberEntry("Minimum Voltage", PropertyKind::Number, record.minPhysicalValue));
        entries.push_back(numberEntry("Maximum Voltage", PropertyKind::Number, record.maxPhysicalValue));
    }
    entries.push_back(numberEntry("Full Scale Electrical Value Precision", PropertyKind::SelectCase,
                                  record.fullScaleElectricalValuePrecision));
    if (record.fullScaleElectricalValuePrecision == kExplicitElectricalRange) {
        entries.push_back(numberEntry("Minimum Electrical Value", PropertyKind::Number, record.minElectricalValue));
        entries.push_back(numberEntry("Maximum Electrical Value", PropertyKind::Number, record.maxElectricalValue));
    }
    entries.push_back(numberEntry("AC or DC Coupling", PropertyKind::Enumeration, record.acDcCoupling));
    entries.push_back(numberEntry("Output Impedance of the Sensor", PropertyKind::Number, record.outputImpedance));
    entries.push_back(numberEntry("Transducer Response Time", PropertyKind::Number, record.transducerResponseTime));
    entries.push_back(numberEntry("Excitation/Power Requirements", PropertyKind::SelectCase, record.excitation));
    entries.push_back(numberEntry("Calibration Date", PropertyKind::Integer, record.calibrationDate));
    entries.push_back({"Calibration Initials", PropertyKind::Text, 0.0, record.calibrationInitials});
    entries.push_back(numberEntry("Calibration Period (Days)", PropertyKind::Integer, record.calibrationPeriodDays));
    entries.push_back(numberEntry("Measurement location ID", PropertyKind::Integer, kMeasurementLocationId));
    return decoded;
}

SnxSensorRecord recordOf(const SnxTedsRow& row)
{
    SnxSensorRecord record;
    record.modelNumber = row.model;
    record.versionNumber = row.versionNumber;
    record.minPhysicalValue = row.minimum;
    record.maxPhysicalValue = row.maximum;
    return record;
}

} // namespace

bool isSnxName(const std::string& text)
{
    return text.size() >= 3 && uni::equalsNoCase(text.c_str(), "SNX");
}

std::vector<uint8_t> snxTedsImage(const std::string& name, std::size_t size)
{
    const auto row = std::find_if(kSnxTedsTable.begin(), kSnxTedsTable.end(),
                                  [&](const SnxTedsRow& r) { return r.name == name; });
    if (row == kSnxTedsTable.end())
        return {};
    if (row->kind == SnxImageKind::Hex)
        return tedsFromHex(std::string(row->hex), size);
    return tedsFromSensorRecord(recordOf(*row), size);
}

std::vector<uint8_t> tedsFromHex(const std::string& hex, std::size_t size)
{
    const auto coder = teds::tedsCoder();
    teds::TEDSDescription description;
    coder->printTEDS(teds::tedsBytesFromHex(hex), description);
    return coder->encodeTEDS(description, size);
}

std::vector<uint8_t> tedsFromSensorRecord(const SnxSensorRecord& record, std::size_t size)
{
    const auto coder = teds::tedsCoder();
    teds::TEDSDescription description;
    description.version = record.tedsVersion;
    description.manufacturer = record.manufacturerId;
    description.model = record.modelNumber;
    description.versionLetter = record.versionLetter;
    description.versionNumber = record.versionNumber;
    description.serial = record.serialNumber;
    description.templates.push_back(ieeeTemplateOf(record));
    return coder->encodeTEDS(description, size);
}

std::shared_ptr<IfOWDevice> createSnxAdapterDevice(const std::string& name)
{
    const std::vector<uint8_t> image = snxTedsImage(name, kAdapterImageSize);
    if (image.empty())
        return nullptr;
    static constexpr std::string_view kAppRegister = "01234567";
    return createDS2430A({kAppRegister.begin(), kAppRegister.end()}, image, false, 0);
}

} // namespace sim
