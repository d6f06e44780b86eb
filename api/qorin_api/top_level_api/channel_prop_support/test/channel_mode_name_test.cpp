/*
 * Checks the mode names of AI channels, and that a missing name comes back as an empty string
 * while a null record or unknown type comes back as nullptr.
 */
#include "qorin_api/top_level_api/channel_prop_support/channel_mode_name.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

TEST(GetChannelModeName, AiModesByTheStoredCode)
{
    auto record = std::make_unique<QorinDeviceRecord>();
    const struct {
        int channel;
        uint32_t mode;
        const char* name;
    } cases[] = {
        {3, 1, "Voltage"},
        {0, 0, "Calibration"},
        {31, 0x3a, "ChannelSum"},
        {5, 0x7ffffc00u, "PARAM_NOT_USED"}, // a word of every kind
        {6, 0x0c00, ""},                    // no mode has the code
        {7, 0x20001, ""},                   // a code of another kind
    };
    // All modes are stored before the first lookup, so reading the wrong channel would give
    // another case's name.
    for (const auto& c : cases)
        record->m_ai_channels[static_cast<size_t>(c.channel)].Mode = c.mode;
    for (const auto& c : cases)
        EXPECT_STREQ(GetChannelModeName(record.get(), c.channel, 0), c.name) << c.channel;
}

TEST(GetChannelModeName, TypesRecordsAndChannelsWithoutAName)
{
    auto record = std::make_unique<QorinDeviceRecord>();
    // Type 8 is the first one past the table.
    EXPECT_EQ(GetChannelModeName(record.get(), 0, 8), nullptr);
    EXPECT_EQ(GetChannelModeName(nullptr, 0, 0), nullptr);
    // Channel 31 has a name above, so 32 is the first index outside.
    EXPECT_STREQ(GetChannelModeName(record.get(), 32, 0), "");
    EXPECT_STREQ(GetChannelModeName(record.get(), -1, 0), "");
    for (uint32_t type = 1; type <= 7; ++type)
        EXPECT_NE(GetChannelModeName(record.get(), 0, type), nullptr) << type;
}

} // namespace
