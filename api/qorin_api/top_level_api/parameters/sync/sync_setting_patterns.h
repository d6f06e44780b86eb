#pragma once

// How a sync setting written as text becomes a record field: the property of the board's
// property document that governs it, the test of the value against that property's elements,
// unit, limits and resolution, the store, the settings that follow from it, and the result.
// Sync in and sync out share the patterns; they differ in record, name table and codes.
//
// The governing property of a setting N: the variant of N that a property of the mode listing
// N in its "ReferenceNode" selects by the current value of its own field (an empty property
// when no variant fits), else the mode's property keyed N. The plain patterns use only the
// latter. Without either the setter answers its not-used warning and stores nothing; every
// refusal stores nothing. An exact or timeout property without "Unit", "Resolution" or
// "ResolutionUnit" (as the pattern needs them) answers ERR_INTERNAL_ERROR.

#include "qorin_api/model/property_tree/prop_tree.h"
#include "qorin_api/units/rational_scalar.h"
#include "qorin_api/units/unit_registry.h"

#include <cstdint>
#include <optional>
#include <string>

inline constexpr int32_t kSyncInArea = 29;
inline constexpr int32_t kSyncOutArea = 31;

// The result codes of one setting, from base = area * 10000 + item * 100.
struct SyncSettingCodes {
    int32_t notUsed;  // -(base + 10), a warning
    int32_t adjusted; // -(base + 11), a warning: stored quantized
    int32_t notValid; // base + 12
    int32_t tooHigh;  // base + 10
    int32_t tooLow;   // base + 11
};

constexpr SyncSettingCodes syncSettingCodes(int32_t area, int32_t item)
{
    const int32_t base = area * 10000 + item * 100;
    return {-(base + 10), -(base + 11), base + 12, base + 10, base + 11};
}

// One setting of a record in the record's current mode.
template <class Record>
struct SyncSetting {
    const PropertyMap& mode; // the properties of the current mode
    Record& record;
    const char* name; // the setting's key in the mode
    SyncSettingCodes codes;
    uint32_t (*readField)(Record& record, const std::string& name);
    void (*writeField)(const Prop::Property& property, Record& record, const std::string& name);
};

// A value name (or "PARAM_NOT_USED") that an element holds, or that an element's "Alias" names;
// the element's value is stored, and the settings the governing property's "ReferenceNode"
// lists take the defaults of their variants for the name's code.
template <class Record>
int32_t setNamedSyncValue(const SyncSetting<Record>& setting, uint32_t Record::*field, fpFloatStringLookup lookup,
                          uint32_t category, const std::string& text);
// A value name that an element of the setting's own property holds; no alias, no references.
template <class Record>
int32_t setListedSyncValue(const SyncSetting<Record>& setting, uint32_t Record::*field, fpFloatStringLookup lookup,
                           uint32_t category, const std::string& text);

// An exact value with unit against the setting's own property: accepted as an element, else
// within "ProgMin" and "ProgMax" (ERR_INTERNAL_ERROR without them); stored quantized.
template <class Record>
int32_t setExactSyncValue(const SyncSetting<Record>& setting, std::optional<QuantizedValue>& field,
                          const std::string& text);
// The text of an exact value as whole steps of 1/denominator in its unit ("1.5 us": 3 steps of
// 1/2 us); a zero denominator raises boost::bad_rational.
QuantizedValue requestedExactValue(const std::string& text);
// An exact value against the governing property: an element is stored as requested, any
// other value within the limits (the not-valid code without them) quantized.
template <class Record>
int32_t setQuantizedSyncProperty(const SyncSetting<Record>& setting, const QuantizedValue& requested,
                                 std::optional<QuantizedValue>& field);

// A float against the governing property: an element, or a value within the limits (the
// not-valid code without them), stored unclamped; NaN (a text that is no float) is not valid.
template <class Record>
int32_t setFloatSyncProperty(const SyncSetting<Record>& setting, const float& requested, float& field);
// A float text against the setting's own property: an element, or within the limits
// (ERR_INTERNAL_ERROR without them).
template <class Record>
int32_t setPlainFloatSyncValue(const SyncSetting<Record>& setting, float& field, const std::string& text);

// A float text truncated toward zero ("2.9" counts 2) against the governing property: an
// element, or within the limits (the not-valid code without them), stored as whole steps of
// the property's "Resolution".
template <class Record>
int32_t setQuantizedFloatSyncProperty(const SyncSetting<Record>& setting, const std::string& text,
                                      std::optional<QuantizedFloat>& field);
