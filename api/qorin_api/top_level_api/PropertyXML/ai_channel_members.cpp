/*
 * Reaches the members of an AI channel record through a dictionary from property name to accessor
 * object, so that a setting known only by its name can be read, written or reset at run time. An
 * accessor keeps no record of its own: its selector returns a reference into the record passed
 * with the call, and the accessor converts between that member's type and the caller's. The free
 * functions at the end look the name up, call the accessor and absorb a refused conversion, so an
 * unregistered name or an unsuitable number leaves the record as it was. The dictionaries are
 * built on first use and shared by all callers.
 */
#include "qorin_api/top_level_api/PropertyXML/ai_channel_members.h"

#include "qorin_api/low_level_api/device_table.h"
#include "qorin_api/top_level_api/PropertyXML/ai_property_names.h"
#include "uni/gcc12_false_positive.h"

#include <boost/numeric/conversion/cast.hpp>

#include <cmath>
#include <functional>
#include <type_traits>

namespace myuni {

namespace member_casts {

// boost::numeric_cast, except that NaN, which it would pass on to an undefined conversion,
// counts as out of range.
template <class To, class From>
To checkedNumber(From value)
{
    // The range check of numeric_cast works by comparisons, and NaN passes them because each one
    // is false. Other floating values are truncated: 3.9 becomes 3, while -1.0 for an unsigned
    // target throws negative_overflow.
    if constexpr (std::is_floating_point_v<From> && std::is_integral_v<To>) {
        if (std::isnan(value))
            throw boost::numeric::bad_numeric_cast();
    }
    return boost::numeric_cast<To>(value);
}

} // namespace member_casts

using member_casts::checkedNumber;

// Accessor for one member of type T. T decides the conversion: an unsigned member is range
// checked, a float takes the bare number, and a Scalar takes the number together with a unit.
template <class RecordT, class Key, class T>
class FuncMember final : public StructMemberBase {
    static_assert(std::is_same_v<T, Scalar> || std::is_same_v<T, unsigned int> || std::is_same_v<T, float>);

public:
    using Selector = std::function<T&(RecordT*)>;
    explicit FuncMember(Selector selector) : selector_(std::move(selector)) {}

    std::string toString(const Record& record) const override
    {
        const T& member = read(record);
        if constexpr (std::is_same_v<T, unsigned int>)
            return std::to_string(member);
        else
            return ValueVariant(member).toString();
    }

    void set(Record&, std::monostate) override {}
    void get(const Record&, std::monostate&) const override {}

// Virtual functions cannot be templates, so the macro writes one pair of overrides for each
// arithmetic type and forwards both to the store and load templates. A type added here needs its
// pair in the base class too, or the override does not compile.
#define QN_FUNC_MEMBER_PAIR(V)                                                  \
    void set(Record& record, V value) override { store(record, value); }        \
    void get(const Record& record, V& value) const override { load(record, value); }
    QN_FUNC_MEMBER_PAIR(char)
    QN_FUNC_MEMBER_PAIR(signed char)
    QN_FUNC_MEMBER_PAIR(unsigned char)
    QN_FUNC_MEMBER_PAIR(short)
    QN_FUNC_MEMBER_PAIR(unsigned short)
    QN_FUNC_MEMBER_PAIR(int)
    QN_FUNC_MEMBER_PAIR(unsigned int)
    QN_FUNC_MEMBER_PAIR(long)
    QN_FUNC_MEMBER_PAIR(unsigned long)
    QN_FUNC_MEMBER_PAIR(long long)
    QN_FUNC_MEMBER_PAIR(unsigned long long)
    QN_FUNC_MEMBER_PAIR(float)
    QN_FUNC_MEMBER_PAIR(double)
    QN_FUNC_MEMBER_PAIR(long double)
#undef QN_FUNC_MEMBER_PAIR

    void set(Record& record, const ValueVariant& value) override
    {
        // Through the object's own operations, as a caller of a single type would.
        switch (value.kind()) {
        case ValueVariant::F:
            set(record, value.getF());
            break;
        // A DW above 0x7FFFFFFF arrives as a negative int: an unsigned member then refuses it with
        // negative_overflow, and a float member stores the negative number.
        case ValueVariant::DW:
            set(record, static_cast<int>(value.getDW()));
            break;
        case ValueVariant::Scalar:
            set(record, value.getScalar());
            break;
        default:
            break;
        }
    }

    void get(const Record& record, ValueVariant& value) const override { value = ValueVariant(read(record)); }

    void set(Record& record, Scalar value) override
    {
        // For the other member types the body is empty, so a Scalar written to a float member is
        // dropped without an exception.
        if constexpr (std::is_same_v<T, Scalar>)
            selector_(&record) = value;
    }

    void get(const Record& record, Scalar& value) const override
    {
        if constexpr (std::is_same_v<T, Scalar>)
            value = read(record);
    }

private:
    // The selector takes a mutable record because writing uses it as well. The const_cast is
    // confined to this function, which hands the member out as const.
    const T& read(const Record& record) const { return selector_(const_cast<Record*>(&record)); }

    template <class V>
    void store(Record& record, V value)
    {
        // The conversion finishes before the assignment, so a throw leaves the member untouched.
        // Character types count as numbers here: 'A' stores 65, not a digit or a text.
        if constexpr (std::is_same_v<T, unsigned int>) {
            selector_(&record) = checkedNumber<unsigned int>(value);
        } else {
            // Every integer type lies within float's range, so a plain cast cannot overflow,
            // though it may round: 16777217 becomes 16777216. A float is taken as it is, infinity
            // included. Only double and long double can be too large, and 1e39 throws
            // positive_overflow.
            float number = 0.0F;
            if constexpr (std::is_integral_v<V> || std::is_same_v<V, float>)
                number = static_cast<float>(value);
            else
                number = boost::numeric_cast<float>(value);
            // A bare number carries no unit, so writing one replaces the unit the Scalar had with
            // UNIT_PLAIN.
            if constexpr (std::is_same_v<T, Scalar>)
                selector_(&record) = Scalar {number, UNIT_PLAIN};
            else
                selector_(&record) = number;
        }
    }

    template <class V>
    void load(const Record& record, V& value) const
    {
        // Reading a Scalar as a bare number gives its value and loses its unit; the Scalar and
        // ValueVariant overloads keep it.
        const T& member = read(record);
        if constexpr (std::is_same_v<T, Scalar>)
            value = convert<V>(member.value);
        else
            value = convert<V>(member);
    }

    template <class V, class S>
    static V convert(S number)
    {
        // An integer target is range checked: a member holding 300 throws when read as unsigned
        // char, and the caller's variable keeps its old content.
        if constexpr (std::is_integral_v<V>)
            return checkedNumber<V>(number);
        else
            return static_cast<V>(number);
    }

    Selector selector_;
};

} // namespace myuni

namespace chprop_util {

namespace dict_build {

using Record = tagBOARD_AI_CHANNEL_PROP;

// T must be the exact type of the selected member, because the selector has to return a T& that
// refers into the record.
template <class T, class Select>
void addMember(AiPropDict& dict, const char* name, Select select)
{
    // A second registration of a name is dropped; the first stays.
    dict.try_emplace(name, std::make_unique<myuni::FuncMember<Record, std::string, T>>(select));
}

// Registers 19 fixed names and three for each of the three filter stages, 28 in all. A member left
// out here cannot be reached by name through the functions below.
AiPropDict buildAiPropDict()
{
    AiPropDict dict;
    // The explicit reference return type is essential in these lambdas: without it they would
    // return a copy, and a write could not reach the record.
    addMember<Scalar>(dict, channelpropai::aishuntresistance, [](Record* r) -> Scalar& { return r->shuntresistance; });
    addMember<unsigned>(dict, channelpropai::aishunttype, [](Record* r) -> unsigned& { return r->shunttype; });
    addMember<float>(dict, channelpropai::aiexcitation, [](Record* r) -> float& { return r->Excitation; });
    addMember<unsigned>(dict, channelpropai::aiexcitationunit,
                        [](Record* r) -> unsigned& { return r->ExcitationUnit; });
    addMember<unsigned>(dict, channelpropai::aioutputvaluetype,
                        [](Record* r) -> unsigned& { return r->OutputValueType; });
    addMember<unsigned>(dict, channelpropai::aioutputvaluewindowtype,
                        [](Record* r) -> unsigned& { return r->OutputValueWindowType; });
    addMember<Scalar>(dict, channelpropai::aioutputvaluewindow,
                      [](Record* r) -> Scalar& { return r->OutputValueWindow; });
    addMember<Scalar>(dict, channelpropai::aidutycycle, [](Record* r) -> Scalar& { return r->DutyCycle; });
    addMember<Scalar>(dict, channelpropai::aisymmetry, [](Record* r) -> Scalar& { return r->Symmetry; });
    addMember<unsigned>(dict, channelpropai::aiwaveform, [](Record* r) -> unsigned& { return r->WaveForm; });
    addMember<unsigned>(dict, channelpropai::aiautoranging, [](Record* r) -> unsigned& { return r->AutoRanging; });
    addMember<unsigned>(dict, channelpropai::aiinputtype, [](Record* r) -> unsigned& { return r->InputType; });
    addMember<unsigned>(dict, channelpropai::aifirfilter_advantialiasing,
                        [](Record* r) -> unsigned& { return r->firfilter_advantialiasing; });
    addMember<unsigned>(dict, channelpropai::aifirfilter_delaycompensation,
                        [](Record* r) -> unsigned& { return r->firfilter_delaycompensation; });
    addMember<float>(dict, channelpropai::aifirfilter_delay, [](Record* r) -> float& { return r->firfilter_delay; });
    addMember<float>(dict, channelpropai::aifirfilter_passfreq,
                     [](Record* r) -> float& { return r->firfilter_passfreq; });
    addMember<unsigned>(dict, channelpropai::aifirfilter_type,
                        [](Record* r) -> unsigned& { return r->firfilter_type; });
    // Stages 0 to 2 only: the last stage of the FIR arrays has no property.
    for (size_t stage = 0; stage < kFirFilterStages - 1; ++stage) {
        // Stage 0 yields the suffix "_0" and so the name "firfilter_lowcutofffreq_0".
        QN_GCC12_FALSE_POSITIVE("-Wrestrict") // a literal prepended cannot overlap the new string
        const std::string suffix = "_" + std::to_string(stage);
        QN_GCC12_FALSE_POSITIVE_END
        addMember<float>(dict, ("firfilter_lowcutofffreq" + suffix).c_str(),
                         [stage](Record* r) -> float& { return r->firfilter_lowcutofffreq[stage]; });
        // The stage is captured by value because the selector outlives the loop. The c_str()
        // pointer is valid only until the end of the statement, which suffices since the map
        // stores its own string.
        addMember<float>(dict, ("firfilter_highcutofffreq" + suffix).c_str(),
                         [stage](Record* r) -> float& { return r->firfilter_highcutofffreq[stage]; });
        addMember<unsigned>(dict, ("firfilter_skipper" + suffix).c_str(),
                            [stage](Record* r) -> unsigned& { return r->firfilter_skipper[stage]; });
    }
    addMember<unsigned>(dict, channelpropai::aifirfilter_window,
                        [](Record* r) -> unsigned& { return r->firfilter_window; });
    addMember<unsigned>(dict, channelpropai::aifirfilter_length,
                        [](Record* r) -> unsigned& { return r->firfilter_length; });
    return dict;
}

} // namespace dict_build

// Function-local statics: built once by the first caller, concurrent first callers wait for it.
const AiPropDict& getAiPropDict()
{
    static const AiPropDict dict = dict_build::buildAiPropDict();
    return dict;
}

const AiPropGroupDict& getAiPropGroupDict()
{
    // A group may share its name with one of its members. Resetting the shunt type therefore
    // resets the shunt resistance too, whereas resetting the resistance affects that member alone.
    static const AiPropGroupDict groups = {
        {channelpropai::airange, {channelpropai::airangemin, channelpropai::airangemax,
                                  channelpropai::airangeunitproperty}},
        {channelpropai::aishunttype, {channelpropai::aishunttype, channelpropai::aishuntresistance}},
        {channelpropai::aiexcitation, {channelpropai::aiexcitation, channelpropai::aiexcitationunit}},
    };
    return groups;
}

} // namespace chprop_util

namespace ai_channel_members {

// Returns a pointer that the dictionary owns, valid for as long as the dictionary lives, or null
// for an unregistered name. Callers must not delete it.
myuni::StructMemberBase* findAiMember(const std::string& name)
{
    const chprop_util::AiPropDict& dict = chprop_util::getAiPropDict();
    const auto found = dict.find(name);
    return found == dict.end() ? nullptr : found->second.get();
}

void markNotUsed(tagBOARD_AI_CHANNEL_PROP& record, const std::string& name)
{
    myuni::StructMemberBase* member = findAiMember(name);
    if (member == nullptr)
        return;
    try {
        // The cast selects the int overload. A Scalar member thus receives the marker as its value
        // and UNIT_PLAIN as its unit.
        member->set(record, static_cast<int>(kParamNotUsed));
    } catch (const boost::numeric::bad_numeric_cast&) {
        // The member cannot hold the marker: it keeps its value.
    }
}

} // namespace ai_channel_members

using ai_channel_members::findAiMember;

ValueVariant GetAIChannelPropMemberValue(const tagBOARD_AI_CHANNEL_PROP& record, const std::string& name)
{
    ValueVariant result;
    const myuni::StructMemberBase* member = findAiMember(name);
    if (member == nullptr)
        return result;
    try {
        member->get(record, result);
    } catch (const boost::numeric::bad_numeric_cast&) {
        // A value the conversion refuses reads as what the result holds.
    }
    return result;
}

// Despite the name, the result is a variant in the member's own kind and is not turned into text.
ValueVariant GetAIChannelPropMemberText(const tagBOARD_AI_CHANNEL_PROP* record, const std::string& memberName)
{
    return record == nullptr ? ValueVariant() : GetAIChannelPropMemberValue(*record, memberName);
}

void SetAIChannelPropMember(tagBOARD_AI_CHANNEL_PROP& record, const std::string& name, const ValueVariant& value,
                            const Prop::Property* property)
{
    ValueVariant stored = value;
    // The unit inside the passed Scalar is discarded in favour of the property's. With a null
    // property or no "Unit" attribute the member is stored with UNIT_INVALID. The other kinds pass
    // through unchanged.
    if (stored.isScalar())
        stored = ValueVariant(Scalar {stored.getScalar().value, getPropertyUnitCode(property)});
    myuni::StructMemberBase* member = findAiMember(name);
    if (member == nullptr)
        return;
    try {
        member->set(record, stored);
    } catch (const boost::numeric::bad_numeric_cast&) {
        // Out of the member's range: the member keeps its old value.
    }
}

// Groups are searched before single members: were it the other way round, a name that is both
// would reset only the one member. A group entry that has no accessor is skipped by markNotUsed.
void ResetAIChannelPropMember(tagBOARD_AI_CHANNEL_PROP& record, const std::string& name)
{
    const chprop_util::AiPropGroupDict& groups = chprop_util::getAiPropGroupDict();
    const auto group = groups.find(name);
    if (group == groups.end()) {
        ai_channel_members::markNotUsed(record, name);
        return;
    }
    for (const std::string& member : group->second)
        ai_channel_members::markNotUsed(record, member);
}

int32_t getPropertyUnitCode(const Prop::Property* property)
{
    if (property == nullptr)
        return UNIT_INVALID;
    const ValueVariant* unit = property->getAttributes().find("Unit");
    return unit == nullptr ? UNIT_INVALID : unitCodeFromName(unit->toString());
}
