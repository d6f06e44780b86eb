/*
 * Each override packs its inputs into 64-bit words, passes them to record() under its own name
 * and, where it returns a status, returns the one found there. Result pointers are filled
 * afterwards, and only on ApiSuccess. The key shared by calls_, answers_ and results_ is __func__,
 * the bare method name, so renaming an override also changes the string tests must use. Handles
 * and buffer addresses are kept as plain numbers. acqGetStartTime takes another path: until
 * results are set for it, it leaves the call to the base class.
 */
#include "qorin_api/testing/recording_device_backend.h"

#include <cstring>

namespace qn_testing {
namespace {

// Makes a handle or address comparable as a number; the memory behind it is not read, so a test
// may pass a made-up handle.
uint64_t word(const void* pointer)
{
    return reinterpret_cast<uintptr_t>(pointer);
}

// Converts signed arguments explicitly, because the braced std::vector<uint64_t> in each call
// rejects a non-constant int as narrowing. The value is sign-extended: a channel of -1 is recorded
// as 0xFFFFFFFFFFFFFFFF, not as 0xFFFFFFFF.
uint64_t word(int64_t value)
{
    return static_cast<uint64_t>(value);
}

} // namespace

// Registration happens in the initializer list, and what setDeviceBackend returns is kept for the
// destructor to put back.
RecordingDeviceBackend::RecordingDeviceBackend(int mode, bool hasI2cMaster, int fdOfHandle)
    : mode_(mode), previous_(setDeviceBackend(mode, this)), hasI2cMaster_(hasI2cMaster), fdOfHandle_(fdOfHandle)
{
}

// Hands the mode back to the backend saved at construction. With two recorders on one mode, the
// later one must go first: it reinstates the earlier one, which then reinstates the backend it
// found.
RecordingDeviceBackend::~RecordingDeviceBackend()
{
    setDeviceBackend(mode_, previous_);
}

// Copies just the names, in call order and with repeats, for tests that check a sequence but not
// its arguments.
std::vector<std::string> RecordingDeviceBackend::operations() const
{
    std::vector<std::string> names;
    for (const Call& call : calls_)
        names.push_back(call.operation);
    return names;
}

// Stores the call before the answer is looked up, so an operation told to fail still shows in
// calls_. A name with no entry in answers_ succeeds. The answer is not used up: it holds for each
// later call of that name until setAnswer replaces it.
uint32_t RecordingDeviceBackend::record(const std::string& operation, std::vector<uint64_t> arguments)
{
    calls_.push_back({operation, std::move(arguments)});
    const auto answer = answers_.find(operation);
    return answer == answers_.end() ? ApiSuccess : answer->second;
}

// An operation without results, or an index past the end of its list, yields 0 instead of failing.
// After setResults("dmaBufferGet", {4096, 64}), indexes 0 and 1 give 4096 and 64, while 2 and 3
// give 0.
uint64_t RecordingDeviceBackend::result(const std::string& operation, size_t index) const
{
    const auto values = results_.find(operation);
    return values == results_.end() || index >= values->second.size() ? 0 : values->second[index];
}

// Needs a local named status and must be expanded directly in the override, since __func__ there
// selects the results. A null pointer is skipped, and a failed status leaves the caller's variable
// as it was. The cast keeps the low bits only: 0x1FF set for readByteI2C arrives as 0xFF. The
// expansion is an if statement completed by the semicolon at the place of use.
#define QN_RESULT(type, pointer, index)                                                                  \
    if (status == ApiSuccess && (pointer) != nullptr)                                                     \
    *(pointer) = static_cast<type>(result(__func__, index))

uint32_t RecordingDeviceBackend::deviceOpen(int deviceNo, void** handle, char (&errorText)[kOpenErrorTextSize])
{
    const uint32_t status = record(__func__, {word(int64_t {deviceNo})});
    // Unlike the QN_RESULT operations, a successful open without set results leaves *handle
    // untouched instead of writing 0. Once results exist, handle must not be null, as it is
    // written without a check.
    if (status == ApiSuccess && results_.count(__func__) != 0)
        *handle = reinterpret_cast<void*>(result(__func__, 0));
    // This one status also brings an error text; other failures leave errorText alone. strncpy
    // zero-fills up to the last byte, which stays as the caller had it.
    if (status == ApiInvalidDeviceInfo)
        std::strncpy(errorText, "No such file or directory", kOpenErrorTextSize - 1);
    return status;
}

uint32_t RecordingDeviceBackend::deviceClose(void* h)
{
    return record(__func__, {word(h)});
}

// The arguments hold inputs only: data is left out, so an expected Call lists handle, bar and
// offset. The other operations that return values through pointers record in the same way.
uint32_t RecordingDeviceBackend::registerRead(void* h, uint32_t bar, uint32_t offset, uint32_t* data)
{
    const uint32_t status = record(__func__, {word(h), bar, offset});
    QN_RESULT(uint32_t, data, 0);
    return status;
}

uint32_t RecordingDeviceBackend::registerWrite(void* h, uint32_t bar, uint32_t offset, uint32_t data)
{
    return record(__func__, {word(h), bar, offset, data});
}

uint32_t RecordingDeviceBackend::pciBoardReset(void* h)
{
    return record(__func__, {word(h)});
}

// There is no status to return, so an answer set for this name has no effect; only the recorded
// call can be checked.
void RecordingDeviceBackend::updateChannelGenerator(int board, int channel, int channelType)
{
    record(__func__, {word(int64_t {board}), word(int64_t {channel}), word(int64_t {channelType})});
}

// The text buffer is neither recorded nor written, even on success, so a caller sees whatever the
// buffer held before. Its size is recorded.
uint32_t RecordingDeviceBackend::getDriverVersion(void* h, char*, size_t size)
{
    return record(__func__, {word(h), size});
}

uint32_t RecordingDeviceBackend::selectI2C(void* h, int channel)
{
    return record(__func__, {word(h), word(int64_t {channel})});
}

// The form is recorded as its enumerator's number, so a test can tell apart two writes of the same
// byte.
uint32_t RecordingDeviceBackend::writeByteI2C(void* h, uint8_t data, I2cWriteForm form)
{
    return record(__func__, {word(h), data, static_cast<uint64_t>(form)});
}

uint32_t RecordingDeviceBackend::readByteI2C(void* h, uint8_t* data, I2cReadForm form)
{
    const uint32_t status = record(__func__, {word(h), static_cast<uint64_t>(form)});
    QN_RESULT(uint8_t, data, 0);
    return status;
}

uint32_t RecordingDeviceBackend::dmaBufferSize(void* h, int bs, uint32_t* size)
{
    const uint32_t status = record(__func__, {word(h), word(int64_t {bs})});
    QN_RESULT(uint32_t, size, 0);
    return status;
}

// The buffer address is only noted as a number; nothing is allocated, mapped or accessed through
// it.
uint32_t RecordingDeviceBackend::dmaBufferInit(void* h, int bs, uint64_t buffer, uint32_t scan, uint32_t block,
                                               uint32_t count)
{
    return record(__func__, {word(h), word(int64_t {bs}), buffer, scan, block, count});
}

// The indexes follow the parameter order, so results are given as buffer, scan, block, count. Each
// pointer is checked by itself, and a null one does not shift the values of those after it.
uint32_t RecordingDeviceBackend::dmaBufferGet(void* h, int bs, uint64_t* buffer, uint32_t* scan, uint32_t* block,
                                              uint32_t* count)
{
    const uint32_t status = record(__func__, {word(h), word(int64_t {bs})});
    QN_RESULT(uint64_t, buffer, 0);
    QN_RESULT(uint32_t, scan, 1);
    QN_RESULT(uint32_t, block, 2);
    QN_RESULT(uint32_t, count, 3);
    return status;
}

uint32_t RecordingDeviceBackend::dmaOpen(void* h, int bs)
{
    return record(__func__, {word(h), word(int64_t {bs})});
}

uint32_t RecordingDeviceBackend::dmaClose(void* h, int bs)
{
    return record(__func__, {word(h), word(int64_t {bs})});
}

uint32_t RecordingDeviceBackend::dmaStart(void* h, int bs)
{
    return record(__func__, {word(h), word(int64_t {bs})});
}

uint32_t RecordingDeviceBackend::getAvailSampleCount(void* h, int bs, uint32_t* count)
{
    const uint32_t status = record(__func__, {word(h), word(int64_t {bs})});
    QN_RESULT(uint32_t, count, 0);
    return status;
}

// Returns at once with the set count, without blocking; a test simulates a timeout by setting a
// failing answer.
uint32_t RecordingDeviceBackend::waitAvailSampleCount(void* h, int bs, uint32_t* count)
{
    const uint32_t status = record(__func__, {word(h), word(int64_t {bs})});
    QN_RESULT(uint32_t, count, 0);
    return status;
}

uint32_t RecordingDeviceBackend::setFreeSampleCount(void* h, int bs, uint32_t count)
{
    return record(__func__, {word(h), word(int64_t {bs}), count});
}

uint32_t RecordingDeviceBackend::getCurrentStartPos(void* h, int bs, uint64_t* position)
{
    const uint32_t status = record(__func__, {word(h), word(int64_t {bs})});
    QN_RESULT(uint64_t, position, 0);
    return status;
}

uint32_t RecordingDeviceBackend::clearBufferError(void* h, int bs)
{
    return record(__func__, {word(h), word(int64_t {bs})});
}

uint32_t RecordingDeviceBackend::getBufferFreeMem(void* h, int bs, uint32_t* freeMem)
{
    const uint32_t status = record(__func__, {word(h), word(int64_t {bs})});
    QN_RESULT(uint32_t, freeMem, 0);
    return status;
}

// Like waitAvailSampleCount, this does not wait, and freeMem keeps its old value when the answer
// is a failure.
uint32_t RecordingDeviceBackend::waitBufferFreeMem(void* h, int bs, uint32_t* freeMem)
{
    const uint32_t status = record(__func__, {word(h), word(int64_t {bs})});
    QN_RESULT(uint32_t, freeMem, 0);
    return status;
}

uint32_t RecordingDeviceBackend::getBufferCommitSamples(void* h, int bs, uint32_t count)
{
    return record(__func__, {word(h), word(int64_t {bs}), count});
}

uint32_t RecordingDeviceBackend::getBoardFreeMem(void* h, int bs, uint32_t* freeMem)
{
    const uint32_t status = record(__func__, {word(h), word(int64_t {bs})});
    QN_RESULT(uint32_t, freeMem, 0);
    return status;
}

uint32_t RecordingDeviceBackend::getBoardMemSize(void* h, int bs, uint32_t* size)
{
    const uint32_t status = record(__func__, {word(h), word(int64_t {bs})});
    QN_RESULT(uint32_t, size, 0);
    return status;
}

uint32_t RecordingDeviceBackend::acqStart(void* h)
{
    return record(__func__, {word(h)});
}

uint32_t RecordingDeviceBackend::prepareAcqStop(void* h)
{
    return record(__func__, {word(h)});
}

uint32_t RecordingDeviceBackend::finishAcqStop(void* h)
{
    return record(__func__, {word(h)});
}

std::optional<uint32_t> RecordingDeviceBackend::acqGetStartTime(void* h, int64_t* start, int64_t* second)
{
    // Without results the call goes to the base class and is not recorded, and an answer set for
    // it is ignored. Calling setResults with even an empty list switches to recording; start and
    // second then both become 0 on success.
    if (results_.count(__func__) == 0)
        return IfDeviceBackend::acqGetStartTime(h, start, second);
    const uint32_t status = record(__func__, {word(h)});
    QN_RESULT(int64_t, start, 0);
    QN_RESULT(int64_t, second, 1);
    return status;
}

uint32_t RecordingDeviceBackend::initDma(void* h, int stream, uint64_t address, uint32_t blockBytes, uint32_t blocks)
{
    return record(__func__, {word(h), word(int64_t {stream}), address, blockBytes, blocks});
}

uint32_t RecordingDeviceBackend::initTxBuffer(void* h, int channel, uint64_t address, uint32_t blockBytes,
                                              uint32_t blocks)
{
    return record(__func__, {word(h), word(int64_t {channel}), address, blockBytes, blocks});
}

uint32_t RecordingDeviceBackend::setPXICanNumberOfChannels(void* h, int stream, int count)
{
    return record(__func__, {word(h), word(int64_t {stream}), word(int64_t {count})});
}

uint32_t RecordingDeviceBackend::setPXIUARTBackend(void* h, int value)
{
    return record(__func__, {word(h), word(int64_t {value})});
}

uint32_t RecordingDeviceBackend::openPxiCan(void* h, int stream)
{
    return record(__func__, {word(h), word(int64_t {stream})});
}

uint32_t RecordingDeviceBackend::closePxiCan(void* h, int stream)
{
    return record(__func__, {word(h), word(int64_t {stream})});
}

uint32_t RecordingDeviceBackend::startPxiCan(void* h, int stream, int channel)
{
    return record(__func__, {word(h), word(int64_t {stream}), word(int64_t {channel})});
}

uint32_t RecordingDeviceBackend::stopPxiCan(void* h, int stream, int channel)
{
    return record(__func__, {word(h), word(int64_t {stream}), word(int64_t {channel})});
}

// For settings only the address is recorded, so a test can check that the same object was passed
// on, but not what it held. The config fields are recorded by value, in the order cnf12, cnf3,
// listenOnly, loopback, syncCounter.
uint32_t RecordingDeviceBackend::setPropPxiCan(void* h, int stream, int channel, const QorinCanChannelSettings& settings,
                                               const CanChannelConfig& config)
{
    return record(__func__, {word(h), word(int64_t {stream}), word(int64_t {channel}), word(&settings), config.cnf12,
                             config.cnf3, config.listenOnly, config.loopback, config.syncCounter});
}

// Records the words the frame computes, not the frame's address, so equal frames compare equal
// wherever they are stored. The send flag becomes 1 or 0.
uint32_t RecordingDeviceBackend::canWrite(void* h, int stream, const CanTxFrame& frame)
{
    return record(__func__, {word(h), word(int64_t {stream}), frame.identifierWord(), frame.controlWord(),
                             frame.sendFlag() ? 1U : 0U});
}

uint32_t RecordingDeviceBackend::openDmaUart(void* h, int value)
{
    return record(__func__, {word(h), word(int64_t {value})});
}

uint32_t RecordingDeviceBackend::startDmaUart(void* h, int stream)
{
    return record(__func__, {word(h), word(int64_t {stream})});
}

uint32_t RecordingDeviceBackend::stopDmaUart(void* h, int stream)
{
    return record(__func__, {word(h), word(int64_t {stream})});
}

// Results are given as start, then count; with only one value set, count reads 0.
uint32_t RecordingDeviceBackend::asyncRead(void* h, int stream, uint32_t* start, uint32_t* count)
{
    const uint32_t status = record(__func__, {word(h), word(int64_t {stream})});
    QN_RESULT(uint32_t, start, 0);
    QN_RESULT(uint32_t, count, 1);
    return status;
}

uint32_t RecordingDeviceBackend::asyncSetFreeSampleCount(void* h, int stream, uint32_t count)
{
    return record(__func__, {word(h), word(int64_t {stream}), count});
}

uint32_t RecordingDeviceBackend::setPollTimeMs(void* h, int stream, int ms)
{
    return record(__func__, {word(h), word(int64_t {stream}), word(int64_t {ms})});
}

uint32_t RecordingDeviceBackend::canTxGetFramesBuffAvail(void* h, int channel, uint32_t* frames)
{
    const uint32_t status = record(__func__, {word(h), word(int64_t {channel})});
    QN_RESULT(uint32_t, frames, 0);
    return status;
}

uint32_t RecordingDeviceBackend::canTxGetWritePtr(void* h, int channel, void** writePtr)
{
    const uint32_t status = record(__func__, {word(h), word(int64_t {channel})});
    // Written out because QN_RESULT's static_cast cannot turn an integer into a pointer. On
    // success without set results the caller receives a null write pointer, whereas deviceOpen
    // would leave its handle unchanged.
    if (status == ApiSuccess && writePtr != nullptr)
        *writePtr = reinterpret_cast<void*>(result(__func__, 0));
    return status;
}

uint32_t RecordingDeviceBackend::canTxCommitFrames(void* h, int channel, int count)
{
    return record(__func__, {word(h), word(int64_t {channel}), word(int64_t {count})});
}

uint32_t RecordingDeviceBackend::canTxStart(void* h, int channel)
{
    return record(__func__, {word(h), word(int64_t {channel})});
}

uint32_t RecordingDeviceBackend::canTxStop(void* h, int channel)
{
    return record(__func__, {word(h), word(int64_t {channel})});
}

// The signed start is sign-extended but the unsigned end is zero-extended: -1 is recorded as
// 0xFFFFFFFFFFFFFFFF, while an end of 0xFFFFFFFF stays 0xFFFFFFFF.
uint32_t RecordingDeviceBackend::setRamPartition(void* h, int fpgaIndex, int start, uint32_t end)
{
    return record(__func__, {word(h), word(int64_t {fpgaIndex}), word(int64_t {start}), end});
}

#undef QN_RESULT

} // namespace qn_testing
