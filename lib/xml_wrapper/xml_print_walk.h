#pragma once

// The walk each print makes of what it writes, for what a strict reader would refuse in it,
// with namespace processing or without (xml_print_repair.h says what is mended and how).

#include <cstddef>
#include <string_view>
#include <vector>

#include <pugixml.hpp>

#include "xml_wrapper/xml_print_repair.h"

namespace xpugi::detail {

enum class Fault {
    Name,                  // no XML name (an empty one among them)
    Text,                  // a text or value that is not XML text
    UndeclaredPrefix,      // of an element or attribute name; or the prefix xmlns on one
    NoQualifiedName,       // a colon at a name's start or end, or more than one
    LocalNameStart,        // after a name's one colon, a character no name may begin with
    ColonInTarget,         // of a processing instruction
    ReservedTarget,        // a processing instruction named xml, in any case
    Declaration,           // of a namespace, one a reader refuses
    RepeatedName,          // of an attribute before it on the element
    RepeatedExpandedName,  // the namespace and local name of an attribute before it
    BesideDocumentElement, // an element, or a text other than blanks, at the top of a document
    MisplacedDeclaration,  // an XML declaration not at a document's start, or not one
    UnreadableDoctype,     // not a name and an external identifier before the document element
};

struct Finding {
    pugi::xml_node node;
    pugi::xml_attribute attribute;
    Fault fault;
    // Of a repeated attribute, its place on the element, from 0.
    size_t position = 0;
};

// Told each thing a strict reader would refuse, in document order. It may rename the node or
// the attribute it is told of and change their values (the walk goes on with what it left),
// never remove or add a node.
class FindingVisitor {
public:
    // False stops the walk.
    virtual bool found(const Finding& finding) = 0;

protected:
    ~FindingVisitor() = default;
};

// A namespace bound by a declaration above the printed part.
struct OuterBinding {
    std::string_view prefix;
    std::string_view name;
};

// Each prefix's nearest binding above what a print of the node writes (for a print of its
// children, the node's own included); the default namespace under the prefix "".
std::vector<OuterBinding> outerBindings(const pugi::xml_node& node, PrintedPart part);

// A top element of the print (the node itself, or one of the children printed) whose names use
// an outer binding; told once for each such element and binding, in the walk's order.
struct OuterUse {
    pugi::xml_node element;
    size_t binding;
};

struct PrintWalk {
    bool completed = true;
    // The elements the print writes as empty-element tags.
    size_t emptyElements = 0;
    // The levels of elements the print writes: 1 for a top element without element children.
    size_t levels = 0;
    std::vector<OuterUse> outerUses;
};

// Texts left to the check of what the print writes are not looked at, but those a walk must
// read: a text at a document's top, a namespace declaration's value. Each name, text and node
// is read a bounded number of times, and every table is one whose cost no name can make grow
// past linear (xml_attribute_repeats.h, xml_namespaces.h): the walk costs time linear in the
// bytes of what it reads. A child of the top that a print of its children leaves out is not
// walked.
PrintWalk walkPrint(const pugi::xml_node& top, PrintedPart part, const std::vector<OuterBinding>& outer,
                    TextCheck texts, FindingVisitor& visitor, const pugi::xml_node& leftOut = {});

} // namespace xpugi::detail
