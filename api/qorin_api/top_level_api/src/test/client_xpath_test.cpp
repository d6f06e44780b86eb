#include "qorin_api/top_level_api/src/client_xpath.h"

#include "qorin_api/model/result_codes/api_error_code.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <optional>
#include <string>

namespace client_xpath_test {

// What clients ask of the board catalogue, the largest document the library evaluates their
// texts in (some 40,000 nodes, 200 KB of text in small nodes), the whole document's string value
// among it: affordable, and answered as pugixml answers it.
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
                             "string-length(/) + string-length(/)"}) {
        SCOPED_TRACE(text);
        std::optional<pugi::xpath_query> query;
        ASSERT_EQ(compileClientXPath(text, root, query), ERR_NONE);
        EXPECT_EQ(query->evaluate_string(root), pugi::xpath_query(text).evaluate_string(root));
    }
}

} // namespace client_xpath_test
