#include "qorin_api/top_level_api/src/hardware_check_xml.h"

#include <gtest/gtest.h>

#include "xml_wrapper/xpugi.h"
#include "xml_wrapper/xpugi_document.h"
#include "qorin_api/top_level_api/src/test/xml_test_support.h"

namespace hardware_check_xml_test {

using xml_services_test::parsed;

std::string describeWithVersion(const pugi::xml_node& description, const std::string& type)
{
    int version = 99;
    const pugi::xml_node test = findHardwareCheckTest(description, &version, type);
    return (test ? std::string(test.attribute("Id").value()) : std::string("none")) + ":" + std::to_string(version);
}

TEST(FindHardwareCheckTest, MatchesTargetAIAndTheTypeAndReadsTheVersion)
{
    const auto document = parsed("<D><Variable>"
                                 "<HardwareCheck Id='1' Target='AO' TestType='StandardTest' Version='7'/>"
                                 "<HardwareCheck Id='2' Target='AI' TestType='StandardTest' Version='+3'/>"
                                 "<HardwareCheck Id='3' Target='AI' TestType='FactoryTest'/>"
                                 "<HardwareCheck Id='4' Target='AI' TestType='ExcitationTest' Version='3a'/>"
                                 "<HardwareCheck Id='5' Target='AI' TestType=\"it's\" Version='-3'/>"
                                 "</Variable></D>");
    const pugi::xml_node d = document->child("D");
    EXPECT_EQ(describeWithVersion(d, "StandardTest"), "2:3");
    EXPECT_EQ(describeWithVersion(d, "FactoryTest"), "3:0");
    EXPECT_EQ(describeWithVersion(d, "ExcitationTest"), "4:-1");
    EXPECT_EQ(describeWithVersion(d, "it's"), "5:-3");
    EXPECT_EQ(describeWithVersion(d, "Missing"), "none:99");
    EXPECT_EQ(describeWithVersion(d, "StandardTest' or @Target='AO"), "none:99");
    EXPECT_EQ(describeWithVersion(pugi::xml_node(), "StandardTest"), "none:99");
    EXPECT_EQ(describeWithVersion(parsed("<D/>")->child("D"), "StandardTest"), "none:99");
}

TEST(FindTests, VersionRules)
{
    // Optional version: absent gives 0. Required version: absent gives -1, blanks around it are
    // dropped.
    const struct {
        const char* version; // nullptr: no attribute
        int optional;
        int required;
    } cases[] = {
        {"3", 3, 3}, {"+3", 3, 3}, {"-3", -3, -3}, {"3a", -1, -1},
        {"", -1, -1}, {"2147483648", -1, -1}, {nullptr, 0, -1}, {" 2 ", -1, 2},
    };
    for (const auto& c : cases) {
        const std::string version = c.version != nullptr ? std::string(" Version='") + c.version + "'" : "";
        const auto document = parsed("<D><Variable><GainSelfJustage" + version + "/><OffsetCompensationMeasurement" +
                                     version + "/><ThreeWireInternalLineResistance" + version + "/></Variable></D>");
        const pugi::xml_node d = document->child("D");
        int gain = 99, offset = 99, threeWire = 99;
        EXPECT_STREQ(findGainSelfJustageTest(d, &gain).name(), "GainSelfJustage");
        EXPECT_STREQ(findOffsetCompensationTest(d, &offset).name(), "OffsetCompensationMeasurement");
        EXPECT_STREQ(findThreeWireLineResistanceTest(d, &threeWire).name(), "ThreeWireInternalLineResistance");
        EXPECT_EQ(gain, c.optional) << version;
        EXPECT_EQ(offset, c.required) << version;
        EXPECT_EQ(threeWire, c.required) << version;
        EXPECT_TRUE(findOffsetCompensationTest(d, nullptr));
        EXPECT_TRUE(findThreeWireLineResistanceTest(d, nullptr));
    }
    int untouched = 99;
    EXPECT_FALSE(findOffsetCompensationTest(parsed("<D><Variable/></D>")->child("D"), &untouched));
    EXPECT_EQ(untouched, 99);
}

class CheckpointPreparation : public ::testing::Test {
protected:
    CheckpointPreparation()
        : document_(parsed("<T>"
                           "<Checkpoint Range='10' Unit=' Ohm ' Excitation='1'/>"
                           "<Checkpoint Range='1' Unit='V' Excitation='0'/>"
                           "<Checkpoint Range='2' Unit='V' Excitation='0'/>"
                           "<Checkpoint Range='3' Unit='mA' Excitation='0'/>"
                           "<Checkpoint Range='4' Unit='V'/>"
                           "<Note/>"
                           "</T>")),
          test_(document_->child("T"))
    {
    }

    std::string printed() const { return xpugi::toString(test_, false); }

    xpugi::DocumentPtr document_;
    pugi::xml_node test_;
    const std::map<std::string, std::string> invalidUnits_{{"BoardId00/AI0", "V"}, {"BoardId00/AI1", "Ohm"}};
    const std::map<std::string, std::string> excitations_{{"BoardId00/AI0", "2.5  mV "}, {"BoardId00/AI2", "5"}};
};

TEST_F(CheckpointPreparation, MarkApplyAndReset)
{
    EXPECT_EQ(markInvalidCheckpoint(test_, invalidUnits_, "BoardId00/AI0"), test_);
    EXPECT_EQ(applyCheckpointExcitation(test_, excitations_, "BoardId00/AI0"), test_);
    // The first V checkpoint is set aside and keeps its values; the other voltage and current
    // checkpoints take the excitation; a resistance keeps its own.
    EXPECT_EQ(printed(), "<T>"
                         "<Checkpoint Range=\"10\" Unit=\" Ohm \" Excitation=\"1\" />"
                         "<Invalid Range=\"1\" Unit=\"V\" Excitation=\"0\" />"
                         "<Checkpoint Range=\"2\" Unit=\"mV\" Excitation=\"2.5\" />"
                         "<Checkpoint Range=\"3\" Unit=\"mV\" Excitation=\"2.5\" />"
                         "<Checkpoint Range=\"4\" Unit=\"V\" />"
                         "<Note />"
                         "</T>");

    // The next channel starts from a reset list; a unit with blanks around it still matches.
    resetInvalidCheckpoints(test_);
    markInvalidCheckpoint(test_, invalidUnits_, "BoardId00/AI1");
    EXPECT_STREQ(test_.first_child().name(), "Invalid");
    EXPECT_STREQ(test_.first_child().next_sibling().name(), "Checkpoint");

    // Unknown keys change nothing; a mapped excitation without a unit is refused before any change.
    const std::string before = printed();
    markInvalidCheckpoint(test_, invalidUnits_, "BoardId00/AI9");
    applyCheckpointExcitation(test_, excitations_, "BoardId00/AI9");
    applyCheckpointExcitation(pugi::xml_node(), excitations_, "BoardId00/AI0");
    EXPECT_THROW(applyCheckpointExcitation(test_, excitations_, "BoardId00/AI2"), std::out_of_range);
    EXPECT_EQ(printed(), before);
}

} // namespace hardware_check_xml_test
