#include "qorin_api/top_level_api/src/xpath_child_evaluation.h"

#include "qorin_api/top_level_api/src/test/xml_test_support.h"
#include "qorin_api/top_level_api/src/xpath_document_order.h"
#include "testing/address_space.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <chrono>
#include <string>
#include <vector>

namespace xpath_child_evaluation_test {

using namespace std::chrono_literals;
using xml_services_test::parsed;
using xml_services_test::repeated;

// Only a limit far off: what ends a child here is its memory, or its end.
constexpr std::chrono::nanoseconds kAmple = 20s;

void expectNoChildLeft()
{
    errno = 0;
    EXPECT_EQ(::waitpid(-1, nullptr, WNOHANG), -1) << "no child is left behind";
    EXPECT_EQ(errno, ECHILD);
}

XPathEvaluated inChild(const std::string& text, const pugi::xml_node& context, XPathEnd expected = XPathEnd::answered,
                       XPathWanted wanted = XPathWanted::anyValue)
{
    const XPathText asked(text, context, wanted);
    XPathAnswer answer;
    evaluateXPathTextsInChild({&asked, 1}, 0, {&answer, 1}, kAmple);
    EXPECT_EQ(answer.end, expected) << text.substr(0, 60);
    expectNoChildLeft();
    return answer.value;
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
    inChild("p[", root, XPathEnd::notCompiled);
    inChild(repeated("(", "", 2'000) + "p" + repeated(")", "", 2'000), root, XPathEnd::notCompiled);
    // Some 10^12 steps, were it evaluated.
    const XPathEvaluated typed = inChild("count(//*[count(//*[count(//*[count(//*) > 0]) > 0]) > 0])", root,
                                         XPathEnd::answered, XPathWanted::nodeSet);
    EXPECT_EQ(typed.type, pugi::xpath_type_number);
    EXPECT_EQ(typed.number, 0);
    EXPECT_EQ(inChild("p[last()]", root, XPathEnd::answered, XPathWanted::nodeSet).count, 1u);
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
    inChild("count(//*/following::*)", many->document_element(), XPathEnd::pastMemory);
    inChild("count(//p[1]/following::*)", many->document_element());
    const xpugi::DocumentPtr table = parsed("<R><Table>" + repeated("<Entry Val='1'/>", "", 2'000) + "</Table></R>");
    EXPECT_EQ(inChild("count(//Entry/following-sibling::*)", table->document_element()).number, 1'999);

    pugi::xml_document large;
    large.append_child("R").append_child(pugi::node_pcdata).set_value(std::string(40U << 20U, 'x').c_str());
    // A string answer of 640 MiB, and one of 5 GiB that only its length is asked of.
    inChild("concat(" + repeated("/", ", ", 16) + ")", large.document_element(), XPathEnd::pastMemory);
    inChild("string-length(concat(" + repeated("/", ", ", 128) + "))", large.document_element(), XPathEnd::pastMemory);
    EXPECT_EQ(inChild("string-length(concat(/, 'x'))", large.document_element()).number, (40U << 20U) + 1);
    EXPECT_EQ(inChild("substring(/, 1, 3)", large.document_element()).text, "xxx");
}

// A request's texts in one child, each from its node or from the first node an earlier one
// found: a sub-path, its retry where it found none, and an item from what they found; texts on
// other documents beside them; the answers this process found before the first stand.
TEST(XPathChildEvaluation, EvaluatesTheTextsOfARequestInOneChild)
{
    const xpugi::DocumentPtr board = parsed("<R><AI><Range>5</Range></AI><AI><Range>10</Range></AI></R>");
    const xpugi::DocumentPtr other = parsed("<T><S n='1'/><S n='2'/></T>");
    const pugi::xml_node root = board->document_element();
    const std::string subPath = "AI3", retry = "AI", item = "string(Range)", last = "AI[last()]/Range",
                      selector = "S[@n = '2']", none = "Missing", fromNone = "count(*)";
    const XPathText texts[] = {
        XPathText(subPath, root, XPathWanted::nodeSet),
        XPathText(retry, root, XPathWanted::nodeSet).standingInFor(0),
        XPathText(item, {}).fromFirstNodeOf(1),
        XPathText(last, root, XPathWanted::nodeSet).standingInFor(0),
        XPathText(selector, other->document_element(), XPathWanted::nodeSet),
        XPathText(none, root, XPathWanted::nodeSet),
        XPathText(fromNone, {}).fromFirstNodeOf(5),
    };
    std::vector<XPathAnswer> answers(std::size(texts));
    evaluateXPathTextsInChild(texts, 0, answers, kAmple);
    expectNoChildLeft();
    EXPECT_EQ(answers[0].end, XPathEnd::answered);
    EXPECT_EQ(answers[0].value.count, 0u);
    EXPECT_EQ(answers[1].value.count, 2u);
    EXPECT_EQ(answers[1].value.first, pugi::xpath_node(root.first_child()));
    EXPECT_EQ(answers[2].value.text, "5");
    EXPECT_EQ(answers[3].value.first, pugi::xpath_node(root.last_child().first_child())) << "not the retry's";
    EXPECT_EQ(answers[4].value.first, pugi::xpath_node(other->document_element().last_child()));
    EXPECT_EQ(answers[6].end, XPathEnd::noContext);

    // From the third on in the child: the first answer, this process's, stands for the fourth.
    std::vector<XPathAnswer> later(std::size(texts));
    later[0].end = XPathEnd::answered;
    later[0].value.count = 1;
    later[0].value.first = pugi::xpath_node(root.last_child());
    later[0].value.text = "kept";
    later[1] = later[0];
    evaluateXPathTextsInChild(texts, 2, later, kAmple);
    EXPECT_EQ(later[2].value.text, "10");
    EXPECT_EQ(later[3].value.text, "kept");
    EXPECT_EQ(later[3].value.first, later[0].value.first);
}

// A text that ends the child ends it there: the texts before it answered, it with its end, and
// those after it not evaluated.
TEST(XPathChildEvaluation, ATextThatEndsTheChildLeavesTheRestUnevaluated)
{
    const xpugi::DocumentPtr many = parsed("<R>" + repeated("<p/>", "", 64'000) + "</R>");
    const pugi::xml_node root = many->document_element();
    const std::string cheap = "count(p)", hungry = "count(//*/following::*)", dear = "count(//*[count(//*) > 0])";
    const XPathText texts[] = {{cheap, root}, {hungry, root}, {cheap, root}};
    std::vector<XPathAnswer> answers(3);
    evaluateXPathTextsInChild(texts, 0, answers, kAmple);
    EXPECT_EQ(answers[0].end, XPathEnd::answered);
    EXPECT_EQ(answers[0].value.number, 64'000);
    EXPECT_EQ(answers[1].end, XPathEnd::pastMemory);
    EXPECT_EQ(answers[2].end, XPathEnd::notEvaluated);

    const XPathText spent[] = {{cheap, root}, {dear, root}, {cheap, root}};
    const XPathChildEvaluation evaluation = evaluateXPathTextsInChild(spent, 0, answers, 100ms);
    EXPECT_EQ(answers[0].end, XPathEnd::answered);
    EXPECT_EQ(answers[1].end, XPathEnd::pastCpu);
    EXPECT_EQ(answers[2].end, XPathEnd::notEvaluated);
    EXPECT_GE(evaluation.cpu, 100ms);
    expectNoChildLeft();
}

// Under a limit of the process's address space, in a process of its own: the ends of a cheap,
// a memory-hungry and a dear text there.
std::array<XPathEnd, 3> endsUnderAddressSpace(size_t beyondOwnSize)
{
    using Ends = std::array<XPathEnd, 3>;
    auto* shared = static_cast<Ends*>(
        ::mmap(nullptr, sizeof(Ends), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0));
    if (shared == MAP_FAILED)
        return {};
    *shared = {XPathEnd::failed, XPathEnd::failed, XPathEnd::failed};
    const pid_t limited = ::fork();
    if (limited == 0) {
        const xpugi::DocumentPtr many = parsed("<R>" + repeated("<p/>", "", 64'000) + "</R>");
        const pugi::xml_node root = many->document_element();
        const std::string cheap = "count(p[. = ''])", hungry = "count(//*/following::*)",
                          dear = "count(//*[count(//*[count(//*) > 0]) > 0])";
        const size_t size = qn_testing::addressSpaceBytes();
        const rlimit limit {size + beyondOwnSize, size + beyondOwnSize};
        if (size == 0 || ::setrlimit(RLIMIT_AS, &limit) != 0)
            ::_exit(1);
        const struct {
            const std::string* text;
            std::chrono::nanoseconds cpu;
        } asked[] = {{&cheap, kAmple}, {&hungry, kAmple}, {&dear, 300ms}};
        for (size_t index = 0; index < std::size(asked); ++index) {
            const XPathText text(*asked[index].text, root);
            XPathAnswer answer;
            evaluateXPathTextsInChild({&text, 1}, 0, {&answer, 1}, asked[index].cpu);
            (*shared)[index] = answer.end;
        }
        ::_exit(0);
    }
    int status = -1;
    if (limited > 0)
        ::waitpid(limited, &status, 0);
    const Ends ends = *shared;
    ::munmap(shared, sizeof(Ends));
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    return ends;
}

// The child makes its own room: a process whose address space is limited to its size and a
// GiB answers every text as without the limit, and one limited to its size and a few MiB is
// told that no room could be made.
TEST(XPathChildEvaluation, TheChildMakesItsOwnRoom)
{
    EXPECT_EQ(endsUnderAddressSpace(size_t {1} << 30U),
              (std::array<XPathEnd, 3> {XPathEnd::answered, XPathEnd::pastMemory, XPathEnd::pastCpu}));
    EXPECT_EQ(endsUnderAddressSpace(size_t {16} << 20U),
              (std::array<XPathEnd, 3> {XPathEnd::noRoom, XPathEnd::noRoom, XPathEnd::noRoom}));
}

} // namespace xpath_child_evaluation_test
