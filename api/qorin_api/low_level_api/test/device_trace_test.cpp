/*
 * Checks the text that device calls leave in the device log, and at which log levels. The fixture
 * sets up the log, opens a fake board node and selects the board driver's mode; each test then
 * sets a level, makes calls and compares the logged lines. Entry, result and exit lines belong to
 * one level, while errors are also logged at the error level.
 */
#include "qorin_api/low_level_api/device_functions.h"

#include "qorin_api/log/log_settings.h"
#include "qorin_api/low_level_api/unix/pci_device_node.h"
#include "qorin_api/testing/fake_board_driver.h"
#include "qorin_api/testing/log_test_support.h"
#include "qorin_api/testing/scoped_device_table.h"

#include <gtest/gtest.h>

namespace device_trace_test {

using Strings = std::vector<std::string>;

class DeviceTrace : public log_test::LogFiles {
protected:
    void SetUp() override
    {
        log_test::setUp("", 0, devLog, 0);
        driver.addNode(0);
        driver.addNode(1, false);
        handle = reinterpret_cast<void*>(static_cast<intptr_t>(PciOpenDeviceNode(0)));
        DevSetBackendMode(DEV_BACKEND_PCI);
    }
    void TearDown() override
    {
        // The node is closed while the fake driver member still exists, and the mode is put back
        // for later tests.
        PciCloseDevice(reinterpret_cast<intptr_t>(handle));
        DevSetBackendMode(savedMode);
    }

    int savedMode = DevGetBackendMode();
    qn_testing::ScopedDeviceTable table;
    qn_testing::FakeBoardDriver driver;
    void* handle = nullptr;
};

TEST_F(DeviceTrace, EntryAndExitOnlyAtLevelTwo)
{
    // Filled in directly, without a device call, so that the log holds no line for it and the read
    // below has a known value to trace.
    driver.bar(qn_testing::FakeBoardDriver::fdOf(0), 1, 0x20) = 0xBEEF;
    uni::log::setLogLevel(uni::log::LogKernelCalls);
    EXPECT_EQ(DevRegisterWrite(handle, 1, 0x24, 0xAB), ApiSuccess);
    uint32_t value = 0;
    EXPECT_EQ(DevRegisterRead(handle, 1, 0x20, &value), ApiSuccess);
    EXPECT_EQ(DevSetPollTimeMs(handle, 0, 5), ApiSuccess); // never traced
    // Record 3 holds no opened handle, so the request fails. The trace then has the entry and exit
    // lines but no result line.
    EXPECT_EQ(DevGetAvailSampleCount(3, BS_BUFFER1, &value), ApiIoctlError);
    // The handle is descriptor 100, which is 0x64; the doubled prefix is part of the expected
    // text. The write logs two lines, the read three because it has a result, and the failed call
    // two, which makes seven.
    EXPECT_EQ(log_test::messages(devLog),
              (Strings {
                  "Entering DevRegisterWrite( void* hDevice = 0x0x64, uint32 barIndex = 1, uint32 offset = 0x00000024, "
                  "uint32 data = 0x000000AB,) : ",
                  "... exiting DevRegisterWrite.",
                  "Entering DevRegisterRead( void* hDevice = 0x0x64, uint32 barIndex = 1, uint32 offset = 0x00000020,) : ",
                  "       DevRegisterRead() =  uint32 *data = 0x0000BEEF,",
                  "... exiting DevRegisterRead.",
                  "Entering DevGetAvailSampleCount( int nBoardNo = 3, int buffer_select = 1,) : ",
                  "... exiting DevGetAvailSampleCount.",
              }));

    // 3 and 7 contain the bit of level 2 and all three numbers are higher, yet nothing is added to
    // the seven lines. The level is therefore compared for equality, neither as a mask nor as a
    // threshold.
    for (const int level : {3, 7, 256}) {
        uni::log::setLogLevel(level);
        EXPECT_EQ(DevRegisterRead(handle, 1, 0x20, &value), ApiSuccess);
    }
    EXPECT_EQ(log_test::messages(devLog).size(), 7u);
}

TEST_F(DeviceTrace, ErrorsCarryTheEntryTextAtHigherLevels)
{
    // At this level the error line starts with the entry text, since no entry line of its own was
    // written. The exit line follows even so, which gives two lines for this call.
    uni::log::setLogLevel(uni::log::LogOnError);
    EXPECT_EQ(DevWriteByteI2C(handle, 1, true, true), ApiInvalidValue);
    uni::log::setLogLevel(uni::log::LogKernelCalls);
    void* opened = nullptr;
    // Node 1 was added as one that cannot be opened. At the tracing level the entry stands on its
    // own line, so the error line carries only the message, and the call logs three lines.
    EXPECT_EQ(DevDeviceOpen(1, "QorinPxi", &opened), ApiInvalidDeviceInfo);
    const Strings lines = log_test::messages(devLog);
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[0], "Entering DevWriteByteI2C( void* hDevice = 0x0x64, bool bStart = true, bool bStop = true,) : "
                        "Invalid combination of bStart and bStop");
    EXPECT_EQ(lines[1], "... exiting DevWriteByteI2C.");
    // Only the beginning is compared, because the line goes on with a pointer value that can
    // differ from run to run.
    EXPECT_TRUE(lines[2].starts_with("Entering DevDeviceOpen( int device_no = 1, const char* pDriverName = 'QorinPxi' (0x"))
        << lines[2];
    EXPECT_TRUE(lines[3].starts_with("open device:  char* the_msg = 'Permission denied' (0x")) << lines[3];
    EXPECT_EQ(lines[4], "... exiting DevDeviceOpen.");
}

} // namespace device_trace_test
