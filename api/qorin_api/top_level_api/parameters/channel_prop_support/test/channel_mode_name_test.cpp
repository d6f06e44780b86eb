/*
 * Checks the text GetChannelModeName returns for mode codes written straight into a fresh device
 * record. Three outcomes are kept apart: a word, an empty string for a code without a word or a
 * channel out of range, and null for a missing record or an unknown channel type.
 */
#include "qorin_api/top_level_api/parameters/channel_prop_support/channel_mode_name.h"

#include "qorin_api/model/property_tree/prop_tree.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace channel_mode_name_test {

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
    // The modes are stored before the first lookup, so reading the wrong channel would return
    // another case's name.
    for (const auto& c : cases)
        record->m_ai_channels[static_cast<size_t>(c.channel)].Mode = c.mode;
    for (const auto& c : cases)
        EXPECT_STREQ(GetChannelModeName(record.get(), c.channel, 0), c.name) << c.channel;
}

// The type argument selects the block of the record that is read: index 0 gives "DIO",
// "RefNegOutDis" or "Period" depending on it.
TEST(GetChannelModeName, DigitalInputAndReferenceModes)
{
    auto record = std::make_unique<QorinDeviceRecord>();
    record->m_di_channels[0].Mode = 3;
    // 63 is the last digital channel; 64 below already yields an empty string.
    record->m_di_channels[63].Mode = 7;
    record->m_di_channels[5].Mode = 0x7ffffc00;
    record->m_di_channels[6].Mode = 0x20001; // "True" is of another kind
    record->m_aref_channel.mode = 2;
    EXPECT_STREQ(GetChannelModeName(record.get(), 0, PropChannelDIO), "DIO");
    EXPECT_STREQ(GetChannelModeName(record.get(), 63, PropChannelDIO), "BUS_SHORT_VCC");
    EXPECT_STREQ(GetChannelModeName(record.get(), 5, PropChannelDIO), "PARAM_NOT_USED");
    EXPECT_STREQ(GetChannelModeName(record.get(), 6, PropChannelDIO), "");
    EXPECT_STREQ(GetChannelModeName(record.get(), 64, PropChannelDIO), "");
    EXPECT_STREQ(GetChannelModeName(record.get(), 0, PropChannelARef), "RefNegOutDis");
    EXPECT_STREQ(GetChannelModeName(record.get(), 1, PropChannelARef), "") << "the record holds channel 0 only";
    // The same field is rewritten between lookups, so each call has to read the record anew.
    record->m_aref_channel.mode = 9; // no mode has the code
    EXPECT_STREQ(GetChannelModeName(record.get(), 0, PropChannelARef), "");
    record->m_aref_channel.mode = 0x7ffff200;
    EXPECT_STREQ(GetChannelModeName(record.get(), 0, PropChannelARef), "Off");
    // Has to run before a counter mode is stored below.
    EXPECT_STREQ(GetChannelModeName(record.get(), 0, PropChannelCNT), "") << "a counter never set";
    record->m_counter_channels[0].Mode = 3;
    record->m_counter_channels[15].Mode = 0x7ffffc00;
    EXPECT_STREQ(GetChannelModeName(record.get(), 0, PropChannelCNT), "Period");
    EXPECT_STREQ(GetChannelModeName(record.get(), 15, PropChannelCNT), "PARAM_NOT_USED");
    EXPECT_STREQ(GetChannelModeName(record.get(), 16, PropChannelCNT), "");
    // Board counters have their own block: index 0 holds 5 here, while counter channel 0 keeps its
    // 3.
    record->m_board_counters[0].Mode = 5;
    record->m_board_counters[3].Mode = 3;
    EXPECT_STREQ(GetChannelModeName(record.get(), 0, PropChannelBoardCNT), "TwoPulseEdgeSep");
    EXPECT_STREQ(GetChannelModeName(record.get(), 3, PropChannelBoardCNT), "Period");
    EXPECT_STREQ(GetChannelModeName(record.get(), 4, PropChannelBoardCNT), "") << "beyond the record's blocks";
}

TEST(GetChannelModeName, BusChannelModes)
{
    auto record = std::make_unique<QorinDeviceRecord>();
    // A fresh record already reads as "HighSpeed" for both CAN types, so these checks need no
    // stored mode.
    EXPECT_STREQ(GetChannelModeName(record.get(), 0, PropChannelCAN), "HighSpeed");
    EXPECT_STREQ(GetChannelModeName(record.get(), 3, PropChannelCANFD), "HighSpeed");
    EXPECT_STREQ(GetChannelModeName(record.get(), 4, PropChannelCAN), "");
    record->m_canfd_channels[1].mode = 1; // no such mode
    EXPECT_STREQ(GetChannelModeName(record.get(), 1, PropChannelCANFD), "");
    EXPECT_STREQ(GetChannelModeName(record.get(), 0, PropChannelUART), "") << "a UART never set";
    // A UART's mode is one word of an array, addressed by kMode, and not a named field as in the
    // other blocks.
    record->m_uart_channels[0].words[QorinUartChannelBlock::kMode] = 2;
    record->m_uart_channels[1].words[QorinUartChannelBlock::kMode] = 1;
    EXPECT_STREQ(GetChannelModeName(record.get(), 0, PropChannelUART), "NMEA");
    EXPECT_STREQ(GetChannelModeName(record.get(), 1, PropChannelUART), "Raw");
}

TEST(GetChannelModeName, TypesRecordsAndChannelsWithoutAName)
{
    auto record = std::make_unique<QorinDeviceRecord>();
    // Type 8 is the first one past the known 0..7. It gives null and not "", so a caller has to
    // test the pointer before using the text.
    EXPECT_EQ(GetChannelModeName(record.get(), 0, 8), nullptr);
    EXPECT_EQ(GetChannelModeName(nullptr, 0, 0), nullptr);
    EXPECT_STREQ(GetChannelModeName(record.get(), 32, 0), "");
    EXPECT_STREQ(GetChannelModeName(record.get(), -1, 0), "");
    // Only non-null is required, because a channel that was never set may rightly give "".
    for (uint32_t type = 1; type <= 7; ++type)
        EXPECT_NE(GetChannelModeName(record.get(), 0, type), nullptr) << type;
}

} // namespace channel_mode_name_test
