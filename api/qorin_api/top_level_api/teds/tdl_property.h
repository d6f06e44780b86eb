#pragma once

// The template fields that carry data: Property for numbers, dates and texts in fourteen
// data types, EnumProperty for codes that an enumeration names.

#include "qorin_api/top_level_api/teds/tdl_node.h"
#include "qorin_api/top_level_api/teds/tdl_unit.h"

#include <cstdint>
#include <optional>
#include <string>
#include <variant>

namespace teds::tdl::nodes {

// How a property statement is marked: 0 none, 1 DEFAULT, 2 INITIALIZE, 3 CTRLFUNCTIONMASK,
// 4 READWRITE, 5 FUNCTIONTYPE, 6 FUNCTION, 7 a free text. A marked property reads no bits
// and adds no value.
using PropertyAttribute = uint32_t;
constexpr PropertyAttribute kAttributeText = 7;

enum PropertyDataType : uint32_t {
    kTypeNone = 0,
    kTypeDate = 1,
    kTypeUnInt = 2,
    kTypeBitDigit = 3,
    kTypeBitBin = 4,
    kTypeEnum = 5,
    kTypeChr5 = 6,
    kTypeAscii = 7,
    kTypeUnicode = 8,
    kTypeString5 = 9,
    kTypeString7 = 10,
    kTypeString16 = 11,
    kTypeConRelRes = 12,
    kTypeConRes = 13,
    kTypeSingle = 14,
};

class Property final : public Node {
public:
    // A value fixed by the template: no bits are read for it.
    using Constant = std::variant<std::monostate, std::string, int32_t, double>;

    Property(std::string name, PropertyAttribute attribute, std::string attributeText, std::string description,
             AccessLevel access, uint32_t size);

    void setConstant(uint32_t dataType, bool hasConstant, std::string constant);
    void setConstant(uint32_t dataType, bool hasConstant, int32_t constant);
    // The two type parameters: start and tolerance of ConRelRes, start and step of ConRes.
    void setConstant(uint32_t dataType, bool hasConstant, double first, double second, double constant);

    const std::string& name() const { return name_; }
    PropertyAttribute attribute() const { return attribute_; }
    bool hasAttribute() const { return attribute_ != 0; }
    const std::string& attributeText() const { return attributeText_; }
    const std::string& description() const { return description_; }
    AccessLevel access() const { return access_; }
    // Field width in bits; for counted texts the width of the count.
    uint32_t size() const { return size_; }
    uint32_t dataType() const { return dataType_; }
    double firstParameter() const { return first_; }
    double secondParameter() const { return second_; }
    const Constant& constant() const { return constant_; }

    // The name, or the name and the attribute word (or text) in brackets.
    std::string displayName() const;
    std::string typeName() const;
    // A fixed-length text field's text cut or padded with blanks: size / 5 characters for
    // Chr5, size / 7 for ASCII, size / 16 code units for Unicode; others unchanged.
    std::string fitText(const std::string& text) const;
    // The nearest value the field holds, and the range it holds (NaN for other types).
    double quantize(double value) const;
    double minValue() const;
    double maxValue() const;

    // Units: a named PHYSICAL_UNIT (linked after parsing) or one given inline.
    void setUnitReference(std::string label, std::string unitName);
    void setInlineUnit(std::string label, const UnitNumbers& numbers);
    void clearUnit();
    // The linked or inline unit; without any unit the "Invalid" descriptor. False, leaving out
    // untouched, for a unit name that was not linked.
    bool getUnitDescriptor(UnitDescriptor& out) const;
    const std::string& unitLabel() const { return unitLabel_; }
    const std::string& unitName() const { return unitName_; }
    void linkUnit(const PhysicalUnit* unit) { linkedUnit_ = unit; }
    const PhysicalUnit* linkedUnit() const { return linkedUnit_; }

    void print(std::ostream& out, const std::string& prefix) const override;
    bool decode(BitStream& stream, PropertyList& list) const override;
    bool encode(BitStream& stream, const TEDSTemplateInstance::Property& property) const override;
    bool fromXml(PropertyList& list, const pugi::xml_node& xml) const override;
    void collectNames(const std::string& prefix, bool usePrefix, std::vector<std::string>& names) const override;
    uint32_t bitSize() const override { return size_; }

private:
    // The property of a numeric field value v.
    void appendNumeric(PropertyList& list, uint64_t value, bool allBitsMeanNone) const;
    bool decodeText(BitStream& stream, PropertyList& list) const;
    bool encodeUnicode(BitStream& stream, const std::string& text) const;
    // The field index of a value: nearest, halves away from zero, held to the field's range;
    // empty for a value without one.
    std::optional<uint64_t> indexOf(double value) const;
    uint64_t maxIndex() const;
    double valueOfIndex(uint64_t index) const;

    std::string name_;
    PropertyAttribute attribute_;
    std::string attributeText_;
    std::string description_;
    AccessLevel access_;
    std::string unitLabel_;
    std::string unitName_;
    const PhysicalUnit* linkedUnit_ = nullptr;
    std::optional<UnitDescriptor> ownUnit_;
    uint32_t size_;
    uint32_t dataType_ = kTypeNone;
    double first_ = 0.0;
    double second_;
    Constant constant_;
};

class EnumProperty final : public Node {
public:
    EnumProperty(std::string name, std::string description, AccessLevel access, uint32_t size,
                 std::string enumerationName)
        : name_(std::move(name)), description_(std::move(description)), access_(access), size_(size),
          enumerationName_(std::move(enumerationName))
    {
    }

    const std::string& name() const { return name_; }
    const std::string& description() const { return description_; }
    AccessLevel access() const { return access_; }
    uint32_t size() const { return size_; }
    const std::string& enumerationName() const { return enumerationName_; }

    void setNumericConstant(uint32_t value);
    void setTextConstant(std::string text);
    void linkEnumeration(const Enum* enumeration) { enumeration_ = enumeration; }
    const Enum* linkedEnumeration() const { return enumeration_; }
    // The linked enumeration's text for the code; empty without a link.
    std::string textOf(uint64_t code) const;

    void print(std::ostream& out, const std::string& prefix) const override;
    bool decode(BitStream& stream, PropertyList& list) const override;
    bool encode(BitStream& stream, const TEDSTemplateInstance::Property& property) const override;
    bool fromXml(PropertyList& list, const pugi::xml_node& xml) const override;
    uint32_t bitSize() const override { return size_; }

private:
    std::string name_;
    std::string description_;
    AccessLevel access_;
    uint32_t size_;
    std::string enumerationName_;
    bool hasNumericConstant_ = false;
    uint32_t numericConstant_ = 0;
    bool hasTextConstant_ = false;
    std::string textConstant_;
    const Enum* enumeration_ = nullptr;
};

// The text of the "Template/Property" element below xml whose "Name" is the name; empty when
// there is none.
std::string propertyTextOf(const pugi::xml_node& xml, const std::string& name);

} // namespace teds::tdl::nodes
