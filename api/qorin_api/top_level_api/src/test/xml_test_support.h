#pragma once

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <string>

#include "xml_wrapper/xpugi_document.h"

namespace xml_services_test {

// A document from a text that must be well-formed.
inline xpugi::DocumentPtr parsed(const std::string& text)
{
    bool ok = false;
    auto document = xpugi::parseDocument(text, ok);
    EXPECT_TRUE(ok) << text;
    return document;
}

// The piece that many times, with the separator between.
inline std::string repeated(const std::string& piece, const std::string& separator, size_t times)
{
    std::string text = piece;
    for (size_t i = 1; i < times; ++i)
        text += separator + piece;
    return text;
}

// Elements named name nested levels deep, each opened with the given attributes, around inner.
inline std::string nestedElements(size_t levels, const std::string& name, const std::string& attributes,
                                  const std::string& inner = "")
{
    std::string text;
    for (size_t i = 0; i < levels; ++i)
        text += "<" + name + attributes + ">";
    text += inner;
    for (size_t i = 0; i < levels; ++i)
        text += "</" + name + ">";
    return text;
}

// Evaluates the query in whichever type it answers; a number that stands for the answer.
inline size_t evaluated(const pugi::xpath_query& query, const pugi::xml_node& context)
{
    switch (query.return_type()) {
    case pugi::xpath_type_string: return query.evaluate_string(context).size();
    case pugi::xpath_type_node_set: return query.evaluate_node_set(context).size();
    case pugi::xpath_type_number: return static_cast<size_t>(query.evaluate_number(context) > 0);
    default: return static_cast<size_t>(query.evaluate_boolean(context));
    }
}

// "*" and that many "/self::*" steps after it.
inline std::string selfSteps(size_t steps)
{
    std::string text = "*";
    for (size_t i = 0; i < steps; ++i)
        text += "/self::*";
    return text;
}

} // namespace xml_services_test
