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

// An element named so, holding the markup: each item is refused by a namespace-aware reader
// (the last, a repeated attribute name, by every strict reader).
inline std::vector<Markup> unreadableMarkup(const std::string& element)
{
    const std::string open = "<" + element;
    const std::string close = "</" + element + ">";
    return {
        {"an element of an undeclared prefix", open + "><p:q>x</p:q>" + close},
        {"an attribute of an undeclared prefix", open + " p:k='1'>x" + close},
        {"a prefix declared empty", open + " xmlns:p=''>x" + close},
        {"a prefix undeclared below its declaration", open + " xmlns:p='urn:p'><p:q xmlns:p=''/>" + close},
        {"the prefix xml bound to another name", open + " xmlns:xml='urn:x'>x" + close},
        {"the prefix xmlns declared", open + " xmlns:xmlns='urn:x'>x" + close},
        {"a prefix bound to the namespace of xml", open + " xmlns:p='http://www.w3.org/XML/1998/namespace'>x" + close},
        {"the default namespace bound to that of xmlns", open + " xmlns='http://www.w3.org/2000/xmlns/'>x" + close},
        {"an element of the prefix xmlns", open + "><xmlns:q/>" + close},
        {"a name of two colons", open + " xmlns:a='urn:a'><a:b:c/>" + close},
        {"an attribute name of two colons", open + " xmlns:a='urn:a' a:b:c='1'>x" + close},
        {"an element name beginning with a colon", open + "><:q/>" + close},
        {"an attribute name ending with a colon", open + " k:='1'>x" + close},
        {"two prefixes of one namespace on one attribute name",
         open + " xmlns:x='urn:u' xmlns:y='urn:u' x:k='1' y:k='2'>x" + close},
        {"a namespace name holding the separator of ElementTree", open + " xmlns:p='urn:a}b'>x" + close},
        {"a namespace name holding a blank", open + " xmlns='urn:a b'>x" + close},
        {"a repeated attribute name", open + " k='1' k='2'>x" + close},
    };
}

// Namespaces a reader resolves: taken, and printed as they are.
inline std::vector<Markup> readableMarkup(const std::string& element)
{
    const std::string open = "<" + element;
    const std::string close = "</" + element + ">";
    return {
        {"a declared prefix", open + " xmlns:p='urn:p'><p:q p:k='1'>x</p:q>" + close},
        {"xml:lang", open + " xml:lang='de'>x" + close},
    };
}

} // namespace qn_testing
