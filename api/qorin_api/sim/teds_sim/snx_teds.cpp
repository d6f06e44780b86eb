#include "qorin_api/sim/teds_sim/snx_teds.h"

#include "qorin_api/sim/teds_sim/one_wire_memories.h"
#include "qorin_api/sim/teds_sim/snx_teds_table.h"
#include "qorin_api/low_level_api/teds_parser_mgr/qorin_tedsparser_mgr.h"
#include "qorin_api/top_level_api/teds/tdl_property.h"
#include "qorin_api/top_level_api/teds/teds_codec.h"
#include "qorin_api/top_level_api/teds/teds_text_packing.h"
#include "uni/api_support/text_utils.h"

#include <algorithm>

namespace sim {

namespace {

using teds::TEDSTemplateInstance;

constexpr std::size_t kAdapterImageSize = 31;
constexpr uint8_t kVoltageMeasurand = 41;
constexpr uint8_t kExplicitElectricalRange = 2;
constexpr uint32_t kMeasurementLocationId = 874;

// Switches the select case of that name to the case; false when the instance has none.
bool chooseCase(TEDSTemplateInstance& instance, std::string_view selectName, uint32_t caseIndex)
{
    for (std::size_t i = 0; i < instance.size(); ++i) {
        const auto* select = dynamic_cast<const teds::tdl::nodes::SelectCase*>(instance.propertyAt(i)->node());
        if (select != nullptr && select->name() == selectName)
            return instance.selectCase(i, {caseIndex, select->caseLabel(caseIndex)});
    }
    return false;
}

// The enumerated property of that name takes the code and the text its enumeration gives it.
void setEnumerated(TEDSTemplateInstance& instance, const std::string& name, uint32_t code)
{
    for (const TEDSTemplateInstance::Property& property : instance.properties()) {
        const auto* node = dynamic_cast<const teds::tdl::nodes::EnumProperty*>(property.node());
        if (node != nullptr && property.name() == name) {
            instance.setValue(name, teds::EnumValue {code, node->textOf(code)});
            return;
        }
    }
}

// The IEEE template of the record: the template's default fields (an empty XML description),
// its cases chosen and its fields set from the record. Without the template in the set, an
// instance that no template encodes.
TEDSTemplateInstance ieeeTemplateOf(const teds::tdl::TemplateSet& templates, const SnxSensorRecord& record)
{
    TEDSTemplateInstance instance;
    const teds::tdl::Template* definition = templates.find(0, record.templateId);
    instance.setTemplate(0, record.templateId, definition);
    if (definition == nullptr)
        return instance;
    for (const auto& node : definition->nodes()) {
        teds::tdl::nodes::PropertyList defaults;
        node->fromXml(defaults, pugi::xml_node());
        for (const auto& property : defaults)
            instance.addProperty(property);
    }
    chooseCase(instance, "Physical Measurand", record.physicalMeasurand);
    if (record.physicalMeasurand == kVoltageMeasurand) {
        instance.setValue("MinPhysVal", double {record.minPhysicalValue});
        instance.setValue("MaxPhysVal", double {record.maxPhysicalValue});
    }
    chooseCase(instance, "Full Scale Electrical Value Precision", record.fullScaleElectricalValuePrecision);
    if (record.fullScaleElectricalValuePrecision == kExplicitElectricalRange) {
        instance.setValue("MinElecVal", double {record.minElectricalValue});
        instance.setValue("MaxElecVal", double {record.maxElectricalValue});
    }
    setEnumerated(instance, "ACDCCoupling", record.acDcCoupling);
    instance.setValue("SensorImped", record.outputImpedance);
    instance.setValue("RespTime", record.transducerResponseTime);
    chooseCase(instance, "Excitation/Power Requirements", record.excitation);
    instance.setValue("CalDate", static_cast<uint32_t>(record.calibrationDate));
    instance.setValue("CalInitials", record.calibrationInitials);
    instance.setValue("CalPeriod", uint32_t {record.calibrationPeriodDays});
    instance.setValue("MeasID", kMeasurementLocationId);
    return instance;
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
    const auto manager = QorinTEDSParserMgr::sharedInstance();
    teds::TEDSDescription description;
    teds::printTEDS(manager->getParser(), teds::hexToBytes(hex), nullptr, description);
    return teds::encodeTEDS(manager->getParser(), description, size);
}

std::vector<uint8_t> tedsFromSensorRecord(const SnxSensorRecord& record, std::size_t size)
{
    const auto manager = QorinTEDSParserMgr::sharedInstance();
    teds::TEDSDescription description;
    description.version = record.tedsVersion;
    description.manufacturerId = static_cast<uint32_t>(record.manufacturerId);
    description.modelNumber = static_cast<uint32_t>(record.modelNumber);
    description.versionLetter = record.versionLetter;
    description.versionNumber = static_cast<uint32_t>(record.versionNumber);
    description.serialNumber = static_cast<uint32_t>(record.serialNumber);
    description.templates.push_back(ieeeTemplateOf(manager->getParser(), record));
    return teds::encodeTEDS(manager->getParser(), description, size);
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
