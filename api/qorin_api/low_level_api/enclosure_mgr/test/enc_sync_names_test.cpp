#include "qorin_api/low_level_api/enclosure_mgr/enc_sync_names.h"

#include <gtest/gtest.h>

#include <iterator>
#include <string>

namespace enc_sync_names_test {

TEST(EncSyncNames, HoldsTheSyncKindsThenTheSpecialCodes)
{
    ASSERT_EQ(std::size(EncSyncNames), 7u);
    EXPECT_EQ(EncSyncNames[0].code, 0x000C0001);
    EXPECT_STREQ(EncSyncNames[0].name, "NONE");
    EXPECT_EQ(EncSyncNames[3].code, 0x000C0004);
    EXPECT_STREQ(EncSyncNames[3].name, "PTP");
    EXPECT_EQ(EncSyncNames[5].code, 0x7FFFFC00);
    EXPECT_STREQ(EncSyncNames[5].name, "PARAM_NOT_USED");
    EXPECT_EQ(EncSyncNames[6].code, 0x7FFFF800);
    EXPECT_STREQ(EncSyncNames[6].name, "");
}

TEST(SyncCodeFromName, GivesTheIndexOrTheWholeSpecialCode)
{
    const struct {
        std::string name;
        int32_t code;
    } cases[] = {
        {"NONE", 1},
        {"sync", 2},
        {"Irig", 3},
        {"ptp", 4},
        {"PARAM_NOT_USED", 0x7FFFFC00},
        {"param_not_known", 0x7FFFF800},
        {"GPS", 0x7FFFF800},
        {"", 0x7FFFF800},
        {" PTP", 0x7FFFF800},
        {"deg", 0x7FFFF800},
    };
    for (const auto& c : cases)
        EXPECT_EQ(syncCodeFromName(c.name), c.code) << '"' << c.name << '"';
}

TEST(EncSyncTextFromCode, NamesTheIndexTheFullCodeAndTheSpecialCodes)
{
    const struct {
        int32_t code;
        const char* name;
    } cases[] = {
        {3, "IRIG"},
        {0x000C0003, "IRIG"},
        {1, "NONE"},
        {0x7FFFFC00, "PARAM_NOT_USED"},
        {0x7FFFF800, "PARAM_NOT_KNOWN"},
        {9, ""},
    };
    for (const auto& c : cases)
        EXPECT_STREQ(EncSyncTextFromCode(c.code, kEncSyncKind), c.name) << std::hex << c.code;
}

} // namespace enc_sync_names_test
