#include "qorin_api/low_level_api/tirvo/tirvo_requests.h"

#include "qorin_api/low_level_api/device_functions.h"
#include "qorin_api/low_level_api/tirvo/tirvo_status.h"
#include "qorin_api/testing/fake_board_driver.h"
#include "qorin_api/testing/scoped_device_table.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>

namespace tirvo_requests_test {

using qn_testing::FakeBoardDriver;

// The second family's driver with device 0 open.
class TirvoRequests : public ::testing::Test {
protected:
    TirvoRequests()
    {
        driver.addNode(0);
        fd = driver.open("/dev/tirvo0", 0);
    }
    ~TirvoRequests() override { driver.close(fd); }

    const FakeBoardDriver::Request& last() const { return driver.log().back(); }

    FakeBoardDriver driver {"/dev/tirvo", qn_testing::tirvoDriverRequests()};
    int fd = -1;
};

TEST_F(TirvoRequests, HandleChecksAnswer772WithoutARequest)
{
    uint32_t word = 5;
    uint64_t wide = 6;
    char version[24] = {};
    const std::function<uint32_t()> checked[] = {
        [] { return TirvoSayHello(-1); },
        [&] { return TirvoGetVersion(-1, version, sizeof version); },
        [] { return TirvoBarSet(-1, 1, 0, 0); },
        [&] { return TirvoBarGet(-1, 1, 0, &word); },
        [&] { return TirvoDmaBufferSize(-1, 0, &word); },
        [] { return TirvoDmaBufferInit(-1, 0, 0, 1, 1, 1); },
        [&] { return TirvoDmaBufferGetEditable(-1, 0, &wide, &word, &word, &word); },
        [&] { return TirvoGetStartTime(-1, &wide, &wide); },
    };
    for (size_t i = 0; i < std::size(checked); ++i)
        EXPECT_EQ(checked[i](), TWApiFixmeError) << i;
    EXPECT_EQ(TirvoDmaAlloc(-1, 0), TWApiIoctlError); // passed on: the call fails
    EXPECT_EQ(TirvoGetAvailSamples(-1, 0, &word), TWApiIoctlError);
    EXPECT_TRUE(driver.log().empty());
    EXPECT_EQ(word, 5u);
    EXPECT_EQ(wide, 6u);
}

TEST_F(TirvoRequests, VersionNeedsRoomForTheWholeText)
{
    driver.setReply(2, [](DriverRequestArgs& args) { std::memcpy(args.payload.text, "tirvo 2.4.1", 12); });
    char small[16] = {};
    EXPECT_EQ(TirvoGetVersion(fd, small, sizeof small), TWApiFixmeError);
    EXPECT_TRUE(driver.log().empty());
    char text[24] = {};
    EXPECT_EQ(TirvoGetVersion(fd, text, sizeof text), TWApiSuccess);
    EXPECT_STREQ(text, "tirvo 2.4.1");
    EXPECT_EQ(last().code, 0xC00A9A02u);
    EXPECT_EQ(last().word(4), 6u);
}

TEST_F(TirvoRequests, BufferRecordsCarryTheGeometryAtTheirOffsets)
{
    EXPECT_EQ(TirvoDmaBufferInit(fd, 1, 0x1122334455667788, 64, 1000, 2000), TWApiSuccess);
    const auto& init = last();
    EXPECT_EQ(init.code, 0xC00A9A0Du);
    EXPECT_EQ(init.word(4), 3u);
    EXPECT_EQ(init.word(8), 0x55667788u);
    EXPECT_EQ(init.word(12), 0x11223344u);
    EXPECT_EQ(init.word(16), 64u);
    EXPECT_EQ(init.word(20), 1000u);
    EXPECT_EQ(init.word(24), 2000u);
    EXPECT_EQ(init.word(28), 1u);

    driver.setReply(12, [](DriverRequestArgs& args) { args.payload.syncBuffer.blockSize = 1048576; });
    uint32_t size = 0;
    EXPECT_EQ(TirvoDmaBufferSize(fd, 0, &size), TWApiSuccess);
    EXPECT_EQ(size, 1048576u);

    driver.setReply(34, [](DriverRequestArgs& args) { args.payload.syncBuffer = {0x1000, 0x7, 64, 1000, 1310, 0}; });
    uint64_t address = 0;
    uint32_t scan = 0, block = 0, count = 0;
    EXPECT_EQ(TirvoDmaBufferGetEditable(fd, 0, &address, &scan, &block, &count), TWApiSuccess);
    EXPECT_EQ(address, 0x700001000u);
    EXPECT_EQ(scan, 64u);
    EXPECT_EQ(block, 1000u);
    EXPECT_EQ(count, 1310u);

    driver.setStatus(34, 519);
    EXPECT_EQ(TirvoDmaBufferGetEditable(fd, 0, &address, &scan, &block, &count), 519u);
    EXPECT_EQ(count, 1310u); // untouched on failure
}

TEST_F(TirvoRequests, DmaControlAndCountersUseTheirOwnLayouts)
{
    EXPECT_EQ(TirvoDmaStart(fd, 1), TWApiSuccess);
    EXPECT_EQ(last().code, 0xC00A9A10u);
    EXPECT_EQ(last().word(4), 9u);
    EXPECT_EQ(last().word(8), 1u);

    driver.setReply(30, [](DriverRequestArgs& args) {
        args.payload.counters.value = 0x89ABCDEF;
        args.payload.counters.high = 0x01234567;
    });
    uint64_t position = 0;
    EXPECT_EQ(TirvoGetCurStartPos(fd, 1, &position), TWApiSuccess);
    EXPECT_EQ(position, 0x0123456789ABCDEFu);

    EXPECT_EQ(TirvoSetFreeSamples(fd, 1, 4096), TWApiSuccess);
    EXPECT_EQ(last().word(12), 4096u);
}

TEST_F(TirvoRequests, StartTimeTakesTheHighWordFirst)
{
    driver.setReply(50, [](DriverRequestArgs& args) {
        args.payload.words[0] = 1;
        args.payload.words[1] = 2;
        args.payload.words[2] = 1999;
    });
    uint64_t start = 0;
    uint64_t second = 0;
    EXPECT_EQ(TirvoGetStartTime(fd, &start, &second), TWApiSuccess);
    EXPECT_EQ(start, 0x0000000100000002u);
    EXPECT_EQ(second, 1999u);
}

TEST_F(TirvoRequests, InterruptedWaitIsReported)
{
    driver.setReply(36, [](DriverRequestArgs& args) { args.payload.counters.value = 77; });
    uint32_t count = 0;
    EXPECT_EQ(TirvoWaitAvailSamples(fd, 0, &count), TWApiSuccess);
    EXPECT_EQ(count, 77u);

    count = 5;
    driver.setStatus(36, TWApiInterruptedSystemCall);
    testing::internal::CaptureStderr();
    EXPECT_EQ(TirvoWaitAvailSamples(fd, 0, &count), TWApiInterruptedSystemCall);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("ioctl(TIRVO_SYNC_BUFFER_WAIT_AVAIL_SAMPLES)"),
              std::string::npos);

    driver.failCall(36, EINTR, TWApiInterruptedSystemCall);
    testing::internal::CaptureStderr();
    EXPECT_EQ(TirvoWaitAvailSamples(fd, 0, &count), TWApiIoctlError);
    EXPECT_FALSE(testing::internal::GetCapturedStderr().empty());
    EXPECT_EQ(count, 5u);
}

TEST_F(TirvoRequests, DriverInterfaceRequests)
{
    EXPECT_EQ(TirvoRequest400(fd), TWApiSuccess);
    EXPECT_EQ(last().code, 0xC00A9B90u); // the number overflows into the type field

    EXPECT_EQ(TirvoRequest200(fd, 0x0000000A0000000B, -3, -1), TWApiSuccess);
    EXPECT_EQ(last().word(8), 0xBu);
    EXPECT_EQ(last().word(12), 0xAu);
    EXPECT_EQ(last().word(16), static_cast<uint32_t>(-3));
    EXPECT_EQ(last().word(20), 0xFFFFFFFFu); // the byte widened with its sign

    EXPECT_EQ(TirvoRequest201Ex(fd, 1, 2, 3), TWApiSuccess);
    EXPECT_EQ(last().word(12), 0x8000u);
    EXPECT_EQ(last().word(16), 2u);
    EXPECT_EQ(last().word(20), 3u);

    driver.setReply(203, [](DriverRequestArgs& args) { args.payload.syncBuffer.addressHigh = 1; });
    uint64_t address = 0;
    EXPECT_EQ(TirvoRequest203(fd, 1, &address), TWApiSuccess);
    EXPECT_EQ(address, 0x100000000u);
    EXPECT_EQ(last().word(28), 1u);
}

// Mode 2 of the device functions reaches the driver through these requests.
TEST_F(TirvoRequests, DeviceFunctionsInModeTwo)
{
    qn_testing::ScopedDeviceTable table;
    table.record(0).DrvHandle = reinterpret_cast<void*>(intptr_t {fd});
    void* handle = table.record(0).DrvHandle;
    const int savedMode = DevGetBackendMode();
    DevSetBackendMode(DEV_BACKEND_TIRVO);

    uint32_t value = 0;
    driver.bar(fd, 1, 0x10) = 0xCAFE;
    EXPECT_EQ(DevRegisterRead(handle, 1, 0x10, &value), ApiSuccess);
    EXPECT_EQ(value, 0xCAFEu);
    EXPECT_EQ(DevRegisterWrite(handle, 1, 0x14, 7), ApiSuccess);
    EXPECT_EQ(driver.bar(fd, 1, 0x14), 7u);

    driver.clearLog();
    EXPECT_EQ(DevDmaOpen(handle, BS_BUFFER1), ApiSuccess);
    EXPECT_EQ(DevDmaClose(handle, BS_BUFFER1), ApiSuccess);
    EXPECT_EQ(DevPrepareAcqStop(handle), ApiSuccess);
    EXPECT_EQ(DevFinishAcqStop(handle), ApiSuccess);
    EXPECT_EQ(DevGetAvailSampleCount(0, BS_BUFFER0, &value), ApiSuccess);
    EXPECT_EQ(DevWaitAvailSampleCount(0, BS_BUFFER0, &value), ApiSuccess);
    EXPECT_EQ(driver.requestNumbers(), (std::vector<uint32_t> {14, 15, 17, 15, 22, 36}));
    EXPECT_EQ(driver.log()[3].word(8), 0u); // the stop completes with buffer 0

    driver.setReply(50, [](DriverRequestArgs& args) { args.payload.words[2] = 1999; });
    DevAcqStartTime start {5, 5};
    EXPECT_EQ(DevAcqGetStartTime(handle, &start), ApiSuccess);
    EXPECT_EQ(start.second, 1);
    driver.setStatus(50, 513);
    EXPECT_EQ(DevAcqGetStartTime(handle, &start), 513u);
    EXPECT_EQ(start.start, 0);
    EXPECT_EQ(start.second, 0);

    void* writePtr = &value;
    EXPECT_EQ(DevCanTxGetWritePtr(handle, 0, &writePtr), ApiUnsupportedFunction);
    EXPECT_EQ(writePtr, nullptr);
    EXPECT_EQ(DevSetRamPartition(handle, 0, 0, 0), ApiUnsupportedFunction);
    DevSetBackendMode(savedMode);
}

} // namespace tirvo_requests_test
