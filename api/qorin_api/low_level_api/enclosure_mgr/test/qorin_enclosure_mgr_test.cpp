#include "qorin_api/low_level_api/enclosure_mgr/qorin_enclosure_mgr.h"

#include "qorin_api/testing/fake_enclosure_identification.h"
#include "xml_wrapper/xpugi_document.h"

#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <stdexcept>

namespace qorin_enclosure_mgr_test {

class QorinEnclosureMgrTest : public ::testing::Test {
protected:
    void SetUp() override { mgr = QorinEnclosureMgr::CreateInstance(); }
    void TearDown() override { QorinEnclosureMgr::DestroyInstance(); }

    const QorinEnclosureMgr& readOnly() const { return *mgr; }

    QorinEnclosureMgr* mgr = nullptr;
};

TEST(QorinEnclosureMgrSingleton, IsCreatedOnce)
{
    EXPECT_THROW(QorinEnclosureMgr::instance(), std::runtime_error);
    QorinEnclosureMgr::CreateInstance();
    EXPECT_THROW(QorinEnclosureMgr::CreateInstance(), std::runtime_error);
    EXPECT_NO_THROW(QorinEnclosureMgr::instance());
    QorinEnclosureMgr::DestroyInstance();
}

TEST_F(QorinEnclosureMgrTest, HoldsSixtyFiveResetRecords)
{
    EXPECT_EQ(mgr->getEnclosureCount(), 0u);
    for (int index = 0; index <= QorinEnclosureMgr::kDefaultEnclosure; ++index) {
        EXPECT_EQ(mgr->getEnclosure(index).getEncIdent(), 0xFFFFFFF0u) << index;
        EXPECT_EQ(mgr->getEnclosure(index).getEncType(), -1) << index;
    }
    EXPECT_EQ(readOnly().getEnclosure(65).getEncIdent(), 0u);
}

TEST_F(QorinEnclosureMgrTest, ClearPutsEveryRecordBack)
{
    mgr->getEnclosure(3).setEncIdent(5);
    mgr->getEnclosure(64).addBusNumber(2);
    mgr->clear();
    EXPECT_EQ(mgr->getEnclosure(3).getEncIdent(), 0xFFFFFFF0u);
    EXPECT_FALSE(mgr->getEnclosure(64).hasBusNumber(2));
}

TEST_F(QorinEnclosureMgrTest, WritesToTheSpareRecordAreGoneAtTheNextRead)
{
    QorinEnclosure written;
    written.setEncIdent(0x1234);
    for (const int index : {65, 100, -1}) {
        mgr->getEnclosure(index).setEncIdent(0x55);
        mgr->getEnclosure(index).addBusNumber(3);
        EXPECT_EQ(mgr->getEnclosure(index).getEncIdent(), 0u) << index;
        EXPECT_FALSE(mgr->getEnclosure(index).hasBusNumber(3)) << index;
        mgr->setEnclosure(index, written);
        EXPECT_EQ(readOnly().getEnclosure(index).getEncIdent(), 0u) << index;
        mgr->resetEnclosure(index, true);
        EXPECT_EQ(mgr->getEnclosure(index).getEncIdent(), 0u) << index;
    }
    mgr->setEnclosure(64, written);
    EXPECT_EQ(readOnly().getEnclosure(64).getEncIdent(), 0x1234u);
    mgr->resetEnclosure(64, true);
    EXPECT_EQ(readOnly().getEnclosure(64).getEncIdent(), 0x01FFFFF0u);
}

TEST_F(QorinEnclosureMgrTest, ValidEnclosuresAreTheCountedOnesAndTheDefault)
{
    EXPECT_TRUE(mgr->isValidEnclosure(64));
    EXPECT_FALSE(mgr->isValidEnclosure(0));
    EXPECT_EQ(mgr->incrementEnclosureCount(), 1u);
    EXPECT_EQ(mgr->incrementEnclosureCount(), 2u);
    EXPECT_TRUE(mgr->isValidEnclosure(0));
    EXPECT_TRUE(mgr->isValidEnclosure(1));
    EXPECT_FALSE(mgr->isValidEnclosure(2));
    EXPECT_FALSE(mgr->isValidEnclosure(-1));
    EXPECT_FALSE(mgr->isValidEnclosure(65));
    mgr->setEnclosureCount(100);
    EXPECT_TRUE(mgr->isValidEnclosure(63));
    EXPECT_FALSE(mgr->isValidEnclosure(70));
}

QorinEnclosure::DocumentPtr propertyDocument(const std::string& info)
{
    bool ok = false;
    auto document = xpugi::parseDocument("<EnclosureProperties><EnclosureInfo>" + info
                                             + "</EnclosureInfo></EnclosureProperties>",
                                         ok);
    EXPECT_TRUE(ok) << info;
    return document;
}

TEST_F(QorinEnclosureMgrTest, PropertyDocumentSetsSyncAndSlotNumbering)
{
    const struct {
        std::string info;
        uint32_t sync;
        int32_t slotNoOffset;
        int32_t starHubSlot;
    } cases[] = {
        {"<Sync>ptp</Sync><SlotNoOffset>3</SlotNoOffset><StarHubSlot>5</StarHubSlot>", 4, 3, 5},
        {"<Sync> IRIG </Sync><SlotNoOffset> -2 </SlotNoOffset><StarHubSlot>abc</StarHubSlot>", 3, -2, 2},
        {"<Sync>GPS</Sync><SlotNoOffset>one</SlotNoOffset>", 0x7FFFF800, 1, 2},
        {"<Sync>PARAM_NOT_USED</Sync><SlotNoOffset/><StarHubSlot/>", 0x7FFFFC00, 1, 2},
        {"", 99, 7, 2},
    };
    for (const auto& c : cases) {
        QorinEnclosure& enclosure = mgr->getEnclosure(64);
        enclosure.setSync(99);
        enclosure.setSlotNoOffset(7);
        enclosure.setStarHubSlot(9);
        const auto document = propertyDocument(c.info);
        EXPECT_EQ(mgr->setEnclosurePropertyDoc(64, document), 0) << c.info;
        EXPECT_EQ(enclosure.getXmlDocument(), document);
        EXPECT_EQ(enclosure.getSync(), c.sync) << c.info;
        EXPECT_EQ(enclosure.getSlotNoOffset(), c.slotNoOffset) << c.info;
        EXPECT_EQ(enclosure.getStarHubSlot(), c.starHubSlot) << c.info;
        EXPECT_EQ(mgr->getStarHubSlotIndex(64), c.starHubSlot - c.slotNoOffset);
        EXPECT_EQ(mgr->getEnclosureXmlDocument(64), document);
    }
}

TEST_F(QorinEnclosureMgrTest, PropertyDocumentNeedsADocumentAndAValidEnclosure)
{
    const auto document = propertyDocument("<StarHubSlot>4</StarHubSlot>");
    EXPECT_EQ(mgr->setEnclosurePropertyDoc(64, nullptr), -1);
    EXPECT_EQ(mgr->setEnclosurePropertyDoc(0, document), -1);
    EXPECT_EQ(mgr->setEnclosurePropertyDoc(65, document), -1);
    EXPECT_EQ(mgr->setEnclosurePropertyDoc(-1, document), -1);
    EXPECT_EQ(mgr->getEnclosure(0).getXmlDocument(), nullptr);
    EXPECT_EQ(mgr->getEnclosure(0).getStarHubSlot(), 0);
    mgr->setEnclosureCount(1);
    EXPECT_EQ(mgr->setEnclosurePropertyDoc(0, document), 0);
    EXPECT_EQ(mgr->getEnclosure(0).getStarHubSlot(), 4);
}

TEST_F(QorinEnclosureMgrTest, FindsTheFirstCountedEnclosureOfABus)
{
    mgr->getEnclosure(1).addBusNumber(9);
    mgr->getEnclosure(2).addBusNumber(9);
    mgr->getEnclosure(2).addBusNumber(10);
    mgr->getEnclosure(64).addBusNumber(11);
    mgr->setEnclosureCount(2);
    EXPECT_EQ(mgr->findEnclosureOfBus(9), 1);
    EXPECT_EQ(mgr->findEnclosureOfBus(10), -1);
    EXPECT_EQ(mgr->findEnclosureOfBus(11), -1);
    mgr->setEnclosureCount(3);
    EXPECT_EQ(mgr->findEnclosureOfBus(10), 2);
    mgr->setEnclosureCount(1000);
    EXPECT_EQ(mgr->findEnclosureOfBus(11), 64);
    EXPECT_EQ(mgr->findEnclosureOfBus(12), -1);
}

TEST_F(QorinEnclosureMgrTest, FindsARecordByLocationAmongTheCountedOnes)
{
    std::array<QorinEnclosure, 4> records;
    records[1].setBusNo(5);
    records[1].setDeviceNo(0);
    records[2].setBusNo(5);
    records[2].setDeviceNo(1);
    records[3].setBusNo(5);
    records[3].setDeviceNo(1);
    const EnclosureEntry location {5, 1, 0, 0x12D8, 0xE110, true};
    int index = -7;
    mgr->setEnclosureCount(2);
    EXPECT_FALSE(mgr->findEnclosureByLocation(records, location, index));
    EXPECT_EQ(index, -7);
    mgr->setEnclosureCount(64);
    EXPECT_TRUE(mgr->findEnclosureByLocation(records, location, index));
    EXPECT_EQ(index, 2);
    const EnclosureEntry nowhere {-1, -1, -1, -1, -1, false};
    EXPECT_FALSE(mgr->findEnclosureByLocation(records, nowhere, index));
}

TEST_F(QorinEnclosureMgrTest, DefaultEnclosureHasNoIdentification)
{
    QorinEnclosure& enclosure = mgr->getEnclosure(0);
    enclosure.setUserSlotCnt(8);
    enclosure.setUserData("AB");
    enclosure.setName("old");
    enclosure.setSlotValue(2, 1);
    enclosure.setOptions({{1, 1, {}}});
    mgr->resetDefaultEnclosure();
    EXPECT_EQ(enclosure.getEncIdent(), 0xFFFFFFF1u);
    EXPECT_EQ(enclosure.getUserSlotCnt(), 0);
    EXPECT_EQ(enclosure.getEncType(), -1);
    EXPECT_EQ(enclosure.getEncVersion(), -1);
    EXPECT_EQ(enclosure.getEncOptId(), 0u);
    EXPECT_EQ(enclosure.getSerialNumber(), 0xFFFFFFFFu);
    EXPECT_EQ(enclosure.getBusNo(), 0xFFFFFFFFu);
    EXPECT_EQ(enclosure.getDeviceNo(), 0xFFFFFFFFu);
    EXPECT_EQ(enclosure.getUserData(), "");
    EXPECT_EQ(enclosure.getName(), "");
    EXPECT_TRUE(enclosure.getOptions().empty());
    EXPECT_EQ(enclosure.getMaxNettoSize(), 256u);
    EXPECT_EQ(enclosure.getPhysByteOffset(), 0u);
    EXPECT_EQ(enclosure.getPciBusCount(), 1u);
    EXPECT_EQ(enclosure.getSlotValue(2), 1);
}

TEST_F(QorinEnclosureMgrTest, RawWordsReplaceRecordZeroWhenTheyDecode)
{
    qn_testing::FakeEnclosureIdentification identification;
    identification.decoded.identityCode = 0x01040890;
    identification.decoded.serialNumber = 42;
    identification.decoded.locationBus = 3;
    QorinEnclosure& enclosure = mgr->getEnclosure(0);
    enclosure.setUserSlotCnt(4);
    enclosure.setSlotValue(2, 1);
    enclosure.addBusNumber(3);
    const std::array<uint16_t, 128> words {};

    identification.answer = 5;
    EXPECT_FALSE(mgr->loadFromRawWords(words.data(), words.size()));
    EXPECT_EQ(enclosure.getEncIdent(), 0xFFFFFFF0u);
    EXPECT_EQ(enclosure.getUserSlotCnt(), 4);
    EXPECT_FALSE(mgr->loadFromRawWords(nullptr, 128));

    identification.answer = 0;
    EXPECT_TRUE(mgr->loadFromRawWords(words.data(), words.size()));
    EXPECT_EQ(identification.decodedWordCount, 128u);
    EXPECT_EQ(enclosure.getEncIdent(), 0x01040890u);
    EXPECT_EQ(enclosure.getSerialNumber(), 42u);
    EXPECT_EQ(enclosure.getBusNo(), 3u);
    EXPECT_EQ(enclosure.getPciBusCount(), 1u);
    EXPECT_EQ(enclosure.getUserSlotCnt(), 0);
    EXPECT_EQ(enclosure.getSlotValue(2), 0);
    EXPECT_FALSE(enclosure.hasBusNumber(3));
    EXPECT_EQ(enclosure.getPCIVendorId(), 0u);
}

TEST_F(QorinEnclosureMgrTest, IdentificationIsReadThroughTheDeviceLayer)
{
    qn_testing::FakeEnclosureIdentification identification;
    identification.dataOf[0] = EncIdentData {};
    identification.answer = 3;
    int32_t count = 0;
    EXPECT_EQ(mgr->readIdentification(count, nullptr, 0), 0);
    EXPECT_EQ(count, 1);
    EXPECT_EQ(mgr->prepareIdentification(), nullptr);
}

TEST_F(QorinEnclosureMgrTest, FreeSlotIsTheFirstUntakenUserSlot)
{
    const struct {
        int32_t userSlots;
        std::vector<uint32_t> taken;
        int freeSlot;
    } cases[] = {
        {4, {}, 2},
        {4, {2, 3}, 4},
        {4, {2, 3, 4, 5}, -1},
        {4, {2, 3, 4}, 5},
        {0, {}, -1},
        {-3, {}, -1},
        {40, {2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30},
         31},
        {40, {2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31},
         -1},
        {INT32_MAX, {2}, 3},
    };
    for (const auto& c : cases) {
        mgr->clear();
        QorinEnclosure& enclosure = mgr->getEnclosure(1);
        enclosure.setUserSlotCnt(c.userSlots);
        for (const uint32_t slot : c.taken)
            enclosure.setSlotValue(slot, 1);
        EXPECT_EQ(mgr->findFreeSlot(1), c.freeSlot) << c.userSlots << " taken " << c.taken.size();
    }
    EXPECT_EQ(mgr->findFreeSlot(65), -1);
}

TEST_F(QorinEnclosureMgrTest, ClearSlotValuesTouchesTheCountedEnclosuresOnly)
{
    for (const int index : {0, 1, 64})
        mgr->getEnclosure(index).setSlotValue(5, 1);
    mgr->setEnclosureCount(1);
    mgr->clearSlotValues();
    EXPECT_EQ(mgr->getEnclosure(0).getSlotValue(5), 0);
    EXPECT_EQ(mgr->getEnclosure(1).getSlotValue(5), 1);
    EXPECT_EQ(mgr->getEnclosure(64).getSlotValue(5), 1);
    mgr->setEnclosureCount(1000);
    mgr->clearSlotValues();
    EXPECT_EQ(mgr->getEnclosure(64).getSlotValue(5), 0);
}

TEST_F(QorinEnclosureMgrTest, SettingsAreKept)
{
    mgr->setDataSource(2);
    mgr->setMergeToSingleEnclosure(true);
    EXPECT_EQ(mgr->getDataSource(), 2);
    EXPECT_TRUE(mgr->getMergeToSingleEnclosure());
}

class QorinEnclosureMgrCatalogue : public QorinEnclosureMgrTest {
protected:
    void SetUp() override
    {
        QorinEnclosureMgrTest::SetUp();
        EncOptionCatalogueEntry kalo3 {2, 1, {}};
        kalo3.options.push_back({1, "Sync", 1, {{1, "None"}, {2, "Sync"}, {3, "Irig"}}});
        kalo3.options.push_back({3, "Supply", 0, {{0, "AC"}, {1, "DC"}}});
        EncOptionCatalogueEntry other {2, 2, {}};
        other.options.push_back({5, "Fiber", 0, {{1, "Single"}}});
        mgr->setOptionCatalogue({kalo3, other});
        mgr->setEnclosureCount(2);
        mgr->getEnclosure(0).setEncType(2);
        mgr->getEnclosure(0).setEncVersion(1);
        mgr->getEnclosure(1).setEncType(9);
        mgr->getEnclosure(1).setEncVersion(9);
    }
};

TEST_F(QorinEnclosureMgrCatalogue, FindsTheEntryOfTheTypeAndVersion)
{
    ASSERT_NE(mgr->getOptionCatalogueEntry(0), nullptr);
    EXPECT_EQ(mgr->getOptionCatalogueEntry(0)->options.size(), 2u);
    EXPECT_EQ(mgr->getOptionCatalogueEntry(1), nullptr);
    EXPECT_EQ(mgr->getOptionCatalogueEntry(65), nullptr);
    ASSERT_NE(mgr->findOptionCatalogueEntry(2, 2), nullptr);
    EXPECT_EQ(mgr->findOptionCatalogueEntry(2, 2)->options[0].name, "Fiber");
    EXPECT_EQ(mgr->findOptionCatalogueEntry(2, 3), nullptr);
}

TEST_F(QorinEnclosureMgrCatalogue, AnswersNamesIdsAndValues)
{
    EXPECT_EQ(mgr->getOptionName(0, 3), "Supply");
    EXPECT_EQ(mgr->getOptionName(0, 5), "Unknown");
    EXPECT_EQ(mgr->getOptionName(1, 3), "Unknown");

    EXPECT_EQ(mgr->getOptionId(0, "supply"), 3);
    EXPECT_EQ(mgr->getOptionId(0, "Fiber"), 6);
    EXPECT_EQ(mgr->getOptionId(1, "Supply"), 6);
    EXPECT_EQ(mgr->getOptionIdByType(2, 2, "FIBER"), 5);
    EXPECT_EQ(mgr->getOptionIdByType(2, 2, "Sync"), 6);
    EXPECT_EQ(mgr->getOptionIdByType(7, 0, "Sync"), 6);

    EXPECT_EQ(mgr->getOptionValueName(0, 1, 3), "Irig");
    EXPECT_EQ(mgr->getOptionValueName(0, 1, 4), "Unknown");
    EXPECT_EQ(mgr->getOptionValueName(0, 5, 1), "Unknown");
    EXPECT_EQ(mgr->getOptionValueName(1, 1, 3), "Unknown");

    EXPECT_EQ(mgr->getOptionValue(0, 3, "dc"), 1);
    EXPECT_EQ(mgr->getOptionValue(0, 1, "IRIG"), 3);
    EXPECT_EQ(mgr->getOptionValue(0, 1, "Fiber"), 0);
    EXPECT_EQ(mgr->getOptionValue(1, 3, "DC"), 0);
    EXPECT_EQ(mgr->getOptionValueByType(2, 2, 5, "single"), 1);
    EXPECT_EQ(mgr->getOptionValueByType(2, 2, 1, "Sync"), 0);
}

TEST_F(QorinEnclosureMgrCatalogue, DefaultOptionsComeFromTheEntry)
{
    QorinEnclosure& enclosure = mgr->getEnclosure(0);
    enclosure.addDefaultOptions(*mgr->getOptionCatalogueEntry(0));
    const std::vector<EncOption> expected {{1, 1, {}}, {3, 0, {}}};
    EXPECT_EQ(enclosure.getOptions(), expected);
}

} // namespace qorin_enclosure_mgr_test
