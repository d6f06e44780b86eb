/*
 * Brings a channel's dependent settings back in line after a controlling one has changed: a listed
 * name has its current text set again or falls back to the default of the variant now selected.
 * Values go through InternalSetParamStruct_str, so a dependent's setter may arrive here again for
 * its own dependents. The thread-local nesting count, raised and lowered by NestingLevel, bounds
 * that recursion separately on each thread.
 */
#include "qorin_api/top_level_api/channels/ai_props/ai_dependent_sets.h"

#include "qorin_api/log/logging_to_uni.h"
#include "qorin_api/log/result_log.h"
#include "qorin_api/top_level_api/PropertyXML/ai_channel_members.h"
#include "qorin_api/top_level_api/PropertyXML/ai_property_names.h"
#include "qorin_api/top_level_api/PropertyXML/reference_properties.h"
#include "qorin_api/top_level_api/channels/ai_props/ai_channel_access.h"
#include "qorin_api/top_level_api/channels/ai_props/ai_prop_value_converters.h"
#include "qorin_api/top_level_api/channels/ai_props/ai_trace_items.h"
#include "qorin_api/top_level_api/updaters/ai_range_checks/find_range_prop.h"
#include "qorin_api/top_level_api/parameters/param_text/param_struct_str.h"

#include <boost/algorithm/string/predicate.hpp>

#include <algorithm>

namespace ai_dependent_sets {

constexpr int kMaxNesting = 8;
// Nested dependent sets of the request running on this thread.
thread_local int nesting = 0;

// Holds the count up for its own lifetime, so a return or an exception lowers it again. Copying is
// deleted because a copy would lower the count without having raised it.
class NestingLevel {
public:
    NestingLevel() { ++nesting; }
    ~NestingLevel() { --nesting; }
    NestingLevel(const NestingLevel&) = delete;
    NestingLevel& operator=(const NestingLevel&) = delete;
};

} // namespace ai_dependent_sets

std::string aiChannelTarget(int nBoardNo, int nChannelNo)
{
    return "BoardId" + std::to_string(nBoardNo) + "/AI" + std::to_string(nChannelNo);
}

int32_t setDependentProperty(const std::string& target, const std::string& name, const std::string& text)
{
    using namespace ai_dependent_sets;
    // Tested before the level is raised, so a refused set leaves the count alone. With kMaxNesting
    // 8, sets entered at counts 0 to 6 run and one entered at 7 is refused.
    if (nesting >= kMaxNesting - 1) {
        QORIN_LOG_ERROR("Dependent settings nested too deeply: {} {} '{}'", target, name, text);
        return ERR_INTERNAL_ERROR;
    }
    const NestingLevel level;
    return InternalSetParamStruct_str(target, name, text);
}

int32_t SetReferencedNodesToSameOrDefault(int nBoardNo, int nChannelNo, const std::string& names,
                                          const std::vector<std::string>& excluded, bool keepValue,
                                          const Prop::Property& controlling, int controllingValue,
                                          PropertyMap* modeProperties)
{
    QORIN_AI_TRACE(listV, 4);
    const std::string target = aiChannelTarget(nBoardNo, nChannelNo);
    tagBOARD_AI_CHANNEL_PROP& stored = ai_channel_access::storedChannel(nBoardNo, nChannelNo);
    for (const std::string& name : prop_util::splitReferenceList(names)) {
        if (std::any_of(excluded.begin(), excluded.end(),
                        [&name](const std::string& skip) { return boost::iequals(skip, name); }))
            continue;
        Prop::Property node;
        if (boost::iequals(name, channelpropai::airange))
            node = FindRangeProp(nBoardNo, nChannelNo, static_cast<uint32_t>(UNIT_INVALID));
        else
            prop_util::makeReferenceValueInt(node, &controlling, controllingValue, modeProperties, name.c_str());
        if (keepValue) {
            std::string text;
            logNonZero(qorinTraceScope, InternalGetParamStruct_str(target, name, text));
            const int32_t kept = setDependentProperty(target, name, text);
            // Zero and negative answers both mean the old value stays; a positive one goes on to
            // the default below.
            if (kept <= 0)
                continue;
        }
        const IDElement* byDefault = prop_util::getDefaultElement(&node);
        if (byDefault == nullptr) {
            // Writes straight into the stored record, without a setter, so no dependents of this
            // member follow.
            ResetAIChannelPropMember(stored, name);
            continue;
        }
        const ValueVariant* unit = prop_util::getAttribute(&node, "Unit");
        const std::string text =
            chprop_util::getAiPropValueText(byDefault->getValue(), unit != nullptr ? *unit : ValueVariant {}, name);
        logNonZero(qorinTraceScope, setDependentProperty(target, name, text));
    }
    return 0;
}
