/*
 * Checks what a board reports about its EEPROM and which calibration nodes it picks from the
 * EEPROM documents. Size figures come from the EEPROM manager given to the board, while the node
 * choice depends on the feature set in the property document. Order matters: the property document
 * must be in place before the self-calibration document is set, since setting the latter triggers
 * the selection.
 */
#include "qorin_api/low_level_api/board/qorin_board.h"

#include "qorin_api/testing/scoped_device_table.h"
#include "qorin_api/top_level_api/e2prom/e2prom_access_24lcxx.h"
#include "qorin_api/top_level_api/e2prom/e2prom_access_store.h"
#include "qorin_api/top_level_api/e2prom/e2prom_mgr.h"
#include "qorin_api/top_level_api/e2prom/test/e2prom_test_support.h"

#include <gtest/gtest.h>

namespace qorin_board_eeprom_test {

XmlDocumentPtr parse(const char* text)
{
    auto doc = std::make_shared<pugi::xml_document>();
    EXPECT_TRUE(doc->load_string(text));
    return doc;
}

class QorinBoardEeprom : public ::testing::Test {
protected:
    QorinBoardEeprom()
    {
        deviceTable().count = 2;
        board.bindDevice(1, &table.record(1));
    }

    void setFeatureSet(const char* featureSet)
    {
        // The feature set is read from this element path, so the nesting must stay as it is. The
        // joined string lives until the whole statement ends, which keeps the c_str pointer valid
        // during parsing.
        board.setPropertyDoc(parse(
            (std::string("<BoardProperties><BoardInfo><BaseBoard><SelfCal><FeatureSet>") + featureSet +
             "</FeatureSet></SelfCal></BaseBoard></BoardInfo></BoardProperties>")
                .c_str()));
    }

    // Declared before the board, so it is destroyed after it and the bound record outlives the
    // board.
    qn_testing::ScopedDeviceTable table;
    QorinBoard board;
};

TEST_F(QorinBoardEeprom, ImageFiguresComeFromTheManagersLastRead)
{
    EXPECT_EQ(board.getEepromLayoutVersion(), 0);
    EXPECT_EQ(board.getEepromUsedBytes(), 0u);
    EXPECT_EQ(board.getEepromCapacity(), 0u);

    auto store = std::make_shared<E2PromAccess_Sim>();
    // The header states 1000 bytes, the figure expected below as used bytes.
    auto header = e2prom_test::bufferOf(e2prom_test::primaryHeader(1000, "0000ABCD", false));
    size_t moved = 0;
    ASSERT_TRUE(store->write(header, 0, header->size(), &moved));
    auto mgr = std::make_shared<E2PromMgrBaseE2Prom>();
    ASSERT_TRUE(mgr->init(1, store));
    board.setE2PromMgr(mgr);
    EXPECT_EQ(board.getEepromCapacity(), E2PromStoreAccess::kStoreSize);
    // Capacity is known as soon as the manager is set, but used bytes stay 0 until the manager has
    // read the image.
    EXPECT_EQ(board.getEepromUsedBytes(), 0u);
    ASSERT_TRUE(mgr->readE2Prom());
    EXPECT_EQ(board.getEepromLayoutVersion(), 1);
    EXPECT_EQ(board.getEepromUsedBytes(), 1000u);

    // A backend that refused its board knows no size: no capacity.
    auto refused = std::make_shared<E2PromMgrBaseE2Prom>();
    ASSERT_TRUE(refused->init(5, std::make_shared<E2PromAccess_24LCXX>()));
    board.setE2PromMgr(refused);
    EXPECT_EQ(board.getEepromCapacity(), 0u);
}

// A node agrees when its FeatureSet and the board's are equal in the bits of FeatureMask. With
// mask 1 only bit 0 counts: the first node needs it set (3 & 1 = 1), the second needs it clear (2
// & 1 = 0).
constexpr char kTwoSelfCals[] = "<E><SelfCal FeatureSet=\"0x3\" FeatureMask=\"0x1\"><V>first</V></SelfCal>"
                                "<SelfCal FeatureSet=\"0x2\" FeatureMask=\"0x1\"><V>second</V></SelfCal></E>";

TEST_F(QorinBoardEeprom, SeveralCalibrationNodesAreChosenByTheBoardsFeatureSet)
{
    struct Case {
        const char* featureSet;
        const char* expected; // empty: none
    };
    const Case cases[] = {
        {"0x2", "second"},
        {"3", "first"},
        {"not a number", "second"}, // read as 0
    };
    const auto selfCal = parse(kTwoSelfCals);
    for (const Case& c : cases) {
        setFeatureSet(c.featureSet);
        EXPECT_STREQ(board.selectCalNode("SelfCal", selfCal).child_value("V"), c.expected) << c.featureSet;
    }
    // No agreeing node, or no property document to ask: none.
    const auto strict = parse("<E><SelfCal FeatureSet=\"1\" FeatureMask=\"1\"/><SelfCal FeatureSet=\"3\" "
                              "FeatureMask=\"3\"/></E>");
    // Feature set 2 fits neither node: 2 & 1 is 0 where 1 is needed, and 2 & 3 is 2 where 3 is
    // needed.
    setFeatureSet("2");
    EXPECT_FALSE(board.selectCalNode("SelfCal", strict));
    board.setPropertyDoc(nullptr);
    EXPECT_FALSE(board.selectCalNode("SelfCal", selfCal));
    // A single match needs no feature set; a name that is no path selects nothing.
    const auto single = parse("<E><BaseCal FeatureSet=\"7\" FeatureMask=\"7\"/></E>");
    // Selected although the property document is still null and the node's mask asks for three
    // bits.
    EXPECT_TRUE(board.selectCalNode("BaseCal", single));
    EXPECT_FALSE(board.selectCalNode("SelfCal", single));
    EXPECT_FALSE(board.selectCalNode("[", single));
}

TEST_F(QorinBoardEeprom, NewSelfCalibrationDocumentSelectsTheNodesAgainOnlyWithAPropertyDocument)
{
    board.setBaseEepromXml(parse("<E><BaseCal><V>base</V></BaseCal></E>"), 4);
    board.setSelfCalEepromXml(parse(kTwoSelfCals), 4);
    // Even the lone BaseCal, which would need no feature set, stays unselected, because without a
    // property document no selection runs at all.
    EXPECT_FALSE(board.getCalNode());
    EXPECT_FALSE(board.getSelfCalNode());

    setFeatureSet("0x2");
    // Setting the self-calibration document selects both nodes, the base one from the document
    // stored earlier.
    board.setSelfCalEepromXml(parse(kTwoSelfCals), 4);
    EXPECT_STREQ(board.getCalNode().child_value("V"), "base");
    EXPECT_STREQ(board.getSelfCalNode().child_value("V"), "second");
    // The node lies in the stored document.
    EXPECT_EQ(board.getSelfCalNode().root(), board.getSelfCalEepromXml()->root());

    // A new base document drops both nodes until they are selected again.
    board.setBaseEepromXml(parse("<E/>"), 4);
    EXPECT_FALSE(board.getCalNode());
    EXPECT_FALSE(board.getSelfCalNode());
    // A null document is accepted and leaves both nodes empty; the new base document has no
    // BaseCal to find either.
    board.setSelfCalEepromXml(nullptr, 0);
    EXPECT_FALSE(board.getCalNode());
    EXPECT_FALSE(board.getSelfCalNode());
}

} // namespace qorin_board_eeprom_test
