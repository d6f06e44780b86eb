/*
 * Stands in front of one mode's device backend for the length of a scope, logs the traffic that
 * passes, and can make that traffic again from the log. Device calls made meanwhile land in the
 * recorder's lists and go on to the wrapped backend, which the destructor puts back. The
 * benchmarks copy accesses out, let the recorder end and hand the copy to replayAccesses, so the
 * replay neither pays for logging nor is logged. The counting functions read the same list to size
 * its I2C share. A log holds raw device handles, so replay it only while those devices are still
 * open.
 */
#pragma once

// A device backend that passes every operation on to the backend it wraps and keeps the
// register writes, so a benchmark can replay exactly the writes a command made; it also keeps
// every register and I2C access in order, for replaying a command's whole traffic.

#include "qorin_api/low_level_api/device_backend.h"
#include "qorin_api/low_level_api/device_functions.h"

#include <benchmark/benchmark.h>

#include <cstddef>
#include <cstdint>
#include <vector>

namespace qn_bench {

// The arguments of one write, without its result code. Inside DeviceAccess an enumerator of the
// same name hides this type, but the recorder's writes list means this struct.
struct RegisterWrite {
    void* handle;
    uint32_t bar;
    uint32_t offset;
    uint32_t value;
};

// One register or I2C access of the device layer.
struct DeviceAccess {
    // The kind decides which fields carry something: the I2C kinds leave bar and offset 0, and
    // both read kinds leave value 0 because what came back is not kept.
    enum Kind { RegisterRead, RegisterWrite, I2cSelect, I2cWrite, I2cRead } kind;
    void* handle;
    uint32_t bar;
    uint32_t offset;
    uint32_t value; // the register value, the I2C channel or the byte written
    // Set only for a byte written in the startNoStop form; a byte read is always recorded with
    // false.
    bool start;
    // Set for a byte written or read in the noStartStop form. Any other form of read, and any
    // write form but the two named, leaves both flags false.
    bool stop;
};

// The constructor must look up inner_ before it installs the recorder: the other way round the
// lookup would find the recorder itself and every forwarded call would recurse. Recorders of one
// mode can nest, each wrapping the one before, but must end in reverse order, since each
// destructor reinstalls the backend its own constructor found.
class WriteRecordingBackend final : public IfDeviceBackend {
public:
    // Wraps the backend of `mode` and takes its place while it exists.
    explicit WriteRecordingBackend(int mode) : mode_(mode), inner_(deviceBackend(mode)) { setDeviceBackend(mode, this); }
    // Without this the mode would go on pointing at a destroyed object.
    ~WriteRecordingBackend() override { setDeviceBackend(mode_, &inner_); }
    // A copy's destructor would put the inner backend back while the original is still recording.
    WriteRecordingBackend(const WriteRecordingBackend&) = delete;
    WriteRecordingBackend& operator=(const WriteRecordingBackend&) = delete;

    // Neither list is emptied during the recorder's life. A register write enters both, the other
    // kinds only accesses: write, read, write leaves 2 entries here and 3 there.
    std::vector<RegisterWrite> writes;
    std::vector<DeviceAccess> accesses;

    uint32_t registerWrite(void* handle, uint32_t bar, uint32_t offset, uint32_t value) override
    {
        // Logged before the call goes on, so a write that fails is in the log too and is tried
        // again by a replay.
        writes.push_back({handle, bar, offset, value});
        accesses.push_back({DeviceAccess::RegisterWrite, handle, bar, offset, value, false, false});
        return inner_.registerWrite(handle, bar, offset, value);
    }
    uint32_t registerRead(void* a0, uint32_t a1, uint32_t a2, uint32_t* a3) override
    {
        // The caller's result pointer is not kept, as it may be gone by the time of a replay,
        // which reads into a variable of its own.
        accesses.push_back({DeviceAccess::RegisterRead, a0, a1, a2, 0, false, false});
        return inner_.registerRead(a0, a1, a2, a3);
    }
    uint32_t selectI2C(void* a0, int a1) override
    {
        // The channel travels in the unsigned value field and is cast back to int by the replay.
        accesses.push_back({DeviceAccess::I2cSelect, a0, 0, 0, static_cast<uint32_t>(a1), false, false});
        return inner_.selectI2C(a0, a1);
    }
    uint32_t writeByteI2C(void* a0, uint8_t a1, I2cWriteForm a2) override
    {
        // The form is flattened into the two flags the replay passes on: byte 0x3C in the
        // startNoStop form becomes value 0x3C, start true, stop false.
        accesses.push_back({DeviceAccess::I2cWrite, a0, 0, 0, a1, a2 == I2cWriteForm::startNoStop,
                            a2 == I2cWriteForm::noStartStop});
        return inner_.writeByteI2C(a0, a1, a2);
    }
    uint32_t readByteI2C(void* a0, uint8_t* a1, I2cReadForm a2) override
    {
        accesses.push_back({DeviceAccess::I2cRead, a0, 0, 0, 0, false, a2 == I2cReadForm::noStartStop});
        return inner_.readByteI2C(a0, a1, a2);
    }
    // From here on operations are forwarded without a trace, so replaying a command that also uses
    // DMA, CAN or UART calls repeats only its register and I2C part. An operation added to the
    // interface needs its forward here as well, or it would not reach the wrapped backend.
    uint32_t deviceOpen(int a0, void** a1, char (&a2)[kOpenErrorTextSize]) override { return inner_.deviceOpen(a0, a1, a2); }
    uint32_t deviceClose(void* a0) override { return inner_.deviceClose(a0); }
    int deviceFd(int a0) const override { return inner_.deviceFd(a0); }
    uint32_t pciBoardReset(void* a0) override { return inner_.pciBoardReset(a0); }
    uint32_t getDriverVersion(void* a0, char* a1, size_t a2) override { return inner_.getDriverVersion(a0, a1, a2); }
    bool hasI2cMaster() const override { return inner_.hasI2cMaster(); }
    uint32_t dmaBufferSize(void* a0, int a1, uint32_t* a2) override { return inner_.dmaBufferSize(a0, a1, a2); }
    uint32_t dmaBufferInit(void* a0, int a1, uint64_t a2, uint32_t a3, uint32_t a4, uint32_t a5) override { return inner_.dmaBufferInit(a0, a1, a2, a3, a4, a5); }
    uint32_t dmaBufferGet(void* a0, int a1, uint64_t* a2, uint32_t* a3, uint32_t* a4, uint32_t* a5) override { return inner_.dmaBufferGet(a0, a1, a2, a3, a4, a5); }
    uint32_t dmaOpen(void* a0, int a1) override { return inner_.dmaOpen(a0, a1); }
    uint32_t dmaClose(void* a0, int a1) override { return inner_.dmaClose(a0, a1); }
    uint32_t dmaStart(void* a0, int a1) override { return inner_.dmaStart(a0, a1); }
    uint32_t getAvailSampleCount(void* a0, int a1, uint32_t* a2) override { return inner_.getAvailSampleCount(a0, a1, a2); }
    uint32_t waitAvailSampleCount(void* a0, int a1, uint32_t* a2) override { return inner_.waitAvailSampleCount(a0, a1, a2); }
    uint32_t setFreeSampleCount(void* a0, int a1, uint32_t a2) override { return inner_.setFreeSampleCount(a0, a1, a2); }
    uint32_t getCurrentStartPos(void* a0, int a1, uint64_t* a2) override { return inner_.getCurrentStartPos(a0, a1, a2); }
    uint32_t clearBufferError(void* a0, int a1) override { return inner_.clearBufferError(a0, a1); }
    uint32_t getBufferFreeMem(void* a0, int a1, uint32_t* a2) override { return inner_.getBufferFreeMem(a0, a1, a2); }
    uint32_t waitBufferFreeMem(void* a0, int a1, uint32_t* a2) override { return inner_.waitBufferFreeMem(a0, a1, a2); }
    uint32_t getBufferCommitSamples(void* a0, int a1, uint32_t a2) override { return inner_.getBufferCommitSamples(a0, a1, a2); }
    uint32_t getBoardFreeMem(void* a0, int a1, uint32_t* a2) override { return inner_.getBoardFreeMem(a0, a1, a2); }
    uint32_t getBoardMemSize(void* a0, int a1, uint32_t* a2) override { return inner_.getBoardMemSize(a0, a1, a2); }
    uint32_t acqStart(void* a0) override { return inner_.acqStart(a0); }
    uint32_t prepareAcqStop(void* a0) override { return inner_.prepareAcqStop(a0); }
    uint32_t finishAcqStop(void* a0) override { return inner_.finishAcqStop(a0); }
    std::optional<uint32_t> acqGetStartTime(void* a0, int64_t* a1, int64_t* a2) override { return inner_.acqGetStartTime(a0, a1, a2); }
    uint32_t initDma(void* a0, int a1, uint64_t a2, uint32_t a3, uint32_t a4) override { return inner_.initDma(a0, a1, a2, a3, a4); }
    uint32_t initTxBuffer(void* a0, int a1, uint64_t a2, uint32_t a3, uint32_t a4) override { return inner_.initTxBuffer(a0, a1, a2, a3, a4); }
    uint32_t setPXICanNumberOfChannels(void* a0, int a1, int a2) override { return inner_.setPXICanNumberOfChannels(a0, a1, a2); }
    uint32_t setPXIUARTBackend(void* a0, int a1) override { return inner_.setPXIUARTBackend(a0, a1); }
    uint32_t openPxiCan(void* a0, int a1) override { return inner_.openPxiCan(a0, a1); }
    uint32_t closePxiCan(void* a0, int a1) override { return inner_.closePxiCan(a0, a1); }
    uint32_t startPxiCan(void* a0, int a1, int a2) override { return inner_.startPxiCan(a0, a1, a2); }
    uint32_t stopPxiCan(void* a0, int a1, int a2) override { return inner_.stopPxiCan(a0, a1, a2); }
    uint32_t setPropPxiCan(void* a0, int a1, int a2, const QorinCanChannelSettings& a3, const CanChannelConfig& a4) override { return inner_.setPropPxiCan(a0, a1, a2, a3, a4); }
    uint32_t canWrite(void* a0, int a1, const CanTxFrame& a2) override { return inner_.canWrite(a0, a1, a2); }
    uint32_t openDmaUart(void* a0, int a1) override { return inner_.openDmaUart(a0, a1); }
    uint32_t startDmaUart(void* a0, int a1) override { return inner_.startDmaUart(a0, a1); }
    uint32_t stopDmaUart(void* a0, int a1) override { return inner_.stopDmaUart(a0, a1); }
    uint32_t asyncRead(void* a0, int a1, uint32_t* a2, uint32_t* a3) override { return inner_.asyncRead(a0, a1, a2, a3); }
    uint32_t asyncSetFreeSampleCount(void* a0, int a1, uint32_t a2) override { return inner_.asyncSetFreeSampleCount(a0, a1, a2); }
    uint32_t setPollTimeMs(void* a0, int a1, int a2) override { return inner_.setPollTimeMs(a0, a1, a2); }
    uint32_t canTxGetFramesBuffAvail(void* a0, int a1, uint32_t* a2) override { return inner_.canTxGetFramesBuffAvail(a0, a1, a2); }
    uint32_t canTxGetWritePtr(void* a0, int a1, void** a2) override { return inner_.canTxGetWritePtr(a0, a1, a2); }
    uint32_t canTxCommitFrames(void* a0, int a1, int a2) override { return inner_.canTxCommitFrames(a0, a1, a2); }
    uint32_t canTxStart(void* a0, int a1) override { return inner_.canTxStart(a0, a1); }
    uint32_t canTxStop(void* a0, int a1) override { return inner_.canTxStop(a0, a1); }
    uint32_t setRamPartition(void* a0, int a1, int a2, uint32_t a3) override { return inner_.setRamPartition(a0, a1, a2, a3); }

private:
    // Kept for the destructor, which must restore the same mode the constructor replaced.
    int mode_;
    // Borrowed, not owned: the wrapped backend has to outlive the recorder.
    IfDeviceBackend& inner_;
};

// The I2C transactions among the accesses: every byte written with a start opens one.
inline size_t i2cTransactions(const std::vector<DeviceAccess>& accesses)
{
    // A select, a write with start, a plain write and a read with stop give 1 here and 3 in
    // i2cBytes. A repeated start without a stop in between counts as a further transaction.
    size_t starts = 0;
    for (const DeviceAccess& access : accesses)
        starts += access.kind == DeviceAccess::I2cWrite && access.start ? 1 : 0;
    return starts;
}

// The bytes written and read over I2C among the accesses.
inline size_t i2cBytes(const std::vector<DeviceAccess>& accesses)
{
    // Each I2C read or write access carries exactly one byte, so counting accesses counts bytes;
    // selects carry none.
    size_t bytes = 0;
    for (const DeviceAccess& access : accesses)
        bytes += access.kind == DeviceAccess::I2cWrite || access.kind == DeviceAccess::I2cRead ? 1 : 0;
    return bytes;
}

// The recorded accesses made again straight through the device layer, in their order.
inline void replayAccesses(const std::vector<DeviceAccess>& accesses)
{
    // Neither result codes nor values read steer the loop: a command that polled a register five
    // times is replayed as five reads, whatever they return now.
    for (const DeviceAccess& a : accesses) {
        // Targets for what the two read kinds deliver, dropped after each access.
        uint32_t value = 0;
        uint8_t byte = 0;
        // There is no default case, so a new kind needs its own here, or the replay would silently
        // be shorter than the log.
        switch (a.kind) {
        case DeviceAccess::RegisterRead:
            benchmark::DoNotOptimize(DevRegisterRead(a.handle, a.bar, a.offset, &value));
            break;
        case DeviceAccess::RegisterWrite:
            benchmark::DoNotOptimize(DevRegisterWrite(a.handle, a.bar, a.offset, a.value));
            break;
        case DeviceAccess::I2cSelect:
            benchmark::DoNotOptimize(DevSelectI2C(a.handle, static_cast<int>(a.value)));
            break;
        case DeviceAccess::I2cWrite:
            benchmark::DoNotOptimize(DevWriteByteI2C(a.handle, static_cast<uint8_t>(a.value), a.start, a.stop));
            break;
        case DeviceAccess::I2cRead:
            benchmark::DoNotOptimize(DevReadByteI2C(a.handle, &byte, false, a.stop));
            break;
        }
    }
}

} // namespace qn_bench
