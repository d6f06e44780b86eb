#include "qorin_api/top_level_api/src/xpath_child_evaluation.h"

#include "qorin_api/top_level_api/src/test/xml_test_support.h"
#include "qorin_api/top_level_api/src/xpath_document_order.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <sys/wait.h>

#include <cerrno>
#include <chrono>
#include <string>

namespace xpath_child_evaluation_test {

using namespace std::chrono_literals;
using End = XPathChildEvaluation::End;
using xml_services_test::parsed;
using xml_services_test::repeated;

// Only a limit far off: what ends a child here is its memory, or its end.
constexpr std::chrono::nanoseconds kAmple = 20s;

XPathEvaluated inChild(const std::string& text, const pugi::xml_node& context, End expected = End::answered,
                       XPathWanted wanted = XPathWanted::anyValue)
{
    XPathEvaluated evaluated;
    EXPECT_EQ(evaluateXPathInChild(text, wanted, context, kAmple, evaluated).end, expected) << text.substr(0, 60);
    errno = 0;
    EXPECT_EQ(::waitpid(-1, nullptr, WNOHANG), -1) << "no child is left behind";
    EXPECT_EQ(errno, ECHILD);
    return evaluated;
}

// The child names the first node of a set by its place, and this process finds the very node:
// elements, attributes past the first, text and CDATA, comments and instructions, the document
// itself, the first of a set in no order; an empty set names none; and the other types answer
// their values.
TEST(XPathChildEvaluation, HandsBackWhatPugixmlAnswers)
{
    const xpugi::DocumentPtr document = parsed("<?pi one?><R a='1'><s/><s b='2' c='3'>text<![CDATA[raw]]><!--note-->"
                                               "<t><u/></t></s><s><?go two?></s></R>");
    const pugi::xml_node root = document->document_element();
    for (const std::string text :
         {"/", "/R", "//u", "//s[2]/@c", "//@*", "//s[2]/text()", "//s[2]/node()[2]", "//comment()",
          "//processing-instruction()", "/processing-instruction()", "(//u | //s[1] | //@b)", "//t/ancestor::*",
          "(//u/ancestor-or-self::node())[last()]", "//missing", "//s[9]/@a"}) {
        SCOPED_TRACE(text);
        const pugi::xpath_query query(text.c_str());
        const pugi::xpath_node_set nodes = query.evaluate_node_set(root);
        const XPathEvaluated evaluated = inChild(text, root);
        EXPECT_EQ(evaluated.type, pugi::xpath_type_node_set);
        EXPECT_EQ(evaluated.count, nodes.size());
        EXPECT_EQ(evaluated.first, firstInDocumentOrder(nodes));
        EXPECT_EQ(evaluated.first, nodes.first());
    }
    EXPECT_EQ(inChild("string(//s[2])", root).text, "textraw");
    EXPECT_EQ(inChild("concat(name(/*), '-', //@c)", root).text, "R-3");
    EXPECT_EQ(inChild("string(//missing)", root).text, "");
    EXPECT_EQ(inChild("count(//node()) div 4", root).number, pugi::xpath_query("count(//node()) div 4").evaluate_number(root));
    EXPECT_TRUE(inChild("//@b = 2", root).boolean);
    EXPECT_FALSE(inChild("boolean(//missing)", root).boolean);
}

// The child compiles the text: one that does not compile ends it so; where only a node set is
// wanted, a text of another type answers its type, not evaluated.
TEST(XPathChildEvaluation, CompilesTheTextItself)
{
    const xpugi::DocumentPtr document = parsed("<R>" + repeated("<p/>", "", 1'000) + "</R>");
    const pugi::xml_node root = document->document_element();
    inChild("p[", root, End::notCompiled);
    inChild(repeated("(", "", 2'000) + "p" + repeated(")", "", 2'000), root, End::notCompiled);
    // Some 10^12 steps, were it evaluated.
    const XPathEvaluated typed = inChild("count(//*[count(//*[count(//*[count(//*) > 0]) > 0]) > 0])", root,
                                         End::answered, XPathWanted::nodeSet);
    EXPECT_EQ(typed.type, pugi::xpath_type_number);
    EXPECT_EQ(typed.number, 0);
    EXPECT_EQ(inChild("p[last()]", root, End::answered, XPathWanted::nodeSet).count, 1u);
}

// A node set or a string that would hold ten times more than an evaluation may, or a string
// answer ten times longer than one may be: the child ends at once, and the answer is refused. A
// node set of some 70 MB before its duplicates go, which pugixml builds in a tenth of a second,
// is answered, and so is a string of 40 MiB built on the way.
TEST(XPathChildEvaluation, MemoryPastTheLimitEndsTheChild)
{
    // Every element's followers, gathered before the duplicates go: some 2 billion entries,
    // 32 GB.
    const xpugi::DocumentPtr many = parsed("<R>" + repeated("<p/>", "", 64'000) + "</R>");
    inChild("count(//*/following::*)", many->document_element(), End::pastMemory);
    inChild("count(//p[1]/following::*)", many->document_element());
    const xpugi::DocumentPtr table = parsed("<R><Table>" + repeated("<Entry Val='1'/>", "", 2'000) + "</Table></R>");
    EXPECT_EQ(inChild("count(//Entry/following-sibling::*)", table->document_element()).number, 1'999);

    pugi::xml_document large;
    large.append_child("R").append_child(pugi::node_pcdata).set_value(std::string(40U << 20U, 'x').c_str());
    // A string answer of 640 MiB, and one of 5 GiB that only its length is asked of.
    inChild("concat(" + repeated("/", ", ", 16) + ")", large.document_element(), End::pastMemory);
    inChild("string-length(concat(" + repeated("/", ", ", 128) + "))", large.document_element(), End::pastMemory);
    EXPECT_EQ(inChild("string-length(concat(/, 'x'))", large.document_element()).number, (40U << 20U) + 1);
    EXPECT_EQ(inChild("substring(/, 1, 3)", large.document_element()).text, "xxx");
}

} // namespace xpath_child_evaluation_test
