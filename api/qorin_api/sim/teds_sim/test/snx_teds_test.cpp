#include "qorin_api/sim/teds_sim/snx_teds.h"

#include "qorin_api/sim/one_wire/ds2430a.h"
#include "qorin_api/sim/teds_sim/snx_teds_table.h"
#include "qorin_api/sim/teds_sim/teds_coder_access.h"
#include "qorin_api/sim/teds_sim/test/teds_bit_reader.h"
#include "qorin_api/testing/fake_teds_coder.h"
#include "qorin_api/top_level_api/teds/teds_bits.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <numeric>
#include <stdexcept>

namespace {

using sim::kSnxTedsTable;
using sim::SnxImageKind;
using teds_test::TedsBitReader;

class SnxTeds : public ::testing::Test {
protected:
    void SetUp() override { previous_ = teds::setTedsCoder(coder); }
    void TearDown() override { teds::setTedsCoder(previous_); }

    std::shared_ptr<qn_testing::FakeTEDSCoder> coder = std::make_shared<qn_testing::FakeTEDSCoder>();

private:
    std::shared_ptr<const teds::IfTEDSCoder> previous_;
};

const sim::SnxTedsRow& rowNamed(std::string_view name)
{
    return *std::find_if(kSnxTedsTable.begin(), kSnxTedsTable.end(), [&](const auto& r) { return r.name == name; });
}

TEST(SnxTedsTable, CountsAndSampledRows)
{
    EXPECT_EQ(kSnxTedsTable.size(), 51u);
    EXPECT_EQ(std::count_if(kSnxTedsTable.begin(), kSnxTedsTable.end(),
                            [](const auto& r) { return r.kind == SnxImageKind::Hex; }),
              39);
    const auto& first = kSnxTedsTable.front();
    EXPECT_EQ(first.name, "SNX-BR-TH-K");
    EXPECT_EQ(first.hex, "614000200440E20178A44A09C1BBE389603D098040A3877E525B027000");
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
    for (const auto& row : kSnxTedsTable) {
        if (row.kind != SnxImageKind::Hex)
            continue;
        SCOPED_TRACE(std::string(row.name));
        const std::vector<uint8_t> image = teds::tedsBytesFromHex(row.hex);
        ASSERT_EQ(image.size(), 29u);
        TedsBitReader reader(image);
        const auto basic = teds_test::readBasicTeds(reader);
        EXPECT_EQ(basic.manufacturer, 97u);
        EXPECT_EQ(basic.model, static_cast<uint64_t>(row.model));
        EXPECT_EQ(basic.letterCode, 1u); // 'A'
        EXPECT_EQ(basic.versionNumber, static_cast<uint64_t>(row.versionNumber));
        EXPECT_EQ(basic.serial, 123456u);
        EXPECT_EQ(reader.read(2), 0u); // IEEE template
        EXPECT_EQ(reader.read(8), 30u);
        EXPECT_EQ(reader.read(6), 41u);
        ASSERT_EQ(reader.position(), 80u);
        EXPECT_EQ(reader.readFloatBits(), std::bit_cast<uint32_t>(row.minimum));
        EXPECT_EQ(reader.readFloatBits(), std::bit_cast<uint32_t>(row.maximum));
    }
    TedsBitReader acc(teds::tedsBytesFromHex(rowNamed("SNX-BR-ACC").hex));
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
    std::vector<uint8_t> expected = teds::tedsBytesFromHex(rowNamed("SNX-BR-TH-K").hex);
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

TEST_F(SnxTeds, RecordRowEncodesBasicTedsAndTheIeeeTemplate)
{
    sim::snxTedsImage("SNX-V-RTD", 31);
    const auto encoded = coder->encodedDescriptions();
    ASSERT_EQ(encoded.size(), 1u);
    const teds::TEDSDescription& d = encoded[0];
    EXPECT_TRUE(d.image.empty());
    EXPECT_EQ(d.version, 2);
    EXPECT_EQ(d.manufacturer, 97);
    EXPECT_EQ(d.model, 8);
    EXPECT_EQ(d.versionLetter, 'A');
    EXPECT_EQ(d.versionNumber, 1);
    EXPECT_EQ(d.serial, 1234);
    ASSERT_EQ(d.templates.size(), 1u);
    EXPECT_EQ(d.templates[0].selector, 0);
    EXPECT_EQ(d.templates[0].templateId, 30);

    using K = teds::PropertyKind;
    const std::vector<teds::PropertyEntry> expected = {
        {"Physical Measurand", K::SelectCase, 41, ""},
        {"Minimum Voltage", K::Number, -0.0, ""},
        {"Maximum Voltage", K::Number, 5.0, ""},
        {"Full Scale Electrical Value Precision", K::SelectCase, 2, ""},
        {"Minimum Electrical Value", K::Number, 0.0, ""},
        {"Maximum Electrical Value", K::Number, 0.0, ""},
        {"AC or DC Coupling", K::Enumeration, 0, ""},
        {"Output Impedance of the Sensor", K::Number, 1.0, ""},
        {"Transducer Response Time", K::Number, 1.0, ""},
        {"Excitation/Power Requirements", K::SelectCase, 0, ""},
        {"Calibration Date", K::Integer, 12345, ""},
        {"Calibration Initials", K::Text, 0, "ZOR"},
        {"Calibration Period (Days)", K::Integer, 730, ""},
        {"Measurement location ID", K::Integer, 874, ""},
    };
    EXPECT_EQ(d.templates[0].entries, expected);
    EXPECT_TRUE(std::signbit(d.templates[0].entries[1].number));
}

TEST_F(SnxTeds, RecordEntriesFollowMeasurandAndPrecision)
{
    sim::SnxSensorRecord record;
    record.physicalMeasurand = 12;
    record.fullScaleElectricalValuePrecision = 1;
    sim::tedsFromSensorRecord(record, 31);
    const auto entries = coder->encodedDescriptions().at(0).templates.at(0).entries;
    std::vector<std::string> names;
    for (const auto& e : entries)
        names.push_back(e.name);
    EXPECT_EQ(names, (std::vector<std::string> {"Physical Measurand", "Full Scale Electrical Value Precision",
                                                "AC or DC Coupling", "Output Impedance of the Sensor",
                                                "Transducer Response Time", "Excitation/Power Requirements",
                                                "Calibration Date", "Calibration Initials",
                                                "Calibration Period (Days)", "Measurement location ID"}));
}

TEST_F(SnxTeds, BadHexRaisesTheDecoderError)
{
    EXPECT_THROW(sim::tedsFromHex("ABC", 31), std::invalid_argument);
    EXPECT_THROW(sim::tedsFromHex("G0", 31), std::invalid_argument);
}

TEST(SnxTedsWithoutParser, RaisesSingletonNotInstantiated)
{
    const auto previous = teds::setTedsCoder(nullptr);
    try {
        sim::snxTedsImage("SNX-BR-ACC", 31);
        ADD_FAILURE() << "no exception";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "Singleton not instantiated");
    }
    EXPECT_THROW(sim::createSnxAdapterDevice("SNX-V-ACC"), std::runtime_error);
    teds::setTedsCoder(previous);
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
    std::vector<uint8_t> expected = teds::tedsBytesFromHex(rowNamed("SNX-BR-ACC").hex);
    expected.resize(31, 0);
    EXPECT_TRUE(std::equal(expected.begin(), expected.end(), memory.begin() + 1));
    // Default serial "DS2430": 'D' in the lowest byte of the serial, after the family code.
    EXPECT_EQ(device->romId()[0], 0x14);
    EXPECT_EQ(device->romId()[1], 'D');
    EXPECT_EQ(device->romId()[6], '0');
}

} // namespace
