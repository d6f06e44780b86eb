#pragma once

// The computed tests of a board's self-measurement list: the stage table of the 5138 LV front
// end turns a computed test's checkpoint into its result. Only that board type computes; on any
// other the test fails to set up.

#include "qorin_api/log/api_trace.h"
#include "qorin_api/log/result_log.h"
#include "qorin_api/low_level_api/board/qorin_board.h"
#include "qorin_api/low_level_api/board_mgr/qorin_board_mgr.h"
#include "qorin_api/top_level_api/hwtest/self_test/self_meas_setup.h"
#include "qorin_api/model/result_codes/api_error_code.h"
#include "qorin_api/top_level_api/services/self_meas/hw_checks_ai_test.h"
#include "qorin_api/units/scalar.h"

#include <algorithm>
#include <array>
#include <map>
#include <string>

namespace self_meas {

struct CalcStage {
    Scalar checkpoint;
    const char* first;
    const char* second;
};

inline constexpr std::array<CalcStage, 4> CalcStageTable {{
    {{100.0F, kVolt}, "D0.02", "A1_B1"},
    {{50.0F, kVolt}, "D0.02", "A1_B2"},
    {{10.0F, kVolt}, "D0.02", "A1_B5"},
    {{0.0F, UNIT_INVALID}, "", ""},
}};

inline double stageFactor(const std::map<std::string, double>& stageDeviations, const char* key)
{
    const auto found = stageDeviations.find(key);
    return found == stageDeviations.end() ? 0.0 : (found->second + 100.0) / 100.0;
}

// Computes the board's pending Calc tests one at a time. 0, or ERR_INTERNAL_ERROR when the last
// was refused for the board type.
template <class Scope, class List>
int performCalcStageTests(Scope& qorinTraceScope, List& list, int boardno)
{
    int result = 0;
    const auto typeOf = [](int board) { return QorinBoardMgr::instance()->getBoard(board)->getBoardType(); };
    for (;;) {
        const auto calc = list.findFirstPendingTest(boardno, Calc);
        if (calc.empty())
            return result;
        auto& test = *calc.front();
        if (typeOf(boardno) != TAT_5138_LV || typeOf(test.boardNo) != TAT_5138_LV) {
            logNonZero(qorinTraceScope, ERR_INTERNAL_ERROR);
            test.setState(eTR_SetupError, -1);
            result = ERR_INTERNAL_ERROR;
            continue;
        }
        const std::map<std::string, double> stageDeviations {{"A4_B5", 0.0}};
        const auto stage = std::find_if(CalcStageTable.begin(), CalcStageTable.end(), [&test](const CalcStage& entry) {
            return !entry.checkpoint.isValid() || entry.checkpoint == test.checkpoint;
        });
        if (!stage->checkpoint.isValid()) {
            test.setState(eTR_Failure, -1);
        } else {
            const double factor1 = stageFactor(stageDeviations, stage->first);
            const double factor2 = stageFactor(stageDeviations, stage->second);
            test.setMeasuredValue({static_cast<float>(factor2 * factor1 - 1.0), kPercent});
        }
        if (test.state == eTR_Pending) // an evaluation that leaves it pending would loop for ever
            test.setState(eTR_Failure, -1);
        result = 0;
    }
}

} // namespace self_meas
