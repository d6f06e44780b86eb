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
        EXPECT_TRUE(isEncIdentDataXmlOf(document.document_element(), read));

        pugi::xml_document again;
        ASSERT_TRUE(encIdentDataToXml(read, again));
        EXPECT_EQ(xpugi::toString(again, false), xpugi::toString(document, false));
    }
}

// An element that reads as an identity but is not the one StoreData writes of it: stored again
// it would change, so it is no identity as StoreData writes it.
TEST(EncIdentDataXml, AnElementOutsideTheEncodingIsNotTheIdentitysOwn)
{
    const struct {
        const char* what;
        const char* from;
        const char* to;
    } cases[] = {
        {"a serial number with a leading zero", "<SerialNumber>abcd</SerialNumber>",
         "<SerialNumber>0000abcd</SerialNumber>"},
        {"an identity code in capitals", "<EncName>40000000</EncName>", "<EncName>4000000A</EncName>"},
        {"an identity code with a prefix", "<EncName>40000000</EncName>", "<EncName>0x40000000</EncName>"},
        {"an identity code in blanks", "<EncName>40000000</EncName>", "<EncName> 40000000</EncName>"},
        {"a number that does not read", "<EncType>-1</EncType>", "<EncType>x</EncType>"},
        {"a number with a plus", "<BusNumber>0</BusNumber>", "<BusNumber>+0</BusNumber>"},
        {"a character code that is none", "<A>48</A>", "<A>300</A>"},
        {"a character code past the text", "<A>48</A>", "<A>48</A><B/>"},
        {"an element the identity has not", "<EncOptId>0</EncOptId>", "<EncOptId>0</EncOptId><Extra/>"},
        {"an element taken out", "<EncOptId>0</EncOptId>", ""},
        {"elements in another order", "<EncType>-1</EncType><EncVersion>-1</EncVersion>",
         "<EncVersion>-1</EncVersion><EncType>-1</EncType>"},
        {"an attribute the identity has not", "<EncIdentData Name=\"PELTRA-310\">",
         "<EncIdentData Name=\"PELTRA-310\" Extra=\"1\">"},
        {"an option name outside the table", "<Options />",
         "<Options><EncOption Name=\"Other\"><Value>0</Value><Array/></EncOption></Options>"},
    };
    pugi::xml_document written;
    ASSERT_TRUE(encIdentDataToXml(compactIdentity(), written));
    const std::string text = xpugi::toString(written.document_element(), false);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::string changed = text;
        const size_t at = changed.find(c.from);
        ASSERT_NE(at, std::string::npos) << text;
        changed.replace(at, std::string(c.from).size(), c.to);
        pugi::xml_document document;
        ASSERT_TRUE(document.load_string(changed.c_str()));
        const pugi::xml_node element = document.document_element();
        EXPECT_FALSE(isEncIdentDataXmlOf(element, encIdentDataFromXml(element)));
    }
}

// User data past the area's bound is written by no StoreData, whatever its element says.
TEST(EncIdentDataXml, UserDataPastTheBoundIsNoIdentity)
{
    EncIdentData record = compactIdentity();
    record.userData = std::string(2 * kEncIdentMaxUserDataBytes + 2, '0');
    pugi::xml_document document;
    ASSERT_FALSE(encIdentDataToXml(record, document));
    record.userData.resize(2 * kEncIdentMaxUserDataBytes);
    ASSERT_TRUE(encIdentDataToXml(record, document));
    pugi::xml_node array = document.document_element().child("UserData").child("Array");
    array.append_child("A").text().set("48");
    array.append_child("A").text().set("48");
    const EncIdentData read = encIdentDataFromXml(document.document_element());
    EXPECT_EQ(read.userData.size(), 2 * kEncIdentMaxUserDataBytes + 2);
    EXPECT_FALSE(isEncIdentDataXmlOf(document.document_element(), read));
}

} // namespace enc_ident_xml_test
