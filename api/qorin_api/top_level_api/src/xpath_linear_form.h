#pragma once

// The client XPath texts this process evaluates itself, under the API mutex where nothing can
// stop pugixml: those whose form alone bounds pugixml's work, whatever document a client made
// of it, by a few passes over the document. A pass visits each node and attribute of the
// document once at most: a step taken from the nodes of a set, a predicate over the nodes a step
// pushed, the walk of a relative path from each of them, a string value of each of them, or a
// walk this process makes of the document. Its passes times the document's nodes and attributes
// bound a text's work, so that a request spends here no more than it may (client_xpath.h); every
// other text is evaluated in a child process that the request's limit ends.
//
// The forms (xpath_linear_form.cpp proves each beside its reader):
//   text   := expression of sets and values: "or", "and", the comparisons ("=", "!=", "<",
//             "<=", ">", ">="; a set with a value, not with a set), "+", "-", "*", "div", "mod",
//             negation, parentheses, literals, numbers, and the functions count(set),
//             boolean(), not(), true(), false(), name(), local-name(), name(first),
//             local-name(first), string(), number(), floor(), ceiling(), round(), sum(values),
//             concat(), string-length(), normalize-space(), substring(), starts-with(),
//             translate(string, ASCII literal, ASCII literal); a set where a string or a
//             number is taken is its first node
//   set    := path | "(" path ")" position+ ["/" steps]    (the parenthesised set known in
//                                                           document order; steps after one node)
//   path   := "/" | "/" steps | "//" steps | steps          (one "//", at the start only)
//   steps  := step ("/" step)*
//   step   := "." | ".." | [axis "::" | "@"] test predicate* (a parent step from one node only,
//                                                           kMaxLinearFormParentSteps of them)
//   axis   := child | attribute | self | parent | fromOne;  test := name | "*" | node() | text()
//   fromOne := following-sibling | preceding-sibling | following | ancestor | ancestor-or-self
//           | descendant | descendant-or-self               (from one node only; not preceding)
//   predicate := "[" position "]" | "[" relative "]" | "[" not(relative) "]"
//           | "[" count(relative) compare digits "]"
//           | "[" "@" (name | "*") ("=" | "!=") literal "]"
//           | "[" name ("=" | "!=") literal "]"             (on a path without "//")
//   position := digits | end | position() compare (digits | end);  end := last() [("-" | "+") digits]
//   relative := child steps of a name, "*", node() or text(), the last of which may be an
//               attribute step of a name or "*"
//   compare  := "=" | "!=" | "<" | "<=" | ">" | ">="
// first is a set whose first node pugixml knows, or one in document order as built, whose
// first node this process asks as the first position of the set parenthesised; values a set of
// attributes or text nodes, or of elements on a path without "//". At most kMaxLinearFormBytes
// bytes and kMaxLinearFormPasses passes.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pugi {
class xml_node;
}

inline constexpr size_t kMaxLinearFormBytes = 256;
// A handful: a pass over the largest document a client can make costs pugixml some 20 ns a
// node and attribute, a few milliseconds.
inline constexpr size_t kMaxLinearFormPasses = 16;
inline constexpr size_t kMaxLinearFormParentSteps = 2;
// A walk this process makes of the document (the check of the string values a form builds, the
// search for a set's first node) calls pugixml's functions for each node: some two of its
// passes.
inline constexpr size_t kOwnWalkPasses = 2;

// How the first node of a node set is found: where it stands, for a set that stands in document
// order as built, or as pugixml knows the set (xpath_document_order.h).
enum class XPathSetOrder { searched, asBuilt };

struct XPathLinearForm {
    // Passes over at most the document's nodes and attributes, the checks of this process among
    // them.
    size_t passes = 0;
    // The names of the elements whose string values pugixml builds ("*": of every element).
    std::vector<std::string_view> valuedElements;
    // asBuilt where its node set stands in document order as pugixml builds it, whether or not
    // pugixml knows it.
    XPathSetOrder setOrder = XPathSetOrder::searched;
    // The text evaluated in its place, which answers the same by XPath's reading; empty for the
    // text itself.
    std::string evaluatedText;
};

// The form of a text this process may evaluate; none for any other. No more of the text is
// read than kMaxLinearFormBytes.
std::optional<XPathLinearForm> linearXPathForm(std::string_view text);

// What this process compiles and evaluates for `text` of that form.
inline const std::string& textEvaluatedHere(const XPathLinearForm& form, const std::string& text)
{
    return form.evaluatedText.empty() ? text : form.evaluatedText;
}

// Whether the form's work is linear on the document `context` lies in: a valued element's
// string value is pugixml's walk of its subtree, but built by copying the string so far at
// every text node past the first, a square of its text where many small ones make it. So each
// element of a valued name in the document holds at most one text node, in one walk of it.
bool linearOnDocument(const XPathLinearForm& form, const pugi::xml_node& context);
