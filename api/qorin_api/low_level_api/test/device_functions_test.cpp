/*
 * Drives the device functions in each backend mode and checks what reaches the backend, what comes
 * back to the caller and what is refused beforehand. The fixture opens a fake board node and keeps
 * its descriptor as the handle; the mode set by DevSetBackendMode then decides whether a call
 * becomes a numbered driver request or a recorded operation. Tests prepare replies or statuses
 * first, make the call, then read the log. Output variables start with marker values, so that a
 * cleared, a written and an untouched output can be told apart.
 */
#include "qorin_api/low_level_api/device_functions.h"

#include "qorin_api/low_level_api/unix/pci_device_node.h"
#include "qorin_api/testing/fake_board_driver.h"
#include "qorin_api/testing/recording_device_backend.h"
#include "qorin_api/testing/scoped_device_table.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>

namespace device_functions_test {

using qn_testing::FakeBoardDriver;
using qn_testing::RecordingDeviceBackend;
using Strings = std::vector<std::string>;

// Every mode's backend stands ready: the fake board driver behind mode 1, recording fakes in
// place of the simulator (mode 0) and of the second family's backend (mode 2, whose own
// requests are tested with its driver).
class DeviceFunctions : public ::testing::Test {
protected:
    // Members are built before this body runs, so the fake driver is ready when the node is
    // opened. The descriptor travels as a pointer-sized value and is never dereferenced as an
    // address here.
    DeviceFunctions()
    {
        driver.addNode(0);
        handle = reinterpret_cast<void*>(static_cast<intptr_t>(PciOpenDeviceNode(0)));
    }
    // The body runs before the members are destroyed, so the close still reaches the fake driver.
    ~DeviceFunctions() override
    {
        PciCloseDevice(reinterpret_cast<intptr_t>(handle));
        DevSetBackendMode(savedMode);
    }

    // Requests the board driver got, or operations a recording backend saw.
    Strings sent(int mode) const
    {
        if (mode == DEV_BACKEND_PCI) {
            Strings numbers;
            for (const uint32_t nr : driver.requestNumbers())
                numbers.push_back(std::to_string(nr));
            return numbers;
        }
        if (mode == DEV_BACKEND_SIMULATOR)
            return simulator.operations();
        if (mode == DEV_BACKEND_TIRVO)
            return tirvo.operations();
        // Mode 3 has no recorder, so its list is empty by definition; checks for an empty list
        // prove something only in modes 0 to 2.
        return {};
    }
    // Clears all three logs whatever the mode is, so that a later sent() reports only the calls
    // made since, even after a change of mode.
    void clearSent()
    {
        driver.clearLog();
        simulator.clear();
        tirvo.clear();
    }
    // Needs at least one logged request, because back() on an empty log is undefined. The
    // reference points into the log, so use it before the next clearLog().
    const FakeBoardDriver::Request& lastRequest() const { return driver.log().back(); }

    int savedMode = DevGetBackendMode();
    qn_testing::ScopedDeviceTable table;
    FakeBoardDriver driver;
    RecordingDeviceBackend simulator {DEV_BACKEND_SIMULATOR, true, 0};
    RecordingDeviceBackend tirvo {DEV_BACKEND_TIRVO, false, -2};
    void* handle = nullptr;
};

constexpr int kAllModes[] = {0, 1, 2, 3};

TEST_F(DeviceFunctions, I2cStartStopCombinations)
{
    // In mode 1 the flags pick the request number: a write goes out as 4 with neither flag, 5 with
    // stop and 3 with start. A read uses 6, or 7 with stop, and is refused when start is set.
    // Modes 0 and 1 refuse a write with both flags before anything is sent, whereas modes 2 and 3
    // accept the same pair and send nothing.
    const struct {
        int mode;
        bool start;
        bool stop;
        uint32_t writeStatus;
        Strings writeSent;
        uint32_t readStatus;
        Strings readSent;
    } rows[] = {
        {1, false, false, ApiSuccess, {"4"}, ApiSuccess, {"6"}},
        {1, false, true, ApiSuccess, {"5"}, ApiSuccess, {"7"}},
        {1, true, false, ApiSuccess, {"3"}, ApiInvalidValue, {}},
        {1, true, true, ApiInvalidValue, {}, ApiInvalidValue, {}},
        {0, false, false, ApiSuccess, {"writeByteI2C"}, ApiSuccess, {"readByteI2C"}},
        {0, true, false, ApiSuccess, {"writeByteI2C"}, ApiInvalidValue, {}},
        {0, true, true, ApiInvalidValue, {}, ApiInvalidValue, {}},
        {2, true, true, ApiSuccess, {}, ApiSuccess, {}},
        {3, true, true, ApiSuccess, {}, ApiSuccess, {}},
    };
    simulator.setResults("readByteI2C", {0x5A});
    // The reply is wider than a byte on purpose: of 0x1A5 the caller must get only the low eight
    // bits, 0xA5.
    driver.setReply(6, [](DriverRequestArgs& args) { args.payload.words[0] = 0x1A5; });
    driver.setReply(7, [](DriverRequestArgs& args) { args.payload.words[0] = 0x1A5; });
    for (const auto& row : rows) {
        DevSetBackendMode(row.mode);
        clearSent();
        EXPECT_EQ(DevWriteByteI2C(handle, 0x42, row.start, row.stop), row.writeStatus) << row.mode << row.start << row.stop;
        EXPECT_EQ(sent(row.mode), row.writeSent) << row.mode << row.start << row.stop;
        clearSent();
        uint8_t byte = 0xEE;
        EXPECT_EQ(DevReadByteI2C(handle, &byte, row.start, row.stop), row.readStatus);
        EXPECT_EQ(sent(row.mode), row.readSent);
        // A refused read leaves the 0xEE marker in place. An accepted one delivers the backend's
        // byte, or 0 in modes 2 and 3, where no backend supplies one.
        const uint8_t expected = row.readStatus != ApiSuccess ? 0xEE : row.mode == 1 ? 0xA5 : row.mode == 0 ? 0x5A : 0;
        EXPECT_EQ(byte, expected) << row.mode;
    }
    DevSetBackendMode(1);
    EXPECT_EQ(DevWriteByteI2C(handle, 0x42, true, false), ApiSuccess);
    EXPECT_EQ(lastRequest().word(8), 0x42u);
}

TEST_F(DeviceFunctions, BufferSelectorsOtherThanZeroAndOneSendNothing)
{
    // Both variables are shared by all the calls below and start non-zero, so the two checks at
    // the end catch a stray write as well as a premature clearing.
    uint32_t word = 11;
    uint64_t wide = 12;
    // The list mixes functions that take a handle with functions that take a board number. Each
    // lambda leaves only the selector open, so the loops can run all of them with the same bad
    // values.
    const std::function<uint32_t(int)> calls[] = {
        [&](int bs) { return devDmaBufferSize(handle, bs, &word); },
        [&](int bs) { return devDmaBufferInit(handle, bs, 1, 2, 3, 4); },
        [&](int bs) { return devDmaBufferGet(handle, bs, &wide, &word, &word, &word); },
        [&](int bs) { return DevDmaOpen(handle, bs); },
        [&](int bs) { return DevDmaClose(handle, bs); },
        [&](int bs) { return DevDmaStart(handle, bs); },
        [&](int bs) { return DevGetAvailSampleCount(0, bs, &word); },
        [&](int bs) { return DevWaitAvailSampleCount(0, bs, &word); },
        [&](int bs) { return DevSetFreeSampleCount(handle, bs, 1); },
        [&](int bs) { return DevGetCurrentStartPos(handle, bs, &wide); },
        [&](int bs) { return DevClearBufferError(handle, bs); },
        [&](int bs) { return DevGetBufferFreeMem(0, bs, &word); },
        [&](int bs) { return DevWaitBufferFreeMem(0, bs, &word); },
        [&](int bs) { return DevGetBufferCommitSamples(0, bs, 1); },
        [&](int bs) { return DevGetBoardFreeMem(0, bs, &word); },
        [&](int bs) { return DevGetBoardMemSize(0, bs, &word); },
    };
    for (const int mode : kAllModes) {
        DevSetBackendMode(mode);
        for (size_t i = 0; i < std::size(calls); ++i) {
            // One past the valid pair, one below it and one further off. Even mode 3, which
            // answers most calls with success, must refuse them, so the check cannot sit in a
            // backend.
            for (const int bs : {2, -1, 5}) {
                clearSent();
                EXPECT_EQ(calls[i](bs), ApiFailed) << "mode " << mode << " call " << i << " selector " << bs;
                EXPECT_TRUE(sent(mode).empty()) << "mode " << mode << " call " << i;
            }
        }
    }
    EXPECT_EQ(word, 11u);
    EXPECT_EQ(wide, 12u);
}

TEST_F(DeviceFunctions, BoardNumberFormsUseTheRecordsHandleAndOnlyTableNumbers)
{
    // Board 128 is the last record of the table. The lookup is bounded by the table's size and not
    // by the number of boards found, so its handle is used although the count is lower.
    table.record(128).DrvHandle = handle;
    DevSetBackendMode(1);
    driver.setReply(22, [](DriverRequestArgs& args) { args.payload.counters.value = 321; });
    uint32_t count = 0;
    EXPECT_EQ(DevGetAvailSampleCount(128, BS_BUFFER1, &count), ApiSuccess); // above the board count
    EXPECT_EQ(count, 321u);
    // The selector BS_BUFFER1 travels as the word at offset 8 of the request.
    EXPECT_EQ(lastRequest().word(8), 1u);
    // 129 is the first number past the table. All three must be refused before a record is read,
    // which the empty log confirms as far as the driver is concerned.
    for (const int boardNo : {-1, 129, 1 << 30}) {
        clearSent();
        EXPECT_EQ(DevGetAvailSampleCount(boardNo, BS_BUFFER0, &count), ApiFailed) << boardNo;
        EXPECT_TRUE(driver.log().empty());
    }
}

TEST_F(DeviceFunctions, BufferSizeIsClearedBeforeDispatch)
{
    for (const int mode : kAllModes) {
        DevSetBackendMode(mode);
        // No result has been prepared for any backend, so the 99 must give way to 0 in every mode,
        // including mode 3, where nothing runs that could write it.
        uint32_t size = 99;
        EXPECT_EQ(devDmaBufferSize(handle, BS_BUFFER0, &size), ApiSuccess);
        EXPECT_EQ(size, 0u) << mode;
    }
    // A backend that does answer overrides the cleared value.
    tirvo.setResults("dmaBufferSize", {4096});
    DevSetBackendMode(2);
    uint32_t size = 0;
    EXPECT_EQ(devDmaBufferSize(handle, BS_BUFFER1, &size), ApiSuccess);
    EXPECT_EQ(size, 4096u);
}

TEST_F(DeviceFunctions, AsyncReadLimitsTheFrameCount)
{
    // A maxCount of 0 means no limit; otherwise the smaller number is reported. With 12 frames
    // available, 0 gives 12 and 5 gives 5, while 3 available under a limit of 5 stay 3.
    const struct {
        uint32_t available;
        uint32_t maxCount;
        uint32_t reported;
    } rows[] = {{12, 0, 12}, {12, 5, 5}, {3, 5, 3}, {0, 5, 0}};
    for (const auto& row : rows) {
        driver.setReply(99, [&](DriverRequestArgs& args) {
            args.payload.frameWindow.firstIndex = 17;
            args.payload.frameWindow.count = row.available;
        });
        // Results are listed in the order of the outputs, first index and then count, to match the
        // window that the fake driver returns.
        simulator.setResults("asyncRead", {17, row.available});
        for (const int mode : {0, 1}) {
            DevSetBackendMode(mode);
            uint32_t start = 0;
            uint32_t count = 0;
            EXPECT_EQ(_async_read(handle, 2, &start, &count, row.maxCount), ApiSuccess);
            EXPECT_EQ(start, 17u);
            EXPECT_EQ(count, row.reported) << mode << " " << row.available << " " << row.maxCount;
        }
    }
    EXPECT_EQ(lastRequest().byte(8), 2); // the stream index

    // Neither backend has a window to offer, yet the call succeeds. The outputs must therefore
    // become an empty window at 0, or the caller would take the old 9 for frames to read.
    for (const int mode : {2, 3}) {
        DevSetBackendMode(mode);
        uint32_t start = 9;
        uint32_t count = 9;
        EXPECT_EQ(DevCanRead(handle, 0, &start, &count, 0), ApiSuccess);
        EXPECT_EQ(start, 0u);
        EXPECT_EQ(count, 0u);
    }

    // DevUartRead goes out as request 99 like _async_read, so the status set for 99 reaches it. On
    // an error start and count keep their old values, so a caller has to look at the status before
    // using them.
    DevSetBackendMode(1);
    driver.setStatus(99, ApiCanIntError);
    uint32_t start = 9;
    uint32_t count = 9;
    EXPECT_EQ(DevUartRead(handle, 0, &start, &count, 0), ApiCanIntError);
    EXPECT_EQ(start, 9u);
    EXPECT_EQ(count, 9u);
}

TEST_F(DeviceFunctions, AcqStartTimeOfTheSecondFamily)
{
    DevAcqStartTime record {5, 5};
    // The backend's second number is divided by 1000 on its way into the record: 1999 becomes 1.
    tirvo.setResults("acqGetStartTime", {123456789, 1999});
    DevSetBackendMode(2);
    EXPECT_EQ(DevAcqGetStartTime(handle, &record), ApiSuccess);
    EXPECT_EQ(record.start, 123456789);
    EXPECT_EQ(record.second, 1);

    // The result list holds unsigned values, so the negative number is passed as its 64-bit
    // pattern and must come back signed. Rounding down would have given -2 here.
    tirvo.setResults("acqGetStartTime", {7, static_cast<uint64_t>(-1999)});
    EXPECT_EQ(DevAcqGetStartTime(handle, &record), ApiSuccess);
    EXPECT_EQ(record.second, -1); // truncated toward zero

    // A failure in mode 2 wipes the record, so the values of the previous successful call cannot
    // be mistaken for new ones.
    tirvo.setAnswer("acqGetStartTime", ApiFailed);
    EXPECT_EQ(DevAcqGetStartTime(handle, &record), ApiFailed);
    EXPECT_EQ(record.start, 0);
    EXPECT_EQ(record.second, 0);

    record = {5, 5};
    // The other modes behave differently: they report success, send nothing and leave the record
    // as it was. Success alone therefore does not mean that a start time was delivered.
    for (const int mode : {0, 1, 3}) {
        DevSetBackendMode(mode);
        clearSent();
        EXPECT_EQ(DevAcqGetStartTime(handle, &record), ApiSuccess);
        EXPECT_EQ(record.start, 5);
        EXPECT_TRUE(sent(mode).empty());
    }
}

TEST_F(DeviceFunctions, DriverVersionText)
{
    // The 16 bytes are the 15 characters of the text and its terminating zero, which the
    // conversion to a string needs.
    driver.setReply(72, [](DriverRequestArgs& args) { std::memcpy(args.payload.text, "qorin-drv 4.2.1", 16); });
    std::string text = "old";
    DevSetBackendMode(1);
    EXPECT_EQ(DevGetDriverVersion(handle, text), ApiSuccess);
    EXPECT_EQ(text, "qorin-drv 4.2.1");
    // The text is emptied on an error, so the version from the call before does not linger. The
    // same holds in mode 0 below, where "old" becomes an empty text although the call succeeds.
    driver.setStatus(72, ApiFailed);
    EXPECT_EQ(DevGetDriverVersion(handle, text), ApiFailed);
    EXPECT_EQ(text, "");
    DevSetBackendMode(0);
    text = "old";
    EXPECT_EQ(DevGetDriverVersion(handle, text), ApiSuccess);
    EXPECT_EQ(text, "");
}

TEST_F(DeviceFunctions, OpenAndCloseByMode)
{
    DevSetBackendMode(1);
    driver.addNode(3);
    // The second argument makes a node that exists but cannot be opened, for the failing open
    // further down.
    driver.addNode(4, false);
    // 0x77 is a marker: it must be replaced by a successful open and kept by each failing one.
    void* opened = reinterpret_cast<void*>(0x77);
    EXPECT_EQ(DevDeviceOpen(3, "QorinPxi", &opened), ApiSuccess);
    EXPECT_EQ(opened, reinterpret_cast<void*>(static_cast<intptr_t>(FakeBoardDriver::fdOf(3))));
    EXPECT_STREQ(table.record(3).m_device_path, "/dev/qorin3");
    EXPECT_EQ(DevDeviceClose(opened), ApiSuccess);
    EXPECT_FALSE(driver.isOpen(FakeBoardDriver::fdOf(3)));

    opened = reinterpret_cast<void*>(0x77);
    EXPECT_EQ(DevDeviceOpen(4, nullptr, &opened), ApiInvalidDeviceInfo);
    EXPECT_EQ(opened, reinterpret_cast<void*>(0x77));
    EXPECT_STREQ(table.record(4).m_device_path, "/dev/qorin4"); // copied before the open
    // The two numbers just outside the table have no record that could hold a device path, and are
    // refused with a different status than a node that fails to open.
    for (const int deviceNo : {-1, 129}) {
        EXPECT_EQ(DevDeviceOpen(deviceNo, "QorinPxi", &opened), ApiFailed);
        EXPECT_EQ(opened, reinterpret_cast<void*>(0x77));
    }
    EXPECT_EQ(DevDeviceOpen(3, "QorinPxi", nullptr), ApiNullParam);
    // A handle of -1, the usual value of a descriptor that was never opened, can be closed without
    // an error.
    EXPECT_EQ(DevDeviceClose(reinterpret_cast<void*>(-1)), ApiSuccess);

    DevSetBackendMode(0);
    EXPECT_EQ(DevDeviceOpen(5, "QorinPxi", &opened), ApiSuccess);
    // The recorder answers with success but supplies no handle, so the marker stays.
    EXPECT_EQ(opened, reinterpret_cast<void*>(0x77));
    EXPECT_EQ(simulator.calls().back(), (RecordingDeviceBackend::Call {"deviceOpen", {5}}));

    // Without a backend, open and close report failure, unlike most other calls in this mode. The
    // fixture's descriptor is not closed by this and stays for the destructor.
    DevSetBackendMode(3);
    EXPECT_EQ(DevDeviceOpen(0, "QorinPxi", &opened), ApiFailed);
    EXPECT_EQ(DevDeviceClose(handle), ApiFailed);
}

TEST_F(DeviceFunctions, AModeOutsideTheBackendsDoesNothing)
{
    DevSetBackendMode(3);
    // The byte is cleared although no backend runs, whereas the register value further down keeps
    // its 5. The two reads differ in this, so callers should not count on a cleared output in
    // general.
    uint8_t byte = 0xEE;
    EXPECT_EQ(DevReadByteI2C(handle, &byte, false, false), ApiSuccess);
    EXPECT_EQ(byte, 0);
    EXPECT_EQ(DevGetDeviceFd(17), -1);
    uint32_t value = 5;
    EXPECT_EQ(DevRegisterRead(handle, 1, 0, &value), ApiSuccess);
    EXPECT_EQ(value, 5u);
    EXPECT_EQ(DevRegisterWrite(handle, 1, 0, 1), ApiSuccess);
    EXPECT_EQ(DevDmaOpen(handle, BS_BUFFER0), ApiSuccess);
    EXPECT_EQ(DevCanTxStart(handle, 0), ApiSuccess);
    // The handle belongs to an open node of the fake driver, so an empty log shows that the mode,
    // and not a bad handle, kept the calls away from it.
    EXPECT_TRUE(driver.log().empty());

    const struct {
        int mode;
        int fd;
    } fds[] = {{0, 0}, {1, 17}, {2, 17}};
    for (const auto& row : fds) {
        DevSetBackendMode(row.mode);
        EXPECT_EQ(DevGetDeviceFd(17), row.fd) << row.mode;
    }
}

TEST_F(DeviceFunctions, RegisterAccessInEveryMode)
{
    DevSetBackendMode(1);
    // The fake driver stores register contents, so the value written here is what the next two
    // reads see.
    EXPECT_EQ(DevRegisterWrite(handle, 1, 0x10, 0xA1B2C3D4), ApiSuccess);
    uint32_t value = 0;
    EXPECT_EQ(DevRegisterRead(handle, 1, 0x10, &value), ApiSuccess);
    EXPECT_EQ(value, 0xA1B2C3D4u);
    // Only the low byte of the value is written: 0x1234 leaves 0x34 in the register.
    EXPECT_EQ(DevRegisterWriteByte(handle, 1, 0x14, 0x1234), ApiSuccess);
    EXPECT_EQ(driver.bar(FakeBoardDriver::fdOf(0), 1, 0x14), 0x34u);
    uint8_t byte = 0;
    // The byte at the register's own offset is the lowest one, so 0xA1B2C3D4 yields 0xD4.
    EXPECT_EQ(DevRegisterReadByte(handle, 1, 0x10, &byte), ApiSuccess);
    EXPECT_EQ(byte, 0xD4);
    // The byte read goes out as request 11. With an error status set for it, the 7 must survive.
    driver.setStatus(11, ApiInvalidRegister);
    byte = 7;
    EXPECT_EQ(DevRegisterReadByte(handle, 1, 0x10, &byte), ApiInvalidRegister);
    EXPECT_EQ(byte, 7);

    simulator.setResults("registerRead", {0x55});
    tirvo.setResults("registerRead", {0x66});
    for (const int mode : {0, 2}) {
        DevSetBackendMode(mode);
        clearSent();
        EXPECT_EQ(DevRegisterWrite(handle, 2, 4, 9), ApiSuccess);
        EXPECT_EQ(DevRegisterRead(handle, 2, 4, &value), ApiSuccess);
        EXPECT_EQ(value, mode == 0 ? 0x55u : 0x66u);
        const auto& calls = mode == 0 ? simulator.calls() : tirvo.calls();
        // A fatal check, because the next line indexes the list. The backend must get the handle,
        // bar index, offset and value unchanged and in this order.
        ASSERT_EQ(calls.size(), 2u);
        EXPECT_EQ(calls[0].arguments, (std::vector<uint64_t> {reinterpret_cast<uintptr_t>(handle), 2, 4, 9}));
    }
}

TEST_F(DeviceFunctions, CanWriteRefusesChannelsAboveThreeAndLongFramesInEveryMode)
{
    BOARD_CAN_FRAME frame;
    frame.channel = 7;
    frame.identifier = 0x123;
    frame.dataLength = 2;
    // The frame is checked before the mode is looked at, so mode 3 refuses it too. Each round sets
    // channel and length again because the round before changed them, and each bad value is tried
    // alone: first channel 7 with a valid length, then length 9 on a valid channel.
    for (const int mode : kAllModes) {
        DevSetBackendMode(mode);
        clearSent();
        frame.channel = 7;
        frame.dataLength = 2;
        EXPECT_EQ(DevCanWrite(handle, 0, true, &frame), ApiInvalidChannelNo) << mode;
        frame.channel = 1;
        frame.dataLength = 9;
        EXPECT_EQ(DevCanWrite(handle, 0, true, &frame), ApiInvalidValue) << mode;
        EXPECT_TRUE(sent(mode).empty()) << mode;
        // The pointer is tested before any field is read.
        EXPECT_EQ(DevCanWrite(handle, 0, true, nullptr), ApiNullParam);
    }
}

TEST_F(DeviceFunctions, CanWriteBuildsTheTransmitFrame)
{
    BOARD_CAN_FRAME frame;
    frame.channel = 2;
    frame.identifier = 0x123;
    frame.dataLength = 8;
    frame.extended = 1;
    frame.errorFrame = 5; // any non-zero value
    std::memcpy(frame.data, "ABCDEFGH", 8);

    DevSetBackendMode(0);
    EXPECT_EQ(DevCanWrite(handle, 1, true, &frame), ApiSuccess);
    // The identifier word is 0x123 with two high bits added, one for the extended flag and one for
    // the error flag. The 5 in errorFrame adds just one bit, so it is treated as yes or no and not
    // shifted in as a number.
    EXPECT_EQ(simulator.calls().back().arguments,
              (std::vector<uint64_t> {reinterpret_cast<uintptr_t>(handle), 1, 0x60000123, 0x48000000, 1}));

    DevSetBackendMode(1);
    // In the request the two frame flags together give 3, and sendFlag adds 4, which makes 7.
    // Channel and length follow in one byte each, and the data starts at offset 19, which is not
    // aligned to a word and is compared as bytes for that reason.
    for (const bool sendFlag : {false, true}) {
        EXPECT_EQ(DevCanWrite(handle, 1, sendFlag, &frame), ApiSuccess);
        EXPECT_EQ(lastRequest().word(12), 0x123u);
        EXPECT_EQ(lastRequest().byte(16), sendFlag ? 7 : 3);
        EXPECT_EQ(lastRequest().byte(17), 2);
        EXPECT_EQ(lastRequest().byte(18), 8);
        EXPECT_EQ(std::memcmp(lastRequest().bytes.data() + 19, "ABCDEFGH", 8), 0);
    }
}

TEST_F(DeviceFunctions, CanChannelSettings)
{
    QorinCanChannelSettings settings;
    settings.listenOnly = 1;
    settings.loopback = 1;
    // 3 is the first value too large: it is refused in every mode before anything is sent, while
    // the 2 used further down passes.
    settings.syncCounter = 3;
    settings.cnf1 = 0x81;
    settings.cnf2 = 0xB2;
    settings.cnf3 = 0x05;
    for (const int mode : kAllModes) {
        DevSetBackendMode(mode);
        clearSent();
        EXPECT_EQ(DevSetPropPxiCan(handle, 0, 1, &settings), ApiCANBadCounter) << mode;
        EXPECT_TRUE(sent(mode).empty());
    }
    settings.syncCounter = -1; // compared as unsigned
    EXPECT_EQ(DevSetPropPxiCan(handle, 0, 1, &settings), ApiCANBadCounter);

    settings.syncCounter = 2;
    DevSetBackendMode(1);
    EXPECT_EQ(DevSetPropPxiCan(handle, 4, 3, &settings), ApiSuccess);
    // The first four bytes are the index 4 as a little-endian word, then come channel 3 and the
    // three cnf bytes. Loop-back is 1 in the settings but goes out as 0, because the board
    // driver's request carries it inverted.
    const uint8_t expected[] = {4, 0, 0, 0, 3, 0x81, 0xB2, 0x05, 1, 0, 2};
    for (size_t i = 0; i < sizeof expected; ++i)
        EXPECT_EQ(lastRequest().byte(8 + i), expected[i]) << i;

    DevSetBackendMode(0);
    // A status from the backend is handed to the caller as it is, and the arguments are recorded
    // all the same.
    simulator.setAnswer("setPropPxiCan", ApiUnsupportedFunction);
    EXPECT_EQ(DevSetPropPxiCan(handle, 4, 3, &settings), ApiUnsupportedFunction);
    const auto& arguments = simulator.calls().back().arguments;
    EXPECT_EQ(arguments[3], reinterpret_cast<uintptr_t>(&settings));
    // cnf2 and cnf1 share one argument, with cnf2 in the high byte: 0xB2 and 0x81 make 0xB281.
    EXPECT_EQ(arguments[4], 0xB281u);
    EXPECT_EQ(arguments[7], 1u); // the simulator gets loop-back as stored
}

TEST_F(DeviceFunctions, StreamMemoryDescription)
{
    std::vector<uint32_t> memory(8 * 1024);
    // The 8 counts 32-bit words, but the request carries bytes, so it is sent as 8 * 4 = 32. The
    // 1024 is sent unchanged.
    const DmaMemoryDescription description {memory.data(), 8, 1024};
    const auto address = reinterpret_cast<uintptr_t>(memory.data());
    DevSetBackendMode(1);
    EXPECT_EQ(devInitDma(handle, 2, &description), ApiSuccess);
    EXPECT_EQ(lastRequest().nr(), 92u);
    // The 64-bit address is split, low half first, because the request consists of 32-bit words.
    EXPECT_EQ(lastRequest().word(8), static_cast<uint32_t>(address));
    EXPECT_EQ(lastRequest().word(12), static_cast<uint32_t>(address >> 32));
    EXPECT_EQ(lastRequest().word(16), 32u);
    EXPECT_EQ(lastRequest().word(20), 1024u);
    EXPECT_EQ(lastRequest().word(24), 2u);
    // The transmit buffer uses the same request layout under another number, so a change to one
    // layout affects both.
    EXPECT_EQ(devInitTxBuffer(handle, 3, &description), ApiSuccess);
    EXPECT_EQ(lastRequest().nr(), 124u);
    EXPECT_EQ(lastRequest().word(24), 3u);

    DevSetBackendMode(0);
    EXPECT_EQ(devInitDma(handle, 2, &description), ApiSuccess);
    // The simulator gets the address in one piece, but the size already converted to bytes, as in
    // the driver's request.
    EXPECT_EQ(simulator.calls().back().arguments,
              (std::vector<uint64_t> {reinterpret_cast<uintptr_t>(handle), 2, address, 32, 1024}));
    EXPECT_EQ(devInitDma(handle, 2, nullptr), ApiNullParam);
}

TEST_F(DeviceFunctions, CanTransmitGroupChecksItsPointers)
{
    // The pointer check comes before the choice of backend, so mode 3 reports a null pointer as
    // well.
    for (const int mode : kAllModes) {
        DevSetBackendMode(mode);
        EXPECT_EQ(DevCanTxGetWritePtr(handle, 0, nullptr), ApiNullParam) << mode;
        EXPECT_EQ(DevCanTxGetFramesBuffAvail(handle, 0, nullptr), ApiNullParam) << mode;
    }
    DevSetBackendMode(2);
    tirvo.setAnswer("canTxGetWritePtr", ApiUnsupportedFunction);
    // Starts as some non-null value, so that the null after the refused call shows the output
    // being cleared.
    void* writePtr = handle;
    EXPECT_EQ(DevCanTxGetWritePtr(handle, 0, &writePtr), ApiUnsupportedFunction);
    EXPECT_EQ(writePtr, nullptr);

    DevSetBackendMode(1);
    driver.setReply(130, [](DriverRequestArgs& args) {
        // The pointer comes back in two halves, low word first: 0x7F shifted up by 32 bits and
        // joined with 0x89ABC000 gives 0x7F89ABC000.
        args.payload.words[0] = 0x89ABC000;
        args.payload.words[1] = 0x7F;
    });
    EXPECT_EQ(DevCanTxGetWritePtr(handle, 2, &writePtr), ApiSuccess);
    EXPECT_EQ(writePtr, reinterpret_cast<void*>(0x7F89ABC000));
    EXPECT_EQ(lastRequest().word(24), 2u);
}

TEST_F(DeviceFunctions, RequestsOfTheBoardDriverByFunction)
{
    DevSetBackendMode(1);
    uint64_t address = 0;
    uint32_t value = 0;
    // Each row names a call, the request number it must produce and one word of that request,
    // found by its byte offset. The buffer address 0x100000000 is chosen so that its low half is 0
    // and its high half 1, which makes the word at offset 12 prove the split. Numbers may repeat:
    // 94 and 95 serve both the CAN and the UART calls.
    const struct {
        std::function<uint32_t()> call;
        uint32_t nr;
        size_t offset; // of the word checked
        uint32_t word;
    } rows[] = {
        {[&] { return DevPciBoardReset(handle); }, 12, 4, 1},
        {[&] { return DevSelectI2C(handle, 9); }, 2, 8, 9},
        {[&] { return devDmaBufferInit(handle, 1, 0x100000000, 4, 8, 16); }, 13, 12, 1},
        {[&] { return devDmaBufferGet(handle, 1, &address, &value, &value, &value); }, 34, 28, 1},
        {[&] { return DevDmaOpen(handle, 1); }, 14, 8, 1},
        {[&] { return DevDmaClose(handle, 1); }, 15, 8, 1},
        {[&] { return DevDmaStart(handle, 0); }, 16, 8, 0},
        {[&] { return DevSetFreeSampleCount(handle, 1, 77); }, 23, 12, 77},
        {[&] { return DevGetCurrentStartPos(handle, 1, &address); }, 30, 8, 1},
        {[&] { return DevClearBufferError(handle, BS_BUFFER1); }, 71, 8, 1},
        {[&] { return DevClearBufferError(handle, BS_BUFFER0); }, 71, 8, 0},
        {[&] { return DevFinishAcqStop(handle); }, 27, 8, 0},
        {[&] { return DevSetPXICanNumberOfChannels(handle, 1, 4); }, 101, 8, 4},
        {[&] { return DevSetPXIUARTBackend(handle, 6); }, 102, 8, 6},
        {[&] { return DevOpenPxiCan(handle, 1); }, 94, 8, 1},
        {[&] { return DevClosePxiCan(handle, 1); }, 95, 8, 1},
        {[&] { return DevStartPxiCan(handle, 1, 3); }, 108, 12, 1},
        {[&] { return DevStopPxiCan(handle, 1, 3); }, 109, 8, 3},
        {[&] { return DevOpenDmaUart(handle, 5); }, 113, 8, 5},
        {[&] { return DevStartDmaUart(handle, 2); }, 94, 8, 2},
        {[&] { return DevStopDmaUart(handle, 2); }, 95, 8, 2},
        {[&] { return _async_set_free_sample_count(handle, 2, 40); }, 100, 8, 40},
        {[&] { return DevSetPollTimeMs(handle, 2, 25); }, 123, 12, 25},
        {[&] { return DevCanTxCommitFrames(handle, 1, 6); }, 129, 12, 6},
        {[&] { return DevCanTxStart(handle, 3); }, 126, 8, 3},
        {[&] { return DevCanTxStop(handle, 3); }, 127, 8, 3},
        {[&] { return DevCanTxGetFramesBuffAvail(handle, 3, &value); }, 128, 8, 3},
        {[&] { return DevSetRamPartition(handle, 1, 0x1000, 0x2000); }, 131, 16, 0x2000},
        {[&] { return DevGetBufferCommitSamples(0, 1, 9); }, 119, 12, 9},
    };
    // The last row passes a board number instead of a handle, so record 0 must hold the handle
    // before the rows run.
    table.record(0).DrvHandle = handle;
    for (const auto& row : rows) {
        driver.clearLog();
        EXPECT_EQ(row.call(), ApiSuccess) << row.nr;
        // The whole list is compared, so an extra request fails the row as surely as a wrong
        // number does. The check is fatal because the next line reads the last request.
        ASSERT_EQ(driver.requestNumbers(), std::vector<uint32_t> {row.nr});
        EXPECT_EQ(lastRequest().word(row.offset), row.word) << row.nr;
    }
    // These three report success in mode 1 without asking the driver for anything.
    for (const auto& call : {std::function<uint32_t()>([&] { return DevAcqStart(handle); }),
                             std::function<uint32_t()>([&] { return DevPrepareAcqStop(handle); }),
                             std::function<uint32_t()>([&] { return DevCloseDmaUart(handle); })}) {
        driver.clearLog();
        EXPECT_EQ(call(), ApiSuccess);
        EXPECT_TRUE(driver.log().empty());
    }
}

TEST_F(DeviceFunctions, BufferDescriptionAddressOnlyOnSuccess)
{
    DevSetBackendMode(1);
    driver.setReply(34, [](DriverRequestArgs& args) {
        // The first two values are the low and the high half of the address: 0x2 shifted up by 32
        // bits plus 0x1000 gives 0x200001000.
        args.payload.syncBuffer = {0x1000, 0x2, 64, 128, 4, 0};
    });
    uint64_t address = 0;
    uint32_t scan = 0;
    uint32_t block = 0;
    uint32_t blocks = 0;
    EXPECT_EQ(devDmaBufferGet(handle, 0, &address, &scan, &block, &blocks), ApiSuccess);
    EXPECT_EQ(address, 0x200001000u);
    EXPECT_EQ(scan, 64u);
    EXPECT_EQ(block, 128u);
    EXPECT_EQ(blocks, 4u);
    // The prepared reply stays installed, so an address is still on offer when the status turns to
    // an error. The caller's 1 must remain, so that a failed call never hands out a buffer
    // address.
    driver.setStatus(34, ApiDmaInProgress);
    address = 1;
    EXPECT_EQ(devDmaBufferGet(handle, 0, &address, &scan, &block, &blocks), ApiDmaInProgress);
    EXPECT_EQ(address, 1u);
    EXPECT_EQ(scan, 64u);
}

} // namespace device_functions_test
