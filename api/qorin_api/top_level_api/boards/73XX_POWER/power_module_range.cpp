/*
 * Looks for template 55, 56 or 57 on the channel's module and, for 57, hands the record to the
 * updater that fits the amplifier type.
 */
#include "qorin_api/top_level_api/boards/73XX_POWER/power_module_range.h"

#include "qorin_api/log/logging_to_uni.h"
#include "qorin_api/top_level_api/boards/73XX_POWER/cal_access_power.h"
#include "qorin_api/top_level_api/boards/SUB/paramupdateai_sub_ct.h"
#include "qorin_api/top_level_api/boards/SUB/paramupdateai_sub_xv.h"
#include "qorin_api/low_level_api/board_plugins/plugin_support.h"
#include "qorin_api/top_level_api/teds/teds_text_packing.h"
#include "qorin_api/top_level_api/update_ai/ai_update_computations.h"
#include "xml_wrapper/xpugi.h"

#include <fmt/format.h>

#include <exception>
#include <string>

namespace paramupdateai {
namespace {
constexpr int kCurrentTransformer = 13;
} // namespace

std::vector<uint8_t> readPortIoRomCode(pugi::xml_node node, int32_t channel)
{
    const std::string text =
        xpugi::getNodeText(node.child(fmt::format("AI{}", channel).c_str()).child("PortIOROMCodeRaw"));
    try {
        // Text that is not made of whole hexadecimal bytes raises an exception here; the catch
        // turns it into an empty list, so an unreadable code does not stop the range update.
        return teds::hexToBytes(text);
    } catch (const std::exception&) {
        QORIN_LOG_DEBUG("PortIOROMCodeRaw of AI{} is no hexadecimal byte string", channel);
        return {};
    }
}

int updateModuleRange(int board, int channel, const tagBOARD_AI_CHANNEL_PROP& record)
{
    // The order matters: a template 55 or 56 ends the search with nothing to do, even if 57 would
    // be found as well.
    for (const int number : {55, 56, 57}) {
        const pugi::xml_node templ = cal::powerTedsTemplate(board, channel, number);
        if (!templ)
            continue;
        if (number != 57)
            return 0;
        if (getAmplifierType(templ) == kCurrentTransformer) {
            // The ROM bytes are needed by the current-transformer module alone, so they are read
            // only on this path.
            const SubModuleCT module {
                board, channel, readPortIoRomCode(board_plugins::boardOf(board).getChannelModuleRoot(), channel)};
            return module.updateIOPorts(record);
        }
        return SubModuleXV {board, channel}.updateRange(record);
    }
    return 0;
}

} // namespace paramupdateai
