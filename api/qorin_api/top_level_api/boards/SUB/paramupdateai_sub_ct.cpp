#include "qorin_api/top_level_api/boards/SUB/paramupdateai_sub_ct.h"

#include "qorin_api/log/api_trace.h"
#include "qorin_api/low_level_api/board/board_backends.h"
#include "qorin_api/low_level_api/board_plugins/plugin_support.h"
#include "qorin_api/top_level_api/services/cmd_functions/cmd_frame.h"
#include "qorin_api/model/result_codes/api_error_code.h"
#include "qorin_api/top_level_api/channels/teds_hw/teds_data.h"
#include "qorin_api/units/scalar.h"

#include <memory>

namespace paramupdateai {
namespace {
constexpr int32_t kAmpere = 0x20000;
constexpr int32_t kMilliampere = 0x21003;
constexpr uint32_t kInputDiff = 4;
constexpr int kCachedChipOptions = 3;
} // namespace

int32_t SubModuleCT::updateIOPorts(const tagBOARD_AI_CHANNEL_PROP& record) const
{
    QORIN_TRACE_SCOPE(4, "void");
    QorinBoard& owner = board_plugins::boardOf(board);
    const std::shared_ptr<teds::TEDSHWCache> chain = owner.getTedsChain(channel);
    const std::shared_ptr<teds::IfTEDSHWAccess> hw = QorinBackendsInjector().createTEDSHWAccess(board);
    if (!hw) {
        QN_CMD_LOG_RESULT(ERR_INTERNAL_ERROR);
        return ERR_INTERNAL_ERROR;
    }
    const bool rangeIsLow = Scalar {record.HWRangeMax, kAmpere} < Scalar {1000.0F, kMilliampere};
    const bool portA = record.InputType != kInputDiff;
    const int options = hw->getReadOptions() | kCachedChipOptions;
    const std::shared_ptr<teds::IfTEDSData> data = chain->get(romCode, options);
    if (!data || !data->hasIOPorts())
        return 0;
    // The present mark is not looked at: equal levels need no 1-Wire access.
    const uint32_t state = data->getIOPorts();
    if ((state & 0xFF) == (portA ? 1U : 0U) && ((state >> 8) & 0xFF) == (rangeIsLow ? 1U : 0U))
        return 0;
    const teds::IOPortsData ports {static_cast<uint8_t>(portA), static_cast<uint8_t>(rangeIsLow)};
    const int32_t written = hw->writeIOPorts(data, board, channel, ports);
    if (written != 0) {
        QN_CMD_LOG_RESULT(written);
        return written;
    }
    data->setIOPorts(ports);
    return 0;
}

} // namespace paramupdateai
