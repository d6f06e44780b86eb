#include "qorin_api/top_level_api/services/board_files/enclosure_property_xml.h"

#include "qorin_api/low_level_api/enclosure_mgr/qorin_enclosure_mgr.h"
#include "qorin_api/top_level_api/services/board_files/listing_documents.h"
#include "qorin_api/top_level_api/services/board_files/test/listing_environment.h"

#include <gtest/gtest.h>

#include <sstream>

namespace enclosure_property_xml_test {

using board_files_test::ListingEnvironment;
using board_files_test::readTestData;

std::string rawText(const pugi::xml_node& node)
{
    std::ostringstream out;
    node.print(out, "", pugi::format_raw);
    return out.str();
}

class EnclosurePropertyXml : public ::testing::Test {
protected:
    EnclosurePropertyXml() : listings_(readTestData("board_listing.xml"), readTestData("enclosure_listing.xml"))
    {
        QorinEnclosureMgr::CreateInstance();
        ProcessEnclosureOptionTables();
        manager().setEnclosureCount(1);
        QorinEnclosure& chassis = manager().getEnclosure(0);
        chassis.setEncIdent(0x12);
        chassis.setEncType(1);
        chassis.setEncVersion(2);
        chassis.setSerialNumber(0xAB);
        chassis.setUserData("rack 4");
        chassis.setPCIVendorId(0x10B5);
        chassis.setPCIDeviceId(0x87);
        chassis.setDeviceNo(9);
        for (const uint32_t bus : {3u, 1u, 2u})
            chassis.addBusNumber(bus);
        chassis.setOptions({
            EncOption {0, 0, {1}},               // Interface: Fiber
            EncOption {2, 0, {9}},               // its tag comes from the option before; no key 9
            EncOption {5, 0, {0x0001, 0xFFFF}},  // no such option: "Unknown", the words in hexadecimal
            EncOption {0, 0, {}},                // an empty text is not written
        });
    }
    ~EnclosurePropertyXml() override { QorinEnclosureMgr::DestroyInstance(); }

    static QorinEnclosureMgr& manager() { return *QorinEnclosureMgr::instance(); }

    ListingEnvironment listings_;
};

TEST_F(EnclosurePropertyXml, BuildsTheDocumentOfAnEnclosure)
{
    const auto document = GenerateEnclosurePropertyXML(0);
    ASSERT_NE(document, nullptr);
    EXPECT_EQ(rawText(*document),
              "<Properties EnclosureID=\"0\"><BaseRevision>00003</BaseRevision>"
              "<EnclosureInfo EncName=\"00000012\" EncOption=\"1\">"
              "<Name><ImportFrom src=\"EnclosureListingXML:Names/Chassis/text()\"/></Name>"
              "<SystemInfo><VendorId>10B5</VendorId><DeviceId>0087</DeviceId><PCIDevNo>9</PCIDevNo>"
              "<PCIBusNumbers><ID0>1</ID0><ID1>2</ID1><ID2>3</ID2></PCIBusNumbers></SystemInfo>"
              "<EncType>1</EncType><EncVersion>2</EncVersion><SerialNumber>000000AB</SerialNumber>"
              "<UserData>rack 4</UserData><Interface>Fiber</Interface><Interface>Unknown</Interface>"
              "<Unknown>0001ffff</Unknown></EnclosureInfo></Properties>");
    const auto saved = listings_.systemXmlDirectory() / "Enc0_Properties.xml";
    ASSERT_TRUE(std::filesystem::exists(saved));
    EXPECT_EQ((std::filesystem::status(saved).permissions() & std::filesystem::perms::all),
              static_cast<std::filesystem::perms>(0644));
}

TEST_F(EnclosurePropertyXml, AHeldDocumentIsReturnedAndSavedAgain)
{
    const auto first = GenerateEnclosurePropertyXML(0);
    ASSERT_EQ(manager().setEnclosurePropertyDoc(0, first), 0);
    const auto saved = listings_.systemXmlDirectory() / "Enc0_Properties.xml";
    std::filesystem::remove(saved);
    EXPECT_EQ(GenerateEnclosurePropertyXML(0), first);
    EXPECT_TRUE(std::filesystem::exists(saved));
}

TEST_F(EnclosurePropertyXml, DefaultEnclosureIsRebuiltOnEveryCall)
{
    manager().setEnclosureCount(0);
    const auto first = GenerateEnclosurePropertyXML(QorinEnclosureMgr::kDefaultEnclosure);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->document_element().attribute("EnclosureID").as_int(), 64);
    manager().setEnclosurePropertyDoc(QorinEnclosureMgr::kDefaultEnclosure, first);
    EXPECT_NE(GenerateEnclosurePropertyXML(QorinEnclosureMgr::kDefaultEnclosure), first);
}

TEST_F(EnclosurePropertyXml, UnknownTypeWritesNoOptionsAndAKeyWithoutSystemInfoNoPciData)
{
    manager().getEnclosure(0).setEncType(-1);
    manager().getEnclosure(0).setEncIdent(0x13);
    const auto document = GenerateEnclosurePropertyXML(0);
    ASSERT_NE(document, nullptr);
    EXPECT_EQ(rawText(document->document_element().child("EnclosureInfo")),
              "<EnclosureInfo EncName=\"00000013\"><Name>NoSystemInfo</Name><EncType>-1</EncType>"
              "<EncVersion>2</EncVersion><SerialNumber>000000AB</SerialNumber><UserData>rack 4</UserData>"
              "</EnclosureInfo>");
}

TEST_F(EnclosurePropertyXml, FailuresGiveNoDocument)
{
    EXPECT_EQ(GenerateEnclosurePropertyXML(1), nullptr) << "the count is no index";
    EXPECT_EQ(GenerateEnclosurePropertyXML(-1), nullptr);
    QorinEnclosureMgr::DestroyInstance();
    EXPECT_THROW(GenerateEnclosurePropertyXML(0), std::runtime_error);
    QorinEnclosureMgr::CreateInstance();
}

TEST(EnclosurePropertyXmlListing, MissingPartsGiveNoDocument)
{
    QorinEnclosureMgr::CreateInstance();
    {
        ListingEnvironment none("", "");
        EXPECT_EQ(GenerateEnclosurePropertyXML(64), nullptr);
    }
    {
        ListingEnvironment noRevision("", "<EnclosureListing><Key2Name><KEY EncName=\"01FFFFF0\"/></Key2Name></EnclosureListing>");
        EXPECT_EQ(GenerateEnclosurePropertyXML(64), nullptr);
    }
    {
        ListingEnvironment noKey("", "<EnclosureListing><BaseRevision/><Key2Name/></EnclosureListing>");
        EXPECT_EQ(GenerateEnclosurePropertyXML(64), nullptr);
    }
    QorinEnclosureMgr::DestroyInstance();
}

} // namespace enclosure_property_xml_test
