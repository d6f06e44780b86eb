#pragma once

#include <linux/ioctl.h>

#include <cstddef>
#include <cstdint>

// Every version text the driver answers fills this many bytes.
constexpr size_t kVersionTextSize = 24;

// The 32-byte argument record of every board driver request (little-endian). The driver
// writes `status`; `dataType` tells it which payload layout follows. 64-bit values travel
// as two words, the low one first.
struct DriverRequestArgs {
    int32_t status;
    int32_t dataType;
    union Payload {
        uint8_t bytes[24];
        struct Register { // 2
            uint32_t barIndex;
            uint32_t offset;
            uint32_t value;
        } reg;
        struct SyncBuffer { // 3
            uint32_t addressLow;
            uint32_t addressHigh;
            uint32_t scanSize;
            uint32_t blockSize;
            uint32_t blockCount;
            int32_t bufferSelect;
        } syncBuffer;
        struct Counters { // 4
            int32_t bufferSelect;
            uint32_t value;
            uint32_t high;
        } counters;
        uint32_t words[6];           // 5: per request
        char text[kVersionTextSize]; // 10
        struct Flash {               // 12
            uint32_t addressLow;
            uint32_t addressHigh;
            uint32_t flashAddress;
            uint32_t length;
        } flash;
        struct CanChannel { // 13
            int32_t stream;
            uint8_t channel;
            uint8_t cnf12[2]; // unaligned: byte copies only
            uint8_t cnf3;
            uint8_t listenOnly;
            uint8_t loopback;
            uint8_t syncCounter;
        } canChannel;
        struct FrameWindow { // 14
            uint8_t stream;
            uint8_t unused[3];
            uint32_t addressLow;
            uint32_t addressHigh;
            uint32_t firstIndex;
            uint32_t count;
        } frameWindow;
        struct CanFrame { // 15
            int32_t stream;
            uint32_t identifier;
            uint8_t flags; // bit 0 extended, bit 1 error frame, bit 2 send
            uint8_t channel;
            uint8_t dataLength;
            uint8_t data[13];
        } canFrame;
        struct SyncControl { // 16
            int32_t bufferSelect;
        } syncControl;
        struct RamPartition { // 17
            int32_t values[3];
        } ramPartition;
    } payload;
};

enum DriverDataType : int32_t {
    kDataNone = 1,
    kDataRegister = 2,
    kDataSyncBuffer = 3,
    kDataCounters = 4,
    kDataGeneral = 5,
    kDataVersion = 10,
    kDataFlash = 12,
    kDataCanChannel = 13,
    kDataFrameWindow = 14,
    kDataCanFrame = 15,
    kDataSyncControl = 16,
    kDataRamPartition = 17,
};

static_assert(sizeof(DriverRequestArgs) == 32);
static_assert(offsetof(DriverRequestArgs, status) == 0);
static_assert(offsetof(DriverRequestArgs, dataType) == 4);
static_assert(offsetof(DriverRequestArgs, payload) == 8);
#define QN_AT(member, offset) static_assert(offsetof(DriverRequestArgs, payload.member) == (offset))
QN_AT(reg.barIndex, 8);
QN_AT(reg.offset, 12);
QN_AT(reg.value, 16);
QN_AT(syncBuffer.addressLow, 8);
QN_AT(syncBuffer.addressHigh, 12);
QN_AT(syncBuffer.scanSize, 16);
QN_AT(syncBuffer.blockSize, 20);
QN_AT(syncBuffer.blockCount, 24);
QN_AT(syncBuffer.bufferSelect, 28);
QN_AT(counters.bufferSelect, 8);
QN_AT(counters.value, 12);
QN_AT(counters.high, 16);
QN_AT(words, 8);
QN_AT(text, 8);
QN_AT(flash.addressLow, 8);
QN_AT(flash.addressHigh, 12);
QN_AT(flash.flashAddress, 16);
QN_AT(flash.length, 20);
QN_AT(canChannel.stream, 8);
QN_AT(canChannel.channel, 12);
QN_AT(canChannel.cnf12, 13);
QN_AT(canChannel.cnf3, 15);
QN_AT(canChannel.listenOnly, 16);
QN_AT(canChannel.loopback, 17);
QN_AT(canChannel.syncCounter, 18);
QN_AT(frameWindow.stream, 8);
QN_AT(frameWindow.addressLow, 12);
QN_AT(frameWindow.addressHigh, 16);
QN_AT(frameWindow.firstIndex, 20);
QN_AT(frameWindow.count, 24);
QN_AT(canFrame.stream, 8);
QN_AT(canFrame.identifier, 12);
QN_AT(canFrame.flags, 16);
QN_AT(canFrame.channel, 17);
QN_AT(canFrame.dataLength, 18);
QN_AT(canFrame.data, 19);
QN_AT(syncControl.bufferSelect, 8);
QN_AT(ramPartition.values, 8);
#undef QN_AT

// Request number nr goes out as _IOWR(0x9A, nr, 10): the size field is 10 for every
// request, whatever the record's size; the driver expects exactly that.
constexpr uint32_t driverRequestCode(uint32_t nr)
{
    return _IOC(_IOC_READ | _IOC_WRITE, 0x9A, nr, 10);
}
static_assert(driverRequestCode(11) == 0xC00A9A0B);
static_assert(driverRequestCode(131) == 0xC00A9A00 + 131);

constexpr uint32_t driverRequestNumber(uint32_t code)
{
    return code & 0xFF;
}
