#pragma once

#include "qorin_api/low_level_api/can_records.h"
#include "qorin_api/low_level_api/can_tx_frame.h"
#include "qorin_api/low_level_api/driver_status.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>

class IfSimulatedCanLink;

enum DeviceBackendMode : int {
    DEV_BACKEND_SIMULATOR = 0,
    DEV_BACKEND_PCI = 1,
    DEV_BACKEND_TIRVO = 2,
};

enum BufferSelect : int {
    BS_BUFFER0 = 0,
    BS_BUFFER1 = 1,
};

// The byte forms of the board's I2C master; a byte read never carries a start condition.
enum class I2cWriteForm { startNoStop, noStartNoStop, noStartStop };
enum class I2cReadForm { noStartNoStop, noStartStop };

inline constexpr size_t kOpenErrorTextSize = 256;

// The operations one backend of the device functions offers: mode 1 the board driver, mode 2
// the second family's driver, mode 0 the simulator (`simDev*`). The device functions check
// their arguments, convert records and trace; a backend only carries the request. Every
// operation that a backend does not override answers 512 without effect; handles are the
// caller's, never checked here. Results go to the pointers only when the answer is 512.
class IfDeviceBackend {
public:
    virtual ~IfDeviceBackend() = default;

    // Opens device node `deviceNo`. Modes 1 and 2 store the descriptor to *handle and answer
    // 512, or put the system's error text into `errorText` and answer 523; the simulator
    // leaves *handle alone. Answers 513 when not overridden.
    virtual uint32_t deviceOpen(int, void**, char (&)[kOpenErrorTextSize]) { return ApiFailed; }
    // Answers 513 when not overridden.
    virtual uint32_t deviceClose(void*) { return ApiFailed; }
    // The file descriptor behind a handle for mapping the acquisition buffer: the handle
    // itself for the drivers, 0 for the simulator, -1 when not overridden.
    virtual int deviceFd(int) const { return -1; }

    virtual uint32_t registerRead(void*, uint32_t, uint32_t, uint32_t*) { return ApiSuccess; }
    virtual uint32_t registerWrite(void*, uint32_t, uint32_t, uint32_t) { return ApiSuccess; }
    virtual uint32_t pciBoardReset(void*) { return ApiSuccess; }
    // The simulator's board of that number returns to its power-on state, with the registers
    // of its board type (none: nothing), so that it follows the board the library opens in any
    // mode. Only the simulator has boards to reset: without it, std::runtime_error "Singleton
    // not instantiated".
    virtual void resetSimulatedBoard(int) { throw std::runtime_error("Singleton not instantiated"); }
    // The simulator prepares its extra board, the one the virtual target builds in slot 128.
    // Only the simulator has one: without it, std::runtime_error "Singleton not instantiated".
    virtual void setupExtraBoard() { throw std::runtime_error("Singleton not instantiated"); }
    // After the library carried a channel's settings to the board, the simulator gives the
    // channel the sample generator they call for (channel type 0 AI, 2 digital, 4 counter, 8
    // board counter); no other backend generates samples.
    virtual void updateChannelGenerator(int /*board*/, int /*channel*/, int /*channelType*/) {}
    // The SocketCAN link control the simulator keeps for a board of the compact system; null for
    // a board without one (the extra board 128 too). Only the simulator keeps them: without it,
    // std::runtime_error "Singleton not instantiated".
    virtual std::shared_ptr<IfSimulatedCanLink> simulatedCanLink(int /*board*/)
    {
        throw std::runtime_error("Singleton not instantiated");
    }
    // Fills `text` (of `size` bytes) with the driver's version text.
    virtual uint32_t getDriverVersion(void*, char*, size_t) { return ApiSuccess; }

    // Whether the backend drives the board's I2C master; only then are the start and stop
    // flags of a byte transfer checked and the byte forms below called.
    virtual bool hasI2cMaster() const { return false; }
    virtual uint32_t selectI2C(void*, int) { return ApiSuccess; }
    virtual uint32_t writeByteI2C(void*, uint8_t, I2cWriteForm) { return ApiSuccess; }
    virtual uint32_t readByteI2C(void*, uint8_t*, I2cReadForm) { return ApiSuccess; }

    virtual uint32_t dmaBufferSize(void*, int, uint32_t*) { return ApiSuccess; }
    virtual uint32_t dmaBufferInit(void*, int, uint64_t, uint32_t, uint32_t, uint32_t) { return ApiSuccess; }
    virtual uint32_t dmaBufferGet(void*, int, uint64_t*, uint32_t*, uint32_t*, uint32_t*) { return ApiSuccess; }
    virtual uint32_t dmaOpen(void*, int) { return ApiSuccess; }
    virtual uint32_t dmaClose(void*, int) { return ApiSuccess; }
    virtual uint32_t dmaStart(void*, int) { return ApiSuccess; }
    virtual uint32_t getAvailSampleCount(void*, int, uint32_t*) { return ApiSuccess; }
    virtual uint32_t waitAvailSampleCount(void*, int, uint32_t*) { return ApiSuccess; }
    virtual uint32_t setFreeSampleCount(void*, int, uint32_t) { return ApiSuccess; }
    virtual uint32_t getCurrentStartPos(void*, int, uint64_t*) { return ApiSuccess; }
    virtual uint32_t clearBufferError(void*, int) { return ApiSuccess; }
    virtual uint32_t getBufferFreeMem(void*, int, uint32_t*) { return ApiSuccess; }
    virtual uint32_t waitBufferFreeMem(void*, int, uint32_t*) { return ApiSuccess; }
    virtual uint32_t getBufferCommitSamples(void*, int, uint32_t) { return ApiSuccess; }
    virtual uint32_t getBoardFreeMem(void*, int, uint32_t*) { return ApiSuccess; }
    virtual uint32_t getBoardMemSize(void*, int, uint32_t*) { return ApiSuccess; }

    virtual uint32_t acqStart(void*) { return ApiSuccess; }
    virtual uint32_t prepareAcqStop(void*) { return ApiSuccess; }
    virtual uint32_t finishAcqStop(void*) { return ApiSuccess; }
    // The start time and the second result (a count the device function divides by 1000);
    // empty when the backend reports no start time.
    virtual std::optional<uint32_t> acqGetStartTime(void*, int64_t*, int64_t*) { return std::nullopt; }

    virtual uint32_t initDma(void*, int, uint64_t, uint32_t, uint32_t) { return ApiSuccess; }
    virtual uint32_t initTxBuffer(void*, int, uint64_t, uint32_t, uint32_t) { return ApiSuccess; }
    virtual uint32_t setPXICanNumberOfChannels(void*, int, int) { return ApiSuccess; }
    virtual uint32_t setPXIUARTBackend(void*, int) { return ApiSuccess; }
    virtual uint32_t openPxiCan(void*, int) { return ApiSuccess; }
    virtual uint32_t closePxiCan(void*, int) { return ApiSuccess; }
    virtual uint32_t startPxiCan(void*, int, int) { return ApiSuccess; }
    virtual uint32_t stopPxiCan(void*, int, int) { return ApiSuccess; }
    // `settings` is the caller's record, `config` what the driver takes of it (loop-back
    // still as stored). The simulator gives its `simDevSetPropPxiCan` the record and its
    // `simDevSetPropUart` the configuration, and answers only the latter's status.
    virtual uint32_t setPropPxiCan(void*, int, int, const QorinCanChannelSettings&, const CanChannelConfig&)
    {
        return ApiSuccess;
    }
    virtual uint32_t canWrite(void*, int, const CanTxFrame&) { return ApiSuccess; }
    virtual uint32_t openDmaUart(void*, int) { return ApiSuccess; }
    virtual uint32_t startDmaUart(void*, int) { return ApiSuccess; }
    virtual uint32_t stopDmaUart(void*, int) { return ApiSuccess; }
    // The index of the first available frame and the number available; a backend without
    // streams leaves both at 0.
    virtual uint32_t asyncRead(void*, int, uint32_t*, uint32_t*) { return ApiSuccess; }
    virtual uint32_t asyncSetFreeSampleCount(void*, int, uint32_t) { return ApiSuccess; }
    virtual uint32_t setPollTimeMs(void*, int, int) { return ApiSuccess; }

    virtual uint32_t canTxGetFramesBuffAvail(void*, int, uint32_t*) { return ApiSuccess; }
    virtual uint32_t canTxGetWritePtr(void*, int, void**) { return ApiSuccess; }
    virtual uint32_t canTxCommitFrames(void*, int, int) { return ApiSuccess; }
    virtual uint32_t canTxStart(void*, int) { return ApiSuccess; }
    virtual uint32_t canTxStop(void*, int) { return ApiSuccess; }
    virtual uint32_t setRamPartition(void*, int, int, uint32_t) { return ApiSuccess; }
};

// Installs the backend of a mode (0..2) and returns the previous one; null restores the
// built-in one (the drivers for modes 1 and 2; none for the simulator, which then acts like a
// mode outside 0..2). Meant for start-up and tests, not while device functions run.
IfDeviceBackend* setDeviceBackend(int mode, IfDeviceBackend* backend);

// The backend of a mode; the one that answers 512 without effect (open and close: 513) for
// a mode without one.
IfDeviceBackend& deviceBackend(int mode);

void DevSetBackendMode(int mode);
int DevGetBackendMode();

// The device handle of the virtual board: a value no driver hands out, always served by the
// simulator whatever the backend mode.
void* virtualBoardHandle();
// The backend that serves a handle: the simulator for the virtual board's, else the mode's.
IfDeviceBackend& deviceBackendFor(void* hDevice);
