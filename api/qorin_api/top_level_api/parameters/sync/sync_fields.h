#pragma once

// The sync records' fields by their property names (letter case ignored): the current value
// of a controlling field, and a field set from a property's default. The reference walks of
// the text properties and the mode switches pass them on as callables.
//
// Defaults go into a field by its kind: code fields as unsigned, float fields as float, exact
// fields quantized by the property's "Resolution" in "ResolutionUnit", AnnounceReceiptTimeout
// as whole steps of the property's "Resolution". A property without those attributes leaves
// the exact field empty (logged); an exact field whose default is no exact value raises
// std::runtime_error "Not a rational scalar".

#include "qorin_api/low_level_api/sync_settings.h"
#include "qorin_api/model/property_tree/prop_tree.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <variant>

namespace sync_out {
class IfSyncOutBackend;
}

// A field of a sync record by its kind.
template <class Record>
using SyncFieldMember = std::variant<uint32_t Record::*, float Record::*, std::optional<QuantizedValue> Record::*,
                                     std::optional<QuantizedFloat> Record::*>;

// A field as its text property reads: a code field the name of its value in the category of
// nameFromCode's table ("PARAM_NOT_USED" for the not-used code, "" for a value without a
// name), a float field "%0.7G" or "PARAM_NOT_USED", an exact field its value and unit, a
// timeout its value with six significant digits; an empty optional field "PARAM_NOT_USED".
template <class Record>
std::string syncFieldText(const Record& rec, const SyncFieldMember<Record>& member,
                          const char* (*nameFromCode)(uint32_t code, uint32_t category), uint32_t category);

// The code of "mode", "Protocol", "DelayMechanism", "IPMode", "IRIGFormat", "InvertedInput",
// "TimeScale", "UTCOffsetValid", "AnnounceInterval", "SyncInterval", "DelayRequestInterval",
// "TwoStepEnable", "Profile" or "FollowUpInfo"; 0xFFFFFFFF for any other name.
uint32_t readSyncInField(BOARD_ACQUISITION_SYNC_IN_PROP& rec, const std::string& name);
// Any field but mode from the property's default element; nothing without one.
void applySyncInFieldDefault(const Prop::Property& property, BOARD_ACQUISITION_SYNC_IN_PROP& rec,
                             const std::string& name);
// The field from the default of the mode's property of that name; a code field then re-derives
// the settings its property's "ReferenceNode" lists. Nothing for a name that is no field.
void applyModeFieldDefault(const PropertyMap& mode, BOARD_ACQUISITION_SYNC_IN_PROP& rec, const std::string& name);

// The code of "mode", "Protocol" or "Profile"; 0xFFFFFFFF for any other name.
uint32_t readSyncOutField(BOARD_ACQUISITION_SYNC_OUT_PROP& rec, const std::string& name);
// Any field but mode, Frequency and ContinuousOutput from the property's default element.
void applySyncOutFieldDefault(const Prop::Property& property, BOARD_ACQUISITION_SYNC_OUT_PROP& rec,
                              const std::string& name);

// A connector field from the default of the sync-out mode's property of that name. Frequency
// takes what the board's sync-out backend makes of the default (nothing without a backend);
// the code fields then re-derive the settings their property's "ReferenceNode" lists; Protocol
// and DelayRequestInterval are left to those lists and to the DefaultSettings.
class ApplySyncOutModeFieldDefault {
public:
    explicit ApplySyncOutModeFieldDefault(std::shared_ptr<sync_out::IfSyncOutBackend> backend)
            : backend_(std::move(backend))
    {
    }
    void operator()(const PropertyMap& modeProperties, BOARD_ACQUISITION_SYNC_OUT_PROP& rec,
                    const std::string& name) const;

private:
    std::shared_ptr<sync_out::IfSyncOutBackend> backend_;
};
