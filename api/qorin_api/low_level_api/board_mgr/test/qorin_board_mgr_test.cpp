/*
 * Checks the board manager at three levels: lookups and sorting on a hand-filled device table, the
 * text of the start-up line, and initBoards as a whole against fake PCI devices. The fixtures work
 * on process-wide state (the manager singleton, the device table, the backend mode, the sysfs
 * roots), set it up for each test and hand it back on destruction. Tests write records through
 * table.record and the count through deviceTable().count, then read the result from the manager,
 * from boardAccess() or from the records. Start-up tests place devices, buses and KALO_BASE_MODEL
 * before they call initBoards.
 */
#include "qorin_api/low_level_api/board_mgr/qorin_board_mgr.h"

#include "qorin_api/low_level_api/device_backend.h"
#include "qorin_api/low_level_api/enclosure_mgr/qorin_enclosure_mgr.h"
#include "qorin_api/low_level_api/pci_enum/pci_device_source.h"
#include "qorin_api/low_level_api/tirvo/tirvo_device.h"
#include "qorin_api/testing/fake_board_services.h"
#include "qorin_api/testing/fake_pci_devices.h"
#include "qorin_api/testing/scoped_device_table.h"
#include "testing/temp_dir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <set>

namespace qorin_board_mgr_test {

class BoardMgr : public ::testing::Test {
protected:
    // Created in the body, not in an initializer, so that the saved mode and the scoped device
    // table below are already in place when the manager is made.
    BoardMgr() { mgr = QorinBoardMgr::CreateInstance(); }
    ~BoardMgr() override
    {
        // The destructor body runs before the members go, so the manager is destroyed while the
        // scoped table still stands. The mode is put back because initBoards changes it.
        QorinBoardMgr::DestroyInstance();
        DevSetBackendMode(savedMode);
    }

    // Record of board i with a place.
    void place(int i, int32_t enclosure, int32_t slot)
    {
        table.record(i).m_enclosure_no = enclosure;
        table.record(i).m_slot_no = slot;
    }

    int savedMode = DevGetBackendMode();
    qn_testing::ScopedDeviceTable table;
    QorinBoardMgr* mgr = nullptr;
};

TEST_F(BoardMgr, OutOfRangeNumbersShareOneEmptyBoard)
{
    // Only the count is set, with no clear or sortBoards: creating the manager must already have
    // bound position 1 to number 1 and record 1. With count 2, number 2 is the first one out of
    // range.
    deviceTable().count = 2;
    QorinBoard* empty = mgr->getBoard(-1);
    EXPECT_EQ(mgr->getBoard(2), empty);
    EXPECT_EQ(mgr->getBoard(200), empty);
    EXPECT_EQ(empty->getDeviceRecord(), nullptr);
    for (int n : {-1, 2, 200})
        EXPECT_FALSE(mgr->isValidBoard(n)) << n;
    EXPECT_TRUE(mgr->isValidBoard(1));
    EXPECT_EQ(mgr->getBoard(1)->getBoardNo(), 1);
    EXPECT_EQ(mgr->getBoard(1)->getDeviceRecord(), &table.record(1));
}

TEST_F(BoardMgr, CheckedLookupCoversEveryPositionWhateverTheCount)
{
    EXPECT_EQ(mgr->getBoardCount(), 0);
    // Positions run from 0 to 128, so 128 answers even with a count of 0 and 129 is the first to
    // throw.
    EXPECT_EQ(mgr->getBoardChecked(128)->getBoardNo(), 128);
    try {
        mgr->getBoardChecked(129);
        FAIL() << "no board 129";
    } catch (const std::out_of_range& e) {
        // The full text is compared. It is the libstdc++ wording for a vector, while the manager
        // holds a std::array whose own at() words the error differently, so a plain at() would
        // fail here.
        EXPECT_STREQ(e.what(), "vector::_M_range_check: __n (which is 129) >= this->size() (which is 129)");
    }
    EXPECT_THROW(mgr->getBoardChecked(-1), std::out_of_range);
    EXPECT_THROW(mgr->getSimulationInfo(129), std::out_of_range);
    EXPECT_EQ(mgr->getSimulationInfo(4), &mgr->getBoardChecked(4)->getSimulationInfo());
}

TEST_F(BoardMgr, ClearResetsRecordsAndInstallsTheBoardAccess)
{
    table.record(7).m_slot_no = 4;
    table.record(7).m_board_type = 0x1234;
    table.record(7).m_trigger_levels["x"] = {};
    deviceTable().count = 9;
    QorinBoard* before = mgr->getBoardChecked(7);
    mgr->clear();
    EXPECT_NE(mgr->getBoardChecked(7), before);
    EXPECT_EQ(mgr->getBoardCount(), 0);
    const QorinDeviceRecord& record = table.record(7);
    EXPECT_EQ(record.m_slot_no, -1);
    EXPECT_EQ(record.m_pci_bus_no, -1);
    EXPECT_EQ(record.m_enclosure_no, -1);
    EXPECT_EQ(record.m_board_type, -1);
    EXPECT_TRUE(record.m_trigger_levels.empty());
    // The count is 0 again, so getBoard(7) would give the empty board. Equal addresses show that
    // the board access reaches position 7 regardless of the count.
    EXPECT_EQ(&boardAccess().getSimulationInfo(7), &mgr->getBoardChecked(7)->getSimulationInfo());
    EXPECT_EQ(boardAccess().getOpenResult(300), 0) << "the empty board answers";
    // Unlike the open result, the model id comes from a device record, which the empty board
    // lacks, so the same number throws.
    EXPECT_THROW(boardAccess().getBaseModelId(300), std::out_of_range);
}

// The simulator decides how a start runs from these: they must follow what the setters store.
TEST_F(BoardMgr, BoardAccessReadsTheStoredAcquisitionSettings)
{
    mgr->clear();
    // Taken after clear, which resets the records. Board 2 lies past the count of 0, and its
    // settings must be readable all the same.
    AcqStoredSettings& acq = table.record(2).m_acq;
    acq.AcqProp.OperationMode = OperationModeMaster;
    acq.AcqProp.ExtTrigger = ExternalTriggerFalse;
    acq.AcqProp.DMABuffer0Enabled = 1;
    EXPECT_EQ(boardAccess().getOperationMode(2), OperationModeMaster);
    EXPECT_EQ(boardAccess().getExternalTrigger(2), ExternalTriggerFalse) << "not waiting for a trigger";
    EXPECT_EQ(boardAccess().getDmaBuffer0Enabled(2), 1);
    // A second value after the first read shows that the access reads the record each time and
    // keeps no copy.
    acq.AcqProp.ExtTrigger = ExternalTriggerNegEdge;
    EXPECT_EQ(boardAccess().getExternalTrigger(2), ExternalTriggerNegEdge);
}

// Board objects at each position after the sort, by the slot of the record they came with.
std::vector<int32_t> slotsOfBoards(QorinBoardMgr& mgr, const std::map<QorinBoard*, int32_t>& slotOf, int count)
{
    std::vector<int32_t> slots;
    // at() throws for a board object that was not there before the sort, so a replaced board fails
    // the test instead of counting as slot 0.
    for (int i = 0; i < count; ++i)
        slots.push_back(slotOf.at(mgr.getBoardChecked(i)));
    return slots;
}

TEST_F(BoardMgr, SortsBoardsWithTheirRecordsByEnclosureAndSlot)
{
    struct Case {
        std::vector<std::pair<int32_t, int32_t>> places; // enclosure, slot in driver order
        std::vector<int32_t> slotsAfter;
    };
    // The enclosure decides first, then the slot: in the second case enclosure 0 gives slots 2 and
    // 9, and slot 0 of enclosure 1 follows, hence 2, 9, 0. The third case shows that slot -1 goes
    // behind 1 and 4, not in front of them.
    const Case cases[] = {
        {{{0, 5}, {0, 3}}, {3, 5}},
        {{{1, 0}, {0, 9}, {0, 2}}, {2, 9, 0}},
        {{{0, -1}, {0, 4}, {0, 1}}, {1, 4, -1}},
    };
    for (const Case& c : cases) {
        mgr->clear();
        const int count = static_cast<int>(c.places.size());
        std::map<QorinBoard*, int32_t> slotOf;
        for (int i = 0; i < count; ++i) {
            place(i, c.places[i].first, c.places[i].second);
            // Keyed by the object's address before the sort, so the order of the boards is checked
            // independently of the order of the records.
            slotOf[mgr->getBoardChecked(i)] = c.places[i].second;
        }
        QorinBoard* last = mgr->getBoardChecked(128);
        // Set after clear, which puts the count back to 0; position 128 stays outside the sorted
        // range and must keep its board.
        deviceTable().count = count;
        mgr->sortBoards();
        EXPECT_EQ(slotsOfBoards(*mgr, slotOf, count), c.slotsAfter);
        for (int i = 0; i < count; ++i) {
            EXPECT_EQ(table.record(i).m_slot_no, c.slotsAfter[i]);
            EXPECT_EQ(mgr->getBoardChecked(i)->getBoardNo(), i);
            EXPECT_EQ(mgr->getBoardChecked(i)->getDeviceRecord(), &table.record(i));
        }
        EXPECT_EQ(mgr->getBoardChecked(128), last);
        EXPECT_EQ(last->getBoardNo(), 128);
        EXPECT_EQ(last->getDeviceRecord(), &table.record(128));
    }
}

TEST_F(BoardMgr, EqualPlacesKeepTheirOrder)
{
    for (int i = 0; i < 4; ++i)
        place(i, 0, 2);
    std::vector<QorinBoard*> before;
    for (int i = 0; i < 4; ++i) {
        before.push_back(mgr->getBoardChecked(i));
        // The places are all equal, so the device number is what tells the records apart after the
        // sort.
        table.record(i).m_device_no = static_cast<uint32_t>(i);
    }
    deviceTable().count = 4;
    mgr->sortBoards();
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(mgr->getBoardChecked(i), before[static_cast<size_t>(i)]);
        EXPECT_EQ(table.record(i).m_device_no, static_cast<uint32_t>(i));
    }
}

TEST(QorinBoardMgrLine, PrintsBoardSlotAndDevice)
{
    QorinDeviceRecord record;
    record.m_slot_no = 2;
    std::snprintf(record.m_device_path, sizeof record.m_device_path, "/dev/qorin%d", 1);
    EXPECT_EQ(QorinBoardMgr::boardLine(0, record), "Board: 0, Slot: 2, Dev: /dev/qorin1");
    record.m_slot_no = -1;
    // The slot is printed as an unsigned 32-bit number, so -1 appears as 2^32 - 1 = 4294967295.
    EXPECT_EQ(QorinBoardMgr::boardLine(3, record), "Board: 3, Slot: 4294967295, Dev: /dev/qorin1");
}

// Environment variable for the length of a test.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value) : name_(name)
    {
        // Copied into a string because setenv may invalidate what getenv returned. An empty
        // optional means the variable was not set, and the destructor then removes it rather than
        // leaving it empty.
        if (const char* old = std::getenv(name))
            saved_ = old;
        ::setenv(name, value, 1);
    }
    ~ScopedEnv()
    {
        if (saved_)
            ::setenv(name_, saved_->c_str(), 1);
        else
            ::unsetenv(name_);
    }

private:
    // Only the pointer is kept, so the name must outlive the object; the tests pass literals.
    const char* name_;
    std::optional<std::string> saved_;
};

// A board driver whose devices open unless refused, and reset.
class SilentDeviceDriver : public IfDeviceBackend {
public:
    SilentDeviceDriver() : previous_(setDeviceBackend(DEV_BACKEND_PCI, this)) {}
    ~SilentDeviceDriver() override { setDeviceBackend(DEV_BACKEND_PCI, previous_); }
    // A copy's destructor would put the previous backend back while the first object is still in
    // use.
    SilentDeviceDriver(const SilentDeviceDriver&) = delete;
    SilentDeviceDriver& operator=(const SilentDeviceDriver&) = delete;

    uint32_t deviceOpen(int deviceNo, void** handle, char (&)[kOpenErrorTextSize]) override
    {
        // A refused open leaves the handle unwritten. Otherwise device n gets 100 + n, which is
        // distinct and non-null even for device 0, and is never dereferenced here.
        if (silent.count(deviceNo) != 0)
            return ApiInvalidDeviceInfo;
        *handle = reinterpret_cast<void*>(intptr_t {100} + deviceNo);
        return ApiSuccess;
    }
    uint32_t deviceClose(void*) override { return ApiSuccess; }
    uint32_t pciBoardReset(void*) override { return ApiSuccess; }

    // Device numbers that deviceOpen refuses; fill it before initBoards.
    std::set<int> silent;

private:
    IfDeviceBackend* previous_;
};

class BoardMgrStartUp : public BoardMgr {
protected:
    BoardMgrStartUp() : savedSysfs(setSysfsRoot(sysfs.path().string()))
    {
        setTirvoSysfsRoot(sysfs.path().string());
        enclosures = QorinEnclosureMgr::CreateInstance();
        enclosures->setDataSource(1);
    }
    ~BoardMgrStartUp() override
    {
        QorinEnclosureMgr::DestroyInstance();
        setSysfsRoot(savedSysfs);
        setTirvoSysfsRoot("");
    }

    // Enclosure `index` holds the buses.
    void placeBuses(int index, std::initializer_list<uint32_t> buses)
    {
        // The count only grows: index 1 makes it 2, and a later call for index 0 leaves it at 2.
        enclosures->setEnclosureCount(std::max<uint64_t>(enclosures->getEnclosureCount(), index + 1));
        for (uint32_t bus : buses)
            enclosures->getEnclosure(index).addBusNumber(bus);
    }

    // Device n of the driver at PCI bus `bus`.
    void addDevice(int n, int bus)
    {
        const std::string name = "0000:" + hex2(bus) + ":00.0";
        // The shared name qorinN ties the driver's device number to a PCI address: device 2 on bus
        // 0x30 appears under 0000:30:00.0.
        sysfs.write("sys/class/qorin/qorin" + std::to_string(n) + "/dev", "");
        sysfs.write("sys/devices/" + name + "/qorin/qorin" + std::to_string(n) + "/dev", "");
        pci.addBoard((sysfs / ("sys/devices/" + name)).string(), name, "");
    }
    static std::string hex2(int value)
    {
        // Room for two digits and the terminator, so buses must stay within 0 to 0xff; 0x100 would
        // be cut to "10".
        char text[3];
        std::snprintf(text, sizeof text, "%02x", value);
        return text;
    }

    // Must stay ahead of savedSysfs, whose initializer already uses this directory's path.
    qn_testing::TempDir sysfs;
    std::string savedSysfs;
    qn_testing::FakePciDevices pci;
    qn_testing::FakeBoardServices services;
    QorinEnclosureMgr* enclosures = nullptr;
    SilentDeviceDriver driver;
};

TEST_F(BoardMgrStartUp, BaseModelVariableGivesOneSecondFamilyBoard)
{
    addDevice(0, 0x10);
    addDevice(1, 0x20);
    const ScopedEnv model("KALO_BASE_MODEL", "0x8200000C");
    EXPECT_TRUE(mgr->initBoards());
    // Two PCI devices are present, yet the count is 1: a model given by the variable takes
    // precedence over them.
    EXPECT_EQ(mgr->getBoardCount(), 1);
    EXPECT_EQ(DevGetBackendMode(), DEV_BACKEND_TIRVO);
    const QorinDeviceRecord& record = table.record(0);
    EXPECT_EQ(record.m_enclosure_no, 0);
    EXPECT_STREQ(record.m_driver_name, "TIRVO");
    EXPECT_EQ(record.m_acq_prop_used, 1);
    EXPECT_EQ(record.DrvHandle, nullptr);
    EXPECT_EQ(mgr->getBoard(0)->getDeviceRecord(), &record);
}

TEST_F(BoardMgrStartUp, NoDeviceLeavesTheSimulatorMode)
{
    const ScopedEnv model("KALO_BASE_MODEL", "0");
    EXPECT_FALSE(mgr->initBoards());
    EXPECT_EQ(mgr->getBoardCount(), 0);
    EXPECT_EQ(DevGetBackendMode(), DEV_BACKEND_SIMULATOR);
}

TEST_F(BoardMgrStartUp, SilentDeviceMovesNoBoardToAnotherEnclosure)
{
    const ScopedEnv model("KALO_BASE_MODEL", "0");
    addDevice(0, 0x10);
    addDevice(1, 0x20);
    addDevice(2, 0x30);
    placeBuses(0, {0x10, 0x20});
    placeBuses(1, {0x30});
    // Devices 0 and 2 remain and move up to records 0 and 1. Record 1 must keep device number 2,
    // bus 0x30 and enclosure 1; matching enclosures by position in the list instead of by bus
    // would put it in enclosure 0.
    driver.silent = {1};
    ASSERT_TRUE(mgr->initBoards());
    EXPECT_EQ(DevGetBackendMode(), DEV_BACKEND_PCI);
    ASSERT_EQ(mgr->getBoardCount(), 2);
    EXPECT_EQ(table.record(0).m_device_no, 0U);
    EXPECT_EQ(table.record(0).m_enclosure_no, 0);
    EXPECT_EQ(table.record(1).m_device_no, 2U);
    EXPECT_EQ(table.record(1).m_pci_bus_no, 0x30);
    EXPECT_EQ(table.record(1).m_enclosure_no, 1);
    EXPECT_STREQ(table.record(1).m_driver_name, "QorinPxi");
    EXPECT_STREQ(table.record(1).m_device_path, "/dev/qorin2");
    EXPECT_EQ(mgr->getBoard(1)->getDeviceRecord(), &table.record(1));
}

TEST_F(BoardMgrStartUp, UnknownBusKeepsNoEnclosureUnderTheToolAndZeroOtherwise)
{
    const ScopedEnv model("KALO_BASE_MODEL", "0");
    addDevice(0, 0x10);
    // Bus 0x40 belongs to no enclosure. Under data source 1 its board is dropped, leaving 1 of 2;
    // under source 2 it falls back to enclosure 0 and both stay.
    addDevice(1, 0x40);
    placeBuses(0, {0x10});
    enclosures->setDataSource(1);
    ASSERT_TRUE(mgr->initBoards());
    EXPECT_EQ(mgr->getBoardCount(), 1) << "the board without enclosure is cut off";

    // Lets the second start-up begin from reset records and a count of 0; the enclosure's buses
    // remain as placed.
    mgr->clear();
    enclosures->setDataSource(2);
    ASSERT_TRUE(mgr->initBoards());
    EXPECT_EQ(mgr->getBoardCount(), 2);
    EXPECT_EQ(table.record(1).m_enclosure_no, 0);
}

TEST_F(BoardMgrStartUp, NeedsTheEnclosureManagerWhenBoardsAnswer)
{
    const ScopedEnv model("KALO_BASE_MODEL", "0");
    addDevice(0, 0x10);
    // One board answers, so start-up reaches the enclosure lookup and throws. The fixture's
    // destructor calls DestroyInstance once more.
    QorinEnclosureMgr::DestroyInstance();
    EXPECT_THROW(mgr->initBoards(), std::runtime_error);
}

} // namespace qorin_board_mgr_test
