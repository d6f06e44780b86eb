#pragma once

// Exported C interface of libhxcor_api_x64. Every function answers a result code: 0 success,
// a positive code an error, a negative one a warning (KaLoErrorConstantToString names it).

#include <stdint.h>

// Frame records of the CAN and DMA UART exports.
struct BOARD_CAN_FRAME;
struct BOARD_CAN_FD_FRAME;
struct BOARD_CAN_FD_FRAME_NG;
struct BOARD_UART_FRAME;
typedef struct BOARD_CAN_FRAME* PBOARD_CAN_FRAME;
typedef struct BOARD_CAN_FD_FRAME* PBOARD_CAN_FD_FRAME;
typedef struct BOARD_CAN_FD_FRAME_NG* PBOARD_CAN_FD_FRAME_NG;
typedef struct BOARD_UART_FRAME* PBOARD_UART_FRAME;

#ifdef __cplusplus
extern "C" {
#endif

// The printed name of a result code, for example "ERR_NONE (0)"; "ERROR_NOT_KNOWN" for a code
// without a name. Never null; the text lives as long as the library. Works before driver
// initialisation and after de-initialisation.
const char* KaLoErrorConstantToString(int32_t code);

int KaLoDriverInit(int* boardCount);
int KaLoDriverDeInit(void);

// Integer commands. The low 16 bits of nCommandId select the command; the sample-count,
// buffer-position, acquisition-state and CAN/UART open-to-stop commands run without the
// library-wide lock. A null pVal answers ERR_PARAM_INVALID.
int KaLoGetParam_i32(int nBoardNo, int nCommandId, int* pVal);
int KaLoSetParam_i32(int nBoardNo, int nCommandId, int nVal);
int KaLoGetParam_i64(int nBoardNo, int nCommandId, int64_t* pVal);
int KaLoSetParam_i64(int nBoardNo, int nCommandId, int64_t nVal);

// Property values and XML by text target. Null texts answer ERR_INTERNAL_EXCEPTION. The
// getters read an incoming text from the buffer, write the result with its terminating zero
// when it fits in num bytes and answer ERROR_BUFFER_TOO_SMALL (buffer unchanged) otherwise;
// a null buffer with a non-zero size answers ERR_PARAM_INVALID.
int KaLoSetParamStruct_str(char* Target, char* Item, char* Var);
int KaLoGetParamStruct_str(const char* Target, const char* Item, char* Var, uint32_t num);
// A null val, or val_size 0, writes nothing and answers the internal result.
int KaLoGetParamStructEx_str(const char* target, const char* command, const char* arg, char* val,
                             uint32_t val_size);
int KaLoGetParamStruct_strLEN(const char* Target, const char* Item, int* Len);
int KaLoSetParamXML_str(char* Target, char* Item, char* Var);
int KaLoGetParamXML_str(char* Target, char* Item, char* Var, uint32_t num);
int KaLoGetParamXML_strLEN(const char* Target, const char* Item, int* Len);

// Retired: answer ERR_FUNCTION_DEPRECATED.
int KaLoGetChannelPropCAN(void);
int KaLoSetChannelPropCAN(void);
int KaLoGetChannelPropDmaUart(void);
int KaLoSetChannelPropDmaUart(void);

// CAN and CAN-FD channels.
int KaLoOpenCAN(int nBoardNo);
int KaLoCloseCAN(int nBoardNo);
int KaLoStartCAN(int nBoardNo, int nChannelNo);
int KaLoStopCAN(int nBoardNo, int nChannelNo);
int KaLoReadCAN(int nBoardNo, PBOARD_CAN_FRAME pCanFrames, int nMaxFrameCount, int* nRealFrameCount);
int KaLoReadCANEx(int nBoardNo, PBOARD_CAN_FD_FRAME pCanFrames, int nMaxFrameCount, int* nRealFrameCount);
int KaLoReadCANNg(int nBoardNo, PBOARD_CAN_FD_FRAME_NG pCanFrames, int nMaxFrameCount, int* nRealFrameCount);
int KaLoReadCANRawFrame(int nBoardNo);
int KaLoReadCANRawFrameEx(int nBoardNo, void* pRawFrames, int nMaxFrameCount);
int KaLoWriteCAN(int nBoardNo, PBOARD_CAN_FRAME pCanFrames, int nFrameCount, int* nSentFrameCount);
int KaLoWriteCANEx(int nBoardNo, PBOARD_CAN_FD_FRAME pCanFrames, int nFrameCount, int* nSentFrameCount);
int KaLoErrorCntCAN(int nBoardNo, int nChannelNo, int* nErrorCount);
int KaLoFreeFramesCAN(int nBoardNo, int nFrameCount);

// DMA UART (channel -1: the whole UART).
int KaLoOpenDmaUart(int nBoardNo);
int KaLoCloseDmaUart(int nBoardNo);
int KaLoStartDmaUart(int nBoardNo, int nChannelNo);
int KaLoStopDmaUart(int nBoardNo, int nChannelNo);
int KaLoReadDmaUart(int nBoardNo, PBOARD_UART_FRAME pFrames, int nMaxFrameCount, int* nRealFrameCount);
int KaLoReadDmaUartRawFrame(int nBoardNo, void** pRawItems, int* nItemCount);
int KaLoFreeDmaUartRawFrame(int nBoardNo, int nItemCount);
int KaLoWriteDmaUart(int nBoardNo, PBOARD_UART_FRAME pFrames, int nFrameCount, int* nSentFrameCount);

#ifdef __cplusplus
}
#endif

#ifdef __cplusplus
// Exported under their C++ (typed) names.

int KaloDriverInit(int* boardCount);
int KaloDriverDeInit();

// Records of the retired signal-route setters; nothing reads them.
struct tagBOARD_SIG_ROUTE_PROP {
    int32_t reserved[8];
};
struct tagBOARD_INT_SIG_PROP {
    int32_t reserved[8];
};
int KaLoSetSigRouteProp(int nBoardNo, int nIndex, tagBOARD_SIG_ROUTE_PROP prop);
int KaLoSetIntSigProp(int nBoardNo, int nIndex, tagBOARD_INT_SIG_PROP prop);

// Raw I2C bytes of a board's bus: select the channel, then write the device address with a
// start, data bytes, and end with a stop. Each holds the board's bus lock for its byte only:
// callers serialise their own transfers. 0, ERR_BOARD_NOT_FOUND, ERR_INVALID_BOARD_NO,
// ERR_BOARD_NOT_OPEN, or ERR_SET_VALUE for a failed bus operation; a read stores 0..255 and a
// null pData answers ERR_PARAM_INVALID. No exception guard.
int KaloI2C_Select(int nBoardNo, int nChannel, int nClock400KHz);
int KaloI2C_WriteStartNoStop(int nBoardNo, int nData);
int KaloI2C_WriteNoStartNoStop(int nBoardNo, int nData);
int KaloI2C_WriteNoStartStop(int nBoardNo, int nData);
int KaloI2C_ReadNoStartNoStop(int nBoardNo, int* pData);
int KaloI2C_ReadNoStartStop(int nBoardNo, int* pData);

// EEPROM functions.
// Writes the board's base EEPROM documents back into its EEPROM; true on success. Throws
// std::runtime_error "Singleton not instantiated" before driver initialisation.
bool KaloWriteEepromZip(int nBoardNo);
// Do nothing and answer 0.
int KaloReadEepromZip(int nBoardNo);
int KaloUnzipEepromXml(int nBoardNo);
// Not implemented: answers ERR_FUNCTION_NOT_IMPLEMENTED (100011).
int KaloSetBaseEEPromXMLFile(int nBoardNo, const char* fileName);
#endif
