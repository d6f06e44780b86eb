#include "qorin_api/top_level_api/src/client_xpath.h"

#include "qorin_api/model/result_codes/api_error_code.h"
#include "qorin_api/top_level_api/src/test/xml_test_support.h"
#include "qorin_api/top_level_api/src/xpath_document_nodes.h"
#include "qorin_api/top_level_api/src/xpath_linear_form.h"
#include "testing/cpu_scaling.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace client_xpath_test {

using namespace std::chrono_literals;
using xml_services_test::parsed;
using xml_services_test::repeated;

// pugixml's own answer, as the evaluation words it.
XPathEvaluated pugixmlAnswer(const std::string& text, const pugi::xml_node& context)
{
    const pugi::xpath_query query(text.c_str());
    XPathEvaluated answer;
    answer.type = query.return_type();
    switch (answer.type) {
    case pugi::xpath_type_node_set: {
        pugi::xpath_node_set nodes = query.evaluate_node_set(context);
        answer.count = nodes.size();
        answer.first = nodes.first();
        break;
    }
    case pugi::xpath_type_string: answer.text = query.evaluate_string(context); break;
    case pugi::xpath_type_number: answer.number = query.evaluate_number(context); break;
    default: answer.boolean = query.evaluate_boolean(context); break;
    }
    return answer;
}

void expectAnsweredAsPugixml(const std::string& text, const pugi::xml_node& context)
{
    SCOPED_TRACE(text.substr(0, 80));
    ClientXPathRequest request;
    XPathEvaluated answer;
    ASSERT_EQ(evaluateClientXPath(text, context, XPathWanted::anyValue, request.limit(), answer), ERR_NONE);
    const XPathEvaluated expected = pugixmlAnswer(text, context);
    EXPECT_EQ(answer.type, expected.type);
    EXPECT_EQ(answer.text, expected.text);
    EXPECT_EQ(answer.number, expected.number);
    EXPECT_EQ(answer.boolean, expected.boolean);
    EXPECT_EQ(answer.count, expected.count);
    EXPECT_EQ(answer.first, expected.first);
}

// What clients ask of the board catalogue, the largest document the library evaluates their
// texts in (some 40,000 nodes, 200 KB of text in small nodes), the whole document's string value
// among it: answered as pugixml answers it, here (the linear forms) or in a child process.
TEST(ClientXPath, TextsOverTheBoardCatalogueAreAnswered)
{
    pugi::xml_document catalogue;
    ASSERT_TRUE(catalogue.load_file(QN_LISTING_SOURCE_DIR "/BoardListing.xml"));
    const pugi::xml_node root = catalogue.document_element();
    for (const char* text : {"XMLVersion",
                             "count(Key2Name/KEY)",
                             "Key2Name/KEY[DisplayName = 'QORIN-7324-dLV']/Type",
                             "GlobalUsedListing/LinearizationTables/PTX/Entry[@PhyVal = '0']/@Val",
                             "count(//Entry)",
                             "name(*[last()])",
                             "//KEY[last()]",
                             "sum(GlobalUsedListing/LinearizationTables/PTX/Entry/@Val)",
                             "concat(XMLVersion, '-', BaseRevision)",
                             "substring-before(normalize-space(Key2Name/KEY/DisplayName), '-')",
                             "translate(XMLVersion, '0', 'o')",
                             "count(//Entry[@PhyVal > 100])",
                             "count(//*[starts-with(local-name(), 'TC_')])",
                             "boolean(//SafeMode[. = 'True'])",
                             "count(//*[. = 'True'])",
                             "string(/)",
                             "concat(/, /)",
                             "string-length(/) + string-length(/)",
                             "(//Entry/@Val | //Entry/@PhyVal)[last()]",
                             "//KEY[last()]/following::*[1]"})
        expectAnsweredAsPugixml(text, root);
}

// A table of entries among a board's channels: texts of other forms than the linear ones
// (following siblings, unions, a comparison over "//") are answered in a child as pugixml
// answers them, the linear ones here, the same.
TEST(ClientXPath, TextsOfEveryFormAreAnsweredAsPugixmlAnswersThem)
{
    const xpugi::DocumentPtr document =
        parsed("<Board>" + repeated("<AI><ID0>1</ID0><ID1>2</ID1><Range>5</Range></AI>", "", 300) + "<Table>" +
               repeated("<Entry Val='1' PhyVal='2'/>", "", 2'000) + "</Table><BoardInfo><SerialNumber>1A</SerialNumber>" +
               "</BoardInfo></Board>");
    const pugi::xml_node root = document->document_element();
    for (const std::string text :
         {"//ID0[1]/following-sibling::*[1]", "count(//ID0/following-sibling::*)", "//Entry[1]/following-sibling::*[1]",
          "(//ID0 | //ID1)[last()]", "count(//ID0[. = ../../*/ID0])", "(//Entry/@Val | //Entry/@PhyVal)[1]",
          "//AI[ID0 = '1']", "name(//AI/ID1)", "//AI[2]/..",
          "count(AI/../AI/*/..)"}) {
        EXPECT_FALSE(linearXPathForm(text)) << text;
        expectAnsweredAsPugixml(text, root);
    }
    for (const std::string text :
         {"count(//Entry)", "BoardInfo/SerialNumber", "AI[last()]/Range", "AI[ID1 = '2'][300]/ID0", "name(/*)",
          "Table/Entry[@Val != '2'][2000]/@PhyVal", "AI[2]/../AI[1]/*", "count(AI[last()]/..)",
          "local-name(*[1]/*[3])", "name(AI/ID1)", "string(AI/Range)", "(//Entry)[last()]/@Val",
          "count(//Entry[@PhyVal = '2'])", "sum(Table/Entry/@Val)", "count(//*[not(*)])", "AI[position() > 299]"}) {
        EXPECT_TRUE(linearXPathForm(text)) << text;
        expectAnsweredAsPugixml(text, root);
    }
}

// Each level of count() walks the whole document once more for every element of the level
// above: some 10^12 steps, an hour of pugixml's time, stopped at the limit and refused.
TEST(ClientXPath, ATextFarPastTheLimitIsEndedWithinIt)
{
    const xpugi::DocumentPtr document = parsed("<R>" + repeated("<p/>", "", 1'000) + "</R>");
    ClientXPathRequest request;
    XPathEvaluated answer;
    const double before = qn_testing::childrenCpuSeconds();
    EXPECT_EQ(evaluateClientXPath("count(//*[count(//*[count(//*[count(//*) > 0]) > 0]) > 0])",
                                  document->document_element(), XPathWanted::anyValue, request.limit(), answer),
              ERR_PARAM_INVALID);
    const std::chrono::duration<double> spent(qn_testing::childrenCpuSeconds() - before);
    // The child ran for what the request had left: stopped there, not at its end.
    EXPECT_GT(spent, kClientXPathCpu / 10);
    EXPECT_LT(spent, 10 * kClientXPathCpu);
    EXPECT_LE(request.limit().left(), 0ns);

    // What a request spent is not given again to its next text, nor to one of a request opened
    // within it.
    EXPECT_EQ(evaluateClientXPath("count(*)", document->document_element(), XPathWanted::anyValue, request.limit(),
                                  answer),
              ERR_PARAM_INVALID);
    ClientXPathRequest within;
    EXPECT_EQ(&within.limit(), &request.limit());
    EXPECT_EQ(evaluateClientXPath("count(*)", document->document_element(), XPathWanted::anyValue, within.limit(),
                                  answer),
              ERR_PARAM_INVALID);
}

// A text past the linear forms' size, however long, is compiled in the child: one that does not
// compile answers so; one that is no node set where only a node set is wanted answers its type
// unevaluated, however dear its evaluation would be.
TEST(ClientXPath, ALongTextIsCompiledInTheChild)
{
    const xpugi::DocumentPtr document = parsed("<R>" + repeated("<p/>", "", 1'000) + "</R>");
    const pugi::xml_node root = document->document_element();
    const std::string nested = repeated("(", "", 2'000) + "p" + repeated(")", "", 2'000);
    const std::string dear = "count(//*[count(//*[count(//*[count(//*) > 0]) > 0]) > 0])";
    const struct {
        std::string text;
        XPathWanted wanted;
        int32_t result;
        pugi::xpath_value_type type;
    } cases[] = {
        {repeated("p/", "", 1'000) + "p[", XPathWanted::anyValue, ERROR_XML_XPATH_COMPILATION_ERROR,
         pugi::xpath_type_none},
        {nested, XPathWanted::anyValue, ERROR_XML_XPATH_COMPILATION_ERROR, pugi::xpath_type_none}, // past pugixml's depth
        {dear + repeated(" ", "", 8U << 20U), XPathWanted::nodeSet, ERR_NONE, pugi::xpath_type_number},
        {"count(" + repeated("p[1]", " | ", 100) + ")", XPathWanted::anyValue, ERR_NONE, pugi::xpath_type_number},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.substr(0, 40));
        ASSERT_GT(c.text.size(), kMaxLinearFormBytes);
        ClientXPathRequest request;
        XPathEvaluated answer;
        EXPECT_EQ(evaluateClientXPath(c.text, root, c.wanted, request.limit(), answer), c.result);
        EXPECT_EQ(answer.type, c.type);
    }
}


std::chrono::nanoseconds programSpent {0};
int64_t spentByProgram()
{
    return programSpent.count();
}

// What the program spent on a request before its call counts in the request's limit once: a
// request that the program spent the whole limit on evaluates nothing, not even the cheapest
// text; one it spent nothing on is answered; a request opened within another is not charged
// again.
TEST(ClientXPath, WhatTheProgramSpentBeforeTheCallCountsInTheLimit)
{
    const xpugi::DocumentPtr document = parsed("<R><p/><p/></R>");
    const pugi::xml_node root = document->document_element();
    const ClientRequestSpentSource before = setClientRequestSpentSource(&spentByProgram);
    XPathEvaluated answer;
    {
        programSpent = kClientXPathCpu;
        ClientXPathRequest request;
        EXPECT_EQ(evaluateClientXPath("count(p)", root, XPathWanted::anyValue, request.limit(), answer),
                  ERR_PARAM_INVALID);
    }
    {
        programSpent = -1s;
        ClientXPathRequest request;
        EXPECT_EQ(request.limit().left(), kClientXPathCpu);
    }
    {
        programSpent = kClientXPathCpu / 2;
        ClientXPathRequest request;
        ClientXPathRequest within;
        EXPECT_EQ(within.limit().left(), kClientXPathCpu / 2);
        EXPECT_EQ(evaluateClientXPath("count(p)", root, XPathWanted::anyValue, within.limit(), answer), ERR_NONE);
        EXPECT_EQ(answer.number, 2);
    }
    setClientRequestSpentSource(before);
}


// A request spends here no more than its visits: of three texts of the most passes a text admits
// over a document of 200,000 nodes and attributes, the first is evaluated here, with the count of
// the document; the two it has no visits left for in one child. All are answered alike.
TEST(ClientXPath, ARequestEvaluatesHereWhatItsVisitsHold)
{
    const std::shared_ptr<pugi::xml_document> document = parsed("<R>" + repeated("<p a='1'/>", "", 99'999) + "</R>");
    const pugi::xml_node root = document->document_element();
    const std::string text = "count(p" + repeated("[@a]", "", 15) + ")";
    const std::optional<XPathLinearForm> form = linearXPathForm(text);
    ASSERT_TRUE(form);
    ASSERT_EQ(form->passes, kMaxLinearFormPasses);
    const size_t nodes = 200'000;
    const XPathText texts[] = {{text, root, XPathWanted::anyValue, document},
                               {text, root, XPathWanted::anyValue, document},
                               {text, root, XPathWanted::anyValue, document}};
    std::vector<XPathAnswer> answers(3);
    clientDocumentsMayChange();
    const double before = qn_testing::childrenCpuSeconds();
    {
        ClientXPathRequest request;
        evaluateClientXPathTexts(texts, request.limit(), answers);
        EXPECT_EQ(request.limit().visitsLeft(), kClientXPathVisits - kOwnWalkPasses * nodes - form->passes * nodes);
    }
    EXPECT_GT(qn_testing::childrenCpuSeconds(), before);
    for (const XPathAnswer& answer : answers) {
        EXPECT_EQ(answer.end, XPathEnd::answered);
        EXPECT_EQ(answer.value.number, 99'999);
    }

    // The next request finds the document's count noted where the document is held: its text
    // spends its pass alone; without a holder the document is counted again.
    const std::string cheap = "count(p)";
    for (const bool held : {true, false}) {
        ClientXPathRequest next;
        const XPathText asked(cheap, root, XPathWanted::anyValue, held ? document : nullptr);
        XPathAnswer answer;
        evaluateClientXPathTexts({&asked, 1}, next.limit(), {&answer, 1});
        EXPECT_EQ(answer.value.number, 99'999);
        EXPECT_EQ(next.limit().visitsLeft(), kClientXPathVisits - (held ? 0 : kOwnWalkPasses * nodes) - nodes) << held;
    }
}

} // namespace client_xpath_test
