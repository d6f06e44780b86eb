#include "qorin_api/top_level_api/channels/cnt_props/signal_source_frame.h"

#include "qorin_api/log/api_trace.h"
#include "qorin_api/model/result_codes/api_error_code.h"
#include "qorin_api/top_level_api/channels/cnt_props/cnt_signal_sources.h"
#include "qorin_api/top_level_api/parameters/channel_prop_support/text_prop_frame.h"

namespace signal_source_frame {

// The level a row names, in the target signal's stored pair.
class RowLevel final : public IfTriggerLevelTraits {
public:
    RowLevel(const SignalSourceRow& row, QorinTriggerLevel& pair) : row_(row), pair_(pair) {}
    const char* name() const override { return row_.nodeName(); }
    float getLevel() const override { return level(); }
    void setLevel(float percent) override { level() = percent; }
    int32_t notUsedResult() const override { return codes().notUsed(); }
    int32_t notValidResult() const override { return codes().notValid(); }
    int32_t adjustedResult() const override { return codes().adjusted(); }

private:
    float& level() const { return std::get<prop::Access<QorinTriggerLevel, float>>(row_.member)(pair_); }
    text_prop_frame::PropCodes codes() const { return {row_.codes.base}; }

    const SignalSourceRow& row_;
    QorinTriggerLevel& pair_;
};

// The step with the row's level of the target's signal, its board and its name; the refusal
// when the target names none.
template <class Step>
int32_t withLevel(const SignalSourceRow& row, const TargetPart& target, const TargetPart& item, Step step)
{
    if (target.nNo == TARGET_BOARD_ALL)
        return ERR_INVALID_BOARD_NO;
    SignalSourceTarget signal;
    if (!ParseSignalSourceTarget(target, item, &signal))
        return ERR_TARGET_UNKNOWN;
    QorinDeviceRecord* record = deviceRecord(signal.board);
    if (record == nullptr)
        return ERR_INVALID_BOARD_NO;
    const auto found = record->m_trigger_levels.find(signal.signal);
    if (found == record->m_trigger_levels.end())
        return ERR_TARGET_UNKNOWN;
    RowLevel level(row, found->second);
    return step(level, signal);
}

} // namespace signal_source_frame

using namespace signal_source_frame;

int32_t SignalSourceFamily::setParts(const SignalSourceRow& row, const TargetPart& board, const TargetPart& item,
                                     const std::string&, const std::string& text)
{
    auto qorinTraceScope =
        uni::log::makeTraceScope(row.traceLevel != 0 ? row.traceLevel : 4, 0,
                                 uni::log::SourceLocation {__FILE__, __LINE__, row.trace}, "");
    return withLevel(row, board, item, [&](RowLevel& level, const SignalSourceTarget& signal) {
        return SetSignalSourceTriggerLevel(level, signal.board, signal.signal, text.c_str());
    });
}

int32_t SignalSourceFamily::getParts(const SignalSourceRow& row, const TargetPart& board, const TargetPart& item,
                                     const std::string& name, std::string& out)
{
    return withLevel(row, board, item, [&](RowLevel& level, const SignalSourceTarget& signal) {
        return GetSignalSourceTriggerLevel(level, signal.board, signal.signal, name, out);
    });
}
