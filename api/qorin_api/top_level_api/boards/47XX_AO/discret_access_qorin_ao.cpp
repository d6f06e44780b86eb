/*
 * Drives the discrete outputs through a single output register. set and clear share changeOutputs,
 * which reads the register, lets a small callback change the bit of each matching channel and
 * writes the result back once; the callback holds the difference between the two. setGroup
 * bypasses this and composes the whole register from its value. In changeOutputs results are
 * folded, so a direction error and a write error can both enter the answer.
 */
#include "qorin_api/top_level_api/boards/47XX_AO/discret_access_qorin_ao.h"

#include "qorin_api/log/api_trace.h"
#include "qorin_api/low_level_api/board/qorin_board.h"
#include "qorin_api/low_level_api/board_device/board_registers.h"
#include "qorin_api/low_level_api/board_mgr/qorin_board_mgr.h"
#include "qorin_api/top_level_api/services/cmd_functions/cmd_frame.h"
#include "qorin_api/model/result_codes/api_error_code.h"
#include "qorin_api/top_level_api/update_di/di_records.h"
#include "qorin_api/units/result_merge.h"

#include <algorithm>

namespace discret {
namespace discret_qorin_ao_detail {

constexpr uint32_t kBar = 1;
constexpr uint32_t kOutputRegister = 0x40AC;
constexpr int kAllChannels = 100000;
constexpr int kChannelsWithBit = 28;

constexpr uint32_t outputBit(int channel)
{
    // Channel 11 is bit 11, channel 12 is bit 16 and channel 27 is bit 31, so bits 12-15 belong to
    // no channel. Channel 28 would shift by 32, which is undefined; the loop's limit of
    // kChannelsWithBit keeps it out.
    return 1u << (channel < 12 ? channel : channel + 4);
}

// The register read, the walk over the matching channels and the write back. `change` gets the
// register, the channel's bit and whether the channel may be changed, and answers whether it
// was.
template <class Scope, class Change>
int changeOutputs(Scope& qorinTraceScope, int board, int chn, const Change& change)
{
    const QorinBoard* b = QorinBoardMgr::instance()->getBoard(board);
    const QorinDeviceRecord* record = b->getDeviceRecord();
    if (record == nullptr) {
        QN_CMD_LOG_RESULT(ERR_BOARD_NOT_FOUND);
        return ERR_BOARD_NOT_FOUND;
    }
    const bool single = chn != kAllChannels;
    // Clamped so that the loop's index stays within the record's DI blocks, whatever count the
    // record holds.
    const int count = std::clamp(record->m_channel_counts.dio, 0, kDiChannelBlocks);
    // The register has no bit for these channels.
    if (single && chn >= kChannelsWithBit && chn < count) {
        QN_CMD_LOG_RESULT(ERR_DI_CHANNEL_NOT_VALID);
        return ERR_DI_CHANNEL_NOT_VALID;
    }
    uint32_t reg = 0;
    // A failed read must not become a write that clears the other outputs.
    if (const int read = b->registerRead(kBar, kOutputRegister, &reg); read != 0) {
        QN_CMD_LOG_RESULT(read);
        return read;
    }
    int result = 0;
    for (int i = 0; i < std::min(count, kChannelsWithBit); ++i) {
        if (single && chn != i)
            continue;
        const bool output = paramupdatedi::isDiOutput(record->m_di_channels[static_cast<size_t>(i)]);
        const bool changed = change(reg, outputBit(i), output);
        // With all channels asked for, inputs are passed over silently; only a single channel
        // reports its direction.
        if (!changed && single) {
            QN_CMD_LOG_RESULT(ERROR_DI_DIRECTION_NOT_VALID);
            result = combineResult(result, ERROR_DI_DIRECTION_NOT_VALID);
        }
    }
    // One write after the loop, so the selected outputs change together. After a direction error
    // the value written is the one read.
    if (!BoardRegisterWrite(board, kBar, kOutputRegister, reg)) {
        QN_CMD_LOG_RESULT(ERR_INTERNAL_ERROR);
        result = combineResult(result, ERR_INTERNAL_ERROR);
    }
    return result;
}

} // namespace discret_qorin_ao_detail

using namespace discret_qorin_ao_detail;

int DiscretQorinAO::set(int chn)
{
    QORIN_TRACE_ITEMS(4, uni::log::intItem(" int m_board_id = %d,", m_board_id), uni::log::intItem(" int chn = %d,", chn));
    return changeOutputs(qorinTraceScope, m_board_id, chn, [](uint32_t& reg, uint32_t bit, bool output) {
        if (output)
            reg |= bit;
        return output;
    });
}

int DiscretQorinAO::clear(int chn, bool force)
{
    QORIN_TRACE_ITEMS(4, uni::log::intItem(" int m_board_id = %d,", m_board_id), uni::log::intItem(" int chn = %d,", chn));
    return changeOutputs(qorinTraceScope, m_board_id, chn, [force](uint32_t& reg, uint32_t bit, bool output) {
        // A forced clear also counts as a change, so an input channel then gives no direction
        // error.
        if (output || force)
            reg &= ~bit;
        return output || force;
    });
}

int DiscretQorinAO::setGroup(int grp, int val)
{
    QORIN_TRACE_ITEMS(4, uni::log::intItem(" int m_board_id = %d,", m_board_id), uni::log::intItem(" int grp = %d,", grp),
                      uni::log::intItem(" int val = %d,", val));
    if (grp != 0) {
        QN_CMD_LOG_RESULT(ERR_DI_CHANNEL_NOT_VALID);
        return ERR_DI_CHANNEL_NOT_VALID;
    }
    // Not the layout of set and clear: group bits 12-17 drive register bits 24-29.
    const auto bits = static_cast<uint32_t>(val);
    // The value 0x3F001 gives 0x3F000001. In the layout of set and clear, register bits 24-29 are
    // channels 20-25; channels 12-19 and 26-27 get 0 with each call.
    const uint32_t reg = (bits & 0xFFFu) | ((bits << 12) & 0x3F000000u);
    if (!BoardRegisterWrite(m_board_id, kBar, kOutputRegister, reg)) {
        QN_CMD_LOG_RESULT(ERR_INTERNAL_ERROR);
        return ERR_INTERNAL_ERROR;
    }
    return 0;
}

} // namespace discret
