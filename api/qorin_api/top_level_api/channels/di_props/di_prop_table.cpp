#include "qorin_api/top_level_api/channels/di_props/di_prop_table.h"

#include "qorin_api/model/result_codes/api_error_code.h"
#include "qorin_api/top_level_api/PropertyXML/di_enum_table.h"
#include "qorin_api/top_level_api/PropertyXML/di_property_names.h"
#include "qorin_api/top_level_api/channels/di_props/di_frame.h"
#include "qorin_api/top_level_api/channels/di_props/di_getters.h"
#include "qorin_api/top_level_api/channels/di_props/di_setters.h"
#include "qorin_api/top_level_api/parameters/channel_prop_support/text_prop_frame.h"
#include "qorin_api/top_level_api/parameters/param_text/prop_frame.h"
#include "qorin_api/top_level_api/parameters/param_text/target_types.h"

namespace di_prop_table {

using namespace channelpropdi;
using prop::field;
using R = BOARD_DI_CHANNEL_PROP;
using K = prop::Kind;
using Store = DiFamily::Store;
using Show = DiFamily::Show;

// DI properties lie in area 15.
constexpr int32_t kThresholdBase = text_prop_frame::propCodes(15, 12).base;
constexpr int32_t kReTriggerBase = text_prop_frame::propCodes(15, 13).base;
constexpr int32_t kFilterBase = text_prop_frame::propCodes(15, 16).base;
static_assert(text_prop_frame::PropCodes {kThresholdBase}.toHigh() == ERROR_DI_THRESHOLD_TO_HIGH &&
              text_prop_frame::PropCodes {kReTriggerBase}.adjusted() == WARNING_DI_RETRIGGER_ADJUSTED &&
              text_prop_frame::PropCodes {kFilterBase}.notValid() == ERROR_DI_FILTER_NOT_VALID);

// A hand-written direction: what a row cannot say.
template <class Handler>
constexpr prop::Direction own(Handler handler)
{
    return {.handler = handler};
}
constexpr prop::Direction traced(const char* trace)
{
    return {.trace = trace};
}

// The scan description of a version: the target as parsed, keywords included.
constexpr DiRow scanDescriptor(const char* name, int32_t version)
{
    return {.name = name, .selector = version, .get = {.lists = prop::Lists::Passed, .parts = true}};
}

constexpr DiRow kThreshold {.name = dithreshold,
                            .member = field<&R::Threshold>(),
                            .kind = K::Number,
                            .codes = {WARNING_DI_THRESHOLD_NOT_USED, ERROR_DI_THRESHOLD_NOT_VALID, kThresholdBase},
                            .store = Store::Limited,
                            .show = Show::Hook,
                            .text = &GetDiThresholdText,
                            .set = traced("SetChannelPropDiThreshold"),
                            .get = traced("GetChannelPropDiThreshold_Str")};

// The comparator needs the threshold above the retrigger level: a retrigger stored above it
// raises it to twice the retrigger, within its own limits, and answers the warning.
int32_t raiseThreshold(const DiCall& call, const DiRow&, int32_t result)
{
    if (result != 0)
        return result;
    BOARD_DI_CHANNEL_PROP& stored = call.stored();
    if (!(stored.ReTrigger > stored.Threshold))
        return 0;
    stored.Threshold = 2.0F * stored.ReTrigger;
    (void)DiFamily::storeLimited(kThreshold, call.boardNo(), call.itemNo(), stored.Threshold);
    return WARNING_DI_THRESHOLD_ADJUSTED;
}

constexpr std::array<DiRow, 10> kRows {{
    {.name = dimodeitem,
     .member = field<&R::Mode>(),
     .kind = K::Word,
     .words = static_cast<int32_t>(kDiKindMode),
     .show = Show::Word,
     .set = own(&SetChannelPropDiMode_Str),
     .get = traced("GetChannelPropDiMode_Str")},
    {.name = diused,
     .kind = K::Word,
     .words = static_cast<int32_t>(kDiKindSwitch),
     .codes = {.notValid = ERROR_DI_USED_NOT_VALID},
     .flags = {.channelNode = true, .refusedWhileAcquiring = true},
     .store = Store::Used,
     .show = Show::Used,
     .set = traced("SetChannelPropDiUsed_Str"),
     .get = traced("GetChannelPropDiUsed_Str")},
    {.name = didirection,
     .member = field<&R::Direction>(),
     .kind = K::Word,
     .words = static_cast<int32_t>(kDiKindDirection),
     .codes = {WARNING_DI_DIRECTION_NOT_USED, ERROR_DI_DIRECTION_NOT_VALID},
     .flags = {.refusedWhileAcquiring = true},
     .store = Store::Listed,
     .show = Show::Word,
     .set = traced("SetChannelPropDiDirection"),
     .get = traced("GetChannelPropDiDirection_Str")},
    kThreshold,
    {.name = diretrigger,
     .member = field<&R::ReTrigger>(),
     .kind = K::Number,
     .codes = {WARNING_DI_RETRIGGER_NOT_USED, ERROR_DI_RETRIGGER_NOT_VALID, kReTriggerBase},
     .store = Store::Limited,
     .show = Show::Number,
     .onSet = &raiseThreshold,
     .set = traced("SetChannelPropDiReTrigger"),
     .get = traced("GetChannelPropDiReTrigger_Str")},
    {.name = difilter,
     .member = field<&R::Filter>(),
     .kind = K::Number,
     .codes = {WARNING_DI_FILTER_NOT_USED, ERROR_DI_FILTER_NOT_VALID, kFilterBase},
     .store = Store::Limited,
     .show = Show::Number,
     .set = traced("SetChannelPropDiFilter"),
     .get = traced("GetChannelPropDiFilter_Str")},
    {.name = disampleratedivider,
     .member = field<&R::sampleRateDivider>(),
     .kind = K::Integer,
     .codes = {WARNING_DI_SAMPLERATEDIVIDER_NOT_USED, ERROR_DI_SAMPLERATEDIVIDER_NOT_VALID},
     .store = Store::Record,
     .show = Show::Number,
     .apply = &SetChannelPropDiSampleRateDivider,
     .get = traced("GetChannelPropDiSampleRateDivider_Str")},
    scanDescriptor(discandescriptor, 1),
    scanDescriptor(discandescriptor_v2, 2),
    scanDescriptor(discandescriptor_v3, 3),
}};

} // namespace di_prop_table

constinit const std::array<PropHandlerEntry, 11> DiPropTable = prop::handlerEntries<DiFamily, di_prop_table::kRows>();

void registerDiPropTables()
{
    setPropHandlerTable(kTargetDiChannel, DiPropTable);
}
