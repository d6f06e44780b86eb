/*
 * Checks which integer commands must hold the API mutex. The first test walks the edges of the
 * fixed command ranges; the second covers command 39, whose answer depends on the background work
 * registered on the addressed board and so needs a board manager.
 */
#include "qorin_api/api/frame/lock_gate.h"

#include "qorin_api/low_level_api/board_mgr/qorin_board_mgr.h"
#include "qorin_api/testing/scoped_device_table.h"

#include <gtest/gtest.h>

namespace lock_gate_test {

TEST(ApiCommandNeedsLock, EveryBoundaryOfTheTable)
{
    // Each pair is a command and whether it locks, with neighbours on both sides of a range. Only
    // the low 16 bits decide: 0x10000 + 50 acts as 50 and is unlocked, while -1 acts as 65535 and
    // is locked. Command 39 is left to the next test.
    const std::pair<int, bool> cases[] = {
        {0, true},     {9, true},     {10, false},   {11, true},    {30, true},    {31, false},  {32, true},
        {36, true},    {37, false},   {38, false},   {40, true},    {48, true},    {49, false},  {50, false},
        {51, true},    {768, true},   {769, false},  {770, true},   {863, true},   {864, false}, {865, false},
        {866, true},   {1119, true},  {1120, false}, {1123, false}, {1124, true},  {1135, true}, {1136, false},
        {1139, false}, {1140, true},  {65535, true}, {0x10000 + 50, false}, {0x10000 + 51, true}, {-1, true},
        // The buffer waits: the plain one and the four of the families.
        {0x60B, true}, {0x60C, false}, {0x60E, true}, {0x60F, false}, {0x610, true},
        {0x62B, true}, {0x62C, false}, {0x62E, true}, {0x62F, false}, {0x630, true},
    };
    for (const auto& [command, locked] : cases)
        EXPECT_EQ(qorin::apiCommandNeedsLock(0, command), locked) << "command " << command;
}

TEST(ApiCommandNeedsLock, FreeSamplesFollowsTheBoardsBackgroundWork)
{
    // A manager left over from another test would make the throwing checks below meaningless, so
    // the test stops here.
    ASSERT_FALSE(QorinBoardMgr::hasInstance());
    // Without a board manager the lookup throws; the frame answers that with 100019.
    EXPECT_THROW(qorin::apiCommandNeedsLock(0, 39), std::runtime_error);
    EXPECT_THROW(qorin::apiCommandNeedsLock(0, 65575), std::runtime_error);

    qn_testing::ScopedDeviceTable table;
    QorinBoardMgr::CreateInstance();
    // Board 0 is now in range, and 5 below is not.
    deviceTable().count = 1;
    BackgroundTaskRecord& task = QorinBoardMgr::instance()->getBoard(0)->getBackgroundTask();
    EXPECT_FALSE(qorin::apiCommandNeedsLock(0, 39));

    task.setFreeSamplesHandler([](int64_t, void*) { return 0; });
    EXPECT_TRUE(qorin::apiCommandNeedsLock(0, 39));
    EXPECT_TRUE(qorin::apiCommandNeedsLock(0, 65575)); // only the low 16 bits count
    EXPECT_FALSE(qorin::apiCommandNeedsLock(5, 39));   // out of range: the empty board

    task.setFreeSamplesHandler(nullptr);
    // Other boards alone are enough to require the lock, without a handler.
    task.setOtherBoards({1});
    EXPECT_TRUE(qorin::apiCommandNeedsLock(0, 39));
    task.setOtherBoards({});
    EXPECT_FALSE(qorin::apiCommandNeedsLock(0, 39));
    // The instance is global; it goes before the device table, which is released at the end of the
    // scope.
    QorinBoardMgr::DestroyInstance();
}

} // namespace lock_gate_test
