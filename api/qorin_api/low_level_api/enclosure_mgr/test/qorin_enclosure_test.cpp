#include "qorin_api/low_level_api/enclosure_mgr/qorin_enclosure.h"

#include "qorin_api/low_level_api/enclosure/enclosure_data.h"
#include "qorin_api/testing/fake_enclosure_identification.h"

#include <gtest/gtest.h>

#include <array>

namespace qorin_enclosure_test {

TEST(EncFamilies, NamesEveryFamilyCode)
{
    ASSERT_EQ(kEncFamilies.size(), 6u);
    for (uint32_t code = 0; code < kEncFamilies.size(); ++code)
        EXPECT_EQ(kEncFamilies[code].code, code);
    EXPECT_EQ(kEncFamilies[1].name, "KALO2");
    EXPECT_EQ(kEncFamilies[4].name, "PELTRA");
    EXPECT_EQ(kEncFamilies[5].name, "MORVPA");
}

TEST(EnclosureResetColumn, HoldsTheResetValues)
{
    ASSERT_EQ(kEnclosureResetColumn.size(), 8u);
    EXPECT_EQ(kEnclosureResetColumn[0].field, EnclosureResetField::PciVendorId);
    EXPECT_EQ(kEnclosureResetColumn[0].value, 0xFFFFu);
    EXPECT_EQ(kEnclosureResetColumn[3].field, EnclosureResetField::EncIdent);
    EXPECT_EQ(kEnclosureResetColumn[3].value, 0xFFFFFFF0u);
    EXPECT_EQ(kEnclosureResetColumn[3].valueWithFlag, 0x01FFFFF0u);
    EXPECT_EQ(kEnclosureResetColumn[7].field, EnclosureResetField::SerialNumber);
    EXPECT_EQ(kEnclosureResetColumn[7].value, 0xFFFFFFFFu);
}

TEST(QorinEnclosure, ConstructedValues)
{
    const QorinEnclosure enclosure;
    EXPECT_EQ(enclosure.getEncIdent(), 0u);
    EXPECT_EQ(enclosure.getEncType(), 0);
    EXPECT_EQ(enclosure.getDeviceNo(), 0u);
    EXPECT_EQ(enclosure.getPCIVendorId(), 0u);
    EXPECT_EQ(enclosure.getSerialNumber(), 0u);
    EXPECT_EQ(enclosure.getE2PromDetail().maxNettoSize, 256u);
    EXPECT_EQ(enclosure.getE2PromDetail().physByteOffset, 0u);
    EXPECT_EQ(enclosure.getEncFamily(), ENC_FAMILY_UNKNOWN);
    EXPECT_EQ(enclosure.getXmlDocument(), nullptr);
    EXPECT_TRUE(enclosure.getOptions().empty());
    EXPECT_TRUE(enclosure.getBusNumbers().empty());
}

QorinEnclosure populatedEnclosure()
{
    QorinEnclosure enclosure;
    enclosure.setSlotValue(3, 1);
    enclosure.addBusNumber(7);
    enclosure.setUserData("A1B2");
    enclosure.setName("rack");
    enclosure.setOptions({{1, 2, {3}}});
    enclosure.setBusNo(7);
    enclosure.setSlotNoOffset(1);
    enclosure.setUserSlotCnt(8);
    enclosure.setEncFamily(ENC_FAMILY_FENRA);
    enclosure.setPciBusCount(4);
    enclosure.setEncType(2);
    enclosure.setEncOptId(9);
    return enclosure;
}

TEST(QorinEnclosure, ResetKeepsSlotsBusesAndUserData)
{
    for (const bool flag : {true, false}) {
        QorinEnclosure enclosure = populatedEnclosure();
        enclosure.reset(flag);
        EXPECT_EQ(enclosure.getEncIdent(), flag ? 0x01FFFFF0u : 0xFFFFFFF0u);
        EXPECT_EQ(enclosure.getPCIVendorId(), 0xFFFFu);
        EXPECT_EQ(enclosure.getPCIDeviceId(), 0xFFFFu);
        EXPECT_EQ(enclosure.getDeviceNo(), 0xFFFFFFFFu);
        EXPECT_EQ(enclosure.getSerialNumber(), 0xFFFFFFFFu);
        EXPECT_EQ(enclosure.getEncType(), -1);
        EXPECT_EQ(enclosure.getEncVersion(), -1);
        EXPECT_EQ(enclosure.getEncOptId(), 0u);
        EXPECT_TRUE(enclosure.getOptions().empty());
        EXPECT_EQ(enclosure.getName(), "");

        EXPECT_EQ(enclosure.getSlotValue(3), 1);
        EXPECT_TRUE(enclosure.hasBusNumber(7));
        EXPECT_EQ(enclosure.getUserData(), "A1B2");
        EXPECT_EQ(enclosure.getBusNo(), 7u);
        EXPECT_EQ(enclosure.getSlotNoOffset(), 1);
        EXPECT_EQ(enclosure.getUserSlotCnt(), 8);
        EXPECT_EQ(enclosure.getEncFamily(), ENC_FAMILY_FENRA);
        EXPECT_EQ(enclosure.getPciBusCount(), 4u);
    }
}

TEST(QorinEnclosure, ResetEmptiesTheDocumentWithoutTouchingOtherHolders)
{
    QorinEnclosure enclosure;
    enclosure.reset(false);
    EXPECT_EQ(enclosure.getXmlDocument(), nullptr);

    auto document = std::make_shared<pugi::xml_document>();
    document->append_child("EnclosureProperties");
    enclosure.setXmlDocument(document);
    enclosure.reset(false);
    ASSERT_NE(enclosure.getXmlDocument(), nullptr);
    EXPECT_FALSE(enclosure.getXmlDocument()->first_child());
    EXPECT_TRUE(document->child("EnclosureProperties"));
}

TEST(QorinEnclosure, SlotPositionsPastTheTableAreNeitherReadNorWritten)
{
    QorinEnclosure enclosure;
    enclosure.setSlotValue(32, 5);
    EXPECT_EQ(enclosure.getSlotValue(32), 0);
    enclosure.setSlotValue(31, 5);
    EXPECT_EQ(enclosure.getSlotValue(31), 5);
    for (uint32_t position = 0; position < 31; ++position)
        EXPECT_EQ(enclosure.getSlotValue(position), 0) << position;
}

TEST(QorinEnclosure, CopiesAreIndependentButShareTheDocument)
{
    QorinEnclosure original = populatedEnclosure();
    original.setXmlDocument(std::make_shared<pugi::xml_document>());
    QorinEnclosure copy;
    copy = original;
    copy.getOptions()[0].array.push_back(9);
    copy.addBusNumber(8);
    copy.setSlotValue(4, 1);
    EXPECT_EQ(original.getOptions()[0].array.size(), 1u);
    EXPECT_FALSE(original.hasBusNumber(8));
    EXPECT_EQ(original.getSlotValue(4), 0);
    EXPECT_EQ(copy.getXmlDocument(), original.getXmlDocument());
    EXPECT_EQ(copy.getUserData(), "A1B2");
}

TEST(QorinEnclosure, StarHubSlotIndexCountsFromTheFirstSlot)
{
    QorinEnclosure enclosure;
    enclosure.setStarHubSlot(2);
    enclosure.setSlotNoOffset(1);
    EXPECT_EQ(enclosure.getStarHubSlotIndex(), 1);
    enclosure.setStarHubSlot(INT32_MIN);
    enclosure.setSlotNoOffset(1);
    EXPECT_EQ(enclosure.getStarHubSlotIndex(), INT32_MAX);
}

EncIdentData kalo3Identification()
{
    EncIdentData data;
    data.type = 1;
    data.version = 2;
    data.identityCode = 0x01040890;
    data.secondIdentityWord = 0x00030004;
    data.serialNumber = 4711;
    data.name = "KALO3";
    data.userData = "CAFE";
    data.locationBus = 5;
    data.locationDev = 1;
    data.options = {{0, 1, {}}, {3, 7, {}}};
    data.imageSize = 152;
    data.physByteOffset = 0x80;
    return data;
}

TEST(QorinEnclosure, AssignFromEnclosureDataTakesTheIdentificationOnly)
{
    QorinEnclosure enclosure = populatedEnclosure();
    enclosure.setSync(3);
    enclosure.assignFromEnclosureData(kalo3Identification());
    EXPECT_EQ(enclosure.getEncType(), 1);
    EXPECT_EQ(enclosure.getEncVersion(), 2);
    EXPECT_EQ(enclosure.getEncIdent(), 0x01040890u);
    EXPECT_EQ(enclosure.getEncOptId(), 0x00030004u);
    EXPECT_EQ(enclosure.getSerialNumber(), 4711u);
    EXPECT_EQ(enclosure.getName(), "KALO3");
    EXPECT_EQ(enclosure.getUserData(), "CAFE");
    EXPECT_EQ(enclosure.getBusNo(), 5u);
    EXPECT_EQ(enclosure.getDeviceNo(), 1u);
    EXPECT_EQ(enclosure.getOptions(), kalo3Identification().options);
    EXPECT_EQ(enclosure.getMaxNettoSize(), 152u);
    EXPECT_EQ(enclosure.getPhysByteOffset(), 0x80u);
    EXPECT_EQ(enclosure.getPciBusCount(), 1u);

    EXPECT_EQ(enclosure.getSync(), 3u);
    EXPECT_EQ(enclosure.getSlotValue(3), 1);
    EXPECT_EQ(enclosure.getUserSlotCnt(), 8);
    EXPECT_EQ(enclosure.getEncFamily(), ENC_FAMILY_FENRA);
}

TEST(QorinEnclosure, IsFilledByTheEnclosureDataReader)
{
    qn_testing::FakeEnclosureIdentification fake;
    fake.dataOf[1] = kalo3Identification();
    std::array<QorinEnclosure, 3> records;
    std::array<IfEnclosureRecord*, 3> enclosures {&records[0], &records[1], &records[2]};
    EXPECT_EQ(_GetEnclosuresData(enclosures), 0);
    EXPECT_EQ(records[1].GetEncHandle(), 1);
    EXPECT_EQ(records[2].GetEncHandle(), 2);
    EXPECT_EQ(records[1].getSerialNumber(), 4711u);
    EXPECT_EQ(records[0].getSerialNumber(), 0u);
}

pugi::xml_node parsed(pugi::xml_document& document, const char* text)
{
    EXPECT_TRUE(document.load_string(text));
    return document.document_element();
}

TEST(QorinEnclosureLoadFromXml, ReadsAnEncIdentDataElement)
{
    pugi::xml_document document;
    const pugi::xml_node node = parsed(document, R"(
        <EncIdentData Name="Rack 7">
          <EncName>0x01040899</EncName>
          <Options>
            <EncOption Name="Sync"><Value>2</Value><Array><A>70000</A></Array></EncOption>
            <EncOption Name="sync"><Value>x</Value><Array><A>-1</A></Array></EncOption>
            <EncOption Name="Fiber"><Value> 5 </Value></EncOption>
          </Options>
          <EncType>3</EncType>
          <EncVersion>-1</EncVersion>
          <BusNumber>12</BusNumber>
          <DevNumber>4</DevNumber>
          <E2PromDetail MaxNettoSize="152" PhysByteOffset="none"/>
          <SerialNumber>0X10</SerialNumber>
        </EncIdentData>)");
    QorinEnclosure enclosure = populatedEnclosure();
    enclosure.setPCIVendorId(0x12D8);
    enclosure.loadFromXml(node);

    EXPECT_EQ(enclosure.getName(), "Rack 7");
    EXPECT_EQ(enclosure.getEncIdent(), 0x01040899u);
    const std::vector<EncOption> expected {{1, 2, {4464}}, {6, 0, {0xFFFF}}, {5, 5, {}}};
    EXPECT_EQ(enclosure.getOptions(), expected);
    EXPECT_EQ(enclosure.getEncType(), 3);
    EXPECT_EQ(enclosure.getEncVersion(), -1);
    EXPECT_EQ(enclosure.getBusNo(), 12u);
    EXPECT_EQ(enclosure.getDeviceNo(), 4u);
    EXPECT_EQ(enclosure.getMaxNettoSize(), 152u);
    EXPECT_EQ(enclosure.getPhysByteOffset(), 0u);
    EXPECT_EQ(enclosure.getSerialNumber(), 16u);

    EXPECT_EQ(enclosure.getUserData(), "A1B2");
    EXPECT_EQ(enclosure.getEncOptId(), 9u);
    EXPECT_EQ(enclosure.getPCIVendorId(), 0x12D8u);
    EXPECT_EQ(enclosure.getPciBusCount(), 4u);
}

// The identity code and serial number read in the hexadecimal StoreData writes them in, so
// that an enclosure whose identity a board's EEPROM carries reads as the identity stored there.
TEST(QorinEnclosureLoadFromXml, EncNameAndSerialNumberAreHexadecimal)
{
    const struct {
        const char* text;
        uint32_t value;
    } cases[] = {
        {"40000000", 0x40000000},
        {"abcd", 0xABCD},
        {"1040899", 0x01040899},
        {"0x1040899", 0x01040899},
        {"0X1040899", 0x01040899},
        {"ffffffff", 0xFFFFFFFF},
        {"1ffffffff", 0},
        {"1040899h", 0},
        {"0x1G", 0},
        {"0x", 0},
        {"", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        pugi::xml_document document;
        const std::string text = std::string("<EncIdentData><EncName>") + c.text + "</EncName><SerialNumber>" + c.text +
                                 "</SerialNumber></EncIdentData>";
        QorinEnclosure enclosure;
        enclosure.setEncIdent(77);
        enclosure.setOptions({{1, 1, {}}});
        enclosure.setMaxNettoSize(256);
        enclosure.loadFromXml(parsed(document, text.c_str()));
        EXPECT_EQ(enclosure.getEncIdent(), c.value);
        EXPECT_EQ(enclosure.getSerialNumber(), c.value);
        EXPECT_TRUE(enclosure.getOptions().empty());
        EXPECT_EQ(enclosure.getMaxNettoSize(), 0u);
    }
}

// What StoreData writes reads back whole: the negative numbers of an identity nothing was read
// for, the option words, and the user data and option word it holds.
TEST(QorinEnclosureLoadFromXml, TakesTheIdentityTheElementHolds)
{
    pugi::xml_document document;
    const pugi::xml_node node = parsed(document, R"(
        <EncIdentData Name="PELTRA-310"><EncName>40000000</EncName><EncOptId>4294967295</EncOptId>
          <Options><EncOption Name="Sync"><Value>1</Value><Array><A>3</A><A>65535</A></Array></EncOption></Options>
          <EncType>-1</EncType><EncVersion>-1</EncVersion><BusNumber>0</BusNumber><DevNumber>-1</DevNumber>
          <E2PromDetail MaxNettoSize="256" PhysByteOffset="0"/><SerialNumber>abcd</SerialNumber>
          <UserData><Array><A>48</A><A>49</A><A>65</A><A>70</A></Array></UserData></EncIdentData>)");
    QorinEnclosure enclosure = populatedEnclosure();
    const uint32_t busCount = enclosure.getPciBusCount();
    enclosure.loadFromXml(node);
    EXPECT_EQ(enclosure.getName(), "PELTRA-310");
    EXPECT_EQ(enclosure.getEncIdent(), 0x40000000u);
    EXPECT_EQ(enclosure.getEncOptId(), 0xFFFFFFFFu);
    EXPECT_EQ(enclosure.getOptions(), (std::vector<EncOption> {{1, 1, {3, 0xFFFF}}}));
    EXPECT_EQ(enclosure.getEncType(), -1);
    EXPECT_EQ(enclosure.getEncVersion(), -1);
    EXPECT_EQ(enclosure.getBusNo(), 0u);
    EXPECT_EQ(enclosure.getDeviceNo(), 0xFFFFFFFFu);
    EXPECT_EQ(enclosure.getSerialNumber(), 0xABCDu);
    EXPECT_EQ(enclosure.getUserData(), "01AF");
    EXPECT_EQ(enclosure.getPciBusCount(), busCount);
}

TEST(QorinEnclosure, AddDefaultOptionsFillsOnlyMissingOptions)
{
    EncOptionCatalogueEntry entry;
    entry.options = {{0, "Interface", 1, {}}, {1, "Sync", 2, {}}, {3, "Supply", 4, {}}};
    QorinEnclosure enclosure;
    enclosure.setOptions({{1, 9, {5}}});
    enclosure.addDefaultOptions(entry);
    const std::vector<EncOption> expected {{1, 9, {5}}, {0, 1, {}}, {3, 4, {}}};
    EXPECT_EQ(enclosure.getOptions(), expected);
    enclosure.addDefaultOptions(entry);
    EXPECT_EQ(enclosure.getOptions(), expected);
}

} // namespace qorin_enclosure_test
