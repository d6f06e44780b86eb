#include "qorin_api/top_level_api/mcu/mcu_reset_stm32.h"

#include "qorin_api/log/api_trace.h"
#include "qorin_api/low_level_api/board/qorin_board.h"
#include "qorin_api/low_level_api/board_mgr/qorin_board_mgr.h"
#include "qorin_api/top_level_api/mcu/mcu_result_log.h"
#include "qorin_api/model/result_codes/api_error_code.h"

#include <stdexcept>

namespace mcu_access {

namespace {
constexpr uint32_t kControlBar = 1;
constexpr uint32_t kCC2Control = 0xC44;
constexpr uint32_t kCC2Reset = 1u << 0;
constexpr uint32_t kCC2Boot0 = 1u << 1;
constexpr uint32_t kTimingControl = 0x40B0;
constexpr uint32_t kTimingEnable = 0x40A8;
constexpr uint32_t kTimingBoot0 = 1u << 6;
constexpr uint32_t kTimingRunning = 1u << 7; // the reset line, released while set
constexpr uint32_t kTimingLines = kTimingBoot0 | kTimingRunning;

constexpr uint32_t kResetPulseMs = 1;
constexpr uint32_t kStartUpMs = 1000;
constexpr uint32_t kDrainMs = 5000;
constexpr uint8_t kSyncByte = 0x7F;
constexpr uint32_t kSyncAckMs = 1000;
constexpr uint32_t kSyncPauseMs = 100;
constexpr auto kSyncDeadline = std::chrono::seconds(10);

#define QORIN_TRACE_RESET(bootMode)                                                                      \
    QORIN_TRACE_ITEMS(0, uni::log::hexItem(" uint32 static_cast<uint32>(boot_mode) = 0x%08.8X,", bootMode))

} // namespace

void MCUResetStm32BaseV1::attach(std::shared_ptr<IfMCUSetBaudrate> baudrate,
                                 const std::shared_ptr<IfMCUAccess>& access, std::shared_ptr<IfMCUUartAccess> uart)
{
    baudrate_ = std::move(baudrate);
    access_ = access;
    uart_ = std::move(uart);
    if (setBaudrate(Application) != 0)
        throw std::runtime_error("Unable to configure communication");
}

int32_t MCUResetStm32BaseV1::setBaudrate(uint32_t bootMode) const
{
    return baudrate_ != nullptr ? baudrate_->setBaudrate(bootMode) : ERR_INTERNAL_ERROR;
}

int32_t MCUResetStm32BaseV1::readRegister(uint32_t offset, uint32_t& value) const
{
    return QorinBoardMgr::instance()->getBoard(board_)->registerRead(kControlBar, offset, &value);
}

int32_t MCUResetStm32BaseV1::writeRegister(uint32_t offset, uint32_t value) const
{
    return QorinBoardMgr::instance()->getBoard(board_)->registerWrite(kControlBar, offset, value);
}

int32_t MCUResetStm32BaseV1::syncBootloader()
{
    const std::shared_ptr<IfMCUAccess> access = access_.lock();
    if (access == nullptr || uart_ == nullptr)
        return ERR_INTERNAL_ERROR;
    clock_.sleepMs(kStartUpMs);
    access->waitForByte(kDrainMs);
    const auto deadline = clock_.now() + kSyncDeadline;
    do {
        if (isError(uart_->writeByte(kSyncByte)))
            return ERR_INTERNAL_ERROR;
        if (access->waitForAck(kSyncAckMs) == 0)
            return 0;
        clock_.sleepMs(kSyncPauseMs);
    } while (clock_.now() < deadline);
    return ERR_INTERNAL_ERROR;
}

int32_t MCUResetStm32CC2::pulseReset(uint32_t bootMode)
{
    uint32_t value = 0;
    if (const int32_t r = readRegister(kCC2Control, value); isError(r))
        return r;
    if (bootMode == Bootloader)
        value |= kCC2Boot0;
    else if (bootMode == Application)
        value &= ~kCC2Boot0;
    else
        return ERR_INTERNAL_ERROR;
    if (const int32_t r = writeRegister(kCC2Control, value | kCC2Reset); isError(r))
        return r;
    clock_.sleepMs(kResetPulseMs);
    const int32_t r = writeRegister(kCC2Control, value & ~kCC2Reset);
    return isError(r) ? r : 0;
}

int32_t MCUResetStm32CC2::resetDevice(uint32_t bootMode)
{
    QORIN_TRACE_RESET(bootMode);
    if (const int32_t r = setBaudrate(bootMode); logged(qorinTraceScope, r))
        return r;
    if (const int32_t r = pulseReset(bootMode); logged(qorinTraceScope, r))
        return r;
    if (bootMode != Bootloader)
        return 0;
    const int32_t r = syncBootloader();
    return logged(qorinTraceScope, r) ? r : 0;
}

int32_t MCUResetStm32TimingV3::pulseReset(uint32_t bootMode)
{
    uint32_t value = 0;
    if (const int32_t r = readRegister(kTimingControl, value); isError(r))
        return r;
    if (bootMode == Bootloader)
        value |= kTimingBoot0;
    else if (bootMode == Application)
        value &= ~kTimingBoot0;
    else
        return ERR_INTERNAL_ERROR;
    if (const int32_t r = writeRegister(kTimingControl, value & ~kTimingRunning); isError(r))
        return r;
    clock_.sleepMs(kResetPulseMs);
    const int32_t r = writeRegister(kTimingControl, value | kTimingRunning);
    return isError(r) ? r : 0;
}

int32_t MCUResetStm32TimingV3::changeEnables(bool enable)
{
    uint32_t value = 0;
    if (const int32_t r = readRegister(kTimingEnable, value); isError(r))
        return r;
    const int32_t r = writeRegister(kTimingEnable, enable ? value | kTimingLines : value & ~kTimingLines);
    return isError(r) ? r : 0;
}

int32_t MCUResetStm32TimingV3::enableControlLines() { return changeEnables(true); }

int32_t MCUResetStm32TimingV3::disableControlLines() { return changeEnables(false); }

int32_t MCUResetStm32TimingV3::resetDevice(uint32_t bootMode)
{
    QORIN_TRACE_RESET(bootMode);
    if (const int32_t r = setBaudrate(bootMode); logged(qorinTraceScope, r))
        return r;
    if (const int32_t r = enableControlLines(); logged(qorinTraceScope, r))
        return r;
    if (const int32_t r = pulseReset(bootMode); logged(qorinTraceScope, r))
        return r;
    if (bootMode == Application) {
        const int32_t r = disableControlLines();
        logged(qorinTraceScope, r);
        return r;
    }
    const int32_t r = syncBootloader();
    return logged(qorinTraceScope, r) ? r : 0;
}

} // namespace mcu_access
