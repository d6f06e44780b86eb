/*
 * Declares a device backend that replaces real operations with a log and scripted replies. A test
 * constructs it for a mode, sets answers and results under the method names, runs the code that
 * calls the device layer, then compares calls() or operations() with what it expects. Answers and
 * results must be in place before the call they should affect. Replies stay in force until
 * replaced, and the earlier backend returns when the object is destroyed.
 */
#pragma once

#include "qorin_api/low_level_api/device_backend.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace qn_testing {

// The device functions' own tests install it in place of a mode's backend (mode 0 for the
// simulator, mode 2 for the second family's driver) to see what the layer passes on.
// Records every operation with its arguments and answers what the test set, 512 by default.
// On 512 the result pointers get the values set with setResults, in the order of the
// operation's result parameters.
class RecordingDeviceBackend : public IfDeviceBackend {
public:
    // One logged operation. The arguments stand in parameter order, widened to 64 bits and without
    // result pointers; the defaulted comparison needs the name and every argument to match, so
    // whole call lists can be compared at once.
    struct Call {
        std::string operation;
        std::vector<uint64_t> arguments;
        bool operator==(const Call&) const = default;
    };

    // Installs itself as the backend of `mode` while it exists.
    explicit RecordingDeviceBackend(int mode, bool hasI2cMaster = false, int fdOfHandle = -1);
    ~RecordingDeviceBackend() override;
    // Copying is ruled out because the registration belongs to this one address, and a copy's
    // destructor would reinstate the previous backend while the original was still in use.
    RecordingDeviceBackend(const RecordingDeviceBackend&) = delete;
    RecordingDeviceBackend& operator=(const RecordingDeviceBackend&) = delete;

    // The name must match the method exactly, as in setAnswer("dmaStart", status); a misspelled
    // one is stored but matches no call.
    void setAnswer(const std::string& operation, uint32_t status) { answers_[operation] = status; }
    // Replaces the whole list for that operation, so values from an earlier call are not merged.
    // The values show only while the operation's answer is ApiSuccess.
    void setResults(const std::string& operation, std::vector<uint64_t> values) { results_[operation] = values; }
    // Refers to the live log: later operations extend it and clear() empties it, so copy it to
    // compare two stages.
    const std::vector<Call>& calls() const { return calls_; }
    std::vector<std::string> operations() const;
    // Forgets the calls only. Answers and results stay, which lets a test drop the calls of its
    // set-up phase and go on with the same replies.
    void clear() { calls_.clear(); }

    uint32_t deviceOpen(int deviceNo, void** handle, char (&errorText)[kOpenErrorTextSize]) override;
    uint32_t deviceClose(void* handle) override;
    // Not recorded. With fdOfHandle_ at -2, handle 7 gives 7; any other setting is returned for
    // every handle, so the default gives -1.
    int deviceFd(int handle) const override { return fdOfHandle_ == -2 ? handle : fdOfHandle_; }
    uint32_t registerRead(void* h, uint32_t bar, uint32_t offset, uint32_t* data) override;
    uint32_t registerWrite(void* h, uint32_t bar, uint32_t offset, uint32_t data) override;
    uint32_t pciBoardReset(void* h) override;
    void updateChannelGenerator(int board, int channel, int channelType) override;
    uint32_t getDriverVersion(void* h, char* text, size_t size) override; // fills nothing
    // Answers from the constructor's flag and leaves no entry in calls(), so such queries do not
    // disturb an expected call list.
    bool hasI2cMaster() const override { return hasI2cMaster_; }
    uint32_t selectI2C(void* h, int channel) override;
    uint32_t writeByteI2C(void* h, uint8_t data, I2cWriteForm form) override;
    uint32_t readByteI2C(void* h, uint8_t* data, I2cReadForm form) override;
    uint32_t dmaBufferSize(void* h, int bs, uint32_t* size) override;
    uint32_t dmaBufferInit(void* h, int bs, uint64_t buffer, uint32_t scan, uint32_t block, uint32_t count) override;
    uint32_t dmaBufferGet(void* h, int bs, uint64_t* buffer, uint32_t* scan, uint32_t* block,
                          uint32_t* count) override;
    uint32_t dmaOpen(void* h, int bs) override;
    uint32_t dmaClose(void* h, int bs) override;
    uint32_t dmaStart(void* h, int bs) override;
    uint32_t getAvailSampleCount(void* h, int bs, uint32_t* count) override;
    uint32_t waitAvailSampleCount(void* h, int bs, uint32_t* count) override;
    uint32_t setFreeSampleCount(void* h, int bs, uint32_t count) override;
    uint32_t getCurrentStartPos(void* h, int bs, uint64_t* position) override;
    uint32_t clearBufferError(void* h, int bs) override;
    uint32_t getBufferFreeMem(void* h, int bs, uint32_t* freeMem) override;
    uint32_t waitBufferFreeMem(void* h, int bs, uint32_t* freeMem) override;
    uint32_t getBufferCommitSamples(void* h, int bs, uint32_t count) override;
    uint32_t getBoardFreeMem(void* h, int bs, uint32_t* freeMem) override;
    uint32_t getBoardMemSize(void* h, int bs, uint32_t* size) override;
    uint32_t acqStart(void* h) override;
    uint32_t prepareAcqStop(void* h) override;
    uint32_t finishAcqStop(void* h) override;
    // Has a value of its own only after setResults; before that the base class decides what is
    // returned.
    std::optional<uint32_t> acqGetStartTime(void* h, int64_t* start, int64_t* second) override;
    uint32_t initDma(void* h, int stream, uint64_t address, uint32_t blockBytes, uint32_t blocks) override;
    uint32_t initTxBuffer(void* h, int channel, uint64_t address, uint32_t blockBytes, uint32_t blocks) override;
    uint32_t setPXICanNumberOfChannels(void* h, int stream, int count) override;
    uint32_t setPXIUARTBackend(void* h, int value) override;
    uint32_t openPxiCan(void* h, int stream) override;
    uint32_t closePxiCan(void* h, int stream) override;
    uint32_t startPxiCan(void* h, int stream, int channel) override;
    uint32_t stopPxiCan(void* h, int stream, int channel) override;
    uint32_t setPropPxiCan(void* h, int stream, int channel, const QorinCanChannelSettings& settings,
                           const CanChannelConfig& config) override;
    uint32_t canWrite(void* h, int stream, const CanTxFrame& frame) override;
    uint32_t openDmaUart(void* h, int value) override;
    uint32_t startDmaUart(void* h, int stream) override;
    uint32_t stopDmaUart(void* h, int stream) override;
    uint32_t asyncRead(void* h, int stream, uint32_t* start, uint32_t* count) override;
    uint32_t asyncSetFreeSampleCount(void* h, int stream, uint32_t count) override;
    uint32_t setPollTimeMs(void* h, int stream, int ms) override;
    uint32_t canTxGetFramesBuffAvail(void* h, int channel, uint32_t* frames) override;
    uint32_t canTxGetWritePtr(void* h, int channel, void** writePtr) override;
    uint32_t canTxCommitFrames(void* h, int channel, int count) override;
    uint32_t canTxStart(void* h, int channel) override;
    uint32_t canTxStop(void* h, int channel) override;
    uint32_t setRamPartition(void* h, int fpgaIndex, int start, uint32_t end) override;

private:
    // Shared by the overrides: logs the call and returns the status to pass on.
    uint32_t record(const std::string& operation, std::vector<uint64_t> arguments);
    uint64_t result(const std::string& operation, size_t index) const;

    // Kept so that the destructor restores the same mode that the constructor took over.
    int mode_;
    // Not owned: it is handed back but not deleted here, so it must outlive this object.
    IfDeviceBackend* previous_;
    bool hasI2cMaster_;
    int fdOfHandle_; // -2: the handle itself
    std::vector<Call> calls_;
    // Holds only the operations given a status; a missing name means ApiSuccess.
    std::map<std::string, uint32_t> answers_;
    // The mere presence of a key matters to deviceOpen and acqGetStartTime, even when its list is
    // empty.
    std::map<std::string, std::vector<uint64_t>> results_;
};

} // namespace qn_testing
