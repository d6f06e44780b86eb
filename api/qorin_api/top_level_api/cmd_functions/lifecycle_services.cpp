#include "qorin_api/top_level_api/cmd_functions/lifecycle_services.h"

#include "qorin_api/low_level_api/board/qorin_board.h"
#include "qorin_api/top_level_api/PropertyXML/ai_enum_dictionary.h"
#include "qorin_api/top_level_api/PropertyXML/prop_util.h"
#include "qorin_api/top_level_api/acq/acq_defaults.h"
#include "qorin_api/top_level_api/ai_props/ai_mode_setter.h"
#include "qorin_api/top_level_api/cmd_functions/cmd_frame.h"
#include "qorin_api/top_level_api/param_text/make_target_string.h"
#include "qorin_api/top_level_api/param_text/param_struct_str.h"
#include "qorin_api/units/result_merge.h"

#include <algorithm>
#include <atomic>
#include <stdexcept>
#include <string>

namespace qorin {
namespace lifecycle_standins {

// The mode a channel's "Default" names; null for a channel without one.
const ValueVariant* defaultModeOf(Prop::Board* properties, int channel, PropChannelType type)
{
    Prop::Channel* found = prop_util::getChannel(properties, channel, type);
    return found != nullptr ? found->getAttributes().find("Default") : nullptr;
}

// The library's stand-ins until the modules named in the interface land.
class StandInLifecycleServices final : public IfLifecycleServices {
public:
    // The defaults a configuration would start from: the acquisition defaults, the role and
    // each AI and UART channel's default mode.
    int setDefaultConfig(int nBoardNo) override
    {
        setDefaultAiModes(*cmd::boardOf(nBoardNo));
        const int uart = setDefaultUartModes(*cmd::boardOf(nBoardNo));
        return combineResult(combineResult(ResetAcqPropDefaults(nBoardNo), SetDefaultAcqCtrl(nBoardNo)), uart);
    }

    // Each UART channel in the mode its "Default" names, which brings the mode's defaults (rate,
    // sync counter, sentences): an update of a channel nobody configured then finds settings
    // its backend takes.
    static int setDefaultUartModes(QorinBoard& board)
    {
        const QorinDeviceRecord* record = board.getDeviceRecord();
        Prop::Board* properties = board.getProperties();
        if (record == nullptr || properties == nullptr)
            return 0;
        int result = 0;
        const int channels = std::min(record->m_channel_counts.uart, kUartChannelBlocks);
        for (int c = 0; c < channels; ++c) {
            const ValueVariant* mode = defaultModeOf(properties, c, PropChannelUART);
            if (mode == nullptr)
                continue;
            const std::string target = MakeTargetString(board.getBoardNo(), PropChannelUART, c);
            result = combineResult(result, InternalSetParamStruct_str(target, "Mode", mode->toString()));
        }
        return result;
    }

    // Each AI channel rebuilt from the defaults of the mode its "Default" names, where that
    // is an AI mode. Until the board configurations' DefaultConfig replaces this stand-in.
    static void setDefaultAiModes(QorinBoard& board)
    {
        QorinDeviceRecord* record = board.getDeviceRecord();
        Prop::Board* properties = board.getProperties();
        if (record == nullptr || properties == nullptr)
            return;
        const int channels = std::min(record->m_channel_counts.ai, kAiChannelBlocks);
        for (int c = 0; c < channels; ++c) {
            const ValueVariant* mode = defaultModeOf(properties, c, PropChannelAI);
            if (mode == nullptr)
                continue;
            const int32_t code = GetAIEnumValue(mode->toString().c_str(), kAiKindMode);
            if (code == static_cast<int32_t>(SYMBOL_PARAM_NOT_KNOWN))
                continue;
            tagBOARD_AI_CHANNEL_PROP requested;
            requested.Mode = static_cast<uint32_t>(code);
            setChannelPropAiDefault(board.getBoardNo(), c, requested);
        }
    }
};

StandInLifecycleServices standIn;
std::atomic<IfLifecycleServices*> installed{&standIn};
std::atomic<BoardInitFunction> boardInit{nullptr};

} // namespace lifecycle_standins

IfLifecycleServices& lifecycleServices()
{
    return *lifecycle_standins::installed.load(std::memory_order_acquire);
}

IfLifecycleServices* setLifecycleServices(IfLifecycleServices* services)
{
    return lifecycle_standins::installed.exchange(services != nullptr ? services : &lifecycle_standins::standIn,
                                                  std::memory_order_acq_rel);
}

BoardInitFunction setBoardInitHighLevel(BoardInitFunction init)
{
    return lifecycle_standins::boardInit.exchange(init, std::memory_order_acq_rel);
}

int initBoardHighLevel(int nBoardNo)
{
    const BoardInitFunction init = lifecycle_standins::boardInit.load(std::memory_order_acquire);
    if (init == nullptr)
        throw std::runtime_error("Singleton not instantiated");
    return init(nBoardNo);
}

} // namespace qorin
