#include "qorin_api/top_level_api/services/param_int/int_command_table.h"

#include "qorin_api/low_level_api/board/qorin_board.h"
#include "qorin_api/low_level_api/board_mgr/qorin_board_mgr.h"
#include "qorin_api/low_level_api/board_device/board_registers.h"
#include "qorin_api/low_level_api/board_device/rt_uart.h"
#include "qorin_api/low_level_api/device_functions.h"
#include "qorin_api/low_level_api/device_table.h"
#include "qorin_api/low_level_api/driver_status.h"
#include "qorin_api/top_level_api/parameters/acq/acq_adc_features.h"
#include "qorin_api/top_level_api/chips/bus_api/gps_reset.h"
#include "qorin_api/top_level_api/services/api_support/default_eeprom_commands.h"
#include "qorin_api/top_level_api/channels/aref_props/aref_setters.h"
#include "qorin_api/top_level_api/services/board_files/eeprom_write_back.h"
#include "qorin_api/top_level_api/services/cmd_functions/acq_start_stop_commands.h"
#include "qorin_api/top_level_api/services/cmd_functions/board_open_commands.h"
#include "qorin_api/top_level_api/services/cmd_functions/board_state_commands.h"
#include "qorin_api/top_level_api/services/cmd_functions/buffer_commands.h"
#include "qorin_api/top_level_api/services/cmd_functions/cmd_frame.h"
#include "qorin_api/top_level_api/services/cmd_functions/dio_led_timing_commands.h"
#include "qorin_api/top_level_api/services/cmd_functions/sample_value_commands.h"
#include "qorin_api/top_level_api/services/cmd_functions/trim_update_commands.h"
#include "qorin_api/top_level_api/updaters/fpga_linear_scaling/fpga_linear_scaling.h"
#include "qorin_api/top_level_api/i2c/int_cal_reference.h"
#include "qorin_api/top_level_api/services/update_commands/update_commands.h"
#include "qorin_api/top_level_api/services/param_int/channel_commands.h"
#include "qorin_api/top_level_api/services/param_int/int_dispatch.h"
#include "qorin_api/top_level_api/updaters/param_update_channels/param_update_channel_bd_cnt.h"
#include "qorin_api/top_level_api/services/self_cal/self_cal_data.h"
#include "qorin_api/top_level_api/channels/teds_props/teds_ex_commands.h"
#include "qorin_api/top_level_api/updaters/param_update_channels/param_update_channel_cnt.h"
#include "qorin_api/top_level_api/updaters/param_update_channels/param_update_channel_uart.h"
#include "qorin_api/top_level_api/updaters/param_update/param_update_channel_ai.h"
#include "qorin_api/top_level_api/updaters/param_update/param_update_channel_aref.h"
#include "qorin_api/top_level_api/updaters/param_update/param_update_channel_di.h"
#include "qorin_api/top_level_api/update_a_ref/aref_updaters.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <iterator>

namespace qorin::param_int {
namespace {


int calledInsteadOfI64(int, int, int*)
{
    return ERROR_I32_CALLED_INSTEAD_I64;
}

int notImplementedSet(const SetArgs&)
{
    return ERR_FUNCTION_NOT_IMPLEMENTED;
}

// A raw calibration PWM word through the board's reference updater.
int setCalPwm(int board, int value)
{
    const auto updater = createARefUpdater(static_cast<unsigned>(board));
    return updater != nullptr ? updater->setCalPwm(board, value) : static_cast<int>(ERR_INTERNAL_ERROR);
}

// Buffer-error clear of codes 34, 1541 and 1573.
int clearBufferError(const SetArgs& a)
{
    if (DevClearBufferError(cmd::deviceHandleOf(a.board), bufferOf(a.command)) == ApiSuccess)
        return 0;
    QORIN_LOG_ERROR("{}", LookupErrorConstantText(ERR_SET_VALUE));
    return ERR_SET_VALUE;
}

QorinDeviceRecord& recordAt(int board)
{
    return deviceTable().records.at(static_cast<size_t>(board));
}

// The legacy reference commands store their value, hand both values to the reference
// settings (results ignored) and answer the deprecation warning.
int applyLegacyReference(int board)
{
    const QorinDeviceRecord& record = recordAt(board);
    (void)SetARef0Mode(board, record.m_int_ref_mode);
    (void)SetARef0Val(board, record.m_int_ref_val);
    return WARNING_FUNCTION_DEPRECATED;
}

int setReferenceValue(const SetArgs& a)
{
    recordAt(a.board).m_int_ref_val = a.value;
    return applyLegacyReference(a.board);
}

int setReferenceMode(const SetArgs& a)
{
    recordAt(a.board).m_int_ref_mode = a.value;
    return applyLegacyReference(a.board);
}

// The switch's result reaches only the log.
int updateIntCal(const SetArgs& a)
{
    (void)ParamUpdateIntCal(a.board);
    return WARNING_FUNCTION_DEPRECATED;
}

// Self-calibration reset, then the self-calibration part of the base EEPROM is written.
int resetSelfCal(const SetArgs& a)
{
    const int reset = ResetSelfCal(a.board);
    if (reset > 0)
        return reset;
    return InternalSetParam_i32(a.board, 1027, 0, true) == 0 ? 0 : ERROR_BASEEEPROM_WRITE_ERROR;
}

// Only simulated boards with channel-module support change; the answer is always 0.
int rescanChannelModules(const SetArgs& a)
{
    QorinBoardMgr::instance()->getBoard(a.board)->reidentifyModules();
    return 0;
}

uint32_t registerOffset(int command)
{
    return static_cast<uint32_t>(command) >> 16;
}

uint32_t registerBar(int command)
{
    return static_cast<uint16_t>(command) - 1281U;
}

int writeRegister(const SetArgs& a)
{
    return BoardRegisterWrite(a.board, registerBar(a.command), registerOffset(a.command), static_cast<uint32_t>(a.value))
               ? 0
               : ERR_SET_VALUE;
}

int readRegister(int board, int command, int* out)
{
    *out = static_cast<int>(BoardRegisterRead(board, registerBar(command), registerOffset(command)));
    return 0;
}

// The timing micro-controller's byte at the address in the command's upper half; 0x511 reads
// the upper address page (0xFFxxxx).
int readTimingByte(int board, int command, int* out)
{
    const auto backends = cmd::boardOf(board)->getBackends();
    const auto timing = backends != nullptr ? backends->getUpdateTiming() : nullptr;
    if (timing == nullptr)
        return ERR_INTERNAL_ERROR;
    uint32_t address = registerOffset(command);
    if ((command & 0xFFFF) == 0x511)
        address |= 0xFF0000U;
    uint8_t value = 0;
    const int result = timing->readMcuRegister(board, address, &value);
    if (result == 0)
        *out = value;
    return result;
}

int updateFreqOutExtTrig(const SetArgs& a)
{
    return CmdUpdateParamFreqOutExtTrig(a.board, static_cast<uint16_t>(a.command));
}

std::atomic<IfChannelCommands*> installedChannels {nullptr};

// The CAN and DMA UART exports behind codes 1120-1123 and 1136-1139; the library installs them
// when it loads.
template <class... Parameters, class... Arguments>
int withChannels(int (IfChannelCommands::*operation)(Parameters...), Arguments... arguments)
{
    IfChannelCommands* commands = installedChannels.load(std::memory_order_acquire);
    return commands != nullptr ? (commands->*operation)(arguments...) : static_cast<int>(ERR_INTERNAL_ERROR);
}

constexpr IntCommand kCommands[] = {
    {.code = 1,
     .set = [](const SetArgs& a) { return CmdOpenBoard(a.board, 1, a.value); },
     .get = [](int b, int, int* o) { return CmdGetOpenBoardState(b, 1, o); }},
    {.code = 2, .set = [](const SetArgs& a) { return CmdCloseBoard(a.board, 2, a.value, false); }},
    {.code = 3, .set = [](const SetArgs& a) { return CmdResetBoard(a.board, 3, a.value); }},
    {.code = 4, .set = [](const SetArgs& a) { return CmdStartAcq(a.board, 4, a.value); }},
    {.code = 5, .set = [](const SetArgs& a) { return CmdStopAcq(a.board); }},
    {.code = 10, .get = [](int b, int, int* o) { return CmdGetBufferCurSampleCount(b, 0, o); }},
    {.code = 16,
     .set = [](const SetArgs& a) {
         return CmdUpdateParamAll(a.board, a.command, a.value, a.apiLocked, InternalSetParam_i32);
     }},
    {.code = 17,
     .set = [](const SetArgs& a) {
         return CmdUpdateParamAcqAll(a.board, a.command, a.value, a.apiLocked, InternalSetParam_i32);
     }},
    {.code = 18,
     .set = [](const SetArgs& a) {
         return CmdUpdateParamChnAll(a.board, a.command, a.value, a.apiLocked, InternalSetParam_i32);
     }},
    {.code = 19,
     .set = [](const SetArgs& a) {
         return CmdUpdateParamAcq(a.board, a.command, a.value, a.apiLocked, InternalSetParam_i32);
     }},
    {.code = 20, .set = [](const SetArgs& a) { return CmdUpdateParamMux(a.board, a.command, a.value); }},
    {.code = 21, .set = [](const SetArgs& a) { return CmdUpdateParamIntsig(a.board, a.command, a.value); }},
    {.code = 22, .set = [](const SetArgs& a) { return CmdUpdateParamIntsig(a.board, a.command, a.value); }},
    {.code = 23, .set = [](const SetArgs& a) { return ParamUpdateChannelAI(a.board, a.value); }},
    {.code = 24, .set = [](const SetArgs& a) { return ParamUpdateChannelCNT(a.board, a.value); }},
    {.code = 25, .set = [](const SetArgs& a) { return paramUpdateChannelDI(a.board, a.value); }},
    {.code = 26,
     .set = [](const SetArgs& a) { return ParamUpdateChannelBdCNT(static_cast<unsigned>(a.board), a.value); }},
    {.code = 27,
     .set = [](const SetArgs& a) { return CmdUpdateParamCAN(a.board, a.command, a.value); },
     .exit = SetExit::namedLine},
    {.code = 28,
     .set = [](const SetArgs& a) { return CmdSetAsyncPollingTime(a.board, a.value); },
     .get = [](int, int, int* o) {
         *o = 0;
         return static_cast<int>(WARNING_ASYNC_POLLING_TIME_DEPRECATED);
     },
     .exit = SetExit::direct},
    {.code = 29,
     .set = [](const SetArgs&) { return static_cast<int>(WARNING_CAN_FRAMESIZE_NOT_USED); },
     .exit = SetExit::direct},
    {.code = 30, .set = [](const SetArgs& a) { return CmdUpdateParamTiming(a.board, a.command, a.value); }},
    {.code = 31,
     .set = [](const SetArgs& a) { return CmdSetTimingState(a.board, 31, a.value); },
     .get = [](int b, int, int* o) { return CmdGetTimingState(b, 31, o); }},
    {.code = 32, .get = calledInsteadOfI64},
    {.code = 33, .get = calledInsteadOfI64},
    {.code = 34, .set = clearBufferError},
    {.code = 35,
     .set = [](const SetArgs& a) { return CmdUpdateParamCANFD(a.board, a.command, a.value); },
     .exit = SetExit::namedLine},
    {.code = 37, .get = [](int b, int, int* o) { return CmdGetNumAvailableSamples(b, 0, o); }, .zeroed = true},
    {.code = 38, .get = calledInsteadOfI64},
    {.code = 39, .set = [](const SetArgs& a) { return CmdSetFreeSamples(a.board, 0, a.value, a.apiLocked); }},
    {.code = 40, .get = [](int b, int, int* o) { return CmdGetBufferTotalMemSize(b, 0, o); }},
    {.code = 41, .get = [](int b, int c, int* o) { return CmdGetBufferOneBlockSize(b, c, o); }},
    {.code = 42, .get = [](int b, int, int* o) { return CmdGetBufferOneScanSize(b, 0, o); }},
    {.code = 48, .get = [](int b, int, int* o) { return RtUartCheck(b, reinterpret_cast<uint32_t*>(o)); }},
    {.code = 49, .get = [](int b, int, int* o) { return CmdWaitNumAvailableSamples(b, 0, o); }, .zeroed = true},
    {.code = 50, .get = [](int b, int, int* o) { return CmdGetAcqState(b, o); }},
    {.code = 51,
     .set = [](const SetArgs& a) { return ParamUpdateChannelARef(static_cast<unsigned>(a.board), a.value); }},
    {.code = 52, .get = [](int b, int, int* o) { return CmdGetTimingTime(b, 52, o); }},
    {.code = 53, .set = [](const SetArgs& a) { return CmdSetResetGPS(a.board, a.command, a.value); }},
    {.code = 54, .set = updateFreqOutExtTrig},
    {.code = 55, .set = updateFreqOutExtTrig},
    {.code = 56, .get = [](int b, int, int* o) { return CmdIsBusFaultAll(b, o); }},
    {.code = 64,
     .get = [](int b, int, int* o) {
         *o = static_cast<int>(BoardRegisterRead(b, 1, 0x1C));
         return 0;
     }},
    {.code = 65,
     .set = [](const SetArgs& a) { return CmdUpdateParamAcqSampleRate(a.board, a.command, a.value, a.apiLocked); }},
    {.code = 66,
     .set = [](const SetArgs& a) { return CmdUpdateParamAcqBuffer(a.board, a.command, a.value, a.apiLocked); }},
    {.code = 80, .set = [](const SetArgs& a) { return CmdDiscretStateSet(a.board, 80, a.value); }},
    {.code = 81, .set = [](const SetArgs& a) { return CmdDiscretStateClear(a.board, 81, a.value, false); }},
    {.code = 82, .set = [](const SetArgs& a) { return ParamUpdateChannelUART(a.board, a.value); }},
    {.code = 83, .set = [](const SetArgs& a) { return ParamUpdateAOPattern(a.board, a.value); }},
    {.code = 84, .set = [](const SetArgs& a) { return ParamUpdateAOConstValue(a.board); }},
    {.code = 85},
    {.code = 96, .set = [](const SetArgs& a) { return CmdDiscretGroup32Set(a.board, 96, a.value); }},
    {.code = 97, .set = [](const SetArgs& a) { return CmdDiscretGroup32Set(a.board, 97, a.value); }},
    {.code = 112, .set = [](const SetArgs& a) { return CmdIDLEDBoard_On(a.board, 112, a.value); }},
    {.code = 113, .set = [](const SetArgs& a) { return CmdIDLEDBoard_Off(a.board, 113, a.value); }},
    {.code = 114, .set = notImplementedSet},
    {.code = 115, .set = notImplementedSet},
    {.code = 258,
     .set = [](const SetArgs& a) { return CmdSetBufferBlockSize(a.board, 0, a.value); },
     .get = [](int b, int, int* o) { return CmdGetBufferBlockSize(b, 0, o); }},
    {.code = 259, .set = [](const SetArgs& a) { return CmdUpdateParamAcqSigRoute(a.board, a.command, a.value); }},
    {.code = 263,
     .set = [](const SetArgs& a) { return CmdSetBufferBlockCount(a.board, 0, a.value); },
     .get = [](int b, int, int* o) { return CmdGetBufferBlockCount(b, 0, o); }},
    {.code = 513,
     .set = setReferenceValue,
     .get = [](int b, int, int* o) {
         *o = recordAt(b).m_int_ref_val;
         return 0;
     }},
    {.code = 514,
     .set = setReferenceMode,
     .get = [](int b, int, int* o) {
         *o = recordAt(b).m_int_ref_mode;
         return 0;
     }},
    {.code = 517, .set = updateIntCal},
    {.code = 769, .get = calledInsteadOfI64},
    {.code = 770, .get = [](int b, int, int* o) { return GetADCDelay(b, o); }},
    {.code = 771, .get = [](int, int, int*) { return static_cast<int>(ERR_FUNCTION_NOT_IMPLEMENTED); }},
    {.code = 773, .set = resetSelfCal},
    {.code = 848, .set = [](const SetArgs& a) { return CmdWritePeripheralEeprom(a.board, a.value); }},
    {.code = 864, .get = [](int b, int, int* o) { return CmdGetActSampleValueCount(b, o); }},
    {.code = 865},
    {.code = 866},
    {.code = 867},
    {.code = 1025, .set = [](const SetArgs& a) { return BaseEEProm2EEProm(a.board); }},
    {.code = 1026, .set = [](const SetArgs& a) { return ConEEProm2EEProm(a.board, true); }},
    {.code = 1027, .set = [](const SetArgs& a) { return BaseEEProm2SelfCalEEProm(a.board); }},
    {.code = 1028, .set = [](const SetArgs& a) { return BaseEEPromBackup2EEProm(a.board); }, .exit = SetExit::direct},
    {.code = 1029, .set = [](const SetArgs&) { return 0; }},
    {.code = 1030, .set = [](const SetArgs& a) { return CmdBoardAiTEDSExRead(a.board, a.value); }},
    {.code = 1031, .set = [](const SetArgs& a) { return CmdBoardAiTEDSExWrite(a.board, a.value); }},
    {.code = 1032, .set = [](const SetArgs& a) { return CmdBoardAiTEDSExSynchronize(a.board, a.value); }},
    {.code = 1033,
     .set = [](const SetArgs& a) { return CmdSetFwWriteProtect(a.board, a.value); },
     .get = [](int b, int, int* o) { return CmdGetFwWriteProtect(b, o); }},
    {.code = 1034, .set = [](const SetArgs& a) { return CmdBoardAiTEDSExReadChain(a.board, a.value); }},
    {.code = 1040, .set = [](const SetArgs& a) { return SetDefaultConModel(a.board, a.value); }},
    {.code = 1041, .set = [](const SetArgs& a) { return ReloadDefaultConEEProm(a.board); }},
    {.code = 1042, .set = [](const SetArgs& a) { return SetConModelAndReloadBaseEEProm(a.board, a.value); }},
    {.code = 1043, .set = [](const SetArgs& a) { return SetDefaultConModelAndReloadBaseEEProm(a.board, a.value); }},
    {.code = 1044, .set = [](const SetArgs& a) { return BaseEEPromErase(a.board); }},
    {.code = 1045, .set = [](const SetArgs& a) { return ConEEPromErase(a.board); }},
    {.code = 1056, .set = [](const SetArgs& a) { return CmdReinitBoard(a.board, 1056, a.value); }},
    {.code = 1072, .set = [](const SetArgs& a) { return CmdUpdateResCMR(a.board, 1072, a.value); }, .exit = SetExit::namedLine},
    {.code = 1073, .set = [](const SetArgs& a) { return CmdUpdateCTRIMM(a.board, 1073, a.value); }, .exit = SetExit::namedLine},
    {.code = 1074,
     .set = [](const SetArgs& a) { return SetCalData(a.board, a.value); },
     .exit = SetExit::namedLine},
    {.code = 1075, .set = [](const SetArgs& a) { return setCalPwm(a.board, a.value); }},
    {.code = 1104, .set = [](const SetArgs&) { return CmdOpenBoardAll(); }},
    {.code = 1105, .set = [](const SetArgs&) { return CmdCloseBoardAll(); }},
    {.code = 1106, .set = [](const SetArgs&) { return CmdResetBoardAll(); }},
    {.code = 1120, .set = [](const SetArgs& a) { return withChannels(&IfChannelCommands::openCAN, a.board); }},
    {.code = 1121, .set = [](const SetArgs& a) { return withChannels(&IfChannelCommands::closeCAN, a.board); }},
    {.code = 1122, .set = [](const SetArgs& a) { return withChannels(&IfChannelCommands::startCAN, a.board, a.value); }},
    {.code = 1123, .set = [](const SetArgs& a) { return withChannels(&IfChannelCommands::stopCAN, a.board, a.value); }},
    {.code = 1136, .set = [](const SetArgs& a) { return withChannels(&IfChannelCommands::openDmaUart, a.board); }},
    {.code = 1137, .set = [](const SetArgs& a) { return withChannels(&IfChannelCommands::closeDmaUart, a.board); }},
    {.code = 1138,
     .set = [](const SetArgs& a) { return withChannels(&IfChannelCommands::startDmaUart, a.board, a.value); }},
    {.code = 1139,
     .set = [](const SetArgs& a) { return withChannels(&IfChannelCommands::stopDmaUart, a.board, a.value); }},
    {.code = 1155, .set = rescanChannelModules},
    {.code = 1177, .set = [](const SetArgs& a) { return DestroyBaseEEProm(a.board); }},
    {.code = 1281, .set = writeRegister, .get = readRegister},
    {.code = 1282, .set = writeRegister, .get = readRegister},
    {.code = 1283, .set = writeRegister, .get = readRegister},
    {.code = 1296, .get = readTimingByte},
    {.code = 1297, .get = readTimingByte},
    {.code = 2561,
     .set = [](const SetArgs&) { return static_cast<int>(WARNING_PARAM_GETDATA_TIMEOUT_DEPRECATED); },
     .get = [](int, int, int* o) {
         *o = 0;
         return static_cast<int>(WARNING_PARAM_GETDATA_TIMEOUT_DEPRECATED);
     }},
};

constexpr bool isOrdered()
{
    for (size_t i = 1; i < std::size(kCommands); ++i)
        if (kCommands[i - 1].code >= kCommands[i].code)
            return false;
    return true;
}
static_assert(isOrdered(), "command codes out of order or listed twice");

constexpr std::array<const char*, kBufferFamilySize> kFamilySuffixes = {
    "BLOCK_SIZE",       "BLOCK_COUNT",    "START_POINTER",  "END_POINTER",           "TOTAL_MEM_SIZE",
    "CLEAR_ERROR",      "AVAIL_NO_SAMPLE", "ACT_SAMPLE_POS", "FREE_NO_SAMPLE",        "ONE_SCAN_SIZE",
    "WRITE_SAMPLE_POS", "AVAIL_FREE_MEM", "WAIT_FREE_MEM",  "COMMIT_SAMPLES",        "SAMPLE_COUNT",
    "WAIT_AVAIL_NO_SAMPLE", "BOARD_MEM_SIZE", "FREE_BOARD_MEM_SIZE", "NUM_SAMPLES_IN_BOARD_MEM",
};

constexpr IntCommand kBufferFamily[kBufferFamilySize] = {
    {.code = 0,
     .set = [](const SetArgs& a) { return CmdSetBufferBlockSize(a.board, bufferOf(a.command), a.value); },
     .get = [](int b, int c, int* o) { return CmdGetBufferBlockSize(b, bufferOf(c), o); }},
    {.code = 1,
     .set = [](const SetArgs& a) { return CmdSetBufferBlockCount(a.board, bufferOf(a.command), a.value); },
     .get = [](int b, int c, int* o) { return CmdGetBufferBlockCount(b, bufferOf(c), o); }},
    {.code = 2, .get = calledInsteadOfI64},
    {.code = 3, .get = calledInsteadOfI64},
    {.code = 4, .get = [](int b, int c, int* o) { return CmdGetBufferTotalMemSize(b, bufferOf(c), o); }},
    {.code = 5, .set = clearBufferError},
    {.code = 6,
     .get = [](int b, int c, int* o) { return CmdGetNumAvailableSamples(b, bufferOf(c), o); },
     .zeroed = true},
    {.code = 7, .get = calledInsteadOfI64},
    {.code = 8,
     .set = [](const SetArgs& a) { return CmdSetFreeSamples(a.board, bufferOf(a.command), a.value, a.apiLocked); }},
    {.code = 9, .get = [](int b, int c, int* o) { return CmdGetBufferOneScanSize(b, bufferOf(c), o); }},
    {.code = 10, .get = calledInsteadOfI64},
    {.code = 11,
     .get = [](int b, int c, int* o) { return CmdGetBufferAvailFreeMem(b, bufferOf(c), o); },
     .zeroed = true},
    {.code = 12,
     .get = [](int b, int c, int* o) { return CmdGetBufferWaitAvailFreeMem(b, bufferOf(c), o); },
     .zeroed = true},
    {.code = 13,
     .set = [](const SetArgs& a) { return CmdSetBufferCommitSamples(a.board, bufferOf(a.command), a.value); }},
    {.code = 14,
     .get = [](int b, int c, int* o) { return CmdGetBufferCurSampleCount(b, bufferOf(c), o); },
     .zeroed = true},
    {.code = 15,
     .get = [](int b, int c, int* o) { return CmdWaitNumAvailableSamples(b, bufferOf(c), o); },
     .zeroed = true},
    {.code = 16, .get = [](int b, int c, int* o) { return CmdGetBoardMemSize(b, bufferOf(c), o); }, .zeroed = true},
    {.code = 17,
     .get = [](int b, int c, int* o) { return CmdGetFreeBoardMemSize(b, bufferOf(c), o); },
     .zeroed = true},
    {.code = 18,
     .get = [](int b, int c, int* o) { return CmdGetNumSamplesInBoardMem(b, bufferOf(c), o); },
     .zeroed = true},
};

int sampleCount64(int b, int c, int64_t* o)
{
    return CmdGetBufferCurSampleCount64(b, bufferOf(c), reinterpret_cast<uint64_t*>(o));
}

int clearedSampleCount64(int b, int c, int64_t* o)
{
    *o = 0;
    return sampleCount64(b, c, o);
}

int startPointer(int b, int c, int64_t* o)
{
    return CmdGetBufferStartPointer(b, bufferOf(c), o);
}

int endPointer(int b, int c, int64_t* o)
{
    return CmdGetBufferEndPointer(b, bufferOf(c), o);
}

int actSamplePos(int b, int c, int64_t* o)
{
    return CmdGetBufferActSamplePos(b, bufferOf(c), o);
}

int writeSamplePos(int b, int c, int64_t* o)
{
    return CmdGetBufferWriteSamplePos(b, bufferOf(c), o);
}

constexpr Int64Command kInt64Commands[] = {
    {.code = 10, .get = sampleCount64, .intoCallersValue = true},
    {.code = 32, .get = startPointer},
    {.code = 33, .get = endPointer},
    {.code = 38, .get = actSamplePos},
    {.code = 769, .get = sampleCount64, .intoCallersValue = true},
    {.code = 865, .get = [](int b, int, int64_t* o) { return CmdGetActSampleValuePointer(b, o); }},
    {.code = 866,
     .get = [](int b, int, int64_t* o) { return CmdGetNewSampleCallbackPointer(b, reinterpret_cast<uint64_t*>(o)); },
     .set = [](int b, int64_t v) { return CmdSetNewSampleCallbackPointer(b, static_cast<uint64_t>(v)); }},
    {.code = 867,
     .get = [](int b, int, int64_t* o) { return CmdGetNewSampleCallbackContext(b, reinterpret_cast<uint64_t*>(o)); },
     .set = [](int b, int64_t v) { return CmdSetNewSampleCallbackContext(b, static_cast<uint64_t>(v)); }},
    {.code = 0x602, .get = startPointer},
    {.code = 0x603, .get = endPointer},
    {.code = 0x607, .get = actSamplePos},
    {.code = 0x60A, .get = writeSamplePos},
    {.code = 0x60E, .get = clearedSampleCount64, .intoCallersValue = true},
    {.code = 0x622, .get = startPointer},
    {.code = 0x623, .get = endPointer},
    {.code = 0x627, .get = actSamplePos},
    {.code = 0x62A, .get = writeSamplePos},
    {.code = 0x62E, .get = clearedSampleCount64, .intoCallersValue = true},
};


} // namespace

std::span<const IntCommand> intCommandTable()
{
    return kCommands;
}

std::span<const IntCommand> bufferFamilyTable()
{
    return kBufferFamily;
}

const char* bufferFamilySuffix(int k)
{
    return k >= 0 && k < kBufferFamilySize ? kFamilySuffixes[static_cast<size_t>(k)] : nullptr;
}

int bufferOf(int command)
{
    const auto code = static_cast<uint16_t>(command);
    return code >= kBuffer1Family && code < kBuffer1Family + kBufferFamilySize ? 1 : 0;
}

std::span<const Int64Command> int64CommandTable()
{
    return kInt64Commands;
}

const Int64Command* findInt64Command(int command)
{
    const auto code = static_cast<uint16_t>(command);
    const auto found = std::lower_bound(std::begin(kInt64Commands), std::end(kInt64Commands), code,
                                        [](const Int64Command& row, uint16_t c) { return row.code < c; });
    return found != std::end(kInt64Commands) && found->code == code ? found : nullptr;
}

const IntCommand* findIntCommand(int command)
{
    const auto code = static_cast<uint16_t>(command);
    for (const uint16_t family : {kBuffer0Family, kBuffer1Family})
        if (code >= family && code < family + kBufferFamilySize)
            return &kBufferFamily[code - family];
    const auto found = std::lower_bound(std::begin(kCommands), std::end(kCommands), code,
                                        [](const IntCommand& row, uint16_t c) { return row.code < c; });
    return found != std::end(kCommands) && found->code == code ? found : nullptr;
}

} // namespace qorin::param_int

namespace qorin {

IfChannelCommands* channelCommands()
{
    return param_int::installedChannels.load(std::memory_order_acquire);
}

IfChannelCommands* setChannelCommands(IfChannelCommands* commands)
{
    return param_int::installedChannels.exchange(commands, std::memory_order_acq_rel);
}

} // namespace qorin
