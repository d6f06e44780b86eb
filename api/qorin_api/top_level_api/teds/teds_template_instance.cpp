/*
 * Keeps the properties of one template in a vector and counts, finds, changes and prints them. A
 * property pairs a type with a variant value, and the static factories keep the two in step, which
 * the boost::get calls rely on. Rows nest further properties, so forEachValue recurses for
 * countValues and valueAt, while setValue, selectCase and idText look at the top level. A select
 * case is followed in the same vector by the properties of its current case, and selectCase relies
 * on that order and restores it.
 */
#include "qorin_api/top_level_api/teds/teds_template_instance.h"

#include "qorin_api/top_level_api/teds/tdl_property.h"
#include "qorin_api/top_level_api/teds/tdl_structure.h"
#include "qorin_api/top_level_api/teds/tdl_template.h"

#include <stdexcept>

namespace teds {

namespace {

using InstanceProperty = TEDSTemplateInstance::Property;
using ValueType = InstanceProperty::ValueType;

// Visits the value properties depth first; stops when the visitor answers false.
template <class Visit>
bool forEachValue(const std::vector<InstanceProperty>& properties, Visit& visit)
{
    for (const InstanceProperty& property : properties) {
        if (property.type() == ValueType::StructArray) {
            for (const auto& row : boost::get<TEDSTemplateInstance::Rows>(property.value())) {
                // A false from a nested row has to travel up through each level, or the walk would
                // go on after valueAt has its answer.
                if (!forEachValue(row, visit))
                    return false;
            }
        } else if (property.type() != ValueType::SelectCase && !visit(property)) {
            return false;
        }
    }
    return true;
}

// Writes one value for Property::print, and calls print again for the properties inside rows. It
// holds references to the stream and the prefix, so it must not outlive the call that made it.
class ValueTextPrinter : public boost::static_visitor<void> {
public:
    ValueTextPrinter(std::ostream& out, const std::string& prefix) : out_(out), prefix_(prefix) {}

    void operator()(uint32_t value) const { out_ << value; }
    void operator()(double value) const { out_ << value; }
    void operator()(const std::string& text) const { out_ << "'" << text << "'"; }
    void operator()(const EnumValue& value) const { out_ << value.code << ", '" << value.text << "'"; }
    void operator()(const TEDSTemplateInstance::Rows& rows) const
    {
        out_ << "array[" << rows.size() << "] {" << std::endl;
        for (std::size_t r = 0; r < rows.size(); ++r) {
            // With the prefix "% ", lines of the first row start with "%  [0] ".
            const std::string rowPrefix = prefix_ + " [" + std::to_string(r) + "] ";
            for (const InstanceProperty& property : rows[r])
                property.print(out_, rowPrefix);
        }
        out_ << prefix_ << "}";
    }

private:
    std::ostream& out_;
    const std::string& prefix_;
};

} // namespace

TEDSTemplateInstance::Property::Property(std::string name, ValueType type, Value value, const tdl::nodes::Node* node)
    : name_(std::move(name)), type_(type), value_(std::move(value)), node_(node)
{
}

InstanceProperty InstanceProperty::none(std::string name, const tdl::nodes::Node* node)
{
    return {std::move(name), ValueType::None, uint32_t {0}, node};
}

InstanceProperty InstanceProperty::text(std::string name, std::string text, const tdl::nodes::Node* node)
{
    return {std::move(name), ValueType::Text, std::move(text), node};
}

InstanceProperty InstanceProperty::real(std::string name, const tdl::nodes::Node* node, double value)
{
    return {std::move(name), ValueType::Real, value, node};
}

InstanceProperty InstanceProperty::unsignedInt(std::string name, uint32_t value, const tdl::nodes::Node* node)
{
    return {std::move(name), ValueType::UnInt, value, node};
}

InstanceProperty InstanceProperty::date(std::string name, uint32_t value, const tdl::nodes::Node* node)
{
    return {std::move(name), ValueType::Date, value, node};
}

InstanceProperty InstanceProperty::enumerated(std::string name, uint32_t code, std::string text,
                                              const tdl::nodes::Node* node)
{
    return {std::move(name), ValueType::Enum, EnumValue {code, std::move(text)}, node};
}

// Passing node on as a Node pointer needs the full class, which the header just forward-declares;
// the includes above supply it.
InstanceProperty InstanceProperty::enumerated(std::string name, uint32_t code, const tdl::nodes::EnumProperty* node)
{
    std::string text = node != nullptr ? node->textOf(code) : std::string();
    return {std::move(name), ValueType::Enum, EnumValue {code, std::move(text)}, node};
}

InstanceProperty InstanceProperty::rows(std::string name, Rows rows, const tdl::nodes::StructArray* node)
{
    return {std::move(name), ValueType::StructArray, std::move(rows), node};
}

// The code of the EnumValue is the case index here; selectCase compares it and hands it back to
// the node.
InstanceProperty InstanceProperty::select(std::string name, uint32_t caseIndex, const tdl::nodes::SelectCase* node)
{
    std::string label = node != nullptr ? node->caseLabel(caseIndex) : std::string();
    return {std::move(name), ValueType::SelectCase, EnumValue {caseIndex, std::move(label)}, node};
}

void InstanceProperty::print(std::ostream& out, const std::string& prefix) const
{
    out << prefix << name_ << " = ";
    boost::apply_visitor(ValueTextPrinter(out, prefix), value_);
    out << std::endl;
}

void TEDSTemplateInstance::setTemplate(uint32_t manufacturerId, uint32_t templateId, const tdl::Template* definition)
{
    manufacturerId_ = manufacturerId;
    templateId_ = templateId;
    template_ = definition;
    // The old properties point to nodes of the previous template, so they can't stay under a new
    // one.
    properties_.clear();
}

void TEDSTemplateInstance::setTemplate(const tdl::Template& definition)
{
    setTemplate(static_cast<uint32_t>(definition.manufacturerId()), static_cast<uint32_t>(definition.templateId()),
                &definition);
}

// The pointer goes stale when properties_ changes, for example through addProperty or selectCase.
const InstanceProperty* TEDSTemplateInstance::propertyAt(std::size_t index) const
{
    return index < properties_.size() ? &properties_[index] : nullptr;
}

// One plain value, an array of two rows with three plain values each, and a select case give 1 + 6
// + 0 = 7.
std::size_t TEDSTemplateInstance::countValues() const
{
    std::size_t count = 0;
    auto counter = [&count](const InstanceProperty&) {
        ++count;
        return true;
    };
    forEachValue(properties_, counter);
    return count;
}

bool TEDSTemplateInstance::valueAt(std::size_t index, Property& out) const
{
    std::size_t skipped = 0;
    bool found = false;
    auto finder = [&](const InstanceProperty& property) {
        // For index 2 the first two values are skipped and the third is copied, which ends the
        // walk. If the index is too large, out keeps its old content.
        if (skipped++ < index)
            return true;
        out = property;
        found = true;
        return false;
    };
    forEachValue(properties_, finder);
    return found;
}

bool TEDSTemplateInstance::setValue(const std::string& name, const Value& value)
{
    for (std::size_t i = 0; i < properties_.size(); ++i) {
        Property& property = properties_[i];
        // UnInt, Date and None share the unsigned alternative, so which() can't tell them apart,
        // and type_ stays as it was. A property of the right name with another alternative is
        // passed over and the search goes on.
        if (property.name_ != name || property.value_.which() != value.which())
            continue;
        // Another case needs other properties after the select, so storing the value alone would
        // leave the list out of step with it.
        if (property.type_ == ValueType::SelectCase)
            return selectCase(i, boost::get<EnumValue>(value));
        property.value_ = value;
        return true;
    }
    return false;
}

bool TEDSTemplateInstance::selectCase(std::size_t propertyIndex, const EnumValue& choice)
{
    if (propertyIndex >= properties_.size())
        throw std::out_of_range("TEDSTemplateInstance::selectCase");
    Property& chosen = properties_[propertyIndex];
    const EnumValue current = boost::get<EnumValue>(chosen.value_);
    // Choosing the current case again keeps the values already set in it.
    if (current.code == choice.code)
        return true;
    const auto* select = dynamic_cast<const tdl::nodes::SelectCase*>(chosen.node_);
    if (select == nullptr)
        return false;

    // Built before anything is erased, so an exception from a member leaves the instance as it
    // was.
    tdl::nodes::PropertyList fresh;
    for (std::size_t m = 0; m < select->memberCount(choice.code); ++m)
        select->member(choice.code, m)->fromXml(fresh, pugi::xml_node());

    // The current case's properties follow the select directly.
    auto first = properties_.begin() + static_cast<std::ptrdiff_t>(propertyIndex) + 1;
    auto last = first;
    // The node of each property tells whether it belongs to the old case. If case 0 holds a and b
    // and case 1 yields d, the list select, a, b, c becomes select, d, c.
    while (last != properties_.end() && select->caseHolds(current.code, last->node_))
        ++last;
    const auto at = properties_.erase(first, last);
    properties_.insert(at, fresh.begin(), fresh.end());
    // Indexed anew, since the insert may have moved the vector's storage and left the reference
    // chosen dangling.
    properties_[propertyIndex].value_ = choice;
    return true;
}

// Manufacturer 17, template 30 and two selects on cases 1 and 0 give M1730-1-0, with no separator
// between manufacturer and template id. Manufacturer 0 gives I30-1-0.
std::string TEDSTemplateInstance::idText() const
{
    std::string text(1, manufacturerId_ == 0 ? 'I' : 'M');
    if (manufacturerId_ != 0)
        text += std::to_string(manufacturerId_);
    text += std::to_string(templateId_);
    for (const Property& property : properties_) {
        if (property.type_ != ValueType::SelectCase)
            continue;
        text += '-';
        text += std::to_string(boost::get<EnumValue>(property.value_).code);
    }
    return text;
}

void TEDSTemplateInstance::print(std::ostream& out, const std::string& prefix) const
{
    out << prefix << "Template " << manufacturerId_ << "-" << templateId_ << " instance" << std::endl;
    const std::string inner = prefix + "  ";
    for (const Property& property : properties_)
        property.print(out, inner);
}

} // namespace teds
