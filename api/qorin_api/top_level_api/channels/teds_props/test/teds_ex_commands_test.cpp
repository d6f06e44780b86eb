#include "qorin_api/top_level_api/channels/teds_props/teds_ex_commands.h"

#include "qorin_api/model/result_codes/api_error_code.h"
#include "teds_ex_fixture.h"

#include <gtest/gtest.h>

namespace teds_ex_test::teds_ex_commands_test {

using TedsExCommands = TedsExBoard;

TEST_F(TedsExCommands, ReadDecodesTheSensorAndKeepsItForTheChannel)
{
    access->members = {member(moduleDescription(55, 123456, 3), 0x2A)};
    access->accessOptions = 8;
    std::shared_ptr<pugi::xml_document> out;
    ASSERT_EQ(GetTEDSReadEx_Xml(1, 2, out), 0);
    EXPECT_EQ(access->readOptions, std::vector<int> {11}) << "the access's bits and 0x1 | 0x2";

    const pugi::xml_node data = out->document_element();
    EXPECT_STREQ(data.name(), "TEDSData");
    EXPECT_STREQ(data.child_value("TEDSType"), "DS2431");
    // The decoded Basic TEDS is the one the image holds.
    const BasicTeds basic = readBasicTeds(GetTEDSEepromRegion(*access->members.front()));
    EXPECT_EQ(basic.manufacturer, 83u);
    EXPECT_EQ(basic.serial, 123456u);
    const pugi::xml_node info = data.child("TEDSInfo");
    EXPECT_EQ(info.attribute("Manufacturer").as_uint(), basic.manufacturer);
    EXPECT_EQ(info.attribute("Model").as_uint(), basic.model);
    EXPECT_EQ(info.attribute("Serial").as_uint(), basic.serial);
    EXPECT_EQ(info.attribute("VersionLetter").value(), std::string(1, basic.versionLetter));
    EXPECT_EQ(info.attribute("VersionNumber").as_uint(), basic.versionNumber);
    EXPECT_STREQ(info.select_node("Template[@Number='55']/Property[@Name='AdcMode']").node().child_value(), "2");

    // The channel's element holds exactly the decoded document, replaced by the next read.
    std::ostringstream text;
    data.print(text, "", pugi::format_raw);
    EXPECT_EQ(storedChildren(2), std::vector<std::string> {text.str()});
    access->members = {member(moduleDescription(56, 7, 3), 0x2B)};
    ASSERT_EQ(CmdBoardAiTEDSExRead(1, 2), 0);
    ASSERT_EQ(storedChildren(2).size(), 1u);
    EXPECT_NE(storedChildren(2).front(), text.str());
}

TEST_F(TedsExCommands, ReadResultsAndTheMissingAccess)
{
    access->members = {member(moduleDescription(55, 1, 3), 0x2A)};
    access->readResult = -200011; // a warning: decoded and kept all the same
    EXPECT_EQ(CmdBoardAiTEDSExRead(1, 0), 0);
    EXPECT_EQ(storedChildren(0).size(), 1u);

    access->readResult = ERROR_TEDS_NOT_FOUND;
    std::shared_ptr<pugi::xml_document> out;
    EXPECT_EQ(GetTEDSReadEx_Xml(1, 1, out), ERROR_TEDS_NOT_FOUND);
    EXPECT_EQ(out, nullptr);
    EXPECT_FALSE(board().findTedsChannelNode(1));
    EXPECT_EQ(CmdBoardAiTEDSExReadChain(1, 1), ERROR_TEDS_NOT_FOUND);
    EXPECT_FALSE(board().findTedsChannelNode(1));

    for (const auto command : {&CmdBoardAiTEDSExRead, &CmdBoardAiTEDSExReadChain, &CmdBoardAiTEDSExWrite,
                               &CmdBoardAiTEDSExSynchronize})
        EXPECT_EQ(command(0, 0), ERROR_TEDS_NOT_SUPPORTED);
    EXPECT_EQ(TEDSExInitialize(0, 0, access->members.front(), {}), ERROR_TEDS_NOT_SUPPORTED);
}

TEST_F(TedsExCommands, ChainReadMarksTheModuleMembers)
{
    struct Case {
        const char* what;
        std::vector<std::pair<int, teds::TEDSChipType>> members; // template (0: none), chip
        std::vector<bool> marked;
    };
    const Case cases[] = {
        {"port template with one port chip",
         {{0, teds::kChipDS2406}, {57, teds::kChipDS2431}},
         {true, true}},
        {"two port chips: only the module", {{0, teds::kChipDS2406}, {57, teds::kChipDS2431}, {0, teds::kChipDS2406}},
         {false, true, false}},
        {"55 decides before a later 57", {{57, teds::kChipDS2431}, {55, teds::kChipDS2431}, {0, teds::kChipDS2406}},
         {false, true, false}},
        {"no module", {{0, teds::kChipDS2431}}, {false}},
    };
    for (const Case& c : cases) {
        access->members.clear();
        uint64_t serial = 0;
        for (const auto& [number, chip] : c.members) {
            ++serial;
            access->members.push_back(
                member(number != 0 ? moduleDescription(number, static_cast<uint32_t>(serial), 3) : "", serial, chip));
        }
        std::shared_ptr<pugi::xml_document> out;
        ASSERT_EQ(GetTEDSReadExChain_Xml(1, 3, out), 0) << c.what;
        std::vector<bool> marked;
        for (const pugi::xml_node data : out->document_element().children("TEDSData"))
            marked.push_back(std::string(data.attribute("IsModuleTeds").value()) == "true");
        EXPECT_EQ(marked, c.marked) << c.what;
        EXPECT_EQ(storedChildren(3).size(), c.members.size()) << c.what;
    }
}

TEST_F(TedsExCommands, EmptyChainWithAWarningKeepsAnEmptyElement)
{
    access->readResult = -200011;
    std::shared_ptr<pugi::xml_document> out;
    EXPECT_EQ(GetTEDSReadExChain_Xml(1, 1, out), -200011);
    EXPECT_STREQ(out->document_element().name(), "TEDSChain");
    ASSERT_TRUE(board().findTedsChannelNode(1));
    EXPECT_TRUE(storedChildren(1).empty());
}

TEST_F(TedsExCommands, WriteTakesTheSelectedStoredMember)
{
    EXPECT_EQ(CmdBoardAiTEDSExWrite(1, 0), ERROR_TEDS_DATA_INVALID) << "nothing stored";
    access->members = {member(moduleDescription(55, 1, 3), 0x11), member(moduleDescription(56, 2, 3), 0x22)};
    ASSERT_EQ(CmdBoardAiTEDSExReadChain(1, 0), 0);

    EXPECT_EQ(CmdBoardAiTEDSExWrite(1, 0), ERR_PARAM_INVALID) << "two members, no selector";
    struct Case {
        const char* selector;
        int32_t result;
    };
    const Case cases[] = {{"TEDSData", ERROR_TEDS_MORE_THAN_ONE},
                          {"TEDSData[SerialNumber='000000000099']", ERROR_TEDS_NOT_FOUND},
                          {"TEDSData[1]/TEDSType", ERROR_TEDS_NOT_FOUND},
                          {"TEDSData[", ERROR_TEDS_NOT_FOUND}, // the compiler refuses it
                          {"count(TEDSData)", ERROR_TEDS_NOT_FOUND},
                          // Each nested count() walks the whole document once more for every node
                          // above it: some 80 nodes to the eighth power, years of work on any
                          // processor, stopped at the limit.
                          {"TEDSData[count(//*[count(//*[count(//*[count(//*[count(//*[count(//*[count(//*["
                           "count(//*)])])])])])])])]",
                           ERR_PARAM_INVALID},
                          {"TEDSData[SerialNumber='000000000022']", 0}};
    for (const Case& c : cases) {
        board().setTedsChainSelector(0, c.selector);
        EXPECT_EQ(CmdBoardAiTEDSExWrite(1, 0), c.result) << c.selector;
    }
    ASSERT_EQ(access->writes.size(), 1u);
    EXPECT_EQ(access->writes.front()->getSerialNumber(), 0x22u);
    EXPECT_EQ(GetTEDSEepromRegion(*access->writes.front()), GetTEDSEepromRegion(*access->members[1]));
    EXPECT_EQ(access->writeOptions, std::vector<int> {2});

    // An empty selector is no selector.
    board().setTedsChainSelector(0, "");
    EXPECT_EQ(CmdBoardAiTEDSExWrite(1, 0), ERR_PARAM_INVALID);
}

TEST_F(TedsExCommands, SynchronizeReencodesEditedValues)
{
    access->members = {member(moduleDescription(55, 123456, 3, 2), 0x11)};
    ASSERT_EQ(CmdBoardAiTEDSExRead(1, 1), 0);
    pugi::xml_node info = board().findTedsChannelNode(1).child("TEDSData").child("TEDSInfo");
    info.attribute("Serial").set_value("654321");
    info.select_node("Template/Property[@Name='AdcMode']").node().text().set("5");
    ASSERT_EQ(CmdBoardAiTEDSExSynchronize(1, 1), 0);

    const pugi::xml_node data = board().findTedsChannelNode(1).child("TEDSData");
    EXPECT_STREQ(data.child("TEDSInfo").select_node("Template/Property[@Name='AdcMode']").node().child_value(), "5");
    const std::string image = data.select_node("MemoryRegion[@Name='EEPROM']/Data").node().child_value();
    EXPECT_EQ(image.size(), 2u * 124u) << "re-encoded to the image's length";
    EXPECT_EQ(readBasicTeds(teds::hexToBytes(image)).serial, 654321u);
    EXPECT_TRUE(access->writes.empty()) << "the sensor is not written";
}

TEST_F(TedsExCommands, SynchronizeRefusesAChangedTemplateList)
{
    access->members = {member(moduleDescription(55, 1, 3), 0x11)};
    ASSERT_EQ(CmdBoardAiTEDSExRead(1, 1), 0);
    const std::vector<std::string> before = storedChildren(1);
    board().findTedsChannelNode(1).child("TEDSData").child("TEDSInfo").child("Template").attribute("Number").set_value(
        "56");
    const std::vector<std::string> edited = storedChildren(1);
    EXPECT_EQ(CmdBoardAiTEDSExSynchronize(1, 1), ERROR_TEDS_DATA_INVALID);
    EXPECT_EQ(storedChildren(1), edited);
    EXPECT_NE(edited, before);

    board().findTedsChannelNode(1).child("TEDSData").child("TEDSInfo").attribute("Serial").set_value("x1");
    EXPECT_EQ(CmdBoardAiTEDSExSynchronize(1, 1), ERR_PARAM_INVALID) << "a description that cannot be read";
    EXPECT_EQ(CmdBoardAiTEDSExSynchronize(1, 2), ERROR_TEDS_DATA_INVALID) << "nothing stored";
}

TEST_F(TedsExCommands, InitializeEncodesForThePagesChecksumsAndKeepsWhatTheSensorTook)
{
    const std::shared_ptr<teds::TEDSData> sensor = member("", 0x44);
    pugi::xml_document description;
    ASSERT_TRUE(description.load_string(("<KEY Name=\"m\">" + moduleDescription(57, 4242, 11) + "</KEY>").c_str()));

    access->writeResult = ERROR_TEDS_WRITE_CHECK;
    EXPECT_EQ(TEDSExInitialize(1, 2, sensor, description.document_element()), ERROR_TEDS_WRITE_CHECK);
    ASSERT_EQ(access->writes.size(), 1u);
    EXPECT_EQ(GetTEDSEepromRegion(*access->writes.front()).size(), 124u) << "128 bytes less one a page";
    EXPECT_FALSE(board().findTedsChannelNode(2)) << "not kept while the sensor does not hold it";

    access->writeResult = -200011;
    EXPECT_EQ(TEDSExInitialize(1, 2, sensor, description.document_element()), -200011);
    EXPECT_EQ(readBasicTeds(GetTEDSEepromRegion(*access->writes.back())).serial, 4242u);
    EXPECT_EQ(access->writeOptions, (std::vector<int> {2, 2}));
    ASSERT_EQ(storedChildren(2).size(), 1u);
    EXPECT_STREQ(board().findTedsChannelNode(2).select_node("TEDSData/TEDSInfo/Template").node().attribute("Number").value(),
                 "57");

    pugi::xml_document broken;
    broken.load_string("<TEDSData><TEDSInfo Manufacturer=\"x\"/></TEDSData>");
    EXPECT_EQ(TEDSExInitialize(1, 2, sensor, broken.document_element()), ERR_PARAM_INVALID);
    // Data of no known chip has no regions at all.
    EXPECT_EQ(TEDSExInitialize(1, 2, std::make_shared<teds::TEDSData>(), description.document_element()),
              ERROR_TEDS_DATA_INVALID);
}

TEST_F(TedsExCommands, ShippedListingKeysInitialiseASensor)
{
    pugi::xml_document listing;
    const std::string text = qn_testing::ScopedTedsTemplates::shippedFile("../TedsListing.xml");
    ASSERT_TRUE(listing.load_string(text.c_str()));
    int keys = 0;
    for (const pugi::xml_node key : listing.document_element().children("KEY")) {
        ++keys;
        const std::string name = key.attribute("Name").value();
        EXPECT_EQ(TEDSExInitialize(1, 0, member("", 0x50), key), 0) << name;
        const BasicTeds basic = readBasicTeds(GetTEDSEepromRegion(*access->writes.back()));
        const pugi::xml_node info = key.select_node("TEDSData/TEDSInfo").node();
        EXPECT_EQ(basic.manufacturer, info.attribute("Manufacturer").as_uint()) << name;
        EXPECT_EQ(basic.model, info.attribute("Model").as_uint()) << name;
        // Every value the key gives comes back decoded from the image.
        const pugi::xml_node stored = board().findTedsChannelNode(0).select_node("TEDSData/TEDSInfo/Template").node();
        EXPECT_STREQ(stored.attribute("Number").value(), info.child("Template").attribute("Number").value()) << name;
        for (const pugi::xml_node property : info.child("Template").children("Property")) {
            const std::string query = std::string("Property[@Name='") + property.attribute("Name").value() + "']";
            const pugi::xml_text decoded = stored.select_node(query.c_str()).node().text();
            if (std::string(property.attribute("Type").value()) == "1") {
                EXPECT_STREQ(decoded.get(), property.text().get()) << name << " " << query;
            } else {
                EXPECT_FLOAT_EQ(decoded.as_float(-1), property.text().as_float()) << name << " " << query;
            }
        }
    }
    EXPECT_EQ(keys, 2);
}

TEST(TedsEepromRegion, FoundByItsExactName)
{
    teds::TEDSData data;
    EXPECT_TRUE(GetTEDSEepromRegion(data).empty());
    EXPECT_FALSE(SetTEDSEepromRegion(data, {1, 2}));
    data.setTEDSType(teds::kChipDS2430A); // EEPROM, then the application register
    EXPECT_TRUE(SetTEDSEepromRegion(data, {1, 2}));
    EXPECT_EQ(GetTEDSEepromRegion(data), (std::vector<uint8_t> {1, 2}));
    for (uint32_t region = 0; region < data.getMemoryRegionCount(); ++region)
        if (data.getMemoryRegionName(region) != teds::kRegionEEPROM) {
            EXPECT_NE(data.getMemoryData(region), (std::vector<uint8_t> {1, 2})) << region;
        }
}

} // namespace teds_ex_test::teds_ex_commands_test
