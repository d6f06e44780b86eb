#pragma once

// One decoded TEDS template: which template it is and the named values that the template's
// nodes read from the image (or built from XML, or that a caller set), in node order.

#include <boost/variant.hpp>

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

namespace teds {

namespace tdl {
class Template;
namespace nodes {
class Node;
class EnumProperty;
class SelectCase;
class StructArray;
} // namespace nodes
} // namespace tdl

// A code and the text an enumeration or a select case gives it.
struct EnumValue {
    uint32_t code = 0;
    std::string text;

    bool operator==(const EnumValue&) const = default;
};

class TEDSTemplateInstance {
public:
    class Property;
    using Row = std::vector<Property>;
    using Rows = std::vector<Row>;
    // Alternatives in this order: unsigned, double, text, rows, enumeration value. Reading
    // another alternative than the one held raises boost::bad_get.
    using Value = boost::variant<uint32_t, double, std::string, Rows, EnumValue>;

    class Property {
    public:
        // The type decides what the value means; the XML form carries it as this number.
        enum class ValueType : int32_t {
            None = 0,        // unsigned 0: all field bits were set, or nothing was set
            Text = 1,        // text
            Real = 2,        // double
            UnInt = 3,       // unsigned
            Date = 4,        // unsigned count
            Enum = 5,        // enumeration value
            StructArray = 6, // rows
            SelectCase = 7,  // enumeration value: case index and label
        };

        // ValueType::None, unsigned 0, no name, no node.
        Property() = default;

        static Property none(std::string name, const tdl::nodes::Node* node);
        static Property text(std::string name, std::string text, const tdl::nodes::Node* node);
        static Property real(std::string name, const tdl::nodes::Node* node, double value);
        static Property unsignedInt(std::string name, uint32_t value, const tdl::nodes::Node* node);
        static Property date(std::string name, uint32_t value, const tdl::nodes::Node* node);
        static Property enumerated(std::string name, uint32_t code, std::string text, const tdl::nodes::Node* node);
        // The text is the one the enumeration linked to the node gives the code; empty
        // without a node or without such an entry.
        static Property enumerated(std::string name, uint32_t code, const tdl::nodes::EnumProperty* node);
        static Property rows(std::string name, Rows rows, const tdl::nodes::StructArray* node);
        // The label is the node's label of that case; empty without a node or such a case.
        static Property select(std::string name, uint32_t caseIndex, const tdl::nodes::SelectCase* node);

        const std::string& name() const { return name_; }
        ValueType type() const { return type_; }
        const Value& value() const { return value_; }
        // The node that defines the property (owned by its template), or null.
        const tdl::nodes::Node* node() const { return node_; }

        // name = value text, as the instance dump shows it.
        void print(std::ostream& out, const std::string& prefix) const;

    private:
        friend class TEDSTemplateInstance;
        Property(std::string name, ValueType type, Value value, const tdl::nodes::Node* node);

        std::string name_;
        ValueType type_ = ValueType::None;
        Value value_ = uint32_t {0};
        const tdl::nodes::Node* node_ = nullptr;
    };

    // Manufacturer 0, template 0, no template, no properties.
    TEDSTemplateInstance() = default;

    // The three fields; the properties are removed.
    void setTemplate(uint32_t manufacturerId, uint32_t templateId, const tdl::Template* definition);
    void setTemplate(const tdl::Template& definition);

    uint32_t manufacturerId() const { return manufacturerId_; }
    uint32_t templateId() const { return templateId_; }
    const tdl::Template* getTemplate() const { return template_; }

    std::size_t size() const { return properties_.size(); }
    // Null past the end.
    const Property* propertyAt(std::size_t index) const;
    const std::vector<Property>& properties() const { return properties_; }
    void addProperty(const Property& property) { properties_.push_back(property); }

    // Values depth first: the rows of a structure array in place of the array, select cases
    // left out, everything else (empty values too) counted.
    std::size_t countValues() const;
    bool valueAt(std::size_t index, Property& out) const;

    // The first top-level property of that name holding the same alternative takes the value;
    // a select case is switched instead. False when there is none.
    bool setValue(const std::string& name, const Value& value);
    // Switches the select case at property index: the properties of the current case go, the
    // new case's members add theirs as built from an empty XML node. std::out_of_range past the
    // end; false, changing nothing, when the property has no select-case node.
    bool selectCase(std::size_t propertyIndex, const EnumValue& choice);

    // "I" or "M" and the manufacturer, the template id, then "-" and the case of each select.
    std::string idText() const;
    void print(std::ostream& out, const std::string& prefix) const;

private:
    uint32_t manufacturerId_ = 0;
    uint32_t templateId_ = 0;
    const tdl::Template* template_ = nullptr;
    std::vector<Property> properties_;
};

} // namespace teds
