/*
 * Follows a QorinBoard through open, close, release of its documents and reinitialisation, and
 * checks the accessors that read its device record. The lifecycle fixture creates the simulator
 * that open depends on, binds board 3 and replaces board access, documents and commands by fakes.
 * Tests hand a property document to the fake and count its generations, which tells a rebuilt
 * board from a reused one. The reinit test works on the record alone: it takes a snapshot, resets
 * the record and restores the identity. The accessor fixture binds a board without opening it.
 */
#include "qorin_api/low_level_api/board/qorin_board.h"

#include "qorin_api/api/composition_root/composition_root.h"
#include "qorin_api/low_level_api/board_access/simulation_active.h"
#include "qorin_api/sim/qorin_system_sim.h"
#include "qorin_api/testing/fake_board_access.h"
#include "qorin_api/testing/fake_board_standins.h"
#include "qorin_api/testing/log_test_support.h"
#include "qorin_api/testing/scoped_device_table.h"
#include "qorin_api/model/result_codes/api_error_code.h"

#include <gtest/gtest.h>

#include <cstring>

namespace qorin_board_test {

// Enough for open to succeed and to build the board's properties.
constexpr char kPropertyXml[] = "<BoardProperties><AcquisitionProperties/></BoardProperties>";

class QorinBoardLifecycle : public ::testing::Test {
protected:
    // The simulator must exist before any test calls open, which throws without it.
    QorinBoardLifecycle()
    {
        sim::QorinSystemSim::CreateInstance();
        board.bindDevice(3, &table.record(3));
        // The backend factories ask the board services about the boards that open.
        access[0];
        access[3];
    }
    // The body runs before the members are destroyed, so the simulator is already gone when the
    // board is torn down.
    ~QorinBoardLifecycle() override { sim::QorinSystemSim::DestroyInstance(); }

    LibraryModules modules; // as after the library's load
    log_test::LogEnvironment environment; // the property document copy lands here
    // Declared before the board, which points to one of its records and so must be destroyed
    // first.
    qn_testing::ScopedDeviceTable table;
    qn_testing::FakeBoardAccess access;
    qn_testing::FakeBoardDocuments documents;
    qn_testing::FakeBoardCommands commands;
    QorinBoard board;
};

TEST_F(QorinBoardLifecycle, StartsEmpty)
{
    // The fixture's board is already bound to number 3, so the initial state needs one of its own.
    QorinBoard fresh;
    EXPECT_EQ(fresh.getBoardNo(), 0);
    EXPECT_EQ(fresh.getDeviceRecord(), nullptr);
    EXPECT_EQ(fresh.getDeviceHandle(), nullptr);
    EXPECT_EQ(fresh.getBoardType(), TAT_UNKNOWN);
    EXPECT_EQ(fresh.getFpgaType(), 0);
    EXPECT_EQ(fresh.getOpenResult(), 0);
    // The property document is missing until open, while the configuration and TEDS documents
    // exist from the start and can be used without a null check.
    EXPECT_EQ(fresh.getPropertyDoc(), nullptr);
    EXPECT_NE(fresh.getConfigDoc(), nullptr);
    EXPECT_NE(fresh.getTedsDoc(), nullptr);
    EXPECT_NE(fresh.getCANBackend(), nullptr);
    EXPECT_NE(fresh.getBackends(), nullptr);
    EXPECT_EQ(fresh.getUartBackend(), nullptr);
}

TEST_F(QorinBoardLifecycle, WithoutPropertyDocumentOpensWithMinusOneEachTime)
{
    EXPECT_EQ(board.open(), -1);
    EXPECT_EQ(board.getProperties(), nullptr);
    EXPECT_EQ(board.open(), -1);
    EXPECT_EQ(documents.generations, 2) << "nothing to mark the board open, so each open tries again";
}

TEST_F(QorinBoardLifecycle, SecondOpenAnswersTheStoredResult)
{
    // The fake keeps documents by board number; this one must be there before open asks for it.
    documents.propertyXml[3] = kPropertyXml;
    EXPECT_EQ(board.open(), 0);
    ASSERT_NE(board.getProperties(), nullptr);
    EXPECT_NE(board.getMergedListingDoc(), nullptr);
    // A value other than the 0 of the first open, so that the second can only have returned what
    // was stored.
    board.setOpenResult(ERR_HW_TEST_CRITICAL);
    EXPECT_EQ(board.open(), ERR_HW_TEST_CRITICAL);
    EXPECT_EQ(documents.generations, 1);
}

TEST_F(QorinBoardLifecycle, CloseThenOpenRebuildsNothingUntilDocumentsAreReleased)
{
    documents.propertyXml[3] = kPropertyXml;
    ASSERT_EQ(board.open(), 0);
    // Set to a nonzero value so that the reset by close can be seen.
    board.setOpenResult(5);
    board.close();
    EXPECT_EQ(board.getOpenResult(), 0);
    EXPECT_EQ(board.getDeviceRecord(), nullptr);
    EXPECT_NE(board.getPropertyDoc(), nullptr) << "emptied, not dropped";
    // A non-null property document therefore does not mean that it has content; after close it has
    // no child left.
    EXPECT_FALSE(board.getPropertyDoc()->first_child());
    EXPECT_EQ(board.getProperties(), nullptr);

    EXPECT_EQ(board.open(), 0);
    // The emptied document still counts as present, so this open generates none and the count
    // stays 1.
    EXPECT_EQ(documents.generations, 1);
    EXPECT_EQ(board.getDeviceRecord(), &table.record(3)) << "an open board reaches its record again";

    board.close();
    // Drops the documents themselves, which is what makes the next open generate a second time.
    board.releaseDocuments();
    EXPECT_EQ(board.getPropertyDoc(), nullptr);
    EXPECT_EQ(board.getDeviceRecord(), nullptr);
    EXPECT_EQ(board.getMergedListingDoc(), nullptr);
    EXPECT_EQ(board.open(), 0);
    EXPECT_EQ(documents.generations, 2);
    EXPECT_NE(board.getProperties(), nullptr);
    EXPECT_EQ(board.getBoardNo(), 3) << "close keeps the number";
    EXPECT_EQ(board.getDeviceRecord(), &table.record(3)) << "an open board reaches its record again";
}

// Puts something into each container first, so that a table close forgets would show up.
TEST_F(QorinBoardLifecycle, CloseLeavesTheTedsRootAndEmptiesTables)
{
    pugi::xml_document data;
    data.append_child("Data").append_child("Serial").text().set("12");
    board.storeTedsChannelData(2, data.child("Data"));
    ASSERT_TRUE(board.findTedsChannelNode(2).child("Serial"));
    // Storing the same channel again replaces its data: there is one child afterwards, not two.
    board.storeTedsChannelData(2, data.child("Data"));
    EXPECT_EQ(std::distance(board.findTedsChannelNode(2).begin(), board.findTedsChannelNode(2).end()), 1);

    auto result = std::make_shared<pugi::xml_document>();
    board.getSelfTestContext().channelNodes().set(0, result);
    board.getModeCheckSlotsB().set(1, std::make_shared<int>(1));
    board.getPeripheralDevices().emplace_back(1, "box", nullptr);
    board.setTedsChainSelector(4, "chain");
    board.baseEeprom().set(std::make_shared<pugi::xml_document>(), E2PromSourceE2Prom);
    board.getSimulationInfo().BaseModel = 0x1234;
    board.setInitDone(true);

    board.close();
    const pugi::xml_document& teds = *board.getTedsDoc();
    // The root element has to survive for later channel data; only its content goes, and no second
    // root may appear.
    EXPECT_STREQ(teds.first_child().name(), "AITEDSEx");
    EXPECT_FALSE(teds.first_child().next_sibling());
    EXPECT_FALSE(teds.first_child().first_child());
    EXPECT_EQ(board.getSelfTestContext().channelNodes().get(0), nullptr);
    // Filled through getModeCheckSlotsB and read through the alias, so both names must reach the
    // same slots.
    EXPECT_EQ(board.getModeCheckSlotsBAlias().get(1), nullptr);
    EXPECT_FALSE(board.hasPeripheralDevices());
    EXPECT_EQ(board.getTedsChainSelector(4), "");
    EXPECT_EQ(board.getBaseEepromXmlSource(), 0);
    EXPECT_EQ(board.getSimulationInfo().BaseModel, 0x1234U) << "close keeps the simulation settings";
    // The init flag outlasts close too, unlike the open result.
    EXPECT_TRUE(board.isInitDone());
    board.close(); // tolerates what is already empty
}

// The fake only records the board number and closes nothing, so the open result can still be read
// here. A real close would set it back to 0.
TEST_F(QorinBoardLifecycle, FailedHardwareTestClosesThroughTheCommandPath)
{
    board.failHardwareTest();
    EXPECT_EQ(board.getOpenResult(), ERR_HW_TEST_CRITICAL);
    EXPECT_EQ(commands.closed, std::vector<int> {3});
}

TEST_F(QorinBoardLifecycle, AnUnboundBoardStaysUnbound)
{
    // The board manager's empty board: nothing is built for it, and it answers as not open.
    QorinBoard unbound;
    // An unbound board gets its own error, distinct from the -1 of a bound board without a
    // property document.
    EXPECT_EQ(unbound.open(), ERR_BOARD_NOT_FOUND);
    EXPECT_EQ(unbound.getDeviceRecord(), nullptr);
    EXPECT_EQ(unbound.getPropertyDoc(), nullptr);
    EXPECT_FALSE(unbound.isOpen());
}

TEST_F(QorinBoardLifecycle, OpenNeedsTheSimulator)
{
    sim::QorinSystemSim::DestroyInstance();
    EXPECT_THROW(board.open(), std::runtime_error);
    // Created again because the fixture's destructor destroys the instance once more.
    sim::QorinSystemSim::CreateInstance();
}

TEST(QorinBoardReinit, RestoresTheIdentityIntoTheFreshRecord)
{
    LibraryModules modules; // the feature-bit handlers
    qn_testing::ScopedDeviceTable table;
    // A reference to the table's slot: assigning a new record below resets the slot in place, and
    // the reference stays valid.
    QorinDeviceRecord& record = table.record(5);
    // The handle is only compared, so any recognisable value will do.
    record.DrvHandle = reinterpret_cast<void*>(intptr_t {42});
    std::strcpy(record.m_driver_name, "QorinPxi");
    std::strcpy(record.m_device_path, "/dev/qorin5");
    record.m_device_no = 5;
    record.m_acq_prop_used = 1;
    record.m_board_info[12] = 99;
    record.m_board_type = 0x02000012;
    record.m_feature_bits = 0x12345678;
    record.m_trigger_levels["A"] = {};
    // Taken by value, so it keeps the old contents when the record is overwritten.
    const QorinDeviceRecord snapshot = QorinBoard::snapshotDeviceRecord(5);
    EXPECT_EQ(snapshot.m_trigger_levels.size(), 1U);

    for (const bool simulated : {false, true}) {
        const bool saved = simulationActive.exchange(simulated);
        record = QorinDeviceRecord {};
        QorinBoard::restoreDeviceIdentity(5, snapshot);
        // The flag matters only during the restore, so it is put back before the checks.
        simulationActive = saved;
        EXPECT_EQ(record.DrvHandle, snapshot.DrvHandle);
        EXPECT_STREQ(record.m_driver_name, "QorinPxi");
        EXPECT_STREQ(record.m_device_path, "") << "the driver name is restored, not the path";
        EXPECT_EQ(record.m_device_no, 5U);
        EXPECT_EQ(record.m_acq_prop_used, 1);
        EXPECT_EQ(record.m_board_info[12], 99U);
        EXPECT_TRUE(record.m_trigger_levels.empty());
        // Only a simulated board takes its type from the snapshot; a real one is left at -1.
        EXPECT_EQ(record.m_board_type, simulated ? 0x02000012 : -1);
        // The handler for this type keeps the low 16 bits, so 0x12345678 becomes 0x5678.
        if (simulated)
            EXPECT_EQ(record.m_feature_bits, 0x5678) << "through the type's feature-bit handler";
        else
            EXPECT_EQ(record.m_feature_bits, -1);
    }
    // Index 129 lies outside the device table, and the lookup throws instead of answering an empty
    // record.
    EXPECT_THROW(QorinBoard::snapshotDeviceRecord(129), std::out_of_range);
}

class QorinBoardAccessors : public ::testing::Test {
protected:
    QorinBoardAccessors() { board.bindDevice(1, &table.record(1)); }
    qn_testing::ScopedDeviceTable table;
    QorinBoard board;
};

TEST_F(QorinBoardAccessors, ChannelCountsByType)
{
    table[1] = QorinChannelCounts {1, 2, 3, 4, 5, 6, 7, 8, 9};
    // The types do not follow the order of the counts: type 3 answers the seventh value, types 6
    // and 7 the eighth and ninth, and the fourth value is not reported at all. All nine values
    // differ, so a swapped field shows.
    const int32_t expected[] = {1, 2, 3, 7, 5, 6, 8, 9};
    for (int type = 0; type < 8; ++type)
        EXPECT_EQ(board.getChannelCount(type), expected[type]) << type;
    // Types outside 0 to 7 answer 0, on either side of the range.
    EXPECT_EQ(board.getChannelCount(8), 0);
    EXPECT_EQ(board.getChannelCount(-1), 0);
}

TEST_F(QorinBoardAccessors, RecordFieldsAndCodes)
{
    QorinDeviceRecord& record = table.record(1);
    // The two connectors get different codes, so a check that reads the wrong field fails.
    record.m_sync_connector_first = 23;
    record.m_sync_connector_second = 241;
    record.m_revision = '1';
    record.m_sample_rates[0].rate = 1000.0F;
    EXPECT_TRUE(board.isFirstSyncCode23());
    EXPECT_FALSE(board.isSecondSyncCode23());
    EXPECT_FALSE(board.isFirstSyncCode240Or241());
    EXPECT_TRUE(board.isSecondSyncCode240Or241());
    EXPECT_TRUE(board.isRevisionCode01());
    EXPECT_FLOAT_EQ(board.getSampleRateEntry(0)->rate, 1000.0F);
    EXPECT_EQ(board.getSampleRateEntry(1), &record.m_sample_rates[1]) << "the output sample rate";
    EXPECT_EQ(board.getSampleRateEntry(2), nullptr);
    EXPECT_EQ(board.getSampleRateEntrySpan(0).second, 0);
    board.setAcquisitionRunning(true);
    EXPECT_EQ(record.m_acq_running, 1);
    board.setBaseModelId(kTirvoBaseModel);
    EXPECT_EQ(board.getBaseModelId(), kTirvoBaseModel);
}

TEST_F(QorinBoardAccessors, ScanDescriptorsAndCaches)
{
    EXPECT_EQ(board.getScanDescriptorSize(0), 0U);
    EXPECT_FALSE(board.hasScanDescriptor(1));
    // Kept as a reference because its address is compared further down, after a descriptor has
    // been set.
    const auto& missing = board.findScanDescriptorEntry(0, "AI0");
    EXPECT_TRUE(missing.empty());
    auto descriptor = std::make_shared<qn_testing::FakeScanDescriptor>();
    descriptor->scanSize = 24;
    descriptor->entries["AI0"].push_back({});
    board.setScanDescriptor(0, descriptor);
    EXPECT_EQ(board.getScanDescriptorSize(0), 24U);
    EXPECT_TRUE(board.scanDescriptorContains(0, "AI0"));
    EXPECT_EQ(board.findScanDescriptorEntry(0, "AI0").size(), 1U);
    EXPECT_EQ(&board.findScanDescriptorEntry(0, "AI9"), &missing) << "one shared empty entry";
    // Slot 1 never got a descriptor, so there is nothing to update and the board answers an error
    // of its own.
    EXPECT_EQ(board.updateScanDescriptor(1), ERR_INTERNAL_ERROR);
    // The board shares this object, so the changed result takes effect without setting the
    // descriptor again.
    descriptor->updateResult = 7;
    EXPECT_EQ(board.updateScanDescriptor(0), 7);
    EXPECT_EQ(descriptor->updates, 1);

    // A chain is kept per index: asking twice gives the same one, and another index gives a
    // different one.
    EXPECT_EQ(board.getTedsChain(2), board.getTedsChain(2));
    EXPECT_NE(board.getTedsChain(2), board.getTedsChain(3));

    ScanStateBlock state;
    // Each entry holds a count and a size. The counts add up to 3 + 2 = 5 and the bytes to 3 * 4 +
    // 2 * 8 = 28; entry 5 alone has 16, and the untouched entry 6 has 0.
    state.entries[0] = {3, 4};
    state.entries[5] = {2, 8};
    board.setScanState(state);
    EXPECT_TRUE(board.getScanState().hasEntries());
    EXPECT_EQ(board.getScanState().totalCount(), 5U);
    EXPECT_EQ(board.getScanState().totalBytes(), 28U);
    EXPECT_EQ(board.getScanState().entryBytes(5), 16U);
    EXPECT_EQ(board.getScanState().entryBytes(6), 0U);
}

} // namespace qorin_board_test
