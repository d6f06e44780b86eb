// The board hardware check of a simulated 7324 dLV as a client runs it: write "hardwarecheck"
// of the board, read the report back, and find the board configured as before.

#include "driver_environment.h"

#include "qorin_api/api/hxcor_api.h"
#include "qorin_api/low_level_api/board/qorin_board.h"
#include "qorin_api/low_level_api/board_mgr/qorin_board_mgr.h"
#include "qorin_api/testing/acquisition_fault_backend.h"
#include "qorin_api/model/result_codes/api_error_code.h"

#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <utility>
#include <vector>

namespace hardware_check_sim_path_test {

// Runs checks on board 0 by writing a check's item with setText, then fetching the report with
// getText and comparing its XML as plain text. The fixture starts the driver and opens the board
// before each test, so the helpers rely on that state. baseCheck cuts a report down to the base
// board's element, and masked removes what changes from run to run. Two tests first change what
// the check will meet, one through the board's property document and one through a fault backend.
constexpr int kCmdOpenBoard = 1;

// Taking the strings by value gives the exported call writable buffers that live until it returns.
int setText(std::string target, std::string item, std::string value)
{
    return KaLoSetParamStruct_str(target.data(), item.data(), value.data());
}

std::string getText(const char* target, const char* item, int expected = ERR_NONE)
{
    // The buffer starts zero-filled, so an answer that was never written reads as an empty string.
    // A wrong result code is a non-fatal failure, and the caller still gets the text.
    std::vector<char> buffer(1 << 18);
    EXPECT_EQ(KaLoGetParamStruct_str(target, item, buffer.data(), static_cast<uint32_t>(buffer.size())), expected)
        << target << " " << item;
    return buffer.data();
}

// The base board's "Check" element of a report.
std::string baseCheck(const std::string& report)
{
    const size_t begin = report.find("<Check Target=\"Base\"");
    const size_t end = report.find("</Check>", begin);
    // The 8 is the length of "</Check>", so the closing tag is kept. If either tag is missing the
    // whole report comes back, and a failed comparison then prints all of it.
    return begin != std::string::npos && end != std::string::npos ? report.substr(begin, end + 8 - begin) : report;
}

// Date and time replaced by "*".
std::string masked(const std::string& text)
{
    // [^<]* stops at the next tag, so each element is matched by itself even when several stand on
    // one line.
    static const std::regex date("<Date>[^<]*</Date>");
    static const std::regex time("<Time>[^<]*</Time>");
    return std::regex_replace(std::regex_replace(text, date, "<Date>*</Date>"), time, "<Time>*</Time>");
}

class HardwareCheckSimulatedBoard : public ::testing::Test {
protected:
    void SetUp() override
    {
        int boards = 0;
        // A fatal failure here skips the test body, but TearDown still runs.
        ASSERT_EQ(KaLoDriverInit(&boards), ERR_NONE);
        ASSERT_LT(boards, 0) << "simulated boards";
        ASSERT_EQ(KaLoSetParam_i32(0, kCmdOpenBoard, 0), ERR_NONE);
    }
    void TearDown() override { EXPECT_EQ(KaLoDriverDeInit(), ERR_NONE); }

    // As a member it is built before SetUp and destroyed after TearDown, so it outlasts the
    // driver's whole run.
    driver_test::DriverEnvironment env;
};

TEST_F(HardwareCheckSimulatedBoard, BaseCheckPassesAndLeavesTheConfiguration)
{
    const std::string config = getText("BoardId00", "config");
    // Without this, two empty answers would pass the before-and-after comparison at the end.
    ASSERT_FALSE(config.empty());
    EXPECT_EQ(setText("BoardId0/Base", "hardwarecheck", ""), ERR_NONE);
    const std::string report = getText("BoardId0/Base", "hardwarecheck");
    const std::string version = getText("driver/api", "version");
    // Read after the check, yet expected to equal the temperature inside the report, so the
    // simulated reading has to hold still between the two.
    const std::string temperature = getText("BoardId0", "BaseTemp");
    // rfind with position 0 can match only at the start, which makes this a prefix test.
    EXPECT_EQ(report.rfind("<?xml version=\"1.0\"?><HardwareCheck ApiVersion=\"" + version
                               + "\"><BoardId0 BrdName=\"QORIN-7324-dLV\" Slot=\"SlotNo Failed\" "
                                 "SerialNumber=\"10000\" BaseFirmwareVersion=\"0000\" Passed=\"True\">",
                           0),
              0u)
        << report;
    EXPECT_EQ(masked(baseCheck(report)),
              "<Check Target=\"Base\" Type=\"HardwareCheck\" Test=\"I2CCheck\" Passed=\"True\"><Date>*</Date>"
              "<Time>*</Time><BaseBoardTemp>"
                  + temperature
                  + "</BaseBoardTemp><ConPanelTemp>False</ConPanelTemp>"
                    "<ID0 Device=\"TCA6424 port expander\" Passed=\"True\" TriesNeeded=\"1\" />"
                    "<ID1 Device=\"LM73 temperature sensor\" Passed=\"True\" TriesNeeded=\"1\" />"
                    "<ID2 Device=\"Board memory\" Passed=\"True\" />"
                    "<ID3 Device=\"Data transfer\" Passed=\"True\" />"
                    "<ID4 Device=\"Geographic address pins\" Passed=\"True\" /></Check>");
    EXPECT_EQ(report.find("Target=\"AI"), std::string::npos) << "no analog channel for the Base item";
    EXPECT_EQ(getText("BoardId00", "config"), config);

    // No i2ccheck was written in this test; the item is read after the hardware check alone.
    const std::string i2c = getText("BoardId0/Base", "i2ccheck");
    EXPECT_NE(i2c.find("<BaseBoard Passed=\"True\"><Check Target=\"Base\" Type=\"I2CCheck\""), std::string::npos) << i2c;
}

// A sequence to an address no chip of the simulated bus answers: the board's I2C master
// reports no acknowledge, every one of the access's 11 attempts fails.
TEST_F(HardwareCheckSimulatedBoard, AnAddressNoChipAnswersFailsAfterElevenTries)
{
    pugi::xml_document* doc = QorinBoardMgr::instance()->getBoard(0)->getPropertyDoc();
    ASSERT_NE(doc, nullptr);
    // The path starts at the root element. No match gives an empty node, which the next assertion
    // stops on.
    pugi::xml_node description = doc->document_element().select_node("Variable/HardwareCheck[@Target='Base']").node();
    ASSERT_TRUE(description);
    // Appended last, so it is reported as ID2, after the port expander (ID0) and the temperature
    // sensor (ID1).
    pugi::xml_node absent = description.append_child("AbsentSensor");
    absent.append_attribute("Type") = "I2C";
    absent.append_attribute("Adress") = "0x92"; // beside the LM73 at 0x90 on the same channel
    absent.append_attribute("CMD") = "0x00";
    absent.append_attribute("SCLSource") = "0x20000";
    absent.text().set("No sensor");

    // The set succeeds even though a chip fails; the failure shows only in the report.
    EXPECT_EQ(setText("BoardId0/Base", "i2ccheck", ""), ERR_NONE);
    const std::string report = baseCheck(getText("BoardId0/Base", "i2ccheck"));
    EXPECT_NE(report.find("Type=\"I2CCheck\" Test=\"I2CCheck\" Passed=\"HardwareError\">"), std::string::npos) << report;
    // The failing neighbour must not disturb a chip that answers.
    EXPECT_NE(report.find("<ID1 Device=\"LM73 temperature sensor\" Passed=\"True\" TriesNeeded=\"1\" />"),
              std::string::npos)
        << report;
    EXPECT_NE(report.find("<ID2 Device=\"No sensor\" Passed=\"HardwareError\" TriesNeeded=\"11\" />"),
              std::string::npos)
        << report;
}

// Board counter 0 alone in the scan, counting scans at 200 kS/s: two blocks verified. A
// direct check leaves the board as it configured it, every setting taken.
TEST_F(HardwareCheckSimulatedBoard, DataTransferCheckVerifiesTheCounterSamples)
{
    EXPECT_EQ(setText("BoardId0/Base", "datatransfercheck", "TransferCheck"), ERR_NONE);
    EXPECT_EQ(getText("BoardId00/AcqProp", "SampleRate"), "200000");
    // The first entry's std::pair fixes the element type for the plain braces after it.
    for (const auto& [item, value] : {std::pair {"Used", "True"}, {"Mode", "Events"}, {"Source_A", "ACQ_CLK"},
                                      {"Filter_A", "0.5"}, {"Reset", "OnReStart"}})
        EXPECT_EQ(getText("BoardId00/BoardCNT0", item), value) << item;
    // The document's own Passed also asks for the memory check, which only the board
    // hardware check runs.
    const std::string report = getText("BoardId0/Base", "datatransfercheck");
    // The entry is ID1 here but ID3 in the full hardware check, so the numbering belongs to each
    // report.
    EXPECT_NE(report.find("<ID1 Device=\"Data transfer\" Passed=\"True\" />"), std::string::npos) << report;
}

TEST_F(HardwareCheckSimulatedBoard, DataTransferCheckFindsACorruptedWord)
{
    // Declared before the set so that it exists while the check acquires; as a local it is gone
    // before TearDown stops the driver.
    qn_testing::AcquisitionFaultBackend faults;
    faults.raisedWords[0] = {"BoardCNT0", 1000};
    EXPECT_EQ(setText("BoardId0/Base", "datatransfercheck", "TransferCheck"), ERR_NONE);
    const std::string report = getText("BoardId0/Base", "datatransfercheck");
    // The entry itself says "False", while the enclosing Check element says "HardwareError".
    EXPECT_NE(report.find("<ID1 Device=\"Data transfer\" Passed=\"False\" />"), std::string::npos) << report;
    EXPECT_NE(report.find("Type=\"DataTransferCheck\" Test=\"DataTransferCheck\" Passed=\"HardwareError\">"),
              std::string::npos)
        << report;
}

} // namespace hardware_check_sim_path_test
