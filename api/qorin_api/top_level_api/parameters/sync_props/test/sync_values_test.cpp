/*
 * Checks the record resets and the conversion between float values and text. The reset tests first
 * give fields real values, so that a reset that skips one of them is noticed, and then read the
 * marker back both as raw bits and as a name. The text tests run tables of cases through
 * formatSyncValue and parseFloatText.
 */
#include "qorin_api/top_level_api/parameters/sync_props/sync_values.h"

#include "qorin_api/top_level_api/parameters/sync_props/sync_name_table.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace sync_values_test {

// Copies the bytes with memcpy, since reading a float through an integer pointer is undefined.
uint32_t bitsOf(float value)
{
    uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

TEST(SyncRecordReset, SyncInKeepsTheModeAndMarksEveryOtherFieldNotUsed)
{
    BOARD_ACQUISITION_SYNC_IN_PROP settings;
    settings.mode = 2;
    settings.CorrectionLimit = QuantizedValue {};
    settings.AnnounceReceiptTimeout = QuantizedFloat {};
    settings.Protocol = 1;
    settings.Priority1 = 1.0F;
    resetSyncInSettings(settings);
    EXPECT_EQ(settings.mode, 2u);
    EXPECT_EQ(settings.Protocol, 0x7FFFFC00u);
    EXPECT_EQ(settings.PTPDestinationMac, 0x7FFFFC00u);
    EXPECT_EQ(settings.Priority1, kSyncNotUsedFloat);
    // 2^31 - 1024 as a float: exponent field 0x9D and mantissa 0x7FFFF8 give 0x4EFFFFF8.
    EXPECT_EQ(bitsOf(settings.majorSdoId), 0x4EFFFFF8u);
    EXPECT_FALSE(settings.CorrectionLimit.has_value());
    EXPECT_FALSE(settings.AnnounceReceiptTimeout.has_value());
    EXPECT_EQ(formatSyncValue(kSyncAnyCategory, settings.ControlValue), "PARAM_NOT_USED");
    EXPECT_STREQ(syncInNameFromCode(settings.TimeScale, sync_in_category::TimeScale), "PARAM_NOT_USED");
}

TEST(SyncRecordReset, ConnectorKeepsTheModeAndMarksEveryOtherFieldNotUsed)
{
    BOARD_ACQUISITION_SYNC_OUT_PROP rec;
    rec.mode = 6;
    rec.Frequency = RationalScalar(Rational(10), 0x40000);
    rec.UTCOffset = QuantizedValue {};
    rec.ContinuousOutput = 1;
    rec.DomainNumber = 3.0F;
    resetSyncOutConnector(rec);
    EXPECT_EQ(rec.mode, 6u);
    // Each optional converts to true when it holds a value, so this fails if even one of the four
    // is still set.
    EXPECT_FALSE(rec.Frequency || rec.FixedOffset || rec.UTCOffset || rec.AnnounceReceiptTimeout);
    for (const uint32_t field : {rec.ContinuousOutput, rec.Protocol, rec.IPMode, rec.PTPDestinationMac})
        EXPECT_EQ(field, kSyncNotUsed);
    for (const float field : {rec.majorSdoId, rec.DomainNumber, rec.Priority2})
        EXPECT_EQ(bitsOf(field), 0x4EFFFFF8u);
}

TEST(SyncValueText, FormatsNamesOrSevenDigits)
{
    struct Case {
        uint32_t category;
        float value;
        const char* text;
    };
    // 1.5 truncates to 1, but without a category no ordinary row answers and the number is
    // printed. 1e30 and NaN skip the lookup altogether. 123456789 shows the rounding to seven
    // digits.
    const Case cases[] = {
        {kSyncAnyCategory, kSyncNotUsedFloat, "PARAM_NOT_USED"},
        {kSyncAnyCategory, 5.0F, "5"},
        {kSyncAnyCategory, 1.5F, "1.5"},
        {kSyncAnyCategory, 123456789.0F, "1.234568E+08"},
        {kSyncAnyCategory, -1.0F, "-1"},
        {sync_in_category::Protocol, 1.9F, "UDP_IPv4"}, // truncated to 1
        {kSyncAnyCategory, 1e30F, "1E+30"},
        {kSyncAnyCategory, std::nanf(""), "NAN"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(formatSyncValue(c.category, c.value), c.text) << c.value;
}

TEST(SyncValueText, ParsesWholeFloatTexts)
{
    struct Case {
        const char* text;
        bool read;
        float value;
    };
    const Case cases[] = {
        {"128", true, 128.0F}, {"3.7", true, 3.7F},   {"-2.5e1", true, -25.0F}, {"1e", false, -1.0F},
        {"1e+", false, -1.0F}, {"abc", false, -1.0F}, {"", false, -1.0F},       {"5 Hz", false, -1.0F},
    };
    for (const Case& c : cases) {
        // Starts at a value no case expects, so a call that leaves the output untouched fails,
        // also where the fallback is due.
        float out = 0.0F;
        EXPECT_EQ(parseFloatText(c.text, &out, -1.0F), c.read) << c.text;
        EXPECT_EQ(out, c.value) << c.text;
    }
}

} // namespace sync_values_test
