#include "qorin_api/low_level_api/enclosure_ident/enc_ident_xml.h"

#include "qorin_api/low_level_api/enclosure_ident/enc_ident_codec.h"
#include "xml_wrapper/xpugi_document.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <string>
#include <vector>

namespace enc_ident_xml_test {

TEST(EncIdentDataXml, WritesTheRecord)
{
    EncIdentData record;
    record.type = 1;
    record.version = 2;
    record.identityCode = 0x01020030;
    record.secondIdentityWord = 7;
    record.serialNumber = 0xBEEF;
    record.locationBus = 3;
    record.locationDev = 0;
    record.userData = "A1";
    record.options = {{5, 0, {3}}, {9, 1, {}}};
    pugi::xml_document document;
    document.append_child("Old");
    EXPECT_TRUE(encIdentDataToXml(record, document));
    EXPECT_EQ(xpugi::toString(document, false),
              "<?xml version=\"1.0\"?><EncIdentData Name=\"UNKNOWN\"><EncName>1020030</EncName><EncOptId>7</EncOptId>"
              "<Options><EncOption Name=\"Fiber\"><Value>0</Value><Array><A>3</A></Array></EncOption>"
              "<EncOption Name=\"Invalid\"><Value>1</Value><Array /></EncOption></Options>"
              "<EncType>1</EncType><EncVersion>2</EncVersion><BusNumber>3</BusNumber><DevNumber>0</DevNumber>"
              "<E2PromDetail MaxNettoSize=\"256\" PhysByteOffset=\"0\" /><SerialNumber>beef</SerialNumber>"
              "<UserData><Array><A>65</A><A>49</A></Array></UserData></EncIdentData>");
}


EncIdentData compactIdentity()
{
    EncIdentData record;
    record.name = "PELTRA-310";
    record.identityCode = 0x40000000;
    record.serialNumber = 0xABCD;
    record.locationBus = 0;
    record.locationDev = -1;
    record.userData = "0102";
    return record;
}

EncIdentData optionsIdentity()
{
    EncIdentData record;
    record.name = "Rack";
    record.type = 2;
    record.version = 1;
    record.identityCode = 0x01000002;
    record.secondIdentityWord = 0xFFFFFFFF;
    record.serialNumber = static_cast<int32_t>(0xFFFFFFFE);
    record.locationBus = 5;
    record.locationDev = 9;
    record.options = {{0, 1, {}}, {1, 2, {3}}, {5, 0, {0xFFFF, 0}}, {6, 4, {7}}};
    record.imageSize = 152;
    record.physByteOffset = 104;
    record.userData = std::string(2 * encIdentMaxUserDataBytes(152), 'F');
    return record;
}

// Every identity StoreData writes reads back as it was written, and is the element written of
// what it reads as: stored again, the same element.
TEST(EncIdentDataXml, AnIdentityWrittenReadsBackAsItWas)
{
    EncIdentData unread;
    EncIdentData most = compactIdentity();
    most.userData = std::string(2 * kEncIdentMaxUserDataBytes, '9');
    for (const EncIdentData& record : {compactIdentity(), optionsIdentity(), unread, most}) {
        SCOPED_TRACE(record.name);
        pugi::xml_document document;
        ASSERT_TRUE(encIdentDataToXml(record, document));
        EncIdentData read = encIdentDataFromXml(document.document_element());
        EXPECT_EQ(read.name, record.name.empty() ? "UNKNOWN" : record.name);
        EXPECT_EQ(read.identityCode, record.identityCode);
        EXPECT_EQ(read.secondIdentityWord, record.secondIdentityWord);
        EXPECT_EQ(read.options, record.options);
        EXPECT_EQ(read.type, record.type);
        EXPECT_EQ(read.version, record.version);
        EXPECT_EQ(read.locationBus, record.locationBus);
        EXPECT_EQ(read.locationDev, record.locationDev);
        EXPECT_EQ(read.imageSize, record.imageSize);
        EXPECT_EQ(read.physByteOffset, record.physByteOffset);
        EXPECT_EQ(read.serialNumber, record.serialNumber);
        EXPECT_EQ(read.userData, record.userData);

        pugi::xml_document again;
        ASSERT_TRUE(encIdentDataToXml(read, again));
        EXPECT_EQ(xpugi::toString(again, false), xpugi::toString(document, false));
    }
}

} // namespace enc_ident_xml_test
