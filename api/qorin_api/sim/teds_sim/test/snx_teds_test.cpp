#include "qorin_api/sim/teds_sim/snx_teds.h"

#include "qorin_api/sim/one_wire/ds2430a.h"
#include "qorin_api/sim/teds_sim/snx_teds_table.h"
#include "qorin_api/sim/teds_sim/test/teds_bit_reader.h"
#include "qorin_api/testing/teds_templates.h"
#include "qorin_api/top_level_api/teds/teds_codec.h"
#include "qorin_api/top_level_api/teds/teds_text_packing.h"

#include <boost/algorithm/hex.hpp>
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <numeric>
#include <stdexcept>

namespace snx_teds_test {

using sim::kSnxTedsTable;
using sim::SnxImageKind;
using teds::TEDSTemplateInstance;
using teds_test::TedsBitReader;

class SnxTeds : public ::testing::Test {
protected:
    qn_testing::ScopedTedsTemplates templates;
};

const sim::SnxTedsRow& rowNamed(std::string_view name)
{
    return *std::find_if(kSnxTedsTable.begin(), kSnxTedsTable.end(), [&](const auto& r) { return r.name == name; });
}

const TEDSTemplateInstance::Property& named(const TEDSTemplateInstance& instance, const std::string& name)
{
    for (const auto& property : instance.properties())
        if (property.name() == name)
            return property;
    throw std::out_of_range("no property " + name);
}

uint32_t unsignedOf(const TEDSTemplateInstance& instance, const std::string& name)
{
    return boost::get<uint32_t>(named(instance, name).value());
}

double realOf(const TEDSTemplateInstance& instance, const std::string& name)
{
    return boost::get<double>(named(instance, name).value());
}

// The case codes of the instance's select cases, in order.
std::vector<uint32_t> casesOf(const TEDSTemplateInstance& instance)
{
    std::vector<uint32_t> cases;
    for (const auto& property : instance.properties())
        if (property.type() == TEDSTemplateInstance::Property::ValueType::SelectCase)
            cases.push_back(boost::get<teds::EnumValue>(property.value()).code);
    return cases;
}

// The rows that hold a complete image.
std::vector<const sim::SnxTedsRow*> hexRows()
{
    std::vector<const sim::SnxTedsRow*> rows;
    for (const auto& row : kSnxTedsTable)
        if (row.kind == SnxImageKind::Hex)
            rows.push_back(&row);
    return rows;
}

teds::TEDSDescription decoded(const std::vector<uint8_t>& image)
{
    teds::TEDSDescription description;
    EXPECT_EQ(teds::printTEDS(QorinTEDSParserMgr::instance()->getParser(), image, nullptr, description), 1);
    return description;
}

TEST(SnxTedsTable, CountsAndSampledRows)
{
    EXPECT_EQ(kSnxTedsTable.size(), 51u);
    EXPECT_EQ(std::count_if(kSnxTedsTable.begin(), kSnxTedsTable.end(),
                            [](const auto& r) { return r.kind == SnxImageKind::Hex; }),
              39);
    const auto& first = kSnxTedsTable.front();
    EXPECT_EQ(first.name, "SNX-BR-TH-K");
    EXPECT_EQ(first.hex, "534000200440E20178A44A09C1BBE389603D098040A3877E525B027000");
    const auto& record = rowNamed("SNX-BR-V-200-V2");
    EXPECT_EQ(record.kind, SnxImageKind::Record);
    EXPECT_EQ(record.model, 6);
    EXPECT_EQ(record.versionNumber, 2);
    EXPECT_EQ(record.minimum, -2.5F);
    EXPECT_TRUE(std::signbit(rowNamed("SNX-V-RTD").minimum));
    EXPECT_EQ(kSnxTedsTable.back().name, "SNX2-ACC");
    for (const auto& row : kSnxTedsTable)
        EXPECT_EQ(row.kind == SnxImageKind::Hex, row.hex.size() == 58) << row.name;
}

// Reads each hex image with a decoder of its own rather than trusting the table's columns.
TEST(SnxTedsTable, EveryHexImageCarriesItsRowsFields)
{
    for (const sim::SnxTedsRow* row : hexRows()) {
        SCOPED_TRACE(std::string(row->name));
        const std::vector<uint8_t> image = teds::hexToBytes(row->hex);
        ASSERT_EQ(image.size(), 29u);
        TedsBitReader reader(image);
        const auto basic = teds_test::readBasicTeds(reader);
        EXPECT_EQ(basic.manufacturer, 83u);
        EXPECT_EQ(basic.model, static_cast<uint64_t>(row->model));
        EXPECT_EQ(basic.letterCode, 1u); // 'A'
        EXPECT_EQ(basic.versionNumber, static_cast<uint64_t>(row->versionNumber));
        EXPECT_EQ(basic.serial, 123456u);
        EXPECT_EQ(reader.read(2), 0u); // IEEE template
        EXPECT_EQ(reader.read(8), 30u);
        EXPECT_EQ(reader.read(6), 41u);
        ASSERT_EQ(reader.position(), 80u);
        EXPECT_EQ(reader.readFloatBits(), std::bit_cast<uint32_t>(row->minimum));
        EXPECT_EQ(reader.readFloatBits(), std::bit_cast<uint32_t>(row->maximum));
    }
    TedsBitReader acc(teds::hexToBytes(rowNamed("SNX-BR-ACC").hex));
    acc.seek(80);
    EXPECT_EQ(acc.readFloatBits(), 0xC1200000u);
    EXPECT_EQ(acc.readFloatBits(), 0x41200000u);
}

TEST(IsSnxName, PrefixIgnoringCase)
{
    const struct {
        const char* text;
        bool snx;
    } cases[] = {{"SNX2-ACC", true}, {"SNX", true},  {"snx-br-th-k", true}, {"SnX", true},
                 {"SN", false},      {"", false},    {" SNX-BR-ACC", false}, {"XSNX", false}};
    for (const auto& c : cases)
        EXPECT_EQ(sim::isSnxName(c.text), c.snx) << c.text;
}

TEST_F(SnxTeds, HexRowGivesItsBytesPaddedToTheSize)
{
    const auto image = sim::snxTedsImage("SNX-BR-TH-K", 31);
    std::vector<uint8_t> expected = teds::hexToBytes(rowNamed("SNX-BR-TH-K").hex);
    expected.resize(31, 0);
    EXPECT_EQ(image, expected);
}

TEST_F(SnxTeds, NameLookupIsExact)
{
    EXPECT_TRUE(sim::snxTedsImage("snx-br-th-k", 31).empty());
    EXPECT_TRUE(sim::isSnxName("snx-br-th-k"));
    EXPECT_TRUE(sim::snxTedsImage("SNX-BR-TH-K ", 31).empty());
    EXPECT_TRUE(sim::snxTedsImage("SNX-UNKNOWN", 31).empty());
    EXPECT_EQ(sim::createSnxAdapterDevice("SNX-UNKNOWN"), nullptr);
}

TEST_F(SnxTeds, AliasesShareTheirImage)
{
    EXPECT_EQ(sim::snxTedsImage("SNX-BR-ACC", 31), sim::snxTedsImage("SNX-BR-ACC-S2", 31));
    const auto rtd = sim::snxTedsImage("SNX-BR-RTD", 31);
    EXPECT_EQ(rtd, sim::snxTedsImage("SNX-BR-RTD-L-S1", 31));
    EXPECT_EQ(rtd, sim::snxTedsImage("SNX-BR-RTD-S2", 31));
    EXPECT_NE(rtd, sim::snxTedsImage("SNX-BR-ACC", 31));
}

// The hex rows read through the shipped template 30, checked against a Basic TEDS reader of
// the test's own, and encoded again.
TEST_F(SnxTeds, EveryHexRowDecodesThroughTheIeeeTemplateAndEncodesBack)
{
    for (const sim::SnxTedsRow* row : hexRows()) {
        SCOPED_TRACE(std::string(row->name));
        const std::vector<uint8_t> image = teds::hexToBytes(row->hex);
        TedsBitReader reader(image);
        const auto basic = teds_test::readBasicTeds(reader);
        const teds::TEDSDescription d = decoded(image);
        EXPECT_EQ(d.version, 2);
        EXPECT_EQ(d.manufacturerId, basic.manufacturer);
        EXPECT_EQ(d.modelNumber, basic.model);
        EXPECT_EQ(d.versionLetter, teds::chr5Decode(static_cast<unsigned>(basic.letterCode)));
        EXPECT_EQ(d.versionNumber, basic.versionNumber);
        EXPECT_EQ(d.serialNumber, basic.serial);
        ASSERT_EQ(d.templates.size(), 1u);
        const TEDSTemplateInstance& ieee = d.templates[0];
        EXPECT_EQ(ieee.idText().substr(0, 6), "I30-41");
        EXPECT_EQ(std::bit_cast<uint64_t>(realOf(ieee, "MinPhysVal")), std::bit_cast<uint64_t>(double {row->minimum}));
        EXPECT_EQ(std::bit_cast<uint64_t>(realOf(ieee, "MaxPhysVal")), std::bit_cast<uint64_t>(double {row->maximum}));
        // "SNX2-ACC" carries other calibration fields and no end selector after them.
        const bool acc2 = row->name == "SNX2-ACC";
        EXPECT_EQ(unsignedOf(ieee, "CalDate"), acc2 ? 9876u : 7821u);
        EXPECT_EQ(boost::get<std::string>(named(ieee, "CalInitials").value()), "ZOR");
        EXPECT_EQ(unsignedOf(ieee, "CalPeriod"), 730u);
        EXPECT_EQ(unsignedOf(ieee, "MeasID"), 1u);
        reader.seek(64 + 2 + 8 + 6 + 64 + 2 + 1 + 6 + 6 + 1 + 6 + 16 + 15 + 12 + 11);
        EXPECT_EQ(reader.read(2), acc2 ? 0u : 3u);

        std::vector<uint8_t> expected = image;
        if (acc2)
            expected[27] = 0x70; // the encoder ends the chain: selector 3 and a free-form bit
        EXPECT_EQ(teds::encodeTEDS(templates.templates(), d, image.size()), expected);
    }
    const teds::TEDSDescription acc = decoded(teds::hexToBytes(rowNamed("SNX-BR-ACC").hex));
    EXPECT_EQ(std::bit_cast<uint32_t>(static_cast<float>(realOf(acc.templates[0], "MinPhysVal"))), 0xC1200000u);
    EXPECT_EQ(std::bit_cast<uint32_t>(static_cast<float>(realOf(acc.templates[0], "MaxPhysVal"))), 0x41200000u);
}

TEST_F(SnxTeds, RecordRowEncodesBasicTedsAndTheIeeeTemplate)
{
    const teds::TEDSDescription d = decoded(sim::snxTedsImage("SNX-V-RTD", 31));
    EXPECT_EQ(d.version, 2);
    EXPECT_EQ(d.manufacturerId, 83u);
    EXPECT_EQ(d.modelNumber, 8u);
    EXPECT_EQ(d.versionLetter, 'A');
    EXPECT_EQ(d.versionNumber, 1u);
    EXPECT_EQ(d.serialNumber, 1234u);
    ASSERT_EQ(d.templates.size(), 1u);
    const TEDSTemplateInstance& ieee = d.templates[0];
    EXPECT_EQ(ieee.templateId(), 30u);
    // Measurand 41, explicit electrical range, self-powered.
    EXPECT_EQ(casesOf(ieee), (std::vector<uint32_t> {41, 2, 0}));
    EXPECT_TRUE(std::signbit(realOf(ieee, "MinPhysVal")));
    EXPECT_EQ(realOf(ieee, "MaxPhysVal"), 5.0);
    EXPECT_EQ(realOf(ieee, "MinElecVal"), 0.0);
    EXPECT_EQ(realOf(ieee, "MaxElecVal"), 0.0);
    EXPECT_EQ(boost::get<teds::EnumValue>(named(ieee, "ACDCCoupling").value()), (teds::EnumValue {0, "DC"}));
    EXPECT_EQ(realOf(ieee, "SensorImped"), 1.0);
    EXPECT_NEAR(realOf(ieee, "RespTime"), 1.0, 0.15) << "the nearest step of the response time field";
    EXPECT_EQ(unsignedOf(ieee, "CalDate"), 12345u);
    EXPECT_EQ(boost::get<std::string>(named(ieee, "CalInitials").value()), "ZOR");
    EXPECT_EQ(unsignedOf(ieee, "CalPeriod"), 730u);
    EXPECT_EQ(unsignedOf(ieee, "MeasID"), 874u);
}

TEST_F(SnxTeds, RecordFieldsFollowMeasurandAndPrecision)
{
    sim::SnxSensorRecord record;
    record.physicalMeasurand = 12;
    record.fullScaleElectricalValuePrecision = 1;
    record.excitation = 1;
    const teds::TEDSDescription d = decoded(sim::tedsFromSensorRecord(record, 31));
    ASSERT_EQ(d.templates.size(), 1u);
    std::vector<std::string> names;
    for (const auto& property : d.templates[0].properties())
        names.push_back(property.name());
    EXPECT_EQ(names, (std::vector<std::string> {"", "", "MinElecVal", "MaxElecVal", "ElecSigType", "ACDCCoupling",
                                                "SensorImped", "RespTime", "", "ExciteAmplNom", "CalDate",
                                                "CalInitials", "CalPeriod", "MeasID"}));
    EXPECT_EQ(casesOf(d.templates[0]), (std::vector<uint32_t> {12, 1, 1}));
    EXPECT_EQ(realOf(d.templates[0], "MinElecVal"), -5.0) << "the range of case 1 is fixed by the template";
}

TEST_F(SnxTeds, RecordOfATemplateTheSetLacksIsRefused)
{
    sim::SnxSensorRecord record;
    record.templateId = 31;
    try {
        sim::tedsFromSensorRecord(record, 31);
        ADD_FAILURE() << "no exception";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "Invalid template");
    }
}

TEST_F(SnxTeds, BadHexRaisesTheDecoderError)
{
    EXPECT_THROW(sim::tedsFromHex("ABC", 31), boost::algorithm::not_enough_input);
    EXPECT_THROW(sim::tedsFromHex("G0", 31), boost::algorithm::non_hex_input);
}

TEST(SnxTedsWithoutParser, RaisesSingletonNotInstantiated)
{
    ASSERT_FALSE(QorinTEDSParserMgr::hasInstance());
    try {
        sim::snxTedsImage("SNX-BR-ACC", 31);
        ADD_FAILURE() << "no exception";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "Singleton not instantiated");
    }
    EXPECT_THROW(sim::createSnxAdapterDevice("SNX-V-ACC"), std::runtime_error);
}

TEST_F(SnxTeds, AdapterMemoryIsALockedDs2430aWithChecksum)
{
    const auto device = std::dynamic_pointer_cast<qorin_api_sim::ds2430a::Device>(
        sim::createSnxAdapterDevice("SNX-BR-ACC"));
    ASSERT_NE(device, nullptr);
    EXPECT_TRUE(device->isAppRegisterLocked());
    std::array<uint8_t, 8> reg {};
    device->readAppRegister(reg.data(), reg.size(), 0);
    EXPECT_EQ(std::string(reg.begin(), reg.end()), "01234567");
    std::array<uint8_t, 32> memory {};
    device->readMemory(memory.data(), memory.size(), 0);
    const unsigned sum = std::accumulate(reg.begin(), reg.end(), 0U) + std::accumulate(memory.begin(), memory.end(), 0U);
    EXPECT_EQ(sum % 256, 0u);
    std::vector<uint8_t> expected = teds::hexToBytes(rowNamed("SNX-BR-ACC").hex);
    expected.resize(31, 0);
    EXPECT_TRUE(std::equal(expected.begin(), expected.end(), memory.begin() + 1));
    // Default serial "DS2430": 'D' in the lowest byte of the serial, after the family code.
    EXPECT_EQ(device->romId()[0], 0x14);
    EXPECT_EQ(device->romId()[1], 'D');
    EXPECT_EQ(device->romId()[6], '0');
}

} // namespace snx_teds_test
