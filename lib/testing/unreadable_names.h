#pragma once

// Markup that a lenient parse keeps and a strict parser refuses, with namespace processing (as
// ElementTree, lxml and the namespace-aware readers of .NET and Java read XML) or without: for
// the tests that show the setters refuse it and the prints never write it.

#include <string>
#include <vector>

namespace qn_testing {

struct Markup {
    std::string what;
    std::string xml;
};

// The markup as attributes of an element and its content; readable when a namespace-aware
// reader takes it.
struct MarkupCase {
    const char* what;
    const char* attributes;
    const char* content;
    bool readable;
};

inline const std::vector<MarkupCase>& markupCases()
{
    static const std::vector<MarkupCase> cases = {
        {"an element of an undeclared prefix", "", "<p:q>x</p:q>", false},
        {"an attribute of an undeclared prefix", " p:k='1'", "x", false},
        {"a prefix declared empty", " xmlns:p=''", "x", false},
        {"a prefix undeclared below its declaration", " xmlns:p='urn:p'", "<p:q xmlns:p=''/>", false},
        {"the prefix xml bound to another name", " xmlns:xml='urn:x'", "x", false},
        {"the prefix xmlns declared", " xmlns:xmlns='urn:x'", "x", false},
        {"a prefix bound to the namespace of xml", " xmlns:p='http://www.w3.org/XML/1998/namespace'", "x", false},
        {"the default namespace bound to that of xmlns", " xmlns='http://www.w3.org/2000/xmlns/'", "x", false},
        {"an element of the prefix xmlns", "", "<xmlns:q/>", false},
        {"a name of two colons", " xmlns:a='urn:a'", "<a:b:c/>", false},
        {"an attribute name of two colons", " xmlns:a='urn:a' a:b:c='1'", "x", false},
        {"an element name beginning with a colon", "", "<:q/>", false},
        {"an attribute name ending with a colon", " k:='1'", "x", false},
        {"two prefixes of one namespace on one attribute name", " xmlns:x='urn:u' xmlns:y='urn:u' x:k='1' y:k='2'", "x",
         false},
        {"a namespace name holding the separator of ElementTree", " xmlns:p='urn:a}b'", "x", false},
        {"a namespace name holding a blank", " xmlns='urn:a b'", "x", false},
        {"a namespace name of a broken percent-encoding", " xmlns:p='urn:%zz'", "<p:q/>", false},
        {"a default namespace of a character no URI holds", " xmlns='urn:\u00E9'", "x", false},
        {"a namespace name of two ampersands", " xmlns:p='urn:a&amp;b&amp;c'", "<p:q/>", false},
        {"a repeated attribute name", " k='1' k='2'", "x", false},
        {"a local name beginning with a digit", " xmlns:p='urn:p'", "<p:1b/>", false},
        {"a local name beginning with a hyphen", " xmlns:p='urn:p'", "<p:-b/>", false},
        {"a local name beginning with a full stop", " xmlns:p='urn:p'", "<p:.b/>", false},
        {"a local name beginning with a middle dot", " xmlns:p='urn:p'", "<p:\u00B7b/>", false},
        {"a local name beginning with a combining accent", " xmlns:p='urn:p'", "<p:\u0301b/>", false},
        {"an attribute's local name beginning with a digit", " xmlns:p='urn:p' p:1k='1'", "x", false},
        {"a declared prefix beginning with a digit", " xmlns:1p='urn:p'", "x", false},
        {"a declared prefix", " xmlns:p='urn:p'", "<p:q p:k='1'>x</p:q>", true},
        {"xml:lang", " xml:lang='de'", "x", true},
        {"a namespace name of every part of a URI", " xmlns:p='http://u@[::1]:80/a;b?c=d#e'", "<p:q>x</p:q>", true},
        {"a local name beginning with a non-ASCII letter", " xmlns:p='urn:p'", "<p:\u00E9b>x</p:\u00E9b>", true},
        {"a local name beginning with an underscore", " xmlns:p='urn:p'", "<p:_b>x</p:_b>", true},
    };
    return cases;
}

// An element named so, holding each markup of that kind.
inline std::vector<Markup> markupOf(const std::string& element, bool readable)
{
    std::vector<Markup> markup;
    for (const MarkupCase& c : markupCases())
        if (c.readable == readable)
            markup.push_back({c.what, "<" + element + c.attributes + ">" + c.content + "</" + element + ">"});
    return markup;
}

// Each refused by a namespace-aware reader (a repeated attribute name by every strict reader).
inline std::vector<Markup> unreadableMarkup(const std::string& element)
{
    return markupOf(element, false);
}

// Namespaces a reader resolves: taken, and printed as they are.
inline std::vector<Markup> readableMarkup(const std::string& element)
{
    return markupOf(element, true);
}

} // namespace qn_testing
