#include "qorin_api/api/frame/param_core.h"

#include "qorin_api/api/composition_root/composition_root.h"
#include "qorin_api/api/qorin_main/driver_init.h"
#include "qorin_api/top_level_api/parameters/acq/acq_prop_tables.h"
#include "qorin_api/top_level_api/channels/ai_props/ai_descriptors.h"
#include "qorin_api/top_level_api/channels/aref_props/aref_prop_table.h"
#include "qorin_api/top_level_api/parameters/api_props/api_prop_tables.h"
#include "qorin_api/top_level_api/parameters/api_props/param_xml_str.h"
#include "qorin_api/top_level_api/services/board_info/board_info_tables.h"
#include "qorin_api/top_level_api/chips/bus_api/api_main_can.h"
#include "qorin_api/top_level_api/chips/bus_api/api_main_uart.h"
#include "qorin_api/top_level_api/channels/bus_props/bus_prop_tables.h"
#include "qorin_api/top_level_api/channels/cnt_props/bd_cnt_prop_table.h"
#include "qorin_api/top_level_api/channels/cnt_props/cnt_prop_table.h"
#include "qorin_api/top_level_api/channels/cnt_props/cnt_signal_sources.h"
#include "qorin_api/top_level_api/channels/di_props/di_prop_table.h"
#include "qorin_api/top_level_api/services/enclosure_props/enclosure_prop_tables.h"
#include "qorin_api/top_level_api/services/firmware/firmware_prop_tables.h"
#include "qorin_api/top_level_api/chips/fpga_bar/fpga_bar_targets.h"
#include "qorin_api/top_level_api/services/i2c_commands/i2c_command_table.h"
#include "qorin_api/top_level_api/services/param_int/channel_commands.h"
#include "qorin_api/top_level_api/services/param_int/int_dispatch.h"
#include "qorin_api/top_level_api/channels/sim_props/qorin_system_sim_props.h"
#include "qorin_api/top_level_api/parameters/param_text/param_struct_str.h"
#include "qorin_api/model/result_codes/api_error_code.h"
#include "qorin_api/top_level_api/channels/teds_props/teds_ex_text_handlers.h"
#include "qorin_api/top_level_api/channels/teds_props/teds_text_handlers.h"

#include <atomic>

namespace qorin {
namespace {

// The integer codes of the CAN and DMA UART commands run the exports, which take their own mutexes.
class ExportChannelCommands final : public IfChannelCommands {
public:
    int openCAN(int nBoardNo) override { return KaLoOpenCAN(nBoardNo); }
    int closeCAN(int nBoardNo) override { return KaLoCloseCAN(nBoardNo); }
    int startCAN(int nBoardNo, int nChannelNo) override { return KaLoStartCAN(nBoardNo, nChannelNo); }
    int stopCAN(int nBoardNo, int nChannelNo) override { return KaLoStopCAN(nBoardNo, nChannelNo); }
    int openDmaUart(int nBoardNo) override { return KaLoOpenDmaUart(nBoardNo); }
    int closeDmaUart(int nBoardNo) override { return KaLoCloseDmaUart(nBoardNo); }
    int startDmaUart(int nBoardNo, int nChannelNo) override { return KaLoStartDmaUart(nBoardNo, nChannelNo); }
    int stopDmaUart(int nBoardNo, int nChannelNo) override { return KaLoStopDmaUart(nBoardNo, nChannelNo); }
};

ExportChannelCommands exportChannelCommands;

// The library's parameter core.
class LibraryParamCore final : public IfParamCore {
public:
    // The library's own property tables go into the handler registry when the library loads.
    LibraryParamCore()
    {
        registerApiPropTables();
        registerAcqPropTables();
        registerAiPropTables();
        registerBoardInfoPropTables();
        registerARefPropTables();
        registerI2CCommandTable();
        registerEnclosurePropTables();
        registerFirmwarePropTables();
        registerDiPropTables();
        registerCntPropTables();
        registerBdCntPropTables();
        registerCounterSignalSourcePropTable();
        registerBusPropTables();
        registerSimPropTable();
        registerFpgaBarPropTable();
        registerTedsTextPropTable();
        registerTedsPropTables();
        setChannelCommands(&exportChannelCommands);
    }

    int InternalGetParam_i32(int nBoardNo, int nCommandId, int* pVal) override
    {
        return ::InternalGetParam_i32(nBoardNo, nCommandId, pVal);
    }
    int InternalSetParam_i32(int nBoardNo, int nCommandId, int nVal, bool apiLockHeld) override
    {
        return ::InternalSetParam_i32(nBoardNo, nCommandId, nVal, apiLockHeld);
    }
    int InternalGetParam_i64(int nBoardNo, int nCommandId, int64_t* pVal, bool) override
    {
        return ::InternalGetParam_i64(nBoardNo, nCommandId, pVal);
    }
    int InternalSetParam_i64(int nBoardNo, int nCommandId, int64_t nVal, bool apiLockHeld) override
    {
        return ::InternalSetParam_i64(nBoardNo, nCommandId, nVal, apiLockHeld);
    }
    int InternalSetParamStruct_str(const std::string& target, const std::string& item,
                                   const std::string& value) override
    {
        return ::InternalSetParamStruct_str(target, item, value);
    }
    int InternalGetParamStruct_str(const std::string& target, const std::string& item, std::string& value) override
    {
        return ::InternalGetParamStruct_str(target, item, value);
    }
    int InternalGetParamStructEx_str(const std::string& target, const std::string& command, const std::string& arg,
                                     std::string& value) override
    {
        return ::InternalGetParamStructEx_str(target, command, arg, value);
    }
    int InternalGetParamStruct_strLEN(const std::string& target, const std::string& item, int* length) override
    {
        if (length == nullptr)
            return ERR_PARAM_INVALID;
        return ::InternalGetParamStruct_strLEN(target, item, length);
    }
    int InternalSetParamXML_str(const std::string& target, const std::string& item, const std::string& xml) override
    {
        return ::InternalSetParamXML_str(target, item, xml);
    }
    int InternalGetParamXML_str(const std::string& target, const std::string& item, std::string& value) override
    {
        return ::InternalGetParamXML_str(target, item, value);
    }
    int InternalGetParamXML_strLEN(const std::string& target, const std::string& item, int* length) override
    {
        if (length == nullptr)
            return ERR_PARAM_INVALID;
        return ::InternalGetParamXML_strLEN(target, item, length);
    }

    int InternalOpenCAN(int nBoardNo) override { return ::InternalOpenCAN(nBoardNo); }
    int InternalCloseCAN(int nBoardNo) override { return ::InternalCloseCAN(nBoardNo); }
    int InternalStartCAN(int nBoardNo, int nChannelNo) override { return ::InternalStartCAN(nBoardNo, nChannelNo); }
    int InternalStopCAN(int nBoardNo, int nChannelNo) override { return ::InternalStopCAN(nBoardNo, nChannelNo); }
    int InternalReadCAN(int nBoardNo, PBOARD_CAN_FRAME frames, int nMaxFrameCount, int* nRealFrameCount) override
    {
        return ::InternalReadCAN(nBoardNo, frames, nMaxFrameCount, nRealFrameCount);
    }
    int InternalReadCANEx(int nBoardNo, PBOARD_CAN_FD_FRAME frames, int nMaxFrameCount, int* nRealFrameCount) override
    {
        return ::InternalReadCANEx(nBoardNo, frames, nMaxFrameCount, nRealFrameCount);
    }
    int InternalReadCANNg(int nBoardNo, PBOARD_CAN_FD_FRAME_NG frames, int nMaxFrameCount,
                          int* nRealFrameCount) override
    {
        return ::InternalReadCANNg(nBoardNo, frames, nMaxFrameCount, nRealFrameCount);
    }
    int InternalWriteCAN(int nBoardNo, PBOARD_CAN_FRAME frames, int nFrameCount, int* sent) override
    {
        return ::InternalWriteCAN(nBoardNo, frames, nFrameCount, sent);
    }
    int InternalWriteCANEx(int nBoardNo, PBOARD_CAN_FD_FRAME frames, int nFrameCount, int* sent) override
    {
        return ::InternalWriteCANEx(nBoardNo, frames, nFrameCount, sent);
    }
    int InternalErrorCntCAN(int nBoardNo, int channel, int* count) override
    {
        return ::InternalErrorCntCAN(nBoardNo, channel, count);
    }
    int InternalFreeFramesCAN(int nBoardNo, int nFrameCount) override
    {
        return ::InternalFreeFramesCAN(nBoardNo, nFrameCount);
    }

    int InternalOpenDmaUart(int nBoardNo) override { return ::InternalOpenDmaUart(nBoardNo); }
    int InternalCloseDmaUart(int nBoardNo) override { return ::InternalCloseDmaUart(nBoardNo); }
    int InternalStartDmaUart(int nBoardNo, int channel) override { return ::InternalStartDmaUart(nBoardNo, channel); }
    int InternalStopDmaUart(int nBoardNo, int channel) override { return ::InternalStopDmaUart(nBoardNo, channel); }
    int InternalReadDmaUartRawFrame(int nBoardNo, void** items, int* count) override
    {
        return ::InternalReadDmaUartRawFrame(nBoardNo, items, count);
    }
    int InternalFreeDmaUartRawFrame(int nBoardNo, int count) override
    {
        return ::InternalFreeDmaUartRawFrame(nBoardNo, count);
    }
    int InternalWriteDmaUart(int nBoardNo, int channel, PBOARD_UART_FRAME records, int count, int* sent) override
    {
        return ::InternalWriteDmaUart(nBoardNo, channel, records, count, sent);
    }
    int ReadDmaUartData(int nBoardNo, PBOARD_UART_FRAME records, int maxCount, int* count) override
    {
        return ::ReadDmaUartData(nBoardNo, records, maxCount, count);
    }

    int driverInit(int* boardCount) override { return ::driverInit(boardCount); }
    int driverDeInit() override { return ::driverDeInit(); }
};

// The library's modules meet before anything can make a board.
LibraryModules libraryModules;
LibraryParamCore libraryCore;
std::atomic<IfParamCore*> installed{&libraryCore};

} // namespace

IfParamCore& paramCore()
{
    return *installed.load(std::memory_order_acquire);
}

IfParamCore* setParamCore(IfParamCore* core)
{
    return installed.exchange(core != nullptr ? core : &libraryCore, std::memory_order_acq_rel);
}

} // namespace qorin
