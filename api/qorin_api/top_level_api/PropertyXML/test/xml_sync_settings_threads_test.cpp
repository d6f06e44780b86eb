// Boards read their property documents in parallel on the start-up pool, so the sync handler
// sets may be built by several threads at once.

#include "qorin_api/top_level_api/PropertyXML/xml_acquisition_prop.h"
#include "qorin_api/top_level_api/PropertyXML/xml_sync_settings.h"
#include "uni/api_support/thread_pool.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <array>

namespace xml_sync_settings_threads_test {

// One document serves all the boards, with a value at the sync-in level and another below a
// connector, so that both kinds of settings are read on the threads.
constexpr const char* kSyncDocument = R"(<AcquisitionProperties><AcqProp><SyncSettings><SyncIn Default="PTP">
  <Mode Mode="PTP">
    <Profile Default="0"><ID0>gPTP</ID0></Profile>
    <Priority1 ProgMin="0" ProgMax="255"><ID0>128</ID0></Priority1>
    <SyncOut><RJ45 Default="PTP"><Mode Mode="PTP"><FollowUpInfo><ID0>True</ID0></FollowUpInfo></Mode></RJ45></SyncOut>
  </Mode>
</SyncIn></SyncSettings></AcqProp></AcquisitionProperties>)";

TEST(SyncSettingsXmlThreads, EightBoardsReadOnThePoolAtOnce)
{
    // Parsed before the pool starts; the jobs then share the tree.
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_string(kSyncDocument));
    std::array<Prop::Board, 8> boards {Prop::Board(0), Prop::Board(1), Prop::Board(2), Prop::Board(3),
                                       Prop::Board(4), Prop::Board(5), Prop::Board(6), Prop::Board(7)};
    {
        // As many threads as boards, so that no job has to wait for another to finish.
        uni::thread::ThreadPool pool(boards.size(), "SyncXml");
        // The jobs hold references to doc and board, which is sound because both are declared
        // outside the pool's block and outlive it.
        for (Prop::Board& board : boards)
            pool.post([&doc, &board] { ProcessAcquisitionProp(doc.document_element(), &board, 0); });
        // The boards may be read only after the jobs are done, since nothing else here orders
        // those writes before the checks.
        pool.waitIdle();
    }
    for (Prop::Board& board : boards) {
        const Prop::Property& ptp = sync_xml::syncInProperty(board).childAt("PTP");
        // The words must map to the right codes on each board: gPTP to 0 here and True to 1 below
        // the connector.
        EXPECT_EQ(ptp.childAt("Profile").elements.at(0).value, ValueVariant(0u)) << board.getBoardNo();
        EXPECT_EQ(ptp.childAt("Priority1").elements.at(0).value, ValueVariant(128.0F));
        const Prop::Property& follow = ptp.childAt("SyncOut").childAt("RJ45").childAt("PTP").childAt("FollowUpInfo");
        EXPECT_EQ(follow.elements.at(0).value, ValueVariant(1u));
    }
}

} // namespace xml_sync_settings_threads_test
