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

// The integer command codes (ApiCommandId): the low 16 bits of nCommandId that have a name, in
// the order of their codes. The one list of them: the library's dispatch and the names its
// traces print ("CMD_OPEN_BOARD") are made of it, and so are the constants below, which
// callers such as the node server use. A code without a name is not listed.
#define HXCOR_API_COMMAND_IDS(X) \
    X(CMD_OPEN_BOARD, 0x0001) \
    X(CMD_CLOSE_BOARD, 0x0002) \
    X(CMD_RESET_BOARD, 0x0003) \
    X(CMD_START_ACQUISITION, 0x0004) \
    X(CMD_STOP_ACQUISITION, 0x0005) \
    X(CMD_ACT_SAMPLE_COUNT, 0x000A) \
    X(CMD_UPDATE_PARAM_ALL, 0x0010) \
    X(CMD_UPDATE_PARAM_ACQ_ALL, 0x0011) \
    X(CMD_UPDATE_PARAM_CHN_ALL, 0x0012) \
    X(CMD_UPDATE_PARAM_ACQ, 0x0013) \
    X(CMD_UPDATE_PARAM_MUX, 0x0014) \
    X(CMD_UPDATE_PARAM_INTSIG0, 0x0015) \
    X(CMD_UPDATE_PARAM_INTSIG1, 0x0016) \
    X(CMD_UPDATE_PARAM_AI, 0x0017) \
    X(CMD_UPDATE_PARAM_CNT, 0x0018) \
    X(CMD_UPDATE_PARAM_DI, 0x0019) \
    X(CMD_UPDATE_PARAM_BOARD_CNT, 0x001A) \
    X(CMD_UPDATE_PARAM_CAN, 0x001B) \
    X(CMD_ASYNC_POLLING_TIME, 0x001C) \
    X(CMD_ASYNC_FRAME_SIZE, 0x001D) \
    X(CMD_UPDATE_PARAM_ACQ_TIMING, 0x001E) \
    X(CMD_TIMING_STATE, 0x001F) \
    X(CMD_BUFFER_START_POINTER, 0x0020) \
    X(CMD_BUFFER_END_POINTER, 0x0021) \
    X(CMD_BUFFER_CLEAR_ERROR, 0x0022) \
    X(CMD_UPDATE_PARAM_CANFD, 0x0023) \
    X(CMD_BUFFER_AVAIL_NO_SAMPLE, 0x0025) \
    X(CMD_BUFFER_ACT_SAMPLE_POS, 0x0026) \
    X(CMD_BUFFER_FREE_NO_SAMPLE, 0x0027) \
    X(CMD_BUFFER_TOTAL_MEM_SIZE, 0x0028) \
    X(CMD_BUFFER_ONE_BLOCK_SIZE, 0x0029) \
    X(CMD_BUFFER_ONE_SCAN_SIZE, 0x002A) \
    X(CMD_GET_UART_STATUS, 0x0030) \
    X(CMD_BUFFER_WAIT_AVAIL_NO_SAMPLE, 0x0031) \
    X(CMD_ACQ_STATE, 0x0032) \
    X(CMD_UPDATE_PARAM_AREF, 0x0033) \
    X(CMD_TIMING_TIME, 0x0034) \
    X(CMD_GPS_RECEIVER_RESET, 0x0035) \
    X(CMD_UPDATE_PARAM_FREQOUTEXTTRIG0, 0x0036) \
    X(CMD_UPDATE_PARAM_FREQOUTEXTTRIG1, 0x0037) \
    X(CMD_IS_BUS_FAULT_ALL, 0x0038) \
    X(CMD_PXI_LINE_STATE, 0x0040) \
    X(CMD_UPDATE_PARAM_ACQ_SR, 0x0041) \
    X(CMD_UPDATE_PARAM_ACQ_BUFFER, 0x0042) \
    X(CMD_DISCRET_STATE_SET, 0x0050) \
    X(CMD_DISCRET_STATE_CLEAR, 0x0051) \
    X(CMD_UPDATE_PARAM_UART, 0x0052) \
    X(CMD_UPDATE_PARAM_AO_PATTERN, 0x0053) \
    X(CMD_UPDATE_PARAM_AO_CONST_VALUE, 0x0054) \
    X(CMD_UPDATE_PARAM_AO_SUM_COEFF, 0x0055) \
    X(CMD_DISCRET_GROUP32_SET, 0x0060) \
    X(CMD_IDLED_BOARD_ON, 0x0070) \
    X(CMD_IDLED_BOARD_OFF, 0x0071) \
    X(CMD_IDLED_CHANNEL_ON, 0x0072) \
    X(CMD_IDLED_CHANNEL_OFF, 0x0073) \
    X(CMD_BUFFER_BLOCK_SIZE, 0x0102) \
    X(CMD_UPDATE_PARAM_ACQ_ROUTE, 0x0103) \
    X(CMD_BUFFER_BLOCK_COUNT, 0x0107) \
    X(CMD_INT_REF_VAL, 0x0201) \
    X(CMD_REF_MODE, 0x0202) \
    X(CMD_UPDATE_PARAM_INTCAL, 0x0205) \
    X(CMD_BOARD_ACT_SAMPLE_COUNT, 0x0301) \
    X(CMD_BOARD_ADC_DELAY, 0x0302) \
    X(CMD_BOARD_AFSPAN, 0x0303) \
    X(CMD_BOARD_RESET_SELFCAL, 0x0305) \
    X(CMD_BOARD_PERIPHERAL_EEPROM_WRITE, 0x0350) \
    X(CMD_BOARD_ACT_SAMPLE_VALUE_COUNT, 0x0360) \
    X(CMD_BOARD_ACT_SAMPLE_VALUE_POINTER, 0x0361) \
    X(CMD_BOARD_NEW_SAMPLE_CALLBACK, 0x0362) \
    X(CMD_BOARD_NEW_SAMPLE_CALLBACK_CONTEXT, 0x0363) \
    X(CMD_BOARD_BASEEEPROM_WRITE, 0x0401) \
    X(CMD_BOARD_CONEEPROM_WRITE, 0x0402) \
    X(CMD_BOARD_BASEEEPROM_SELFCAL_WRITE, 0x0403) \
    X(CMD_BOARD_BASEEEPROM_RESTORE_BACKUP, 0x0404) \
    X(CMD_BOARD_CONEEPROM_RESTORE_BACKUP, 0x0405) \
    X(CMD_BOARD_AITEDSEX_READ, 0x0406) \
    X(CMD_BOARD_AITEDSEX_WRITE, 0x0407) \
    X(CMD_BOARD_AITEDSEX_SYNCHRONIZE, 0x0408) \
    X(CMD_BOARD_FW_WRITE_PROTECT, 0x0409) \
    X(CMD_BOARD_AITEDSEX_READ_CHAIN, 0x040A) \
    X(CMD_BOARD_REINIT, 0x0420) \
    X(CMD_OPEN_BOARD_ALL, 0x0450) \
    X(CMD_CLOSE_BOARD_ALL, 0x0451) \
    X(CMD_RESET_BOARD_ALL, 0x0452) \
    X(CMD_CAN_OPEN, 0x0460) \
    X(CMD_CAN_CLOSE, 0x0461) \
    X(CMD_CAN_START, 0x0462) \
    X(CMD_CAN_STOP, 0x0463) \
    X(CMD_UART_OPEN, 0x0470) \
    X(CMD_UART_CLOSE, 0x0471) \
    X(CMD_UART_START, 0x0472) \
    X(CMD_UART_STOP, 0x0473) \
    X(CMD_RESCAN_CHANNEL_MODULES, 0x0483) \
    X(CMD_BOARD_BASEEEPROM_DESTROY, 0x0499) \
    X(CMD_BUFFER_0_BLOCK_SIZE, 0x0600) \
    X(CMD_BUFFER_0_BLOCK_COUNT, 0x0601) \
    X(CMD_BUFFER_0_START_POINTER, 0x0602) \
    X(CMD_BUFFER_0_END_POINTER, 0x0603) \
    X(CMD_BUFFER_0_TOTAL_MEM_SIZE, 0x0604) \
    X(CMD_BUFFER_0_CLEAR_ERROR, 0x0605) \
    X(CMD_BUFFER_0_AVAIL_NO_SAMPLE, 0x0606) \
    X(CMD_BUFFER_0_ACT_SAMPLE_POS, 0x0607) \
    X(CMD_BUFFER_0_FREE_NO_SAMPLE, 0x0608) \
    X(CMD_BUFFER_0_ONE_SCAN_SIZE, 0x0609) \
    X(CMD_BUFFER_0_WRITE_SAMPLE_POS, 0x060A) \
    X(CMD_BUFFER_0_AVAIL_FREE_MEM, 0x060B) \
    X(CMD_BUFFER_0_WAIT_FREE_MEM, 0x060C) \
    X(CMD_BUFFER_0_COMMIT_SAMPLES, 0x060D) \
    X(CMD_BUFFER_0_SAMPLE_COUNT, 0x060E) \
    X(CMD_BUFFER_0_WAIT_AVAIL_NO_SAMPLE, 0x060F) \
    X(CMD_BUFFER_0_BOARD_MEM_SIZE, 0x0610) \
    X(CMD_BUFFER_0_FREE_BOARD_MEM_SIZE, 0x0611) \
    X(CMD_BUFFER_0_NUM_SAMPLES_IN_BOARD_MEM, 0x0612) \
    X(CMD_BUFFER_1_BLOCK_SIZE, 0x0620) \
    X(CMD_BUFFER_1_BLOCK_COUNT, 0x0621) \
    X(CMD_BUFFER_1_START_POINTER, 0x0622) \
    X(CMD_BUFFER_1_END_POINTER, 0x0623) \
    X(CMD_BUFFER_1_TOTAL_MEM_SIZE, 0x0624) \
    X(CMD_BUFFER_1_CLEAR_ERROR, 0x0625) \
    X(CMD_BUFFER_1_AVAIL_NO_SAMPLE, 0x0626) \
    X(CMD_BUFFER_1_ACT_SAMPLE_POS, 0x0627) \
    X(CMD_BUFFER_1_FREE_NO_SAMPLE, 0x0628) \
    X(CMD_BUFFER_1_ONE_SCAN_SIZE, 0x0629) \
    X(CMD_BUFFER_1_WRITE_SAMPLE_POS, 0x062A) \
    X(CMD_BUFFER_1_AVAIL_FREE_MEM, 0x062B) \
    X(CMD_BUFFER_1_WAIT_FREE_MEM, 0x062C) \
    X(CMD_BUFFER_1_COMMIT_SAMPLES, 0x062D) \
    X(CMD_BUFFER_1_SAMPLE_COUNT, 0x062E) \
    X(CMD_BUFFER_1_WAIT_AVAIL_NO_SAMPLE, 0x062F) \
    X(CMD_BUFFER_1_BOARD_MEM_SIZE, 0x0630) \
    X(CMD_BUFFER_1_FREE_BOARD_MEM_SIZE, 0x0631) \
    X(CMD_BUFFER_1_NUM_SAMPLES_IN_BOARD_MEM, 0x0632) \
    X(CMD_GETDATA_TIME_OUT, 0x0A01)

enum ApiCommandId {
#define HXCOR_API_COMMAND_ID(name, code) name = code,
    HXCOR_API_COMMAND_IDS(HXCOR_API_COMMAND_ID)
#undef HXCOR_API_COMMAND_ID
};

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
// setters answer ERR_PARAM_INVALID, and change nothing, for a value that is not XML text (UTF-8
// of the characters XML 1.0 allows) or a document that holds such a text or name or refers to
// U+0000 (but for the board item WriteUart, whose bytes go to the UART as they are). The getters
// read an incoming text from the buffer, write the result with its terminating zero when it fits
// in num bytes and answer ERROR_BUFFER_TOO_SMALL (buffer unchanged) otherwise; a null buffer
// with a non-zero size answers ERR_PARAM_INVALID.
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

// What a program that loads the library may tell it of the request a thread serves: a program
// that defines this function, exported from its executable (the library looks it up by the
// name HXCOR_REQUEST_SPENT_HOOK when it loads), answers the processor time in nanoseconds that
// the calling thread spent on its request before it called the library (the node server:
// receiving, checking and parsing its client's message), or 0 where it serves none. A text
// call counts that in the limit of its XPath texts, so that a request is bounded from its
// first byte.
#define HXCOR_REQUEST_SPENT_HOOK "qorinet_request_spent_ns"
int64_t qorinet_request_spent_ns(void);

#ifdef __cplusplus
}
#endif

#ifdef __cplusplus
// Items that clients of the library, the node's server among them, ask by name (KaLoGetParamStruct_str).
// The library's names headers take these names from here; an item matches without regard to case.
namespace hxcor_item {
// Of a board ("BoardId<n>"), its base ("BoardId<n>/Base") and its acquisition ("BoardId<n>/AcqProp").
inline constexpr char BoardName[] = "BoardName";
inline constexpr char BoardProperties[] = "BoardProperties";
inline constexpr char ChassisNo[] = "ChassisNo";
inline constexpr char SlotNo[] = "SlotNo";
inline constexpr char FWCheck[] = "FWCheck";
inline constexpr char OperationMode[] = "OperationMode";
inline constexpr char SampleRate[] = "SampleRate";
// Of the library ("driver/api") and of the system ("System").
inline constexpr char SystemVersions[] = "SystemVersions";
inline constexpr char LogFileLocation[] = "logfilelocation";
inline constexpr char CmdLogFileLocation[] = "cmdlogfilelocation";
inline constexpr char EnclosureCount[] = "EnclosureCount";
} // namespace hxcor_item

// Values of the library's configuration ("driver/api/config/<group>") that the node's server sets.
namespace hxcor_config {
// The node's value of "enclosure_e2prom" / "redirect_file": the file in the library's
// configuration directory that stands in for the enclosure EEPROM.
inline constexpr char EnclosureRedirectFile[] = "enclosure_eeprom.bin";
} // namespace hxcor_config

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
