/*
 * Drives simulated boards through the general device functions, covering registers, DMA,
 * acquisition and the answers for boards that are not there. A handle is turned into a board index
 * by way of the device table, and the simulated system then acts on that board. The system has to
 * exist first: it installs itself as the simulator backend when created and is taken out when
 * destroyed. The last two tests check that dependency without the fixture.
 */
#include "qorin_api/low_level_api/device_functions.h"
#include "qorin_api/sim/sim_dev.h"
#include "qorin_api/sim/test/sim_test_fixture.h"
#include "qorin_api/testing/scoped_device_table.h"

#include <stdexcept>

namespace sim_dev_test {

using sim_test::handleOf;
using sim_test::SimDevTest;

TEST_F(SimDevTest, RegistersThroughTheDeviceFunctions)
{
    setUpSimulatedBoards({TAT_CAN, TAT_CAN});
    EXPECT_EQ(DevRegisterWrite(handleOf(1), 1, 0x200, 0xCAFE), ApiSuccess);
    uint32_t value = 1;
    EXPECT_EQ(DevRegisterRead(handleOf(1), 1, 0x200, &value), ApiSuccess);
    EXPECT_EQ(value, 0xCAFEu);
    // Board 0 still reads 0 at the same offset, so the handle and not the call order decides which
    // board is reached.
    EXPECT_EQ(DevRegisterRead(handleOf(0), 1, 0x200, &value), ApiSuccess);
    EXPECT_EQ(value, 0u);

    // Preset to 1 so that the 0 below must have been written by the call.
    value = 1;
    EXPECT_EQ(DevRegisterRead(handleOf(1), 0, 0x0, &value), ApiSuccess);
    EXPECT_EQ(value, 0u);
}

TEST_F(SimDevTest, BoardsThatAreNotThere)
{
    // The record has a type, but the set-up below counts two boards, so board 2 is never built.
    boards[2].type = TAT_CAN;
    setUpSimulatedBoards({TAT_CAN, TAT_CAN});
    // Closing makes a board unreachable even though its handle is still in the table.
    system->deviceClose(1);
    uint32_t value = 1;
    EXPECT_EQ(DevRegisterRead(handleOf(1), 1, 0x4, &value), ApiFailed);
    // A failed register read sets the output to 0, so the value alone does not tell a failure from
    // a register that holds 0.
    EXPECT_EQ(value, 0u);

    // A handle past the counted records resolves to -1.
    table.record(2).DrvHandle = handleOf(2);
    EXPECT_EQ(simDevBoardIndex(handleOf(2)), -1);
    value = 1;
    EXPECT_EQ(DevRegisterRead(handleOf(2), 1, 0x4, &value), ApiFailed);
    EXPECT_EQ(value, 0u);
    EXPECT_EQ(DevRegisterWrite(handleOf(2), 1, 0x4, 1), ApiFailed);
    EXPECT_EQ(DevDmaOpen(handleOf(2), 0), ApiFailed);
    // Waiting, starting and stopping report success for a missing board, while the queries and the
    // DMA open around them fail.
    EXPECT_EQ(DevWaitAvailSampleCount(2, 0, &value), ApiSuccess);
    EXPECT_EQ(DevGetAvailSampleCount(2, 0, &value), ApiFailed);
    EXPECT_EQ(DevAcqStart(handleOf(2)), ApiSuccess);
    EXPECT_EQ(DevFinishAcqStop(handleOf(2)), ApiSuccess);
    EXPECT_EQ(DevOpenPxiCan(handleOf(2), 0), ApiFailed);
    value = 7;
    EXPECT_EQ(DevGetBoardMemSize(2, 1, &value), ApiFailed);
    EXPECT_EQ(value, 0u);
    EXPECT_EQ(DevGetBufferCommitSamples(2, 1, 1), ApiFailed);
    EXPECT_THROW(DevDeviceClose(handleOf(2)), std::out_of_range);

    void* handle = nullptr;
    EXPECT_THROW(DevDeviceOpen(2, "QorinPxi", &handle), std::out_of_range);
    EXPECT_EQ(DevDeviceOpen(1, "QorinPxi", &handle), ApiSuccess);
    // The board is open again, but no handle is handed out; the next read goes through the one
    // already in the table.
    EXPECT_EQ(handle, nullptr);
    EXPECT_EQ(DevRegisterRead(handleOf(1), 1, 0x4, &value), ApiSuccess);
}

TEST_F(SimDevTest, DmaSequenceThroughTheDeviceFunctions)
{
    setUpSimulatedBoards({TAT_CAN});
    // The order is buffer, open, start. Starting before opening and opening before a buffer exists
    // give two different errors.
    EXPECT_EQ(DevDmaStart(handleOf(0), 0), ApiFixmeError);
    EXPECT_EQ(DevDmaOpen(handleOf(0), 0), ApiMemoryError);

    // 4 bytes per scan, 4 scans per block and 2 blocks make 32 bytes. The caller owns this memory,
    // and the DMA uses it in place, as the address read back below shows.
    std::vector<uint8_t> memory(4 * 4 * 2);
    EXPECT_EQ(devDmaBufferInit(handleOf(0), 0, reinterpret_cast<uint64_t>(memory.data()), 4, 4, 2), ApiSuccess);
    EXPECT_EQ(DevDmaOpen(handleOf(0), 0), ApiSuccess);
    // A second open gives the same code as an open without memory, so the code does not tell the
    // two causes apart.
    EXPECT_EQ(DevDmaOpen(handleOf(0), 0), ApiMemoryError);
    EXPECT_EQ(DevDmaStart(handleOf(0), 0), ApiSuccess);
    EXPECT_STREQ(system->getBoardSim(0).dma().stateName(), "running_usermem");

    uint64_t address = 0;
    uint32_t scan = 0, block = 0, count = 0;
    EXPECT_EQ(devDmaBufferGet(handleOf(0), 0, &address, &scan, &block, &count), ApiSuccess);
    EXPECT_EQ(address, reinterpret_cast<uint64_t>(memory.data()));
    EXPECT_EQ(scan, 4u);
    EXPECT_EQ(block, 4u);
    EXPECT_EQ(count, 2u);

    for (int buffer : {0, 1})
        EXPECT_EQ(DevClearBufferError(handleOf(0), buffer), ApiSuccess);
    uint32_t free = 3;
    EXPECT_EQ(DevWaitBufferFreeMem(0, 0, &free), ApiFailed);
}

TEST_F(SimDevTest, AcquisitionStartAndSampleQueries)
{
    useScriptedAcquisition();
    setUpSimulatedBoards({TAT_CAN});
    std::vector<uint8_t> memory1(4 * 4 * 2);
    // Buffer 1 gets memory and buffer 0 deliberately none, which the calls on buffer 0 below
    // depend on.
    ASSERT_EQ(devDmaBufferInit(handleOf(0), 1, reinterpret_cast<uint64_t>(memory1.data()), 4, 4, 2), ApiSuccess);
    // Committing to a buffer without memory is accepted, and the samples do not end up in the
    // other buffer.
    EXPECT_EQ(DevGetBufferCommitSamples(0, 0, 5), ApiSuccess);
    EXPECT_EQ(system->getBoardSim(0).getMeasurementBuffer(1).filledScans(), 0u);

    EXPECT_EQ(DevAcqStart(handleOf(0)), ApiSuccess);
    EXPECT_EQ(system->getBoardSim(0).acq().getState(), sim::QorinAcqSM::Running);
    EXPECT_EQ(acq->log, (std::vector<std::string> {"start 0"}));

    uint32_t count = 9;
    EXPECT_EQ(DevGetAvailSampleCount(0, 1, &count), ApiSuccess);
    EXPECT_EQ(count, 0u);

    EXPECT_EQ(DevGetBufferCommitSamples(0, 1, 3), ApiSuccess);
    uint64_t position = 0;
    EXPECT_EQ(DevGetCurrentStartPos(handleOf(0), 1, &position), ApiSuccess);
    // Three scans of 4 bytes were committed, so the position is 12 bytes from the beginning.
    EXPECT_EQ(position, reinterpret_cast<uint64_t>(memory1.data() + 12));
    EXPECT_EQ(DevGetCurrentStartPos(handleOf(0), 0, &position), ApiSuccess);
    // Without memory the call still succeeds and gives 0, so a caller has to check the address
    // before using it.
    EXPECT_EQ(position, 0u);

    EXPECT_EQ(DevFinishAcqStop(handleOf(0)), ApiSuccess);
    EXPECT_EQ(system->getBoardSim(0).acq().getState(), sim::QorinAcqSM::Idle);
    EXPECT_FALSE(boards[0].acqRunning);
}

TEST(SimDev, NeedsTheSimulatedSystem)
{
    // The table gives the handle an entry, but no system is created, so the failure comes from the
    // missing system.
    qn_testing::ScopedDeviceTable table;
    uint32_t value = 0;
    // The message is checked as well as the type, which EXPECT_THROW cannot do. ADD_FAILURE
    // catches the case where nothing is thrown.
    try {
        simDevRegisterRead(handleOf(0), 1, 0, &value);
        ADD_FAILURE() << "no exception";
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(), "Singleton not instantiated");
    }
    EXPECT_THROW(simDevDeviceOpen(0), std::runtime_error);
}

TEST(SimDev, SystemIsModeZeroOnlyWhileItExists)
{
    qn_testing::FakeBoardAccess boards;
    // The address is kept to show at the end that the very same backend object is back, not just
    // one of the same kind.
    IfDeviceBackend* before = &deviceBackend(DEV_BACKEND_SIMULATOR);
    sim::QorinSystemSim::CreateInstance();
    EXPECT_NE(dynamic_cast<sim::SimDeviceBackend*>(&deviceBackend(DEV_BACKEND_SIMULATOR)), nullptr);
    sim::QorinSystemSim::DestroyInstance();
    EXPECT_EQ(&deviceBackend(DEV_BACKEND_SIMULATOR), before);
}

} // namespace sim_dev_test
