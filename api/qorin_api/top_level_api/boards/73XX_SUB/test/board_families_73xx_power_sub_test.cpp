/*
 * Checks the key strings under which the 73XX power and sub-module families register their
 * factories. The names are pulled out of each table and compared as whole vectors, so a missing,
 * extra or reordered row fails. The sub-module's initialisation sequence is expected among the
 * power family's rows, not in its own.
 */
#include "qorin_api/top_level_api/boards/73XX_POWER/board_family_73xx_power.h"
#include "qorin_api/top_level_api/boards/73XX_SUB/board_family_73xx_sub.h"

#include "qorin_api/top_level_api/cal/cal_access_factory.h"
#include "qorin_api/top_level_api/channels/teds_hw/teds_hw_access_factory.h"
#include "qorin_api/top_level_api/update_a_ref/aref_updaters.h"
#include "qorin_api/top_level_api/update_ai/ai_updater_factories.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace power_family_test {

// Collects the names of a routine table in row order; this overload serves tables whose rows carry
// a name.
template <class Signature>
std::vector<std::string> names(const board_plugins::Routines<Signature>& rows)
{
    std::vector<std::string> out;
    for (const auto& row : rows)
        out.push_back(row.name);
    return out;
}

// The same for strategy tables, whose rows carry a key instead; the argument type picks the
// overload.
template <class Strategy>
std::vector<std::string> names(const board_plugins::Choices<Strategy>& rows)
{
    std::vector<std::string> out;
    for (const auto& row : rows)
        out.push_back(row.key);
    return out;
}

// The rows answer the catalogue's key values.
TEST(PowerAndSubFamilies, RowsUnderTheKeyValuesTheyAnswer)
{
    const board_plugins::BoardFamily power = boards_73xx_power::boardFamily();
    EXPECT_EQ(names(power.channelUpdaters),
              (std::vector<std::string> {"AiUpdate_73xx_POWER",
                                         "AiUpdate_73xx_POWER_V2",
                                         "AiUpdate_AVALON_DEV"}));
    EXPECT_EQ(names(power.calAccesses), (std::vector<std::string> {"Cal_73XX_POWER"}));
    EXPECT_EQ(names(power.arefUpdaters),
              (std::vector<std::string> {"ARefUpdate_73xx_POWER"}));
    EXPECT_EQ(names(power.tedsAccesses),
              (std::vector<std::string> {"Teds_73XX_POWER"}));
    EXPECT_EQ(names(power.initSequences), (std::vector<std::string> {"initQorin_73xx_Power", "init_Qorin3_73xx_Power_V2",
                                                                     "initQorin_73xx_Sub"}));
    // The trim routines are checked by number alone, so a renamed one would pass here.
    EXPECT_EQ(power.trimRoutines.size(), 4u);
    // Runs the factories with board 3 to show that the number reaches the updater; a factory that
    // dropped it would return another board.
    for (const auto& choice : power.channelUpdaters)
        EXPECT_EQ(choice.make(3)->getBoardNo(), 3) << choice.key;

    const board_plugins::BoardFamily sub = boards_73xx_sub::boardFamily();
    EXPECT_EQ(names(sub.channelUpdaters),
              (std::vector<std::string> {"AiUpdate_73xx_SUB"}));
    EXPECT_EQ(names(sub.tedsAccesses), (std::vector<std::string> {"Teds_73XX_SUB"}));
}

} // namespace power_family_test
