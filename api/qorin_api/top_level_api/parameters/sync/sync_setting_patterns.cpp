/*
 * Checks a requested sync setting against the property document and stores it in a sync-in or
 * sync-out record. The functions share one course: find the property that governs the setting,
 * accept a listed value or test the limits, round where the setting has a resolution, and only
 * then write the field. A refusal therefore leaves the field as it was, while the adjusted code
 * means that a rounded value has been stored. They differ in the value's type, in whether another
 * setting may govern the allowed values, and in what a property without a range means.
 */
#include "qorin_api/top_level_api/parameters/sync/sync_setting_patterns.h"

#include "qorin_api/low_level_api/sync_settings.h"
#include "qorin_api/model/property_tree/prop_util.h"
#include "qorin_api/top_level_api/PropertyXML/reference_properties.h"
#include "qorin_api/top_level_api/parameters/channel_prop_support/channel_prop_support.h"
#include "qorin_api/model/result_codes/api_error_code.h"
#include "qorin_api/top_level_api/src/property_resolution.h"
#include "qorin_api/top_level_api/parameters/sync_props/sync_values.h"

#include <cmath>
#include <initializer_list>
#include <limits>

namespace sync_patterns_detail {
namespace {

// Looks only at the mode's own entry; the patterns that use it directly ignore any influence of
// other settings.
template <class Record>
const Prop::Property* directProperty(const SyncSetting<Record>& setting)
{
    const auto found = setting.mode.find(setting.name);
    return found != setting.mode.end() ? &found->second : nullptr;
}

// The variant lands in `variant` when a referring property decides; null when the mode has
// neither that nor the setting's own property.
template <class Record>
const Prop::Property* governingProperty(const SyncSetting<Record>& setting, Prop::Property& variant)
{
    // A referring property takes precedence over the setting's own entry, which is looked up only
    // when there is none.
    const Prop::Property* referring = prop_util::getReferenceProperty(&setting.mode, setting.name);
    if (referring == nullptr)
        return directProperty(setting);
    // The allowed values depend on what the controlling setting holds in the record right now. The
    // controlling setting must therefore be stored first, or the request is judged by the variant
    // for its old value.
    const std::string controlling = prop_util::getReferencePropertyName(&setting.mode, setting.name);
    const uint32_t value = setting.readField(setting.record, controlling);
    prop_util::makeReferenceValueInt(variant, referring, static_cast<int>(value), &setting.mode, setting.name);
    return &variant;
}

// Callers test here first and can then dereference the attributes without a null check of their
// own.
bool hasAttributes(const Prop::Property& property, std::initializer_list<const char*> names)
{
    for (const char* name : names)
        if (prop_util::getAttribute(&property, name) == nullptr)
            return false;
    return true;
}

bool holdsElement(const Prop::Property& property, const ValueVariant& value)
{
    return prop_util::findElementIndex(property.elements, value) >= 0;
}

// The limit result of ClampToProgLimits and CheckProgLimits as a result code.
int32_t limitResult(int limit, const SyncSettingCodes& codes, int32_t withoutLimits)
{
    // The missing range is the one case the callers judge differently, so they pass in its code:
    // some treat it as a refused value, others as a faulty property.
    switch (limit) {
    case kLimitTooHigh:
        return codes.tooHigh;
    case kLimitTooLow:
        return codes.tooLow;
    case kLimitNoRange:
        return withoutLimits;
    default:
        return ERR_NONE;
    }
}

int32_t floatLimits(const Prop::Property& property, float value, const SyncSettingCodes& codes, int32_t withoutLimits)
{
    float clamped = 0.0F; // the value is stored unclamped
    // Only the verdict is used. A value outside the range is refused, never quietly moved to the
    // nearest limit.
    return limitResult(ClampToProgLimits(nullptr, &clamped, property, value), codes, withoutLimits);
}

// Drops the fraction and caps what an int64_t cannot hold, because converting an out-of-range
// float to an integer is undefined behaviour.
int64_t wholeSteps(float value)
{
    // Just below the int64_t maximum of about 9.22e18, so every float under it can be cast.
    constexpr float kLimit = 9.2e18F;
    // The negated comparison also catches NaN, for which every comparison is false; NaN then ends
    // as the maximum, as 1e19 does, and -1e19 as the minimum.
    if (!(std::fabs(value) < kLimit))
        return value < 0.0F ? std::numeric_limits<int64_t>::min() : std::numeric_limits<int64_t>::max();
    return static_cast<int64_t>(value);
}

} // namespace
} // namespace sync_patterns_detail

// Stores a setting given by name, judged by the variant of its controlling setting if there is
// one, and passes the choice on to the settings that depend on it.
template <class Record>
int32_t setNamedSyncValue(const SyncSetting<Record>& setting, uint32_t Record::*field, fpFloatStringLookup lookup,
                          uint32_t category, const std::string& text)
{
    using namespace sync_patterns_detail;
    const uint32_t code = lookup(text.c_str(), category);
    // governing may point into this object, so it has to live as long as governing is used.
    Prop::Property variant;
    const Prop::Property* governing = governingProperty(setting, variant);
    if (governing == nullptr)
        return setting.codes.notUsed;
    std::optional<uint32_t> value;
    if (holdsElement(*governing, ValueVariant(code))) {
        value = code;
    } else {
        // The code itself is not listed, but an element may carry it as an alias. If an element
        // has the value 5 and an Alias whose name translates to 9, a request with code 9 stores 5.
        // The first match wins.
        for (const IDElement& element : governing->elements) {
            const ValueVariant* alias = element.attributes.find("Alias");
            if (alias != nullptr && lookup(alias->toString().c_str(), category) == code) {
                value = element.value.getDW();
                break;
            }
        }
    }
    if (!value)
        return setting.codes.notValid;
    // The field is written before the referenced settings, so defaults that read it back through
    // the record see the new value.
    setting.record.*field = *value;
    // A ReferenceNode attribute lists settings that follow from this one. They are written through
    // writeField, so this call can change more of the record than the field it names.
    if (const ValueVariant* list = prop_util::getAttribute(governing, "ReferenceNode"))
        forEachReferencedValue<Record>(setting.record, list->toString(), governing, static_cast<int32_t>(code),
                                       &setting.mode, setting.writeField);
    return ERR_NONE;
}

// The strict form of the named store: only the mode's own list counts, without variants, aliases
// or dependent settings.
template <class Record>
int32_t setListedSyncValue(const SyncSetting<Record>& setting, uint32_t Record::*field, fpFloatStringLookup lookup,
                           uint32_t category, const std::string& text)
{
    using namespace sync_patterns_detail;
    const uint32_t code = lookup(text.c_str(), category);
    const Prop::Property* property = directProperty(setting);
    if (property == nullptr)
        return setting.codes.notUsed;
    if (!holdsElement(*property, ValueVariant(code)))
        return setting.codes.notValid;
    setting.record.*field = code;
    return ERR_NONE;
}

// Parses an exact value, converts it to the property's unit and stores it rounded to the
// resolution. Unlike setQuantizedSyncProperty, it ignores controlling settings and rounds listed
// values too.
template <class Record>
int32_t setExactSyncValue(const SyncSetting<Record>& setting, std::optional<QuantizedValue>& field,
                          const std::string& text)
{
    using namespace sync_patterns_detail;
    const Prop::Property* property = directProperty(setting);
    if (property == nullptr)
        return setting.codes.notUsed;
    // All three are required before the text is looked at, so an incomplete property gives an
    // internal error whatever was requested.
    if (!hasAttributes(*property, {"Unit", "Resolution", "ResolutionUnit"}))
        return ERR_INTERNAL_ERROR;
    const RationalScalar value = RationalScalar::parse(text);
    const int32_t unit = unitCodeFromName(prop_util::getAttribute(property, "Unit")->toString());
    if (!value.isValid() || !value.hasKind(unit))
        return setting.codes.notValid;
    const RationalScalar converted = value.convertTo(unit);
    // Limits are tested only for unlisted values, so a listed one may lie outside the range. Here
    // a property with no range is an internal error.
    if (!holdsElement(*property, ValueVariant(converted))) {
        const int32_t limits = limitResult(CheckProgLimits(converted, *property), setting.codes, ERR_INTERNAL_ERROR);
        if (limits != ERR_NONE)
            return limits;
    }
    // Rounding comes after the limit test, so the limits apply to the requested value and not to
    // the rounded one.
    const QuantizedValue quantized = quantizeByResolution(property, converted);
    field = quantized;
    // The comparison is exact: if 7 is rounded to 6 by a resolution of 2, then 6 is stored and the
    // caller gets the adjusted code.
    return quantized.toRationalScalar() != converted ? setting.codes.adjusted : ERR_NONE;
}

// Keeps the request exact by using its own denominator as the resolution: 5/2 becomes 5 steps of
// 1/2, in the unit of the text. It reports no error itself; setQuantizedSyncProperty checks the
// result.
QuantizedValue requestedExactValue(const std::string& text)
{
    const RationalScalar value = RationalScalar::parse(text);
    const Rational& ratio = value.value();
    return {ratio.numerator(), RationalScalar(Rational(1, ratio.denominator()), value.unit()), value.unit()};
}

template <class Record>
int32_t setQuantizedSyncProperty(const SyncSetting<Record>& setting, const QuantizedValue& requested,
                                 std::optional<QuantizedValue>& field)
{
    using namespace sync_patterns_detail;
    // Declared here because governing may point to it until the function ends.
    Prop::Property variant;
    const Prop::Property* governing = governingProperty(setting, variant);
    if (governing == nullptr)
        return setting.codes.notUsed;
    // The place where a request that could not be read is refused, seen by its resolution. A
    // missing setting has been answered with notUsed before that.
    if (!requested.resolution.isValid())
        return setting.codes.notValid;
    if (!hasAttributes(*governing, {"Unit", "Resolution", "ResolutionUnit"}))
        return ERR_INTERNAL_ERROR;
    const RationalScalar value = requested.toRationalScalar();
    // A listed value is stored just as requested, with its own resolution, and so never counts as
    // adjusted.
    if (holdsElement(*governing, ValueVariant(value))) {
        field = requested;
        return ERR_NONE;
    }
    const int32_t unit = unitCodeFromName(prop_util::getAttribute(governing, "Unit")->toString());
    // Has to come before convertTo below, which needs two units of the same kind.
    if (!value.hasKind(unit))
        return setting.codes.notValid;
    // The conversion serves only the limit test; the rounding below gets the value in the unit of
    // the request. A property without a range refuses the value as not valid, because the list was
    // then its only source of allowed values.
    const int32_t limits =
        limitResult(CheckProgLimits(value.convertTo(unit), *governing), setting.codes, setting.codes.notValid);
    if (limits != ERR_NONE)
        return limits;
    const QuantizedValue quantized = quantizeByResolution(governing, value);
    field = quantized;
    return quantized.toRationalScalar() != value ? setting.codes.adjusted : ERR_NONE;
}

// Stores a plain number without rounding, so the adjusted code cannot occur. Text that is no
// number arrives as NaN.
template <class Record>
int32_t setFloatSyncProperty(const SyncSetting<Record>& setting, const float& requested, float& field)
{
    using namespace sync_patterns_detail;
    Prop::Property variant;
    const Prop::Property* governing = governingProperty(setting, variant);
    if (governing == nullptr)
        return setting.codes.notUsed;
    if (!holdsElement(*governing, ValueVariant(requested))) {
        // NaN must be stopped before the limit test: it compares false with every bound, so a
        // range check alone could let it through.
        if (std::isnan(requested))
            return setting.codes.notValid;
        const int32_t limits = floatLimits(*governing, requested, setting.codes, setting.codes.notValid);
        if (limits != ERR_NONE)
            return limits;
    }
    field = requested;
    return ERR_NONE;
}

// Works on text and on the mode's own property only. A property without a range is an internal
// error here, whereas setFloatSyncProperty calls the value not valid.
template <class Record>
int32_t setPlainFloatSyncValue(const SyncSetting<Record>& setting, float& field, const std::string& text)
{
    using namespace sync_patterns_detail;
    const Prop::Property* property = directProperty(setting);
    if (property == nullptr)
        return setting.codes.notUsed;
    float value = 0.0F;
    // The return value has to be tested, since the fallback 0 looks the same as a real request for
    // 0.
    if (!parseFloatText(text, &value, 0.0F))
        return setting.codes.notValid;
    if (!holdsElement(*property, ValueVariant(value))) {
        const int32_t limits = floatLimits(*property, value, setting.codes, ERR_INTERNAL_ERROR);
        if (limits != ERR_NONE)
            return limits;
    }
    field = value;
    return ERR_NONE;
}

// Stores a number as whole steps of a resolution. The fraction of the request is dropped first,
// and the rest of the checks see only the whole number.
template <class Record>
int32_t setQuantizedFloatSyncProperty(const SyncSetting<Record>& setting, const std::string& text,
                                      std::optional<QuantizedFloat>& field)
{
    using namespace sync_patterns_detail;
    float value = std::numeric_limits<float>::quiet_NaN();
    // Truncation goes toward zero: "2.9" becomes 2 and "-2.9" becomes -2. Text that is no number
    // stays NaN and is refused further down.
    if (parseFloatText(text, &value, value))
        value = std::trunc(value);
    Prop::Property variant;
    const Prop::Property* governing = governingProperty(setting, variant);
    if (governing == nullptr)
        return setting.codes.notUsed;
    if (!hasAttributes(*governing, {"Resolution"}))
        return ERR_INTERNAL_ERROR;
    if (holdsElement(*governing, ValueVariant(value))) {
        // A listed value is kept in steps of 1, whatever the property's resolution. With 2 in the
        // list, "2.9" is stored as 2 steps of 1.
        field = QuantizedFloat {wholeSteps(value), 1.0F, std::nullopt};
        return ERR_NONE;
    }
    // Checked after the list and before the limits, for the same reason as in
    // setFloatSyncProperty.
    if (std::isnan(value))
        return setting.codes.notValid;
    const int32_t limits = floatLimits(*governing, value, setting.codes, setting.codes.notValid);
    if (limits != ERR_NONE)
        return limits;
    const QuantizedFloat quantized = readResolution(governing, value);
    field = quantized;
    // Compared with the truncated value, so the lost fraction alone does not count as adjusted;
    // only rounding by the resolution does.
    return quantized.toFloat() != value ? setting.codes.adjusted : ERR_NONE;
}

// The templates are defined in this source file, so other files can link only to the
// instantiations listed here. A new record type, or a sync-out use of setExactSyncValue or
// setPlainFloatSyncValue, which exist for sync-in only, needs its own line or the link fails.
template int32_t setNamedSyncValue<BOARD_ACQUISITION_SYNC_IN_PROP>(const SyncSetting<BOARD_ACQUISITION_SYNC_IN_PROP>&,
                                                                   uint32_t BOARD_ACQUISITION_SYNC_IN_PROP::*,
                                                                   fpFloatStringLookup, uint32_t, const std::string&);
template int32_t setNamedSyncValue<BOARD_ACQUISITION_SYNC_OUT_PROP>(const SyncSetting<BOARD_ACQUISITION_SYNC_OUT_PROP>&,
                                                                    uint32_t BOARD_ACQUISITION_SYNC_OUT_PROP::*,
                                                                    fpFloatStringLookup, uint32_t, const std::string&);
template int32_t setListedSyncValue<BOARD_ACQUISITION_SYNC_IN_PROP>(const SyncSetting<BOARD_ACQUISITION_SYNC_IN_PROP>&,
                                                                    uint32_t BOARD_ACQUISITION_SYNC_IN_PROP::*,
                                                                    fpFloatStringLookup, uint32_t, const std::string&);
template int32_t
setListedSyncValue<BOARD_ACQUISITION_SYNC_OUT_PROP>(const SyncSetting<BOARD_ACQUISITION_SYNC_OUT_PROP>&,
                                                    uint32_t BOARD_ACQUISITION_SYNC_OUT_PROP::*, fpFloatStringLookup,
                                                    uint32_t, const std::string&);
template int32_t setExactSyncValue<BOARD_ACQUISITION_SYNC_IN_PROP>(const SyncSetting<BOARD_ACQUISITION_SYNC_IN_PROP>&,
                                                                   std::optional<QuantizedValue>&, const std::string&);
template int32_t
setQuantizedSyncProperty<BOARD_ACQUISITION_SYNC_IN_PROP>(const SyncSetting<BOARD_ACQUISITION_SYNC_IN_PROP>&,
                                                         const QuantizedValue&, std::optional<QuantizedValue>&);
template int32_t
setQuantizedSyncProperty<BOARD_ACQUISITION_SYNC_OUT_PROP>(const SyncSetting<BOARD_ACQUISITION_SYNC_OUT_PROP>&,
                                                          const QuantizedValue&, std::optional<QuantizedValue>&);
template int32_t
setFloatSyncProperty<BOARD_ACQUISITION_SYNC_IN_PROP>(const SyncSetting<BOARD_ACQUISITION_SYNC_IN_PROP>&, const float&,
                                                     float&);
template int32_t
setFloatSyncProperty<BOARD_ACQUISITION_SYNC_OUT_PROP>(const SyncSetting<BOARD_ACQUISITION_SYNC_OUT_PROP>&, const float&,
                                                      float&);
template int32_t
setPlainFloatSyncValue<BOARD_ACQUISITION_SYNC_IN_PROP>(const SyncSetting<BOARD_ACQUISITION_SYNC_IN_PROP>&, float&,
                                                       const std::string&);
template int32_t
setQuantizedFloatSyncProperty<BOARD_ACQUISITION_SYNC_IN_PROP>(const SyncSetting<BOARD_ACQUISITION_SYNC_IN_PROP>&,
                                                              const std::string&, std::optional<QuantizedFloat>&);
template int32_t
setQuantizedFloatSyncProperty<BOARD_ACQUISITION_SYNC_OUT_PROP>(const SyncSetting<BOARD_ACQUISITION_SYNC_OUT_PROP>&,
                                                               const std::string&, std::optional<QuantizedFloat>&);
