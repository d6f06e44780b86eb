#include "qorin_api/top_level_api/src/xml_import_cache.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace xml_import_cache_test {

// Ranges holds Voltage (text, comment, Min) and Current; Defaults holds Voltage; Ranges
// appears twice, and only the first contributes its Voltage.
const char* const kContext = "<Ctx><Ranges><Voltage>10<!--c--><Min>1</Min></Voltage><Current/></Ranges>"
                             "<Defaults><Voltage>5</Voltage></Defaults>"
                             "<Ranges><Voltage>99</Voltage><Extra/></Ranges></Ctx>";

std::vector<std::string> describe(const XMLImportResolverCache::ChildRange& range)
{
    std::vector<std::string> out;
    for (const pugi::xml_node& node : range)
        out.push_back(node.type() == pugi::node_element ? std::string(node.name()) : std::string(node.value()));
    return out;
}

class XMLImportResolverCacheTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(doc.load_string(kContext, pugi::parse_default | pugi::parse_comments));
        cache.indexContext(doc.document_element(), "Ctx", "");
    }

    pugi::xml_document doc;
    XMLImportResolverCache cache;
};

TEST_F(XMLImportResolverCacheTest, IndexesExactlyTwoLevels)
{
    const struct {
        const char* key;
        int lookup;
    } cases[] = {
        {"Ctx:Ranges/Voltage", XMLImportResolverCache::ChildIndex},
        {"Ctx:Ranges/Current", XMLImportResolverCache::ChildIndex},
        {"Ctx:Defaults/Voltage", XMLImportResolverCache::ChildIndex},
        {"Ctx:Ranges/Extra", XMLImportResolverCache::ChildIndex},
        {"Ctx:Ranges", XMLImportResolverCache::NotFound},
        {"Ctx:Ranges/Voltage/Min", XMLImportResolverCache::NotFound},
        {"Ranges/Voltage", XMLImportResolverCache::NotFound},
        {"ctx:Ranges/Voltage", XMLImportResolverCache::NotFound},
    };
    for (const auto& c : cases)
        EXPECT_EQ(cache.lookup(c.key), c.lookup) << c.key;

    // Children of every kind, in document order; the first Ranges wins the shared key.
    EXPECT_EQ(describe(cache.children("Ctx:Ranges/Voltage")), (std::vector<std::string> {"10", "c", "Min"}));
    EXPECT_TRUE(describe(cache.children("Ctx:Ranges/Current")).empty());
}

TEST_F(XMLImportResolverCacheTest, PrefixesWithContextAndPath)
{
    XMLImportResolverCache other;
    other.indexContext(doc.document_element(), "", "Base");
    EXPECT_EQ(other.lookup("Base/Defaults/Voltage"), XMLImportResolverCache::ChildIndex);
    other.indexContext(doc.document_element(), "", "");
    EXPECT_EQ(other.lookup("Defaults/Voltage"), XMLImportResolverCache::ChildIndex);
}

TEST_F(XMLImportResolverCacheTest, NodeSetsKeepTheFirstEntry)
{
    const pugi::xpath_node_set first = doc.select_nodes("//Voltage");
    const pugi::xpath_node_set second = doc.select_nodes("//Current");
    EXPECT_TRUE(cache.storeNodeSet("Ctx:V", first));
    EXPECT_FALSE(cache.storeNodeSet("Ctx:V", second));
    EXPECT_EQ(cache.lookup("Ctx:V"), XMLImportResolverCache::NodeSet);
    const pugi::xpath_node_set stored = cache.nodeSet("Ctx:V");
    ASSERT_EQ(stored.size(), first.size());
    EXPECT_EQ(stored[0], first[0]);
    EXPECT_TRUE(cache.nodeSet("Ctx:Missing").empty());
}

TEST_F(XMLImportResolverCacheTest, ChildIndexWinsAndFetchesMatchTheirTable)
{
    EXPECT_TRUE(cache.storeNodeSet("Ctx:Ranges/Voltage", doc.select_nodes("//Current")));
    EXPECT_EQ(cache.lookup("Ctx:Ranges/Voltage"), XMLImportResolverCache::ChildIndex);

    EXPECT_TRUE(cache.storeNodeSet("Ctx:Only", doc.select_nodes("//Current")));
    EXPECT_EQ(cache.lookup("Ctx:Only"), XMLImportResolverCache::NodeSet);
    // A node-set key does not answer from the child index, right after the lookup either.
    EXPECT_TRUE(describe(cache.children("Ctx:Only")).empty());
    // A fetch without a lookup before it searches itself.
    EXPECT_EQ(describe(cache.children("Ctx:Defaults/Voltage")), (std::vector<std::string> {"5"}));
    EXPECT_EQ(cache.nodeSet("Ctx:Only").size(), 1u);
}

} // namespace xml_import_cache_test
