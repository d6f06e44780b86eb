/*
 * Drives a board's UART through DMA for receiving and through register polling for sending, and
 * picks the backend class from the board's setup. Received data is announced by getAvailableData,
 * turned into items by the copyData of the concrete class and given back with freeData. Both
 * copyData versions read two-word records from the shared DMA buffer and extend the 32-bit time
 * word to 64 bits through the wrap state, so records have to be passed through once and in order.
 * Sending waits on a status bit before each byte, with bits and offsets taken from the family's
 * register table.
 */
#include "qorin_api/top_level_api/updaters/uart/uart_backends.h"

#include "qorin_api/low_level_api/board_access/board_access.h"
#include "qorin_api/low_level_api/board_device/board_registers.h"
#include "qorin_api/low_level_api/device_functions.h"
#include "qorin_api/low_level_api/device_table.h"
#include "qorin_api/low_level_api/driver_status.h"
#include "qorin_api/top_level_api/acq_clk/acq_clk_support.h"
#include "qorin_api/units/configurable_sleep.h"

#include <algorithm>
#include <cstring>
#include <string>

#include <strings.h>

namespace qorin {
namespace {

constexpr uint32_t kFailed = 513;
constexpr uint32_t kTransmitTimeout = 798; // ApiUARTFIFOTimeout
constexpr int kBytePauses = 99;
constexpr int kEmptyPauses = 199;
// A DMA record is two 32-bit words, 8 bytes; word 1 is the one that recordTime extends.
constexpr size_t kRecordWords = 2;
constexpr uint64_t kLow24 = 0xFFFFFF;
constexpr uint64_t kTimeHigh = 0xFFFFFFFF000000;
constexpr uint64_t kMicroseconds = 1000000;

const QorinDeviceRecord* recordOf(int board)
{
    return deviceRecord(board);
}

// Byte time from the low 24 bits the record carries for its byte; a value at or above the
// record time's own low bits belongs to the previous 2^24 span.
// Modes other than 1 and 2 have no earlier span to go back to: the record time stands in.
uint64_t byteTimeOf(uint32_t word0, uint64_t t, int mode, uint64_t sampleRate)
{
    // Example for mode 2 with t = 0x5000010: b = 0x0F is below the low bits 0x10 and gives
    // 0x500000F. b = 0x20 is not, so 1000000 is taken off t, which leaves 0x4F0BDD0, and the
    // result is 0x4000020.
    const uint64_t b = word0 >> 8;
    if (b < (t & kLow24))
        return (t & kTimeHigh) | b;
    if (mode != 1 && mode != 2)
        return t;
    const uint64_t span = mode == 2 ? kMicroseconds : sampleRate;
    return ((t - span) & kTimeHigh) | b;
}

} // namespace

UartBackendCommon::UartBackendCommon(int board, UartFamily family, bool simulated)
    : board_(board), family_(family), simulated_(simulated)
{
}

void* UartBackendCommon::handle() const
{
    const QorinDeviceRecord* record = recordOf(board_);
    return record != nullptr ? record->DrvHandle : nullptr;
}

uint32_t UartBackendCommon::selectUartTransfer()
{
    return DevSetPXIUARTBackend(handle(), asyncIndex_);
}

uint32_t UartBackendCommon::start()
{
    const uint32_t status = DevStartDmaUart(handle(), asyncIndex_);
    started_ = transferRunning_ = 1;
    // A new run starts its time from scratch; with the old word kept, a smaller first time word
    // would be counted as a wrap.
    lastTimeWord_ = 0;
    wrapCount_ = 0;
    return status;
}

uint32_t UartBackendCommon::stop()
{
    const uint32_t status = DevStopDmaUart(handle(), asyncIndex_);
    // On failure the flags stay set, so isStarted still answers true and a later close tries the
    // stop again.
    if (status == ApiSuccess)
        started_ = transferRunning_ = 0;
    return status;
}

uint32_t UartBackendCommon::prepareOpen()
{
    return devInitDma(handle(), asyncIndex_, &dmaBuffer_.description());
}

uint32_t UartBackendCommon::open()
{
    const uint32_t status = DevOpenDmaUart(handle(), asyncIndex_);
    if (status == ApiSuccess) {
        open_ = 1;
        started_ = transferRunning_ = 0;
    }
    return status;
}

uint32_t UartBackendCommon::close()
{
    // A running transfer has to stop before the driver closes; if the stop fails, nothing is
    // closed and open_ keeps its value.
    if (transferRunning_ != 0) {
        if (const uint32_t stopped = stop(); stopped != ApiSuccess)
            return stopped;
    }
    const uint32_t status = DevCloseDmaUart(handle());
    open_ = 0;
    return status;
}

uint32_t UartBackendCommon::setBaudRate(uint32_t baud)
{
    return uartSetBaudRate(board_, family_, baud);
}

uint32_t UartBackendCommon::getBaudRate()
{
    return uartGetBaudRate(board_, family_);
}

uint32_t UartBackendCommon::setSyncCounter(int mode)
{
    return uartSetSyncCounter(board_, family_, mode);
}

uint32_t UartBackendCommon::getAvailableData(int* position, int* count, int maxItems)
{
    uint32_t start = 0;
    uint32_t available = 0;
    // A negative maxItems is raised to 0, as the cast to unsigned would otherwise ask for billions
    // of items. Position and count are written whatever the status is.
    const uint32_t status =
        DevUartRead(handle(), asyncIndex_, &start, &available, static_cast<uint32_t>(std::max(maxItems, 0)));
    *position = static_cast<int>(start);
    *count = static_cast<int>(available);
    return status;
}

uint32_t UartBackendCommon::freeData(int count)
{
    // Clamped for the same reason as in getAvailableData: -1 would become 4294967295.
    return DevUartSetFreeSampleCount(handle(), asyncIndex_, static_cast<uint32_t>(std::max(count, 0)));
}

bool UartBackendCommon::waitForStatus(uint32_t bit, bool whenSet, int pauses) const
{
    const UartRegisterTable& table = uartRegisterTable(family_);
    // The status is read once more after the last pause, so 99 pauses mean up to 100 reads, and a
    // bit that already agrees costs no pause.
    for (int pause = 0;; ++pause) {
        const bool set = (BoardRegisterRead(board_, table.transmitBar, table.statusOffset) & bit) != 0;
        if (set == whenSet)
            return true;
        if (pause == pauses)
            return false;
        configurableSleep(1);
    }
}

uint32_t UartBackendCommon::writeByte(int, uint8_t byte)
{
    const UartRegisterTable& table = uartRegisterTable(family_);
    // roomWhenSet carries the polarity: Legacy and Controller wait for a busy bit to clear,
    // Dlv7324 for a ready bit to appear.
    if (!waitForStatus(table.roomBit, table.roomWhenSet, kBytePauses))
        return kTransmitTimeout;
    return BoardRegisterWrite(board_, table.transmitBar, table.transmitOffset, byte) ? ApiSuccess : kFailed;
}

uint32_t UartBackendCommon::writeBytes(int channel, const uint8_t* bytes, size_t count)
{
    // The first failing byte ends the loop; the bytes before it have already been written to the
    // transmit register, and the status does not tell how many.
    for (size_t i = 0; i < count; ++i) {
        if (const uint32_t status = writeByte(channel, bytes[i]); status != ApiSuccess)
            return status;
    }
    const UartRegisterTable& table = uartRegisterTable(family_);
    // An emptyBit of 0 must not reach waitForStatus: masking with 0 never gives a set bit, so the
    // wait would run through all its pauses and report a timeout.
    if (table.emptyBit == 0 || simulated_)
        return ApiSuccess;
    return waitForStatus(table.emptyBit, true, kEmptyPauses) ? ApiSuccess : kTransmitTimeout;
}

int UartBackendCommon::syncCounterMode(int channel) const
{
    const QorinDeviceRecord* record = recordOf(board_);
    if (record == nullptr || channel < 0 || channel >= kUartChannelBlocks)
        return 0;
    return record->m_uart_channels[static_cast<size_t>(channel)].words[QorinUartChannelBlock::kSyncCounter];
}

bool UartBackendCommon::record(int index, uint32_t& word0, uint32_t& word1) const
{
    // Computed in 64 bits so that a large index cannot overflow the product. A buffer of 4096
    // bytes holds indexes 0 to 511. An index past the end is refused, not wrapped to 0, and that
    // ends the copy loops early.
    if (!dmaBuffer_.isAllocated() || index < 0 ||
        (static_cast<uint64_t>(index) + 1) * kRecordWords * sizeof(uint32_t) > dmaBuffer_.byteSize())
        return false;
    const uint32_t* words = dmaBuffer_.data() + static_cast<size_t>(index) * kRecordWords;
    word0 = words[0];
    word1 = words[1];
    return true;
}

uint64_t UartBackendCommon::recordTime(uint32_t word)
{
    // Changes the wrap state, so call it once per record, oldest first. Example: after 0xFFFFFFF0
    // the word 0x10 raises the count from 0 to 1 and gives 0x100000010; an equal word adds no
    // wrap.
    if (word < lastTimeWord_)
        ++wrapCount_;
    lastTimeWord_ = word;
    return static_cast<uint64_t>(wrapCount_) << 32 | word;
}

uint32_t UartBackendTimed::getConfiguredBaudRate(int)
{
    const QorinDeviceRecord* device = recordOf(getBoardNumber());
    // The rate comes from a board-wide option, so the channel plays no part.
    return device != nullptr ? static_cast<uint32_t>(device->m_acq.AcqProp.OptionGPSUart) : 0;
}

int UartBackendTimed::copyData(int start, int count, UartRxItem* items)
{
    const int mode = syncCounterMode(0);
    const QorinDeviceRecord* device = recordOf(getBoardNumber());
    const float rate = device != nullptr ? static_cast<float>(device->m_sample_rates[0].rate) : 0.0F;
    // A missing record or a rate that is not positive gives 0, which also keeps a negative float
    // out of the unsigned conversion.
    const uint64_t sampleRate = rate > 0.0F ? static_cast<uint64_t>(rate) : 0;
    int written = 0;
    for (int i = 0; i < count; ++i) {
        uint32_t word0 = 0;
        uint32_t word1 = 0;
        if (!record(start + i, word0, word1))
            break;
        UartRxItem& item = items[written++];
        item.word = word0;
        // Mode 3 reports no times and skips recordTime, so the wrap state stays as it was.
        if (mode == 3) {
            item.byteTime = item.recordTime = 0;
            continue;
        }
        const uint64_t t = recordTime(word1);
        item.recordTime = t;
        item.byteTime = byteTimeOf(word0, t, mode, sampleRate);
    }
    return written;
}

uint32_t UartBackend7324dlv::getConfiguredBaudRate(int channel)
{
    const QorinDeviceRecord* device = recordOf(getBoardNumber());
    if (device == nullptr || channel < 0 || channel >= kUartChannelBlocks)
        return 0;
    return static_cast<uint32_t>(
        device->m_uart_channels[static_cast<size_t>(channel)].words[QorinUartChannelBlock::kBaudRate]);
}

int UartBackend7324dlv::copyData(int start, int count, UartRxItem* items)
{
    const int mode = syncCounterMode(0);
    const bool timed = mode == 1 || mode == 4;
    int written = 0;
    for (int i = 0; i < count; ++i) {
        uint32_t word0 = 0;
        uint32_t word1 = 0;
        if (!record(start + i, word0, word1))
            break;
        uint64_t time = 0;
        if (timed) {
            // Done before the record may be dropped, so that a wrap seen on a dropped record still
            // counts for the ones after it.
            time = recordTime(word1);
            // In the timed modes a record with the top bit of word 0 set yields no item, so the
            // result can be smaller than the number of records read. In other modes such records
            // are kept.
            if ((word0 & 0x80000000U) != 0)
                continue;
        }
        UartRxItem& item = items[written++];
        item.word = word0;
        item.byteTime = 0;
        item.recordTime = time;
    }
    return written;
}

namespace {

// The simulated flag is dropped here: it only shortens the wait after the last byte, and this
// family has no such wait.
std::shared_ptr<IfUartBackend> make7324(int board, bool)
{
    return std::make_shared<UartBackend7324dlv>(board);
}
std::shared_ptr<IfUartBackend> makeCC2(int board, bool simulated)
{
    return std::make_shared<UartBackendCC2>(board, simulated);
}
std::shared_ptr<IfUartBackend> makeLegacy(int board, bool simulated)
{
    return std::make_shared<UartBackendLegacy>(board, simulated);
}

struct UartChoice {
    const char* name;
    std::shared_ptr<IfUartBackend> (*make)(int board, bool simulated);
};
constexpr UartChoice kUartChoices[] = {
    {"UartUpdate_73xx_dlv", &make7324},
    {"UartUpdate_Qorin_Controller_V2", &makeCC2},
    {"UartUpdate_Legacy", &makeLegacy},
};

} // namespace

std::shared_ptr<IfUartBackend> createUartBackend(int board, bool simulated)
{
    if (!isDeviceTableIndex(board))
        return nullptr;
    const std::string text = acq_clk::updaterSelection(board, "UartUpdateType");
    // Names are compared whole, ignoring case; "UartUpdate_None" has no row and so ends at the
    // null return.
    for (const UartChoice& choice : kUartChoices)
        if (::strcasecmp(text.c_str(), choice.name) == 0)
            return choice.make(board, simulated);
    return nullptr;
}

} // namespace qorin
