#pragma once

// Access to the members of an AI channel record by name, for code that knows a setting only by
// its property name (reference nodes, the generic mode engine, the property document). Names
// are matched ignoring ASCII case.

#include "qorin_api/low_level_api/ai_channel_prop.h"
#include "qorin_api/model/property_tree/prop_tree.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <variant>
#include <vector>

namespace myuni {

// Reads and writes one member of a record. Conversions follow boost::numeric_cast: a value out
// of the member's (or the target's) range throws negative_overflow / positive_overflow and
// writes nothing; floating values go to integers truncated toward zero; NaN never converts to
// an integer (bad_numeric_cast).
class StructMemberBase {
public:
    using Record = tagBOARD_AI_CHANNEL_PROP;

    virtual ~StructMemberBase() = default;

    virtual std::string toString(const Record& record) const = 0;

    // Without effect in every accessor.
    virtual void set(Record& record, std::monostate value) = 0;
    virtual void get(const Record& record, std::monostate& value) const = 0;

#define QN_STRUCT_MEMBER_PAIR(T)                             \
    virtual void set(Record& record, T value) = 0;           \
    virtual void get(const Record& record, T& value) const = 0;
    QN_STRUCT_MEMBER_PAIR(char)
    QN_STRUCT_MEMBER_PAIR(signed char)
    QN_STRUCT_MEMBER_PAIR(unsigned char)
    QN_STRUCT_MEMBER_PAIR(short)
    QN_STRUCT_MEMBER_PAIR(unsigned short)
    QN_STRUCT_MEMBER_PAIR(int)
    QN_STRUCT_MEMBER_PAIR(unsigned int)
    QN_STRUCT_MEMBER_PAIR(long)
    QN_STRUCT_MEMBER_PAIR(unsigned long)
    QN_STRUCT_MEMBER_PAIR(long long)
    QN_STRUCT_MEMBER_PAIR(unsigned long long)
    QN_STRUCT_MEMBER_PAIR(float)
    QN_STRUCT_MEMBER_PAIR(double)
    QN_STRUCT_MEMBER_PAIR(long double)
#undef QN_STRUCT_MEMBER_PAIR

    // F through set(float), DW through set(int) (the number taken as int32), Scalar through
    // set(Scalar); every other kind leaves the member as it is.
    virtual void set(Record& record, const ValueVariant& value) = 0;
    // DW for an unsigned member, F for a float, Scalar for a Scalar.
    virtual void get(const Record& record, ValueVariant& value) const = 0;
    // Only a Scalar member takes or gives a Scalar; the others ignore it.
    virtual void set(Record& record, Scalar value) = 0;
    virtual void get(const Record& record, Scalar& value) const = 0;
};

} // namespace myuni

namespace chprop_util {

// Member name -> accessor; 28 entries, built on the first call, never changed afterwards.
using AiPropDict = std::map<std::string, std::unique_ptr<myuni::StructMemberBase>, AttributeNameLess>;
// Property name -> the member names that make it up, for a reset.
using AiPropGroupDict = std::map<std::string, std::vector<std::string>, AttributeNameLess>;

const AiPropDict& getAiPropDict();
const AiPropGroupDict& getAiPropGroupDict();

} // namespace chprop_util

// The member registered under name; None with an empty text for a name that is not
// registered or a value the conversion refuses.
ValueVariant GetAIChannelPropMemberValue(const tagBOARD_AI_CHANNEL_PROP& record, const std::string& name);
// The same for a record that may be null (None then).
ValueVariant GetAIChannelPropMemberText(const tagBOARD_AI_CHANNEL_PROP* record, const std::string& memberName);

// Stores value into the member registered under name; a Scalar takes its unit from the
// property's "Unit" attribute. A name that is not registered or a value the member cannot
// hold changes nothing.
void SetAIChannelPropMember(tagBOARD_AI_CHANNEL_PROP& record, const std::string& name, const ValueVariant& value,
                            const Prop::Property* property);

// Marks the member, or each member of the property group, as PARAM_NOT_USED.
void ResetAIChannelPropMember(tagBOARD_AI_CHANNEL_PROP& record, const std::string& name);

// The code of the property's "Unit" attribute (exact letter case, any kind); UNIT_INVALID for
// a null property, a missing attribute or a name the unit table lacks.
int32_t getPropertyUnitCode(const Prop::Property* property);
