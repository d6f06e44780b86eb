/*
 * Configures and runs a board's CAN-FD cores through registers in one BAR, and keeps the queue of
 * raw frames that the simulation side fills and drains. The order of calls is allocateDmaBuffer,
 * which sizes the rings, then openChannel, which binds them and starts the DMA, then startChannel,
 * which takes a channel's settings from the device record. setChannelProperty applies settings
 * given by the caller instead, and postUpdateChore finishes the job for a channel that was running
 * meanwhile. The map of started channels ties these together: start and stop update it, and
 * closeChannel stops whatever it still lists as running. Register steps that fail end the sequence
 * early, in most places with a log line from failStep.
 */
#include "qorin_api/top_level_api/can/can_backend_qorin_fd.h"

#include "qorin_api/log/api_trace.h"
#include "qorin_api/low_level_api/acq_running_flag.h"
#include "qorin_api/low_level_api/board_access/simulation_active.h"
#include "qorin_api/low_level_api/device_functions.h"
#include "qorin_api/low_level_api/device_table.h"
#include "qorin_api/low_level_api/driver_status.h"
#include "qorin_api/units/configurable_sleep.h"

#include <fmt/format.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>

namespace can {

using namespace qorin_can_fd;

namespace {

// 201 polls mean one immediate read and up to 200 more, each after a sleep.
constexpr int kReadyPolls = 201;
constexpr uint32_t kRetransmitLimit = 1U << 16;
constexpr uint32_t kAlwaysSet = 1U << 21;
constexpr uint32_t kAlwaysCleared = 1U << 25;
// Bits 7 and 1 go together, 0x82, and modeValue clears both before it decides whether to set them.
constexpr uint32_t kListenOnlyBits = (1U << 7) | (1U << 1);
constexpr uint32_t kSelfAcknowledge = 1U << 2;
constexpr uint32_t kAlwaysSetLow = 1U << 4;
constexpr uint32_t kTimestampAtStart = 1U << 16;
constexpr uint32_t kTermination = 1U;
constexpr uint32_t kInternalLoopbackMask = 0x300;
constexpr uint32_t kInternalLoopbackOn = 0x100;
// The normal and listen-only values differ in bit 1 alone, and the mask covers all three bits so
// that a change of mode leaves nothing of the old one.
constexpr uint32_t kModeBitsMask = 0x7;
constexpr uint32_t kNormalMode = 0x7;
constexpr uint32_t kListenOnlyMode = 0x5;
constexpr uint32_t kChannelUsedBit = 1U << 5;
constexpr uint32_t kPriorities = 0x01234567;
constexpr uint32_t kInterrupts = 0x802;
constexpr uint32_t kStopValue = 0xF04;
constexpr uint32_t kLedRunning = 4;
constexpr uint32_t kSjw = 1;

bool validChannel(int channel)
{
    return channel >= 0 && channel < kChannels;
}

// The low byte of the stored TSeg1, as the core's register fields take it.
uint32_t lowByte(int32_t value)
{
    // The cast comes before the mask, so a negative value is well defined: -1 gives 0xFF, and
    // 0x114 gives 0x14.
    return static_cast<uint32_t>(value) & 0xFF;
}

// Serves both the nominal and the high-rate timing of the device record. The jump width is the
// constant kSjw here, while setChannelProperty passes the one its caller gives.
uint32_t storedBitTiming(const CANBitTimingRecord& timing)
{
    return bitTimingRegister(lowByte(timing.TSeg1), static_cast<uint32_t>(timing.TSeg2),
                             static_cast<uint32_t>(timing.Prescaler), kSjw);
}

} // namespace

// The lambda copies the handle function out of link_, not out of the parameter, which has been
// moved from by then. This relies on link_ being declared before impl_ in the class. Because the
// function is called for each use, the handle is looked up afresh and not stored.
CANBackendQorinFD::CANBackendQorinFD(BoardLink link)
    : link_(std::move(link)),
      impl_(std::make_shared<CanFDBackendQorinCanFDImpl>([handle = link_.deviceHandle] { return handle(); }))
{
}

// Looks the record up on every call and answers null both for a board that is gone and for a
// channel out of range, so callers need one check. The pointer leads into the record itself and
// should not be kept beyond the call.
const QorinCanFdChannelProps* CANBackendQorinFD::props(int channel) const
{
    const QorinDeviceRecord* record = link_.record();
    if (record == nullptr || !validChannel(channel))
        return nullptr;
    return &record->m_canfd_channels[static_cast<size_t>(channel)];
}

bool CANBackendQorinFD::acquisitionRunning() const
{
    const QorinDeviceRecord* record = link_.record();
    return record != nullptr && isAcqRunning(*record);
}

// A failed read answers 0, which waitForCore takes as not ready and isBusFault as no fault. Code
// that must tell a failure from a zero register calls DevRegisterRead itself.
uint32_t CANBackendQorinFD::read(uint32_t address)
{
    uint32_t value = 0;
    if (DevRegisterRead(link_.deviceHandle(), kBar, address, &value) != ApiSuccess)
        return 0;
    return value;
}

bool CANBackendQorinFD::write(uint32_t address, uint32_t value)
{
    return DevRegisterWrite(link_.deviceHandle(), kBar, address, value) == ApiSuccess;
}

bool CANBackendQorinFD::modify(uint32_t address, uint32_t mask, uint32_t bits)
{
    uint32_t value = 0;
    // A register that cannot be read is not written from a guess.
    if (DevRegisterRead(link_.deviceHandle(), kBar, address, &value) != ApiSuccess)
        return false;
    // Bits outside the mask are kept from the register and dropped from the argument: value 0x305
    // with mask 0x300 and bits 0x100 writes 0x105.
    return write(address, (value & ~mask) | (bits & mask));
}

uint32_t CANBackendQorinFD::core(int channel, uint32_t offset) const
{
    return boardRegisterAddress({}, channel, offset, RegisterRegion::Core);
}

uint32_t CANBackendQorinFD::transceiver(int channel, uint32_t offset) const
{
    return boardRegisterAddress({}, channel, offset, RegisterRegion::Transceiver);
}

bool CANBackendQorinFD::setLedType(int channel, uint32_t type)
{
    // All channels share one register with four bits apiece. For channel 2 and type 4 the shift is
    // 8, so the mask is 0xF00 and 0x400 is written, and the other channels' LEDs stay as they are.
    const uint32_t shift = 4 * static_cast<uint32_t>(channel);
    return modify(kLedType, 0xFU << shift, type << shift);
}

bool CANBackendQorinFD::waitForCore(int channel)
{
    // The sleep is skipped before the first read, so a core that is ready at once costs no delay.
    for (int poll = 0; poll < kReadyPolls; ++poll) {
        if (poll > 0)
            configurableSleep(1);
        if ((read(core(channel, kCoreStatus)) & kCoreReady) != 0)
            return true;
    }
    return false;
}

// Builds on the value read back, so bits without a rule here survive. Retransmission is expressed
// the other way round: the limit bit is set when it is not wanted. With a read-back of 0, no
// retransmission, listen-only and no self-acknowledge, the result is 0x210092.
uint32_t CANBackendQorinFD::modeValue(uint32_t readBack, const CoreSettings& settings)
{
    uint32_t mode = readBack;
    mode = settings.retransmit ? mode & ~kRetransmitLimit : mode | kRetransmitLimit;
    // The listen-only bits are cleared first, so a core that was listen-only before leaves that
    // mode when the setting is off.
    mode = (mode & ~(kAlwaysCleared | kListenOnlyBits)) | kAlwaysSet;
    if (settings.listenOnly)
        mode |= kListenOnlyBits;
    mode = (settings.selfAcknowledge ? mode | kSelfAcknowledge : mode & ~kSelfAcknowledge) | kAlwaysSetLow;
    return mode;
}

// Answers the message instead of a code because the callers differ: startChannel logs it through
// failStep, setChannelProperty tests it for null and returns its error without the text.
const char* CANBackendQorinFD::resetCoreMode(int channel, const CoreSettings& settings)
{
    if (!write(core(channel, kCoreMode), 1))
        return "Resetting FPGA failed for channel: ";
    uint32_t readBack = 0;
    // The read has to follow the reset, since the new mode is derived from what the core holds
    // after it.
    if (DevRegisterRead(link_.deviceHandle(), kBar, core(channel, kCoreMode), &readBack) != ApiSuccess ||
        !write(core(channel, kCoreMode), modeValue(readBack, settings)))
        return "Setting mode settings for FPGA failed for channel: ";
    return nullptr;
}

// Logs and hands back the error code, so that a failed step can be left with a single return.
int CANBackendQorinFD::failStep(const char* text, int channel)
{
    QORIN_LOG_ERROR("{} int chn = {},", text, channel);
    return ERR_INTERNAL_ERROR;
}

// The rings are sized first because the queue takes its capacity from the block count that the
// receive ring reports, not from the number asked for.
void CANBackendQorinFD::allocateDmaBuffer(uint32_t frames)
{
    impl_->sizeReceiveRing(frames);
    impl_->sizeTransmitRings();
    written_.setCapacity(impl_->receiveRing().blocks());
}

bool CANBackendQorinFD::isDmaBufferAllocated()
{
    return impl_->receiveRing().isAllocated();
}

bool CANBackendQorinFD::isChannelStarted(int channel)
{
    // Uses find, not the index operator, so that asking about a channel does not add it to the
    // map. stopChannel treats the mere presence of an entry as having been started once.
    const auto it = channels_.find(channel);
    return it != channels_.end() && it->second;
}

bool CANBackendQorinFD::isChannelUsed(int channel)
{
    const QorinCanFdChannelProps* p = props(channel);
    return p != nullptr && p->used != 0;
}

bool CANBackendQorinFD::isLoopbackEnabled(int channel)
{
    const QorinCanFdChannelProps* p = props(channel);
    // Self-acknowledged sending counts as loopback too, as does the loopback setting on its own.
    // Without a record the answer is false.
    return p != nullptr && (p->loopback == 1 || p->txAcknowledge == 1);
}

bool CANBackendQorinFD::isStarted()
{
    return std::any_of(channels_.begin(), channels_.end(), [](const auto& entry) { return entry.second; });
}

std::shared_ptr<CanBitTimingEntry> CANBackendQorinFD::getAchievableBaudRate(uint32_t rate, int phase, int channel)
{
    const std::optional<uint32_t> reached = findAchievableBitRate(limits_, getBaseClock(channel), rate, phase);
    return reached ? std::make_shared<CanBitTimingEntry>(CanBitTimingEntry {*reached}) : nullptr;
}

std::vector<CANBitTimingRecord> CANBackendQorinFD::getBitTimingCandidates(int phase, uint32_t rate, int channel,
                                                                          float from, float to, float step)
{
    // The channel matters through its base clock alone, so channels with equal clocks ask the memo
    // with the same arguments.
    return candidateMemo_.candidates(limits_, getBaseClock(channel), phase, rate, from, to, step);
}

// Opening twice is harmless to the caller: the second call answers 0 and binds nothing again.
int CANBackendQorinFD::openChannel()
{
    if (open_)
        return 0;
    // The checks run from left to right and stop at the first failure. open_ is still false then,
    // so the call can be repeated, for instance after allocateDmaBuffer has been run.
    if (impl_->bindReceiveRing() != ApiSuccess || !isDmaBufferAllocated() || impl_->bindTransmitRings() != ApiSuccess)
        return ERR_BUFFER_NOT_ASSIGNED;
    impl_->startAsyncDma();
    open_ = true;
    return 0;
}

int CANBackendQorinFD::closeChannel()
{
    // Walks a copy because stopChannel writes to channels_. This has to come before open_ is
    // cleared, as stopChannel refuses to work on a closed backend.
    for (const auto& [channel, running] : std::map<int, bool>(channels_)) {
        if (running)
            stopChannel(channel);
    }
    // The backend counts as closed and the queue is emptied whatever this status says; a failure
    // is just passed on in the result.
    const uint32_t status = impl_->stopAsyncDma();
    open_ = false;
    written_.clear();
    return status == ApiSuccess ? 0 : static_cast<int>(ERR_INVALID_IOCTL);
}

// Brings a channel up from its stored settings: reset and mode, timestamps, termination,
// priorities, interrupts and timings, then the enable, and last the transmit ring. A step that
// fails returns at once and leaves the earlier register writes in place, and the channel is not
// marked as started.
int CANBackendQorinFD::startChannel(int channel)
{
    QORIN_TRACE_SCOPE(3, " int chn = {},", channel);
    if (!open_)
        return ERR_CAN_NOT_OPEN;
    const QorinCanFdChannelProps* p = props(channel);
    if (p == nullptr)
        return ERR_INVALID_CHANNEL_NO;
    const CoreSettings settings {p->writeFrameRetransmit != 0, p->listenOnly != 0, p->txAcknowledge != 0,
                                 p->termination != 0};
    if (!setLedType(channel, 0))
        return failStep("Failed to set led type for channel: ", channel);
    if (const char* failed = resetCoreMode(channel, settings))
        return failStep(failed, channel);
    if (!modify(core(channel, kCoreTimestampControl), kTimestampAtStart, kTimestampAtStart))
        return failStep("Setting timestamp to start of frame failed for channel: ", channel);
    if (!modify(transceiver(channel, kTransceiverControl), kTermination, settings.termination ? kTermination : 0))
        return failStep("Setting termination failed for channel: ", channel);
    if (!write(core(channel, kCorePriority), kPriorities))
        return failStep("Setting priority failed for channel: ", channel);
    if (!write(core(channel, kCoreInterruptEnable), kInterrupts))
        return failStep("Setting interrupts failed for channel: ", channel);
    if (!write(core(channel, kCoreBitTiming), storedBitTiming(p->bitTiming)))
        return failStep("Setting bit timings failed for channel: ", channel);
    if (!write(core(channel, kCoreBitTimingFd), storedBitTiming(p->bitTimingHigh)))
        return failStep("Setting bit timings high failed for channel: ", channel);
    // The core is enabled with internal loopback on, which is taken off again further down once
    // the core reports ready.
    if (!modify(transceiver(channel, kTransceiverControl), kInternalLoopbackMask, kInternalLoopbackOn))
        return failStep("Setting internal loopback failed for channel: ", channel);
    uint32_t mode = 0;
    if (DevRegisterRead(link_.deviceHandle(), kBar, core(channel, kCoreMode), &mode) != ApiSuccess ||
        !write(core(channel, kCoreMode), mode | kCoreEnable))
        return ERR_INTERNAL_ERROR;
    // The variable holds the mode from before the enable was written. A core that was enabled
    // already is therefore not waited for.
    if ((mode & kCoreEnable) == 0 && !waitForCore(channel))
        return failStep("Reached timeout limit while trying to enable ip core for channel:", channel);
    if (!modify(transceiver(channel, kTransceiverControl), kInternalLoopbackMask, 0))
        return failStep("Disabling internal loopback failed for channel: ", channel);
    if (impl_->startTransmit(channel) != ApiSuccess)
        return ERR_INTERNAL_ERROR;
    if (!setLedType(channel, kLedRunning))
        return failStep("Failed to set led type for channel: ", channel);
    // The simulator runs a channel once the driver was told to.
    if (simulationActive.load())
        DevStartPxiCan(link_.deviceHandle(), 0, channel);
    // Set after the last step that can fail, so isStarted and the frame functions do not count a
    // half-configured channel.
    channels_[channel] = true;
    return 0;
}

// A channel that was never started answers 0 without a register access. One that was stopped
// before still has its entry, now false, and goes through the steps again.
int CANBackendQorinFD::stopChannel(int channel)
{
    QORIN_TRACE_SCOPE(3, " int chn = {},", channel);
    if (!open_)
        return ERR_CAN_NOT_OPEN;
    if (channels_.count(channel) == 0)
        return 0;
    // Sending stops before the core is disabled. If either fails, the entry stays as it was, so a
    // running channel still counts as started.
    if (impl_->stopTransmit(channel) != ApiSuccess || !modify(core(channel, kCoreMode), kCoreEnable, 0))
        return ERR_INTERNAL_ERROR;
    write(core(channel, kCoreStopValue), kStopValue);
    // Drops this channel's waiting frames alone; those of other channels stay queued.
    written_.removeIf([channel](const CanFdRawFrame& frame) { return frameChannel(frame) == channel; });
    if (!setLedType(channel, 0))
        return failStep("Failed to set led type for channel: ", channel);
    channels_[channel] = false;
    return 0;
}

// Applies the caller's settings at once, whether or not the channel has been started. The core is
// disabled while its registers change and enabled again at the end if it was enabled on entry.
int CANBackendQorinFD::setChannelProperty(int channel, const tagBOARD_CAN_FD_PARAM& param)
{
    QORIN_TRACE_SCOPE(3, " int chn = {}, tagBOARD_CAN_FD_PARAM prop = {{...}},", channel);
    if (!validChannel(channel))
        return ERR_INVALID_CHANNEL_NO;
    if (!setLedType(channel, 0))
        return failStep("Failed to set led type for channel: ", channel);
    // Keeps the mode register as it was on entry. It must be read before the core is disabled and
    // reset, because the end of the method decides by it whether to enable the core again.
    uint32_t running = 0;
    if (DevRegisterRead(link_.deviceHandle(), kBar, core(channel, kCoreMode), &running) != ApiSuccess ||
        !write(core(channel, kCoreMode), running & ~kCoreEnable))
        return ERR_INTERNAL_ERROR;
    const bool listenOnly = param.listenOnly != 0;
    // The conditional takes in the whole right side, so the used bit applies to normal mode alone:
    // 0x27 for a used channel, 0x7 for an unused one and 0x5 for listen-only in either case.
    const uint32_t transceiverMode =
        listenOnly ? kListenOnlyMode : kNormalMode | (param.used == 1 ? kChannelUsedBit : 0);
    if (!modify(transceiver(channel, kTransceiverMode), kModeBitsMask | kChannelUsedBit, transceiverMode))
        return ERR_INTERNAL_ERROR;
    const CoreSettings settings {param.writeFrameRetransmit != 0, listenOnly, param.txSelfAcknowledge != 0,
                                 param.termination != 0};
    if (resetCoreMode(channel, settings) != nullptr)
        return ERR_INTERNAL_ERROR;
    if (!modify(core(channel, kCoreTimestampControl), kTimestampAtStart, kTimestampAtStart))
        return failStep("Setting timestamp to start of frame failed for channel: ", channel);
    if (!modify(transceiver(channel, kTransceiverControl), kTermination, settings.termination ? kTermination : 0) ||
        !write(core(channel, kCorePriority), kPriorities))
        return ERR_INTERNAL_ERROR;
    write(core(channel, kCoreInterruptEnable), kInterrupts);
    write(core(channel, kCoreBitTiming),
          bitTimingRegister(param.nominalTSeg1, param.nominalTSeg2, param.nominalPrescaler, param.nominalSjw));
    write(core(channel, kCoreBitTimingFd),
          bitTimingRegister(param.dataTSeg1, param.dataTSeg2, param.dataPrescaler, param.dataSjw));
    // A running channel is enabled again at once; postUpdateChore ends its internal loopback.
    if ((running & kCoreEnable) != 0) {
        if (!modify(transceiver(channel, kTransceiverControl), kInternalLoopbackMask, kInternalLoopbackOn) ||
            !modify(core(channel, kCoreMode), kCoreEnable, kCoreEnable))
            return ERR_INTERNAL_ERROR;
        // Listed once, however often a running channel is updated. postUpdateChore acts on listed
        // channels and skips the others.
        if (std::find(reenabled_.begin(), reenabled_.end(), channel) == reenabled_.end())
            reenabled_.push_back(channel);
    }
    return 0;
}

// Does the waiting that setChannelProperty leaves out. A timeout is remembered but does not end
// the method, so the internal loopback and the LED are still dealt with, and an error from any of
// the steps decides the result.
int CANBackendQorinFD::postUpdateChore(int channel)
{
    QORIN_TRACE_SCOPE(3, " int channel = {},", channel);
    if (std::find(reenabled_.begin(), reenabled_.end(), channel) == reenabled_.end())
        return 0;
    int result = 0;
    if (!waitForCore(channel)) {
        QORIN_LOG_ERROR("Reached SPI timeout limit while waiting after enabling channel:  int channel = {},", channel);
        result = ERR_INTERNAL_ERROR;
    }
    if (!modify(transceiver(channel, kTransceiverControl), kInternalLoopbackMask, 0))
        result = ERR_INTERNAL_ERROR;
    if (!setLedType(channel, kLedRunning)) {
        QORIN_LOG_ERROR("Failed to set led type for channel:  int channel = {},", channel);
        result = ERR_INTERNAL_ERROR;
    }
    return result;
}

// The output is zeroed before the checks, so it reads 0 after a failure. On success it is the
// whole register word, which appendStatusPairs splits into bytes.
int CANBackendQorinFD::getErrorCount(int channel, int* errorCount)
{
    *errorCount = 0;
    if (!validChannel(channel))
        return ERR_INVALID_CHANNEL_NO;
    uint32_t value = 0;
    if (DevRegisterRead(link_.deviceHandle(), kBar, core(channel, kCoreErrorCounter), &value) != ApiSuccess)
        return ERR_GET_VALUE;
    *errorCount = static_cast<int>(value);
    return 0;
}

int CANBackendQorinFD::setPollTime(int milliseconds)
{
    return impl_->setPollPeriod(milliseconds) == ApiSuccess ? 0 : static_cast<int>(ERR_INVALID_IOCTL);
}

// An invalid channel gives NaN, which compares unequal to everything, itself included, so test it
// with std::isnan. A failed register read comes out as 0.
double CANBackendQorinFD::getBaseClock(int channel)
{
    if (!validChannel(channel))
        return std::nan("");
    const RegisterReader reader = [this](uint32_t address) { return read(address); };
    return static_cast<double>(read(boardRegisterAddress(reader, channel, 4, RegisterRegion::ChannelInfoBlock)));
}

bool CANBackendQorinFD::isBusFault(int channel)
{
    if (!validChannel(channel))
        return false;
    // Two channels share a register, one in each 16-bit half: even channels use bit 6, odd ones
    // bit 22. The shift binds tighter than the mask, so channel 3 with 0x400000 gives 1.
    const uint32_t bit = channel % 2 == 1 ? 22 : 6;
    return (read(boardRegisterAddress({}, channel, 0, RegisterRegion::BusFault)) >> bit & 1U) != 0;
}

// Reads eight bytes, one at a time, through a single access register: writing an address with the
// busy bit starts a transfer, and the byte is in the low bits once the busy bit has gone. On
// failure the text names the address that did not answer.
int CANBackendQorinFD::getTransceiverInfo(int channel, std::string* text)
{
    if (!validChannel(channel)) {
        *text = "NA";
        return ERR_INVALID_CHANNEL_NO;
    }
    const uint32_t access = transceiver(channel, kTransceiverRawAccess);
    std::string identity;
    for (uint32_t address = 0; address < 8; ++address) {
        const bool started = write(access, (address << 9) | kRawAccessBusy);
        // Starting out as busy lets one test below cover a failed write, failed reads and a
        // transfer that does not end in time.
        uint32_t value = kRawAccessBusy;
        for (int poll = 0; started && poll < kReadyPolls; ++poll) {
            if (poll > 0)
                configurableSleep(1);
            if (DevRegisterRead(link_.deviceHandle(), kBar, access, &value) == ApiSuccess && (value & kRawAccessBusy) == 0)
                break;
        }
        if ((value & kRawAccessBusy) != 0) {
            *text = fmt::format("Error reading address: '{:02x}'", address);
            return ERR_INTERNAL_ERROR;
        }
        const auto byte = static_cast<unsigned char>(value & 0xFF);
        // Unprintable bytes become '#', so a successful text has eight characters. The byte is
        // unsigned because std::isprint must not be given a negative value.
        identity.push_back(std::isprint(byte) != 0 ? static_cast<char>(byte) : '#');
    }
    *text = identity;
    return 0;
}

// Phase 0 picks the nominal lists and phase 1 the data lists. A channel without a stored list
// yields an empty one.
int CANBackendQorinFD::getBitTimingList(int phase, int channel, std::vector<CANBitTimingRecord>* list)
{
    if (phase != 0 && phase != 1)
        return ERR_INTERNAL_ERROR;
    *list = (phase == 0 ? nominalLists_ : dataLists_)[channel];
    return 0;
}

// Replaces the stored list as a whole. It touches no register, so the timing in use does not
// change.
int CANBackendQorinFD::setBitTimingList(int phase, int channel, const std::vector<CANBitTimingRecord>& list)
{
    if (phase != 0 && phase != 1)
        return ERR_INTERNAL_ERROR;
    (phase == 0 ? nominalLists_ : dataLists_)[channel] = list;
    return 0;
}

bool CANBackendQorinFD::encodeSimulatedFrame(int channel, const SIMULATION_CAN_FRAME& frame, uint8_t* record,
                                             double time)
{
    if (record == nullptr)
        return false;
    FrameContent content;
    content.channel = channel;
    content.extended = frame.extended != 0;
    content.identifier = frame.id;
    content.length = frame.length;
    content.data = frame.data;
    const CanFdRawFrame raw = encodeCanFdRawFrameAt(content, time);
    // Copied bytewise, so the target needs no alignment, but it must have room for getRawFrameSize
    // bytes.
    std::memcpy(record, &raw, sizeof raw);
    return true;
}

void CANBackendQorinFD::clearWrittenFrames()
{
    written_.clear();
}

bool CANBackendQorinFD::hasWrittenFrames()
{
    return !written_.empty();
}

bool CANBackendQorinFD::queueWrittenFrame(const uint8_t* record)
{
    if (record == nullptr)
        return false;
    CanFdRawFrame frame;
    std::memcpy(&frame, record, sizeof frame);
    // The capacity comes from allocateDmaBuffer, and the caller learns from the result whether the
    // frame was taken.
    return written_.push(frame);
}

bool CANBackendQorinFD::takeWrittenFrame(uint8_t* record, double time)
{
    if (record == nullptr)
        return false;
    // A frame that carries a time waits for it.
    std::optional<CanFdRawFrame> taken = written_.popIf([time](const CanFdRawFrame& frame) {
        // Both time fields at zero mark a frame without a time, which may go at once.
        if (frame.seconds == 0 && frame.nanoseconds == 0)
            return true;
        const auto [seconds, nanoseconds] = frameTime(frame);
        // A frame at 2 s and 500000000 ns is due at 2.5: it stays in the queue at time 2.4 and
        // leaves at 2.5.
        return static_cast<double>(seconds) + static_cast<double>(nanoseconds) / 1e9 <= time;
    });
    if (!taken)
        return false;
    if (taken->seconds == 0 && taken->nanoseconds == 0) {
        // An empty frame is encoded just for its two time fields, which gives the frame its time
        // in the same raw form as encodeSimulatedFrame does. The rest of the taken frame is left
        // alone.
        const CanFdRawFrame now = encodeCanFdRawFrameAt({}, time);
        taken->seconds = now.seconds;
        taken->nanoseconds = now.nanoseconds;
    }
    std::memcpy(record, &*taken, sizeof *taken);
    return true;
}

std::pair<int64_t, int64_t> CANBackendQorinFD::getRawFrameTime(const uint8_t* record)
{
    if (record == nullptr)
        return {0, 0};
    CanFdRawFrame frame;
    std::memcpy(&frame, record, sizeof frame);
    return frameTime(frame);
}

} // namespace can
