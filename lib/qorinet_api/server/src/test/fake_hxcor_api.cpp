// A stand-in for libhxcor_api_x64 that the loader tests open: every export appends its name to
// a call log and answers what the test scripted (0 by default). Compile definitions
// QN_FAKE_LACKS_<name> leave chosen exports out, so that one source gives every variant.

#include "hxcor_api.h"

#include <map>
#include <string>

namespace {

// The static local is built on the first call, so the log exists however early an export is used.
// It then lives as long as the library stays loaded, and one test's entries carry over to the next
// unless qnFakeReset runs between them.
std::string& callLog()
{
    static std::string log;
    return log;
}

std::map<std::string, int>& answers()
{
    static std::map<std::string, int> table;
    return table;
}

// Logs the call before looking up its result, so calls without a script are recorded too.
// KaLoOpenCAN followed by KaLoCloseCAN leaves "KaLoOpenCAN;KaLoCloseCAN;" in the log. A scripted
// result is not used up: it is returned on each call until it is overwritten or reset.
int answer(const char* name)
{
    callLog() += name;
    callLog() += ';';
    // find, unlike operator[], adds no entry for a name nobody scripted.
    const auto found = answers().find(name);
    return found == answers().end() ? 0 : found->second;
}

} // namespace

extern "C" {

// Control of the fake, for the tests only.
__attribute__((visibility("default"))) const char* qnFakeCallLog()
{
    // The pointer leads into the live log. The next export call may reallocate that string, so
    // copy the text before calling on.
    return callLog().c_str();
}

// The name is a plain key and is not checked against the exports; KaLoDriverInit also reads the
// key "boardCount". Scripting a name twice keeps the later result.
__attribute__((visibility("default"))) void qnFakeScript(const char* name, int result)
{
    answers()[name] = result;
}

__attribute__((visibility("default"))) void qnFakeReset()
{
    callLog().clear();
    answers().clear();
}

// Answers 1 from this library; a program that defines its own qnFakeProbe globally answers
// otherwise unless the library was bound deeply.
__attribute__((visibility("default"))) int qnFakeProbe()
{
    return 1;
}

// Calls the probe from inside the library, so the result shows how the library's own reference was
// bound: 1 for its own definition, 2 if the one in fake_probe.cpp took precedence.
__attribute__((visibility("default"))) int qnFakeWhoAnswers()
{
    return qnFakeProbe();
}

// #name makes the log entry and the script key the same text as the exported symbol.
#define QN_FAKE_VOID(name) \
    int name(void) { return answer(#name); }

#ifndef QN_FAKE_LACKS_KaLoErrorConstantToString
const char* KaLoErrorConstantToString(int32_t)
{
    // The result is dropped, so a script for this name changes nothing; the call is only logged.
    answer("KaLoErrorConstantToString");
    return "FAKE";
}
#endif

// Result and board count are scripted apart: with only "boardCount" set to -2, the call returns 0
// and stores -2. The count is stored even when the scripted result is an error.
int KaLoDriverInit(int* boardCount)
{
    const int result = answer("KaLoDriverInit");
    if (boardCount != nullptr) {
        const auto found = answers().find("boardCount");
        *boardCount = found == answers().end() ? 0 : found->second;
    }
    return result;
}

QN_FAKE_VOID(KaLoDriverDeInit)
int KaLoGetParam_i32(int, int, int* value)
{
    // Only the return code can be scripted; the value read is 0 whatever the result.
    if (value != nullptr)
        *value = 0;
    return answer("KaLoGetParam_i32");
}
int KaLoSetParam_i32(int, int, int) { return answer("KaLoSetParam_i32"); }
// From here on output parameters are left unwritten, so a caller sees whatever its variables held
// before the call.
int KaLoGetParam_i64(int, int, int64_t*) { return answer("KaLoGetParam_i64"); }
int KaLoSetParam_i64(int, int, int64_t) { return answer("KaLoSetParam_i64"); }
int KaLoSetParamStruct_str(char*, char*, char*) { return answer("KaLoSetParamStruct_str"); }
int KaLoGetParamStruct_str(const char*, const char*, char*, uint32_t) { return answer("KaLoGetParamStruct_str"); }
int KaLoGetParamStruct_strLEN(const char*, const char*, int*) { return answer("KaLoGetParamStruct_strLEN"); }
int KaLoSetParamXML_str(char*, char*, char*) { return answer("KaLoSetParamXML_str"); }
int KaLoGetParamXML_str(char*, char*, char*, uint32_t) { return answer("KaLoGetParamXML_str"); }
#ifndef QN_FAKE_LACKS_KaLoOpenCAN
int KaLoOpenCAN(int) { return answer("KaLoOpenCAN"); }
#endif
int KaLoCloseCAN(int) { return answer("KaLoCloseCAN"); }
QN_FAKE_VOID(KaLoGetChannelPropCAN)
QN_FAKE_VOID(KaLoSetChannelPropCAN)
int KaLoStartCAN(int, int) { return answer("KaLoStartCAN"); }
int KaLoStopCAN(int, int) { return answer("KaLoStopCAN"); }
int KaLoReadCAN(int, PBOARD_CAN_FRAME, int, int*) { return answer("KaLoReadCAN"); }
int KaLoReadCANRawFrame(int) { return answer("KaLoReadCANRawFrame"); }
int KaLoWriteCAN(int, PBOARD_CAN_FRAME, int, int*) { return answer("KaLoWriteCAN"); }
int KaLoErrorCntCAN(int, int, int*) { return answer("KaLoErrorCntCAN"); }
int KaLoOpenDmaUart(int) { return answer("KaLoOpenDmaUart"); }
int KaLoCloseDmaUart(int) { return answer("KaLoCloseDmaUart"); }
QN_FAKE_VOID(KaLoGetChannelPropDmaUart)
QN_FAKE_VOID(KaLoSetChannelPropDmaUart)
int KaLoStartDmaUart(int, int) { return answer("KaLoStartDmaUart"); }
int KaLoStopDmaUart(int, int) { return answer("KaLoStopDmaUart"); }
int KaLoReadDmaUart(int, PBOARD_UART_FRAME, int, int*) { return answer("KaLoReadDmaUart"); }
int KaLoReadDmaUartRawFrame(int, void**, int*) { return answer("KaLoReadDmaUartRawFrame"); }
int KaLoWriteDmaUart(int, PBOARD_UART_FRAME, int, int*) { return answer("KaLoWriteDmaUart"); }
#ifndef QN_FAKE_LACKS_KaLoGetParamXML_strLEN
int KaLoGetParamXML_strLEN(const char*, const char*, int*) { return answer("KaLoGetParamXML_strLEN"); }
#endif
int KaLoFreeFramesCAN(int, int) { return answer("KaLoFreeFramesCAN"); }
int KaLoFreeDmaUartRawFrame(int, int) { return answer("KaLoFreeDmaUartRawFrame"); }
int KaLoGetParamStructEx_str(const char*, const char*, const char*, char*, uint32_t)
{
    return answer("KaLoGetParamStructEx_str");
}
int KaLoReadCANEx(int, PBOARD_CAN_FD_FRAME, int, int*) { return answer("KaLoReadCANEx"); }
int KaLoReadCANRawFrameEx(int, void*, int) { return answer("KaLoReadCANRawFrameEx"); }
int KaLoWriteCANEx(int, PBOARD_CAN_FD_FRAME, int, int*) { return answer("KaLoWriteCANEx"); }
#ifndef QN_FAKE_LACKS_KaLoReadCANNg
// When this is compiled out the symbol is absent from the library, so a lookup by name fails
// instead of returning an error code.
int KaLoReadCANNg(int, PBOARD_CAN_FD_FRAME_NG, int, int*) { return answer("KaLoReadCANNg"); }
#endif

} // extern "C"
