#include "qorin_api/api/frame/param_core.h"

#include "qorin_api/api/qorin_main/driver_init.h"
#include "qorin_api/top_level_api/api_props/api_prop_tables.h"
#include "qorin_api/top_level_api/api_props/param_xml_str.h"
#include "qorin_api/top_level_api/param_int/channel_commands.h"
#include "qorin_api/top_level_api/param_int/int_dispatch.h"
#include "qorin_api/top_level_api/param_text/param_struct_str.h"
#include "qorin_api/top_level_api/result_codes/api_error_code.h"

#include <atomic>

namespace qorin {
namespace {

constexpr int kNotBuilt = ERR_FUNCTION_NOT_IMPLEMENTED;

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

// The library's parameter core. The integer dispatch and the structure and XML text interfaces
// and driver start-up are real; the members below them are stand-ins that the CAN and DMA UART
// internal functions and the UART read service replace.
class LibraryParamCore final : public IfParamCore {
public:
    // The library's own property tables go into the handler registry when the library loads.
    LibraryParamCore()
    {
        registerApiPropTables();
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

    int InternalOpenCAN(int) override { return kNotBuilt; }
    int InternalCloseCAN(int) override { return kNotBuilt; }
    int InternalStartCAN(int, int) override { return kNotBuilt; }
    int InternalStopCAN(int, int) override { return kNotBuilt; }
    int InternalReadCAN(int, PBOARD_CAN_FRAME, int, int*) override { return kNotBuilt; }
    int InternalReadCANEx(int, PBOARD_CAN_FD_FRAME, int, int*) override { return kNotBuilt; }
    int InternalReadCANNg(int, PBOARD_CAN_FD_FRAME_NG, int, int*) override { return kNotBuilt; }
    int InternalWriteCAN(int, PBOARD_CAN_FRAME, int, int*) override { return kNotBuilt; }
    int InternalWriteCANEx(int, PBOARD_CAN_FD_FRAME, int, int*) override { return kNotBuilt; }
    int InternalErrorCntCAN(int, int, int*) override { return kNotBuilt; }
    int InternalFreeFramesCAN(int, int) override { return kNotBuilt; }

    int InternalOpenDmaUart(int) override { return kNotBuilt; }
    int InternalCloseDmaUart(int) override { return kNotBuilt; }
    int InternalStartDmaUart(int, int) override { return kNotBuilt; }
    int InternalStopDmaUart(int, int) override { return kNotBuilt; }
    int InternalReadDmaUartRawFrame(int, void**, int*) override { return kNotBuilt; }
    int InternalFreeDmaUartRawFrame(int, int) override { return kNotBuilt; }
    int InternalWriteDmaUart(int, int, PBOARD_UART_FRAME, int, int*) override { return kNotBuilt; }
    int ReadDmaUartData(int, PBOARD_UART_FRAME, int, int*) override { return kNotBuilt; }

    int driverInit(int* boardCount) override { return ::driverInit(boardCount); }
    int driverDeInit() override { return ::driverDeInit(); }
};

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
