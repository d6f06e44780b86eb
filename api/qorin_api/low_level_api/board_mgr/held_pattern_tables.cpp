/*
 * Looks through the function generator tables in the records of the simulated boards and returns
 * the length of the longest one that fits the given slot size, or 0 if there is none.
 */
#include "qorin_api/low_level_api/board_mgr/held_pattern_tables.h"

#include "qorin_api/low_level_api/board/qorin_board.h"
#include "qorin_api/low_level_api/board_access/simulation_active.h"
#include "qorin_api/low_level_api/board_mgr/qorin_board_mgr.h"

#include <algorithm>

size_t longestSimulatedPatternTable(size_t slotSamples)
{
    // Asked first, so that instance() is not called when there is no board manager.
    if (!QorinBoardMgr::hasInstance())
        return 0;
    const QorinBoardMgr& boards = *QorinBoardMgr::instance();
    size_t longest = 0;
    for (int n = 0; n < boards.getBoardCount(); ++n) {
        const QorinDeviceRecord* record = boards.getBoard(n)->getDeviceRecord();
        if (!isSimulatedBoard(n) || record == nullptr)
            continue;
        // With slots of 500 samples, tables of 100, 500 and 900 give 500: an exact fit counts, a
        // longer one is passed over.
        for (const auto& [name, table] : record->m_function_generators)
            if (table.values.size() <= slotSamples)
                longest = std::max(longest, table.values.size());
    }
    return longest;
}
