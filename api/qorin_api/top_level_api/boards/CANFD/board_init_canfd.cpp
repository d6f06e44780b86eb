/*
 * Initialises the CAN-FD channels of a board in a fixed sequence of register steps on BAR 1.
 * initQorinCANFD builds three lists with one entry per channel and passes them through the reset,
 * the waits, the transceiver set-up and the core configuration. A failed operation is logged,
 * switches off the channel's entry in that one list and is folded into a running result, while the
 * sequence goes on. The order matters, because each wait polls for the end of what an earlier step
 * started.
 */
#include "qorin_api/top_level_api/boards/CANFD/board_init_canfd.h"

#include "qorin_api/log/api_trace.h"
#include "qorin_api/low_level_api/board_device/board_registers.h"
#include "qorin_api/low_level_api/device_table.h"
#include "qorin_api/low_level_api/board_plugins/plugin_support.h"
#include "qorin_api/top_level_api/services/cmd_functions/cmd_frame.h"
#include "qorin_api/model/result_codes/api_error_code.h"
#include "qorin_api/units/configurable_sleep.h"
#include "qorin_api/units/result_merge.h"

#include <algorithm>
#include <optional>
#include <vector>

namespace canfd_board {
namespace {

using Registers = std::vector<CanFdChannelRegister>;

constexpr uint32_t kBar = 1;
constexpr int32_t kFailed = ERR_INTERNAL_ERROR;

constexpr char kWriteFailed[] = "Writing to register failed for channel: ";
constexpr char kResetTimeout[] = "Reached SPI timeout limit while trying to reset transceiver for channel: ";
constexpr char kReadReadyTimeout[] =
    "Reached SPI timeout limit while waiting for ip core to be ready for read operation: ";
constexpr char kWriteDoneTimeout[] =
    "Reached SPI timeout limit while waiting for ip core to be ready after write operation: ";
constexpr char kModeSettingsFailed[] = "Error while waiting for modifying mode settings register of channel: ";

uint32_t at(const CanFdChannelRegister& entry)
{
    return static_cast<uint32_t>(entry.offset);
}

// Channel 2's mode settings lie at 0x7004 + 2 * 0x1000 = 0x9004.
uint32_t coreRegister(int channel, uint32_t base)
{
    return base + kCoreStride * static_cast<uint32_t>(channel);
}

// The SPI blocks lie closer together than the cores: channel 1's read select is 0x630C + 0x20 =
// 0x632C.
uint32_t spiRegister(int channel, uint32_t base)
{
    return base + kSpiStride * static_cast<uint32_t>(channel);
}

// The channel drops out of the list's later steps; the message names it.
void failChannel(uni::log::TraceScopeBase& qorinTraceScope, CanFdChannelRegister& entry, const char* message)
{
    QORIN_LOG_ITEM(7, uni::log::RecordLevel::err, message, uni::log::intItem(" int channel = %d,", entry.channel));
    // Only this entry is switched off. The same channel's entries in the other lists stay active.
    entry.active = false;
}

// Entry i belongs to channel i, which lets the reset step walk two lists with one index.
Registers buildList(int board, int count, uint32_t base, uint32_t stride)
{
    Registers list;
    list.reserve(static_cast<size_t>(count));
    for (int ch = 0; ch < count; ++ch)
        list.push_back({board, ch, static_cast<int32_t>(base + stride * static_cast<uint32_t>(ch)), true});
    return list;
}

// Each list keeps its own active flags. A channel whose transceiver reset times out is dropped
// from reset only, so its SPI set-up and core configuration still run.
struct Lists {
    Registers core;
    Registers spi;
    Registers reset;
};

Lists InitQorinCANFDInitVecs(int boardno, int count)
{
    QORIN_TRACE_SCOPE(4, " int boardno = {},", boardno);
    return {buildList(boardno, count, kCoreModeSettings, kCoreStride), buildList(boardno, count, kSpiControl, kSpiStride),
            buildList(boardno, count, kTransceiverReset, kSpiStride)};
}

int32_t InitQorinCANFDReset(int boardno, Lists& lists)
{
    QORIN_TRACE_SCOPE(4, " int boardno = {},", boardno);
    int32_t result = 0;
    for (size_t i = 0; i < lists.core.size(); ++i) {
        // Pointers are used so that failChannel changes the entries in the lists and not copies.
        // The core and the transceiver are reset independently: if one write fails, the other is
        // still tried.
        for (CanFdChannelRegister* entry : {&lists.core[i], &lists.reset[i]}) {
            if (!entry->active)
                continue;
            if (BoardRegisterWrite(boardno, kBar, at(*entry), 1))
                continue;
            failChannel(qorinTraceScope, *entry, kWriteFailed);
            result = combineResult(result, kFailed);
        }
    }
    return result;
}

// Until the bit reads 0: 0; a read the device layer does not answer, or the bit still set at
// the last read, fails the channel.
int32_t waitForClear(int boardno, CanFdChannelRegister& entry, uint32_t bit)
{
    // At most 201 reads with 200 pauses of 1 ms between them, so a stuck bit costs a little over
    // 200 ms per channel. A bit that is already clear costs one read and no pause.
    for (int read = 1; read <= kWaitReads; ++read) {
        const std::optional<uint32_t> value = board_plugins::readRegister(boardno, kBar, at(entry));
        if (!value)
            return kFailed;
        if ((*value & bit) == 0)
            return 0;
        // No pause after the last read, since nothing would be read after it.
        if (read < kWaitReads)
            configurableSleep(1);
    }
    return kFailed;
}

// Shared by the three waits, which differ only in list, bit and message. The channels are polled
// one after another, so the timeouts of several stuck channels add up.
int32_t waitStep(uni::log::TraceScopeBase& scope, int boardno, Registers& list, uint32_t bit, const char* message,
                 int32_t running)
{
    for (CanFdChannelRegister& entry : list) {
        // The active flag is tested first, so a channel that has been dropped is not read at all.
        if (!entry.active || waitForClear(boardno, entry, bit) == 0)
            continue;
        failChannel(scope, entry, message);
        running = combineResult(running, kFailed);
    }
    return running;
}

int32_t InitQorinCANFDResetTransceiverWait(int boardno, Lists& lists, int32_t running)
{
    QORIN_TRACE_SCOPE(4, " int boardno = {},", boardno);
    // Bit 0 is the one the reset step wrote as 1; the reset is over when it reads 0.
    return waitStep(qorinTraceScope, boardno, lists.reset, 1U << 0, kResetTimeout, running);
}

int32_t InitQorinCANFDSetupTransceiverWaitRd(int boardno, Lists& lists, int32_t running)
{
    QORIN_TRACE_SCOPE(4, " int boardno = {},", boardno);
    // Bit 17 of the control register has to clear before the configuration step reads that
    // register.
    return waitStep(qorinTraceScope, boardno, lists.spi, 1U << 17, kReadReadyTimeout, running);
}

int32_t InitQorinCANFDSetupTransceiverWaitWr(int boardno, Lists& lists, int32_t running)
{
    QORIN_TRACE_SCOPE(4, " int boardno = {},", boardno);
    // Bit 16 of the same register is polled after the configuration step has written it, and has
    // to clear before the core is configured.
    return waitStep(qorinTraceScope, boardno, lists.spi, 1U << 16, kWriteDoneTimeout, running);
}

int32_t InitQorinCANFDSetupTransceiverSelectRd(int boardno, Lists& lists, int32_t running)
{
    QORIN_TRACE_SCOPE(4, " int boardno = {},", boardno);
    for (CanFdChannelRegister& entry : lists.spi) {
        // The entry holds the control register's offset, so the read select address is computed
        // from the channel. A failed write still drops the control entry, and the channel then
        // skips the remaining SPI steps.
        if (!entry.active || BoardRegisterWrite(boardno, kBar, spiRegister(entry.channel, kSpiReadSelect), 1))
            continue;
        failChannel(qorinTraceScope, entry, kWriteFailed);
        running = combineResult(running, kFailed);
    }
    return running;
}

// The operation field (bits 0-2) becomes 5; a control word that cannot be read is not written.
int32_t InitQorinCANFDSetupTransceiverConfig(int boardno, Lists& lists, int32_t running)
{
    QORIN_TRACE_SCOPE(4, " int boardno = {},", boardno);
    for (CanFdChannelRegister& entry : lists.spi) {
        if (!entry.active)
            continue;
        const std::optional<uint32_t> control = board_plugins::readRegister(boardno, kBar, at(entry));
        // Only the low three bits change: 0x00030007 is written back as 0x00030005. If the read
        // gave no value, the write is skipped and the channel fails.
        if (control && BoardRegisterWrite(boardno, kBar, at(entry), (*control & ~7U) | 5U))
            continue;
        failChannel(qorinTraceScope, entry, kWriteFailed);
        running = combineResult(running, kFailed);
    }
    return running;
}

// Read-modify-write that keeps the other bits. Returns false without writing when the register
// cannot be read, and false when the write fails.
bool setBits(int boardno, uint32_t offset, uint32_t bits)
{
    const std::optional<uint32_t> value = board_plugins::readRegister(boardno, kBar, offset);
    return value && BoardRegisterWrite(boardno, kBar, offset, *value | bits);
}

int32_t InitQorinCANFDSetupFPGAConfig(int boardno, Lists& lists, int32_t running)
{
    QORIN_TRACE_SCOPE(4, " int boardno = {},", boardno);
    for (CanFdChannelRegister& entry : lists.core) {
        if (!entry.active)
            continue;
        // Bit 1 is added to what the register holds; if the 1 from the reset is still there, 3 is
        // written. A failure is logged but does not skip the second register below.
        if (!setBits(boardno, at(entry), 1U << 1)) {
            failChannel(qorinTraceScope, entry, kModeSettingsFailed);
            running = combineResult(running, kFailed);
        }
        // What this write answers does not count.
        setBits(boardno, coreRegister(entry.channel, kCoreRegister68), 1U << 16);
    }
    return running;
}

int canFdChannels(int boardno)
{
    const QorinDeviceRecord* record = deviceRecord(boardno);
    // A missing record counts as no channels, and the record's count is limited to 0 to 4, so a
    // count of 9 does not reach registers beyond channel 3.
    return record != nullptr ? std::clamp(record->m_channel_counts.canfd, 0, kCanFdChannels) : 0;
}

} // namespace

int32_t initQorinCANFD(int boardno)
{
    QORIN_TRACE_SCOPE(3, " int boardno = {},", boardno);
    QORIN_LOG_FUNC_CALL();
    const int count = canFdChannels(boardno);
    // A board without channels is a success and touches no register.
    if (count == 0)
        return 0;
    Lists lists = InitQorinCANFDInitVecs(boardno, count);
    int32_t running = 0;
    // Each later step starts from the running result, so a failed channel's line repeats.
    const auto fold = [&](int32_t step) {
        // Runs once per step, so an error in the first of the seven steps is logged seven times.
        QN_CMD_LOG_RESULT(step);
        running = combineResult(running, step);
    };
    // The only step that takes no running result. The later ones are handed the value so far and
    // return it with their own failures folded in.
    fold(InitQorinCANFDReset(boardno, lists));
    fold(InitQorinCANFDResetTransceiverWait(boardno, lists, running));
    fold(InitQorinCANFDSetupTransceiverSelectRd(boardno, lists, running));
    fold(InitQorinCANFDSetupTransceiverWaitRd(boardno, lists, running));
    fold(InitQorinCANFDSetupTransceiverConfig(boardno, lists, running));
    fold(InitQorinCANFDSetupTransceiverWaitWr(boardno, lists, running));
    fold(InitQorinCANFDSetupFPGAConfig(boardno, lists, running));
    return running;
}

} // namespace canfd_board
