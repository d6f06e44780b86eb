/*
 * Checks the archetype name table against the enum, then the conversions in both directions,
 * including texts and values that have no entry. The table is indexed by enum value, so a name
 * inserted at the wrong place shows up here as a mismatch.
 */
#include "qorin_api/low_level_api/board_access/qorin_board_type.h"

#include <gtest/gtest.h>

#include <string>

namespace qorin_board_type_test {

TEST(QorinBoardTypeNames, TableHoldsEveryArchetypeInValueOrder)
{
    // An assertion that ends the test, because the lookups below index up to 22.
    ASSERT_EQ(kQorinBoardTypeNames.size(), 23u);
    EXPECT_EQ(kQorinBoardTypeNames[TAT_UNKNOWN], "TAT_UNKNOWN");
    EXPECT_EQ(kQorinBoardTypeNames[TAT_73XX_POWER], "TAT_73XX_POWER");
    EXPECT_EQ(kQorinBoardTypeNames[TAT_CAN], "TAT_CAN");
    EXPECT_EQ(kQorinBoardTypeNames[TAT_CTRL_V2A], "TAT_CTRL_V2A");
    EXPECT_EQ(kQorinBoardTypeNames[TAT_PELTRA], "TAT_PELTRA");
    EXPECT_EQ(kQorinBoardTypeNames[TAT_CAN_FD], "TAT_CAN_FD");
    EXPECT_EQ(kQorinBoardTypeNames[TAT_95XX_POWER], "TAT_95XX_POWER");
}

TEST(QorinBoardTypeNames, EveryNameConvertsBackToItsValue)
{
    // Value 0 passes too: the search starts at 1, so "TAT_UNKNOWN" matches nothing and falls
    // through to TAT_UNKNOWN.
    for (int value = 0; value < static_cast<int>(kQorinBoardTypeNames.size()); ++value) {
        const std::string name(boardTypeToString(value));
        EXPECT_EQ(boardTypeFromString(name), value) << name;
    }
}

TEST(QorinBoardTypeNames, FromStringComparesWholeTextsIgnoringCase)
{
    // The near misses guard the length check: "TAT_CA" has 6 characters against 7 in "TAT_CAN",
    // and the trailing space makes 8.
    const struct {
        const char* text;
        QorinBoardType expected;
    } cases[] = {
        {"tat_can_fd", TAT_CAN_FD}, {"TAT_CAN", TAT_CAN},         {"Tat_86xx_Lv_Acc", TAT_86XX_LV_ACC},
        {"", TAT_UNKNOWN},          {"TAT_UNKNOWN", TAT_UNKNOWN}, {"TAT_CA", TAT_UNKNOWN},
        {"TAT_CAN ", TAT_UNKNOWN},  {"TAT_CTRL_V", TAT_UNKNOWN},  {"CAN", TAT_UNKNOWN},
    };
    for (const auto& c : cases)
        EXPECT_EQ(boardTypeFromString(c.text), c.expected) << '"' << c.text << '"';
}

TEST(QorinBoardTypeNames, ToStringGivesUnknownOutsideTheTable)
{
    EXPECT_EQ(boardTypeToString(20), "TAT_CAN_FD");
    // 23 is the first value past the table's last index, 22.
    EXPECT_EQ(boardTypeToString(23), "TAT_UNKNOWN");
    EXPECT_EQ(boardTypeToString(-1), "TAT_UNKNOWN");
    EXPECT_EQ(boardTypeToString(0), "TAT_UNKNOWN");
}

} // namespace qorin_board_type_test
