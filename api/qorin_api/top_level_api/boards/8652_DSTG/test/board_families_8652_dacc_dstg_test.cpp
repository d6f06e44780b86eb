/*
 * Checks what the two 8652 families register: boardFamily() is called for each, its rows are
 * reduced to their key strings, and these are compared with the expected key. The A-ref and TEDS
 * rows are also asked to build their object, so a key bound to a factory that yields null fails
 * here.
 */
#include "qorin_api/top_level_api/boards/8652_DACC/board_family_8652_dacc.h"
#include "qorin_api/top_level_api/boards/8652_DSTG/board_family_8652_dstg.h"

#include "qorin_api/top_level_api/channels/teds_hw/teds_hw_access_factory.h"
#include "qorin_api/top_level_api/update_a_ref/aref_updaters.h"
#include "qorin_api/top_level_api/update_ai/ai_updater_factories.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace dacc_dstg_8652_family_test {

template <class Strategy>
std::vector<std::string> names(const board_plugins::Choices<Strategy>& rows)
{
    // Keys keep the order of the rows and duplicates stay in, so an extra, missing or repeated row
    // fails the comparison with a one-element vector.
    std::vector<std::string> out;
    for (const auto& row : rows)
        out.push_back(row.key);
    return out;
}

// The rows answer the catalogue's key values.
TEST(DaccDstg8652Families, RowsUnderTheKeyValuesTheyAnswer)
{
    struct Row {
        board_plugins::BoardFamily family;
        const char* name;
        const char* aiKey;
        const char* arefKey;
        const char* tedsKey;
    };
    const Row rows[] = {
        {boards_8652_dacc::boardFamily(), "8652_DACC", "AiUpdate_8652_DACC", "ARefUpdate_DACC", "Teds_8652_DACC"},
        {boards_8652_dstg::boardFamily(), "8652_DSTG", "AiUpdate_8652_DSTG", "ARefUpdate_DSTG", "Teds_8652_DSTG"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(row.family.name, row.name);
        EXPECT_EQ(names(row.family.channelUpdaters),
                  (std::vector<std::string> {row.aiKey}));
        EXPECT_EQ(names(row.family.arefUpdaters),
                  (std::vector<std::string> {row.arefKey}));
        EXPECT_EQ(names(row.family.tedsAccesses),
                  (std::vector<std::string> {row.tedsKey}));
        // Built for board 0; the analog-input updater rows are compared by key alone and are not
        // built here.
        for (const auto& choice : row.family.arefUpdaters)
            EXPECT_NE(choice.make(0), nullptr);
        for (const auto& choice : row.family.tedsAccesses)
            EXPECT_NE(choice.make(0), nullptr);
    }
}

} // namespace dacc_dstg_8652_family_test
