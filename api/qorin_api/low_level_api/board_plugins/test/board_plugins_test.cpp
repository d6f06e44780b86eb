/*
 * Checks how a BoardPluginTable with two family rows turns a key into an updater or a routine.
 * Both rows answer the same key, and the makers write to one shared list, so the tests can tell
 * which row was used. Updater keys match in any letter case, routine names only exactly.
 */
#include "qorin_api/low_level_api/board_plugins/board_plugins.h"

#include "qorin_api/testing/board_plugin_table.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace board_plugins_test {

using strings = std::vector<std::string>;

class FamilyCan : public param_update_can::IfUpdateCan {
public:
    int updateTermination(int, int) override { return 0; }
};

TEST(BoardPluginTable, TheFirstRowAnsweringTheKeyWinsInAnyLetterCase)
{
    std::vector<std::string> asked;
    board_plugins::BoardPluginTable table;
    table.add({.name = "first",
               .canUpdaters = {qn_testing::recordingChoice<param_update_can::IfUpdateCan, FamilyCan>("TAT_CAN", asked)}});
    // The same key in lower case competes with the first row, and TAT_CAN_FD is a known key that
    // has no maker.
    table.add({.name = "second",
               .canUpdaters = {qn_testing::recordingChoice<param_update_can::IfUpdateCan, FamilyCan>("tat_can", asked),
                               {"TAT_CAN_FD", nullptr}}});
    EXPECT_NE(table.make(&board_plugins::BoardFamily::canUpdaters, "TAT_CAN", 7), nullptr);
    EXPECT_NE(table.make(&board_plugins::BoardFamily::canUpdaters, "Tat_Can", 8), nullptr);
    // The entries carry the row's own spelling, so asking for "Tat_Can" is recorded as "TAT_CAN
    // 8".
    EXPECT_EQ(asked, (strings {"TAT_CAN 7", "TAT_CAN 8"})) << "the first row, whatever the letter case";
    EXPECT_EQ(table.make(&board_plugins::BoardFamily::canUpdaters, "TAT_CAN_FD", 7), nullptr) << "a row without maker";
    // A shorter key, a trailing blank, an empty key and a longer one: the whole key has to match.
    for (const char* other : {"TAT_CA", "TAT_CAN ", "", "TAT_CAN_FD2"})
        EXPECT_EQ(table.make(&board_plugins::BoardFamily::canUpdaters, other, 7), nullptr) << "'" << other << "'";
    EXPECT_EQ(table.make(&board_plugins::BoardFamily::diUpdaters, "TAT_CAN", 7), nullptr) << "another kind";
    // The failed lookups ran no maker, so the list still has its two entries.
    EXPECT_EQ(asked.size(), 2u);
}

TEST(BoardPluginTable, RoutinesByTheirExactName)
{
    board_plugins::BoardPluginTable table;
    table.add({.name = "first", .initSequences = {{"initQorin", [](int board) { return board + 1; }}}});
    table.add({.name = "second", .initSequences = {{"initQorin", [](int) { return -1; }}}});
    const auto run = table.routine(&board_plugins::BoardFamily::initSequences, "initQorin");
    ASSERT_TRUE(run);
    // The first row gives 4 + 1 = 5; the second would give -1.
    EXPECT_EQ(run(4), 5);
    EXPECT_FALSE(table.routine(&board_plugins::BoardFamily::initSequences, "initqorin"));
}

} // namespace board_plugins_test
