/*
 * Stands in for the device functions: the overrides pass the call to the recording base class and
 * then answer from fields that a test sets directly. FdBackendTest joins such a board to a
 * one-device table and a real backend; a test calls open() first and then start(c) for a channel.
 * The ring and transmit pointers stay null until the backend hands over its buffers through
 * initDma and initTxBuffer, so receive() and transmitted() must come after that.
 */
#pragma once

// A CAN-FD board as the CAN-FD backend sees it through the device functions: BAR 1 registers
// by address, the transceivers' identification bytes behind their raw access registers, a
// receive ring the test fills, and transmit rings whose free room and write position the test
// sets. Sleeps are recorded, not slept.

#include "qorin_api/low_level_api/device_functions.h"
#include "qorin_api/low_level_api/device_table.h"
#include "qorin_api/low_level_api/driver_status.h"
#include "qorin_api/testing/fake_sleep_context.h"
#include "qorin_api/testing/recording_device_backend.h"
#include "qorin_api/testing/scoped_device_table.h"
#include "qorin_api/top_level_api/can/can_backend_qorin_fd.h"
#include "qorin_api/top_level_api/can/can_fd_raw_frame.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace fd_test {

using can::qorin_can_fd::CanFdRawFrame;

class FdBoard : public qn_testing::RecordingDeviceBackend {
public:
    // Channel 0's raw access register, the same address as transceiver(0, 0x10); the next channels
    // follow 32 bytes apart.
    static constexpr uint32_t kRawAccessBase = 0x6310;

    FdBoard() : RecordingDeviceBackend(0) {}

    uint32_t registerRead(void* h, uint32_t bar, uint32_t offset, uint32_t* data) override
    {
        // The base call is there for its record; the status comes from the checks below.
        RecordingDeviceBackend::registerRead(h, bar, offset, data);
        if (bar != 1 || failingReads.count(offset) != 0)
            return ApiFailed;
        *data = registers[offset];
        return ApiSuccess;
    }
    uint32_t registerWrite(void* h, uint32_t bar, uint32_t offset, uint32_t value) override
    {
        RecordingDeviceBackend::registerWrite(h, bar, offset, value);
        // A refused write reaches neither `writes` nor the register map, though the base class has
        // been told of it.
        if (bar != 1 || failingWrites.count(offset) != 0)
            return ApiFailed;
        // Kept as the backend sent it, before the replacements below change what is read back.
        writes.push_back({offset, value});
        // A raw transceiver access delivers the addressed byte at once, unless the
        // transceiver hangs.
        if (offset >= kRawAccessBase && offset < kRawAccessBase + 4 * 32 && (offset - kRawAccessBase) % 32 == 0 &&
            (value & 0x10000) != 0 && !transceiverHangs) {
            // The address is in bits 9 to 15. Writing 0x10400 asks for byte 2, 'A' or 0x41, and
            // the register then reads 0x441: request bit 16 is cleared and the low byte filled.
            // With a hanging transceiver the bit stays set.
            const uint32_t address = value >> 9 & 0x7F;
            value = (value & ~0x100FFU) | (address < identity.size() ? static_cast<uint8_t>(identity[address]) : 0);
        }
        // A core reset leaves what the test says the core reads back then.
        const auto reset = resetImage.find(offset);
        // Only a write of 1 brings in the reset image; another value at the same offset is stored
        // as it is.
        registers[offset] = value == 1 && reset != resetImage.end() ? reset->second : value;
        return ApiSuccess;
    }
    uint32_t initDma(void* h, int stream, uint64_t address, uint32_t blockBytes, uint32_t blocks) override
    {
        // The address is a pointer of this process, so the test writes straight into the memory
        // that the backend reads.
        ring = reinterpret_cast<CanFdRawFrame*>(static_cast<uintptr_t>(address));
        ringFrames = blocks;
        return RecordingDeviceBackend::initDma(h, stream, address, blockBytes, blocks);
    }
    uint32_t initTxBuffer(void* h, int channel, uint64_t address, uint32_t blockBytes, uint32_t blocks) override
    {
        transmit.at(static_cast<size_t>(channel)) = reinterpret_cast<uint8_t*>(static_cast<uintptr_t>(address));
        return RecordingDeviceBackend::initTxBuffer(h, channel, address, blockBytes, blocks);
    }
    uint32_t asyncRead(void* h, int stream, uint32_t* start, uint32_t* count) override
    {
        // The announced frames are not used up by a read: the same start and count come back until
        // the test changes them. They are filled in even when readStatus is a failure.
        RecordingDeviceBackend::asyncRead(h, stream, start, count);
        *start = pendingStart;
        *count = pending;
        return readStatus;
    }
    uint32_t asyncSetFreeSampleCount(void* h, int stream, uint32_t count) override
    {
        released.push_back(count);
        return RecordingDeviceBackend::asyncSetFreeSampleCount(h, stream, count);
    }
    uint32_t canTxGetFramesBuffAvail(void* h, int channel, uint32_t* frames) override
    {
        // A channel that the test has not set has no free room, because the map supplies zero.
        RecordingDeviceBackend::canTxGetFramesBuffAvail(h, channel, frames);
        *frames = freeFrames[channel];
        return ApiSuccess;
    }
    uint32_t canTxGetWritePtr(void* h, int channel, void** writePtr) override
    {
        // Slots are 80 bytes apart. A commit does not move the position, so a test that writes
        // twice sets writeFrame itself.
        RecordingDeviceBackend::canTxGetWritePtr(h, channel, writePtr);
        *writePtr = transmit.at(static_cast<size_t>(channel)) + 80 * writeFrame[channel];
        return ApiSuccess;
    }
    uint32_t canTxCommitFrames(void* h, int channel, int count) override
    {
        committed.push_back({channel, count});
        return RecordingDeviceBackend::canTxCommitFrames(h, channel, count);
    }

    // Puts received frames into the ring from `start` on and announces them.
    void receive(uint32_t start, const std::vector<CanFdRawFrame>& frames)
    {
        // There is no wrap here: start plus the number of frames must stay within ringFrames. A
        // second call replaces the earlier announcement.
        for (size_t i = 0; i < frames.size(); ++i)
            ring[start + i] = frames[i];
        pendingStart = start;
        pending = static_cast<uint32_t>(frames.size());
    }
    CanFdRawFrame transmitted(int channel, uint32_t frame) const
    {
        CanFdRawFrame out;
        std::memcpy(&out, transmit.at(static_cast<size_t>(channel)) + 80 * frame, sizeof out);
        return out;
    }
    // Values keep the order in which they were written, so a test can check a register sequence.
    std::vector<uint32_t> writesTo(uint32_t offset) const
    {
        std::vector<uint32_t> values;
        for (const auto& [at, value] : writes) {
            if (at == offset)
                values.push_back(value);
        }
        return values;
    }

    std::map<uint32_t, uint32_t> registers;
    // Keyed by the offset that takes the reset; without an entry the register simply reads back 1.
    std::map<uint32_t, uint32_t> resetImage;
    std::set<uint32_t> failingReads;
    std::set<uint32_t> failingWrites;
    std::vector<std::pair<uint32_t, uint32_t>> writes;
    // One character per address; addresses past the end read as 0.
    std::string identity = "TCAN1469";
    bool transceiverHangs = false;
    // Points into a buffer owned elsewhere and is valid only as long as that buffer is.
    CanFdRawFrame* ring = nullptr;
    uint32_t ringFrames = 0;
    uint32_t pendingStart = 0;
    uint32_t pending = 0;
    uint32_t readStatus = ApiSuccess;
    std::vector<uint32_t> released;
    std::array<uint8_t*, 4> transmit {};
    std::map<int, uint32_t> freeFrames;
    std::map<int, uint32_t> writeFrame;
    std::vector<std::pair<int, int>> committed;
};

// Board 0 with its CAN-FD channel records, the fake driver in mode 0 and an open backend.
class FdBackendTest : public ::testing::Test {
protected:
    // The mode is global to the process, so it is saved here and put back by the destructor for
    // the tests that follow.
    FdBackendTest() : previousMode_(DevGetBackendMode())
    {
        DevSetBackendMode(0);
        deviceTable().count = 1;
        record().DrvHandle = reinterpret_cast<void*>(0x1);
    }
    ~FdBackendTest() override { DevSetBackendMode(previousMode_); }

    QorinDeviceRecord& record() { return table.record(0); }
    QorinCanFdChannelProps& channel(int c) { return record().m_canfd_channels.at(static_cast<size_t>(c)); }
    // Cores are 0x1000 apart: core(2, 0x2C) is 0x902C.
    static uint32_t core(int c, uint32_t offset) { return 0x7000 + 0x1000 * static_cast<uint32_t>(c) + offset; }
    // transceiver(1, 0x10) is 0x6330, channel 1's raw access register.
    static uint32_t transceiver(int c, uint32_t offset) { return 0x6300 + 32 * static_cast<uint32_t>(c) + offset; }
    void open()
    {
        backend.allocateDmaBuffer(64);
        // A failed ASSERT leaves only this helper, not the test that called it; the same holds in
        // start().
        ASSERT_EQ(backend.openChannel(), 0);
    }
    // A started channel whose core is ready.
    void start(int c)
    {
        // Must be set before the start, since a register nobody wrote reads as 0 and the core
        // would not look ready.
        board.registers[core(c, 0x2C)] = 1U << 16;
        ASSERT_EQ(backend.startChannel(c), 0);
    }

    // The table, board and sleeps are declared before the backend, so they are built first and
    // still exist while it is destroyed.
    qn_testing::ScopedDeviceTable table;
    FdBoard board;
    qn_testing::FakeSleepContext sleeps;
    can::CANBackendQorinFD backend {{[this] { return &table.record(0); }, [] { return reinterpret_cast<void*>(0x1); }, 0}};

private:
    int previousMode_;
};

} // namespace fd_test
