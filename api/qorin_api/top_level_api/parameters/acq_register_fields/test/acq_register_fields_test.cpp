#include "qorin_api/top_level_api/parameters/acq_register_fields/acq_register_fields.h"

#include "qorin_api/model/result_codes/api_error_code.h"

#include <gtest/gtest.h>

namespace acq_register_fields_test {

constexpr int32_t kNotUsed = 0x7FFFFC00;

TEST(AcqRegisterFields_Table, CountEndMarkerAndSampledRows)
{
    const auto table = acqSourceSelectTable();
    ASSERT_EQ(table.size(), 74u);
    EXPECT_EQ(table.back().code, -1);
    const AcqSourceSelectPair sampled[] = {
        {0, 0}, {71, 7}, {52, 15}, {37, 18}, {50, 28}, {83, 7}, {241, 12}, {60, 7}, {34, 21}, {85, 17}, {kNotUsed, 0},
    };
    for (const AcqSourceSelectPair& row : sampled) {
        int found = 0;
        for (const AcqSourceSelectPair& pair : table) {
            if (pair.code == row.code) {
                EXPECT_EQ(pair.value, row.value) << row.code;
                ++found;
            }
        }
        EXPECT_EQ(found, 1) << row.code;
    }
}

TEST(AcqRegisterFields_SourceSelect, EnableBitsByFlagAndSource)
{
    struct Case {
        int32_t source;
        int32_t flag;
        uint32_t expected;
    };
    const Case cases[] = {
        {3, 0, 0xA3},   {3, 1, 0xE3},   {255, 0, 0x80}, {kNotUsed, 1, 0xC0}, {241, 0, 0x6C},
        {241, 1, 0x2C}, {240, 0, 0x2C}, {240, 1, 0x6C}, {50, 0, 0xBC},       {72, 1, 0xE0},
    };
    for (const Case& c : cases) {
        uint32_t out = 0;
        EXPECT_EQ(acqFieldSourceSelect(c.source, c.flag, &out), ERR_NONE);
        EXPECT_EQ(out, c.expected) << c.source << " flag " << c.flag;
        uint32_t alt = 0;
        acqFieldSourceSelectAlt(c.source, c.flag, &alt);
        EXPECT_EQ(alt, out);
    }
}

TEST(AcqRegisterFields_SourceSelect, UnknownSourceLeavesOutUnchanged)
{
    for (int32_t source : {100, -1, 28, 61}) {
        uint32_t out = 0x1234;
        EXPECT_EQ(acqFieldSourceSelect(source, 0, &out), ERR_INTERNAL_ERROR) << source;
        EXPECT_EQ(out, 0x1234u);
    }
}

TEST(AcqRegisterFields_FromSettings, WordByAddress)
{
    const int32_t block[5] = {0, 11, 22, 33, 1};
    const std::pair<uint32_t, uint32_t> cases[] = {
        {0x380, 0xFFFFFFFF}, {0x3A0, 0xFFFFFFFF}, {0x384, 11}, {0x3A8, 22}, {0x38C, 33}, {0x39C, 5}, {0x3BC, 5},
    };
    for (const auto& [address, expected] : cases) {
        uint32_t out = 0;
        EXPECT_EQ(acqFieldFromSettings(address, block, &out), ERR_NONE);
        EXPECT_EQ(out, expected) << std::hex << address;
    }
    const int32_t noSecondStream[5] = {5, 0, 0, 0, 0};
    uint32_t out = 0;
    acqFieldFromSettings(0x39C, noSecondStream, &out);
    EXPECT_EQ(out, 4u);
    acqFieldFromSettings(0x380, noSecondStream, &out);
    EXPECT_EQ(out, 4u);

    out = 7;
    EXPECT_EQ(acqFieldFromSettings(0x390, block, &out), ERR_INTERNAL_ERROR);
    EXPECT_EQ(out, 7u);
    EXPECT_EQ(acqFieldFromSettings(0x380, nullptr, &out), ERR_INTERNAL_ERROR);
    EXPECT_EQ(acqFieldFromSettings(0x380, block, nullptr), ERR_INTERNAL_ERROR);
}

TEST(AcqRegisterFields_SmallFields, SourceUsedAndValueWithMode)
{
    uint32_t out = 9;
    acqFieldSourceUsed(255, 0, &out);
    EXPECT_EQ(out, 0u);
    acqFieldSourceUsed(kNotUsed, 0, &out);
    EXPECT_EQ(out, 0u);
    acqFieldSourceUsed(0, 0, &out);
    EXPECT_EQ(out, 1u);

    acqFieldValueWithMode(static_cast<int32_t>(0xFF123456), 1, &out);
    EXPECT_EQ(out, 0x00123456u);
    acqFieldValueWithMode(static_cast<int32_t>(0xFF123456), 0, &out);
    EXPECT_EQ(out, 0x01123456u);
    acqFieldValueWithMode(-1, 2, &out);
    EXPECT_EQ(out, 0x01FFFFFFu);
}

} // namespace acq_register_fields_test
