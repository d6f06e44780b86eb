#pragma once

#include "qorin_api/low_level_api/board/qorin_board.h"
#include "qorin_api/low_level_api/board_mgr/qorin_board_mgr.h"
#include "qorin_api/low_level_api/device_backend.h"
#include "qorin_api/low_level_api/device_functions.h"
#include "qorin_api/low_level_api/device_table.h"
#include "qorin_api/top_level_api/parameters/param_text/param_struct_str.h"
#include "qorin_api/units/scalar_text.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace qn_testing {

// Wraps the installed device backend of the current mode (the simulator's, once the driver
// has started) for what the simulator cannot make. It forwards every operation, but a silent
// board never reports available scans, chosen operations of a board fail, one scan's 32-bit
// words of a named channel are raised by one, and the samples of the analog channels a test
// names are rewritten in the acquisition ring before the library sees them, by the channel's
// settings at that time:
// - a response given for the channel's (Mode, InputType) is read;
// - on "CalSource" the reference output: ARef0's "Value" as the library answers it, times
//   (1 + gainError), plus the offset;
// - in an excitation monitor mode the stored excitation times (1 + excitationError);
// - otherwise the channel's own sample plus the offset.
// Values go into the channel's range unit and are clipped to full scale. A named channel with
// no error set reads as a sound one. Install after the driver started and destroy before it
// stops.
class AcquisitionFaultBackend final : public IfDeviceBackend {
public:
    struct ChannelError {
        double offset = 0.0;          // volts
        double gainError = 0.0;       // a fraction: 0.005 is 0.5 %
        double excitationError = 0.0; // a fraction
        // Mode and input type codes (the channel record's) to the value read.
        std::map<std::pair<uint32_t, uint32_t>, Scalar> responses;
    };
    enum class Operation { AvailableCount, Release, AcquisitionStart };

    AcquisitionFaultBackend() : mode_(DevGetBackendMode()), inner_(setDeviceBackend(mode_, this)) {}
    ~AcquisitionFaultBackend() override { setDeviceBackend(mode_, inner_); }
    AcquisitionFaultBackend(const AcquisitionFaultBackend&) = delete;
    AcquisitionFaultBackend& operator=(const AcquisitionFaultBackend&) = delete;

    // Boards whose acquisition delivers nothing.
    std::map<int, bool> silent;
    // Per board and analog channel name ("AI0").
    std::map<int, std::map<std::string, ChannelError>> errors;
    // Operations of a board that answer ApiFailed without reaching the simulator.
    std::map<int, std::set<Operation>> failing;
    // Per board: the acquisitions started soundly before its failing operations take effect,
    // such as the flush acquisition of a board reset ahead of the acquisition a test aims at.
    std::map<int, int> soundStarts;
    // Per board: the channel (a scan-description name, "BoardCNT0") and the scan, counted
    // from the acquisition's start, whose 32-bit words are raised by one.
    struct WordError {
        std::string channel;
        uint64_t scan = 0;
    };
    std::map<int, WordError> raisedWords;

    // Names channels 0 .. count - 1 of the board, all of them sound.
    void nameChannels(int board, int count)
    {
        for (int c = 0; c < count; ++c)
            errors[board]["AI" + std::to_string(c)];
    }

    // What a channel with these settings reads, in its range unit, when its own signal does not
    // count (the rule above); nullopt when it reads its own signal plus the offset.
    static std::optional<double> fixedValue(const tagBOARD_AI_CHANNEL_PROP& prop, const ChannelError& error,
                                            double reference)
    {
        const auto inRangeUnit = [&prop](Scalar value) {
            const Scalar converted = value.convertTo(static_cast<int32_t>(prop.rangeunit));
            return converted.isValid() ? static_cast<double>(converted.value) : 0.0;
        };
        const auto response = error.responses.find({prop.Mode, prop.InputType});
        if (response != error.responses.end())
            return inRangeUnit(response->second);
        if (prop.InputType == kCalSource)
            return inRangeUnit({static_cast<float>(reference * (1.0 + error.gainError) + error.offset), kVolt});
        if (prop.Mode == kExcCurrentMonitor || prop.Mode == kExcVoltMonitor)
            return inRangeUnit({static_cast<float>(prop.Excitation * (1.0 + error.excitationError)),
                                static_cast<int32_t>(prop.ExcitationUnit)});
        return std::nullopt;
    }

    uint32_t getAvailSampleCount(void* h, int bs, uint32_t* count) override
    {
        if (fails(h, Operation::AvailableCount))
            return ApiFailed;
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
    void setupExtraBoard() override { inner().setupExtraBoard(); }
    void updateChannelGenerator(int n, int c, int t) override { inner().updateChannelGenerator(n, c, t); }
    std::shared_ptr<IfSimulatedCanLink> simulatedCanLink(int n) override { return inner().simulatedCanLink(n); }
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
        if (fails(h, Operation::Release))
            return ApiFailed;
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
        const bool failed = fails(h, Operation::AcquisitionStart);
        ++starts_[boardOfHandle(h)];
        if (failed)
            return ApiFailed;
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
    bool fails(void* h, Operation operation)
    {
        const int board = boardOfHandle(h);
        const auto found = failing.find(board);
        if (found == failing.end() || found->second.count(operation) == 0)
            return false;
        // A start fails once the sound ones are done, the other operations within a later one.
        const auto sound = soundStarts.find(board);
        if (sound == soundStarts.end())
            return true;
        return operation == Operation::AcquisitionStart ? starts_[board] >= sound->second
                                                        : starts_[board] > sound->second;
    }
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
        if (bs == 0 && (errors.count(board) != 0 || raisedWords.count(board) != 0))
            rewrite(h, board, *count);
        return ApiSuccess;
    }

    // How one entry of a named channel is rewritten in every scan: a fixed code, or its own
    // code moved by a fixed step.
    struct EntryRewrite {
        uint32_t byteOffset = 0;
        uint32_t width = 0;
        bool fixed = false;
        int64_t code = 0; // the fixed code, or the step
        int64_t lowest = 0;
        int64_t highest = 0;
    };

    // Rewrites the named channels of the scans not rewritten yet, in place in the ring.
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
        // The channels' settings hold for the scans of one call.
        std::vector<EntryRewrite> plan;
        const double reference = referenceVolts(board);
        for (const auto& [name, error] : errors[board]) {
            const size_t channel = std::stoul(name.substr(2));
            for (const ScanDescriptorData& entry : qorinBoard->findScanDescriptorEntry(0, name))
                if (const std::optional<EntryRewrite> step = planEntry(entry, board, channel, error, reference))
                    plan.push_back(*step);
        }
        for (uint64_t k = std::max(done, base); k < end; ++k) {
            uint8_t* scan = start + ((ringFirst + (k - base)) % scans) * scanSize;
            for (const EntryRewrite& step : plan)
                apply(scan + step.byteOffset, step);
            const auto raised = raisedWords.find(board);
            if (raised != raisedWords.end() && raised->second.scan == k)
                for (const ScanDescriptorData& entry : qorinBoard->findScanDescriptorEntry(0, raised->second.channel))
                    raiseWord(scan + entry.getOffset() / 8, entry.getSize());
        }
        done = std::max(done, end);
    }

    static void raiseWord(uint8_t* at, uint32_t width)
    {
        if (width != 32)
            return;
        uint32_t word = 0;
        std::memcpy(&word, at, sizeof(word));
        ++word;
        std::memcpy(at, &word, sizeof(word));
    }

    // The reference output as the library reports it; 0 when it reports none.
    static double referenceVolts(int board)
    {
        std::string text;
        if (InternalGetParamStruct_str("BoardId" + std::to_string(board) + "/ARef0", "Value", text) != 0)
            return 0.0;
        const Scalar value = parseScalar(text.c_str(), nullptr).convertTo(kVolt);
        return value.isValid() ? static_cast<double>(value.value) : 0.0;
    }

    // The averaging's scaling: the full positive code is the range's upper limit.
    static std::optional<EntryRewrite> planEntry(const ScanDescriptorData& entry, int board, size_t channel,
                                                 const ChannelError& error, double reference)
    {
        const uint32_t width = entry.getSize();
        if (width != 16 && width != 24 && width != 32)
            return std::nullopt;
        const auto& prop = deviceTable().records[static_cast<size_t>(board)].m_ai_channels.at(channel);
        const double hi = static_cast<double>(prop.RangeMax);
        const double half = (hi - static_cast<double>(prop.RangeMin)) / 2.0;
        if (half <= 0.0)
            return std::nullopt;
        const double fullScale = std::ldexp(1.0, static_cast<int>(width) - 1) - 1.0;
        EntryRewrite step {entry.getOffset() / 8, width};
        step.highest = static_cast<int64_t>(fullScale);
        step.lowest = -step.highest - 1;
        if (const std::optional<double> value = fixedValue(prop, error, reference)) {
            step.fixed = true;
            step.code = std::clamp<int64_t>(std::llround((*value - (hi - half)) / half * fullScale), step.lowest,
                                            step.highest);
        } else {
            const Scalar offset = Scalar {static_cast<float>(error.offset), kVolt}.convertTo(
                static_cast<int32_t>(prop.rangeunit));
            step.code = offset.isValid() ? std::llround(static_cast<double>(offset.value) / half * fullScale) : 0;
        }
        return step;
    }

    static void apply(uint8_t* at, const EntryRewrite& step)
    {
        const uint32_t bytes = step.width / 8;
        int64_t raw = step.code;
        if (!step.fixed) {
            raw = 0;
            for (uint32_t i = 0; i < bytes; ++i)
                raw |= static_cast<int64_t>(at[i]) << (8 * i);
            raw = (raw << (64 - step.width)) >> (64 - step.width); // sign-extended
            raw = std::clamp(raw + step.code, step.lowest, step.highest);
        }
        for (uint32_t i = 0; i < bytes; ++i)
            at[i] = static_cast<uint8_t>(static_cast<uint64_t>(raw) >> (8 * i));
    }

    static constexpr int32_t kVolt = 0x00010000;
    static constexpr uint32_t kCalSource = 1;
    static constexpr uint32_t kExcCurrentMonitor = 10;
    static constexpr uint32_t kExcVoltMonitor = 11;

    int mode_;
    IfDeviceBackend* inner_;
    std::map<void*, uint64_t> rewritten_;
    std::map<void*, uint64_t> released_;
    std::map<int, int> starts_;
};

} // namespace qn_testing
