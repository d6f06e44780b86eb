/*
 * Tests what the hardware checks have in common: loading command, CAN and I2C tests from the XML
 * description into boardTests, and building result documents from their states. executeCMDTests
 * takes the board, the kind (0 CAN, 1 command, 2 I2C) and the target (0 base, 1 connector panel),
 * and the loaded lists stay in boardTests for later calls. The result tests cover the document
 * skeleton, the command entries and the mapping of target names and state values.
 */
#include "qorin_api/top_level_api/hwtest/check_result.h"
#include "qorin_api/top_level_api/hwtest/src/hardware_checks.h"

#include "check_fixture.h"

#include <gtest/gtest.h>

namespace hardware_checks_test {

using namespace hwtest;
using hwcheck_testing::CheckBoards;
using hwcheck_testing::FakeCheckServices;

// at throws when CMD is missing, so a test loaded without a command shows up as a failure here and
// not as an empty name.
std::vector<std::string> commands(int board)
{
    std::vector<std::string> names;
    for (const CommandTest& test : boardTests(board).commandTests)
        names.push_back(test.attributes.at("CMD") + ":" + test.text);
    return names;
}

TEST(HardwareCheckLoader, CommandTestsOfTheBaseDescription)
{
    CheckBoards boards(1);
    // B is dropped as a duplicate of A, D for the case of its type, E for its blank text, F for
    // the missing command and G for the missing type. Duplicates are compared with case, so C is
    // kept beside A.
    boards.describe(0, R"(<HardwareCheck Target="Base">
        <A Type="Command" CMD="BoardRamCheck">Memory</A>
        <B Type="Command" CMD="BoardRamCheck">Again</B>
        <C Type="Command" CMD="boardramcheck">Other case</C>
        <D Type="command" CMD="GA_PIN_Check">lower-case type</D>
        <E Type="Command" CMD="Empty">   </E>
        <F Type="Command">No command</F>
        <G CMD="Untyped">no type</G>
        <H Type="Command" CMD="DataTransferCheck" Size="80000">Transfer</H>
      </HardwareCheck>
      <HardwareCheck Target="Con"><X Type="Command" CMD="ConCmd">Con</X></HardwareCheck>)");
    executeCMDTests(0, 1, 0);
    EXPECT_EQ(commands(0), (std::vector<std::string> {"BoardRamCheck:Memory", "boardramcheck:Other case",
                                                      "DataTransferCheck:Transfer"}));
    const CommandTest& transfer = boardTests(0).commandTests[2];
    EXPECT_EQ(transfer.state, eCR_Undone);
    EXPECT_EQ(transfer.attributes.at("Size"), "80000");
    EXPECT_EQ(transfer.attributes.at("Type"), "Command");

    executeCMDTests(0, 1, 0); // every command is there already
    EXPECT_EQ(commands(0).size(), 3u);
    // Lookup ignores case, unlike loading, and returns the first match. It needs the whole name,
    // so BoardRam finds nothing.
    EXPECT_EQ(findCommandTest(boardTests(0).commandTests, "BOARDRAMCHECK")->text, "Memory");
    EXPECT_EQ(findCommandTest(boardTests(0).commandTests, "BoardRam"), nullptr);

    // Removal ignores case as well and takes both spellings out in one call.
    removeCommandTests(boardTests(0).commandTests, "boardRAMcheck");
    EXPECT_EQ(commands(0), (std::vector<std::string> {"DataTransferCheck:Transfer"}));

    executeCMDTests(0, 1, 1); // the connector description has no command tests to load
    EXPECT_EQ(commands(0).size(), 1u);
}

TEST(HardwareCheckLoader, CanSequencesPerChannelAndI2CSequencesPerTarget)
{
    CheckBoards boards(2);
    const std::string description = R"(<HardwareCheck Target="CANBase">
        <S Type="CAN" Name="Loop"><TestStep Test="CAN_Loopback"/></S>
        <T Type="CANX" Name="Ignored"/>
      </HardwareCheck>
      <HardwareCheck Target="Base"><I Type="I2C" Adress="0xA0" CMD="0x5A">Base chip</I></HardwareCheck>
      <HardwareCheck Target="Con"><I Type="I2C" Adress="0x40" CMD="0x01">Con chip</I></HardwareCheck>)";
    boards.describe(0, description);
    boards.describe(1, description);
    // With both counts set, canfd decides: two sequences are created, not four.
    boards.table[0].canfd = 2;
    boards.table[0].can = 4;
    executeCMDTests(0, 0, 0);
    executeCMDTests(1, 0, 0); // no CAN channels
    ASSERT_EQ(boardTests(0).canTests.size(), 2u);
    EXPECT_EQ(boardTests(0).canTests[1].channel, 1);
    EXPECT_EQ(boardTests(0).canTests[1].CAN_name, "Loop");
    EXPECT_TRUE(boardTests(1).canTests.empty());

    // The two targets fill separate lists, so loading Con adds nothing to the base list.
    executeCMDTests(0, 2, 0);
    executeCMDTests(0, 2, 1);
    ASSERT_EQ(boardTests(0).i2cBaseTests.size(), 1u);
    EXPECT_EQ(boardTests(0).i2cBaseTests[0].I2C_name, "Base chip");
    ASSERT_EQ(boardTests(0).i2cConTests.size(), 1u);
    EXPECT_EQ(boardTests(0).i2cConTests[0].I2C_name, "Con chip");
}

TEST(HardwareCheckResults, SkeletonAndCommandEntries)
{
    CheckBoards boards(8);
    FakeCheckServices services;
    // Just the base temperature of board 7 has an answer; the panel temperature falls back to
    // False.
    services.answers["BoardId7 BaseTemp"] = "31.5 °C";
    pugi::xml_document document;
    prepareResultDoc(7, document, "Base", "HardwareCheck", "I2CCheck");
    pugi::xml_node check = document.document_element();
    CommandTest success {"Transfer", eCR_Success, {}};
    CommandTest unknown {"Odd", eCR_UnknownText, {}};
    // The number passed in becomes part of the element name, so 3 and 4 give ID3 and ID4 although
    // no earlier entries exist.
    writeCommandTestResult(check, 3, success);
    writeCommandTestResult(check, 4, unknown);
    EXPECT_EQ(hwcheck_testing::masked(hwcheck_testing::stored(&document)),
              "<Check Target=\"Base\" Type=\"HardwareCheck\" Test=\"I2CCheck\"><Date>*</Date><Time>*</Time>"
              "<BaseBoardTemp>31.5 °C</BaseBoardTemp><ConPanelTemp>False</ConPanelTemp>"
              "<ID3 Device=\"Transfer\" Passed=\"eTR_Success\" /><ID4 Device=\"Odd\" Passed=\"UnknownText\" /></Check>");
}

TEST(HardwareCheckResults, TargetKindsAndStateTexts)
{
    // Case is ignored, but the whole text has to match: Base1 gives 3, the code that the result
    // generators refuse as an unknown target.
    const std::pair<const char*, int> kinds[] = {{"BASE", 0}, {"base", 0}, {"Con", 1}, {"", 2}, {"Base1", 3}, {"AI", 3}};
    for (const auto& [text, code] : kinds)
        EXPECT_EQ(targetKindCode(text), code) << text;
    // Values without a text of their own, such as -1 and 11, fall back to UnknownText.
    const std::pair<int, const char*> texts[] = {{0, "OverLimit"}, {1, "UnknownText"}, {3, "True"}, {6, "HardwareError"},
                                                 {8, "eTR_Success"}, {10, "Timeout"}, {11, "UnknownText"},
                                                 {-1, "UnknownText"}};
    for (const auto& [value, text] : texts)
        EXPECT_EQ(CheckResultToString(value), text) << value;
}

} // namespace hardware_checks_test
