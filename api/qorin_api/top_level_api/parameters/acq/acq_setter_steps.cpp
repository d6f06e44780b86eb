/*
 * Carries out the shared steps of the acquisition setters: find the property in the board's tree,
 * check the wanted value against its elements or its programmable limits, store it and raise the
 * change flags. Plain values go through storeByLimits or storeByElements, and values with a unit
 * through runUnitSetting, which also rounds to the property's resolution. The Setting passed in
 * supplies the place to look, the result codes and the flags. A refused value leaves both the
 * stored field and the flags untouched.
 */
#include "qorin_api/top_level_api/parameters/acq/acq_setter_steps.h"

#include "qorin_api/model/property_tree/prop_util.h"
#include "qorin_api/top_level_api/parameters/channel_prop_support/channel_prop_support.h"
#include "qorin_api/model/result_codes/api_error_code.h"
#include "qorin_api/top_level_api/parameters/param_text/prop_call.h"

#include <cmath>

namespace acq_steps {
namespace {

constexpr char kNoLimits[] = "ProgMin or ProgMax not found";

int mapLimitResult(int result, const Setting& setting)
{
    // Anything but kLimitTooHigh becomes the too-low code, so callers must first make sure that
    // the result is one of the two limit results.
    return result == kLimitTooHigh ? setting.codes.tooHigh : setting.codes.tooLow;
}

// r rounded up to a whole multiple of the resolution; false when the resolution is unusable
// (not positive, not finite) or the multiple does not fit.
bool roundUpToResolution(double value, float resolution, float* rounded, bool* adjusted)
{
    // Written as a negated comparison so that a NaN resolution is refused as well.
    if (!(resolution > 0.0F) || !std::isfinite(resolution) || !std::isfinite(value))
        return false;
    // With a resolution of 0.5, a value of 1.2 gives ceil(2.4) = 3 steps and so 1.5, marked as
    // adjusted; 1.5 itself gives 3 steps and is not marked.
    const double steps = std::ceil(value / static_cast<double>(resolution));
    // Keeps the conversion to int64_t below in range, and the step count small enough for a double
    // to hold whole numbers exactly.
    if (std::fabs(steps) > 9.0e15)
        return false;
    *adjusted = std::fmod(value, static_cast<double>(resolution)) != 0.0;
    *rounded = static_cast<float>(static_cast<int64_t>(steps)) * resolution;
    return true;
}

} // namespace

QorinDeviceRecord& acqRecord(int nBoardNo)
{
    // The number is used as an index without a check, so the caller must have passed the board
    // range test first.
    return deviceTable().records[static_cast<size_t>(nBoardNo)];
}

Prop::Board* boardTree(int nBoardNo)
{
    return PropCall(nBoardNo).document();
}

bool isNotUsed(uint32_t stored)
{
    return stored == kNotUsedCode;
}

bool isNotUsed(float stored)
{
    // The range test comes first because converting a negative, too large or NaN float to an
    // unsigned integer is undefined. A fraction is cut off before the comparison.
    return stored >= 0.0F && stored < 2147483648.0F && static_cast<uint32_t>(stored) == kNotUsedCode;
}

Prop::Property* findProperty(Prop::Board* tree, const Setting& setting, const std::string& group)
{
    // The group name matters only for Where::Group; runUnitSetting passes none, so its settings
    // belong to the other two places.
    switch (setting.where) {
    case Where::Acq:
        return prop_util::getAcqProperty(tree, setting.property);
    case Where::Timing:
        return prop_util::getAcqTimingProperty(tree, setting.property);
    case Where::Group:
        return prop_util::getGroupProperty(tree, group, setting.property);
    }
    return nullptr;
}

void logError(uni::log::TraceScopeBase& scope, const std::string& message)
{
    if (uni::log::passesGate(7))
        uni::log::devLogger()->write(uni::log::RecordLevel::err, scope.where(), scope.decorate(message));
}

void raiseFlags(QorinDeviceRecord& record, unsigned flags, int item)
{
    AcqStoredSettings& acq = record.m_acq;
    if ((flags & FlagAcq) != 0)
        acq.AcqSettingsChanged = 1;
    if ((flags & FlagRoute) != 0)
        acq.SigRouteChanged = 1;
    // Only items 0 and 1 have an internal-signal flag; for another item this bit is ignored while
    // the other flags are still raised.
    if ((flags & FlagIntSig) != 0 && (item == 0 || item == 1))
        acq.intSigChanged(static_cast<size_t>(item)) = 1;
}

template <class T>
int storeWithinLimits(uni::log::TraceScopeBase& scope, QorinDeviceRecord& record, const Prop::Property& property,
                      const Setting& setting, int item, T& stored, T value)
{
    // The limit check writes to a local, so a refused value never reaches the stored field.
    T clamped {};
    const int result = ClampToProgLimits(nullptr, &clamped, property, value);
    if (result == kLimitNoRange) {
        logError(scope, kNoLimits);
        return ERR_INTERNAL_ERROR;
    }
    // A value outside the limits is refused with the setting's code, not stored at the limit.
    if (result == kLimitTooHigh || result == kLimitTooLow)
        return mapLimitResult(result, setting);
    stored = clamped;
    raiseFlags(record, setting.flags, item);
    return ERR_NONE;
}

int storeByLimits(uni::log::TraceScopeBase& scope, QorinDeviceRecord& record, const Prop::Property& property,
                  const Setting& setting, int item, uint32_t& stored, uint32_t value)
{
    return storeWithinLimits(scope, record, property, setting, item, stored, value);
}

int storeByLimits(uni::log::TraceScopeBase& scope, QorinDeviceRecord& record, const Prop::Property& property,
                  const Setting& setting, int item, float& stored, float value)
{
    return storeWithinLimits(scope, record, property, setting, item, stored, value);
}

int storeByElements(QorinDeviceRecord& record, const Prop::Property& property, const Setting& setting, int item,
                    uint32_t& stored, uint32_t value)
{
    if (prop_util::findElementIndex(property.getElements(), ValueVariant(value)) < 0)
        return setting.codes.notValid;
    stored = value;
    raiseFlags(record, setting.flags, item);
    return ERR_NONE;
}

int storeByElements(QorinDeviceRecord& record, const Prop::Property& property, const Setting& setting, int item,
                    uint8_t& stored, uint8_t value)
{
    // The byte is widened so that the elements are searched with a 32-bit value by the overload
    // above, which also raises the flags. The real byte is written only after that succeeds.
    uint32_t word = value;
    const int result = storeByElements(record, property, setting, item, word, value);
    if (result == ERR_NONE)
        stored = value;
    return result;
}

int runUnitSetting(uni::log::TraceScopeBase& scope, int nBoardNo, const UnitSetting& unitSetting, Scalar& stored,
                   Scalar requested)
{
    const Setting& setting = unitSetting.setting;
    QorinDeviceRecord& record = acqRecord(nBoardNo);
    Prop::Board* tree = boardTree(nBoardNo);
    // Tested before the equality check, so a setting marked as not used answers its code even when
    // the same value is requested.
    if (stored.value == kNotUsedFloat)
        return setting.codes.notUsed;
    // An unchanged value returns before the property lookup and raises no flag.
    if (stored.isValid() && stored == requested)
        return ERR_NONE;
    Prop::Property* property = findProperty(tree, setting, {});
    if (property == nullptr) {
        logError(scope, setting.missingMessage);
        return setting.missingResult;
    }
    const ValueVariant* unitText = prop_util::getAttribute(property, "Unit");
    if (unitText == nullptr)
        return setting.codes.notValid;
    const int32_t unit = unitCodeFromName(unitText->toString());
    Scalar inUnit = requested.convertTo(unit);
    if (!inUnit.isValid())
        return setting.codes.notValid;
    // A value listed among the elements is stored as requested, without rounding or a limit check.
    if (prop_util::findElementIndex(property->getElements(), ValueVariant(inUnit.value)) >= 0) {
        stored = requested;
        raiseFlags(record, setting.flags, 0);
        return ERR_NONE;
    }

    Scalar toStore = requested;
    bool adjusted = false;
    const ValueVariant* resolution = prop_util::getAttribute(property, "Resolution");
    if (unitSetting.resolutionInOwnUnit) {
        const ValueVariant* resolutionUnit = prop_util::getAttribute(property, "ResolutionUnit");
        if (resolution != nullptr && resolutionUnit != nullptr) {
            const int32_t ru = unitCodeFromName(resolutionUnit->toString());
            const Scalar inResolutionUnit = requested.convertTo(ru);
            float rounded = 0.0F;
            bool moved = false;
            // Only a value that really moved is replaced; an exact multiple keeps the requested
            // number and avoids rounding errors from converting there and back.
            if (inResolutionUnit.isValid() &&
                roundUpToResolution(inResolutionUnit.value, resolution->getF(), &rounded, &moved) && moved) {
                const Scalar w {rounded, ru};
                // The rounded value is converted twice: into the property's unit for the limit
                // check and into the caller's unit for the store.
                inUnit = w.convertTo(unit);
                toStore = w.convertTo(requested.unit);
                adjusted = true;
            }
        }
    } else if (resolution != nullptr) {
        float rounded = 0.0F;
        if (roundUpToResolution(inUnit.value, resolution->getF(), &rounded, &adjusted))
            inUnit.value = rounded;
    }

    float clamped = 0.0F;
    // The limits are checked after rounding, so a request just below the maximum can be rounded
    // past it and refused.
    const int result = ClampToProgLimits(nullptr, &clamped, *property, inUnit.value);
    if (result == kLimitNoRange) {
        logError(scope, kNoLimits);
        return ERR_INTERNAL_ERROR;
    }
    if (result == kLimitTooHigh || result == kLimitTooLow)
        return mapLimitResult(result, setting);
    // Without a separate resolution unit, the value from the limit check is stored, converted back
    // to the caller's unit. In the other mode the check only decides whether to accept.
    if (!unitSetting.resolutionInOwnUnit)
        toStore = Scalar {clamped, unit}.convertTo(requested.unit);
    // Must be worked out before the store overwrites the old value. With 1.5 stored and 1.2
    // rounded up to 1.5, nothing changed: the mode with its own resolution unit then raises no
    // flag, while the other mode raises it anyway.
    const bool changed = !stored.isValid() || stored != toStore;
    stored = toStore;
    if (changed || !unitSetting.resolutionInOwnUnit)
        raiseFlags(record, setting.flags, 0);
    // The adjusted warning is the negated too-low code.
    return adjusted ? -setting.codes.tooLow : ERR_NONE;
}

} // namespace acq_steps
