#pragma once

// The client XPath texts this process evaluates itself, under the API mutex where nothing can
// stop pugixml: those whose form alone bounds pugixml's work by a small multiple of the
// document's nodes and bytes, whatever document a client made of it. Every other text is
// evaluated in a child process that the request's limit ends (xpath_child_evaluation.h).
//
// The forms, and why pugixml's work on each is linear (n nodes and attributes, b bytes):
//   path  := "/" | "/" steps | "//" steps | steps        (one "//", at the start only)
//   steps := step ("/" step)*      (at most kMaxLinearFormSteps, kMaxLinearFormSpreadSteps of them
//                                   from what may be many nodes)
//   step  := "." | ".." | [axis "::" | "@"] test predicate*  (a parent step from one node only,
//                                                            kMaxLinearFormParentSteps of them)
//   axis  := child | attribute | self | parent;  test := name | "*" | node() | text()
//   predicate := "[" digits "]" | "[" last() "]"
//              | "[" ["@"] name ("=" | "!=") literal "]"  (on a path without "//")
//   text  := path | count(path) | name(path) | local-name(path) | name() | local-name()
// and at most kMaxLinearFormBytes bytes; xpath_linear_form.cpp proves each beside its reader.

#include <cstddef>
#include <optional>
#include <string_view>
#include <vector>

namespace pugi {
class xml_node;
}

inline constexpr size_t kMaxLinearFormBytes = 256;
// A step from many nodes costs pugixml up to some 40 ns a node of the document (a context it is
// evaluated from): a document of a million nodes, the most a 4 MiB set makes, is a few tens of
// milliseconds a step. A step from one node costs what that node's children do.
inline constexpr size_t kMaxLinearFormSteps = 16;
inline constexpr size_t kMaxLinearFormSpreadSteps = 4;
inline constexpr size_t kMaxLinearFormParentSteps = 2;

// How the first node of a node set is found: where it stands, for a set that stands in document
// order as built, or by a walk of the document.
enum class XPathSetOrder { searched, asBuilt };

struct XPathLinearForm {
    // The names of the child elements whose string values a predicate compares with a literal.
    std::vector<std::string_view> comparedElements;
    // asBuilt where its node set stands in document order as pugixml builds it (a path without
    // "//"), whether or not pugixml knows it.
    XPathSetOrder setOrder = XPathSetOrder::searched;
};

// The form of a text this process may evaluate; none for any other. No more of the text is
// read than kMaxLinearFormBytes.
std::optional<XPathLinearForm> linearXPathForm(std::string_view text);

// Whether the form's work is linear on the document `context` lies in: a compared element's
// string value is pugixml's walk of its subtree, but built by copying the string so far at
// every text node past the first, a square of its text where many small ones make it. So each
// element of a compared name in the document holds at most one text node, in one walk of it.
bool linearOnDocument(const XPathLinearForm& form, const pugi::xml_node& context);
