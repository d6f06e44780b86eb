#include "qorin_api/top_level_api/src/client_xpath.h"

#include "qorin_api/model/result_codes/api_error_code.h"
#include "qorin_api/top_level_api/src/test/xml_test_support.h"
#include "testing/cpu_scaling.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <chrono>
#include <string>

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
    ClientXPath query;
    ASSERT_EQ(query.compile(text), ERR_NONE);
    ClientXPathLimit limit;
    XPathEvaluated answer;
    ASSERT_EQ(query.evaluate(context, limit, answer), ERR_NONE);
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
// among it: answered as pugixml answers it, here or in a child process.
TEST(ClientXPath, TextsOverTheBoardCatalogueAreAnswered)
{
    pugi::xml_document catalogue;
    ASSERT_TRUE(catalogue.load_file(QN_LISTING_SOURCE_DIR "/BoardListing.xml"));
    const pugi::xml_node root = catalogue.document_element();
    for (const char* text : {"XMLVersion",
                             "count(Key2Name/KEY)",
                             "Key2Name/KEY[DisplayName = 'QORIN-7324-dLV']/Type",
                             "GlobalUsedListing/LinearizationTables/PTX/Entry[@PhyVal = '0']/@Val",
                             "sum(GlobalUsedListing/LinearizationTables/PTX/Entry/@Val)",
                             "concat(XMLVersion, '-', BaseRevision)",
                             "substring-before(normalize-space(Key2Name/KEY/DisplayName), '-')",
                             "translate(XMLVersion, '0', 'o')",
                             "count(//Entry[@PhyVal > 100])",
                             "count(//*[starts-with(local-name(), 'TC_')])",
                             "boolean(//SafeMode[. = 'True'])",
                             "name(*[last()])",
                             "count(//*[. = 'True'])",
                             "string(/)",
                             "concat(/, /)",
                             "string-length(/) + string-length(/)",
                             "(//Entry/@Val | //Entry/@PhyVal)[last()]",
                             "//KEY[last()]/following::*[1]"})
        expectAnsweredAsPugixml(text, root);
}

// A table of entries among a board's channels: the charge of the siblings that follow an element
// and of the nodes before one passes what this process evaluates by far, while pugixml answers
// them in milliseconds, in a child.
TEST(ClientXPath, TextsChargedFarAboveTheirWorkAreAnsweredInAChild)
{
    const xpugi::DocumentPtr document =
        parsed("<Board>" + repeated("<AI><ID0>1</ID0><ID1>2</ID1><Range>5</Range></AI>", "", 300) + "<Table>" +
               repeated("<Entry Val='1' PhyVal='2'/>", "", 2'000) + "</Table><BoardInfo><SerialNumber>1A</SerialNumber>" +
               "</BoardInfo></Board>");
    const pugi::xml_node root = document->document_element();
    for (const std::string text :
         {"//ID0[1]/following-sibling::*[1]", "count(//ID0/following-sibling::*)", "//Entry[1]/following-sibling::*[1]",
          "(//ID0 | //ID1)[last()]", "count(//ID0[. = ../../*/ID0])",
          "(//Entry/@Val | //Entry/@PhyVal)[1]"}) {
        EXPECT_FALSE(isCheapClientXPath(text, root)) << text;
        expectAnsweredAsPugixml(text, root);
    }
    for (const std::string text : {"count(//Entry)", "(//SerialNumber/preceding::*)[1]"}) {
        EXPECT_TRUE(isCheapClientXPath(text, root)) << text;
        expectAnsweredAsPugixml(text, root);
    }
}

// Each level of count() walks the whole document once more for every element of the level
// above: some 10^12 steps, an hour of pugixml's time, stopped at the limit and refused.
TEST(ClientXPath, ATextFarPastTheLimitIsEndedWithinIt)
{
    const xpugi::DocumentPtr document = parsed("<R>" + repeated("<p/>", "", 1'000) + "</R>");
    ClientXPath query;
    ASSERT_EQ(query.compile("count(//*[count(//*[count(//*[count(//*) > 0]) > 0]) > 0])"), ERR_NONE);
    ClientXPathLimit limit;
    XPathEvaluated answer;
    const double before = qn_testing::childrenCpuSeconds();
    EXPECT_EQ(query.evaluate(document->document_element(), limit, answer), ERR_PARAM_INVALID);
    const std::chrono::duration<double> spent(qn_testing::childrenCpuSeconds() - before);
    // The child ran for what the request's own thread left it, charging and forking having taken
    // their part: stopped there, not at its end.
    EXPECT_GT(spent, kClientXPathCpu / 10);
    EXPECT_LT(spent, 10 * kClientXPathCpu);
    EXPECT_LE(limit.left(), 0ns);

    // What a request spent is not given again to its next text.
    ASSERT_EQ(query.compile("count(*)"), ERR_NONE);
    EXPECT_EQ(query.evaluate(document->document_element(), limit, answer), ERR_PARAM_INVALID);
}

} // namespace client_xpath_test
