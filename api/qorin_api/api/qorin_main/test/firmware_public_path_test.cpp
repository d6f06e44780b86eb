// A client's road to the firmware of the default simulated 7324 dLV boards through the
// exported interface: the catalogue's file list, the check against the listing, an update
// that simulated boards take without writing, and the rows the boards do not serve.

#include "driver_environment.h"

#include "qorin_api/api/hxcor_api.h"
#include "qorin_api/low_level_api/board/qorin_board.h"
#include "qorin_api/low_level_api/board_mgr/qorin_board_mgr.h"
#include "qorin_api/top_level_api/result_codes/api_error_code.h"
#include "qorin_api/top_level_api/src/listing_archive.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <filesystem>
#include <string>
#include <vector>

namespace firmware_public_path_test {

namespace fs = std::filesystem;

constexpr int kCmdOpenBoard = 1;
constexpr int kCmdFwWriteProtect = 1033;

int setText(std::string target, std::string item, std::string value)
{
    return KaLoSetParamStruct_str(target.data(), item.data(), value.data());
}

int getText(const std::string& target, const std::string& item, std::string& text)
{
    std::vector<char> buffer(1 << 16);
    const int result =
        KaLoGetParamStruct_str(target.c_str(), item.c_str(), buffer.data(), static_cast<uint32_t>(buffer.size()));
    text = buffer.data();
    return result;
}

class FirmwarePublicPath : public ::testing::Test {
protected:
    void SetUp() override
    {
        int boards = 0;
        ASSERT_EQ(KaLoDriverInit(&boards), ERR_NONE);
        ASSERT_LT(boards, 0) << "simulated boards";
        ASSERT_EQ(KaLoSetParam_i32(0, kCmdOpenBoard, 0), ERR_NONE);
    }
    void TearDown() override { EXPECT_EQ(KaLoDriverDeInit(), ERR_NONE); }

    static size_t extractedFiles()
    {
        const std::string directory = listingExtractionDirectory();
        return directory.empty() ? 0 : static_cast<size_t>(std::distance(fs::directory_iterator(directory), {}));
    }

    driver_test::DriverEnvironment env;
};

TEST_F(FirmwarePublicPath, FileListNamesTheCataloguedImages)
{
    std::string list;
    ASSERT_EQ(getText("FirmwareListing", "FileList", list), ERR_NONE);
    EXPECT_EQ(list, "<?xml version=\"1.0\"?><FileList><File>qorin_7324_dlv_fpga_1a00.bin</File>"
                    "<File>qorin_7324_dlv_fpga_1b00.bin</File><File>qorin_cc2_mcu_0102.bin</File>"
                    "<File>qorin_timing_mcu_0201.bin</File></FileList>");
    EXPECT_EQ(setText("FirmwareListing", "FileList", "x"), ERR_COMMAND_NOT_ALLOWED);
}

TEST_F(FirmwarePublicPath, CheckReportsTheListingAsNewer)
{
    std::string answer;
    ASSERT_EQ(getText("BoardId0/Base", "FWCheck", answer), WARNING_INSTALLED_OLDER);
    pugi::xml_document document;
    ASSERT_TRUE(document.load_string(answer.c_str())) << answer;
    const pugi::xml_node firmware = document.child("Firmware");
    EXPECT_STREQ(firmware.child_value("LatestVersion"), "1B00") << answer;
    EXPECT_STREQ(firmware.child_value("FileName"), "qorin_7324_dlv_fpga_1b00.bin");
    EXPECT_STREQ(firmware.child_value("EstimatedUpdateTime"), "90");
    EXPECT_STREQ(firmware.child_value("Type"), "FPGA");

    ASSERT_EQ(getText("BoardId0/Base", "FWRevision", answer), ERR_NONE);
    ASSERT_TRUE(document.load_string(answer.c_str()));
    EXPECT_EQ(document.child("Histories").select_nodes("History").size(), 2u) << answer;
}

TEST_F(FirmwarePublicPath, UpdateOfASimulatedBoardWritesNothingAndLeavesNoFile)
{
    EXPECT_EQ(setText("BoardId0/Base", "FWUpdate", ""), ERR_NONE);
    EXPECT_EQ(extractedFiles(), 0u);
    const auto base = QorinBoardMgr::instance()->getBoard(0)->getBaseEepromXml();
    ASSERT_NE(base, nullptr);
    EXPECT_STREQ(base->document_element().child("BoardInfo").child("SelfCal").child_value("Date"), "2026-01-01")
        << "the History's settings reach the board's base document";
    EXPECT_EQ(setText("BoardId0/Base", "FWUpdate", "/etc/passwd.bin"), ERR_PARAM_INVALID);
}

TEST_F(FirmwarePublicPath, RowsTheBoardsDoNotServe)
{
    std::string answer;
    EXPECT_EQ(getText("BoardId0/Base", "hardwarecheck", answer), ERR_FUNCTION_NOT_IMPLEMENTED);
    EXPECT_EQ(setText("BoardId0/Con", "cancheck", "1"), ERR_FUNCTION_NOT_IMPLEMENTED);
    EXPECT_EQ(getText("BoardId0/Con", "FWCheck", answer), WARNING_FIRMWARE_MODEL_NOT_FOUND);
    EXPECT_EQ(setText("BoardId0/Base", "FWCheck", ""), ERR_COMMAND_NOT_ALLOWED);
    EXPECT_EQ(KaLoSetParam_i32(0, kCmdFwWriteProtect, 1), ERR_FUNCTION_NOT_VALID_FOR_BOARD)
        << "the 7324's legacy FPGA flash has no write protection";
}

} // namespace firmware_public_path_test
