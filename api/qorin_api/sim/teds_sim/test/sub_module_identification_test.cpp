#include "qorin_api/sim/teds_sim/sub_module_identification.h"

#include "qorin_api/sim/one_wire/ds2406.h"
#include "qorin_api/sim/one_wire/ds2431.h"
#include "qorin_api/sim/teds_sim/sub_module_table.h"
#include "qorin_api/sim/teds_sim/test/teds_bit_reader.h"
#include "qorin_api/testing/teds_templates.h"
#include "qorin_api/top_level_api/teds/teds_codec.h"

#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <map>
#include <cmath>
#include <numeric>
#include <string>

namespace sub_module_identification_test {

using teds_test::TedsBitReader;

TEST(SubModuleTable, CountsAndSampledRows)
{
    EXPECT_EQ(sim::kSubModuleTable.size(), 13u);
    EXPECT_EQ(sim::kSubModuleTable[2].name, "QORIN-POWER-SUB-CUR-2A-1S");
    EXPECT_EQ(sim::kSubModuleTable[3].name, "QORIN-POWER-SUB-CUR-2A-1");
    EXPECT_EQ(sim::kSubModuleTable[12].model, 64);
    EXPECT_EQ(std::bit_cast<uint32_t>(sim::kSubModuleTable[1].limits[0]), 0xC2496F9Eu); // -50.359
    EXPECT_EQ(sim::kSubModuleRangesXV[3][1], 1.34F);
    EXPECT_TRUE(std::signbit(sim::kSubModuleRangesCT[2][0]));
    EXPECT_FALSE(std::signbit(sim::kSubModuleRangesCT[2][1]));
}

// The fields after the Basic TEDS, read back independently.
struct ModuleImage {
    teds_test::BasicTeds basic;
    uint64_t selector, templateId, byteA, byteB, nibbleC, valueD, zero1, valueE, zero2;
    std::vector<uint32_t> limits;
    uint32_t nominal;
    uint64_t flag, fixed1, fixed2, one, zero3, calDate, initials, period, endSelector, last;
    size_t endBit;
};

ModuleImage readImage(const std::vector<uint8_t>& image)
{
    TedsBitReader r(image);
    ModuleImage m {};
    m.basic = teds_test::readBasicTeds(r);
    m.selector = r.read(2);
    m.templateId = r.read(8);
    m.byteA = r.read(8);
    m.byteB = r.read(8);
    m.nibbleC = r.read(4);
    m.valueD = r.read(25);
    m.zero1 = r.read(4);
    m.valueE = r.read(m.templateId == 55 ? 16 : 32);
    m.zero2 = r.read(1);
    for (int i = 0; i < (m.templateId == 57 ? 16 : 4); ++i)
        m.limits.push_back(r.readFloatBits());
    m.nominal = r.readFloatBits();
    m.flag = r.read(4);
    m.fixed1 = r.read(25);
    m.fixed2 = r.read(25);
    m.one = r.read(1);
    m.zero3 = r.read(1);
    m.calDate = r.read(16);
    m.initials = r.read(15);
    m.period = r.read(12);
    m.endSelector = r.read(2);
    m.last = r.read(1);
    m.endBit = r.position();
    return m;
}

void expectCommonTail(const ModuleImage& m)
{
    EXPECT_EQ(m.basic.manufacturer, 83u);
    EXPECT_EQ(m.basic.letterCode, 1u);
    EXPECT_EQ(m.basic.versionNumber, 1u);
    EXPECT_EQ(m.selector, 1u);
    EXPECT_EQ(m.zero1, 0u);
    EXPECT_EQ(m.zero2, 0u);
    EXPECT_EQ(m.fixed1, 1000000u);
    EXPECT_EQ(m.fixed2, 400000u);
    EXPECT_EQ(m.one, 1u);
    EXPECT_EQ(m.zero3, 0u);
    EXPECT_EQ(m.calDate, 7130u);
    EXPECT_EQ(m.initials, 18938u);
    // "ZOR", five bits a letter, first letter lowest.
    EXPECT_EQ(m.initials & 0x1F, 26u);
    EXPECT_EQ((m.initials >> 5) & 0x1F, 15u);
    EXPECT_EQ(m.initials >> 10, 18u);
    EXPECT_EQ(m.period, 720u);
    EXPECT_EQ(m.endSelector, 3u);
    EXPECT_EQ(m.last, 1u);
}

TEST(SubModuleIdentificationImage, CurrentModuleWithIntegerValue)
{
    const auto m = readImage(sim::subModuleIdentificationImage("QORIN-POWER-SUB-CUR-20A-1", 3));
    expectCommonTail(m);
    EXPECT_EQ(m.basic.model, 51u);
    EXPECT_EQ(m.basic.serial, 3u);
    EXPECT_EQ(m.templateId, 55u);
    EXPECT_EQ(m.byteA, 1u);
    EXPECT_EQ(m.byteB, 1u);
    EXPECT_EQ(m.nibbleC, 4u);
    EXPECT_EQ(m.valueD, 1000000u);
    EXPECT_EQ(m.valueE, 3000u);
    EXPECT_EQ(m.limits, (std::vector<uint32_t> {0xC2496F9E, std::bit_cast<uint32_t>(50.23829F), 0xC2200000,
                                                0x42200000}));
    EXPECT_EQ(m.nominal, std::bit_cast<uint32_t>(20.0F));
    EXPECT_EQ(m.flag, 1u);
}

TEST(SubModuleIdentificationImage, FloatValueAndNegativeValues)
{
    const auto m = readImage(sim::subModuleIdentificationImage("QORIN-POWER-SUB-dlV-5V", 0));
    expectCommonTail(m);
    EXPECT_EQ(m.basic.model, 60u);
    EXPECT_EQ(m.templateId, 56u);
    EXPECT_EQ(m.valueD, 10000000u);
    EXPECT_EQ(m.valueE, std::bit_cast<uint32_t>(-100.0F));
    EXPECT_EQ(m.limits[0], std::bit_cast<uint32_t>(-10.1F));
}

TEST(SubModuleIdentificationImage, RangeTableModules)
{
    const auto xv = readImage(sim::subModuleIdentificationImage("QORIN-SUB-XV", 1));
    expectCommonTail(xv);
    EXPECT_EQ(xv.templateId, 57u);
    ASSERT_EQ(xv.limits.size(), 16u);
    EXPECT_EQ(xv.limits[0], std::bit_cast<uint32_t>(-1000.12F));
    EXPECT_EQ(xv.limits[15], std::bit_cast<uint32_t>(1.0F));
    EXPECT_EQ(xv.nominal, std::bit_cast<uint32_t>(600.0F));
    EXPECT_LE(xv.endBit, 124u * 8);

    const auto ct = readImage(sim::subModuleIdentificationImage("QORIN-SUB-CT", 1));
    expectCommonTail(ct);
    EXPECT_EQ(ct.limits[4], std::bit_cast<uint32_t>(-0.65F));
    EXPECT_EQ(ct.limits[8], 0x80000000u); // negative zero
    EXPECT_EQ(ct.limits[9], 0u);
    EXPECT_EQ(ct.flag, 1u);
}

TEST(SubModuleIdentificationImage, ErrorModuleIsAllZeroTemplate55)
{
    const auto m = readImage(sim::subModuleIdentificationImage("QORIN-POWER-SUB-ERROR", 0));
    expectCommonTail(m);
    EXPECT_EQ(m.templateId, 55u);
    EXPECT_EQ(m.byteA, 9u);
    EXPECT_EQ(m.byteB + m.nibbleC + m.valueD + m.valueE + m.flag + m.nominal, 0u);
    EXPECT_EQ(m.limits, (std::vector<uint32_t>(4, 0)));
}

TEST(SubModuleIdentificationImage, PrefixMatchIgnoringCaseFirstRowWins)
{
    const struct {
        const char* name;
        uint64_t model;
    } cases[] = {{"qorin-sub-5v", 53},
                 {"QORIN-SUB-5V-EXTRA", 53},
                 {"QORIN-POWER-SUB-CUR-2A-1S", 56},
                 {"QORIN-POWER-SUB-CUR-2A-1", 52},
                 {"QORIN-SUB-600V", 54},
                 {"QORIN-SUB-01V", 63}};
    for (const auto& c : cases)
        EXPECT_EQ(readImage(sim::subModuleIdentificationImage(c.name, 0)).basic.model, c.model) << c.name;
    EXPECT_TRUE(sim::subModuleIdentificationImage("QORIN-SUB", 0).empty());
}

// The maker's templates of the shipped tulvani.tdl read every module image field by field.
TEST(SubModuleIdentificationImage, DecodesThroughTheMakersTemplates)
{
    qn_testing::ScopedTedsTemplates templates;
    using Property = teds::TEDSTemplateInstance::Property;
    for (const sim::SubModuleRow& row : sim::kSubModuleTable) {
        SCOPED_TRACE(std::string(row.name));
        const std::vector<uint8_t> image = sim::subModuleIdentificationImage(std::string(row.name), 5);
        teds::TEDSDescription d;
        ASSERT_EQ(teds::printTEDS(templates.templates(), image, nullptr, d), 1);
        EXPECT_EQ(d.manufacturerId, 83u);
        EXPECT_EQ(d.serialNumber, 5u);
        ASSERT_EQ(d.templates.size(), 1u);
        const teds::TEDSTemplateInstance& module = d.templates[0];
        EXPECT_EQ(module.idText(), "M83" + std::to_string(row.templateId));
        std::map<std::string, Property> fields;
        for (const Property& property : module.properties())
            fields.emplace(property.name(), property);
        const auto number = [&](const std::string& name) { return boost::get<uint32_t>(fields.at(name).value()); };
        const auto single = [&](const std::string& name) {
            return static_cast<float>(boost::get<double>(fields.at(name).value()));
        };
        EXPECT_EQ(boost::get<teds::EnumValue>(fields.at("AmplifierType").value()),
                  (teds::EnumValue {static_cast<uint32_t>(row.byteA), std::string(row.name)}));
        EXPECT_EQ(number("AdcMode"), static_cast<uint32_t>(row.byteB));
        EXPECT_EQ(number("ModuleRevision"), static_cast<uint32_t>(row.nibbleC));
        EXPECT_EQ(number("AdcMaxSampleRate"), static_cast<uint32_t>(row.valueD));
        if (row.templateId == 55) {
            EXPECT_EQ(number("ScaleValue"), static_cast<uint32_t>(row.valueE));
        } else {
            EXPECT_EQ(single("ScaleValue"), row.valueE);
        }
        if (row.templateId == 57) {
            const sim::SubModuleRangeTable& ranges =
                row.name == "QORIN-SUB-XV" ? sim::kSubModuleRangesXV : sim::kSubModuleRangesCT;
            for (std::size_t r = 0; r < ranges.size(); ++r) {
                const std::string range = "Range" + std::to_string(r + 1);
                EXPECT_EQ(std::bit_cast<uint32_t>(single(range + "MinLimit")), std::bit_cast<uint32_t>(ranges[r][0]));
                EXPECT_EQ(single(range + "Max"), ranges[r][3]);
            }
        } else {
            EXPECT_EQ(single("RangeMinLimit"), row.limits[0]);
            EXPECT_EQ(single("RangeMaxLimit"), row.limits[1]);
            EXPECT_EQ(single("RangeMin"), row.limits[2]);
            EXPECT_EQ(single("RangeMax"), row.limits[3]);
        }
        EXPECT_EQ(single("NominalRange"), row.nominal);
        EXPECT_EQ(number("ModuleFlags"), static_cast<uint32_t>(row.flag));
        EXPECT_EQ(number("InputImpedance"), 1000000u);
        EXPECT_EQ(number("Bandwidth"), 400000u);
        EXPECT_EQ(boost::get<teds::EnumValue>(fields.at("Isolated").value()), (teds::EnumValue {1, "Yes"}));
        EXPECT_EQ(number("CalDate"), 7130u);
        EXPECT_EQ(boost::get<std::string>(fields.at("CalInitials").value()), "ZOR");
        EXPECT_EQ(number("CalPeriod"), 720u);
        // The template ends where the end selector stands, and encodes back to the image.
        EXPECT_EQ(teds::encodeTEDS(templates.templates(), d, image.size()), image);
    }
}

TEST(SubModuleOneWireDevices, Ds2431PagesSumToZero)
{
    const auto devices = sim::subModuleOneWireDevices("QORIN-SUB-5V", 2);
    ASSERT_EQ(devices.size(), 1u);
    const auto chip = std::dynamic_pointer_cast<qorin_api_sim::ds2431::Device>(devices[0]);
    ASSERT_NE(chip, nullptr);
    std::array<uint8_t, 128> memory {};
    chip->readMemory(memory.data(), memory.size(), 0);
    std::vector<uint8_t> image;
    for (size_t page = 0; page < 4; ++page) {
        EXPECT_EQ(std::accumulate(memory.begin() + 32 * page, memory.begin() + 32 * page + 32, 0U) % 256, 0u);
        image.insert(image.end(), memory.begin() + 32 * page + 1, memory.begin() + 32 * page + 32);
    }
    EXPECT_EQ(image, sim::subModuleIdentificationImage("QORIN-SUB-5V", 2));
    EXPECT_EQ(chip->romId()[1], 'D');
}

TEST(SubModuleOneWireDevices, CurrentTransformerAddsASwitch)
{
    const auto devices = sim::subModuleOneWireDevices("QORIN-SUB-CT", 0);
    ASSERT_EQ(devices.size(), 2u);
    EXPECT_NE(std::dynamic_pointer_cast<qorin_api_sim::ds2431::Device>(devices[0]), nullptr);
    EXPECT_NE(std::dynamic_pointer_cast<qorin_api_sim::ds2406::Device>(devices[1]), nullptr);
}

TEST(SubModuleOneWireDevices, UnknownModuleGivesOneEmptyEntry)
{
    const auto devices = sim::subModuleOneWireDevices("QORIN-UNKNOWN", 0);
    ASSERT_EQ(devices.size(), 1u);
    EXPECT_EQ(devices[0], nullptr);
}

} // namespace sub_module_identification_test
