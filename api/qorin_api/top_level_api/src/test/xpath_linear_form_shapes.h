#pragma once

// The documents that cost the linear XPath forms most (xpath_linear_form.h), each built at a
// size: wide siblings, elements of as many children each, chains as deep as a client's
// document may go, elements of many attributes, compared children of one long text each, and
// compared children whose one text lies at the bottom of a deep subtree. Sixteen times each
// size lies within what a client's document may hold (its nodes, bytes and levels). The linear
// form test compares each form's processor time over a document and over one sixteen times its
// size; the XPath benchmark measures each at the larger.

#include "xml_wrapper/xpugi_document.h"

#include <pugixml.hpp>

#include <cmath>
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace xpath_linear_form_shapes {

struct Shape {
    const char* what;
    size_t size;
    std::function<xpugi::DocumentPtr(size_t)> build;
};

// Of a shape, as many of its units as the root holds.
inline xpugi::DocumentPtr rootWith(size_t units, const std::function<void(pugi::xml_node)>& unit)
{
    xpugi::DocumentPtr document = xpugi::newDocument();
    pugi::xml_node root = document->append_child("R");
    for (size_t i = 0; i < units; ++i)
        unit(root);
    return document;
}

// A chain below the node as deep as that, with the text at its bottom when there is one.
inline void chainBelow(pugi::xml_node node, size_t depth, const char* text = nullptr)
{
    for (size_t i = 0; i < depth; ++i)
        node = node.append_child("c");
    if (text != nullptr)
        node.append_child(pugi::node_pcdata).set_value(text);
}

// The longest literal a form holds, and the text the compared children hold: the comparison
// reads as far as the literal's end before it differs.
inline const std::string kLongLiteral(200, 'x');
inline const std::string kLongText = kLongLiteral + std::string(56, 'y');

inline const Shape kWide {"wide siblings", 15'000, [](size_t n) {
                              return rootWith(n, [](pugi::xml_node root) { root.append_child("p"); });
                          }};
inline const Shape kSquare {"elements of as many children each", 15'000, [](size_t n) {
                                const auto side = static_cast<size_t>(std::sqrt(static_cast<double>(n)));
                                return rootWith(side, [side](pugi::xml_node root) {
                                    pugi::xml_node s = root.append_child("s");
                                    for (size_t i = 0; i < side; ++i)
                                        s.append_child("p");
                                });
                            }};
inline const Shape kChains {"chains of 240 levels", 15'000, [](size_t n) {
                                return rootWith(n / 240, [](pugi::xml_node root) { chainBelow(root, 240); });
                            }};
inline const Shape kAttributes {"elements of eight attributes", 1'600, [](size_t n) {
                                    return rootWith(n, [](pugi::xml_node root) {
                                        pugi::xml_node p = root.append_child("p");
                                        for (const char* name : {"a0", "a1", "a2", "a3", "a4", "a5", "a6", "a7"})
                                            p.append_attribute(name) = "1";
                                    });
                                }};
inline const Shape kLongTexts {"compared children of one long text each", 500, [](size_t n) {
                                   return rootWith(n, [](pugi::xml_node root) {
                                       pugi::xml_node p = root.append_child("p");
                                       p.append_attribute("a") = kLongText.c_str();
                                       p.append_child("q").append_child(pugi::node_pcdata).set_value(kLongText.c_str());
                                   });
                               }};
inline const Shape kDeepCompared {"compared children with one text below 16 levels", 800, [](size_t n) {
                                      return rootWith(n, [](pugi::xml_node root) {
                                          chainBelow(root.append_child("p").append_child("q"), 16, "x");
                                      });
                                  }};

struct Form {
    std::string text;
    std::vector<const Shape*> shapes;
};

inline const std::vector<Form>& linearForms()
{
    static const std::vector<Form> forms = {
        {"*", {&kWide, &kSquare}},
        {"*/*", {&kSquare}},
        {"count(*[1]/../*)", {&kWide, &kSquare}},
        {"count(//*)", {&kWide, &kSquare, &kChains, &kAttributes}},
        {"//p", {&kWide, &kSquare}},
        {"//p[1]", {&kWide, &kSquare}},
        {"//p[last()]", {&kWide, &kSquare}},
        {"//c[1]", {&kChains}},
        {"count(c/c/c/c/c)", {&kChains}},
        {"c[1]/c[1]/c[1]/c[1]/c[1]/c[1]/c[1]/c[last()]", {&kChains}},
        {"count(*[last()]/../*[last()]/../*)", {&kWide}},
        {"count(//c/c/c/c)", {&kChains}},
        {"count(//*/*/*/*)", {&kSquare, &kChains}},
        {"count(*/*/*/*/*)", {&kChains}},
        {"count(*/self::*/self::*/self::*)", {&kWide}},
        {"*[last()]", {&kWide}},
        {"name(*[last()])", {&kWide, &kSquare}},
        {"name(//c)", {&kChains}},
        {"*[1]/*", {&kSquare}},
        {"count(*/@*)", {&kAttributes}},
        {"local-name(*[last()]/@*[last()])", {&kAttributes}},
        {"p[@a7 = 'x']", {&kAttributes}},
        {"p[@a3 != '1'][last()]", {&kAttributes}},
        {"p[@a = '" + kLongLiteral + "']", {&kLongTexts}},
        {"p[q = '" + kLongLiteral + "']", {&kLongTexts, &kDeepCompared}},
        {"count(p[q != 'x'])", {&kLongTexts, &kDeepCompared}},
        {"count(p/q/text())", {&kLongTexts}},
        // Parenthesised sets and their positions, position() compared.
        {"(//p)[1]", {&kWide, &kSquare}},
        {"(//c)[last()]", {&kChains}},
        {"(*/*)[last()]", {&kSquare}},
        {"(*/*)[1]/..", {&kSquare}},
        {"count((//c)[position() > 3])", {&kChains}},
        {"count(//p[position() < 3])", {&kWide, &kSquare}},
        {"count(*/*[position() != last()])", {&kSquare}},
        {"name(s/p)", {&kSquare}},
        // Existence of relative paths, under "//" too, the most a text admits.
        {"count(//*[@a7])", {&kAttributes}},
        {"count(//*[not(*)])", {&kWide, &kChains}},
        {"count(//*[text()])", {&kLongTexts, &kDeepCompared}},
        {"count(//*[count(*) > 3])", {&kWide, &kSquare}},
        {"count(//*[c/c/c/c/c/c/c/c/c/c/c/c/c/c])", {&kChains}},
        {"count(p[@a0][@a1][@a2][@a3][@a4][@a5][@a6][@a7][@a0][@a1][@a2][@a3][@a4][@a5][@a6])", {&kAttributes}},
        {"count(//*[1][1][1][1][1][1][1][1][1][1][1][1][1][1])", {&kChains, &kSquare}},
        {"count(//*[not(c/c/c/c/c)][c/c/c/c/c])", {&kChains}},
        // Attributes compared under "//".
        {"//p[@a = '" + kLongLiteral + "']", {&kLongTexts}},
        {"count(//*[@* = '1'][@* != 'x'])", {&kAttributes}},
        // Compared children, the most a text admits.
        {"count(p[q != 'x'][q != 'y'][q != 'z'][q != 'w'][q != 'v'][q != 'u'][q != 't'][q != 's'][q != 'r']"
         "[q != 'q'][q != 'p'][q != 'o'][q != 'n'])",
         {&kLongTexts, &kDeepCompared}},
        // Functions of the sets.
        {"string(//q)", {&kLongTexts, &kDeepCompared}},
        {"number((p/q)[last()])", {&kLongTexts}},
        {"sum(p/@a0)", {&kAttributes}},
        {"sum(//@*)", {&kAttributes}},
        {"sum(p/q)", {&kLongTexts, &kDeepCompared}},
        {"boolean(//p[@a7 = 'x'])", {&kAttributes}},
        {"not(//c[c/c/c/c/c/c/c/c])", {&kChains}},
        // Axes from one node.
        {"count(*[1]/following-sibling::*)", {&kWide}},
        {"name(*[last()]/preceding-sibling::*[last()])", {&kWide}},
        {"count((//c)[last()]/ancestor::*)", {&kChains}},
        {"count(*[1]/following::*[not(*)])", {&kWide, &kChains}},
        {"count((//c)[last()]/ancestor-or-self::c[c])", {&kChains}},
        {"count(descendant::c/@*)", {&kChains, &kAttributes}},
        {"*[1]/following-sibling::p[q = '" + kLongLiteral + "'][last()]", {&kLongTexts}},
        // Expressions of them.
        {"concat(string(//q), '-', string((p/q)[last()]), name(p/q))", {&kLongTexts, &kDeepCompared}},
        {"string-length(normalize-space(translate(substring(string(//q), 2), 'x', 'y')))", {&kLongTexts}},
        {"count(//p) = count(//p[last()]) or sum(p/@a0) > 2 and starts-with(string(//q), 'x')", {&kAttributes}},
        {"p/@a = '" + kLongLiteral + "'", {&kLongTexts}},
        {"p/q != 'x'", {&kLongTexts, &kDeepCompared}},
        {"floor(number(p/@a1) div 2 + count(*[last() - 1]/@*) * 3 mod 4)", {&kAttributes}},
    };
    return forms;
}

} // namespace xpath_linear_form_shapes
