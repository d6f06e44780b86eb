#include "qorin_api/top_level_api/services/firmware/firmware_listing.h"

#include "firmware_test_env.h"
#include "qorin_api/model/result_codes/api_error_code.h"
#include "qorin_api/testing/prop_table_rows.h"
#include "qorin_api/top_level_api/services/firmware/firmware_prop_tables.h"

#include <gtest/gtest.h>

#include <string>

namespace firmware_listing_test {

using firmware_test::FirmwareEnvironment;

TargetPart sub(const char* name)
{
    return {61, 0, name, name};
}

TargetPart board(int number)
{
    return {0, number, "BoardId", "boardid"};
}

std::string check(const char* subTarget, int& result)
{
    std::string out;
    result = qn_testing::getterOf<PropGetter4>(FirmwarePropTable, "FWCheck")(board(0), sub(subTarget), "FWCheck", out);
    return out;
}

std::string firmware(const std::string& inner)
{
    return "<?xml version=\"1.0\"?><Firmware>" + inner + "</Firmware>";
}

constexpr char kThreeHistories[] = R"(<FirmwareListing>
  <KEY><BaseModel>02000005</BaseModel><Target>Base</Target><Type>FPGA</Type><BaseVersion>2</BaseVersion>
    <History FWRevision="99"><FileName>firmware/wrong.bin</FileName></History></KEY>
  <KEY><BaseModel>02000005</BaseModel><Target>Base</Target><Type>FPGA</Type><BaseVersion> 0x0 </BaseVersion>
    <History FWRevision="10"><FileName>a.bin</FileName><EstimatedUpdateTime>30s</EstimatedUpdateTime></History>
    <History FWRevision="12"><FileName>c.bin</FileName><EstimatedUpdateTime>2.5</EstimatedUpdateTime></History>
    <History FWRevision="11"><FileName>b.bin</FileName></History>
    <History FWRevision="zz"><FileName>bad.bin</FileName></History>
    <History><FileName>none.bin</FileName></History>
  </KEY>
  <Group><KEY><BaseModel>02000005</BaseModel><Target>Base</Target><Type>MCU</Type>
    <History FWRevision="0101"><FileName>mcu.bin</FileName><EstimatedUpdateTime>0.1</EstimatedUpdateTime></History>
  </KEY></Group>
</FirmwareListing>)";

TEST(FirmwareCheck, LatestHistoryAgainstTheInstalledRevision)
{
    FirmwareEnvironment env(kThreeHistories);
    int result = 0;
    env.record().BoardFWRevision = 0x11;
    EXPECT_EQ(check("Base", result),
              firmware("<InstalledVersion>0011</InstalledVersion><LatestVersion>0012</LatestVersion>"
                       "<FileName>c.bin</FileName><EstimatedUpdateTime>2.5</EstimatedUpdateTime><Type>FPGA</Type>"));
    EXPECT_EQ(result, WARNING_INSTALLED_OLDER);

    env.record().BoardFWRevision = 0x12;
    EXPECT_EQ(check("base", result),
              firmware("<InstalledVersion>0012</InstalledVersion><LatestVersion>0012</LatestVersion>"
                       "<FileName></FileName><EstimatedUpdateTime>0</EstimatedUpdateTime><Type>FPGA</Type>"));
    EXPECT_EQ(result, 0);

    env.record().BoardFWRevision = 0x13;
    check("Base", result);
    EXPECT_EQ(result, WARNING_INSTALLED_NEWER);

    // The micro-controller line sits deeper and is still found; 0.1 keeps 17 digits.
    env.record().m_mcu_fw_version = 0x100;
    EXPECT_EQ(check("mcu", result),
              firmware("<InstalledVersion>00000100</InstalledVersion><LatestVersion>00000101</LatestVersion>"
                       "<FileName>mcu.bin</FileName><EstimatedUpdateTime>0.10000000000000001</EstimatedUpdateTime>"
                       "<Type>MCU</Type>"));
    EXPECT_EQ(result, WARNING_INSTALLED_OLDER);

    EXPECT_EQ(check("Con", result), firmware("<InstalledVersion></InstalledVersion>"));
    EXPECT_EQ(result, WARNING_FIRMWARE_MODEL_NOT_FOUND);
}

TEST(FirmwareSelection, RecommendedForcedAndRequestedRevisions)
{
    FirmwareEnvironment env(R"(<L><KEY><BaseModel>02000005</BaseModel><Target>Base</Target><Type>FPGA</Type>
        <FWRevision>1A</FWRevision>
        <History FWRevision="30"><FileName>new.bin</FileName></History>
        <History FWRevision="1a"><FileName> old.bin </FileName></History></KEY></L>)");
    env.record().BoardFWRevision = 0x40;
    FirmwareSelection selection;
    ASSERT_EQ(SelectFirmwareFromListing(0, "Base", 0, false, false, selection), 0);
    EXPECT_EQ(selection.fileName, " old.bin ") << "the recommended revision wins, white space kept";
    EXPECT_EQ(selection.revision, 0x1Au);
    int result = 0;
    check("Base", result);
    EXPECT_EQ(result, WARNING_INSTALLED_NEWER);

    selection = {};
    ASSERT_EQ(SelectFirmwareFromListing(0, "Base", 0x30, true, false, selection), 0);
    EXPECT_EQ(selection.fileName, "new.bin");
    selection = {};
    selection.fileName = "stale";
    ASSERT_EQ(SelectFirmwareFromListing(0, "Base", 0x31, true, true, selection), 0);
    EXPECT_EQ(selection.fileName, "") << "a requested revision no History carries chooses nothing, forced or not";
    EXPECT_FALSE(selection.history);
}

TEST(FirmwareSelection, ForceTakesTheBestEvenWhenInstalled)
{
    FirmwareEnvironment env(R"(<L><KEY><BaseModel>02000005</BaseModel><Target>Base</Target><Type>FPGA</Type>
        <History FWRevision="12"><FileName>c.bin</FileName><EstimatedUpdateTime>30s</EstimatedUpdateTime></History>
        </KEY></L>)");
    env.record().BoardFWRevision = 0x12;
    FirmwareSelection selection;
    selection.estimatedTime = 5.0;
    ASSERT_EQ(SelectFirmwareFromListing(0, "Base", 0, false, false, selection), 0);
    EXPECT_EQ(selection.fileName, "");
    EXPECT_EQ(selection.estimatedTime, 5.0) << "nothing chosen leaves the time alone";
    ASSERT_EQ(SelectFirmwareFromListing(0, "Base", 0, false, true, selection), 0);
    EXPECT_EQ(selection.fileName, "c.bin");
    EXPECT_EQ(selection.estimatedTime, 0.0) << "\"30s\" is no number";
}

TEST(FirmwareSelection, MissingListingModelRevisionAndFileName)
{
    {
        FirmwareEnvironment env("");
        FirmwareSelection selection;
        EXPECT_EQ(SelectFirmwareFromListing(0, "Base", 0, false, false, selection), ERROR_LISTING_FILE_NOT_FOUND);
    }
    FirmwareEnvironment env(R"(<L><KEY><BaseModel>02000005</BaseModel><Target>Base</Target><Type>FPGA</Type>
        <BaseVersion>7</BaseVersion></KEY>
        <KEY><BaseModel>02000005</BaseModel><Target>Base</Target><Type>MCU</Type>
        <History FWRevision="5"/></KEY></L>)");
    env.record().m_mcu_fw_version = 0;
    FirmwareSelection selection;
    EXPECT_EQ(SelectFirmwareFromListing(0, "Base", 0, false, false, selection), WARNING_FIRMWARE_REVISION_NOT_FOUND);
    EXPECT_EQ(SelectFirmwareFromListing(0, "mcu", 0, false, false, selection), WARNING_FIRMWARE_FILE_NOT_FOUND);
    env.record().m_base_model = 0x02000006;
    EXPECT_EQ(SelectFirmwareFromListing(0, "Base", 0, false, false, selection), WARNING_FIRMWARE_MODEL_NOT_FOUND);
}

TEST(FirmwareKeyQuery, NamesTheBoardModelWithTwoBlanksBeforeTheFirstAnd)
{
    FirmwareEnvironment env("");
    EXPECT_EQ(BuildFirmwareKeyQuery(0, "BASE"),
              "//KEY[contains(BaseModel,'02000005')  and contains(Target,'Base') and contains(Type,'FPGA')]");
    EXPECT_EQ(BuildFirmwareKeyQuery(0, "mcu"),
              "//KEY[contains(BaseModel,'02000005')  and contains(Target,'Base') and contains(Type,'MCU')]");
    EXPECT_EQ(BuildFirmwareKeyQuery(0, "Con"), "");
    EXPECT_EQ(ParseFirmwareTarget("mCu"), FirmwareTarget::MCU);
    EXPECT_EQ(ParseFirmwareTarget("connector"), FirmwareTarget::Other);
}

TEST(FirmwareRevisions, HistoriesOfThePickedKey)
{
    FirmwareEnvironment env(kThreeHistories);
    std::string out;
    ASSERT_EQ(GetFirmwareRevisions_Str(board(0), sub("mcu"), "FWRevision", out), 0);
    EXPECT_EQ(out, "<?xml version=\"1.0\"?><Histories><History FWRevision=\"0101\"><FileName>mcu.bin</FileName>"
                   "<EstimatedUpdateTime>0.1</EstimatedUpdateTime></History></Histories>");
    EXPECT_EQ(GetFirmwareRevisions_Str(board(129), sub("Base"), "FWRevision", out), ERR_BOARD_NOT_FOUND);
    EXPECT_EQ(GetFirmwareRevisions_Str(board(0), sub("Con"), "FWRevision", out), WARNING_FIRMWARE_MODEL_NOT_FOUND);
}

TEST(FirmwareFileList, ListsTheTopLevelKeysFilesTrimmed)
{
    FirmwareEnvironment env(R"(<L>
        <KEY><History FWRevision="1"><FileName> firmware\a.bin </FileName></History><History FWRevision="2"/></KEY>
        <KEY><History><FileName>b.bin</FileName></History></KEY>
        <Group><KEY><History><FileName>nested.bin</FileName></History></KEY></Group></L>)");
    std::string out;
    ASSERT_EQ(GetFirmwareFileListing_Str(3, 7, out), 0);
    EXPECT_EQ(out, "<?xml version=\"1.0\"?><FileList><File>firmware\\a.bin</File><File>b.bin</File></FileList>");
}

} // namespace firmware_listing_test
