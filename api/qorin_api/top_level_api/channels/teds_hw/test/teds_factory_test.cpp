/*
 * Checks how a board's property document selects its TEDS access object, and how the cache keeps
 * chip data by ROM code and read options. The fixture registers one family under a type name, each
 * test writes a document to board 0, and makeTEDSHWAccess looks the name up or returns null. The
 * cache tests need no board and work on a local object.
 */
#include "qorin_api/top_level_api/channels/teds_hw/teds_hw_access_factory.h"

#include "qorin_api/low_level_api/board/teds_hw_cache.h"
#include "qorin_api/testing/board_plugin_table.h"
#include "qorin_api/top_level_api/channels/teds_hw/teds_data.h"
#include "sim_bridge_board.h"
#include "test_family.h"

#include <gtest/gtest.h>

#include <memory>

namespace teds_factory_test {

// Board 0 of the simulator's bridge with a "TedsType" in its property document; the test
// family's row answers "Teds_8652_DSTG".
class TEDSFactory : public ::testing::Test, public teds_hw_test::SimBridgeBoard {
protected:
    static board_plugins::BoardFamily testFamily()
    {
        board_plugins::BoardFamily family {.name = "test"};
        family.tedsAccesses = {
            {"Teds_8652_DSTG", [](int) { return std::make_shared<teds_hw_test::TestFamily>(); }}};
        return family;
    }

    void setTedsType(const char* xml)
    {
        // The document is handed to the board as a shared pointer, so it outlives this function. A
        // failed ASSERT leaves only this helper, not the calling test.
        auto doc = std::make_shared<pugi::xml_document>();
        ASSERT_TRUE(doc->load_string(xml));
        QorinBoardMgr::instance()->getBoard(0)->setPropertyDoc(doc);
    }

    // As a member it is built after the simulated board in the base class and destroyed before it.
    qn_testing::ScopedBoardPlugins plugins_ {{testFamily()}};
};

TEST_F(TEDSFactory, FamilyByTedsTypeIgnoringCase)
{
    setTedsType("<Board><BoardSetup><BaseBoard><TedsType>teds_8652_dstg</TedsType></BaseBoard></BoardSetup></Board>");
    auto access = teds::makeTEDSHWAccess(0);
    ASSERT_NE(std::dynamic_pointer_cast<teds_hw_test::TestFamily>(access), nullptr);
    EXPECT_NE(teds::makeTEDSHWAccess(0), access) << "one object a call";
    EXPECT_EQ(teds::makeTEDSHWAccess(7), nullptr) << "a board outside the table has no document";
}

TEST_F(TEDSFactory, NoAccess)
{
    // Each of these ends in null, not in an error: an empty name, "None", names without a matching
    // row, a missing element, and the right name with a trailing space, because the lookup ignores
    // case but does not trim.
    for (const char* xml : {
             "<Board><BoardSetup><BaseBoard><TedsType></TedsType></BaseBoard></BoardSetup></Board>",
             "<Board><BoardSetup><BaseBoard><TedsType>None</TedsType></BaseBoard></BoardSetup></Board>",
             "<Board><BoardSetup><BaseBoard><TedsType>Teds_9999</TedsType></BaseBoard></BoardSetup></Board>",
             "<Board><BoardSetup><BaseBoard><TedsType>Teds_Tirvo</TedsType></BaseBoard></BoardSetup></Board>",
             "<Board><BoardSetup><BaseBoard><TedsType>Teds_8652_DSTG </TedsType></BaseBoard></BoardSetup></Board>",
             "<Board><BoardSetup><BaseBoard/></BoardSetup></Board>",
         }) {
        SCOPED_TRACE(xml);
        setTedsType(xml);
        EXPECT_EQ(teds::makeTEDSHWAccess(0), nullptr);
    }
}

// A plain TEST, so the fixture's board setup does not run; the factory has to cope with that and
// return null.
TEST(TEDSFactoryNoBoards, NoAccessOutsideTheBoardManager)
{
    EXPECT_EQ(teds::makeTEDSHWAccess(0), nullptr);
}

TEST(TEDSHWCache, EntriesByCodeAndOptions)
{
    teds::TEDSHWCache cache;
    const teds::rompagedata_t a {0x2D, 1};
    const teds::rompagedata_t b {0x2D, 2};
    auto first = std::make_shared<teds::TEDSData>();
    cache.put(3, a, first);
    EXPECT_TRUE(cache.contains(3, a));
    // Options must be equal, not merely contained: the entry was stored with 3, and asking with 1
    // finds nothing although that bit is part of 3.
    EXPECT_FALSE(cache.contains(1, a));
    EXPECT_EQ(cache.get(a, 1), nullptr);
    EXPECT_EQ(cache.get({0x2D}, 3), nullptr) << "a prefix is another key";

    auto second = std::make_shared<teds::TEDSData>();
    cache.put(1, a, second);
    // The ROM code alone identifies an entry. Storing it again with other options replaces both
    // the options and the object, so the size stays 1.
    EXPECT_EQ(cache.size(), 1u);
    EXPECT_EQ(cache.get(a, 1), second);

    // Shared: a change through the fetched pointer is the cached object's.
    cache.get(a, 1)->setSerialNumber(42);
    EXPECT_EQ(second->getSerialNumber(), 42u);

    cache.put(1, b, first);
    // The list may hold codes the cache does not know and may repeat one. Of the entries a and b
    // only b is listed, so one remains; an empty list clears the cache.
    cache.retainOnly({b, {9, 9}, b});
    EXPECT_EQ(cache.size(), 1u);
    EXPECT_EQ(cache.get(b, 1), first);
    cache.retainOnly({});
    EXPECT_EQ(cache.size(), 0u);
}

} // namespace teds_factory_test
