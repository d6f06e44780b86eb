#pragma once

// An approved client of a command server whose library entry points are scripted fakes: each
// fake call, heartbeat bracket and data-server notice lands in one ordered log.

#include "qorinet_api/server/src/test/command_server_fixture.h"
#include "qorinet_api/server/src/qorinet_server_wire.h"
#include "testing/capturing_log_backend.h"
#include "testing/peer_frames.h"

#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace command_dispatch_testing {

using namespace command_server_testing;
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
    int64_t i64Value = 0;
    int errorCount = 0;
    int stopResult = 0;
    std::string text;
    // Results of the text calls in order; `result` once they are used up.
    std::vector<int> textResults;
    int lengthResult = 0;
    int length = -1;
    const char* errorText = nullptr;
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
        *v = script().i32Value;
        return script().result;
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
        const auto held = callLog().record(fmt::format("GetParamStruct_str {} {} in:{} size:{}", t, c, out, size));
        return fillText(out, size);
    }
    static int getStructEx(const char* t, const char* c, const char* a, char* out, uint32_t size)
    {
        const auto held = callLog().record(fmt::format("GetParamStructEx_str {} {} {} size:{}", t, c, a, size));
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
        const auto held = callLog().record(fmt::format("GetParamXML_str {} {} size:{}", t, c, size));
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

class BracketHeartbeat : public RecordingHeartbeat {
public:
    void addHeartbeat(int command) override { callLog().add(fmt::format("+{}", command)); }
    void removeHeartbeat(int command) override { callLog().add(fmt::format("-{}", command)); }
};

class NoticeDataServer : public RecordingDataServer {
public:
    int32_t getAdcDelay(uint32_t b) override { return static_cast<int32_t>(b * 10 + 1); }
    int32_t getScanSize(uint32_t b) override { return static_cast<int32_t>(b * 10 + 2); }
    int32_t getBufferSize(uint32_t b) override { return static_cast<int32_t>(b * 10 + 3); }
    int32_t getBlockBytes(uint32_t b) override { return static_cast<int32_t>(b * 10 + 4); }
    int32_t getSampleRate(uint32_t b) override { return static_cast<int32_t>(b * 10 + 5); }
    int32_t getReservedValue(uint32_t b) override { return static_cast<int32_t>(b * 10 + 6); }
    int32_t configureDaq(uint32_t b, uint32_t size) override { return note("configureDaq {} {}", b, size); }
    int32_t startAcquisition(uint32_t b) override { return note("startAcquisition {}", b); }
    int32_t stopSamplers() override { return note("stopSamplers"); }
    int32_t stopAcquisition(uint32_t b) override { return note("stopAcquisition {}", b); }
    int32_t canStarted(uint32_t b, uint32_t c) override { return note("canStarted {} {}", b, c); }
    int32_t canStopped(uint32_t b, uint32_t c) override { return note("canStopped {} {}", b, c); }
    int32_t uartStarted(uint32_t b, uint32_t c) override { return note("uartStarted {} {}", b, c); }
    int32_t uartStopped(uint32_t b, uint32_t c) override { return note("uartStopped {} {}", b, c); }

private:
    template <class... Args>
    int32_t note(fmt::format_string<Args...> format, Args&&... args)
    {
        callLog().add(fmt::format(format, std::forward<Args>(args)...));
        return 0;
    }
};

// Request payload builders.
inline std::vector<uint8_t> words(std::initializer_list<uint32_t> values)
{
    std::vector<uint8_t> out(values.size() * 4);
    size_t offset = 0;
    for (uint32_t v : values) {
        std::memcpy(out.data() + offset, &v, 4);
        offset += 4;
    }
    return out;
}

inline std::vector<uint8_t> withTail(std::vector<uint8_t> payload, size_t bytes, uint8_t fill)
{
    payload.insert(payload.end(), bytes, fill);
    return payload;
}

inline std::vector<uint8_t> document(const std::string& xml)
{
    std::vector<uint8_t> out = words({0, static_cast<uint32_t>(xml.size())});
    out.insert(out.end(), xml.begin(), xml.end());
    return out;
}

inline std::vector<uint8_t> peerReply(const std::string& name)
{
    static const auto replies =
        qn_testing::readPeerFrames(QN_COMMAND_REPLIES);
    const auto found = replies.find(name);
    return found == replies.end() ? std::vector<uint8_t> {} : found->second;
}

class CommandDispatchTest : public CommandServerTest {
protected:
    void SetUp() override
    {
        CommandServerTest::SetUp();
        script() = Script {};
        callLog().take();
        heartbeat = std::make_shared<BracketHeartbeat>();
        notices = std::make_shared<NoticeDataServer>();
        dataV2 = notices;
        // The fakes are bound with the library, on the thread that loads it.
        qorinet_api::QORINetServer::Parts parts = makeParts();
        parts.loadLibrary = [load = parts.loadLibrary] {
            const int level = load();
            FakeCommandLibrary::bind();
            return level;
        };
        server = std::make_unique<qorinet_api::QORINetServer>(parameters, std::move(parts));
        server->attachEventQueue(&events);
        ASSERT_EQ(server->startServer(), 0);
        ASSERT_TRUE(waitForEvent(events, qorinet_api::EVENT_GOV_NODE_ADDED));
        session = approved();
        callLog().take();
        takeEvents(events, 20);
    }

    // One request, its reply; the reply command is checked here.
    Frame ask(uint32_t command, const std::vector<uint8_t>& payload)
    {
        { std::lock_guard<std::mutex> order(callLog().lock); }
        EXPECT_GT(session.client->send(static_cast<uint16_t>(command), payload), 0);
        Frame reply = session.client->receive();
        { std::lock_guard<std::mutex> order(callLog().lock); }
        EXPECT_GT(reply.result, 0);
        EXPECT_EQ(reply.command, command | qorinet_api::kReplyBit);
        return reply;
    }

    // The "##SRV##" lines since the last call.
    std::vector<std::string> serverLines()
    {
        std::vector<std::string> lines;
        for (const std::string& message : log.messages("qns"))
            if (message.rfind("##SRV## ", 0) == 0)
                lines.push_back(message);
        log.clear();
        return lines;
    }

    qn_testing::CapturingLogBackend log;
    std::shared_ptr<NoticeDataServer> notices;
    Approval session;
};

} // namespace command_dispatch_testing
