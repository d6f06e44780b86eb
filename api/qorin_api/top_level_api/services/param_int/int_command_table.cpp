/*
 * Maps integer command codes to the functions that set or get their values, and finds the row for
 * a given command. Plain codes, the commands repeated for buffers 0 and 1, and the 64-bit values
 * each have a constexpr table; the lookups use the low 16 bits of a command, while the handlers
 * can receive the whole number and take an address from its upper half. A handler mostly adapts
 * the common row signature to the function that does the work. The two searched tables must stay
 * in ascending code order. The installed channel commands are the one piece of changeable state
 * kept here.
 */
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


// For values that are read as 64 bits: the codes that use this getter have a working row in
// kInt64Commands. The output is left untouched.
int calledInsteadOfI64(int, int, int*)
{
    return ERROR_I32_CALLED_INSTEAD_I64;
}

// Gives a code a definite answer of its own, which differs from a row that has no setter at all.
int notImplementedSet(const SetArgs&)
{
    return ERR_FUNCTION_NOT_IMPLEMENTED;
}

// A raw calibration PWM word through the board's reference updater.
int setCalPwm(int board, int value)
{
    // Without an updater nothing is written and ERR_INTERNAL_ERROR is answered. The cast gives
    // both branches of the conditional the type int.
    const auto updater = createARefUpdater(static_cast<unsigned>(board));
    return updater != nullptr ? updater->setCalPwm(board, value) : static_cast<int>(ERR_INTERNAL_ERROR);
}

// Buffer-error clear of codes 34, 1541 and 1573.
int clearBufferError(const SetArgs& a)
{
    // The buffer comes from the command: 34 lies outside buffer 1's range and means buffer 0, as
    // does 1541, while 1573 means buffer 1. A driver failure is answered as ERR_SET_VALUE whatever
    // its own code was.
    if (DevClearBufferError(cmd::deviceHandleOf(a.board), bufferOf(a.command)) == ApiSuccess)
        return 0;
    QORIN_LOG_ERROR("{}", LookupErrorConstantText(ERR_SET_VALUE));
    return ERR_SET_VALUE;
}

// Answers a reference, so the setters below change the shared record itself. The index is checked
// by at(); a negative board number turns into a huge size_t and fails that check too.
QorinDeviceRecord& recordAt(int board)
{
    return deviceTable().records.at(static_cast<size_t>(board));
}

// The legacy reference commands store their value, hand both values to the reference
// settings (results ignored) and answer the deprecation warning.
int applyLegacyReference(int board)
{
    // Reads both values from the record, so the caller has to store its new one first; the other
    // goes along as it was.
    const QorinDeviceRecord& record = recordAt(board);
    (void)SetARef0Mode(board, record.m_int_ref_mode);
    (void)SetARef0Val(board, record.m_int_ref_val);
    return WARNING_FUNCTION_DEPRECATED;
}

int setReferenceValue(const SetArgs& a)
{
    // Stored before the call, which takes the value from the record; in the other order the
    // reference settings would receive the former one.
    recordAt(a.board).m_int_ref_val = a.value;
    return applyLegacyReference(a.board);
}

int setReferenceMode(const SetArgs& a)
{
    // The mode follows the same order as the value: into the record first, then on to the settings
    // together with the stored value.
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
    // Only a positive result ends the command here; zero and negative results go on to the write.
    if (reset > 0)
        return reset;
    // Runs as a command of its own instead of calling the write function directly. Any nonzero
    // answer is turned into ERROR_BASEEEPROM_WRITE_ERROR, so the caller cannot tell the write's
    // failures apart.
    return InternalSetParam_i32(a.board, CMD_BOARD_BASEEEPROM_SELFCAL_WRITE, 0, true) == 0
               ? 0
               : ERROR_BASEEEPROM_WRITE_ERROR;
}

// Only simulated boards with channel-module support change; the answer is always 0.
int rescanChannelModules(const SetArgs& a)
{
    QorinBoardMgr::instance()->getBoard(a.board)->reidentifyModules();
    return 0;
}

// The offset travels in the command's upper 16 bits. The cast to unsigned comes before the shift,
// so an offset of 0x8000 or more is not sign-extended: 0x80000501 gives 0x8000, not 0xFFFF8000.
uint32_t registerOffset(int command)
{
    return static_cast<uint32_t>(command) >> 16;
}

// The low half chooses the BAR: 1281, 1282 and 1283 give 0, 1 and 2. Command 0x001C0502 therefore
// means BAR 1 (0x502 is 1282) at offset 0x1C. A lower code would wrap to a huge number, so only
// those three rows may use it.
uint32_t registerBar(int command)
{
    return static_cast<uint16_t>(command) - 1281U;
}

// BAR and offset come from the command, which leaves the whole value free for the register word;
// its bits go through unchanged, so a negative value sets the top bit.
int writeRegister(const SetArgs& a)
{
    return BoardRegisterWrite(a.board, registerBar(a.command), registerOffset(a.command), static_cast<uint32_t>(a.value))
               ? 0
               : ERR_SET_VALUE;
}

// Has no failure to report and answers 0 in every case. The register's bits are kept as they are,
// so a word with the top bit set shows up as a negative number.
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
    // Backends and timing access can each be missing; both cases end in ERR_INTERNAL_ERROR before
    // anything is read.
    const auto timing = backends != nullptr ? backends->getUpdateTiming() : nullptr;
    if (timing == nullptr)
        return ERR_INTERNAL_ERROR;
    // The upper half holds 16 bits, too few for the upper page, so the code itself supplies the
    // rest: 0x00200511 reads 0xFF0020, while 0x00200510 reads 0x0020.
    uint32_t address = registerOffset(command);
    if ((command & 0xFFFF) == 0x511)
        address |= 0xFF0000U;
    uint8_t value = 0;
    const int result = timing->readMcuRegister(board, address, &value);
    // The caller's value changes only after a good read and then lies between 0 and 255.
    if (result == 0)
        *out = value;
    return result;
}

// Serves two rows; the low half of the command is passed on so that the update can tell the two
// outputs apart.
int updateFreqOutExtTrig(const SetArgs& a)
{
    return CmdUpdateParamFreqOutExtTrig(a.board, static_cast<uint16_t>(a.command));
}

// Initialised at compile time, so code that installs its commands while the library loads finds it
// ready whatever the order of the other initialisers. The pointer is not owned here.
std::atomic<IfChannelCommands*> installedChannels {nullptr};

// The CAN and DMA UART exports behind codes 1120-1123 and 1136-1139; the library installs them
// when it loads.
template <class... Parameters, class... Arguments>
int withChannels(int (IfChannelCommands::*operation)(Parameters...), Arguments... arguments)
{
    // Loaded once into a local, so the null check and the call see the same object even if another
    // thread exchanges the pointer in between. Until something is installed, the CAN and UART rows
    // answer ERR_INTERNAL_ERROR.
    IfChannelCommands* commands = installedChannels.load(std::memory_order_acquire);
    return commands != nullptr ? (commands->*operation)(arguments...) : static_cast<int>(ERR_INTERNAL_ERROR);
}

// One row for each plain code, in ascending order. A member left out keeps its default, so a row
// may have a setter, a getter, both or neither; of the rows with neither, the sample value pointer
// and the two callback codes are served by kInt64Commands. Some handlers get the code as a
// constant and others a.command, which still carries the upper 16 bits: keep that difference when
// copying a row. The lambdas capture nothing, which lets them stand as plain functions beside the
// named ones.
constexpr IntCommand kCommands[] = {
    {.code = CMD_OPEN_BOARD,
     .set = [](const SetArgs& a) { return CmdOpenBoard(a.board, CMD_OPEN_BOARD, a.value); },
     .get = [](int b, int, int* o) { return CmdGetOpenBoardState(b, CMD_OPEN_BOARD, o); }},
    {.code = CMD_CLOSE_BOARD,
     .set = [](const SetArgs& a) { return CmdCloseBoard(a.board, CMD_CLOSE_BOARD, a.value, false); }},
    {.code = CMD_RESET_BOARD, .set = [](const SetArgs& a) { return CmdResetBoard(a.board, CMD_RESET_BOARD, a.value); }},
    {.code = CMD_START_ACQUISITION,
     .set = [](const SetArgs& a) { return CmdStartAcq(a.board, CMD_START_ACQUISITION, a.value); }},
    {.code = CMD_STOP_ACQUISITION, .set = [](const SetArgs& a) { return CmdStopAcq(a.board); }},
    {.code = CMD_ACT_SAMPLE_COUNT, .get = [](int b, int, int* o) { return CmdGetBufferCurSampleCount(b, 0, o); }},
    {.code = CMD_UPDATE_PARAM_ALL,
     .set = [](const SetArgs& a) {
         // The update receives the setter entry point as an argument, together with apiLocked, so
         // it can issue further commands itself. The three rows that follow do the same.
         return CmdUpdateParamAll(a.board, a.command, a.value, a.apiLocked, InternalSetParam_i32);
     }},
    {.code = CMD_UPDATE_PARAM_ACQ_ALL,
     .set = [](const SetArgs& a) {
         return CmdUpdateParamAcqAll(a.board, a.command, a.value, a.apiLocked, InternalSetParam_i32);
     }},
    {.code = CMD_UPDATE_PARAM_CHN_ALL,
     .set = [](const SetArgs& a) {
         return CmdUpdateParamChnAll(a.board, a.command, a.value, a.apiLocked, InternalSetParam_i32);
     }},
    {.code = CMD_UPDATE_PARAM_ACQ,
     .set = [](const SetArgs& a) {
         return CmdUpdateParamAcq(a.board, a.command, a.value, a.apiLocked, InternalSetParam_i32);
     }},
    {.code = CMD_UPDATE_PARAM_MUX,
     .set = [](const SetArgs& a) { return CmdUpdateParamMux(a.board, a.command, a.value); }},
    {.code = CMD_UPDATE_PARAM_INTSIG0,
     .set = [](const SetArgs& a) { return CmdUpdateParamIntsig(a.board, a.command, a.value); }},
    {.code = CMD_UPDATE_PARAM_INTSIG1,
     .set = [](const SetArgs& a) { return CmdUpdateParamIntsig(a.board, a.command, a.value); }},
    {.code = CMD_UPDATE_PARAM_AI, .set = [](const SetArgs& a) { return ParamUpdateChannelAI(a.board, a.value); }},
    {.code = CMD_UPDATE_PARAM_CNT, .set = [](const SetArgs& a) { return ParamUpdateChannelCNT(a.board, a.value); }},
    {.code = CMD_UPDATE_PARAM_DI, .set = [](const SetArgs& a) { return paramUpdateChannelDI(a.board, a.value); }},
    {.code = CMD_UPDATE_PARAM_BOARD_CNT,
     .set = [](const SetArgs& a) { return ParamUpdateChannelBdCNT(static_cast<unsigned>(a.board), a.value); }},
    {.code = CMD_UPDATE_PARAM_CAN,
     .set = [](const SetArgs& a) { return CmdUpdateParamCAN(a.board, a.command, a.value); },
     .exit = SetExit::namedLine},
    {.code = CMD_ASYNC_POLLING_TIME,
     .set = [](const SetArgs& a) { return CmdSetAsyncPollingTime(a.board, a.value); },
     .get = [](int, int, int* o) {
         *o = 0;
         // The caller gets a defined 0 along with the warning. The cast makes the lambda return
         // int, like the named functions in this table.
         return static_cast<int>(WARNING_ASYNC_POLLING_TIME_DEPRECATED);
     },
     .exit = SetExit::direct},
    {.code = CMD_ASYNC_FRAME_SIZE,
     .set = [](const SetArgs&) { return static_cast<int>(WARNING_CAN_FRAMESIZE_NOT_USED); },
     .exit = SetExit::direct},
    {.code = CMD_UPDATE_PARAM_ACQ_TIMING,
     .set = [](const SetArgs& a) { return CmdUpdateParamTiming(a.board, a.command, a.value); }},
    {.code = CMD_TIMING_STATE,
     .set = [](const SetArgs& a) { return CmdSetTimingState(a.board, CMD_TIMING_STATE, a.value); },
     .get = [](int b, int, int* o) { return CmdGetTimingState(b, CMD_TIMING_STATE, o); }},
    {.code = CMD_BUFFER_START_POINTER, .get = calledInsteadOfI64},
    {.code = CMD_BUFFER_END_POINTER, .get = calledInsteadOfI64},
    {.code = CMD_BUFFER_CLEAR_ERROR, .set = clearBufferError},
    {.code = CMD_UPDATE_PARAM_CANFD,
     .set = [](const SetArgs& a) { return CmdUpdateParamCANFD(a.board, a.command, a.value); },
     .exit = SetExit::namedLine},
    {.code = CMD_BUFFER_AVAIL_NO_SAMPLE,
     .get = [](int b, int, int* o) { return CmdGetNumAvailableSamples(b, 0, o); },
     .zeroed = true},
    {.code = CMD_BUFFER_ACT_SAMPLE_POS, .get = calledInsteadOfI64},
    {.code = CMD_BUFFER_FREE_NO_SAMPLE,
     .set = [](const SetArgs& a) { return CmdSetFreeSamples(a.board, 0, a.value, a.apiLocked); }},
    {.code = CMD_BUFFER_TOTAL_MEM_SIZE, .get = [](int b, int, int* o) { return CmdGetBufferTotalMemSize(b, 0, o); }},
    {.code = CMD_BUFFER_ONE_BLOCK_SIZE, .get = [](int b, int c, int* o) { return CmdGetBufferOneBlockSize(b, c, o); }},
    {.code = CMD_BUFFER_ONE_SCAN_SIZE, .get = [](int b, int, int* o) { return CmdGetBufferOneScanSize(b, 0, o); }},
    {.code = CMD_GET_UART_STATUS,
     .get = [](int b, int, int* o) { return RtUartCheck(b, reinterpret_cast<uint32_t*>(o)); }},
    {.code = CMD_BUFFER_WAIT_AVAIL_NO_SAMPLE,
     .get = [](int b, int, int* o) { return CmdWaitNumAvailableSamples(b, 0, o); },
     .zeroed = true},
    {.code = CMD_ACQ_STATE, .get = [](int b, int, int* o) { return CmdGetAcqState(b, o); }},
    {.code = CMD_UPDATE_PARAM_AREF,
     .set = [](const SetArgs& a) { return ParamUpdateChannelARef(static_cast<unsigned>(a.board), a.value); }},
    {.code = CMD_TIMING_TIME, .get = [](int b, int, int* o) { return CmdGetTimingTime(b, CMD_TIMING_TIME, o); }},
    {.code = CMD_GPS_RECEIVER_RESET,
     .set = [](const SetArgs& a) { return CmdSetResetGPS(a.board, a.command, a.value); }},
    {.code = CMD_UPDATE_PARAM_FREQOUTEXTTRIG0, .set = updateFreqOutExtTrig},
    {.code = CMD_UPDATE_PARAM_FREQOUTEXTTRIG1, .set = updateFreqOutExtTrig},
    {.code = CMD_IS_BUS_FAULT_ALL, .get = [](int b, int, int* o) { return CmdIsBusFaultAll(b, o); }},
    {.code = CMD_PXI_LINE_STATE,
     .get = [](int b, int, int* o) {
         *o = static_cast<int>(BoardRegisterRead(b, 1, 0x1C));
         // A fixed register, BAR 1 at offset 0x1C, so the upper half of the command plays no part
         // here; the answer is 0 whatever is read.
         return 0;
     }},
    {.code = CMD_UPDATE_PARAM_ACQ_SR,
     .set = [](const SetArgs& a) { return CmdUpdateParamAcqSampleRate(a.board, a.command, a.value, a.apiLocked); }},
    {.code = CMD_UPDATE_PARAM_ACQ_BUFFER,
     .set = [](const SetArgs& a) { return CmdUpdateParamAcqBuffer(a.board, a.command, a.value, a.apiLocked); }},
    {.code = CMD_DISCRET_STATE_SET,
     .set = [](const SetArgs& a) { return CmdDiscretStateSet(a.board, CMD_DISCRET_STATE_SET, a.value); }},
    {.code = CMD_DISCRET_STATE_CLEAR,
     .set = [](const SetArgs& a) { return CmdDiscretStateClear(a.board, CMD_DISCRET_STATE_CLEAR, a.value, false); }},
    {.code = CMD_UPDATE_PARAM_UART, .set = [](const SetArgs& a) { return ParamUpdateChannelUART(a.board, a.value); }},
    {.code = CMD_UPDATE_PARAM_AO_PATTERN,
     .set = [](const SetArgs& a) { return ParamUpdateAOPattern(a.board, a.value); }},
    {.code = CMD_UPDATE_PARAM_AO_CONST_VALUE, .set = [](const SetArgs& a) { return ParamUpdateAOConstValue(a.board); }},
    {.code = CMD_UPDATE_PARAM_AO_SUM_COEFF},
    {.code = CMD_DISCRET_GROUP32_SET,
     .set = [](const SetArgs& a) { return CmdDiscretGroup32Set(a.board, CMD_DISCRET_GROUP32_SET, a.value); }},
    {.code = 97, .set = [](const SetArgs& a) { return CmdDiscretGroup32Set(a.board, 97, a.value); }},
    {.code = CMD_IDLED_BOARD_ON,
     .set = [](const SetArgs& a) { return CmdIDLEDBoard_On(a.board, CMD_IDLED_BOARD_ON, a.value); }},
    {.code = CMD_IDLED_BOARD_OFF,
     .set = [](const SetArgs& a) { return CmdIDLEDBoard_Off(a.board, CMD_IDLED_BOARD_OFF, a.value); }},
    {.code = CMD_IDLED_CHANNEL_ON, .set = notImplementedSet},
    {.code = CMD_IDLED_CHANNEL_OFF, .set = notImplementedSet},
    {.code = CMD_BUFFER_BLOCK_SIZE,
     .set = [](const SetArgs& a) { return CmdSetBufferBlockSize(a.board, 0, a.value); },
     .get = [](int b, int, int* o) { return CmdGetBufferBlockSize(b, 0, o); }},
    {.code = CMD_UPDATE_PARAM_ACQ_ROUTE,
     .set = [](const SetArgs& a) { return CmdUpdateParamAcqSigRoute(a.board, a.command, a.value); }},
    {.code = CMD_BUFFER_BLOCK_COUNT,
     .set = [](const SetArgs& a) { return CmdSetBufferBlockCount(a.board, 0, a.value); },
     .get = [](int b, int, int* o) { return CmdGetBufferBlockCount(b, 0, o); }},
    {.code = CMD_INT_REF_VAL,
     .set = setReferenceValue,
     .get = [](int b, int, int* o) {
         *o = recordAt(b).m_int_ref_val;
         // Reading gives back the stored value without the deprecation warning that the setter
         // answers.
         return 0;
     }},
    {.code = CMD_REF_MODE,
     .set = setReferenceMode,
     .get = [](int b, int, int* o) {
         *o = recordAt(b).m_int_ref_mode;
         // Comes from the record as well, so it shows what was last stored there and not whether
         // the reference settings accepted it.
         return 0;
     }},
    {.code = CMD_UPDATE_PARAM_INTCAL, .set = updateIntCal},
    {.code = CMD_BOARD_ACT_SAMPLE_COUNT, .get = calledInsteadOfI64},
    {.code = CMD_BOARD_ADC_DELAY, .get = [](int b, int, int* o) { return GetADCDelay(b, o); }},
    {.code = CMD_BOARD_AFSPAN, .get = [](int, int, int*) { return static_cast<int>(ERR_FUNCTION_NOT_IMPLEMENTED); }},
    {.code = CMD_BOARD_RESET_SELFCAL, .set = resetSelfCal},
    {.code = CMD_BOARD_PERIPHERAL_EEPROM_WRITE,
     .set = [](const SetArgs& a) { return CmdWritePeripheralEeprom(a.board, a.value); }},
    {.code = CMD_BOARD_ACT_SAMPLE_VALUE_COUNT,
     .get = [](int b, int, int* o) { return CmdGetActSampleValueCount(b, o); }},
    {.code = CMD_BOARD_ACT_SAMPLE_VALUE_POINTER},
    {.code = CMD_BOARD_NEW_SAMPLE_CALLBACK},
    {.code = CMD_BOARD_NEW_SAMPLE_CALLBACK_CONTEXT},
    {.code = CMD_BOARD_BASEEEPROM_WRITE, .set = [](const SetArgs& a) { return BaseEEProm2EEProm(a.board); }},
    {.code = CMD_BOARD_CONEEPROM_WRITE, .set = [](const SetArgs& a) { return ConEEProm2EEProm(a.board, true); }},
    {.code = CMD_BOARD_BASEEEPROM_SELFCAL_WRITE,
     .set = [](const SetArgs& a) { return BaseEEProm2SelfCalEEProm(a.board); }},
    {.code = CMD_BOARD_BASEEEPROM_RESTORE_BACKUP,
     .set = [](const SetArgs& a) { return BaseEEPromBackup2EEProm(a.board); },
     .exit = SetExit::direct},
    {.code = CMD_BOARD_CONEEPROM_RESTORE_BACKUP, .set = [](const SetArgs&) { return 0; }},
    {.code = CMD_BOARD_AITEDSEX_READ, .set = [](const SetArgs& a) { return CmdBoardAiTEDSExRead(a.board, a.value); }},
    {.code = CMD_BOARD_AITEDSEX_WRITE, .set = [](const SetArgs& a) { return CmdBoardAiTEDSExWrite(a.board, a.value); }},
    {.code = CMD_BOARD_AITEDSEX_SYNCHRONIZE,
     .set = [](const SetArgs& a) { return CmdBoardAiTEDSExSynchronize(a.board, a.value); }},
    {.code = CMD_BOARD_FW_WRITE_PROTECT,
     .set = [](const SetArgs& a) { return CmdSetFwWriteProtect(a.board, a.value); },
     .get = [](int b, int, int* o) { return CmdGetFwWriteProtect(b, o); }},
    {.code = CMD_BOARD_AITEDSEX_READ_CHAIN,
     .set = [](const SetArgs& a) { return CmdBoardAiTEDSExReadChain(a.board, a.value); }},
    {.code = 1040, .set = [](const SetArgs& a) { return SetDefaultConModel(a.board, a.value); }},
    {.code = 1041, .set = [](const SetArgs& a) { return ReloadDefaultConEEProm(a.board); }},
    {.code = 1042, .set = [](const SetArgs& a) { return SetConModelAndReloadBaseEEProm(a.board, a.value); }},
    {.code = 1043, .set = [](const SetArgs& a) { return SetDefaultConModelAndReloadBaseEEProm(a.board, a.value); }},
    {.code = 1044, .set = [](const SetArgs& a) { return BaseEEPromErase(a.board); }},
    {.code = 1045, .set = [](const SetArgs& a) { return ConEEPromErase(a.board); }},
    {.code = CMD_BOARD_REINIT,
     .set = [](const SetArgs& a) { return CmdReinitBoard(a.board, CMD_BOARD_REINIT, a.value); }},
    {.code = 1072,
     .set = [](const SetArgs& a) { return CmdUpdateResCMR(a.board, 1072, a.value); },
     .exit = SetExit::namedLine},
    {.code = 1073,
     .set = [](const SetArgs& a) { return CmdUpdateCTRIMM(a.board, 1073, a.value); },
     .exit = SetExit::namedLine},
    {.code = 1074,
     .set = [](const SetArgs& a) { return SetCalData(a.board, a.value); },
     .exit = SetExit::namedLine},
    {.code = 1075, .set = [](const SetArgs& a) { return setCalPwm(a.board, a.value); }},
    {.code = CMD_OPEN_BOARD_ALL, .set = [](const SetArgs&) { return CmdOpenBoardAll(); }},
    {.code = CMD_CLOSE_BOARD_ALL, .set = [](const SetArgs&) { return CmdCloseBoardAll(); }},
    {.code = CMD_RESET_BOARD_ALL, .set = [](const SetArgs&) { return CmdResetBoardAll(); }},
    {.code = CMD_CAN_OPEN, .set = [](const SetArgs& a) { return withChannels(&IfChannelCommands::openCAN, a.board); }},
    {.code = CMD_CAN_CLOSE,
     .set = [](const SetArgs& a) { return withChannels(&IfChannelCommands::closeCAN, a.board); }},
    {.code = CMD_CAN_START,
     .set = [](const SetArgs& a) { return withChannels(&IfChannelCommands::startCAN, a.board, a.value); }},
    {.code = CMD_CAN_STOP,
     .set = [](const SetArgs& a) { return withChannels(&IfChannelCommands::stopCAN, a.board, a.value); }},
    {.code = CMD_UART_OPEN,
     .set = [](const SetArgs& a) { return withChannels(&IfChannelCommands::openDmaUart, a.board); }},
    {.code = CMD_UART_CLOSE,
     .set = [](const SetArgs& a) { return withChannels(&IfChannelCommands::closeDmaUart, a.board); }},
    {.code = CMD_UART_START,
     .set = [](const SetArgs& a) { return withChannels(&IfChannelCommands::startDmaUart, a.board, a.value); }},
    {.code = CMD_UART_STOP,
     .set = [](const SetArgs& a) { return withChannels(&IfChannelCommands::stopDmaUart, a.board, a.value); }},
    {.code = CMD_RESCAN_CHANNEL_MODULES, .set = rescanChannelModules},
    {.code = CMD_BOARD_BASEEEPROM_DESTROY, .set = [](const SetArgs& a) { return DestroyBaseEEProm(a.board); }},
    {.code = 1281, .set = writeRegister, .get = readRegister},
    {.code = 1282, .set = writeRegister, .get = readRegister},
    {.code = 1283, .set = writeRegister, .get = readRegister},
    {.code = 1296, .get = readTimingByte},
    {.code = 1297, .get = readTimingByte},
    {.code = CMD_GETDATA_TIME_OUT,
     .set = [](const SetArgs&) { return static_cast<int>(WARNING_PARAM_GETDATA_TIMEOUT_DEPRECATED); },
     .get = [](int, int, int* o) {
         *o = 0;
         // Neither direction keeps anything: the setter drops its value, and the getter answers 0
         // with the same warning.
         return static_cast<int>(WARNING_PARAM_GETDATA_TIMEOUT_DEPRECATED);
     }},
};

// Compares neighbours with >=, so two equal codes fail just as a wrong order does. Starts at 1
// because every step looks back at the row before.
constexpr bool isOrdered()
{
    for (size_t i = 1; i < std::size(kCommands); ++i)
        if (kCommands[i - 1].code >= kCommands[i].code)
            return false;
    return true;
}
// findIntCommand searches by halving and would miss rows in an unordered table; this turns a
// misplaced row into a build error.
static_assert(isOrdered(), "command codes out of order or listed twice");

// The place in this list is the place k within a buffer family, in the same order as kBufferFamily
// below, so both have to be changed together. Too few names would still compile and leave null
// pointers at the end.
constexpr std::array<const char*, kBufferFamilySize> kFamilySuffixes = {
    "BLOCK_SIZE",       "BLOCK_COUNT",    "START_POINTER",  "END_POINTER",           "TOTAL_MEM_SIZE",
    "CLEAR_ERROR",      "AVAIL_NO_SAMPLE", "ACT_SAMPLE_POS", "FREE_NO_SAMPLE",        "ONE_SCAN_SIZE",
    "WRITE_SAMPLE_POS", "AVAIL_FREE_MEM", "WAIT_FREE_MEM",  "COMMIT_SAMPLES",        "SAMPLE_COUNT",
    "WAIT_AVAIL_NO_SAMPLE", "BOARD_MEM_SIZE", "FREE_BOARD_MEM_SIZE", "NUM_SAMPLES_IN_BOARD_MEM",
};

// A code of the buffer-0 family as its place k in the family.
constexpr uint16_t inFamily(ApiCommandId code)
{
    // Meant for buffer 0's codes only. CMD_BUFFER_0_BLOCK_SIZE gives 0 and
    // CMD_BUFFER_0_CLEAR_ERROR gives 5, the index of its row in the table below.
    return static_cast<uint16_t>(code - kBuffer0Family);
}

// One set of rows serves both buffers, so code holds the place in the family and not a command
// code. findIntCommand takes a row by index without comparing, which means that row k has to stand
// at index k. The handlers learn the buffer from the command they are called with, through
// bufferOf; a fixed 0 here, as in the plain table, would send buffer 1's commands to buffer 0.
constexpr IntCommand kBufferFamily[kBufferFamilySize] = {
    {.code = inFamily(CMD_BUFFER_0_BLOCK_SIZE),
     .set = [](const SetArgs& a) { return CmdSetBufferBlockSize(a.board, bufferOf(a.command), a.value); },
     .get = [](int b, int c, int* o) { return CmdGetBufferBlockSize(b, bufferOf(c), o); }},
    {.code = inFamily(CMD_BUFFER_0_BLOCK_COUNT),
     .set = [](const SetArgs& a) { return CmdSetBufferBlockCount(a.board, bufferOf(a.command), a.value); },
     .get = [](int b, int c, int* o) { return CmdGetBufferBlockCount(b, bufferOf(c), o); }},
    {.code = inFamily(CMD_BUFFER_0_START_POINTER), .get = calledInsteadOfI64},
    {.code = inFamily(CMD_BUFFER_0_END_POINTER), .get = calledInsteadOfI64},
    {.code = inFamily(CMD_BUFFER_0_TOTAL_MEM_SIZE),
     .get = [](int b, int c, int* o) { return CmdGetBufferTotalMemSize(b, bufferOf(c), o); }},
    {.code = inFamily(CMD_BUFFER_0_CLEAR_ERROR), .set = clearBufferError},
    {.code = inFamily(CMD_BUFFER_0_AVAIL_NO_SAMPLE),
     .get = [](int b, int c, int* o) { return CmdGetNumAvailableSamples(b, bufferOf(c), o); },
     .zeroed = true},
    {.code = inFamily(CMD_BUFFER_0_ACT_SAMPLE_POS), .get = calledInsteadOfI64},
    {.code = inFamily(CMD_BUFFER_0_FREE_NO_SAMPLE),
     .set = [](const SetArgs& a) { return CmdSetFreeSamples(a.board, bufferOf(a.command), a.value, a.apiLocked); }},
    {.code = inFamily(CMD_BUFFER_0_ONE_SCAN_SIZE),
     .get = [](int b, int c, int* o) { return CmdGetBufferOneScanSize(b, bufferOf(c), o); }},
    {.code = inFamily(CMD_BUFFER_0_WRITE_SAMPLE_POS), .get = calledInsteadOfI64},
    {.code = inFamily(CMD_BUFFER_0_AVAIL_FREE_MEM),
     .get = [](int b, int c, int* o) { return CmdGetBufferAvailFreeMem(b, bufferOf(c), o); },
     .zeroed = true},
    {.code = inFamily(CMD_BUFFER_0_WAIT_FREE_MEM),
     .get = [](int b, int c, int* o) { return CmdGetBufferWaitAvailFreeMem(b, bufferOf(c), o); },
     .zeroed = true},
    {.code = inFamily(CMD_BUFFER_0_COMMIT_SAMPLES),
     .set = [](const SetArgs& a) { return CmdSetBufferCommitSamples(a.board, bufferOf(a.command), a.value); }},
    {.code = inFamily(CMD_BUFFER_0_SAMPLE_COUNT),
     .get = [](int b, int c, int* o) { return CmdGetBufferCurSampleCount(b, bufferOf(c), o); },
     .zeroed = true},
    {.code = inFamily(CMD_BUFFER_0_WAIT_AVAIL_NO_SAMPLE),
     .get = [](int b, int c, int* o) { return CmdWaitNumAvailableSamples(b, bufferOf(c), o); },
     .zeroed = true},
    {.code = inFamily(CMD_BUFFER_0_BOARD_MEM_SIZE),
     .get = [](int b, int c, int* o) { return CmdGetBoardMemSize(b, bufferOf(c), o); },
     .zeroed = true},
    {.code = inFamily(CMD_BUFFER_0_FREE_BOARD_MEM_SIZE),
     .get = [](int b, int c, int* o) { return CmdGetFreeBoardMemSize(b, bufferOf(c), o); },
     .zeroed = true},
    {.code = inFamily(CMD_BUFFER_0_NUM_SAMPLES_IN_BOARD_MEM),
     .get = [](int b, int c, int* o) { return CmdGetNumSamplesInBoardMem(b, bufferOf(c), o); },
     .zeroed = true},
};

// Also used by the two plain count codes, for which bufferOf answers 0. The pointer cast is
// allowed because the signed and unsigned forms of one integer type may share storage.
int sampleCount64(int b, int c, int64_t* o)
{
    return CmdGetBufferCurSampleCount64(b, bufferOf(c), reinterpret_cast<uint64_t*>(o));
}

// Used by the family rows: a call that fails before it writes anything leaves 0 instead of the
// caller's old number. The plain count codes use sampleCount64 and have no such clearing.
int clearedSampleCount64(int b, int c, int64_t* o)
{
    *o = 0;
    return sampleCount64(b, c, o);
}

// Turns the command into a buffer number, so one function can stand in three rows: the plain code,
// buffer 0 and buffer 1. The end pointer and the current position below work alike.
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

// Stands in the two family rows only; the table has no plain code for the write position.
int writeSamplePos(int b, int c, int64_t* o)
{
    return CmdGetBufferWriteSamplePos(b, bufferOf(c), o);
}

// Searched by halving like kCommands, but isOrdered looks at kCommands alone, so the ascending
// order has to be kept by hand here. Codes are complete command codes, which is why buffer 1 has
// rows of its own instead of sharing those of buffer 0. Only the two callback rows have a setter.
// The unsigned values of the count and callback functions pass through the signed row type with
// their bits unchanged.
constexpr Int64Command kInt64Commands[] = {
    {.code = CMD_ACT_SAMPLE_COUNT, .get = sampleCount64, .intoCallersValue = true},
    {.code = CMD_BUFFER_START_POINTER, .get = startPointer},
    {.code = CMD_BUFFER_END_POINTER, .get = endPointer},
    {.code = CMD_BUFFER_ACT_SAMPLE_POS, .get = actSamplePos},
    {.code = CMD_BOARD_ACT_SAMPLE_COUNT, .get = sampleCount64, .intoCallersValue = true},
    {.code = CMD_BOARD_ACT_SAMPLE_VALUE_POINTER,
     .get = [](int b, int, int64_t* o) { return CmdGetActSampleValuePointer(b, o); }},
    {.code = CMD_BOARD_NEW_SAMPLE_CALLBACK,
     .get = [](int b, int, int64_t* o) { return CmdGetNewSampleCallbackPointer(b, reinterpret_cast<uint64_t*>(o)); },
     .set = [](int b, int64_t v) { return CmdSetNewSampleCallbackPointer(b, static_cast<uint64_t>(v)); }},
    {.code = CMD_BOARD_NEW_SAMPLE_CALLBACK_CONTEXT,
     .get = [](int b, int, int64_t* o) { return CmdGetNewSampleCallbackContext(b, reinterpret_cast<uint64_t*>(o)); },
     .set = [](int b, int64_t v) { return CmdSetNewSampleCallbackContext(b, static_cast<uint64_t>(v)); }},
    {.code = CMD_BUFFER_0_START_POINTER, .get = startPointer},
    {.code = CMD_BUFFER_0_END_POINTER, .get = endPointer},
    {.code = CMD_BUFFER_0_ACT_SAMPLE_POS, .get = actSamplePos},
    {.code = CMD_BUFFER_0_WRITE_SAMPLE_POS, .get = writeSamplePos},
    {.code = CMD_BUFFER_0_SAMPLE_COUNT, .get = clearedSampleCount64, .intoCallersValue = true},
    {.code = CMD_BUFFER_1_START_POINTER, .get = startPointer},
    {.code = CMD_BUFFER_1_END_POINTER, .get = endPointer},
    {.code = CMD_BUFFER_1_ACT_SAMPLE_POS, .get = actSamplePos},
    {.code = CMD_BUFFER_1_WRITE_SAMPLE_POS, .get = writeSamplePos},
    {.code = CMD_BUFFER_1_SAMPLE_COUNT, .get = clearedSampleCount64, .intoCallersValue = true},
};


} // namespace

// The span refers to a constant table that exists for the whole run, so callers may keep it and
// the row pointers taken from it. The rows of the buffer families are not part of it.
std::span<const IntCommand> intCommandTable()
{
    return kCommands;
}

// The code in these rows is the place in the family. A caller that wants a command code has to add
// kBuffer0Family or kBuffer1Family to it.
std::span<const IntCommand> bufferFamilyTable()
{
    return kBufferFamily;
}

const char* bufferFamilySuffix(int k)
{
    // The range is checked before the cast, so a negative k gives null and never becomes a huge
    // index; k = 5 gives "CLEAR_ERROR".
    return k >= 0 && k < kBufferFamilySize ? kFamilySuffixes[static_cast<size_t>(k)] : nullptr;
}

// Everything outside buffer 1's range counts as buffer 0, including the plain codes and unknown
// ones, so the answer does not show that a command exists.
int bufferOf(int command)
{
    // The upper half is cut off first, so an address carried there cannot push a code out of its
    // range.
    const auto code = static_cast<uint16_t>(command);
    // The end is exclusive. With buffer 1's family starting at 1568, code 1573 gives 1, and 1541
    // from the other family gives 0.
    return code >= kBuffer1Family && code < kBuffer1Family + kBufferFamilySize ? 1 : 0;
}

std::span<const Int64Command> int64CommandTable()
{
    return kInt64Commands;
}

// Null means that the code has no 64-bit row; it may still have one in the integer tables.
const Int64Command* findInt64Command(int command)
{
    const auto code = static_cast<uint16_t>(command);
    // Finds the first row whose code is not below the wanted one, which for an unknown code is
    // simply the next higher row.
    const auto found = std::lower_bound(std::begin(kInt64Commands), std::end(kInt64Commands), code,
                                        [](const Int64Command& row, uint16_t c) { return row.code < c; });
    // The end has to be ruled out before the row is read, and the equality check rejects the
    // neighbour found for an unknown code.
    return found != std::end(kInt64Commands) && found->code == code ? found : nullptr;
}

// Only the low half decides: 0x001C0502 finds the row of 1282, and the caller must still pass the
// whole command to the handler, which takes the offset from it.
const IntCommand* findIntCommand(int command)
{
    const auto code = static_cast<uint16_t>(command);
    // The families are tried first because kCommands does not list their codes. The distance from
    // the family's start is the row's index: with starts at 1536 and 1568, both 1541 and 1573 lead
    // to row 5. The row found therefore does not say which buffer was meant.
    for (const uint16_t family : {kBuffer0Family, kBuffer1Family})
        if (code >= family && code < family + kBufferFamilySize)
            return &kBufferFamily[code - family];
    const auto found = std::lower_bound(std::begin(kCommands), std::end(kCommands), code,
                                        [](const IntCommand& row, uint16_t c) { return row.code < c; });
    // As in the 64-bit lookup, a code in a gap of the table lands on its higher neighbour and is
    // answered with null.
    return found != std::end(kCommands) && found->code == code ? found : nullptr;
}

} // namespace qorin::param_int

namespace qorin {

// The acquire load goes with the exchange below: a thread that sees the pointer also sees the
// object as it was when installed.
IfChannelCommands* channelCommands()
{
    return param_int::installedChannels.load(std::memory_order_acquire);
}

// Swaps in one atomic step, so two callers cannot both receive the same previous pointer, and a
// caller can put the old one back later. Null uninstalls, after which the channel rows answer
// ERR_INTERNAL_ERROR again. Nothing is deleted here, and a call already under way may still be
// using the previous object, so its owner has to keep it alive until such calls have ended.
IfChannelCommands* setChannelCommands(IfChannelCommands* commands)
{
    return param_int::installedChannels.exchange(commands, std::memory_order_acq_rel);
}

} // namespace qorin
