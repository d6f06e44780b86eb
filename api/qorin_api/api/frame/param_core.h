#pragma once

#include "qorin_api/api/hxcor_api.h"

#include <cstdint>
#include <string>

namespace qorin {

// The internal functions the exports call: the parameter core (integer dispatch, structure
// and XML text interfaces, CAN and DMA UART functions), the UART read service of the board
// setup services and the driver start-up. Every function may throw; the export frames turn
// that into ERR_INTERNAL_EXCEPTION.
class IfParamCore {
public:
    virtual ~IfParamCore() = default;

    virtual int InternalGetParam_i32(int nBoardNo, int nCommandId, int* pVal) = 0;
    virtual int InternalSetParam_i32(int nBoardNo, int nCommandId, int nVal, bool apiLockHeld) = 0;
    virtual int InternalGetParam_i64(int nBoardNo, int nCommandId, int64_t* pVal, bool apiLockHeld) = 0;
    virtual int InternalSetParam_i64(int nBoardNo, int nCommandId, int64_t nVal, bool apiLockHeld) = 0;

    virtual int InternalSetParamStruct_str(const std::string& target, const std::string& item,
                                           const std::string& value) = 0;
    // `value` holds the incoming text and receives the result text.
    virtual int InternalGetParamStruct_str(const std::string& target, const std::string& item, std::string& value) = 0;
    virtual int InternalGetParamStructEx_str(const std::string& target, const std::string& command,
                                             const std::string& arg, std::string& value) = 0;
    // A null length answers ERR_PARAM_INVALID.
    virtual int InternalGetParamStruct_strLEN(const std::string& target, const std::string& item, int* length) = 0;
    virtual int InternalSetParamXML_str(const std::string& target, const std::string& item,
                                        const std::string& xml) = 0;
    virtual int InternalGetParamXML_str(const std::string& target, const std::string& item, std::string& value) = 0;
    virtual int InternalGetParamXML_strLEN(const std::string& target, const std::string& item, int* length) = 0;

    virtual int InternalOpenCAN(int nBoardNo) = 0;
    virtual int InternalCloseCAN(int nBoardNo) = 0;
    virtual int InternalStartCAN(int nBoardNo, int nChannelNo) = 0;
    virtual int InternalStopCAN(int nBoardNo, int nChannelNo) = 0;
    virtual int InternalReadCAN(int nBoardNo, PBOARD_CAN_FRAME frames, int nMaxFrameCount, int* nRealFrameCount) = 0;
    virtual int InternalReadCANEx(int nBoardNo, PBOARD_CAN_FD_FRAME frames, int nMaxFrameCount,
                                  int* nRealFrameCount) = 0;
    virtual int InternalReadCANNg(int nBoardNo, PBOARD_CAN_FD_FRAME_NG frames, int nMaxFrameCount,
                                  int* nRealFrameCount) = 0;
    virtual int InternalWriteCAN(int nBoardNo, PBOARD_CAN_FRAME frames, int nFrameCount, int* sent) = 0;
    virtual int InternalWriteCANEx(int nBoardNo, PBOARD_CAN_FD_FRAME frames, int nFrameCount, int* sent) = 0;
    virtual int InternalErrorCntCAN(int nBoardNo, int channel, int* count) = 0;
    virtual int InternalFreeFramesCAN(int nBoardNo, int nFrameCount) = 0;

    virtual int InternalOpenDmaUart(int nBoardNo) = 0;
    virtual int InternalCloseDmaUart(int nBoardNo) = 0;
    virtual int InternalStartDmaUart(int nBoardNo, int channel) = 0;
    virtual int InternalStopDmaUart(int nBoardNo, int channel) = 0;
    virtual int InternalReadDmaUartRawFrame(int nBoardNo, void** items, int* count) = 0;
    virtual int InternalFreeDmaUartRawFrame(int nBoardNo, int count) = 0;
    virtual int InternalWriteDmaUart(int nBoardNo, int channel, PBOARD_UART_FRAME records, int count, int* sent) = 0;
    virtual int ReadDmaUartData(int nBoardNo, PBOARD_UART_FRAME records, int maxCount, int* count) = 0;

    virtual int driverInit(int* boardCount) = 0;
    virtual int driverDeInit() = 0;
};

// The core the exports call; the library's own until something else is installed.
IfParamCore& paramCore();
// Installs a core (nullptr: the library's own) and answers the previous one. Not synchronised with
// running exports: install before calling them.
IfParamCore* setParamCore(IfParamCore* core);

} // namespace qorin
