/*
 * Runs DevProbeBoards, DevGetSlotNumber and SortDeviceTable against fakes and reads the outcome
 * from the shared device table. In the probe tests the fixture switches the global backend mode to
 * PCI and ProbeDriver stands in as the PCI backend; a test scripts refusals, register words or
 * expander input, sets the table's count and probes. The slot number test needs only fake board
 * services, and the sort tests write enclosures and slots straight into the table. Since table,
 * mode and backend are global, scoped members put them back after a test.
 */
#include "qorin_api/low_level_api/board_device/device_probe.h"
#include "qorin_api/low_level_api/board_device/device_table_order.h"

#include "qorin_api/low_level_api/device_functions.h"
#include "qorin_api/testing/fake_board_access.h"
#include "qorin_api/testing/fake_board_services.h"
#include "qorin_api/testing/scoped_device_table.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <utility>

namespace device_probe_test {

constexpr intptr_t kFirstDescriptor = 100;

// A board driver for probing: device n opens as descriptor 100 + n unless refused, resets
// unless told otherwise and answers register reads from a bank per descriptor.
class ProbeDriver : public IfDeviceBackend {
public:
    // The driver registers its own address and keeps the backend it displaced, which the
    // destructor reinstalls; a copy would restore that backend a second time, hence the deleted
    // copies.
    ProbeDriver() : previous_(setDeviceBackend(DEV_BACKEND_PCI, this)) {}
    ~ProbeDriver() override { setDeviceBackend(DEV_BACKEND_PCI, previous_); }
    ProbeDriver(const ProbeDriver&) = delete;
    ProbeDriver& operator=(const ProbeDriver&) = delete;

    uint32_t deviceOpen(int deviceNo, void** handle, char (&)[kOpenErrorTextSize]) override
    {
        if (refusedOpens.count(deviceNo) != 0)
            return ApiInvalidDeviceInfo;
        // The handle is the number itself in pointer form, so device 2 is handle 102 and nothing
        // may dereference it.
        const intptr_t fd = kFirstDescriptor + deviceNo;
        open.insert(fd);
        *handle = reinterpret_cast<void*>(fd);
        return ApiSuccess;
    }
    uint32_t deviceClose(void* handle) override
    {
        // erase() returns 0 for a descriptor that is not open, so closing one twice answers
        // ApiFailed.
        return open.erase(reinterpret_cast<intptr_t>(handle)) != 0 ? ApiSuccess : ApiFailed;
    }
    uint32_t pciBoardReset(void* handle) override
    {
        // The set holds device numbers and not descriptors: handle 101 less 100 is looked up as
        // device 1.
        return failedResets.count(reinterpret_cast<intptr_t>(handle) - kFirstDescriptor) != 0 ? ApiFailed
                                                                                               : ApiSuccess;
    }
    uint32_t registerRead(void* handle, uint32_t bar, uint32_t offset, uint32_t* data) override
    {
        // A register no test has filled in fails the read and leaves *data as it was.
        const auto word = registers.find({reinterpret_cast<intptr_t>(handle) - kFirstDescriptor, bar, offset});
        if (word == registers.end())
            return ApiFailed;
        *data = word->second;
        return ApiSuccess;
    }

    std::set<int> refusedOpens;
    std::set<intptr_t> failedResets;
    std::map<std::tuple<intptr_t, uint32_t, uint32_t>, uint32_t> registers; // device, BAR, offset
    std::set<intptr_t> open;

private:
    IfDeviceBackend* previous_;
};

class DeviceProbe : public ::testing::Test {
protected:
    DeviceProbe() { DevSetBackendMode(DEV_BACKEND_PCI); }
    ~DeviceProbe() override { DevSetBackendMode(savedMode); }

    void probe(int devices)
    {
        // The count is input and output of the probe: it goes in as the number of devices to try
        // and comes back as the number of boards kept.
        deviceTable().count = devices;
        ASSERT_TRUE(DevProbeBoards());
    }

    // Initialised before the constructor body runs, so it holds the mode from before the switch to
    // PCI.
    int savedMode = DevGetBackendMode();
    qn_testing::ScopedDeviceTable table;
    qn_testing::FakeBoardServices services;
    ProbeDriver driver;
};

TEST_F(DeviceProbe, KeepsDevicesThatOpenAndResetWithoutGaps)
{
    // Of devices 0 to 4, device 1 opens but fails its reset and device 4 does not open, so records
    // 0, 1 and 2 must hold devices 0, 2 and 3.
    driver.failedResets = {1};
    driver.refusedOpens = {4};
    services.expanderInput = 0x05;
    probe(5);
    EXPECT_EQ(deviceTable().count, 3);
    const uint32_t deviceNumbers[] = {0, 2, 3};
    for (int board = 0; board < 3; ++board) {
        const QorinDeviceRecord& record = table.record(board);
        EXPECT_EQ(record.m_device_no, deviceNumbers[board]) << board;
        EXPECT_EQ(record.m_opened, 0) << board;
        // A probed board is left closed, which its record shows as handle -1 with m_opened at 0.
        EXPECT_EQ(record.DrvHandle, reinterpret_cast<void*>(intptr_t {-1})) << board;
        EXPECT_EQ(record.m_slot_no, 5) << board;
    }
    EXPECT_TRUE(driver.open.empty()) << "every descriptor the probe opened is closed, the refused reset's too";
}

TEST_F(DeviceProbe, PlacesBoardsByTheirTypeWord)
{
    struct Case {
        uint32_t type;
        uint32_t offset;
        uint32_t word;
        int32_t slot;
        int32_t segment;
    };
    // In the first three rows the segment is one above the word's top hex digit: 0x20000000 gives
    // 3 and 0x30000000 gives 4. The last two words differ only in bit 5; with it set (0x27) the
    // slot stays -1, without it (0x07) the slot is 7.
    const Case cases[] = {
        {0x8200000C, 0x40, 0x20000000, 0, 3},
        {0x8200000D, 0x40, 0x30000000, 0, 4},
        {0x82000010, 0x40, 0x20000000, -1, 3},
        {0x02000012, 0x14, 0x27, -1, -1},
        {0x02000012, 0x14, 0x07, 7, -1},
    };
    for (const Case& c : cases) {
        // A fresh record per row, so that a slot or segment from the row before cannot satisfy
        // this one.
        table.record(0) = QorinDeviceRecord {};
        services.typeOfDevice[0] = static_cast<int32_t>(c.type);
        driver.registers = {{{0, 1, c.offset}, c.word}};
        probe(1);
        EXPECT_EQ(table.record(0).m_slot_no, c.slot) << std::hex << c.type << " " << c.word;
        EXPECT_EQ(table.record(0).m_segment_no, c.segment) << std::hex << c.type << " " << c.word;
    }
    // These types are placed from a register word alone; the port expander must not be asked.
    EXPECT_TRUE(services.expanderReads.empty());
}

TEST_F(DeviceProbe, UnreadablePlacementLeavesSlotAndSegment)
{
    // No register word is set for this type, so its read fails, yet the probe still succeeds.
    services.typeOfDevice[0] = static_cast<int32_t>(0x8200000C);
    probe(1);
    EXPECT_EQ(table.record(0).m_slot_no, -1);
    EXPECT_EQ(table.record(0).m_segment_no, -1);

    table.record(0) = QorinDeviceRecord {};
    // This type takes its slot from the port expander, whose failing init must cost the slot but
    // not the board.
    services.typeOfDevice[0] = 0x1234;
    services.initResult = 100010;
    probe(1);
    EXPECT_EQ(deviceTable().count, 1);
    EXPECT_EQ(table.record(0).m_slot_no, -1);
}

TEST(DevGetSlotNumber, ReadsTheFiveSlotLinesOfPortExpander2)
{
    struct Case {
        int initResult;
        int getResult;
        bool read;
        uint32_t slot;
    };
    const Case cases[] = {
        {0, 0, true, 26},
        {-100017, -100017, true, 26}, // warnings count as success
        {100010, 0, false, 99},
        {0, 100010, false, 99},
    };
    for (const Case& c : cases) {
        qn_testing::FakeBoardServices services;
        // 0x3A is binary 111010; the low five bits are 11010, so the slot is 26 and the sixth line
        // is ignored.
        services.expanderInput = 0x3A;
        services.initResult = c.initResult;
        services.getResult = c.getResult;
        // 99 is no possible five-bit slot, so finding it afterwards proves that a failed call did
        // not write the output.
        uint32_t slot = 99;
        EXPECT_EQ(DevGetSlotNumber(4, &slot), c.read) << c.initResult << " " << c.getResult;
        EXPECT_EQ(slot, c.slot) << c.initResult << " " << c.getResult;
        ASSERT_EQ(services.expanderInits.size(), 1U);
        const auto& init = services.expanderInits[0];
        EXPECT_EQ(std::make_tuple(init.board, init.deviceIndex, init.channelWord, init.regOrDirection, init.value),
                  std::make_tuple(4, 2, 0x4000000U, 0x1F, uint8_t {0}));
        // A failed init ends the call before the read, whereas a warning (-100017) lets it go on.
        EXPECT_EQ(services.expanderReads.size(), c.initResult > 0 ? 0U : 1U);
    }
}

struct Placement {
    int32_t enclosure;
    int32_t slot;
    bool operator==(const Placement&) const = default;
};

// Reads as many records as asked for, whatever the table's count, so a test can also look at
// records dropped behind it.
std::vector<Placement> placements(int count)
{
    std::vector<Placement> result;
    for (int board = 0; board < count; ++board)
        result.push_back({deviceTable().records[board].m_enclosure_no, deviceTable().records[board].m_slot_no});
    return result;
}

void place(const std::vector<Placement>& boards)
{
    deviceTable().count = static_cast<int32_t>(boards.size());
    for (size_t board = 0; board < boards.size(); ++board) {
        deviceTable().records[board].m_enclosure_no = boards[board].enclosure;
        deviceTable().records[board].m_slot_no = boards[board].slot;
        // The starting index serves as device number and so tells later where a record came from.
        deviceTable().records[board].m_device_no = static_cast<uint32_t>(board);
    }
}

TEST(SortDeviceTable, OrdersByEnclosureAndSlotAndDropsBoardsWithoutEnclosure)
{
    qn_testing::ScopedDeviceTable table;
    qn_testing::FakeBoardAccess boards;
    place({{1, 2}, {0, 5}, {-1, 0}, {0, 1}});
    SortDeviceTable();
    EXPECT_EQ(deviceTable().count, 3);
    // The board without an enclosure is not erased: it moves behind the new count of 3, where the
    // fourth entry still shows it.
    EXPECT_EQ(placements(4), (std::vector<Placement> {{0, 1}, {0, 5}, {1, 2}, {-1, 0}}));
    EXPECT_EQ(table.record(0).m_device_no, 3U) << "records move whole";
}

TEST(SortDeviceTable, OneRecordNeedsNoBoardManager)
{
    // No board access is installed here. A single record must pass without one, and is kept even
    // with enclosure -1; two records do need it and throw.
    qn_testing::ScopedDeviceTable table;
    place({{-1, 3}});
    EXPECT_NO_THROW(SortDeviceTable());
    EXPECT_EQ(deviceTable().count, 1);

    place({{0, 3}, {0, 1}});
    EXPECT_THROW(SortDeviceTable(), std::runtime_error);
}

} // namespace device_probe_test
