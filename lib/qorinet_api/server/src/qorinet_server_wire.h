#pragma once

// Wire layouts of the CAN and UART write requests and the library records they become. The
// library's public header only declares its records, so their layouts are written down here
// and checked field by field; the server hands them over as the declared pointer types.

#include "hxcor_api.h"

#include <cstddef>
#include <cstdint>

namespace qorinet_api::wire {

#pragma pack(push, 1)
// One CAN frame of commands 87, 91 and 92, 112 bytes apart.
struct CanWireFrame {
    uint8_t channel;
    uint8_t unused1[3];
    uint32_t word1;
    uint32_t word2;
    uint8_t classicData[8];
    uint32_t word3;
    uint32_t word4;
    uint32_t word5;
    uint32_t word6;
    uint64_t wide;
    uint8_t fdData[64];
    uint8_t unused2[4];
};

// One UART item of command 103, 16 bytes apart.
struct UartWireItem {
    uint32_t field;
    uint8_t byte;
    uint8_t unused[3];
    uint32_t first;
    uint32_t second;
};
#pragma pack(pop)

static_assert(sizeof(CanWireFrame) == 112);
static_assert(offsetof(CanWireFrame, channel) == 0);
static_assert(offsetof(CanWireFrame, word1) == 4);
static_assert(offsetof(CanWireFrame, word2) == 8);
static_assert(offsetof(CanWireFrame, classicData) == 12);
static_assert(offsetof(CanWireFrame, word3) == 20);
static_assert(offsetof(CanWireFrame, word4) == 24);
static_assert(offsetof(CanWireFrame, word5) == 28);
static_assert(offsetof(CanWireFrame, word6) == 32);
static_assert(offsetof(CanWireFrame, wide) == 36);
static_assert(offsetof(CanWireFrame, fdData) == 44);
static_assert(offsetof(CanWireFrame, unused2) == 108);

static_assert(sizeof(UartWireItem) == 16);
static_assert(offsetof(UartWireItem, field) == 0);
static_assert(offsetof(UartWireItem, byte) == 4);
static_assert(offsetof(UartWireItem, first) == 8);
static_assert(offsetof(UartWireItem, second) == 12);

// The library's BOARD_CAN_FRAME, 48 bytes.
struct CanRecord {
    uint8_t channel = 0;
    uint32_t word1 = 0;
    uint32_t word2 = 0;
    uint8_t data[8] = {};
    uint32_t word3 = 0;
    uint32_t word4 = 0;
    uint32_t word5 = 0;
    uint32_t word6 = 0;
    uint64_t wide = 0;
};
static_assert(sizeof(CanRecord) == 48);
static_assert(offsetof(CanRecord, word1) == 4);
static_assert(offsetof(CanRecord, word2) == 8);
static_assert(offsetof(CanRecord, data) == 12);
static_assert(offsetof(CanRecord, word3) == 20);
static_assert(offsetof(CanRecord, word6) == 32);
static_assert(offsetof(CanRecord, wide) == 40);

// The library's BOARD_CAN_FD_FRAME, 104 bytes.
struct CanFdRecord {
    uint8_t channel = 0;
    uint32_t word1 = 0;
    uint32_t word2 = 0;
    uint32_t word3 = 0;
    uint32_t word4 = 0;
    uint32_t word5 = 0;
    uint32_t word6 = 0;
    uint64_t wide = 0;
    uint8_t data[64] = {};
};
static_assert(sizeof(CanFdRecord) == 104);
static_assert(offsetof(CanFdRecord, word1) == 4);
static_assert(offsetof(CanFdRecord, word6) == 24);
static_assert(offsetof(CanFdRecord, wide) == 32);
static_assert(offsetof(CanFdRecord, data) == 40);

// The library's BOARD_UART_FRAME, 24 bytes.
struct UartRecord {
    uint8_t byte = 0;
    uint32_t field = 0;
    uint64_t first = 0;
    uint64_t second = 0;
};
static_assert(sizeof(UartRecord) == 24);
static_assert(offsetof(UartRecord, field) == 4);
static_assert(offsetof(UartRecord, first) == 8);
static_assert(offsetof(UartRecord, second) == 16);

inline constexpr size_t kWriteHeaderBytes = 8;

// Which data field of the wire frame a CAN-FD record takes.
enum class FdData { Classic, Fd };

// The wire records start at any offset: read them through a copy.
CanRecord toCanRecord(const uint8_t* wireFrame);
CanFdRecord toCanFdRecord(const uint8_t* wireFrame, FdData data);
UartRecord toUartRecord(const uint8_t* wireItem);

// The number of records a write request of `length` payload bytes announces, or -1 when the
// count is negative or more than the payload holds.
int32_t checkedWriteCount(const uint8_t* payload, uint32_t length, size_t recordBytes);

} // namespace qorinet_api::wire
