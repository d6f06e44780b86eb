#pragma once

#include <cstddef>
#include <cstdint>

// The five words of a CAN-FD bit timing; its text form is the CAN bit-timing parameters
// document (PropertyXML/can_bit_timing.h).
struct CANBitTimingRecord {
    float SamplePoint = 0.0F;
    int32_t Prescaler = 0;
    int32_t BTL = 0;
    int32_t TSeg1 = 0;
    int32_t TSeg2 = 0;

    bool operator==(const CANBitTimingRecord&) const = default;
};

// One CAN frame of the exported CAN functions (48 bytes apart in an array).
struct BOARD_CAN_FRAME {
    uint8_t channel = 0; // 0..3
    uint32_t identifier = 0;
    uint32_t dataLength = 0; // 0..8
    uint8_t data[8] = {};
    uint32_t extended = 0;
    uint32_t errorFrame = 0;
    uint32_t timeStampWord = 0;
    uint32_t controlLow24 = 0;
    uint64_t timeStamp = 0;
};
static_assert(sizeof(BOARD_CAN_FRAME) == 48);

// One frame of KaLoReadCANEx and KaLoWriteCANEx. Flags: bit 0 remote, bit 1 CAN-FD, bit 2 bit-rate
// switch, bit 3 error-state indicator.
struct BOARD_CAN_FD_FRAME {
    uint32_t channel = 0;
    uint32_t identifier = 0;
    uint32_t dataLength = 0; // 0..64
    uint32_t extended = 0;
    uint32_t flags = 0;
    uint32_t timeStampLow = 0;
    uint8_t reserved[8] = {};
    int64_t timeStamp = 0; // 100 ns ticks
    uint8_t data[64] = {};
};
static_assert(sizeof(BOARD_CAN_FD_FRAME) == 104);
static_assert(offsetof(BOARD_CAN_FD_FRAME, timeStamp) == 32 && offsetof(BOARD_CAN_FD_FRAME, data) == 40);

// One frame of KaLoReadCANNg and of the node's CAN stream.
struct BOARD_CAN_FD_FRAME_NG {
    uint8_t source = 0; // 1 from the CAN-FD backend
    uint8_t channel = 0;
    uint8_t reserved[2] = {};
    uint32_t identifier = 0;
    uint32_t dataLength = 0; // 0..64
    uint32_t extended = 0;
    uint32_t flags = 0;
    uint32_t controlLow24 = 0;
    int64_t seconds = 0;
    uint32_t nanoseconds = 0;
    uint8_t data[64] = {};
    uint8_t tail[4] = {};
};
static_assert(sizeof(BOARD_CAN_FD_FRAME_NG) == 104);
static_assert(offsetof(BOARD_CAN_FD_FRAME_NG, identifier) == 4 && offsetof(BOARD_CAN_FD_FRAME_NG, seconds) == 24 &&
              offsetof(BOARD_CAN_FD_FRAME_NG, nanoseconds) == 32 && offsetof(BOARD_CAN_FD_FRAME_NG, data) == 36);

// The settings of one CAN channel as the board CAN backend builds them from the channel's
// stored properties; CNF1..CNF3 are the MCP2515 bit-timing registers.
struct QorinCanChannelSettings {
    uint8_t reserved = 0;
    uint8_t used = 0;
    uint32_t baudRate = 0;
    uint8_t listenOnly = 0;
    uint8_t loopback = 0;
    int32_t termination = 0;
    int32_t phyLayer = 0;
    int32_t syncCounter = 0; // 0..2
    int32_t further = 0;
    uint8_t cnf1 = 0;
    uint8_t cnf2 = 0;
    uint8_t cnf3 = 0;
    int32_t baudRateWord = 0;
};

// The classic CAN channel record the CAN parameter update hands to a board's CAN backend.
using CanChannelSetup = QorinCanChannelSettings;

// The CAN-FD channel record the CAN-FD parameter update hands to a board's CAN backend.
struct tagBOARD_CAN_FD_PARAM {
    uint8_t used = 0;
    uint32_t nominalBitRate = 0;
    uint32_t dataBitRate = 0;
    uint8_t listenOnly = 0;
    uint8_t loopback = 0;
    uint8_t writeFrameRetransmit = 0;
    uint32_t termination = 0;
    uint32_t phyLayer = 0;
    uint32_t syncCounter = 0;
    float nominalSamplePoint = 0.0F;
    uint8_t nominalSjw = 0;
    uint8_t nominalTSeg1 = 0;
    uint8_t nominalTSeg2 = 0;
    uint32_t nominalPrescaler = 0;
    float dataSamplePoint = 0.0F;
    uint8_t dataSjw = 0;
    uint8_t dataTSeg1 = 0;
    uint8_t dataTSeg2 = 0;
    uint32_t dataPrescaler = 0;
    uint8_t txSelfAcknowledge = 0;
};

// What the driver and the simulator take of a channel's settings.
struct CanChannelConfig {
    uint16_t cnf12 = 0; // CNF1 in the low, CNF2 in the high byte
    uint8_t cnf3 = 0;
    uint8_t listenOnly = 0;
    uint8_t loopback = 0;
    uint32_t syncCounter = 0;
};

// The start of an acquisition as the second family reports it.
struct DevAcqStartTime {
    int64_t start = 0;
    int64_t second = 0;
};

// The memory of an asynchronous stream: `count` 32-bit elements per block (one frame record),
// `blocks` blocks.
struct DmaMemoryDescription {
    void* memory = nullptr;
    uint32_t count = 0;
    uint32_t blocks = 0;
};
