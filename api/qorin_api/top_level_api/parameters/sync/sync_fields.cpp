/*
 * Gives access by name to the fields of the sync-in and sync-out records. Tables pair each
 * property name with a member pointer, and the pointer's type selects how the field is read,
 * stored or turned into text. Setting a mode default first stores the field from the mode's
 * properties, then walks the property's reference list, whose settings are written by the plain
 * field writers. The control tables supply the current codes by name. Names that are not in a
 * table are skipped, or read as 0xFFFFFFFF.
 */
#include "qorin_api/top_level_api/parameters/sync/sync_fields.h"

#include "qorin_api/log/logging_to_uni.h"
#include "qorin_api/low_level_api/board/backend_interfaces.h"
#include "qorin_api/model/property_tree/prop_util.h"
#include "qorin_api/top_level_api/src/property_default_readers.h"
#include "qorin_api/top_level_api/src/property_resolution.h"

#include "qorin_api/top_level_api/parameters/sync_props/sync_name_table.h"
#include "qorin_api/top_level_api/parameters/sync_props/sync_values.h"
#include "qorin_api/top_level_api/PropertyXML/sync_property_names.h"

#include <strings.h>

#include <functional>
#include <span>
#include <sstream>
#include <stdexcept>
#include <variant>

namespace sync_fields_detail {
namespace {

using In = BOARD_ACQUISITION_SYNC_IN_PROP;
using Out = BOARD_ACQUISITION_SYNC_OUT_PROP;

// The member is a variant of member pointers, so one table can hold codes, floats and exact
// values. Its active alternative decides which reader storeDefault calls.
template <class Record>
struct Field {
    const char* name;
    SyncFieldMember<Record> member;
};

// Restricted to uint32_t members, so that readControl can return the field directly without a
// visit.
template <class Record>
struct CodeField {
    const char* name;
    uint32_t Record::*member;
};

// Every field but mode, in record order.
const Field<In> kSyncInFields[] = {
    {syncprop::CorrectionLimit, &In::CorrectionLimit},
    {syncprop::Protocol, &In::Protocol},
    {syncprop::DelayMechanism, &In::DelayMechanism},
    {syncprop::IPMode, &In::IPMode},
    {syncprop::IRIGFormat, &In::IRIGFormat},
    {syncprop::InvertedInput, &In::InvertedInput},
    {syncprop::CableLengthCompensation, &In::CableLengthCompensation},
    {syncprop::PropCoeff, &In::PropCoeff},
    {syncprop::IntCoeff, &In::IntCoeff},
    {syncprop::ControlValue, &In::ControlValue},
    {syncprop::majorSdoId, &In::majorSdoId},
    {syncprop::minorSdoId, &In::minorSdoId},
    {syncprop::DomainNumber, &In::DomainNumber},
    {syncprop::Priority1, &In::Priority1},
    {syncprop::Priority2, &In::Priority2},
    {syncprop::FixedOffset, &In::FixedOffset},
    {syncprop::TimeScale, &In::TimeScale},
    {syncprop::UTCOffsetValid, &In::UTCOffsetValid},
    {syncprop::UTCOffset, &In::UTCOffset},
    {syncprop::AnnounceInterval, &In::AnnounceInterval},
    {syncprop::SyncInterval, &In::SyncInterval},
    {syncprop::DelayRequestInterval, &In::DelayRequestInterval},
    {syncprop::AnnounceReceiptTimeout, &In::AnnounceReceiptTimeout},
    {syncprop::TwoStepEnable, &In::TwoStepEnable},
    {syncprop::Profile, &In::Profile},
    {syncprop::FollowUpInfo, &In::FollowUpInfo},
    {syncprop::PTPDestinationMac, &In::PTPDestinationMac},
};

// Every field but mode and Frequency, in record order.
const Field<Out> kSyncOutFields[] = {
    {syncprop::ContinuousOutput, &Out::ContinuousOutput},
    {syncprop::Protocol, &Out::Protocol},
    {syncprop::DelayMechanism, &Out::DelayMechanism},
    {syncprop::Profile, &Out::Profile},
    {syncprop::IPMode, &Out::IPMode},
    {syncprop::majorSdoId, &Out::majorSdoId},
    {syncprop::minorSdoId, &Out::minorSdoId},
    {syncprop::DomainNumber, &Out::DomainNumber},
    {syncprop::Priority1, &Out::Priority1},
    {syncprop::Priority2, &Out::Priority2},
    {syncprop::FixedOffset, &Out::FixedOffset},
    {syncprop::TimeScale, &Out::TimeScale},
    {syncprop::UTCOffsetValid, &Out::UTCOffsetValid},
    {syncprop::UTCOffset, &Out::UTCOffset},
    {syncprop::AnnounceInterval, &Out::AnnounceInterval},
    {syncprop::SyncInterval, &Out::SyncInterval},
    {syncprop::DelayRequestInterval, &Out::DelayRequestInterval},
    {syncprop::AnnounceReceiptTimeout, &Out::AnnounceReceiptTimeout},
    {syncprop::TwoStepEnable, &Out::TwoStepEnable},
    {syncprop::FollowUpInfo, &Out::FollowUpInfo},
    {syncprop::PTPDestinationMac, &Out::PTPDestinationMac},
};

// The fields whose value decides which variant of a referenced setting applies.
const CodeField<In> kSyncInControls[] = {
    {syncitem::mode, &In::mode},
    {syncprop::Protocol, &In::Protocol},
    {syncprop::DelayMechanism, &In::DelayMechanism},
    {syncprop::IPMode, &In::IPMode},
    {syncprop::IRIGFormat, &In::IRIGFormat},
    {syncprop::InvertedInput, &In::InvertedInput},
    {syncprop::TimeScale, &In::TimeScale},
    {syncprop::UTCOffsetValid, &In::UTCOffsetValid},
    {syncprop::AnnounceInterval, &In::AnnounceInterval},
    {syncprop::SyncInterval, &In::SyncInterval},
    {syncprop::DelayRequestInterval, &In::DelayRequestInterval},
    {syncprop::TwoStepEnable, &In::TwoStepEnable},
    {syncprop::Profile, &In::Profile},
    {syncprop::FollowUpInfo, &In::FollowUpInfo},
};

// Shorter than the sync-in table: asking for DelayMechanism of an output, for example, gives
// 0xFFFFFFFF although the record has that field.
const CodeField<Out> kSyncOutControls[] = {
    {syncitem::mode, &Out::mode},
    {syncprop::Protocol, &Out::Protocol},
    {syncprop::Profile, &Out::Profile},
};

// Linear search that ignores letter case and returns the first match, or nullptr. Callers that
// pass a plain array have to name Entry explicitly, since the compiler cannot deduce it through
// the conversion to a span.
template <class Entry>
const Entry* findByName(std::span<const Entry> entries, const std::string& name)
{
    for (const Entry& entry : entries)
        if (::strcasecmp(entry.name, name.c_str()) == 0)
            return &entry;
    return nullptr;
}

template <class Record>
uint32_t readControl(std::span<const CodeField<Record>> controls, Record& rec, const std::string& name)
{
    const CodeField<Record>* control = findByName(controls, name);
    // An unknown name yields 0xFFFFFFFF instead of an error, so the caller cannot tell it from a
    // field that holds this value.
    return control != nullptr ? rec.*(control->member) : 0xFFFFFFFFu;
}

// Joins several lambdas into one callable, so that std::visit picks the lambda whose parameter
// type fits the active member pointer.
template <class... Ts>
struct Overloaded : Ts... {
    using Ts::operator()...;
};
// Lets the template arguments be deduced from the lambdas, whose types cannot be written out.
template <class... Ts>
Overloaded(Ts...) -> Overloaded<Ts...>;

// Calls read(output) with the field; a missing resolution attribute leaves an exact field
// empty instead of failing the pass.
template <class Record, class Read>
void storeDefault(const Field<Record>& field, Record& rec, Read read)
{
    // std::visit needs a lambda for every alternative. A new field type in SyncFieldMember
    // therefore does not compile until it is handled here and in syncFieldText.
    std::visit(Overloaded {
                   [&](uint32_t Record::*m) { read.dw(rec.*m); },
                   [&](float Record::*m) { read.f(rec.*m); },
                   [&](std::optional<QuantizedValue> Record::*m) { read.quantized(field.name, rec.*m); },
                   [&](std::optional<QuantizedFloat> Record::*m) { read.quantized(field.name, rec.*m); },
               },
               field.member);
}

// Only std::invalid_argument is turned into an empty field with a log entry. Any other exception
// leaves the function and ends the caller's pass.
template <class Value, class Read>
void readOrEmpty(const char* name, std::optional<Value>& out, Read read)
{
    try {
        read(out);
    } catch (const std::invalid_argument& refusal) {
        // The reader may have written to the field before it threw, so the field is emptied
        // explicitly. It then prints as not used.
        out.reset();
        QORIN_LOG_ERROR("{}: {}", name, refusal.what());
    }
}

// The default element of one property.
struct FromProperty {
    // Held by reference, so the object must not outlive the property. It is built as a temporary
    // for a single storeDefault call.
    const Prop::Property& property;
    void dw(uint32_t& out) const { readDefaultDW(&property, out); }
    void f(float& out) const { readDefaultFloat(&property, out); }
    void quantized(const char* name, std::optional<QuantizedValue>& out) const
    {
        readOrEmpty(name, out, [&](auto& o) { readDefaultQuantized(&property, o); });
    }
    void quantized(const char* name, std::optional<QuantizedFloat>& out) const
    {
        readOrEmpty(name, out, [&](auto& o) { readDefaultQuantizedFloat(&property, o); });
    }
};

// The default of the mode's property of that name.
struct FromMode {
    const PropertyMap& mode;
    // The name as the caller spelled it, used for the lookup in the mode. The field parameter of
    // the quantized readers is the table's spelling and serves only the log.
    const std::string& name;
    void dw(uint32_t& out) const { readDefaultDW(mode, name, out); }
    void f(float& out) const { readDefaultFloat(mode, name, out); }
    void quantized(const char* field, std::optional<QuantizedValue>& out) const
    {
        readOrEmpty(field, out, [&](auto& o) { readDefaultQuantized(mode, name, o); });
    }
    void quantized(const char* field, std::optional<QuantizedFloat>& out) const
    {
        readOrEmpty(field, out, [&](auto& o) { readDefaultQuantizedFloat(mode, name, o); });
    }
};

// After a code field took its mode default: the settings its property lists follow.
template <class Record>
void applyReferences(const Field<Record>& field, const PropertyMap& mode, Record& rec, const std::string& name,
                     const std::function<void(const Prop::Property&, Record&, const std::string&)>& writer)
{
    // Yields a null pointer for float and exact fields. Only a code can select among the variants
    // of a referenced setting, so the other fields have no list to follow.
    const auto* code = std::get_if<uint32_t Record::*>(&field.member);
    const auto property = mode.find(name);
    // The table lookup ignores letter case, but this one depends on the map's own comparison, so a
    // field that was found may still have no property here.
    if (code == nullptr || property == mode.end())
        return;
    // A property without this attribute is the normal case of a field that no other setting
    // depends on.
    const ValueVariant* list = prop_util::getAttribute(&property->second, "ReferenceNode");
    if (list != nullptr)
        forEachReferencedValue<Record>(rec, list->toString(), &property->second, static_cast<int32_t>(rec.*(*code)),
                                       &mode, writer);
}

// The board's sync-out backend fitting a frequency default to what it can produce.
class BackendFrequency final : public DefaultValueTransform {
public:
    // Keeps a reference only, so the backend has to live as long as this object.
    // ApplySyncOutModeFieldDefault creates one for each frequency it reads.
    explicit BackendFrequency(sync_out::IfSyncOutBackend& backend) : backend_(backend) {}
    RationalScalar operator()(const Prop::Property* property, const RationalScalar& value) const override
    {
        return backend_.calculateActualFrequency(property, value);
    }

private:
    sync_out::IfSyncOutBackend& backend_;
};

} // namespace
} // namespace sync_fields_detail

// Codes go through nameFromCode with the given category, and the other kinds of field ignore both
// arguments. nameFromCode must return a valid text for every code, because its result is put
// straight into a std::string.
template <class Record>
std::string syncFieldText(const Record& rec, const SyncFieldMember<Record>& member,
                          const char* (*nameFromCode)(uint32_t code, uint32_t category), uint32_t category)
{
    using namespace sync_fields_detail;
    return std::visit(Overloaded {
                          [&](uint32_t Record::*m) { return std::string(nameFromCode(rec.*m, category)); },
                          [&](float Record::*m) { return formatSyncValue(kSyncAnyCategory, rec.*m); },
                          [&](std::optional<QuantizedValue> Record::*m) {
                              // An empty exact field prints the same text as a float holding
                              // kSyncNotUsedFloat, so readers of the text see one form for a value
                              // not in use.
                              if (!(rec.*m))
                                  return formatSyncValue(kSyncAnyCategory, kSyncNotUsedFloat);
                              std::ostringstream text;
                              // Written from the rational form, so no rounding to float gets in.
                              // The QuantizedFloat branch below prints the float instead.
                              text << (rec.*m)->toRationalScalar();
                              return text.str();
                          },
                          [&](std::optional<QuantizedFloat> Record::*m) {
                              if (!(rec.*m))
                                  return formatSyncValue(kSyncAnyCategory, kSyncNotUsedFloat);
                              std::ostringstream text;
                              text << (rec.*m)->toFloat();
                              return text.str();
                          },
                      },
                      member);
}

// The template is defined in this source file, so other files can link only against the
// instantiations listed here. A further record type needs its own.
template std::string
syncFieldText<BOARD_ACQUISITION_SYNC_IN_PROP>(const BOARD_ACQUISITION_SYNC_IN_PROP&,
                                              const SyncFieldMember<BOARD_ACQUISITION_SYNC_IN_PROP>&,
                                              const char* (*)(uint32_t, uint32_t), uint32_t);
template std::string
syncFieldText<BOARD_ACQUISITION_SYNC_OUT_PROP>(const BOARD_ACQUISITION_SYNC_OUT_PROP&,
                                               const SyncFieldMember<BOARD_ACQUISITION_SYNC_OUT_PROP>&,
                                               const char* (*)(uint32_t, uint32_t), uint32_t);

// Takes the record by non-const reference but only reads it.
uint32_t readSyncInField(BOARD_ACQUISITION_SYNC_IN_PROP& rec, const std::string& name)
{
    using namespace sync_fields_detail;
    return readControl<In>(kSyncInControls, rec, name);
}

void applySyncInFieldDefault(const Prop::Property& property, BOARD_ACQUISITION_SYNC_IN_PROP& rec,
                             const std::string& name)
{
    using namespace sync_fields_detail;
    // Stores the value and stops there: a field set through a reference list does not start the
    // list of its own property. The mode is not in kSyncInFields, so a list cannot change it
    // either.
    if (const Field<In>* field = findByName<Field<In>>(kSyncInFields, name))
        storeDefault(*field, rec, FromProperty {property});
}

void applyModeFieldDefault(const PropertyMap& mode, BOARD_ACQUISITION_SYNC_IN_PROP& rec, const std::string& name)
{
    using namespace sync_fields_detail;
    const Field<In>* field = findByName<Field<In>>(kSyncInFields, name);
    if (field == nullptr)
        return;
    // Has to come before applyReferences, which reads the code back from the record to choose the
    // variants. For Protocol, the mode's default is stored first, and the listed settings are then
    // taken for that protocol and not for the previous one.
    storeDefault(*field, rec, FromMode {mode, name});
    applyReferences<In>(*field, mode, rec, name, &applySyncInFieldDefault);
}

uint32_t readSyncOutField(BOARD_ACQUISITION_SYNC_OUT_PROP& rec, const std::string& name)
{
    using namespace sync_fields_detail;
    return readControl<Out>(kSyncOutControls, rec, name);
}

void applySyncOutFieldDefault(const Prop::Property& property, BOARD_ACQUISITION_SYNC_OUT_PROP& rec,
                              const std::string& name)
{
    using namespace sync_fields_detail;
    // ContinuousOutput is in the table because a mode default may set it, which makes the extra
    // check below necessary.
    const Field<Out>* field = findByName<Field<Out>>(kSyncOutFields, name);
    // No reference list may switch a connector's output.
    if (field != nullptr && field->member != SyncFieldMember<Out>(&Out::ContinuousOutput))
        storeDefault(*field, rec, FromProperty {property});
}

void ApplySyncOutModeFieldDefault::operator()(const PropertyMap& modeProperties, BOARD_ACQUISITION_SYNC_OUT_PROP& rec,
                                              const std::string& name) const
{
    using namespace sync_fields_detail;
    // Frequency is not in kSyncOutFields, since its default passes through the backend first. It
    // is dealt with here and never reaches the table lookup.
    if (::strcasecmp(name.c_str(), syncprop::Frequency) == 0) {
        // Without a backend there is nothing to fit the value to, and the record's frequency stays
        // as it is.
        if (backend_)
            readDefaultRational(std::make_shared<BackendFrequency>(*backend_), modeProperties, name, rec.Frequency);
        return;
    }
    const Field<Out>* field = findByName<Field<Out>>(kSyncOutFields, name);
    // Protocol and DelayRequestInterval follow the reference lists and DefaultSettings only.
    if (field == nullptr || field->member == SyncFieldMember<Out>(&Out::Protocol) ||
        field->member == SyncFieldMember<Out>(&Out::DelayRequestInterval))
        return;
    // The same order as for sync-in: the new code must be in the record before the reference list
    // is evaluated. The writer given to the list is the one that refuses ContinuousOutput.
    storeDefault(*field, rec, FromMode {modeProperties, name});
    applyReferences<Out>(*field, modeProperties, rec, name, &applySyncOutFieldDefault);
}
