/*
 * Checks the board family's rows against the class names that the updater and TEDS factories
 * derive from the catalogue keys, so that a key and its row cannot drift apart unnoticed.
 */
#include "qorin_api/top_level_api/boards/8652_DACC/board_family_8652_dacc.h"

#include "qorin_api/top_level_api/teds_hw/teds_hw_access_factory.h"
#include "qorin_api/top_level_api/update_a_ref/aref_updaters.h"
#include "qorin_api/top_level_api/update_ai/ai_updater_factories.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace dacc8652_family_test {

// Collects the names in row order; comparing whole vectors makes an extra, missing or renamed row
// fail.
template <class Strategy>
std::vector<std::string> names(const board_plugins::Choices<Strategy>& rows)
{
    std::vector<std::string> out;
    for (const auto& row : rows)
        out.push_back(row.className);
    return out;
}

// The rows carry the class names the factories make of the catalogue's keys.
TEST(Dacc8652Family, RowsUnderTheClassNamesOfTheirKeys)
{
    const board_plugins::BoardFamily family = boards_8652_dacc::boardFamily();
    EXPECT_EQ(family.name, "8652_DACC");
    EXPECT_EQ(names(family.channelUpdaters),
              (std::vector<std::string> {paramupdateai::channelUpdaterClassFor("AiUpdate_8652_DACC")}));
    EXPECT_EQ(names(family.arefUpdaters),
              (std::vector<std::string> {param_update_a_ref::arefUpdaterClassFor("ARefUpdate_DACC")}));
    EXPECT_EQ(names(family.tedsAccesses),
              (std::vector<std::string> {std::string(teds::tedsAccessClassFor("Teds_8652_DACC"))}));
    // Calling make shows that a row can build its object, not just name it; the channel updater
    // row is compared by name only.
    for (const auto& choice : family.arefUpdaters)
        EXPECT_NE(choice.make(0), nullptr);
    for (const auto& choice : family.tedsAccesses)
        EXPECT_NE(choice.make(0), nullptr);
}

} // namespace dacc8652_family_test
