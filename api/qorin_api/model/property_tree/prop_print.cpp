/*
 * Writes a board's property tree as text through overloads that call each other down the tree,
 * from board to channels, groups and roles, then to modes, properties and values. A property's
 * children go back into the property-map overload, so the depth of the output follows the depth of
 * the tree.
 */
#include "qorin_api/model/property_tree/prop_print.h"

#include <ostream>
#include <string>

namespace prop_util {

namespace {

std::string blanks(int indent)
{
    // A negative indent counts as zero; cast directly to size_t it would become a huge length and
    // the string constructor would throw.
    return std::string(indent > 0 ? static_cast<size_t>(indent) : 0u, ' ');
}

// A label line (no indent) per entry, then the entry's content at the same indent.
template <class Map, class Content>
void printLabelled(std::ostream& out, const Map& map, const char* label, int indent, Content content)
{
    for (const auto& [key, node] : map) {
        out << label << key << "\n";
        content(node, indent);
    }
}

} // namespace

void print(std::ostream& out, const ValueVariant& value, int indent)
{
    // Ends without a newline, unlike the map writers, so the caller has to finish the line.
    out << blanks(indent) << value.toString();
}

void print(std::ostream& out, const AttributeMap& attributes, int indent)
{
    for (const auto& [name, value] : attributes)
        out << blanks(indent) << "Attribute " << name << " = " << value.toString() << "\n";
}

void print(std::ostream& out, const SettingMap& settings, int indent)
{
    const std::string I = blanks(indent);
    // The indent is repeated after the arrow: at indent 2, three blanks separate "->" from
    // "Type:".
    for (const auto& [name, s] : settings)
        out << I << "Setting " << name << " -> " << I << "Type: " << s.Type << ", Path: " << s.Path
            << ", Item: " << s.Item << ", Unit: " << s.Unit << "\n";
}

void print(std::ostream& out, const IDElementVec& elements, int indent)
{
    const std::string I = blanks(indent);
    for (size_t i = 0; i < elements.size(); ++i) {
        out << I << "Element " << i << " = ";
        // Each attribute ends its own line, so the first one lands behind "Element 0 = " and the
        // value starts a new line. Without attributes the value follows on the same line.
        print(out, elements[i].attributes, indent);
        out << I << I << elements[i].value.toString() << "\n";
    }
}

void print(std::ostream& out, const NamedElement& elements, int indent)
{
    const std::string I = blanks(indent);
    for (const auto& [name, element] : elements) {
        out << I << "NamedElement " << name << " = ";
        print(out, element.attributes, indent);
        out << I << element.value.toString() << "\n";
    }
}

void print(std::ostream& out, const PropertyMap& properties, int indent)
{
    for (const auto& [name, property] : properties) {
        out << blanks(indent) << "Property " << name << "\n";
        // At indent 0, property A is named at column 0 and its content starts at 2; a child B is
        // then named at 2 and its content starts at 4.
        print(out, property, indent + 2);
    }
}

void print(std::ostream& out, const Prop::Property& property, int indent)
{
    print(out, property.attributes, indent);
    print(out, property.settings, indent);
    print(out, property.elements, indent);
    print(out, property.namedElements, indent);
    // An empty map prints nothing, which ends the recursion at a property without children.
    print(out, property.children, indent);
}

void print(std::ostream& out, const ModeMap& modes, int indent)
{
    // The lambda selects the overload, since the bare name of an overloaded function cannot be
    // deduced as a template argument.
    printLabelled(out, modes, "Mode: ", indent, [&out](const Prop::Mode& mode, int n) { print(out, mode, n); });
}

void print(std::ostream& out, const Prop::Mode& mode, int indent)
{
    print(out, mode.attributes, indent);
    print(out, mode.properties, indent);
}

void print(std::ostream& out, const Prop::Channel& channel, int indent)
{
    print(out, channel.attributes, indent);
    print(out, channel.modes, indent);
    print(out, channel.properties, indent);
}

void print(std::ostream& out, const std::map<uint32_t, Prop::Channel>& channels, int indent)
{
    printLabelled(out, channels, "Channel: ", indent,
                  [&out](const Prop::Channel& channel, int n) { print(out, channel, n); });
}

void print(std::ostream& out, const std::map<int, Prop::Role>& roles, int indent)
{
    // Keys print in decimal, so the master role 0x10001 appears as "Role: 65537".
    printLabelled(out, roles, "Role: ", indent, [&out](const Prop::Role& role, int n) {
        print(out, role.modes, n);
        // The defaults get no label of their own; their lines directly follow those of the last
        // mode.
        print(out, role.defaults, n);
    });
}

void print(std::ostream& out, const Prop::Board& board, int indent)
{
    print(out, board.channels, indent);
    // Groups are held in a ModeMap, so each appears under the label "Mode: ".
    print(out, board.groups, indent);
    print(out, board.roles, indent);
}

} // namespace prop_util
