#include "qorin_api/top_level_api/channels/ai_props/ai_fir_length_setter.h"

#include "qorin_api/top_level_api/PropertyXML/ai_enum_dictionary.h"
#include "qorin_api/top_level_api/PropertyXML/ai_property_names.h"
#include "qorin_api/top_level_api/channels/ai_mode_engine/generic_setter.h"
#include "qorin_api/top_level_api/channels/ai_props/ai_frame.h"

#include <cstdio>

int32_t SetChannelPropAiFIRTapsLength_Str(int32_t nBoardNo, int32_t nChannelNo, const std::string& value)
{
    constexpr int32_t kFirBase = 124810;
    uint32_t& member = AiCall(nBoardNo, nChannelNo).stored().firfilter_length;
    auto length = static_cast<uint32_t>(GetAIEnumValue(value.c_str(), kAiKindAny));
    int number = 0;
    if (length == SYMBOL_PARAM_NOT_KNOWN) {
        if (std::sscanf(value.c_str(), "%d", &number) != 1) {
            member = 0;
            return kFirBase + 1;
        }
        length = static_cast<uint32_t>(number);
    }
    uint32_t work = 0;
    const int32_t result = setChannelPropGenericDependentNode(nBoardNo, nChannelNo, channelpropai::aifirfilter_length,
                                                              &length, &work, kFirBase);
    member = work;
    return result;
}
