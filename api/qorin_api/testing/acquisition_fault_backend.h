#pragma once

#include "qorin_api/low_level_api/board/qorin_board.h"
#include "qorin_api/low_level_api/board_mgr/qorin_board_mgr.h"
#include "qorin_api/low_level_api/device_backend.h"
#include "qorin_api/low_level_api/device_functions.h"
#include "qorin_api/low_level_api/device_table.h"
#include "qorin_api/units/scalar.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <string>
#include <utility>

namespace qn_testing {

// Wraps the installed device backend of the current mode (the simulator's, once the driver
// has started) for what the simulator cannot make: it forwards every operation, but a silent
// board never reports available scans, and the samples of the analog channels a test names
// are rewritten in the acquisition ring before the library sees them: a response given for
// the channel's (Mode, InputType) at that time is read (clipped to full scale), otherwise the
// channel's own sample plus the offset. Install after the driver started and destroy before
// it stops.
class AcquisitionFaultBackend final : public IfDeviceBackend {
public:
    struct ChannelError {
        double offset = 0.0; // volts, added to the channel's samples
        // Mode and input type codes (the channel record's) to the value read.
        std::map<std::pair<uint32_t, uint32_t>, Scalar> responses;
    };

    AcquisitionFaultBackend() : mode_(DevGetBackendMode()), inner_(setDeviceBackend(mode_, this)) {}
    ~AcquisitionFaultBackend() override { setDeviceBackend(mode_, inner_); }
    AcquisitionFaultBackend(const AcquisitionFaultBackend&) = delete;
    AcquisitionFaultBackend& operator=(const AcquisitionFaultBackend&) = delete;

    // Boards whose acquisition delivers nothing.
    std::map<int, bool> silent;
    // Per board and analog channel name ("AI0").
    std::map<int, std::map<std::string, ChannelError>> errors;

    uint32_t getAvailSampleCount(void* h, int bs, uint32_t* count) override
    {
        const uint32_t status = inner().getAvailSampleCount(h, bs, count);
        return status == ApiSuccess ? delivered(h, bs, count) : status;
    }
    uint32_t waitAvailSampleCount(void* h, int bs, uint32_t* count) override
    {
        const uint32_t status = inner().waitAvailSampleCount(h, bs, count);
        return status == ApiSuccess ? delivered(h, bs, count) : status;
    }

    uint32_t deviceOpen(int n, void** h, char (&text)[kOpenErrorTextSize]) override { return inner().deviceOpen(n, h, text); }
    uint32_t deviceClose(void* h) override { return inner().deviceClose(h); }
    int deviceFd(int h) const override { return inner_ != nullptr ? inner_->deviceFd(h) : -1; }
    uint32_t registerRead(void* h, uint32_t b, uint32_t o, uint32_t* d) override { return inner().registerRead(h, b, o, d); }
    uint32_t registerWrite(void* h, uint32_t b, uint32_t o, uint32_t d) override { return inner().registerWrite(h, b, o, d); }
    uint32_t pciBoardReset(void* h) override { return inner().pciBoardReset(h); }
    void resetSimulatedBoard(int n) override { inner().resetSimulatedBoard(n); }
    uint32_t getDriverVersion(void* h, char* t, size_t s) override { return inner().getDriverVersion(h, t, s); }
    bool hasI2cMaster() const override { return inner_ != nullptr && inner_->hasI2cMaster(); }
    uint32_t selectI2C(void* h, int c) override { return inner().selectI2C(h, c); }
    uint32_t writeByteI2C(void* h, uint8_t d, I2cWriteForm f) override { return inner().writeByteI2C(h, d, f); }
    uint32_t readByteI2C(void* h, uint8_t* d, I2cReadForm f) override { return inner().readByteI2C(h, d, f); }
    uint32_t dmaBufferSize(void* h, int bs, uint32_t* s) override { return inner().dmaBufferSize(h, bs, s); }
    uint32_t dmaBufferInit(void* h, int bs, uint64_t b, uint32_t s, uint32_t k, uint32_t c) override
    {
        return inner().dmaBufferInit(h, bs, b, s, k, c);
    }
    uint32_t dmaBufferGet(void* h, int bs, uint64_t* b, uint32_t* s, uint32_t* k, uint32_t* c) override
    {
        return inner().dmaBufferGet(h, bs, b, s, k, c);
    }
    uint32_t dmaOpen(void* h, int bs) override { return inner().dmaOpen(h, bs); }
    uint32_t dmaClose(void* h, int bs) override { return inner().dmaClose(h, bs); }
    uint32_t dmaStart(void* h, int bs) override
    {
        restart(h);
        return inner().dmaStart(h, bs);
    }
    uint32_t setFreeSampleCount(void* h, int bs, uint32_t c) override
    {
        const uint32_t status = inner().setFreeSampleCount(h, bs, c);
        if (status == ApiSuccess && bs == 0)
            released_[h] += c;
        return status;
    }
    uint32_t getCurrentStartPos(void* h, int bs, uint64_t* p) override { return inner().getCurrentStartPos(h, bs, p); }
    uint32_t clearBufferError(void* h, int bs) override { return inner().clearBufferError(h, bs); }
    uint32_t getBufferFreeMem(void* h, int bs, uint32_t* f) override { return inner().getBufferFreeMem(h, bs, f); }
    uint32_t waitBufferFreeMem(void* h, int bs, uint32_t* f) override { return inner().waitBufferFreeMem(h, bs, f); }
    uint32_t getBufferCommitSamples(void* h, int bs, uint32_t c) override { return inner().getBufferCommitSamples(h, bs, c); }
    uint32_t getBoardFreeMem(void* h, int bs, uint32_t* f) override { return inner().getBoardFreeMem(h, bs, f); }
    uint32_t getBoardMemSize(void* h, int bs, uint32_t* s) override { return inner().getBoardMemSize(h, bs, s); }
    uint32_t acqStart(void* h) override
    {
        restart(h);
        return inner().acqStart(h);
    }
    uint32_t prepareAcqStop(void* h) override { return inner().prepareAcqStop(h); }
    uint32_t finishAcqStop(void* h) override { return inner().finishAcqStop(h); }
    std::optional<uint32_t> acqGetStartTime(void* h, int64_t* s, int64_t* t) override { return inner().acqGetStartTime(h, s, t); }
    uint32_t initDma(void* h, int s, uint64_t a, uint32_t b, uint32_t c) override { return inner().initDma(h, s, a, b, c); }
    uint32_t initTxBuffer(void* h, int c, uint64_t a, uint32_t b, uint32_t n) override
    {
        return inner().initTxBuffer(h, c, a, b, n);
    }
    uint32_t setPXICanNumberOfChannels(void* h, int s, int c) override { return inner().setPXICanNumberOfChannels(h, s, c); }
    uint32_t setPXIUARTBackend(void* h, int v) override { return inner().setPXIUARTBackend(h, v); }
    uint32_t openPxiCan(void* h, int s) override { return inner().openPxiCan(h, s); }
    uint32_t closePxiCan(void* h, int s) override { return inner().closePxiCan(h, s); }
    uint32_t startPxiCan(void* h, int s, int c) override { return inner().startPxiCan(h, s, c); }
    uint32_t stopPxiCan(void* h, int s, int c) override { return inner().stopPxiCan(h, s, c); }
    uint32_t setPropPxiCan(void* h, int s, int c, const QorinCanChannelSettings& r, const CanChannelConfig& k) override
    {
        return inner().setPropPxiCan(h, s, c, r, k);
    }
    uint32_t canWrite(void* h, int s, const CanTxFrame& f) override { return inner().canWrite(h, s, f); }
    uint32_t openDmaUart(void* h, int v) override { return inner().openDmaUart(h, v); }
    uint32_t startDmaUart(void* h, int c) override { return inner().startDmaUart(h, c); }
    uint32_t stopDmaUart(void* h, int c) override { return inner().stopDmaUart(h, c); }
    uint32_t asyncRead(void* h, int s, uint32_t* i, uint32_t* n) override { return inner().asyncRead(h, s, i, n); }
    uint32_t asyncSetFreeSampleCount(void* h, int s, uint32_t c) override { return inner().asyncSetFreeSampleCount(h, s, c); }
    uint32_t setPollTimeMs(void* h, int s, int t) override { return inner().setPollTimeMs(h, s, t); }
    uint32_t canTxGetFramesBuffAvail(void* h, int s, uint32_t* a) override { return inner().canTxGetFramesBuffAvail(h, s, a); }
    uint32_t canTxGetWritePtr(void* h, int s, void** p) override { return inner().canTxGetWritePtr(h, s, p); }
    uint32_t canTxCommitFrames(void* h, int s, int c) override { return inner().canTxCommitFrames(h, s, c); }
    uint32_t canTxStart(void* h, int s) override { return inner().canTxStart(h, s); }
    uint32_t canTxStop(void* h, int s) override { return inner().canTxStop(h, s); }
    uint32_t setRamPartition(void* h, int a, int b, uint32_t c) override { return inner().setRamPartition(h, a, b, c); }

private:
    IfDeviceBackend& inner() { return inner_ != nullptr ? *inner_ : deviceBackend(-1); }
    void restart(void* h)
    {
        rewritten_.erase(h);
        released_.erase(h);
    }

    static int boardOfHandle(void* h)
    {
        const QorinDeviceTable& table = deviceTable();
        for (int n = 0; n < table.count && n < kDeviceTableSize; ++n)
            if (table.records[static_cast<size_t>(n)].DrvHandle == h)
                return n;
        return -1;
    }

    // What the library gets to see of count available scans of buffer bs.
    uint32_t delivered(void* h, int bs, uint32_t* count)
    {
        const int board = boardOfHandle(h);
        if (board < 0 || count == nullptr)
            return ApiSuccess;
        if (silent[board]) {
            *count = 0;
            return ApiSuccess;
        }
        if (bs == 0 && errors.count(board) != 0)
            rewrite(h, board, *count);
        return ApiSuccess;
    }

    // Adds the channels' offsets to the scans not rewritten yet, in place in the ring.
    void rewrite(void* h, int board, uint32_t available)
    {
        QorinBoard* qorinBoard = QorinBoardMgr::instance()->getBoard(board);
        auto& buffer = *qorinBoard->getAcqBuffers().at(0);
        const uint32_t scanSize = qorinBoard->getScanDescriptorSize(0);
        uint64_t position = 0;
        if (scanSize == 0 || buffer.size() == 0 || inner().getCurrentStartPos(h, 0, &position) != ApiSuccess)
            return;
        auto* start = static_cast<uint8_t*>(buffer.data());
        const uint64_t scans = buffer.size() / scanSize;
        const uint64_t ringFirst = (position - reinterpret_cast<uintptr_t>(start)) / scanSize;
        // Scans counted from the acquisition's start: base is the one the library stands at.
        const uint64_t base = released_[h];
        const uint64_t end = base + available;
        uint64_t& done = rewritten_[h];
        for (uint64_t k = std::max(done, base); k < end; ++k) {
            uint8_t* scan = start + ((ringFirst + (k - base)) % scans) * scanSize;
            for (const auto& [name, error] : errors[board]) {
                const size_t channel = std::stoul(name.substr(2));
                for (const ScanDescriptorData& entry : qorinBoard->findScanDescriptorEntry(0, name))
                    rewriteSample(scan + entry.getOffset() / 8, entry.getSize(), board, channel, error);
            }
        }
        done = std::max(done, end);
    }

    // The averaging's scaling: the full positive code is the range's upper limit.
    static void rewriteSample(uint8_t* at, uint32_t width, int board, size_t channel, const ChannelError& error)
    {
        if (width != 16 && width != 24 && width != 32)
            return;
        const auto& prop = deviceTable().records[static_cast<size_t>(board)].m_ai_channels.at(channel);
        const double half = (static_cast<double>(prop.RangeMax) - static_cast<double>(prop.RangeMin)) / 2.0;
        const double fullScale = std::ldexp(1.0, static_cast<int>(width) - 1) - 1.0;
        if (half <= 0.0)
            return;
        int64_t raw = 0;
        for (uint32_t i = 0; i < width / 8; ++i)
            raw |= static_cast<int64_t>(at[i]) << (8 * i);
        raw = (raw << (64 - width)) >> (64 - width); // sign-extended
        const auto response = error.responses.find({prop.Mode, prop.InputType});
        if (response != error.responses.end()) {
            const Scalar value = response->second.convertTo(static_cast<int32_t>(prop.rangeunit));
            const double centre = (static_cast<double>(prop.RangeMax) + static_cast<double>(prop.RangeMin)) / 2.0;
            const double target = value.isValid() ? static_cast<double>(value.value) : 0.0;
            raw = std::llround(std::clamp((target - centre) / half, -2.0, 2.0) * fullScale);
        } else {
            raw += std::llround(error.offset / half * fullScale);
        }
        raw = std::clamp<int64_t>(raw, -static_cast<int64_t>(fullScale) - 1, static_cast<int64_t>(fullScale));
        for (uint32_t i = 0; i < width / 8; ++i)
            at[i] = static_cast<uint8_t>(static_cast<uint64_t>(raw) >> (8 * i));
    }

    int mode_;
    IfDeviceBackend* inner_;
    std::map<void*, uint64_t> rewritten_;
    std::map<void*, uint64_t> released_;
};

} // namespace qn_testing
