#pragma once

#include <cstdint>

namespace boards_86xx_lv_acc {

// The initialisation sequence "init_Qorin3_86xx_LV_ACC": the clock path's reset, then, when the
// board's analog updater is the 86XX one, every channel's TCA6424 in two passes (all outputs,
// 0x000003; 20 ms; all outputs, 0x020008 and the channel's C-trim), then the "10" pulse on bit
// 0 of BAR 1 register 8. A channel whose multiplexer cannot be selected folds in
// RESULT_MUX_SELECT_FAILED; a channel without a route folds in ERR_AI_CHANNEL_NOT_VALID. The
// fold of all steps. Runs on the board's initialisation task.
int32_t init_Qorin3_86xx_LV_ACC(int board_no);

} // namespace boards_86xx_lv_acc
