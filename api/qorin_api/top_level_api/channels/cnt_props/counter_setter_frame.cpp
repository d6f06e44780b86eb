#include "qorin_api/top_level_api/channels/cnt_props/counter_setter_frame.h"

#include "qorin_api/top_level_api/channels/cnt_props/cnt_defaults_list.h"
#include "qorin_api/top_level_api/updaters/param_update_channels/cnt_trigger_levels.h"

namespace counter_setter_frame {

using text_prop_frame::kNotUsedFloat;

const Prop::Property* nodeOf(const CounterKind& k, int32_t nBoardNo, int32_t nChannelNo, const char* element,
                             bool ofChannel)
{
    const Prop::Property* node =
        ofChannel ? channelNode(k, nBoardNo, nChannelNo, element) : modeNode(k, nBoardNo, nChannelNo, element);
    if (node == nullptr)
        QORIN_LOG_ERROR("Mode not found");
    return node;
}

bool listed(const Prop::Property& node, int32_t value)
{
    return prop_util::findElementIndex(node.getElements(), ValueVariant(static_cast<uint32_t>(value))) >= 0;
}

int limitValue(uint8_t& changed, float& field, bool roundDown, const Prop::Property& limits,
               const Prop::Property& node, float value)
{
    const int clamped = ClampToProgLimits(&changed, &field, limits, value);
    if (clamped != kLimitNoRange)
        return clamped;
    return roundDown ? AdjustFloatToLower(&changed, &field, value, node, 0U)
                     : AdjustFloatToHigher(&changed, &field, value, node);
}

namespace {

// A level's limits through the kind's record.
int limitFloat(const CounterKind& k, const FloatMember& m, int32_t nBoardNo, int32_t nChannelNo,
               const Prop::Property& limits, const Prop::Property& node, float value)
{
    return limitValue(changeFlag(k, nBoardNo, nChannelNo), storedChannel(k, nBoardNo, nChannelNo).*m.field,
                      m.roundDown, limits, node, value);
}

// A level of the main input, limited by the mode's node (whose limits may name the AI range
// for counters). True when the level was stored as asked or rounded to an element: *answer
// stands unless the two levels couple. False: *answer is final.
bool setLevel(const CounterKind& k, const FloatMember& m, int32_t nBoardNo, int32_t nChannelNo, float value,
              int32_t* answer)
{
    if (const int32_t refused = checkAddress(k, nBoardNo, nChannelNo); refused != 0) {
        *answer = refused;
        return false;
    }
    const Prop::Property* node = nodeOf(k, nBoardNo, nChannelNo, m.element, false);
    if (node == nullptr) {
        *answer = ERR_INTERNAL_ERROR;
        return false;
    }
    int limited = 0;
    if (k.aiRangeLimits) {
        const Prop::Property limits = CopyWithAIRangeLimits(nBoardNo, nChannelNo, node);
        limited = limitFloat(k, m, nBoardNo, nChannelNo, limits, *node, value);
    } else {
        limited = limitFloat(k, m, nBoardNo, nChannelNo, *node, *node, value);
    }
    *answer = text_prop_frame::mapLimitResult(limited, codes(k, m.item));
    return limited == kLimitOk || limited == kLimitAdjusted;
}

} // namespace

int32_t setFloatText(const CounterKind& k, const FloatMember& m, int32_t nBoardNo, int32_t nChannelNo,
                     const std::string& text, CounterSetter setter)
{
    if (const int32_t refused = checkAddress(k, nBoardNo, nChannelNo); refused != 0)
        return refused;
    if (storedChannel(k, nBoardNo, nChannelNo).*m.field == kNotUsedFloat)
        return codes(k, m.item).notUsed();
    // A value in the unit of the current mode's property; the setter reports a missing one.
    const Prop::Property* node = modeNode(k, nBoardNo, nChannelNo, m.element);
    Record requested {};
    if (!text_prop_frame::floatFromText(text.c_str(), k.toCode, &(requested.*m.field),
                                        node != nullptr ? prop_util::unitOf(*node) : UNIT_INVALID))
        return codes(k, m.item).notValid();
    return setter(nBoardNo, nChannelNo, requested);
}

// The re-arm level must stay below the trigger level. A trigger level at or below it moves the
// re-arm level to half the trigger level (twice a negative one); a re-arm level above it moves
// the trigger level to twice the re-arm level (half a negative one), unless the re-arm level
// was rounded to an element. The moved level's own answer is not passed on.
int32_t setCoupledLevel(const CounterKind& k, bool threshold, int32_t nBoardNo, int32_t nChannelNo, float value)
{
    int32_t result = 0;
    if (!setLevel(k, threshold ? kThreshold : kReTrigger, nBoardNo, nChannelNo, value, &result))
        return result;
    if (!threshold && result != 0)
        return result;
    const Record& stored = storedChannel(k, nBoardNo, nChannelNo);
    if (!(stored.ReTrigger > stored.Threshold))
        return result;
    Record moved {};
    if (threshold) {
        moved.ReTrigger = stored.Threshold < 0.0F ? stored.Threshold * 2.0F : stored.Threshold * 0.5F;
        (void)k.setReTrigger(nBoardNo, nChannelNo, moved);
        return codes(k, kItemReTrigger).adjusted();
    }
    moved.Threshold = stored.ReTrigger < 0.0F ? stored.ReTrigger * 0.5F : stored.ReTrigger * 2.0F;
    (void)k.setThreshold(nBoardNo, nChannelNo, moved);
    return codes(k, kItemThreshold).adjusted();
}

namespace {

constexpr int32_t kModeCategory = 0x10000;

void logInvalidKind(ValueVariant::Kind kind)
{
    QORIN_LOG_DEBUG("ZAVUZ: Invalid Conversion Type  uint32 vv.GetValueType() = 0x{:08X},", static_cast<uint32_t>(kind));
}

// A setting from the mode's default: DW and F converted to the field's type; a value with a
// unit leaves the setting; a missing default or another kind marks it unused.
void loadDefault(const PropertyMap& mode, const CntDefault& entry, Record& stored)
{
    const ValueVariant value = prop_util::getDefaultValue(mode, entry.element);
    switch (value.kind()) {
    case ValueVariant::DW:
        if (entry.intField != nullptr)
            stored.*entry.intField = static_cast<int32_t>(value.getDW());
        else
            stored.*entry.floatField = static_cast<float>(value.getDW());
        return;
    case ValueVariant::F:
        if (entry.intField != nullptr)
            stored.*entry.intField = static_cast<int32_t>(value.toDW());
        else
            stored.*entry.floatField = value.getF();
        return;
    case ValueVariant::Scalar: return;
    case ValueVariant::None: break;
    default: logInvalidKind(value.kind());
    }
    if (entry.intField != nullptr)
        stored.*entry.intField = kParamNotUsed;
    else
        stored.*entry.floatField = text_prop_frame::kNotUsedFloat;
}

void loadChannelDefault(const PropertyMap* channel, const char* name, int32_t& field)
{
    if (channel == nullptr)
        return;
    const ValueVariant value = prop_util::getDefaultValue(*channel, name);
    if (!value.isNone())
        field = static_cast<int32_t>(value.toDW());
}

} // namespace

int32_t selectMode(const CounterKind& k, int32_t nBoardNo, int32_t nChannelNo, const Record& requested,
                   CounterSetter loadDefaults)
{
    const char* name = k.toWord(requested.Mode, kModeCategory);
    if (prop_util::getChannelModeProperties(properties(nBoardNo), nChannelNo, k.channelType, name) == nullptr)
        return ERROR_CNT_MODE_NOT_VALID;
    // A document may describe more channels than the handlers serve.
    if (const int32_t refused = checkAddress(k, nBoardNo, nChannelNo); refused != 0)
        return refused;
    const int32_t previous = storedChannel(k, nBoardNo, nChannelNo).Mode;
    if (loadDefaults(nBoardNo, nChannelNo, requested) == 0 && storedChannel(k, nBoardNo, nChannelNo).Mode != previous)
        changeFlag(k, nBoardNo, nChannelNo) = 1;
    return 0;
}

int32_t selectModeText(const CounterKind& k, int32_t nBoardNo, int32_t nChannelNo, const std::string& text,
                       CounterSetter setMode)
{
    Record requested {};
    requested.Mode = static_cast<int32_t>(k.toCode(text.c_str(), kModeCategory));
    return setMode(nBoardNo, nChannelNo, requested);
}

int32_t loadModeDefaults(const CounterKind& k, int32_t nBoardNo, int32_t nChannelNo, const Record& requested)
{
    Prop::Board* document = properties(nBoardNo);
    const char* name = k.toWord(requested.Mode, kModeCategory);
    const PropertyMap* mode = prop_util::getChannelModeProperties(document, nChannelNo, k.channelType, name);
    if (mode == nullptr) {
        QORIN_LOG_ERROR("Mode not found");
        return -1;
    }
    if (const int32_t refused = checkAddress(k, nBoardNo, nChannelNo); refused != 0)
        return refused;
    Record& stored = storedChannel(k, nBoardNo, nChannelNo);
    stored.Mode = requested.Mode;
    for (const CntDefault& entry : kCntDefaults)
        if (entry.element != nullptr)
            loadDefault(*mode, entry, stored);
    const PropertyMap* channel = prop_util::getChannelProperties(document, nChannelNo, k.channelType);
    loadChannelDefault(channel, cntelement::Mode_Sub, stored.Mode_Sub);
    loadChannelDefault(channel, cntelement::Source_Sub, stored.Source_Sub);
    changeFlag(k, nBoardNo, nChannelNo) = 1;
    return 0;
}

} // namespace counter_setter_frame
