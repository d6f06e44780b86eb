#pragma once

// Scripted in-process exports of the library for the command handlers: each call lands in one
// ordered log and answers from the script. Free of any test framework, so that the fuzz
// harnesses drive the handlers with it too.

#include "qorinet_api/server/src/hxcor_entry_points.h"
#include "qorinet_api/server/src/qorinet_server_wire.h"

#include <fmt/format.h>

#include <cstring>
#include <functional>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace command_dispatch_testing {

namespace wire = qorinet_api::wire;

// Everything the command server did, in order ("+33", "GetParam_i32 2 4660", "-33", ...).
struct CallLog {
    std::mutex lock;
    std::vector<std::string> entries;

    void add(std::string entry) { const auto held = record(std::move(entry)); }
    // The fakes keep the lock while they read and write the script: with the lock the test
    // takes around each request, that orders their accesses with the test thread's.
    [[nodiscard]] std::unique_lock<std::mutex> record(std::string entry)
    {
        std::unique_lock<std::mutex> hold(lock);
        entries.push_back(std::move(entry));
        return hold;
    }
    std::vector<std::string> take()
    {
        std::lock_guard<std::mutex> hold(lock);
        return std::exchange(entries, {});
    }
};

inline CallLog& callLog()
{
    static CallLog log;
    return log;
}

// What the fake library answers; reset for every test.
struct Script {
    int result = 0;
    int i32Value = 0;
    // The board-open query (CMD_OPEN_BOARD) answers apart from the command before it.
    int openResult = 0;
    int openValue = 0;
    int64_t i64Value = 0;
    int errorCount = 0;
    int stopResult = 0;
    std::string text;
    // Results of the text calls in order; `result` once they are used up.
    std::vector<int> textResults;
    int lengthResult = 0;
    int length = -1;
    const char* errorText = nullptr;
    // Where the last text call was asked to write its answer.
    const char* textBuffer = nullptr;
    // What each text call found its request had spent before it (qorinet_request_spent_ns).
    std::vector<int64_t> requestSpentNs;
    // Run at the start of each text call, on the thread that makes it.
    std::function<void()> atTextCall;
    std::vector<wire::CanRecord> canRecords;
    std::vector<wire::CanFdRecord> canFdRecords;
    std::vector<wire::UartRecord> uartRecords;
};

inline Script& script()
{
    static Script s;
    return s;
}

// The fake exports: each logs its call and answers from the script.
struct FakeCommandLibrary {
    // spent: read first, before anything the fake itself spends; noted under the log's lock.
    static void noteTextCall(int64_t spent)
    {
        script().requestSpentNs.push_back(spent);
        if (script().atTextCall)
            script().atTextCall();
    }
    static int nextTextResult()
    {
        Script& s = script();
        if (s.textResults.empty())
            return s.result;
        const int result = s.textResults.front();
        s.textResults.erase(s.textResults.begin());
        return result;
    }
    static int fillText(char* out, uint32_t size)
    {
        // The library may write anywhere within the size it was given.
        std::memset(out, 0, size);
        script().textBuffer = out;
        const int result = nextTextResult();
        if (result == 230001)
            return result;
        const std::string& text = script().text;
        if (text.size() + 1 > size)
            return 230001;
        std::memcpy(out, text.c_str(), text.size() + 1);
        return result;
    }
    static int getI32(int b, int c, int* v)
    {
        const auto held = callLog().record(fmt::format("GetParam_i32 {} {}", b, c));
        const bool openQuery = c == ::CMD_OPEN_BOARD;
        *v = openQuery ? script().openValue : script().i32Value;
        return openQuery ? script().openResult : script().result;
    }
    static int setI32(int b, int c, int v)
    {
        const auto held = callLog().record(fmt::format("SetParam_i32 {} {} {}", b, c, v));
        return script().result;
    }
    static int getI64(int b, int c, int64_t* v)
    {
        const auto held = callLog().record(fmt::format("GetParam_i64 {} {}", b, c));
        *v = script().i64Value;
        return script().result;
    }
    static int setI64(int b, int c, int64_t v)
    {
        const auto held = callLog().record(fmt::format("SetParam_i64 {} {} {}", b, c, v));
        return script().result;
    }
    static int setStruct(char* t, char* c, char* v)
    {
        const auto held = callLog().record(fmt::format("SetParamStruct_str {} {} {}", t, c, v));
        return script().result;
    }
    static int getStruct(const char* t, const char* c, char* out, uint32_t size)
    {
        const int64_t spent = qorinet_request_spent_ns();
        const auto held = callLog().record(fmt::format("GetParamStruct_str {} {} in:{} size:{}", t, c, out, size));
        noteTextCall(spent);
        return fillText(out, size);
    }
    static int getStructEx(const char* t, const char* c, const char* a, char* out, uint32_t size)
    {
        const int64_t spent = qorinet_request_spent_ns();
        const auto held = callLog().record(fmt::format("GetParamStructEx_str {} {} {} size:{}", t, c, a, size));
        noteTextCall(spent);
        return fillText(out, size);
    }
    static int structLength(const char* t, const char* c, int* n)
    {
        const auto held = callLog().record(fmt::format("GetParamStruct_strLEN {} {}", t, c));
        if (script().length >= 0)
            *n = script().length;
        return script().lengthResult;
    }
    static int setXml(char* t, char* c, char* v)
    {
        const auto held = callLog().record(fmt::format("SetParamXML_str {} {} {}", t, c, v));
        return script().result;
    }
    static int getXml(char* t, char* c, char* out, uint32_t size)
    {
        const int64_t spent = qorinet_request_spent_ns();
        const auto held = callLog().record(fmt::format("GetParamXML_str {} {} size:{}", t, c, size));
        noteTextCall(spent);
        return fillText(out, size);
    }
    static int xmlLength(const char* t, const char* c, int* n)
    {
        const auto held = callLog().record(fmt::format("GetParamXML_strLEN {} {}", t, c));
        if (script().length >= 0)
            *n = script().length;
        return script().lengthResult;
    }
    static const char* errorToString(int32_t code)
    {
        const auto held = callLog().record(fmt::format("ErrorConstantToString {}", code));
        return script().errorText;
    }
    static int openCan(int b)
    {
        const auto held = callLog().record(fmt::format("OpenCAN {}", b));
        return script().result;
    }
    static int closeCan(int b)
    {
        const auto held = callLog().record(fmt::format("CloseCAN {}", b));
        return script().result;
    }
    static int startCan(int b, int ch)
    {
        const auto held = callLog().record(fmt::format("StartCAN {} {}", b, ch));
        return script().result;
    }
    static int stopCan(int b, int ch)
    {
        const auto held = callLog().record(fmt::format("StopCAN {} {}", b, ch));
        return script().stopResult;
    }
    static int errorCountCan(int b, int ch, int* n)
    {
        const auto held = callLog().record(fmt::format("ErrorCntCAN {} {}", b, ch));
        *n = script().errorCount;
        return script().result;
    }
    static int writeCan(int b, PBOARD_CAN_FRAME frames, int n, int* sent)
    {
        const auto held = callLog().record(fmt::format("WriteCAN {} {} sent:{}", b, n, *sent));
        const auto* records = reinterpret_cast<const wire::CanRecord*>(frames);
        script().canRecords.assign(records, records + n);
        *sent = n;
        return script().result;
    }
    static int writeCanEx(int b, PBOARD_CAN_FD_FRAME frames, int n, int* sent)
    {
        const auto held = callLog().record(fmt::format("WriteCANEx {} {} sent:{}", b, n, *sent));
        const auto* records = reinterpret_cast<const wire::CanFdRecord*>(frames);
        script().canFdRecords.assign(records, records + n);
        *sent = n;
        return script().result;
    }
    static int openUart(int b)
    {
        const auto held = callLog().record(fmt::format("OpenDmaUart {}", b));
        return script().result;
    }
    static int closeUart(int b)
    {
        const auto held = callLog().record(fmt::format("CloseDmaUart {}", b));
        return script().result;
    }
    static int startUart(int b, int ch)
    {
        const auto held = callLog().record(fmt::format("StartDmaUart {} {}", b, ch));
        return script().result;
    }
    static int stopUart(int b, int ch)
    {
        const auto held = callLog().record(fmt::format("StopDmaUart {} {}", b, ch));
        return script().result;
    }
    static int writeUart(int b, PBOARD_UART_FRAME frames, int n, int* sent)
    {
        const auto held = callLog().record(fmt::format("WriteDmaUart {} {} sent:{}", b, n, *sent));
        const auto* records = reinterpret_cast<const wire::UartRecord*>(frames);
        script().uartRecords.assign(records, records + n);
        *sent = n;
        return script().result;
    }

    static void bind()
    {
        HxcorEntryPoints& e = hxcorEntryPoints;
        e.KaLoGetParam_i32 = &getI32;
        e.KaLoSetParam_i32 = &setI32;
        e.KaLoGetParam_i64 = &getI64;
        e.KaLoSetParam_i64 = &setI64;
        e.KaLoSetParamStruct_str = &setStruct;
        e.KaLoGetParamStruct_str = &getStruct;
        e.KaLoGetParamStructEx_str = &getStructEx;
        e.KaLoGetParamStruct_strLEN = &structLength;
        e.KaLoSetParamXML_str = &setXml;
        e.KaLoGetParamXML_str = &getXml;
        e.KaLoGetParamXML_strLEN = &xmlLength;
        e.KaLoErrorConstantToString = &errorToString;
        e.KaLoOpenCAN = &openCan;
        e.KaLoCloseCAN = &closeCan;
        e.KaLoStartCAN = &startCan;
        e.KaLoStopCAN = &stopCan;
        e.KaLoErrorCntCAN = &errorCountCan;
        e.KaLoWriteCAN = &writeCan;
        e.KaLoWriteCANEx = &writeCanEx;
        e.KaLoOpenDmaUart = &openUart;
        e.KaLoCloseDmaUart = &closeUart;
        e.KaLoStartDmaUart = &startUart;
        e.KaLoStopDmaUart = &stopUart;
        e.KaLoWriteDmaUart = &writeUart;
    }
};

} // namespace command_dispatch_testing
