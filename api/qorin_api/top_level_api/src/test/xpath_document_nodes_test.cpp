#include "qorin_api/top_level_api/src/xpath_document_nodes.h"

#include "qorin_api/top_level_api/src/test/xml_test_support.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <memory>

namespace xpath_document_nodes_test {

using xml_services_test::parsed;
using xml_services_test::repeated;

// Nodes and attributes, the document node among them; counted no further than asked.
TEST(ClientDocumentNodes, CountsNodesAndAttributesNoFurtherThanAsked)
{
    const xpugi::DocumentPtr document = parsed("<R a='1' b='2'><p>t</p><q/></R>");
    size_t walked = 0;
    EXPECT_EQ(clientDocumentNodes(document->document_element().first_child(), nullptr, 100, walked), 7u);
    EXPECT_EQ(walked, 7u);
    EXPECT_EQ(clientDocumentNodes(document->document_element(), nullptr, 7, walked), 7u);
    EXPECT_FALSE(clientDocumentNodes(document->document_element(), nullptr, 6, walked));
    EXPECT_EQ(walked, 7u) << "one past what was asked";
    const xpugi::DocumentPtr large = parsed("<R>" + repeated("<p/>", "", 10'000) + "</R>");
    EXPECT_FALSE(clientDocumentNodes(large->document_element(), nullptr, 100, walked));
    EXPECT_EQ(walked, 101u);
}

// A document something holds is counted once while the documents stand, again once they may have
// changed, and afresh once its holder let it go; one held by nothing is counted each time.
TEST(ClientDocumentNodes, NotesTheCountWhileTheDocumentsStand)
{
    std::shared_ptr<pugi::xml_document> held = parsed("<R><p/><p/></R>");
    const pugi::xml_node root = held->document_element();
    size_t walked = 0;
    clientDocumentsMayChange();
    EXPECT_EQ(clientDocumentNodes(root, held, 100, walked), 4u);
    EXPECT_EQ(walked, 4u);
    EXPECT_EQ(clientDocumentNodes(root, held, 100, walked), 4u);
    EXPECT_EQ(walked, 0u) << "noted";
    EXPECT_EQ(clientDocumentNodes(root, nullptr, 100, walked), 4u);
    EXPECT_EQ(walked, 4u) << "held by nothing";
    // Counted past a smaller ask, the note answers none without a walk; a larger ask counts anew.
    EXPECT_FALSE(clientDocumentNodes(root, held, 2, walked));
    EXPECT_EQ(walked, 0u);

    held->document_element().append_child("p");
    EXPECT_EQ(clientDocumentNodes(root, held, 100, walked), 4u) << "a change the library was not told of";
    clientDocumentsMayChange();
    EXPECT_EQ(clientDocumentNodes(root, held, 100, walked), 5u);
    EXPECT_EQ(walked, 5u);

    // Another document made where the first lay, under another holder.
    const std::shared_ptr<const void> other = std::make_shared<int>(0);
    EXPECT_EQ(clientDocumentNodes(root, other, 100, walked), 5u);
    EXPECT_EQ(walked, 5u);
}

} // namespace xpath_document_nodes_test
