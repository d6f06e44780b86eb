/*
 * Writes and reads the threshold and retrigger level of a counter's signal source as absolute
 * values with a unit, while the stored level is a percentage of the source's full scale. A target
 * path yields a board and a signal name, the name finds a node in the board's property document,
 * and the node's child property holds the range expressions, evaluated with the board's settings.
 * IfTriggerLevelTraits supplies the child name, the stored level and the result codes, so one
 * setter and one getter serve both levels. The two rows at the end become the handler table.
 */
#include "qorin_api/top_level_api/channels/cnt_props/cnt_signal_sources.h"

#include "qorin_api/model/result_codes/api_error_code.h"
#include "qorin_api/top_level_api/PropertyXML/cnt_property_names.h"
#include "qorin_api/top_level_api/parameters/api_props/availability_checker.h"
#include "qorin_api/top_level_api/parameters/api_props/calculated_limits.h"
#include "qorin_api/top_level_api/parameters/param_text/param_struct_str.h"
#include "qorin_api/top_level_api/parameters/param_text/prop_call.h"
#include "qorin_api/top_level_api/parameters/param_text/prop_frame.h"
#include "qorin_api/top_level_api/channels/cnt_props/cnt_channel_access.h"
#include "qorin_api/top_level_api/channels/cnt_props/signal_source_frame.h"
#include "qorin_api/top_level_api/updaters/param_update_channels/cnt_trigger_levels.h"
#include "qorin_api/units/scalar_text.h"

#include <fmt/format.h>
#include <strings.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace cnt_signal_sources {

constexpr int32_t kAnyCategory = static_cast<int32_t>(0xFFFF0000u);
constexpr Scalar kNoLimit {0.0F, UNIT_INVALID};

// The non-empty pieces between "/".
std::vector<std::string> SplitTargetPath(const std::string& text)
{
    std::vector<std::string> pieces;
    size_t begin = 0;
    while (begin <= text.size()) {
        // Without a further "/" find gives npos, which min cuts to the text's length, so the last
        // piece is taken and begin then passes the end. "a//b" gives "a" and "b", and an empty
        // text gives no pieces.
        const size_t slash = std::min(text.find('/', begin), text.size());
        if (slash > begin)
            pieces.push_back(text.substr(begin, slash - begin));
        begin = slash + 1;
    }
    return pieces;
}

// The level truncated toward zero, as the special codes are compared; 0 for a level no integer
// holds.
int64_t levelCode(float level)
{
    // The bound lies below the int64 limit of about 9.2e18, so the cast is always defined. NaN
    // fails the comparison and gives 0 as well.
    return std::fabs(level) < 4.0e18F ? static_cast<int64_t>(level) : 0;
}

bool isSpecialLevel(float level)
{
    const int64_t code = levelCode(level);
    // The three literal codes are multiples of 128, the float spacing just below 2^31, so a float
    // holds them exactly and comparing with == is sound.
    return code == 0x7FFFF200 || code == 0x7FFFF400 || code == 0x7FFFF800 || code == kParamNotUsed;
}

bool isCalculatedProperty(const Prop::Property& level)
{
    // Only the attribute's presence counts, in any letter case; its value is not read.
    for (const auto& attribute : level.getAttributes())
        if (::strcasecmp(attribute.first.c_str(), "Calculated") == 0)
            return true;
    return false;
}

Prop::Property copyChildProperty(const Prop::Mode& node, const char* name)
{
    const PropertyMap& children = node.getProperties();
    const auto found = children.find(name);
    // Returned by value, so an absent child can be answered with an empty property. That one has
    // no "Calculated" attribute, and the setter then refuses it as not valid.
    return found != children.end() ? found->second : Prop::Property {};
}

std::string settingTarget(int32_t nBoardNo, const SettingInfo& setting)
{
    return setting.Path.empty() ? fmt::format("BoardID{}/{}", nBoardNo, setting.Type)
                                : fmt::format("BoardID{}/{}/{}", nBoardNo, setting.Type, setting.Path);
}

// The unit the limits are given in. The variables are read in their setting's unit, so the
// limits are numbers in the first setting's unit; a setting that asks for the stored number
// ("NoUnit") gives the unit of the board's answer. Limits without variables are numbers in the
// level's "Unit".
int32_t limitUnit(int32_t nBoardNo, const Prop::Property& level)
{
    if (level.getSettings().empty()) {
        // An absent or unknown "Unit" falls back to UNIT_PLAIN, so limits without variables always
        // get a usable unit.
        const ValueVariant* unit = level.getAttributes().find("Unit");
        const int32_t code = unit != nullptr ? unitCodeFromName(unit->toString()) : UNIT_INVALID;
        return code != UNIT_INVALID ? code : UNIT_PLAIN;
    }
    const SettingInfo& first = level.getSettings().begin()->second;
    if (const int32_t code = unitCodeFromName(first.Unit); code != UNIT_INVALID)
        return code;
    std::string answer;
    // The setting is read from the board just to learn its unit; the number in the answer is
    // dropped.
    if (InternalGetParamStruct_str(settingTarget(nBoardNo, first), first.Item, answer) != 0)
        return UNIT_INVALID;
    return parseScalar(answer.c_str(), nullptr).unit;
}

// The full scale of a level, or two invalid Scalars for a level that is not "Calculated".
std::pair<Scalar, Scalar> fullScale(int32_t nBoardNo, const Prop::Property& level)
{
    if (!isCalculatedProperty(level))
        return {kNoLimit, kNoLimit};
    return DeriveTriggerLevelLimits(nBoardNo, "FullScaleMin", "FullScaleMax", level);
}

} // namespace cnt_signal_sources

using namespace cnt_signal_sources;

bool ParseSignalSourceTarget(const TargetPart& target, const TargetPart& item, SignalSourceTarget* out)
{
    // The path needs at least two pieces, and the second is the signal name. On false, out is left
    // untouched.
    std::vector<std::string> pieces = SplitTargetPath(item.written);
    if (pieces.size() < 2)
        return false;
    // A trailing number was parsed off the written name and is put back here: "X/Sig" with number
    // 3 gives "Sig3". With more than two pieces the second is taken as it stands.
    if (pieces.size() == 2 && item.nNo != -1)
        pieces[1] += std::to_string(item.nNo);
    out->board = target.nNo;
    out->signal = pieces[1];
    return true;
}

const Prop::Mode* FindSignalSourceNode(int32_t nBoardNo, const std::string& signalName)
{
    Prop::Board* board = PropCall(nBoardNo).document();
    if (board == nullptr)
        return nullptr;
    // The signal sources are searched first, so they win over a board level node of the same name.
    // The pointer returned refers into the board's document and must not outlive it.
    for (const ModeMap* nodes : {&board->getSignalSources()->getModes(), &*board->getBoardLevel()}) {
        if (const auto found = nodes->find(signalName); found != nodes->end())
            return &found->second;
    }
    return nullptr;
}

std::pair<Scalar, Scalar> DeriveTriggerLevelLimits(int32_t nBoardNo, const char* minAttribute,
                                                   const char* maxAttribute, const Prop::Property& level)
{
    const ValueVariant* minText = level.getAttributes().find(minAttribute);
    const ValueVariant* maxText = level.getAttributes().find(maxAttribute);
    if (minText == nullptr || maxText == nullptr)
        return {kNoLimit, kNoLimit};
    const std::string minExpression = minText->toString();
    const std::string maxExpression = maxText->toString();
    // Both expressions collect into one map, so the checker gets the variables of either before
    // anything is evaluated.
    SettingMap referenced;
    CollectReferencedSettings(level.getSettings(), referenced, minExpression);
    CollectReferencedSettings(level.getSettings(), referenced, maxExpression);
    AvailabilityChecker checker;
    checker.setVariables(referenced, nBoardNo);
    const int32_t unit = limitUnit(nBoardNo, level);
    const Scalar min {static_cast<float>(checker.evaluate(minExpression)), unit};
    const Scalar max {static_cast<float>(checker.evaluate(maxExpression)), unit};
    // An expression pair can come out reversed, for example when a setting is negative: 10 and -10
    // are returned as -10 and 10. Callers rely on this order for clamping and for a span that is
    // not negative.
    if (min > max)
        return {max, min};
    return {min, max};
}

int32_t SetSignalSourceTriggerLevel(IfTriggerLevelTraits& traits, int32_t nBoardNo, const std::string& signalName,
                                    const char* value)
{
    const Prop::Mode* node = FindSignalSourceNode(nBoardNo, signalName);
    if (node == nullptr)
        return ERR_TARGET_UNKNOWN;
    // A level marked as not used stays so: the request is answered with the warning before its
    // text is even parsed.
    if (levelCode(traits.getLevel()) == kParamNotUsed)
        return traits.notUsedResult();
    const Prop::Property level = copyChildProperty(*node, traits.name());
    if (!isCalculatedProperty(level))
        return traits.notValidResult();
    // Two ranges are at work: ProgMin and ProgMax bound what may be requested, FullScaleMin and
    // FullScaleMax are the 0 % and 100 % of the stored number.
    const auto [lo, hi] = DeriveTriggerLevelLimits(nBoardNo, "ProgMin", "ProgMax", level);
    const auto [fsMin, fsMax] = DeriveTriggerLevelLimits(nBoardNo, "FullScaleMin", "FullScaleMax", level);
    const Scalar requested = parseScalar(value, nullptr);
    // A NaN request would fail both comparisons of the clamp and pass through unchanged, so it is
    // refused here. Up to this point and through the checks below, the stored level is untouched.
    if (!requested.isValid() || !requested.hasKind(lo.unit) || !std::isfinite(requested.value))
        return traits.notValidResult();
    // A limit that cannot be evaluated would let any value through and store NaN.
    if (!std::isfinite(lo.value) || !std::isfinite(hi.value))
        return traits.notValidResult();
    const Scalar clamped = requested < lo ? lo : (hi < requested ? hi : requested);
    const Scalar span = fsMax - fsMin;
    if (!std::isfinite(span.value) || !std::isfinite(fsMin.value))
        return traits.notValidResult();
    // An empty full scale would mean dividing by zero, so the level becomes 0.
    if (span.value == 0.0F) {
        traits.setLevel(0.0F);
    } else {
        // With a full scale of -10 V to 10 V, a request of 5 V gives an offset of 15 V over a span
        // of 20 V and stores 75.
        const Scalar offset = clamped.convertTo(span.unit) - fsMin;
        traits.setLevel(offset.value / span.value * 100.0F);
    }
    // A clamped value is stored all the same and answered with the adjusted warning. If ProgMax is
    // 8 V, a request of 9 V stores 90 on that scale.
    return clamped != requested ? traits.adjustedResult() : ERR_NONE;
}

int32_t GetSignalSourceTriggerLevel(IfTriggerLevelTraits& traits, int32_t nBoardNo, const std::string& signalName,
                                    const std::string& request, std::string& out)
{
    // Special codes are not percentages and must not be scaled. They are answered before the node
    // is looked up, so this works for an unknown signal name too.
    if (isSpecialLevel(traits.getLevel())) {
        out = FormatCntPropValue(kAnyCategory, traits.getLevel());
        return 0;
    }
    const Prop::Mode* node = FindSignalSourceNode(nBoardNo, signalName);
    if (node == nullptr)
        return ERR_TARGET_UNKNOWN;
    const auto [fsMin, fsMax] = fullScale(nBoardNo, copyChildProperty(*node, traits.name()));
    Scalar span = fsMax - fsMin;
    if (fsMax.isValid())
        span = span.convertTo(fsMax.unit);
    // The reverse of the setter's scaling: 75 on -10 V to 10 V gives -10 + 20 * 0.75 = 5 V.
    const Scalar absolute = fsMin + span * (traits.getLevel() / 100.0F);
    // The bare property name answers the value with its unit. Any other request must carry a unit
    // annotation and gets the converted number alone; a refused one returns its code and leaves
    // out as it was.
    if (::strcasecmp(request.c_str(), traits.name()) == 0) {
        out = formatScalar(absolute);
        return 0;
    }
    float converted = 0.0F;
    if (const int32_t refused = parseAsUnitAnnotation(traits.name(), request.c_str(), absolute, &converted);
        refused != 0)
        return refused;
    out = FormatCntPropValue(kAnyCategory, converted);
    return 0;
}

namespace cnt_signal_sources {

using prop::field;

// Counter properties lie in area 13.
constexpr int32_t kThresholdBase = text_prop_frame::propCodes(13, cnt_channel_access::kItemThreshold).base;
constexpr int32_t kReTriggerBase = text_prop_frame::propCodes(13, cnt_channel_access::kItemReTrigger).base;
// The rows carry just a base, from which the result codes are derived. These checks stop the build
// if a derived code no longer equals the public constant of the same meaning.
static_assert(text_prop_frame::PropCodes {kThresholdBase}.notUsed() == WARNING_CNT_THRESHOLD_NOT_USED &&
              text_prop_frame::PropCodes {kThresholdBase}.notValid() == ERROR_CNT_THRESHOLD_NOT_VALID &&
              text_prop_frame::PropCodes {kThresholdBase}.adjusted() == WARNING_CNT_THRESHOLD_ADJUSTED &&
              text_prop_frame::PropCodes {kReTriggerBase}.notUsed() == WARNING_CNT_RETRIGGER_NOT_USED &&
              text_prop_frame::PropCodes {kReTriggerBase}.notValid() == ERROR_CNT_RETRIGGER_NOT_VALID &&
              text_prop_frame::PropCodes {kReTriggerBase}.adjusted() == WARNING_CNT_RETRIGGER_ADJUSTED);

// A level of the signal: every name the row's begins ("threshold[asUnit(mV)]"), the boards of
// a group one at a time, the item's path as written; the setter traces under its own name.
constexpr SignalSourceRow level(const char* name, const char* node, prop::Access<QorinTriggerLevel, float> member,
                                int32_t base, const char* setter)
{
    // One direction object is used for set and get, so both treat the target's lists and path
    // alike.
    constexpr prop::Direction kParts {.lists = prop::Lists::ItemPassed, .parts = true};
    return {.name = name,
            .prefix = true,
            .node = node,
            .member = member,
            .kind = prop::Kind::Number,
            .codes = {.base = base},
            .trace = setter,
            .set = kParts,
            .get = kParts};
}

// The member decides which half of the QorinTriggerLevel pair a row works on: first is the
// threshold, second the retrigger level. Swapping them would compile, as both are floats.
constexpr std::array<SignalSourceRow, 2> kRows {{
    level(cntprop::threshold, cntelement::Threshold, field<&QorinTriggerLevel::first>(), kThresholdBase,
          "SetCounterSignalSourceThreshold_Str"),
    level(cntprop::retrigger, cntelement::ReTrigger, field<&QorinTriggerLevel::second>(), kReTriggerBase,
          "SetCounterSignalSourceRetrigger_Str"),
}};

} // namespace cnt_signal_sources

// constinit makes the compiler reject any run-time initialization, so the table is complete before
// other static objects are constructed. Its size is one more than the number of rows and must
// follow kRows.
constinit const std::array<PropHandlerEntry, 3> CounterSignalSourcePropTable =
    prop::handlerEntries<SignalSourceFamily, cnt_signal_sources::kRows>();

void registerCounterSignalSourcePropTable()
{
    // The registry is handed the table under target type 4, so the signal source properties are
    // found there once this has run.
    setPropHandlerTable(4, CounterSignalSourcePropTable);
}
