#include "qorin_api/top_level_api/src/import_source_syntax.h"
#include "uni/gcc12_false_positive.h"

#include <boost/regex.hpp>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace import_source_syntax_test {

using import_source::Parts;

std::string shown(const std::optional<Parts>& parts)
{
    QN_GCC12_FALSE_POSITIVE("-Wrestrict") // a literal prepended cannot overlap the new string
    return parts ? "[" + std::string(parts->context) + "][" + std::string(parts->expression) + "]" : "none";
    QN_GCC12_FALSE_POSITIVE_END
}

std::string shown(const std::optional<import_source::Embedded>& embedded)
{
    return embedded ? std::string(embedded->whole) + " " + shown(std::optional<Parts>(embedded->parts)) : "none";
}

TEST(ImportSourceSyntax, Sources)
{
    struct Case {
        std::string text;
        std::string split;
        std::string bracketed;
    };
    const std::vector<Case> cases = {
        {"", "none", "none"},
        {"Ctx:Group/Item", "[Ctx][Group/Item]", "none"},
        {"[Ctx:Group/Item]", "[[Ctx][Group/Item]]", "[Ctx][Group/Item]"},
        {"Group/Item", "[][Group/Item]", "none"},
        {"[Item]", "[][[Item]]", "[][Item]"},
        {"[]", "[][[]]", "none"},
        {"[:]", "[[][]]", "[][:]"},
        // An axis or a literal with a colon is split there as well.
        {"child::Item", "[child][:Item]", "none"},
        {":Ctx:Item", "[:Ctx][Item]", "none"},
        {"Ctx:", "[][Ctx:]", "none"},
        {"Ctx:Item]", "[Ctx][Item]]", "none"},
        {std::string("a\nb:\0c", 6), std::string("[a\nb][\0c]", 9), "none"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(shown(import_source::split(c.text)), c.split);
        EXPECT_EQ(shown(import_source::bracketed(c.text)), c.bracketed);
    }
}

TEST(ImportSourceSyntax, EmbeddedReferencesAndPlaceholders)
{
    const std::vector<std::pair<std::string, std::string>> embedded = {
        {"Item[@id='${Ctx:Id}']", "${Ctx:Id} [Ctx][Id]"},
        {"${Id}", "${Id} [][Id]"},
        {"${}", "none"},
        {"${}}", "${}} [][}]"},
        {"${a}${b}", "${a}${b} [][a}${b]"},
        {"${a:}", "${a:} [][a:]"},
        {"${a:b}:c", "${a:b} [a][b]"},
        {"}${a", "none"},
        {"${${a}", "${${a} [][${a]"},
    };
    for (const auto& [text, expected] : embedded)
        EXPECT_EQ(shown(import_source::findEmbedded(text)), expected) << text;

    const std::vector<std::pair<std::string, std::string>> placeholders = {
        {"a/$CURRENT_CHANNEL/b", "$CURRENT_CHANNEL"},
        {"$ $x $_A1", "$_A"},
        {"$$CURRENT_PARENT", "$CURRENT_PARENT"},
        {"none $", ""},
    };
    for (const auto& [text, expected] : placeholders)
        EXPECT_EQ(import_source::findPlaceholder(text), expected) << text;
}

// Every text of up to six characters of the syntax reads as the Perl patterns read it.
TEST(ImportSourceSyntax, ReadsAsThePatterns)
{
    const boost::regex reference {"((.+?):)?(.+)", boost::regex::perl};
    const boost::regex bracketed {"\\[((.+?):)?(.+)\\]", boost::regex::perl};
    const boost::regex embedded {"\\$\\{((.+?):)?(.+)\\}", boost::regex::perl};
    const boost::regex placeholder {"(\\$[A-Z_]+)", boost::regex::perl};
    const auto parts = [](const boost::smatch& match) {
        QN_GCC12_FALSE_POSITIVE("-Wrestrict") // a literal prepended cannot overlap the new string
        return "[" + match[2].str() + "][" + match[3].str() + "]";
        QN_GCC12_FALSE_POSITIVE_END
    };
    const std::string alphabet = "${}[]:A";
    std::vector<std::string> texts = {""};
    for (size_t begin = 0, length = 1; length <= 6; ++length) {
        const size_t end = texts.size();
        for (size_t i = begin; i < end; ++i)
            for (const char c : alphabet)
                texts.push_back(texts[i] + c);
        begin = end;
    }
    for (const std::string& text : texts) {
        SCOPED_TRACE(text);
        boost::smatch match;
        ASSERT_EQ(shown(import_source::split(text)), boost::regex_search(text, match, reference) ? parts(match) : "none");
        ASSERT_EQ(shown(import_source::bracketed(text)),
                  boost::regex_match(text, match, bracketed) ? parts(match) : "none");
        ASSERT_EQ(shown(import_source::findEmbedded(text)),
                  boost::regex_search(text, match, embedded) ? match[0].str() + " " + parts(match) : "none");
        ASSERT_EQ(import_source::findPlaceholder(text),
                  boost::regex_search(text, match, placeholder) ? match[1].str() : "");
    }
}

} // namespace import_source_syntax_test
