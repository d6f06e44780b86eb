#include "qorin_api/low_level_api/unix/pci_requests.h"

#include "qorin_api/low_level_api/driver_status.h"
#include "qorin_api/low_level_api/unix/driver_request_names.h"
#include "qorin_api/low_level_api/unix/pci_device_node.h"
#include "qorin_api/testing/fake_board_driver.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <functional>
#include <string>

namespace pci_requests_test {

using qn_testing::FakeBoardDriver;

class PciRequests : public ::testing::Test {
protected:
    PciRequests()
    {
        driver.addNode(0);
        handle = PciOpenDeviceNode(0);
    }
    ~PciRequests() override { PciCloseDevice(handle); }

    const FakeBoardDriver::Request& last() const { return driver.log().back(); }

    FakeBoardDriver driver;
    int64_t handle = -1;
};

// Every request function sends its own number with the payload layout the driver expects
// (the fake answers 771 for a wrong dataType and refuses a wrong code).
TEST_F(PciRequests, EachFunctionSendsItsRequestNumberAndLayout)
{
    uint32_t u = 0;
    uint64_t q = 0;
    uint8_t b = 0;
    int32_t i = 0;
    void* p = nullptr;
    char text[24] = {};
    uint8_t location[16] = {};
    uint8_t cnf[3] = {};
    const CanTxFrame frame = CanTxFrame::build(1, false, false, false, 5, 0, nullptr);
    const struct {
        uint32_t nr;
        std::function<uint32_t()> call;
    } rows[] = {
        {1, [&] { return PciSayHello(handle); }},
        {2, [&] { return PciI2cSetClocksource(handle, 3, &i); }},
        {3, [&] { return PciI2cWritebyteStartnostop(handle, 1, &i); }},
        {4, [&] { return PciI2cWritebyteNostartnostop(handle, 1); }},
        {5, [&] { return PciI2cWritebyteNostartstop(handle, 1); }},
        {6, [&] { return PciI2cReadbyteNostartnostop(handle, &b); }},
        {7, [&] { return PciI2cReadbyteNostartstop(handle, &b); }},
        {9, [&] { return PciI2cSetHangcheckTimeout(handle, 9); }},
        {10, [&] { return PciBarSet(handle, 1, 4, 5); }},
        {11, [&] { return PciBarGet(handle, 1, 4, &u); }},
        {12, [&] { return PciPciBoardReset(handle); }},
        {13, [&] { return PciSyncDmaBufferInit(handle, 0, 1, 2, 3, 4); }},
        {14, [&] { return PciSyncDmaAlloc(handle, 1); }},
        {15, [&] { return PciSyncDmaPartialClose(handle, 1); }},
        {16, [&] { return PciSyncDmaStart(handle, 1); }},
        {22, [&] { return PciSyncBufferGetAvailSamples(handle, 0, &u); }},
        {23, [&] { return PciSyncBufferSetFreeSamples(handle, 0, 7); }},
        {27, [&] { return PciSyncFinishAcqStop(handle); }},
        {30, [&] { return PciSyncBufferGetCurStartPos(handle, 0, &q); }},
        {34, [&] { return PciSyncDmaBufferGetEditable(handle, 0, &q, &u, &u, &u); }},
        {36, [&] { return PciSyncBufferWaitAvailSamples(handle, 0, &u); }},
        {43, [&] { return PciSyncDmaInjectHwOverflow(handle, 0); }},
        {63, [&] { return PciOsTestUdelay(handle, 1); }},
        {64, [&] { return PciOsTestSpinlockLockUnlock(handle); }},
        {65, [&] { return PciOsTestMutexLockUnlock(handle); }},
        {66, [&] { return PciOsTestWaitForTimer(handle, 1); }},
        {69, [&] { return PciOsTestUserMemoryAccess(handle, 1, 2, -3); }},
        {70, [&] { return PciSyncDmaBufferGetLive(handle, 0, &q, &u, &u, &u); }},
        {71, [&] { return PciSyncDmaClearOverflow(handle, 1); }},
        {72, [&] { return PciGetVersionInfoApiVersion(handle, text, sizeof text); }},
        {73, [&] { return PciGetVersionInfoDescription(handle, text, sizeof text); }},
        {76, [&] { return PciGetVersionInfoHgRev(handle, text, sizeof text); }},
        {78, [&] { return PciGetVersionInfoHgHashShort(handle, text, sizeof text); }},
        {81, [&] { return PciGetPciLocation(handle, &location); }},
        {83, [&] { return PciInsertLogMarker(handle, 1); }},
        {89, [&] { return PciSyncInjectThresholdIrq(handle); }},
        {90, [&] { return PciAvalonWriteFirmwareFlash(handle, 0, text, sizeof text); }},
        {91, [&] { return PciAvalonReadFirmwareFlash(handle, 0, text, sizeof text); }},
        {92, [&] { return PciAsyncConfigureMemory(handle, 0, 1, 32, 4); }},
        {93, [&] { return PciAsyncGetMemoryConfiguration(handle, 0, &q, &u, &u); }},
        {94, [&] { return PciAsyncDmaStart(handle, 0); }},
        {95, [&] { return PciAsyncDmaStop(handle, 0); }},
        {96, [&] { return PciAsyncWaitFrames(handle, 0, &q, &u, &u); }},
        {97, [&] { return PciAsyncWaitFramesNowrapRingbuf(handle, 0, &q, &u, &u); }},
        {98, [&] { return PciAsyncPollFrames(handle, 0, &q, &u, &u); }},
        {99, [&] { return PciAsyncPollFramesNowrapRingbuf(handle, 0, &q, &u, &u); }},
        {100, [&] { return PciAsyncConsumeFrames(handle, 0, 3); }},
        {101, [&] { return PciAsyncSetBackendCan(handle, 0, 4); }},
        {102, [&] { return PciAsyncSetBackendUart(handle, 1); }},
        {103, [&] { return PciAsyncCanMcp2515ReadRegister(handle, 1, 2, 3, &b); }},
        {104, [&] { return PciAsyncCanMcp2515WriteRegister(handle, 1, 2, 3, 4); }},
        {105, [&] { return PciAsyncCanConfigureChannel(handle, 0, 1, CanChannelConfig {}); }},
        {106, [&] { return PciAsyncCanGetChannelConfiguration(handle, 0, 1, &cnf, &i, &i); }},
        {107, [&] { return PciAsyncCanSendFrame(handle, 0, frame); }},
        {108, [&] { return PciAsyncCanStartChannel(handle, 0, 1); }},
        {109, [&] { return PciAsyncCanStopChannel(handle, 0, 1); }},
        {113, [&] { return PciAsyncUartStart(handle, 1); }},
        {116, [&] { return PciOsTestCrash(handle); }},
        {117, [&] { return PciSyncBufferGetFreeMem(handle, 0, &u); }},
        {118, [&] { return PciSyncBufferWaitFreeMem(handle, 0, &u); }},
        {119, [&] { return PciSyncBufferCommitSamples(handle, 0, 1); }},
        {120, [&] { return PciSyncDmaCompletedTest(handle, 0); }},
        {121, [&] { return PciSyncBufferGetBoardMemFree(handle, 0, &u); }},
        {122, [&] { return PciSyncBufferGetBoardMemSize(handle, 0, &u); }},
        {123, [&] { return PciAsyncSetPollTimeMs(handle, 0, 10); }},
        {124, [&] { return PciAsyncConfigureTxMemory(handle, 0, 1, 32, 4); }},
        {125, [&] { return PciAsyncGetTxMemoryConfiguration(handle, 0, &q, &u, &u); }},
        {126, [&] { return PciAsyncCanTxStart(handle, 0); }},
        {127, [&] { return PciAsyncCanTxStop(handle, 0); }},
        {128, [&] { return PciAsyncCanTxGetFramesBuffAvail(handle, 0, &u); }},
        {129, [&] { return PciAsyncCanTxCommitFrames(handle, 0, 1); }},
        {130, [&] { return PciAsyncCanTxGetWritePtr(handle, 0, &p); }},
        {131, [&] { return PciAvalonSetRamPartition(handle, 0, 1, 2); }},
    };
    for (const auto& row : rows) {
        driver.clearLog();
        EXPECT_EQ(row.call(), ApiSuccess) << DriverRequestName(driverRequestCode(row.nr));
        ASSERT_EQ(driver.requestNumbers(), std::vector<uint32_t> {row.nr});
        EXPECT_EQ(last().code, 0xC00A9A00u + row.nr);
    }
}

TEST_F(PciRequests, TheFakeDriverRefusesWrongLayoutsAndCodes)
{
    DriverRequestArgs args {};
    args.dataType = kDataGeneral;
    const int fd = static_cast<int>(handle);
    EXPECT_EQ(driver.ioctl(fd, driverRequestCode(11), &args), 0);
    EXPECT_EQ(static_cast<uint32_t>(args.status), ApiInvalidIoctlDataType);
    EXPECT_EQ(driver.ioctl(fd, _IOC(_IOC_READ | _IOC_WRITE, 0x9A, 11, sizeof(DriverRequestArgs)), &args), -1);
    EXPECT_EQ(driver.ioctl(fd, driverRequestCode(21), &args), -1);
}

TEST_F(PciRequests, RegisterRecordsAndTheirBank)
{
    EXPECT_EQ(PciBarSet(handle, 1, 0x40, 0xCAFEF00D), ApiSuccess);
    EXPECT_EQ(last().word(4), 2u); // dataType
    EXPECT_EQ(last().word(8), 1u);
    EXPECT_EQ(last().word(12), 0x40u);
    EXPECT_EQ(last().word(16), 0xCAFEF00Du);
    uint32_t value = 0;
    EXPECT_EQ(PciBarGet(handle, 1, 0x40, &value), ApiSuccess);
    EXPECT_EQ(value, 0xCAFEF00Du);
    EXPECT_EQ(last().word(16), 0u); // nothing but BAR and offset goes out
}

TEST_F(PciRequests, FailuresLeaveResultsUntouched)
{
    uint32_t value = 77;
    EXPECT_EQ(PciBarGet(-1, 1, 0, &value), ApiIoctlError);
    EXPECT_EQ(PciBarGet(FakeBoardDriver::fdOf(5), 1, 0, &value), ApiIoctlError); // not open
    driver.setStatus(22, ApiFailed);
    EXPECT_EQ(PciSyncBufferGetAvailSamples(handle, 0, &value), ApiFailed);
    EXPECT_EQ(value, 77u);
    driver.failCall(11, EIO);
    EXPECT_EQ(PciBarGet(handle, 1, 0, &value), ApiIoctlError);
    EXPECT_EQ(value, 77u);
    char version[23] = {'x'};
    driver.clearLog();
    EXPECT_EQ(PciGetVersionInfoApiVersion(handle, version, sizeof version), ApiFixmeError);
    EXPECT_TRUE(driver.log().empty());
    EXPECT_EQ(version[0], 'x');
}

TEST_F(PciRequests, InterruptedWaitsAnswer784OnlyWhenTheCallSucceeded)
{
    const struct {
        int callError; // 0: the call succeeds
        uint32_t status;
        uint32_t answer;
    } rows[] = {
        {0, ApiInterruptedSystemCall, ApiInterruptedSystemCall},
        {EINTR, ApiInterruptedSystemCall, ApiIoctlError},
        {EIO, 0, ApiIoctlError},
        {0, ApiFailed, ApiFailed},
    };
    for (const auto& row : rows) {
        for (const uint32_t nr : {36u, 118u}) {
            FakeBoardDriver waiting;
            waiting.addNode(1);
            const int64_t node = PciOpenDeviceNode(1);
            waiting.setReply(nr, [](DriverRequestArgs& args) { args.payload.counters.value = 9; });
            if (row.callError != 0)
                waiting.failCall(nr, row.callError, row.status);
            else
                waiting.setStatus(nr, row.status);
            uint32_t count = 5;
            const uint32_t answer = nr == 36 ? PciSyncBufferWaitAvailSamples(node, 1, &count)
                                             : PciSyncBufferWaitFreeMem(node, 1, &count);
            EXPECT_EQ(answer, row.answer) << nr << " " << row.status;
            EXPECT_EQ(count, 5u);
        }
    }
    uint32_t count = 0;
    driver.setReply(36, [](DriverRequestArgs& args) { args.payload.counters.value = 9; });
    EXPECT_EQ(PciSyncBufferWaitAvailSamples(handle, 0, &count), ApiSuccess);
    EXPECT_EQ(count, 9u);
}

TEST_F(PciRequests, SixtyFourBitValuesTravelLowWordFirst)
{
    EXPECT_EQ(PciSyncDmaBufferInit(handle, 1, 0x1122334455667788, 16, 64, 8), ApiSuccess);
    EXPECT_EQ(last().word(8), 0x55667788u);
    EXPECT_EQ(last().word(12), 0x11223344u);
    EXPECT_EQ(last().word(16), 16u);
    EXPECT_EQ(last().word(20), 64u);
    EXPECT_EQ(last().word(24), 8u);
    EXPECT_EQ(last().word(28), 1u);

    driver.setReply(30, [](DriverRequestArgs& args) {
        args.payload.counters.value = 0x9ABCDEF0;
        args.payload.counters.high = 0x12345678;
    });
    uint64_t position = 0;
    EXPECT_EQ(PciSyncBufferGetCurStartPos(handle, 0, &position), ApiSuccess);
    EXPECT_EQ(position, 0x123456789ABCDEF0u);
}

TEST_F(PciRequests, CanFramesByteForByte)
{
    const uint8_t data[8] = {0x10, 0x11, 0x12, 0x13, 0x14, 0x15, 0x16, 0x17};
    for (const bool send : {false, true}) {
        const CanTxFrame frame = CanTxFrame::build(2, true, true, send, 0x123, 8, data);
        EXPECT_EQ(PciAsyncCanSendFrame(handle, 3, frame), ApiSuccess);
        EXPECT_EQ(last().word(4), 15u);
        EXPECT_EQ(last().word(8), 3u);
        EXPECT_EQ(last().word(12), 0x123u);
        EXPECT_EQ(last().byte(16), send ? 7 : 3);
        EXPECT_EQ(last().byte(17), 2);
        EXPECT_EQ(last().byte(18), 8);
        for (size_t i = 0; i < 8; ++i)
            EXPECT_EQ(last().byte(19 + i), data[i]);
        EXPECT_EQ(last().byte(27), 0);
    }
    driver.clearLog();
    EXPECT_EQ(PciAsyncCanSendFrame(handle, 0, CanTxFrame::build(7, false, false, false, 1, 0, nullptr)),
              ApiInvalidChannelNo);
    EXPECT_TRUE(driver.log().empty());
}

TEST_F(PciRequests, CanChannelConfigurationWithItsUnalignedWord)
{
    CanChannelConfig config;
    config.cnf12 = 0xB281;
    config.cnf3 = 0x05;
    config.listenOnly = 1;
    config.loopback = 1;
    config.syncCounter = 2;
    EXPECT_EQ(PciAsyncCanConfigureChannel(handle, 1, 3, config), ApiSuccess);
    const uint8_t expected[] = {1, 0, 0, 0, 3, 0x81, 0xB2, 0x05, 1, 1, 2, 0};
    for (size_t i = 0; i < sizeof expected; ++i)
        EXPECT_EQ(last().byte(8 + i), expected[i]) << i;

    for (const uint8_t sync : {uint8_t {2}, uint8_t {3}}) {
        driver.setReply(106, [sync](DriverRequestArgs& args) {
            args.payload.canChannel.cnf12[0] = 0x81;
            args.payload.canChannel.cnf12[1] = 0xB2;
            args.payload.canChannel.cnf3 = 0x05;
            args.payload.canChannel.listenOnly = 1;
            args.payload.canChannel.syncCounter = sync;
        });
        uint8_t cnf[3] = {};
        int32_t listenOnly = -1;
        int32_t syncCounter = -1;
        const uint32_t status = PciAsyncCanGetChannelConfiguration(handle, 1, 3, &cnf, &listenOnly, &syncCounter);
        EXPECT_EQ(status, sync == 2 ? ApiSuccess : ApiCANBadCounter);
        EXPECT_EQ(syncCounter, sync == 2 ? 2 : -1);
        EXPECT_EQ(cnf[1], sync == 2 ? 0xB2 : 0);
    }
}

TEST(DriverRequestName, TakesTheFullCode)
{
    int named = 0;
    for (uint32_t nr = 0; nr < 256; ++nr)
        named += std::string(DriverRequestName(0xC00A9A00 + nr)) != "humbug";
    EXPECT_EQ(named, kDriverRequestNameCount);

    const struct {
        uint32_t code;
        const char* name;
    } rows[] = {
        {11, "humbug"},
        {0xC00A9A0B, "QORIN_BAR_GET"},
        {0xC00A9A15, "humbug"},
        {0xC00A9A01, "QORIN_SAY_HELLO"},
        {0xC00A9A08, "__QORIN_I2C_GET_BUS_OWNER__UNUSED"},
        {0xC00A9A00 + 53, "__QORIN_ASYNC_CAN_CONFIGURE_CHANNEL__UNUSED"},
        {0xC00A9A00 + 79, "QORIN_GET_VERSION_INFO_DKMS_VERSION"},
        {0xC00A9A00 + 110, "__QORIN_ASYNC_V1_UART_CONFIGURE_UNUSED"},
        {0xC00A9A00 + 131, "QORIN_AVALON_SET_RAM_PARTITION"},
        {0xC00A9A00 + 132, "humbug"},
        {0xC0049A0B, "humbug"}, // another size field
    };
    for (const auto& row : rows)
        EXPECT_STREQ(DriverRequestName(row.code), row.name) << std::hex << row.code;
    for (const uint32_t nr : {21u, 44u, 45u, 77u})
        EXPECT_STREQ(DriverRequestName(0xC00A9A00 + nr), "humbug") << nr;
}

TEST(I2cClockSourceName, NamesThirteenSources)
{
    EXPECT_STREQ(I2cClockSourceName(0), "None");
    EXPECT_STREQ(I2cClockSourceName(1), "SCL_CH0");
    EXPECT_STREQ(I2cClockSourceName(8), "SCL_CH7");
    EXPECT_STREQ(I2cClockSourceName(9), "SCL_PLL");
    EXPECT_STREQ(I2cClockSourceName(12), "SCL_CON");
    EXPECT_STREQ(I2cClockSourceName(13), "bummer clock");
    EXPECT_STREQ(I2cClockSourceName(-1), "bummer clock");
}

} // namespace pci_requests_test
