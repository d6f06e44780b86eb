#include "qorin_api/low_level_api/board_device/board_open_close.h"

#include "qorin_api/low_level_api/board_access/simulation_active.h"
#include "qorin_api/low_level_api/board_device/board_registers.h"
#include "qorin_api/low_level_api/device_functions.h"
#include "qorin_api/low_level_api/unix/pci_device_node.h"
#include "qorin_api/model/result_codes/api_error_code.h"
#include "qorin_api/testing/fake_board_access.h"
#include "qorin_api/testing/fake_board_driver.h"
#include "qorin_api/testing/fake_board_services.h"
#include "qorin_api/testing/recording_device_backend.h"
#include "qorin_api/testing/scoped_device_table.h"

#include <gtest/gtest.h>

#include <cstring>

namespace board_open_close_test {

using qn_testing::FakeBoardDriver;
using qn_testing::RecordingDeviceBackend;
using OpenCloseCall = RecordingDeviceBackend::Call;
using OpenCloseCalls = std::vector<OpenCloseCall>;

void* handleOfFd(int fd)
{
    return reinterpret_cast<void*>(static_cast<intptr_t>(fd));
}

// Board 3 is device 1 of the board driver (backend mode 1), not yet open.
class BoardOpenClose : public ::testing::Test {
protected:
    BoardOpenClose()
    {
        DevSetBackendMode(DEV_BACKEND_PCI);
        driver.addNode(1);
        record().m_device_no = 1;
        std::strcpy(record().m_driver_name, "QorinPxi");
        record().DrvHandle = handleOfFd(-1);
        boards[3];
    }
    ~BoardOpenClose() override
    {
        DevSetBackendMode(savedMode);
        simulationActive = false;
    }

    QorinDeviceRecord& record() { return table.record(3); }

    int savedMode = DevGetBackendMode();
    qn_testing::ScopedDeviceTable table;
    qn_testing::FakeBoardAccess boards;
    qn_testing::FakeBoardServices services;
    FakeBoardDriver driver;
};

TEST_F(BoardOpenClose, OpenConnectsTheDeviceAndClearsTheRunningFlag)
{
    record().m_acq_running = 1;
    EXPECT_TRUE(RtOpen(3));
    EXPECT_EQ(record().m_opened, 1);
    EXPECT_EQ(record().m_acq_running, 0);
    EXPECT_EQ(record().DrvHandle, handleOfFd(FakeBoardDriver::fdOf(1)));
    EXPECT_TRUE(driver.isOpen(FakeBoardDriver::fdOf(1)));
}

TEST_F(BoardOpenClose, OpenOfAMissingNodeCountsOnlyForOptionalBoards)
{
    record().m_device_no = 7;
    EXPECT_FALSE(RtOpen(3));
    EXPECT_EQ(record().m_opened, 0);

    record().m_open_optional = 1;
    EXPECT_TRUE(RtOpen(3));
    EXPECT_EQ(record().m_opened, 1);
    EXPECT_EQ(record().DrvHandle, handleOfFd(-1));
}

TEST_F(BoardOpenClose, BoardThatFailedItsCriticalTestIsNeitherOpenedNorClosed)
{
    ASSERT_TRUE(RtOpen(3));
    boards[3].openResult = ERR_HW_TEST_CRITICAL;
    driver.clearLog();
    EXPECT_FALSE(RtOpen(3));
    EXPECT_EQ(record().m_opened, 1);
    EXPECT_TRUE(driver.isOpen(FakeBoardDriver::fdOf(1)));
}

TEST_F(BoardOpenClose, ReopenClosesFirst)
{
    ASSERT_TRUE(RtOpen(3));
    boards[3].dmaOpen = {true, false};
    EXPECT_TRUE(RtOpen(3));
    EXPECT_EQ(boards[3].acqBufferResets, 1);
    EXPECT_FALSE(boards[3].dmaOpen[0]);
    EXPECT_TRUE(driver.isOpen(FakeBoardDriver::fdOf(1)));
}

TEST_F(BoardOpenClose, CloseOfABoardNotOpenDoesNothing)
{
    record().m_acq_running = 1;
    boards[3].dmaOpen = {true, true};
    EXPECT_TRUE(RtClose(3));
    EXPECT_TRUE(services.stops.empty());
    EXPECT_TRUE(driver.log().empty());
    EXPECT_EQ(boards[3].acqBufferResets, 0);
}

TEST_F(BoardOpenClose, CloseStopsTheAcquisitionThenClosesBuffersInOrder)
{
    RecordingDeviceBackend tirvo(DEV_BACKEND_TIRVO);
    DevSetBackendMode(DEV_BACKEND_TIRVO);
    record().DrvHandle = handleOfFd(0x44);
    record().m_opened = 1;
    record().m_acq_running = 1;
    boards[3].dmaOpen = {true, true};

    EXPECT_TRUE(RtClose(3));
    ASSERT_EQ(services.stops.size(), 1U);
    EXPECT_EQ(services.stops[0].board, 3);
    EXPECT_TRUE(services.stops[0].openedAtCall);
    EXPECT_EQ(tirvo.calls(), (OpenCloseCalls {{"dmaClose", {0x44, BS_BUFFER0}},
                                             {"dmaClose", {0x44, BS_BUFFER1}},
                                             {"deviceClose", {0x44}}}));
    EXPECT_EQ(boards[3].dmaOpen, (std::array<bool, 2> {false, false}));
    EXPECT_EQ(boards[3].acqBufferResets, 1);
    EXPECT_EQ(record().m_opened, 0);
}

TEST_F(BoardOpenClose, FailedDeviceCloseStillMarksTheBoardClosed)
{
    RecordingDeviceBackend tirvo(DEV_BACKEND_TIRVO);
    DevSetBackendMode(DEV_BACKEND_TIRVO);
    tirvo.setAnswer("deviceClose", ApiFailed);
    record().m_opened = 1;
    EXPECT_FALSE(RtClose(3));
    EXPECT_EQ(record().m_opened, 0);
    EXPECT_EQ(record().DrvHandle, handleOfFd(-1));
}

TEST_F(BoardOpenClose, NoRegisterAccessAfterCloseReachesTheOldDescriptor)
{
    ASSERT_TRUE(RtOpen(3));
    ASSERT_TRUE(RtClose(3));
    EXPECT_FALSE(driver.isOpen(FakeBoardDriver::fdOf(1)));
    EXPECT_EQ(record().DrvHandle, handleOfFd(-1));

    // The kernel hands the same descriptor to the next open.
    const int64_t reused = PciOpenDeviceNode(1);
    ASSERT_EQ(reused, FakeBoardDriver::fdOf(1));
    driver.clearLog();
    EXPECT_FALSE(BoardRegisterWrite(3, 1, 0x10, 5));
    EXPECT_EQ(BoardRegisterRead(3, 1, 0x10), 0U);
    EXPECT_TRUE(driver.log().empty());
    PciCloseDevice(reused);
}

TEST_F(BoardOpenClose, SimulationUsesTheBoardNumberAndKeepsTheToken)
{
    RecordingDeviceBackend simulator(DEV_BACKEND_SIMULATOR);
    DevSetBackendMode(DEV_BACKEND_SIMULATOR);
    simulationActive = true;
    record().m_device_no = 0xFFFFFFFF;
    record().DrvHandle = handleOfFd(4);

    EXPECT_TRUE(RtOpen(3));
    EXPECT_EQ(record().m_device_no, 3U);
    EXPECT_EQ(simulator.calls(), (OpenCloseCalls {{"deviceOpen", {3}}}));
    EXPECT_EQ(record().DrvHandle, handleOfFd(4));

    simulator.clear();
    EXPECT_TRUE(RtClose(3));
    EXPECT_TRUE(simulator.calls().empty());
    EXPECT_EQ(record().DrvHandle, handleOfFd(4));
    EXPECT_EQ(record().m_opened, 0);
}

TEST_F(BoardOpenClose, NumbersOutsideTheTableAnswerFalse)
{
    for (const int board : {-1, 129}) {
        EXPECT_FALSE(RtOpen(board)) << board;
        EXPECT_FALSE(RtClose(board)) << board;
    }
    EXPECT_TRUE(driver.log().empty());
}

TEST(BoardOpenCloseWithoutManager, RaisesSingletonNotInstantiated)
{
    IfBoardAccess* previous = setBoardAccess(nullptr);
    EXPECT_THROW(RtOpen(0), std::runtime_error);
    EXPECT_THROW(RtClose(0), std::runtime_error);
    setBoardAccess(previous);
}

} // namespace board_open_close_test
