/*
 * Checks a requested AI channel value against the property node of the channel's current mode and
 * stores it in the caller's field. The first stage finds the node by name, tries its listed
 * elements and then clamps to its limits. The dependent stage runs the first one and, if that does
 * not answer 0, builds a node from the property that refers to this one and checks again. Both
 * read the mode from the board's device record and raise the channel's change flag there. Results
 * are built on `errorBase`: negative for an unused field or a clamped value, positive for a unit
 * that does not fit.
 */
#include "qorin_api/top_level_api/channels/ai_mode_engine/generic_setter.h"

#include "qorin_api/log/api_trace.h"
#include "qorin_api/log/logging_to_uni.h"
#include "qorin_api/low_level_api/board/qorin_board.h"
#include "qorin_api/low_level_api/device_table.h"
#include "qorin_api/top_level_api/PropertyXML/ai_channel_members.h"
#include "qorin_api/model/property_tree/prop_util.h"
#include "qorin_api/top_level_api/PropertyXML/reference_properties.h"
#include "qorin_api/top_level_api/parameters/channel_prop_support/channel_mode_name.h"
#include "qorin_api/top_level_api/parameters/channel_prop_support/channel_prop_support.h"
#include "qorin_api/model/result_codes/api_error_code.h"
#include "qorin_api/top_level_api/parameters/param_text/prop_call.h"

#include <optional>
#include <sstream>

namespace generic_setter {

using TraceScope = uni::log::ApiTraceScope<uni::log::FormatItem<int>, uni::log::FormatItem<int>>;

// The braced return builds the scope directly in the caller's variable, so it lasts until the
// public function returns. The caller passes `where`, so the trace entry carries the place of that
// function and not of this helper.
TraceScope openTrace(const uni::log::SourceLocation& where, int nBoardNo, int nChannelNo)
{
    return {3, 0, where, uni::log::TraceItemsTag {}, uni::log::intItem(" int nBoardNo = %d,", nBoardNo),
            uni::log::intItem(" int nChannelNo = %d,", nChannelNo)};
}

// 2^31 - 1024. Floats of this size are 128 apart, so the number has an exact float form and the
// comparisons below may use ==.
constexpr uint32_t kNotUsedCode = 0x7ffffc00;
constexpr float kNotUsedFloat = 2147482624.0F; // the float of kNotUsedCode

bool isNotUsed(uint32_t value)
{
    return value == kNotUsedCode;
}
bool isNotUsed(float value)
{
    return value == kNotUsedFloat;
}
// The unit plays no part: a field is unused by its number alone.
bool isNotUsed(const Scalar& value)
{
    return value.value == kNotUsedFloat;
}

// Above 2^24 the float can no longer hold each integer: 16777217 becomes 16777216. This touches
// only the comparison with the limits, since a value within them is stored from the original.
float asFloat(uint32_t value)
{
    return static_cast<float>(value);
}
float asFloat(float value)
{
    return value;
}
float asFloat(const Scalar& value)
{
    return value.value;
}

// The clamped number in the destination's form: an integer truncated toward zero, a Scalar
// with the value's unit (the node's, once converted).
uint32_t clampedAs(float clamped, uint32_t)
{
    // 7.9 is stored as 7. The unnamed second parameter serves only to select the overload by the
    // destination's type.
    return static_cast<uint32_t>(clamped);
}
float clampedAs(float clamped, float)
{
    return clamped;
}
Scalar clampedAs(float clamped, const Scalar& requested)
{
    return {clamped, requested.unit};
}

// A reference into the device record, so writing to it marks the channel at once. It needs a board
// that has a record and a channel within it.
uint8_t& changeFlag(int nBoardNo, int nChannelNo)
{
    return deviceRecord(nBoardNo)->m_ai_update[static_cast<size_t>(nChannelNo)].changed;
}

tagBOARD_AI_CHANNEL_PROP& storedChannel(int nBoardNo, int nChannelNo)
{
    return deviceRecord(nBoardNo)->m_ai_channels[static_cast<size_t>(nChannelNo)];
}

// Read from the record on each call, so a mode change made earlier decides which node is found
// next.
const char* modeName(int nBoardNo, int nChannelNo)
{
    return GetChannelModeName(deviceRecord(nBoardNo), nChannelNo, PropChannelAI);
}

// A Scalar in the node's unit: compared with the node's elements and limits and stored so.
// nullopt when the node has no real unit or the value's unit is of another kind.
std::optional<Scalar> inNodeUnit(const Scalar& value, const Prop::Property* node)
{
    // The zero Scalar serves only to ask whether the unit code is a real one. Both tests come
    // before the conversion, which needs two units of the same kind.
    const int32_t unit = getPropertyUnitCode(node);
    if (!Scalar {0.0F, unit}.isValid() || !value.hasKind(unit))
        return std::nullopt;
    return value.convertTo(unit);
}

template <class T>
bool isListed(const T& value, const Prop::Property& node)
{
    return prop_util::findElementIndex(node.getElements(), ValueVariant(value)) >= 0;
}
// Chosen over the template for a Scalar, whose match against the elements has its own helper. The
// value must already be in the node's unit.
bool isListed(const Scalar& value, const Prop::Property& node)
{
    return prop_util::listsScalar(node.getElements(), value);
}

// An element equal to the value: stored with the flag raised, even when nothing changes.
template <class T>
bool storeListed(const T& value, T* destination, const Prop::Property& node, uint8_t& flag)
{
    // A value that is not listed leaves both the flag and the destination untouched, so the caller
    // can go on to the limits.
    if (!isListed(value, node))
        return false;
    flag = 1;
    *destination = value;
    return true;
}

// Stores the value, or the limit it passed, and reports which. With an `errorBase` of 100, a value
// that is too high returns -102 and one that is too low -103, and in both cases the clamped number
// has been stored. A negative result therefore does not mean that the field kept its old content.
template <class T>
int applyLimits(uint8_t* limitsFound, const T* value, T* destination, int errorBase, const Prop::Property& node)
{
    float clamped = 0.0F;
    const int r = ClampToProgLimits(limitsFound, &clamped, node, asFloat(*value));
    switch (r) {
    case kLimitOk:
        *destination = *value;
        return 0;
    case kLimitTooHigh:
        *destination = clampedAs(clamped, *value);
        return -(errorBase + 2);
    case kLimitTooLow:
        *destination = clampedAs(clamped, *value);
        return -(errorBase + 3);
    default:
        return 0;
    }
}

// Not-used test, element check, clamp.
template <class T>
int checkAndStore(int nBoardNo, int nChannelNo, const T* value, T* destination, int errorBase,
                  const Prop::Property& node)
{
    // The test is on the field's present content, not on the request: a field marked as unused
    // stays that way until something else gives it a value.
    if (isNotUsed(*destination))
        return -errorBase;
    uint8_t& flag = changeFlag(nBoardNo, nChannelNo);
    if (storeListed(*value, destination, node, flag))
        return 0;
    // Collected in a byte of its own, so the change flag can only be raised here. A flag that an
    // earlier setter raised stays up when this node has no limits.
    uint8_t limitsFound = 0;
    const int result = applyLimits(&limitsFound, value, destination, errorBase, node);
    if (limitsFound != 0)
        flag = 1;
    return result;
}

// Finds the node for `name` in the channel's current mode and hands over to the checks. Without a
// node nothing is stored.
template <class T>
int firstStage(TraceScope& qorinTraceScope, int nBoardNo, int nChannelNo, const char* name, const T* value,
               T* destination, int errorBase)
{
    Prop::Board* properties = PropCall(nBoardNo, nChannelNo).document();
    const Prop::Property* node =
        prop_util::getChannelModeProperty(properties, nChannelNo, PropChannelAI, modeName(nBoardNo, nChannelNo), name);
    if (node == nullptr) {
        QORIN_LOG_ERROR("{} not found", name);
        return ERR_INTERNAL_ERROR;
    }
    // Only a Scalar carries a unit. It is converted first, because elements and limits are
    // compared in the node's unit, and the field then holds the value in that unit too. A unit
    // that does not fit returns `errorBase` + 1 before the field is looked at.
    if constexpr (std::is_same_v<T, Scalar>) {
        const std::optional<Scalar> converted = inNodeUnit(*value, node);
        if (!converted)
            return errorBase + 1;
        return checkAndStore(nBoardNo, nChannelNo, &*converted, destination, errorBase, *node);
    } else {
        return checkAndStore(nBoardNo, nChannelNo, value, destination, errorBase, *node);
    }
}

// The dependent node's element check and clamp; the clamp raises the change flag itself.
template <class T>
int storeOrClamp(int nBoardNo, int nChannelNo, const T& value, T* destination, int errorBase,
                 const Prop::Property& node)
{
    uint8_t& flag = changeFlag(nBoardNo, nChannelNo);
    if (storeListed(value, destination, node, flag))
        return 0;
    return applyLimits(&flag, &value, destination, errorBase, node);
}

// For a property whose allowed values hang on another property. That other property's stored value
// is read here, so it has to be set before this one for the right node to be built.
template <class T>
int dependentStage(TraceScope& qorinTraceScope, int nBoardNo, int nChannelNo, const char* name, const T* value,
                   T* destination, int errorBase)
{
    if (isNotUsed(*destination))
        return -errorBase;
    // Any result other than 0 leads on to the second check, a clamp included. The field may then
    // already hold the first node's limit, but the second check starts again from the requested
    // value, and its result is the one returned.
    if (setChannelPropGeneric(nBoardNo, nChannelNo, name, value, destination, errorBase) == 0)
        return 0;
    Prop::Board* properties = PropCall(nBoardNo, nChannelNo).document();
    const PropertyMap* modeProperties =
        prop_util::getChannelModeProperties(properties, nChannelNo, PropChannelAI, modeName(nBoardNo, nChannelNo));
    if (modeProperties == nullptr) {
        QORIN_LOG_ERROR("Mode props not found");
        return ERR_INTERNAL_ERROR;
    }
    // The search runs backwards: from the dependent name to the property that refers to it.
    const Prop::Property* referencing = prop_util::getReferenceProperty(modeProperties, name);
    if (referencing == nullptr)
        return ERR_INTERNAL_ERROR;
    const std::string referencingName = prop_util::getReferencePropertyName(modeProperties, name);
    const ValueVariant current = GetAIChannelPropMemberValue(storedChannel(nBoardNo, nChannelNo), referencingName);
    // A local node, filled from the referencing property's entry for its current value. It lives
    // only for this call, so nothing may keep a pointer to it.
    Prop::Property node;
    prop_util::makeReferenceValue(node, referencing, &current, modeProperties, name);
    if constexpr (std::is_same_v<T, Scalar>) {
        // The unit is taken from the node just built, which is why the request is converted again
        // from its original form.
        const std::optional<Scalar> converted = inNodeUnit(*value, &node);
        if (!converted)
            return errorBase + 1;
        return storeOrClamp(nBoardNo, nChannelNo, *converted, destination, errorBase, node);
    } else {
        return storeOrClamp(nBoardNo, nChannelNo, *value, destination, errorBase, node);
    }
}

} // namespace generic_setter

using namespace generic_setter;

// The overloads for the three value types differ only in the type they pass on. The trace scope is
// opened in each of them so that it covers the whole call.
int setChannelPropGeneric(int nBoardNo, int nChannelNo, const char* name, const uint32_t* value,
                          uint32_t* destination, int errorBase)
{
    TraceScope qorinTraceScope = openTrace(QORIN_SOURCE_LOCATION, nBoardNo, nChannelNo);
    return firstStage(qorinTraceScope, nBoardNo, nChannelNo, name, value, destination, errorBase);
}

int setChannelPropGeneric(int nBoardNo, int nChannelNo, const char* name, const float* value, float* destination,
                          int errorBase)
{
    TraceScope qorinTraceScope = openTrace(QORIN_SOURCE_LOCATION, nBoardNo, nChannelNo);
    return firstStage(qorinTraceScope, nBoardNo, nChannelNo, name, value, destination, errorBase);
}

int setChannelPropGeneric(int nBoardNo, int nChannelNo, const char* name, const Scalar* value, Scalar* destination,
                          int errorBase)
{
    TraceScope qorinTraceScope = openTrace(QORIN_SOURCE_LOCATION, nBoardNo, nChannelNo);
    return firstStage(qorinTraceScope, nBoardNo, nChannelNo, name, value, destination, errorBase);
}

// The dependent overloads trace twice when the field is in use: once here and once in the
// setChannelPropGeneric call made by the stage.
int setChannelPropGenericDependentNode(int nBoardNo, int nChannelNo, const char* name, const uint32_t* value,
                                       uint32_t* destination, int errorBase)
{
    TraceScope qorinTraceScope = openTrace(QORIN_SOURCE_LOCATION, nBoardNo, nChannelNo);
    return dependentStage(qorinTraceScope, nBoardNo, nChannelNo, name, value, destination, errorBase);
}

int setChannelPropGenericDependentNode(int nBoardNo, int nChannelNo, const char* name, const float* value,
                                       float* destination, int errorBase)
{
    TraceScope qorinTraceScope = openTrace(QORIN_SOURCE_LOCATION, nBoardNo, nChannelNo);
    return dependentStage(qorinTraceScope, nBoardNo, nChannelNo, name, value, destination, errorBase);
}

int setChannelPropGenericDependentNode(int nBoardNo, int nChannelNo, const char* name, const Scalar* value,
                                       Scalar* destination, int errorBase)
{
    TraceScope qorinTraceScope = openTrace(QORIN_SOURCE_LOCATION, nBoardNo, nChannelNo);
    return dependentStage(qorinTraceScope, nBoardNo, nChannelNo, name, value, destination, errorBase);
}

// For callers that already have the node: no lookup by name or mode, but the same unused test,
// element check, clamp and change flag.
int checkAndStoreFloat(int nBoardNo, int nChannelNo, const float* value, float* destination, int errorBase,
                       const Prop::Property& node)
{
    return checkAndStore(nBoardNo, nChannelNo, value, destination, errorBase, node);
}

// The clamp alone. Neither the unused marker nor the elements are looked at and the change flag is
// not raised, so the caller has to act on `limitsFound` itself.
int applyProgLimits(uint8_t* limitsFound, const uint32_t* value, uint32_t* destination, int errorBase,
                    const Prop::Property& node)
{
    return applyLimits(limitsFound, value, destination, errorBase, node);
}

int applyProgLimits(uint8_t* limitsFound, const float* value, float* destination, int errorBase,
                    const Prop::Property& node)
{
    return applyLimits(limitsFound, value, destination, errorBase, node);
}

// Only the number is compared with the limits, so the value must already be in the node's unit. A
// clamped result keeps the unit of `value`.
int applyProgLimits(uint8_t* limitsFound, const Scalar* value, Scalar* destination, int errorBase,
                    const Prop::Property& node)
{
    return applyLimits(limitsFound, value, destination, errorBase, node);
}

// `out` gets the fallback first, so it is set on each path, a null text included. "1F" and "0x1F"
// both give 31, and reading stops at the first character that is no hex digit, so "12zz" gives 18
// and true.
bool parseHexInt(const char* text, int* out, int fallback)
{
    *out = fallback;
    if (text == nullptr)
        return false;
    std::istringstream stream(text);
    // Read into a local, because a failed extraction also writes to its target: 0 for text without
    // a number, the largest int for one that does not fit. `out` keeps the fallback in both cases.
    int number = 0;
    stream >> std::hex >> number;
    if (stream.fail())
        return false;
    *out = number;
    return true;
}
