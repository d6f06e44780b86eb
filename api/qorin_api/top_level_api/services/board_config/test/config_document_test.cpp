#include "config_fixture.h"

#include "qorin_api/low_level_api/virtual_board_slot.h"
#include "qorin_api/top_level_api/services/board_config/config_document.h"
#include "xml_wrapper/xpugi_document.h"

#include <string>

namespace board_config_test::config_document_test {

class BuildBoardConfigXML : public ConfigFixture {
protected:
    std::string configText(int n) { return xpugi::toString(*board(n).getConfigDoc(), false); }
    std::string resultText(int n) { return xpugi::toString(*board(n).getConfigResultDoc(), false); }
};

TEST_F(BuildBoardConfigXML, FollowsThePropertyDocumentAndTheActiveMode)
{
    setProperties(0, kProperties);
    storeDefaults(settings);
    ASSERT_EQ(RefreshBoardConfigXML(0), 0);
    // Config="False"/"Derived" produce nothing, PARAM_NOT_USED is left out, a value of another
    // unit kind goes from both documents (none here: "10 V" is a voltage), only the container
    // of the mode read back ("voltage", any case) is followed, leaves produce nothing.
    EXPECT_EQ(configText(0),
              "<?xml version=\"1.0\"?><Configuration><Acquisition><AcqProp><SampleRate Unit=\"Hz\">1000</SampleRate>"
              "<OperationMode>Master</OperationMode><StartCondition>Auto</StartCondition></AcqProp></Acquisition>"
              "<Channel><AI0><Used>True</Used><Mode>voltage</Mode><Range Unit=\"V\">10 V</Range>"
              "<InputType>DIFF</InputType></AI0></Channel><BoardInfo><BoardName>TestBoard</BoardName>"
              "<SerialNumber>42</SerialNumber><BaseModel>02000005</BaseModel><BaseVersion>10000</BaseVersion>"
              "</BoardInfo></Configuration>");
    // Terse: containers whose properties were all read leave no result element.
    EXPECT_EQ(resultText(0), "<?xml version=\"1.0\"?><Configuration><Acquisition /><Channel /></Configuration>");
    EXPECT_EQ(std::count(settings.reads.begin(), settings.reads.end(), "AI0/Shunt"), 0) << "other mode not read";

    setVerbose(true);
    ASSERT_EQ(RefreshBoardConfigXML(0), 0);
    EXPECT_EQ(resultText(0),
              "<?xml version=\"1.0\"?><Configuration><Acquisition><AcqProp><SampleRate>OK</SampleRate>"
              "<OperationMode>OK</OperationMode><Gain>OK</Gain><StartCondition>OK</StartCondition></AcqProp>"
              "</Acquisition><Channel><AI0><Used>OK</Used><Mode>OK</Mode><Range>OK</Range><InputType>OK</InputType>"
              "</AI0></Channel></Configuration>");
}

TEST_F(BuildBoardConfigXML, UnitOfAnotherKindAndUnreadableValues)
{
    setProperties(0, kProperties);
    storeDefaults(settings);
    settings.values["AI0/Range"] = "10 A";
    settings.values.erase("AcqProp/OperationMode");
    ASSERT_EQ(RefreshBoardConfigXML(0), 0) << "a property that cannot be read does not change the result";
    const std::string config = configText(0);
    EXPECT_EQ(config.find("Range"), std::string::npos);
    EXPECT_NE(config.find("<OperationMode />"), std::string::npos) << config;
    // Terse: the error goes with its container's result element, whose reads did not fail a mode.
    EXPECT_EQ(resultText(0), "<?xml version=\"1.0\"?><Configuration><Acquisition /><Channel /></Configuration>");
    setVerbose(true);
    ASSERT_EQ(RefreshBoardConfigXML(0), 0);
    EXPECT_NE(resultText(0).find("<OperationMode>Error 100008, ERR_TARGET_UNKNOWN (100008)</OperationMode>"),
              std::string::npos)
        << resultText(0);
}

TEST_F(BuildBoardConfigXML, AFailedModeReadIsFoldedAndKeepsTheResultPath)
{
    setProperties(0, kProperties);
    storeDefaults(settings);
    settings.values.erase("AI0/Mode");
    EXPECT_EQ(RefreshBoardConfigXML(0), ERR_TARGET_UNKNOWN);
    const std::string config = configText(0);
    // Each mode container repeats the read, no container is followed; the second empty Mode
    // is a duplicate leaf and goes from the configuration, not from the results.
    EXPECT_NE(config.find("<AI0><Used>True</Used><Mode /></AI0>"), std::string::npos) << config;
    const std::string results = resultText(0);
    EXPECT_NE(results.find("<AI0><Used /><Mode>Error 100008, ERR_TARGET_UNKNOWN (100008)</Mode><Mode>Error 100008"),
              std::string::npos)
        << results;
    EXPECT_EQ(std::count(settings.reads.begin(), settings.reads.end(), "AI0/Mode"), 2);
}

// A sync-out connector in its "Disable" mode: the mode's container holds no property, and the
// element stays a container with its mode instead of being read as a property of its parent.
TEST_F(BuildBoardConfigXML, AnElementWithItsModeReadIsAContainerWhenTheModeHoldsNothing)
{
    setProperties(0, R"(<Properties><AcquisitionProperties/><ChannelProperties>
        <AI1 Default="Off"><Mode Mode="Off"/><Mode Mode="Voltage"><Range Unit="V"><ID0>10</ID0></Range></Mode></AI1>
      </ChannelProperties></Properties>)");
    settings.values = {{"AI1/Mode", "Off"}, {"AI1/Range", "10 V"}};
    ASSERT_EQ(RefreshBoardConfigXML(0), 0);
    EXPECT_NE(configText(0).find("<Channel><AI1><Mode>Off</Mode></AI1></Channel>"), std::string::npos)
        << configText(0);
    EXPECT_EQ(resultText(0), "<?xml version=\"1.0\"?><Configuration><Acquisition /><Channel /></Configuration>")
        << "no read of the element itself failed";
    EXPECT_EQ(settings.reads, std::vector<std::string> {"AI1/Mode"});
}

TEST_F(BuildBoardConfigXML, BoardTargetsAndRefusals)
{
    const VirtualBoardSlot slot; // board 128 seen as while the virtual board is built
    setProperties(3, kProperties);
    setProperties(128, kProperties);
    storeDefaults(settings);
    ASSERT_EQ(RefreshBoardConfigXML(3), 0);
    EXPECT_EQ(settings.boards.front(), "3:AcqProp/SampleRate");
    settings.boards.clear();
    ASSERT_EQ(RefreshBoardConfigXML(128), 0) << "the virtual board's slot";
    EXPECT_EQ(settings.boards.front(), "128:AcqProp/SampleRate");
    EXPECT_EQ(configBoardTarget(3), "BoardId03");
    EXPECT_EQ(configBoardTarget(128), "BoardId128");

    EXPECT_EQ(RefreshBoardConfigXML(129), ERR_BOARD_NOT_FOUND);
    EXPECT_EQ(RefreshBoardConfigXML(-1), ERR_BOARD_NOT_FOUND);
    EXPECT_EQ(RefreshBoardConfigXML(1), ERR_INTERNAL_ERROR) << "no property document";
    setProperties(1, "<Properties><AcquisitionProperties/></Properties>");
    EXPECT_EQ(RefreshBoardConfigXML(1), ERR_INTERNAL_ERROR) << "no channel section";
    EXPECT_FALSE(board(1).getConfigDoc()->first_child()) << "nothing stored on an early return";
}

TEST_F(BuildBoardConfigXML, RefusesDocumentsNestedTooDeep)
{
    std::string nested = "<P><ID0>1</ID0></P>";
    for (int level = 0; level < 40; ++level)
        nested = "<G" + std::to_string(level) + ">" + nested + "</G" + std::to_string(level) + ">";
    setProperties(0, "<Properties><AcquisitionProperties>" + nested +
                         "</AcquisitionProperties><ChannelProperties/></Properties>");
    EXPECT_EQ(RefreshBoardConfigXML(0), ERR_INTERNAL_ERROR);
}

TEST_F(BuildBoardConfigXML, ForcedContainersSignalsAndResultTexts)
{
    setProperties(0, R"(<Properties><AcquisitionProperties>
        <AcqProp Config="TRUE"><SampleRate><ID0>1</ID0></SampleRate></AcqProp>
      </AcquisitionProperties><ChannelProperties/></Properties>)");
    settings.values = {{"AcqProp/SampleRate", "5"}};
    ASSERT_EQ(RefreshBoardConfigXML(0), 0);
    // The forced container is read as a property too (here not found: empty, its error kept).
    EXPECT_NE(configText(0).find("<AcqProp><SampleRate>5</SampleRate></AcqProp>"), std::string::npos)
        << configText(0);

    EXPECT_EQ(ConfigResultText(0), "OK");
    EXPECT_EQ(ConfigResultText(ERR_TARGET_UNKNOWN), "Error 100008, ERR_TARGET_UNKNOWN (100008)");
    EXPECT_EQ(ConfigResultText(WARNING_LAST_CONFIG_NOT_FOUND).rfind("Warning -400000, ", 0), 0U);
}

} // namespace board_config_test::config_document_test
