/*
 * Writes chip data as XML and reads it back through TEDSXmlConverter, checking the exact text, the
 * accepted document shapes and the ways a read can fail. A converter works on the data object it
 * was given, and adapter data and a description are attached separately before the call that needs
 * them. A structure that does not fit makes readXmlText return false, while values that cannot be
 * converted throw. Several tests reuse one converter, so later steps see what earlier reads left
 * in its object.
 */
#include "qorin_api/top_level_api/channels/teds_hw/teds_xml_converter.h"

#include "qorin_api/top_level_api/teds/teds_codec.h"
#include "xml_wrapper/xpugi_nesting.h"

#include <boost/algorithm/hex.hpp>
#include <boost/lexical_cast.hpp>
#include <gtest/gtest.h>

#include <memory>

namespace teds_xml_test {

using teds::rompagedata_t;
using teds::TEDSData;

// Setting the type also creates the chip's memory regions, which setMemoryData and the region
// checks rely on.
std::shared_ptr<TEDSData> chip(teds::TEDSChipType type)
{
    auto data = std::make_shared<TEDSData>();
    data->setTEDSType(type);
    return data;
}

// The object read back from the document of another.
std::shared_ptr<TEDSData> roundTrip(const std::shared_ptr<TEDSData>& data)
{
    auto copy = std::make_shared<TEDSData>();
    // EXPECT rather than ASSERT, because a function that returns a value cannot use ASSERT; on
    // failure the caller still gets the partly filled object.
    EXPECT_TRUE(TEDSXmlConverter(copy).readXmlText(TEDSXmlConverter(data).toXmlString().c_str()));
    return copy;
}

TEST(TEDSXml, DS2430AWithAdapter)
{
    auto data = chip(teds::kChipDS2430A);
    data->setSerialNumber(0x1E240);
    // The serial number sits after the first byte with its low byte first: 0x1E240 becomes 40 E2
    // 01 and three zeros. The XML shows it the other way round as twelve digits, 00000001E240.
    data->setROMCode({0x14, 0x40, 0xE2, 0x01, 0, 0, 0, 0x5A});
    data->setMemoryData(0, {1, 2, 3, 4, 5, 6, 7, 8});
    auto adapter = std::make_shared<SNXData>();
    adapter->setType(5);
    adapter->setSerialNumber("0001E240");
    TEDSXmlConverter converter(data);
    converter.setAdapterData(adapter, true);

    // The text is compared as a whole, so element order, attribute order and the space before "/>"
    // are all fixed. The EEPROM was never filled and still gets its size and an empty Data
    // element.
    EXPECT_EQ(converter.toXmlString(),
              "<?xml version=\"1.0\"?><TEDSData><TEDSType>DS2430A</TEDSType><SerialNumber>00000001E240</SerialNumber>"
              "<MemoryRegion Name=\"APPLICATIONREGISTER\" Writeable=\"true\"><MemorySize Unit=\"Byte\">8</MemorySize>"
              "<Data>0102030405060708</Data></MemoryRegion>"
              "<MemoryRegion Name=\"EEPROM\" Writeable=\"true\"><MemorySize Unit=\"Byte\">32</MemorySize><Data /></MemoryRegion>"
              "<ROMCodeRaw>1440E2010000005A</ROMCodeRaw>"
              "<SNXInfo SNXType=\"SNX-BR-ACC\" SNXPrefMode=\"SNX-BR-ACC\" SNXPrefModeSupported=\"true\" "
              "SerialNumber=\"0001E240\" /></TEDSData>");

    // Neither converter in the round trip has adapter data attached, so this covers the chip's own
    // fields only.
    const auto copy = roundTrip(data);
    EXPECT_EQ(copy->getTEDSType(), teds::kChipDS2430A);
    EXPECT_EQ(copy->getSerialNumber(), 0x1E240u);
    EXPECT_EQ(copy->getROMCode(), data->getROMCode());
    EXPECT_EQ(copy->getMemoryData(0), data->getMemoryData(0));
    EXPECT_TRUE(copy->getMemoryData(1).empty());
}

TEST(TEDSXml, SerialNumbersAndTypes)
{
    auto empty = std::make_shared<TEDSData>();
    const std::string text = TEDSXmlConverter(empty).toXmlString();
    EXPECT_NE(text.find("<TEDSType /><SerialNumber>FFFFFFFFFFFF</SerialNumber>"), std::string::npos) << text;
    // A chip not yet identified reads back as one not yet identified, and writes the same again.
    const auto copy = roundTrip(empty);
    // The unset serial number is 64 bits of ones but is written as twelve digits, so it comes back
    // as 48 bits of ones. The number changes, yet the text written from it is the same.
    EXPECT_EQ(copy->getTEDSType(), teds::kChipNone);
    EXPECT_EQ(copy->getMemoryRegionCount(), 0u);
    EXPECT_EQ(copy->getSerialNumber(), 0xFFFFFFFFFFFFu);
    EXPECT_EQ(TEDSXmlConverter(copy).toXmlString(), text);
    EXPECT_EQ(roundTrip(chip(teds::kChipUnsupported))->getTEDSType(), teds::kChipUnsupported);

    struct Case {
        const char* xml;
        uint64_t serial;
    };
    // An empty element counts as 0 and surrounding blanks are ignored. The 14-digit number is
    // 2^48, too large for a serial number: the object keeps its unset value, yet the read still
    // succeeds.
    for (const Case& c : {Case {"<TEDSData><SerialNumber/></TEDSData>", 0},
                          Case {"<TEDSData><SerialNumber>01000000000000</SerialNumber></TEDSData>", ~uint64_t {0}},
                          Case {"<TEDSData><SerialNumber> 1234 </SerialNumber></TEDSData>", 0x1234}}) {
        auto data = std::make_shared<TEDSData>();
        EXPECT_TRUE(TEDSXmlConverter(data).readXmlText(c.xml));
        EXPECT_EQ(data->getSerialNumber(), c.serial) << c.xml;
    }
    EXPECT_EQ(chipTypeFromName("DS28EC20"), teds::kChipDS28EC20);
    // Names are matched with their case, and an unmatched name gives the unsupported type rather
    // than an error.
    EXPECT_EQ(chipTypeFromName("ds2431"), teds::kChipUnsupported);
}

TEST(TEDSXml, RegionStructure)
{
    auto data = chip(teds::kChipDS2430A);
    TEDSXmlConverter converter(data);
    // Hex digits may be in either case, and a document may list only some of the regions. The
    // Writeable attribute overrides the preset of the chip type.
    EXPECT_TRUE(converter.readXmlText("<R><TEDSData><MemoryRegion Name=\"APPLICATIONREGISTER\" Writeable=\"no\">"
                                      "<Data>0a1B</Data></MemoryRegion></TEDSData></R>"));
    EXPECT_EQ(data->getMemoryData(0), (rompagedata_t {0x0A, 0x1B}));
    EXPECT_FALSE(data->isWriteable(0));

    // The chip does have an EEPROM, but as its second region; a document that starts with it does
    // not fit. The next two fail for a region without Data and for two TEDS elements side by side.
    EXPECT_FALSE(converter.readXmlText("<TEDSData><MemoryRegion Name=\"EEPROM\"><Data/></MemoryRegion></TEDSData>"));
    EXPECT_FALSE(converter.readXmlText("<TEDSData><MemoryRegion Name=\"APPLICATIONREGISTER\"/></TEDSData>"));
    EXPECT_FALSE(converter.readXmlText("<R><TEDSData/><TEDSData/></R>"));
    // A document is one description: the TEDS element, or an element with one as its child.
    for (const char* other : {"<Config><Nothing/></Config>", "<R/>", "<R><X><TEDSData/></X></R>", "<tedsdata/>"}) {
        auto fresh = std::make_shared<TEDSData>();
        EXPECT_FALSE(TEDSXmlConverter(fresh).readXmlText(other)) << other;
    }
    // Broken XML gives false, but an odd number of hex digits throws from the decoder, so a caller
    // has to handle both.
    EXPECT_FALSE(converter.readXmlText("<TEDSData><MemoryRegion"));
    EXPECT_THROW(converter.readXmlText("<TEDSData><ROMCodeRaw>123</ROMCodeRaw></TEDSData>"),
                 boost::algorithm::hex_decode_error);
}

TEST(TEDSXml, IOPorts)
{
    auto data = chip(teds::kChipDS2406);
    // A chip with ports gets no IOPort element until a port state has been set.
    EXPECT_EQ(TEDSXmlConverter(data).toXmlString().find("IOPort"), std::string::npos);
    data->setIOPorts(teds::IOPortsData {1, 0});
    const std::string text = TEDSXmlConverter(data).toXmlString();
    EXPECT_NE(text.find("<IOPort ChannelA=\"true\" ChannelB=\"false\" />"), std::string::npos) << text;
    EXPECT_EQ(roundTrip(data)->getIOPorts(), 0x10001u);
    // Reading replaces the port state even when the document has no IOPort element: the 0x10001
    // set above becomes 0.
    EXPECT_TRUE(TEDSXmlConverter(data).readXmlText("<TEDSData/>"));
    EXPECT_EQ(data->getIOPorts(), 0u);
}

TEST(TEDSXml, DescriptionWrittenAndRead)
{
    using P = teds::TEDSTemplateInstance::Property;
    auto description = std::make_shared<teds::TEDSDescription>();
    description->manufacturerId = 83;
    auto data = chip(teds::kChipDS2431);
    TEDSXmlConverter converter(data);
    converter.setDescription(description);
    // The manufacturer alone is not enough; the TEDSInfo element appears only once the description
    // holds a template.
    EXPECT_EQ(converter.toXmlString().find("TEDSInfo"), std::string::npos) << "no instance";

    teds::TEDSTemplateInstance instance;
    instance.setTemplate(0, 30, nullptr);
    instance.addProperty(P::real("MinPhysVal", nullptr, -0.1));
    instance.addProperty(P::text("Name", "probe", nullptr));
    // The converter shares this description object, so the template added now shows in the next
    // toXmlString without another setDescription.
    description->templates = {instance};
    const std::string text = converter.toXmlString();
    // Real numbers are written with 17 significant digits, enough to read the same double back,
    // which is why -0.1 appears as -0.10000000000000001.
    EXPECT_NE(text.find("<TEDSInfo Manufacturer=\"83\" Serial=\"0\" TedsVersion=\"2\" Model=\"0\" VersionLetter=\" \" "
                        "VersionNumber=\"0\"><Template Number=\"30\" Manufacturer=\"0\">"
                        "<Property Name=\"MinPhysVal\" Type=\"2\">-0.10000000000000001</Property>"
                        "<Property Name=\"Name\" Type=\"1\">probe</Property></Template></TEDSInfo>"),
              std::string::npos)
        << text;

    auto read = std::make_shared<teds::TEDSDescription>();
    TEDSXmlConverter reader(std::make_shared<TEDSData>());
    reader.setDescription(read);
    // The attributes come in another order than the writer uses, since they are looked up by name.
    ASSERT_TRUE(reader.readXmlText(
        "<TEDSData><TEDSInfo Manufacturer=\"83\" Model=\"4\" Serial=\"9\" TedsVersion=\"2\" VersionLetter=\"A\" "
        "VersionNumber=\"1\"><Template Manufacturer=\"0\" Number=\"30\"><Property Name=\"X\" Type=\"6\"/>"
        "<Property Name=\"Max\" Type=\"2\">10.5</Property><Property Name=\"E\" Type=\"5\">3</Property>"
        "</Template></TEDSInfo></TEDSData>"));
    ASSERT_EQ(read->templates.size(), 1u);
    EXPECT_EQ(read->modelNumber, 4u);
    EXPECT_EQ(read->versionLetter, 'A');
    const auto& properties = read->templates[0].properties();
    // The property of type 6 is not dropped: it stays as a nameless entry of type None, so the two
    // after it keep their positions 1 and 2.
    ASSERT_EQ(properties.size(), 3u);
    EXPECT_EQ(properties[0].type(), P::ValueType::None);
    EXPECT_TRUE(properties[0].name().empty());
    // boost::get throws if the variant holds another type, so these lines check the stored type as
    // well as the value.
    EXPECT_EQ(boost::get<double>(properties[1].value()), 10.5);
    EXPECT_EQ(boost::get<teds::EnumValue>(properties[2].value()).code, 3u);
    // A number that cannot be parsed leaves readXmlText as an exception, not as false.
    EXPECT_THROW(reader.readXmlText("<TEDSData><TEDSInfo Manufacturer=\"x\"/></TEDSData>"), boost::bad_lexical_cast);
}

// A client's description may nest as deep as a client's document may go, and not deeper.
TEST(TEDSXml, DescriptionsNestedDeeperThanAClientsDocumentMayAreRefused)
{
    const auto description = [](size_t levels) {
        std::string note;
        // Each pass wraps the text so far, so the number of passes is the nesting depth of the
        // notes.
        for (size_t i = 0; i < levels; ++i)
            note = "<Note>" + note + "</Note>";
        return "<TEDSData><TEDSInfo Manufacturer=\"83\" Model=\"4\" Serial=\"9\" TedsVersion=\"2\" "
               "VersionLetter=\"A\" VersionNumber=\"1\">" + note +
               "</TEDSInfo></TEDSData>";
    };
    TEDSXmlConverter reader(std::make_shared<TEDSData>());
    reader.setDescription(std::make_shared<teds::TEDSDescription>());
    // TEDSData and TEDSInfo take up two levels, so kMaxClientDepth - 2 notes reach the limit
    // exactly and one more exceeds it.
    EXPECT_TRUE(reader.readXmlText(description(xpugi::kMaxClientDepth - 2).c_str()));
    EXPECT_FALSE(reader.readXmlText(description(xpugi::kMaxClientDepth - 1).c_str()));
}

} // namespace teds_xml_test
