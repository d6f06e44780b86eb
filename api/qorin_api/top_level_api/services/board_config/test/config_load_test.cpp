#include "config_fixture.h"

#include "qorin_api/top_level_api/services/board_config/config_document.h"
#include "qorin_api/top_level_api/services/board_config/config_load.h"
#include "xml_wrapper/xpugi_document.h"

#include <string>
#include <vector>

namespace board_config_test::config_load_test {

class BoardLoadParameters : public ConfigFixture {
protected:
    // Puts the document into board 0's configuration slot and loads it.
    int load(const std::string& xml)
    {
        auto document = std::make_shared<pugi::xml_document>();
        EXPECT_TRUE(document->load_string(xml.c_str())) << xml;
        board(0).setConfigDoc(document);
        return ::BoardLoadParameters(0);
    }
    std::string resultText() { return xpugi::toString(*board(0).getConfigResultDoc(), false); }
    static std::string channel(const std::string& ai0)
    {
        return "<Configuration><Acquisition/><Channel><AI0>" + ai0 + "</AI0></Channel></Configuration>";
    }
};

TEST_F(BoardLoadParameters, ModeFirstThenTheRestInDocumentOrder)
{
    setProperties(0, kProperties);
    ASSERT_EQ(load(channel("<Range>1</Range><Mode>Current</Mode><Used>False</Used>")), 0);
    const std::vector<std::string> firstPass(settings.writes.begin(), settings.writes.begin() + 3);
    EXPECT_EQ(firstPass, (std::vector<std::string> {"AI0/Mode=Current", "AI0/Range=1", "AI0/Used=False"}));
    EXPECT_EQ(resultText(), "<?xml version=\"1.0\"?><Results><Acquisition /><Channel /></Results>");
}

TEST_F(BoardLoadParameters, ARefusedModeStopsItsElement)
{
    setProperties(0, kProperties);
    storeDefaults(settings);
    settings.values["AI0/Used"] = "False";
    settings.refusals["AI0/Mode"] = ERR_PARAM_INVALID;
    EXPECT_EQ(load(channel("<Used>False</Used><Mode>Bad</Mode>")), ERR_PARAM_INVALID);
    // Mode first; refused, it keeps Used from the first pass and is tried again in each of the
    // five sweeps; Used, equal on the board, is never written.
    EXPECT_EQ(settings.writes, std::vector<std::string>(6, "AI0/Mode=Bad"));
    EXPECT_NE(resultText().find("<AI0><Mode>Error 100007"), std::string::npos) << resultText();
}

TEST_F(BoardLoadParameters, ADependentSettingEndsOkAfterTheSecondPass)
{
    setProperties(0, kProperties);
    storeDefaults(settings);
    settings.values["AI0/Used"] = "False";
    settings.requires_["AI0/Used"] = {"AI0/InputType", "SE"};
    setVerbose(true);
    // Used is refused until InputType, later in the document, holds "SE".
    const int result = load(channel("<Used>True</Used><Mode>voltage</Mode><Range>10 V</Range>"
                                    "<InputType>SE</InputType>"));
    EXPECT_EQ(result, 0) << "every setting accepted in the end";
    EXPECT_EQ(settings.values["AI0/Used"], "True");
    EXPECT_NE(resultText().find("<Used>OK</Used>"), std::string::npos) << resultText();
}

// The load answers the fold of each setting's final code in the order those codes came, over
// both passes: a warning until an error comes, and each later refusal in place of an earlier one.
// The settings taken beside a refusal stay applied.
TEST_F(BoardLoadParameters, TheAnswerIsTheLastRefusalOfBothPasses)
{
    setProperties(0, kProperties);
    storeDefaults(settings);
    settings.values["AI0/Range"] = "1 V";
    settings.refusals["AI0/Used"] = ERR_PARAM_INVALID;
    settings.refusals["AI0/Range"] = WARNING_AI_HPIIRFILTER_TYPE_NOT_USED;
    settings.refusals["AI0/InputType"] = ERR_INTERNAL_ERROR;
    const std::string document = channel("<Used>False</Used><Mode>voltage</Mode><Range>10 V</Range>"
                                         "<InputType>DIFF</InputType>");
    // Used, which the board does not hold, is set again in the second pass after InputType's
    // refusal, which the board holds already and which is not.
    EXPECT_EQ(load(document), ERR_PARAM_INVALID);
    EXPECT_EQ(settings.writes.back(), "AI0/Used=False");
    EXPECT_EQ(settings.values["AI0/Range"], "10 V");
    EXPECT_NE(resultText().find("<InputType>Error 100010"), std::string::npos) << resultText();

    settings.refusals.erase("AI0/Used");
    EXPECT_EQ(load(document), ERR_INTERNAL_ERROR);
    settings.refusals.erase("AI0/InputType");
    EXPECT_EQ(load(document), WARNING_AI_HPIIRFILTER_TYPE_NOT_USED) << "a warning stands when nothing is refused";
}

TEST_F(BoardLoadParameters, ValueMappingAndAcquisitionAlreadyStarted)
{
    setProperties(0, kProperties);
    storeDefaults(settings);
    settings.refusals["AcqProp/SampleRate"] = ERR_DAQ_ALREADY_STARTED;
    const int result = load("<Configuration><Acquisition><AcqProp><SampleRate>2000</SampleRate>"
                            "<StartCondition>auto</StartCondition></AcqProp></Acquisition><Channel/></Configuration>");
    EXPECT_EQ(result, 0);
    EXPECT_EQ(settings.writes.at(0), "AcqProp/SampleRate=2000");
    EXPECT_EQ(settings.writes.at(1), "AcqProp/StartCondition=False");
    EXPECT_EQ(MapConfigValue("startcondition", "AUTO"), "False");
    EXPECT_EQ(MapConfigValue("Mode", "Auto"), "Auto");
}

TEST_F(BoardLoadParameters, BuildLoadAndBuildAgainGiveTheSameDocument)
{
    setProperties(0, kProperties);
    storeDefaults(settings);
    settings.values["AcqProp/StartCondition"] = "False";
    ASSERT_EQ(RefreshBoardConfigXML(0), 0);
    const std::string built = xpugi::toString(*board(0).getConfigDoc(), false);
    settings.values["AcqProp/SampleRate"] = "2000";
    settings.values["AI0/Used"] = "False";
    ASSERT_EQ(::BoardLoadParameters(0), 0);
    ASSERT_EQ(RefreshBoardConfigXML(0), 0);
    EXPECT_EQ(xpugi::toString(*board(0).getConfigDoc(), false), built);
}

TEST_F(BoardLoadParameters, TheSecondPassSetsAgainOnlyWhatTheDocumentNames)
{
    setProperties(0, kProperties);
    storeDefaults(settings);
    table.record(0).m_ai_group = {1};
    // The group is paired with AI0 of the read-back, its Range with AI0's Used, its Used with
    // AI0's Mode: both differ and are set again, on the group.
    ASSERT_EQ(load("<Configuration><Acquisition/><Channel><aigrp><Range>5 V</Range><Used>False</Used></aigrp>"
                   "<AI0><Used>True</Used></AI0></Channel></Configuration>"),
              ERR_NONE);
    const std::vector<std::string> group {"aigrp100001/Range=5 V", "aigrp100001/Used=False"};
    EXPECT_EQ(std::vector<std::string>(settings.writes.begin(), settings.writes.begin() + 3),
              (std::vector<std::string> {group[0], group[1], "AI0/Used=True"}));
    EXPECT_EQ(std::vector<std::string>(settings.writes.begin() + 3, settings.writes.end()), group)
        << "nothing on AI0, which has no partner left in the read-back, nor on any target the document does not name";
}

TEST_F(BoardLoadParameters, RefusesWhatItCannotLoad)
{
    EXPECT_EQ(::BoardLoadParameters(129), ERR_BOARD_NOT_FOUND);
    EXPECT_EQ(::BoardLoadParameters(0), 0) << "nothing in the slot";
    const pugi::xml_document* results = board(0).getConfigResultDoc();
    EXPECT_TRUE(results == nullptr || !results->first_child()) << "no result document stored";
    EXPECT_EQ(load("<Configuration><Acquisition/></Configuration>"), ERR_INTERNAL_ERROR);
    std::string nested = "<P>1</P>";
    for (int level = 0; level < 40; ++level)
        nested = "<G>" + nested + "</G>";
    // A client's document nested deeper than the load follows is refused before it is kept.
    const ConfigDocumentPtr slot = board(0).getConfigDocShared();
    auto deep = std::make_shared<pugi::xml_document>();
    ASSERT_TRUE(deep->load_string(("<Configuration><Acquisition>" + nested + "</Acquisition><Channel/></Configuration>").c_str()));
    EXPECT_EQ(::BoardLoadParameters(0, deep), ERR_INTERNAL_ERROR);
    EXPECT_EQ(board(0).getConfigDocShared(), slot);
}

} // namespace board_config_test::config_load_test
