/*
 * Picks the reference output's routing from the input type of AI0 and leaves the rest to
 * updateLevelSwitchedReference.
 */
#include "qorin_api/top_level_api/boards/8652_DSTG/param_update_a_ref_dstg.h"

#include "qorin_api/low_level_api/board_plugins/plugin_support.h"
#include "qorin_api/top_level_api/update_a_ref/level_switched_reference.h"

namespace param_update_a_ref {
namespace {
constexpr uint32_t kInputTypeExcCur = 31;
} // namespace

int QorinDStg::updateHardware(int board_no, int channel_no)
{
    // Channel 0 decides whatever channel_no is: its input type 31 makes the analog-input updater
    // write the shared routing register.
    const bool excitationCurrent = board_plugins::recordOf(board_no).m_ai_channels.at(0).InputType == kInputTypeExcCur;
    return updateLevelSwitchedReference(board_no, channel_no,
                                        excitationCurrent ? ReferenceRouting::levelOnly : ReferenceRouting::byMode);
}

} // namespace param_update_a_ref
