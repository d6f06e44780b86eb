// Every raw row of every target table (the rows that hand the board number on unchanged),
// called with the all-boards selection and with board numbers that name no board, on
// simulated boards: through the exported interface as a client calls it, and straight into
// each handler. Each call answers a code, and the board manager's empty
// board, which stands for the numbers that name no board, keeps nothing of them. A handler
// that throws (answered ERR_INTERNAL_EXCEPTION by the exported frame) is a fault here.

#include "driver_environment.h"

#include "qorin_api/api/hxcor_api.h"
#include "qorin_api/low_level_api/board_mgr/qorin_board_mgr.h"
#include "qorin_api/top_level_api/parameters/param_text/prop_handler.h"
#include "qorin_api/model/result_codes/api_error_code.h"

#include <gtest/gtest.h>

#include <array>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace raw_rows_sweep_test {

using driver_test::DriverEnvironment;

constexpr int32_t kKeys[] = {kExtendedTedsTableKey, kTedsTableKey};

struct Table {
    int32_t key;
    PropHandlerTable rows;
};

// The tables as the library registered them (several type codes share one), the two TEDS
// tables searched for every target included.
std::vector<Table> registeredTables()
{
    std::vector<Table> tables;
    std::set<const PropHandlerEntry*> seen;
    const auto add = [&](int32_t key, PropHandlerTable rows) {
        if (!rows.empty() && seen.insert(rows.data()).second)
            tables.push_back({key, rows});
    };
    for (int32_t type = 0; type <= 70; ++type)
        add(type, SelectPropHandlerTable(type));
    for (const int32_t key : kKeys) {
        const PropHandlerTable rows = setPropHandlerTable(key, {});
        setPropHandlerTable(key, rows);
        add(key, rows);
    }
    return tables;
}

bool isRaw(const PropHandlerSlot& slot)
{
    return slot.handlerForm != 0 && slot.boardListForm == kListPassed;
}

// The item text a row answers to: a prefix row is met by its prefix followed by something.
std::string itemOf(const PropHandlerEntry& row)
{
    return row.prefix ? std::string(row.name) + "0" : std::string(row.name);
}

// The sub-keyword that reaches a table below "BoardIdAll"; the TEDS tables are searched for
// every target, so the board-info target reaches them too. Tables of other top keywords carry
// no board number.
const std::map<int32_t, std::string> kBoardSubTargets = {
    {2, "aiall"},     {3, "cntall"},   {4, "CounterSignalSources"}, {5, "SourceChannel_A_CONST"},
    {6, "FGenProperties"}, {8, "discretall"}, {9, "boardcntall"}, {10, "canall"}, {11, "canfdall"},
    {12, "uartall"},  {13, "arefall"}, {14, "BoardInfo"}, {17, "ai"}, {18, "cnt"}, {19, "discret"},
    {20, "boardcnt"}, {21, "can"},     {35, "i2c"},       {36, "AcqProp"}, {37, "AcqProp/Timing"},
    {38, "AcqProp/Timing/SystemTime"}, {39, "AcqProp/Timing/AcqStartTime"}, {40, "AcqProp/SyncSettings/SyncIn"},
    {41, "AcqProp/SyncSettings/SyncIn/SyncOut"}, {57, "DeviceEEPROM0"}, {61, "Base"}, {70, "FPGA"},
    {kExtendedTedsTableKey, "BoardInfo"}, {kTedsTableKey, "BoardInfo"},
};
// Type codes reached only by top keywords without a board number, or by no target text of
// their own (7: the AI coefficient rows, which no target text names).
const std::set<int32_t> kWithoutBoard = {7, 15, 16, 23, 24, 25, 26, 27, 28, 55, 56, 58, 59, 60, 62, 63, 64, 65, 66, 67};

// Values that reach the setters: none, one that is XML, one that is a number.
const std::array<std::string, 3> kValues = {"", "<EEPROM/>", "1"};

int getText(const std::string& target, const std::string& item)
{
    std::vector<char> buffer(1 << 16, '\0');
    return KaLoGetParamStruct_str(target.c_str(), item.c_str(), buffer.data(), static_cast<uint32_t>(buffer.size()));
}

int setText(const std::string& target, const std::string& item, const std::string& value)
{
    std::string t = target;
    std::string i = item;
    std::string v = value;
    return KaLoSetParamStruct_str(t.data(), i.data(), v.data());
}

// The handler of a slot called as the parameter core calls it, for one board number.
int call(const PropHandlerSlot& slot, bool set, int32_t key, const PropHandlerEntry& row, int32_t board,
         const std::string& value)
{
    const std::string item = itemOf(row);
    const TargetPart boardPart {0, board, "BoardId", "boardid"};
    const TargetPart itemPart {key, 0, item, item};
    std::string out = value;
    if (set) {
        if (const auto* h = std::get_if<PropSetter1>(&slot.handler); h && *h)
            return (*h)(board, 0, value);
        if (const auto* h = std::get_if<PropSetter2>(&slot.handler); h && *h)
            return (*h)(board, 0, item, value);
        if (const auto* h = std::get_if<PropSetter4>(&slot.handler); h && *h)
            return (*h)(boardPart, itemPart, item, value);
    } else {
        if (const auto* h = std::get_if<PropGetter1>(&slot.handler); h && *h)
            return (*h)(board, 0, out);
        if (const auto* h = std::get_if<PropGetter2>(&slot.handler); h && *h)
            return (*h)(board, 0, slot.handlerForm == 5 ? value : item, out);
        if (const auto* h = std::get_if<PropGetter4>(&slot.handler); h && *h)
            return (*h)(boardPart, itemPart, item, out);
    }
    ADD_FAILURE() << "no handler of the slot's form in row " << row.name;
    return -1;
}

class RawRowsSweep : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Two boards are enough: the faults lie in the numbers that name no board, and every
        // all-boards call does the work of each board again.
        DriverEnvironment::simulatePooledBoards(2, 1);
        int count = 0;
        ASSERT_EQ(KaLoDriverInit(&count), ERR_NONE);
        ASSERT_LT(count, 0);
        tables = registeredTables();
    }
    void TearDown() override { EXPECT_EQ(KaLoDriverDeInit(), ERR_NONE); }

    // Nothing a call stored on the board that stands for numbers naming no board.
    static void expectEmptyBoardEmpty(const std::string& where)
    {
        QorinBoard& empty = *QorinBoardMgr::instance()->getBoard(-1);
        EXPECT_EQ(empty.getDeviceRecord(), nullptr) << where;
        EXPECT_FALSE(empty.isOpen()) << where;
        EXPECT_FALSE(empty.getBaseEepromXml()) << where;
        EXPECT_FALSE(empty.getConEepromXml()) << where;
        EXPECT_FALSE(empty.getPropertyDoc()) << where;
        EXPECT_TRUE(empty.getPeripheralDevices().empty()) << where;
    }

    template <class Each>
    void forEachRawSlot(Each each) const
    {
        for (const Table& table : tables)
            for (const PropHandlerEntry& row : table.rows) {
                if (row.name == nullptr)
                    break;
                if (isRaw(row.setter))
                    each(table.key, row, row.setter, true);
                if (isRaw(row.getter))
                    each(table.key, row, row.getter, false);
            }
    }

    DriverEnvironment env;
    std::vector<Table> tables;
};

TEST_F(RawRowsSweep, EveryRawRowAnswersThroughTheExportedInterface)
{
    int rows = 0;
    forEachRawSlot([&](int32_t key, const PropHandlerEntry& row, const PropHandlerSlot&, bool set) {
        if (kWithoutBoard.contains(key))
            return;
        const auto sub = kBoardSubTargets.find(key);
        ASSERT_NE(sub, kBoardSubTargets.end()) << "no target text for table " << key << " row " << row.name;
        ++rows;
        const std::string item = itemOf(row);
        for (const char* board : {"BoardIdAll", "BoardId128", "BoardId-1"}) {
            const std::string target = std::string(board) + "/" + sub->second;
            SCOPED_TRACE(target + " " + item + (set ? " SET" : " GET"));
            if (set) {
                for (const std::string& value : kValues)
                    EXPECT_NE(setText(target, item, value), ERR_INTERNAL_EXCEPTION) << value;
            } else {
                EXPECT_NE(getText(target, item), ERR_INTERNAL_EXCEPTION);
            }
        }
        expectEmptyBoardEmpty(sub->second + " " + item);
    });
    EXPECT_GT(rows, 0);

    // The rows a board that is not open refuses, with their codes.
    EXPECT_EQ(getText("BoardIdAll/DeviceEEPROM0", "read"), ERROR_EEPROM_READ_FAILED);
    EXPECT_EQ(setText("BoardIdAll/DeviceEEPROM0", "write", "<EEPROM/>"), ERROR_EEPROM_WRITE_FAILED);
    EXPECT_EQ(getText("BoardId128/DeviceEEPROM0", "read"), ERR_BOARD_NO_NOT_VALID);
    EXPECT_EQ(getText("BoardId-1/DeviceEEPROM0", "read"), ERR_TARGET_UNKNOWN);
}

// The node's sweep asks the same rows through its command server: its list follows the tables.
TEST_F(RawRowsSweep, TheNodesListHoldsEveryRawRowOfTheBoardTargets)
{
    std::set<std::string> lines;
    forEachRawSlot([&](int32_t key, const PropHandlerEntry& row, const PropHandlerSlot&, bool set) {
        if (const auto sub = kBoardSubTargets.find(key); sub != kBoardSubTargets.end())
            lines.insert(std::string(set ? "SET" : "GET") + "\t" + sub->second + "\t" + itemOf(row));
    });
    std::string expected;
    for (const std::string& line : lines)
        expected += line + "\n";
    std::ifstream file(QN_NODE_RAW_ROWS_FILE);
    std::ostringstream listed;
    listed << file.rdbuf();
    EXPECT_EQ(listed.str(), expected) << QN_NODE_RAW_ROWS_FILE;
}

TEST_F(RawRowsSweep, EveryRawHandlerAnswersForNumbersThatNameNoBoard)
{
    int slots = 0;
    forEachRawSlot([&](int32_t key, const PropHandlerEntry& row, const PropHandlerSlot& slot, bool set) {
        ++slots;
        for (const int32_t board : {100010, 128, -1}) {
            SCOPED_TRACE(std::to_string(key) + " " + row.name + (set ? " SET " : " GET ") + std::to_string(board));
            for (const std::string& value : kValues)
                EXPECT_NO_THROW(call(slot, set, key, row, board, value)) << value;
        }
        expectEmptyBoardEmpty(row.name);
    });
    EXPECT_GT(slots, 0);
}

// What a board that names no board answers of its record: a board that is not open.
TEST_F(RawRowsSweep, TheEmptyBoardAnswersAsABoardThatIsNotOpen)
{
    QorinBoard& empty = *QorinBoardMgr::instance()->getBoard(QorinBoardMgr::kBoards);
    EXPECT_EQ(&empty, QorinBoardMgr::instance()->getBoard(-1));
    EXPECT_FALSE(empty.isOpen());
    EXPECT_FALSE(empty.isAcquisitionRunning());
    EXPECT_EQ(empty.getBaseModelId(), 0);
    EXPECT_EQ(empty.getChannelCount(0), 0);
    EXPECT_EQ(empty.getSampleRateEntry(0), nullptr);
    empty.setAcquisitionRunning(true);
    empty.setBaseModelId(7);
    EXPECT_FALSE(empty.isAcquisitionRunning());
    EXPECT_EQ(empty.getBaseModelId(), 0);
    EXPECT_EQ(empty.open(), ERR_BOARD_NOT_FOUND);
    expectEmptyBoardEmpty("open");
}

} // namespace raw_rows_sweep_test
