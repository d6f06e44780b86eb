/*
 * Calls the raw I2C exports over a recording backend and checks what reaches the device, what the
 * caller gets back, what is logged and how the bus lock orders two threads. The fixture selects
 * the simulator backend mode and fills two records of the global device table, of which only board
 * 0 is open. A call should pass the board checks, take the board's bus lock and then reach the
 * backend, where it is recorded with the board's handle as first argument.
 */
#include "qorin_api/api/hxcor_api.h"
#include "qorin_api/low_level_api/device_backend.h"
#include "qorin_api/low_level_api/device_functions.h"
#include "qorin_api/testing/log_test_support.h"
#include "qorin_api/testing/recording_device_backend.h"
#include "qorin_api/testing/scoped_device_table.h"
#include "qorin_api/model/result_codes/api_error_code.h"

#include "qorin_api/low_level_api/i2c_bus_lock.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace i2c_exports_test {

using Call = qn_testing::RecordingDeviceBackend::Call;
namespace ulog = uni::log;

class RawI2CExports : public log_test::LogFiles {
protected:
    // The mode is saved in the initialiser list, before the body changes it, so that the
    // destructor can put it back.
    RawI2CExports() : previousMode_(DevGetBackendMode())
    {
        DevSetBackendMode(DEV_BACKEND_SIMULATOR);
        deviceTable().count = 2;
        table.record(0).DrvHandle = reinterpret_cast<void*>(1);
        table.record(0).m_opened = 1;
        // Board 1 has a handle but m_opened is not set, so its refusal must come from the open
        // flag.
        table.record(1).DrvHandle = reinterpret_cast<void*>(2);
    }
    ~RawI2CExports() override { DevSetBackendMode(previousMode_); }
    void SetUp() override { log_test::setUp(cmdLog, 0, devLog, 0); }

    qn_testing::ScopedDeviceTable table;
    qn_testing::RecordingDeviceBackend backend{DEV_BACKEND_SIMULATOR, true};

private:
    int previousMode_;
};

TEST_F(RawI2CExports, BoardChecksComeBeforeTheBus)
{
    int data = 0;
    // With two boards in the table, 5, -1 and 2 are out of range and 1 is in range but closed.
    EXPECT_EQ(KaloI2C_WriteNoStartNoStop(5, 1), ERR_INVALID_BOARD_NO);
    EXPECT_EQ(KaloI2C_WriteNoStartNoStop(-1, 1), ERR_INVALID_BOARD_NO);
    EXPECT_EQ(KaloI2C_WriteNoStartNoStop(1, 1), ERR_BOARD_NOT_OPEN);
    EXPECT_EQ(KaloI2C_ReadNoStartStop(1, &data), ERR_BOARD_NOT_OPEN);
    EXPECT_EQ(KaloI2C_Select(2, 0, 0), ERR_INVALID_BOARD_NO);
    EXPECT_EQ(KaloI2C_ReadNoStartStop(0, nullptr), ERR_PARAM_INVALID);
    // An empty table is reported ahead of a bad number: board 0, accepted before, now answers
    // ERR_BOARD_NOT_FOUND.
    deviceTable().count = 0;
    EXPECT_EQ(KaloI2C_WriteNoStartNoStop(0, 1), ERR_BOARD_NOT_FOUND);
    EXPECT_TRUE(backend.calls().empty());
}

TEST_F(RawI2CExports, BytesAndFormsReachTheDevice)
{
    backend.setResults("readByteI2C", {0xFF});
    // Starts at a value no byte read can give, so the 255 below must come from the read; 0xFF has
    // to be widened unsigned.
    int data = -7;
    EXPECT_EQ(KaloI2C_Select(0, 3, 1), ERR_NONE);
    // Both clock settings must record the same selectI2C call, with handle 1 and channel 3: the
    // clock argument does not reach the device.
    EXPECT_EQ(KaloI2C_Select(0, 3, 0), ERR_NONE);
    // Only the low byte goes out: 0x1A0 is recorded as 0xA0.
    EXPECT_EQ(KaloI2C_WriteStartNoStop(0, 0x1A0), ERR_NONE);
    EXPECT_EQ(KaloI2C_WriteNoStartNoStop(0, 0x11), ERR_NONE);
    EXPECT_EQ(KaloI2C_WriteNoStartStop(0, 0x22), ERR_NONE);
    EXPECT_EQ(KaloI2C_ReadNoStartNoStop(0, &data), ERR_NONE);
    EXPECT_EQ(data, 255); // never -1
    EXPECT_EQ(KaloI2C_ReadNoStartStop(0, &data), ERR_NONE);
    const std::vector<Call> expected = {
        {"selectI2C", {1, 3}},
        {"selectI2C", {1, 3}},
        {"writeByteI2C", {1, 0xA0, static_cast<uint64_t>(I2cWriteForm::startNoStop)}},
        {"writeByteI2C", {1, 0x11, static_cast<uint64_t>(I2cWriteForm::noStartNoStop)}},
        {"writeByteI2C", {1, 0x22, static_cast<uint64_t>(I2cWriteForm::noStartStop)}},
        {"readByteI2C", {1, static_cast<uint64_t>(I2cReadForm::noStartNoStop)}},
        {"readByteI2C", {1, static_cast<uint64_t>(I2cReadForm::noStartStop)}},
    };
    EXPECT_EQ(backend.calls(), expected);
}

TEST_F(RawI2CExports, FailuresAnswerSetValueAndLogByLevel)
{
    // The driver's 530 does not reach the caller; reads and writes alike turn it into
    // ERR_SET_VALUE.
    backend.setAnswer("writeByteI2C", 530);
    backend.setAnswer("readByteI2C", 530);
    const std::string entry = "Entering KaloI2C_WriteNoStartStop( int nBoardNo = 0, uint32 nData = 0x000001A0,) : ";
    // The level decides the layout. At LogFuncCalls the entry line stands alone and the result
    // follows on its own line; at LogDeveloperDebug both share one line; LogCommand also drops the
    // parameter line; LogNotice and LogOff write nothing even for a failure.
    const std::pair<int, std::vector<std::string>> cases[] = {
        {ulog::LogFuncCalls,
         {entry, "ERR_SET_VALUE (0x0308)", " uint32 nData = 0x000001A0,", "... exiting KaloI2C_WriteNoStartStop."}},
        {ulog::LogDeveloperDebug,
         {entry + "ERR_SET_VALUE (0x0308)", " uint32 nData = 0x000001A0,", "... exiting KaloI2C_WriteNoStartStop."}},
        {ulog::LogCommand, {entry + "ERR_SET_VALUE (0x0308)", "... exiting KaloI2C_WriteNoStartStop."}},
        {ulog::LogNotice, {}},
        {ulog::LogOff, {}},
    };
    for (const auto& [level, expected] : cases) {
        // Each level starts with a new log: the file is removed at the end of the pass, after
        // shutdown, or the messages of one level would be counted in the next.
        log_test::setUp(cmdLog, 0, devLog, 0);
        ulog::setLogLevel(level);
        EXPECT_EQ(KaloI2C_WriteNoStartStop(0, 0x1A0), ERR_SET_VALUE);
        EXPECT_EQ(log_test::messages(devLog), expected) << "level " << level;
        EXPECT_TRUE(log_test::messages(cmdLog).empty());
        ulog::shutdown();
        std::filesystem::remove(devLog);
    }

    int data = 42;
    EXPECT_EQ(KaloI2C_ReadNoStartStop(0, &data), ERR_SET_VALUE);
    EXPECT_EQ(data, 42); // a failed read leaves the caller's int alone
}

TEST_F(RawI2CExports, EntryLineOfTheReadAndTheSelect)
{
    ulog::setLogLevel(ulog::LogFuncCalls);
    int data = 0;
    KaloI2C_ReadNoStartNoStop(0, &data);
    KaloI2C_Select(0, -1, 0x80000000);
    const auto lines = log_test::messages(devLog);
    ASSERT_EQ(lines.size(), 4u);
    // The address of the local differs from run to run, so the expected text is built from it.
    EXPECT_EQ(lines[0], fmt::format("Entering KaloI2C_ReadNoStartNoStop( int nBoardNo = 0, int* pData =  (0x{:x}),) : ",
                                    reinterpret_cast<std::uintptr_t>(&data)));
    EXPECT_EQ(lines[2],
              "Entering KaloI2C_Select( int nBoardNo = 0, int nChannel = -1, uint32 nClock400KHz = 0x80000000,) : ");
}

TEST_F(RawI2CExports, AByteWaitsForATransferHoldingTheBus)
{
    // Taken on this thread before the client starts, so the client's write has to wait.
    std::unique_lock transfer(i2cBusLock(0));
    std::atomic<bool> written{false};
    std::thread client([&] {
        EXPECT_EQ(KaloI2C_WriteNoStartNoStop(0, 0x55), ERR_NONE);
        written = true;
    });
    // The pause gives a write that ignores the lock time to show up. A client that starts late
    // cannot fail the test, since the flag is then still false.
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    EXPECT_FALSE(written.load());
    // The holder's own bytes pass: the lock is recursive.
    EXPECT_EQ(KaloI2C_WriteNoStartStop(0, 0x66), ERR_NONE);
    // Must come before join(): the client cannot finish while this thread holds the bus.
    transfer.unlock();
    client.join();
    ASSERT_EQ(backend.calls().size(), 2u);
    // The second argument is the byte. The holder's 0x66 comes first although the client was
    // started earlier.
    EXPECT_EQ(backend.calls()[0].arguments[1], 0x66u);
    EXPECT_EQ(backend.calls()[1].arguments[1], 0x55u);
}

} // namespace i2c_exports_test
