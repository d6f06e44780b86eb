// A client's road to the firmware of the default simulated 7324 dLV boards through the
// exported interface: the catalogue's file list, the check against the listing, an update
// that simulated boards take without writing, and the rows the boards do not serve.

#include "driver_environment.h"

#include "qorin_api/api/hxcor_api.h"
#include "qorin_api/model/result_codes/api_error_code.h"
#include "qorin_api/top_level_api/src/listing_archive.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <array>
#include <filesystem>
#include <memory>
#include <tuple>
#include <utility>
#include <string>
#include <vector>

namespace firmware_public_path_test {

namespace fs = std::filesystem;

constexpr int kCmdOpenBoard = 1;
constexpr int kCmdFwWriteProtect = 1033;

// A client's calls, with writable copies of the texts and a 64 KiB answer.
int setText(std::string target, std::string item, std::string value)
{
    return KaLoSetParamStruct_str(target.data(), item.data(), value.data());
}

std::pair<int, std::string> get(const std::string& target, const std::string& item)
{
    auto answer = std::make_unique<std::array<char, 1 << 16>>();
    (*answer)[0] = '\0';
    const int result = KaLoGetParamStruct_str(target.c_str(), item.c_str(), answer->data(), answer->size());
    return {result, answer->data()};
}

// The default configuration's simulated boards, board 0 open.
class FirmwarePublicPath : public ::testing::Test {
protected:
    FirmwarePublicPath()
    {
        int boards = 0;
        EXPECT_EQ(KaLoDriverInit(&boards), ERR_NONE);
        EXPECT_LT(boards, 0) << "simulated boards";
        EXPECT_EQ(KaLoSetParam_i32(0, kCmdOpenBoard, 0), ERR_NONE);
    }
    ~FirmwarePublicPath() override { EXPECT_EQ(KaLoDriverDeInit(), ERR_NONE); }

    static size_t extractedFiles()
    {
        const std::string directory = listingExtractionDirectory();
        return directory.empty() ? 0 : static_cast<size_t>(std::distance(fs::directory_iterator(directory), {}));
    }

    driver_test::DriverEnvironment env;
};

TEST_F(FirmwarePublicPath, FileListNamesTheCataloguedImages)
{
    const auto [result, list] = get("FirmwareListing", "FileList");
    ASSERT_EQ(result, ERR_NONE);
    EXPECT_EQ(list, "<?xml version=\"1.0\"?><FileList><File>qorin_7324_dlv_fpga_1a00.bin</File>"
                    "<File>qorin_7324_dlv_fpga_1b00.bin</File><File>qorin_cc2_mcu_0102.bin</File>"
                    "<File>qorin_timing_mcu_0201.bin</File></FileList>");
    EXPECT_EQ(setText("FirmwareListing", "FileList", "x"), ERR_COMMAND_NOT_ALLOWED);
}

TEST_F(FirmwarePublicPath, CheckReportsTheListingAsNewer)
{
    auto [result, answer] = get("BoardId0/Base", "FWCheck");
    ASSERT_EQ(result, WARNING_INSTALLED_OLDER);
    pugi::xml_document document;
    ASSERT_TRUE(document.load_string(answer.c_str())) << answer;
    const pugi::xml_node firmware = document.child("Firmware");
    EXPECT_STREQ(firmware.child_value("LatestVersion"), "1B00") << answer;
    EXPECT_STREQ(firmware.child_value("FileName"), "qorin_7324_dlv_fpga_1b00.bin");
    EXPECT_STREQ(firmware.child_value("EstimatedUpdateTime"), "90");
    EXPECT_STREQ(firmware.child_value("Type"), "FPGA");

    std::tie(result, answer) = get("BoardId0/Base", "FWRevision");
    ASSERT_EQ(result, ERR_NONE);
    ASSERT_TRUE(document.load_string(answer.c_str()));
    EXPECT_EQ(document.child("Histories").select_nodes("History").size(), 2u) << answer;
}

TEST_F(FirmwarePublicPath, UpdateOfASimulatedBoardWritesNothingAndLeavesNoFile)
{
    EXPECT_EQ(setText("BoardId0/Base", "FWUpdate", ""), ERR_NONE);
    EXPECT_EQ(extractedFiles(), 0u);
    // The older image's settings name the base document's SelfCal element, which the loaded
    // document keeps apart: the update's answer is that entry's failure.
    EXPECT_EQ(setText("BoardId0/Base", "FWUpdate", "1A00"), ERR_INTERNAL_ERROR);
    EXPECT_EQ(extractedFiles(), 0u);
    EXPECT_EQ(setText("BoardId0/Base", "FWUpdate", "/etc/passwd.bin"), ERR_PARAM_INVALID);
}

TEST_F(FirmwarePublicPath, RowsTheBoardsDoNotServe)
{
    EXPECT_EQ(get("BoardId0/Con", "FWCheck").first, WARNING_FIRMWARE_MODEL_NOT_FOUND);
    EXPECT_EQ(setText("BoardId0/Base", "FWCheck", ""), ERR_COMMAND_NOT_ALLOWED);
    EXPECT_EQ(KaLoSetParam_i32(0, kCmdFwWriteProtect, 2), ERR_PARAM_INVALID);
    EXPECT_EQ(KaLoSetParam_i32(0, kCmdFwWriteProtect, 1), ERR_NONE) << "simulated boards keep their flash as it is";
}

} // namespace firmware_public_path_test
