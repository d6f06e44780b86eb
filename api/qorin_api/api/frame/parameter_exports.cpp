// The integer and text parameter exports and the retired ones.

#include "qorin_api/api/frame/export_frame.h"
#include "qorin_api/api/frame/param_core.h"
#include "qorin_api/api/hxcor_api.h"
#include "qorin_api/model/result_codes/api_error_code.h"
#include "qorin_api/top_level_api/src/client_xpath.h"

#include <cstring>

using qorin::paramCore;
using qorin::frame::Address;
using qorin::frame::CommandName;
using qorin::frame::GatedApiLock;
using qorin::frame::QuotedText;
using qorin::frame::ResultLine;
using qorin::frame::textArgument;
using uni::log::pointee;

namespace parameter_exports {

// Writes the result text into the caller's buffer when it fits with its terminating zero.
int copyResultText(const std::string& text, char* buffer, uint32_t size, int result)
{
    if (buffer == nullptr || text.size() >= size)
        return ERROR_BUFFER_TOO_SMALL;
    std::memcpy(buffer, text.c_str(), text.size() + 1);
    return result;
}

std::string lengthText(const int* length)
{
    return length != nullptr ? std::to_string(*length) : std::string();
}

// The longest answer whose room is kept for the next call: as long as the longest reply of the
// node's command connection.
constexpr size_t kKeptAnswerBytes = size_t {16} << 20;

// The answer text of a buffer getter, made in the room the last call's answer took: a caller
// that asks for a long text again has it made in memory written before, not in pages the system
// must fault in again (which would cost it more than the print). The getters hold the API lock,
// so one call at a time has the room; one past kKeptAnswerBytes is given back after its call.
class KeptAnswer {
public:
    KeptAnswer() { text_.swap(kept()); }
    ~KeptAnswer()
    {
        if (text_.capacity() > kKeptAnswerBytes)
            return;
        text_.clear();
        text_.swap(kept());
    }
    KeptAnswer(const KeptAnswer&) = delete;
    KeptAnswer& operator=(const KeptAnswer&) = delete;

    std::string& text() { return text_; }

private:
    static std::string& kept()
    {
        static std::string room;
        return room;
    }

    std::string text_;
};

} // namespace parameter_exports

extern "C" int KaLoGetParam_i32(int nBoardNo, int nCommandId, int* pVal)
{
    ResultLine line("Get_i32", nBoardNo, nCommandId);
    try {
        QORIN_TRACE_SCOPE(3, " int nBoardNo = {}, {},  int* pVal = {},", nBoardNo, CommandName{nCommandId},
                          pointee(pVal));
        QORIN_LOG_API_CALL();
        line.start();
        if (pVal == nullptr)
            return line.write(ERR_PARAM_INVALID, 0);
        GatedApiLock lock(nBoardNo, nCommandId);
        if (!lock.admitted())
            return line.write(ERR_BOARD_NOT_FOUND, *pVal);
        const int result = paramCore().InternalGetParam_i32(nBoardNo, nCommandId, pVal);
        return line.write(result, *pVal);
    } catch (...) {
        return line.write(ERR_INTERNAL_EXCEPTION, pVal != nullptr ? *pVal : 0);
    }
}

extern "C" int KaLoSetParam_i32(int nBoardNo, int nCommandId, int nVal)
{
    ResultLine line("Set_i32", nBoardNo, nCommandId);
    try {
        QORIN_TRACE_SCOPE(3, " int nBoardNo = {}, {},  int nVal = {},", nBoardNo, CommandName{nCommandId}, nVal);
        QORIN_LOG_API_CALL();
        line.start();
        GatedApiLock lock(nBoardNo, nCommandId);
        if (!lock.admitted())
            return line.write(ERR_BOARD_NOT_FOUND, nVal);
        const int result = paramCore().InternalSetParam_i32(nBoardNo, nCommandId, nVal, lock.held());
        return line.write(result, nVal);
    } catch (...) {
        return line.write(ERR_INTERNAL_EXCEPTION, nVal);
    }
}

extern "C" int KaLoGetParam_i64(int nBoardNo, int nCommandId, int64_t* pVal)
{
    ResultLine line("Get_i64", nBoardNo, nCommandId);
    try {
        QORIN_TRACE_SCOPE(3, " int nBoardNo = {}, {}, ", nBoardNo, CommandName{nCommandId});
        QORIN_LOG_API_CALL();
        line.start();
        if (pVal == nullptr)
            return line.write(ERR_PARAM_INVALID, 0);
        GatedApiLock lock(nBoardNo, nCommandId);
        if (!lock.admitted())
            return line.write(ERR_BOARD_NOT_FOUND, static_cast<int>(*pVal));
        const int result = paramCore().InternalGetParam_i64(nBoardNo, nCommandId, pVal, lock.held());
        return line.write(result, static_cast<int>(*pVal));
    } catch (...) {
        return line.write(ERR_INTERNAL_EXCEPTION, pVal != nullptr ? static_cast<int>(*pVal) : 0);
    }
}

extern "C" int KaLoSetParam_i64(int nBoardNo, int nCommandId, int64_t nVal)
{
    ResultLine line("Set_i64", nBoardNo, nCommandId);
    try {
        QORIN_TRACE_SCOPE(3, " int nBoardNo = {}, {}, ", nBoardNo, CommandName{nCommandId});
        QORIN_LOG_API_CALL();
        line.start();
        GatedApiLock lock(nBoardNo, nCommandId);
        if (!lock.admitted())
            return line.write(ERR_BOARD_NOT_FOUND, static_cast<int>(nVal));
        const int result = paramCore().InternalSetParam_i64(nBoardNo, nCommandId, nVal, lock.held());
        return line.write(result, static_cast<int>(nVal));
    } catch (...) {
        return line.write(ERR_INTERNAL_EXCEPTION, static_cast<int>(nVal));
    }
}

namespace parameter_exports {

using Where = uni::log::SourceLocation;
using TextSetter = int (qorin::IfParamCore::*)(const std::string&, const std::string&, const std::string&);
using TextGetter = int (qorin::IfParamCore::*)(const std::string&, const std::string&, std::string&);
using GetterPattern = fmt::format_string<const QuotedText&, const QuotedText&, const Address&, const uint32_t&>;

// What a buffer getter hands the internal function: the buffer up to its first zero byte (at
// most num - 1 bytes), or, to a getter that clears it before it answers, that text as its entry
// line shows it.
enum class IncomingText { upToZero, shownCleared };

// The text frame of the setters: Var, Item and Target copied in that order. No value text is
// a caller's mistake like any setter's refusal of one, not a failure inside the library.
int setText(const Where& where, const char* label, TextSetter setter, char* Target, char* Item, char* Var)
{
    ResultLine line(label, 0);
    try {
        const qorin::frame::TextApiLock api;
        // One call, one request: the XPath texts it evaluates (the chain selectors of every
        // channel a group names among them) share one limit.
        const ClientXPathRequest xpathRequest;
        auto qorinTraceScope = uni::log::makeTraceScope(3, 0, where, " char* Target = {}, char* Item = {}, char* Var = {},",
                                                        QuotedText{Target}, QuotedText{Item}, QuotedText{Var});
        QORIN_LOG_API_CALL();
        line.start();
        if (Var == nullptr)
            return line.writeText(ERR_PARAM_INVALID, Target, Item, Var);
        const std::string value = textArgument(Var);
        const std::string item = textArgument(Item);
        const std::string target = textArgument(Target);
        return line.writeText((paramCore().*setter)(target, item, value), Target, Item, Var);
    } catch (...) {
        return line.writeText(ERR_INTERNAL_EXCEPTION, Target, Item, Var);
    }
}

// The text frame of the buffer getters; the result line shows the buffer.
int getText(const Where& where, const char* label, TextGetter getter, IncomingText incoming, GetterPattern pattern,
            const char* Target, const char* Item, char* Var, uint32_t num)
{
    ResultLine line(label, 0);
    try {
        // The XML getter reads documents alone; a struct getter may read a board into one.
        const qorin::frame::TextApiLock api(incoming == IncomingText::shownCleared
                                                ? qorin::frame::DocumentUse::reads
                                                : qorin::frame::DocumentUse::mayChange);
        const ClientXPathRequest xpathRequest;
        auto qorinTraceScope =
            uni::log::makeTraceScope(3, 0, where, pattern, QuotedText{Target}, QuotedText{Item}, Address{Var}, num);
        QORIN_LOG_API_CALL();
        line.start();
        if (Var == nullptr && num != 0)
            return line.writeText(ERR_PARAM_INVALID, Target, Item, nullptr);
        KeptAnswer answer;
        std::string& value = answer.text();
        // A getter that clears its incoming text before it answers shows it only in an entry
        // line written as it enters, cut with its length said: no more of a caller's room is read
        // than a trace text holds, nor copied than that line shows.
        if (num != 0 && incoming == IncomingText::upToZero) {
            value.assign(Var, ::strnlen(Var, num - 1));
        } else if (num != 0 && uni::log::entryLinesMayBeDue()) {
            const size_t read = std::min<size_t>(num - 1, uni::log::TraceText::capacity);
            const size_t length = ::strnlen(Var, read);
            uni::appendLoggedText(value, uni::loggedTextWithin(std::string_view(Var, length), uni::kLoggedTextBytes,
                                                               length == read && read < num - 1));
        }
        const std::string item = textArgument(Item);
        const std::string target = textArgument(Target);
        const int internal = (paramCore().*getter)(target, item, value);
        const int result = copyResultText(value, Var, num, internal);
        return line.writeBufferText(result, Target, Item, Var, num);
    } catch (...) {
        return line.writeBufferText(ERR_INTERNAL_EXCEPTION, Target, Item, Var, num);
    }
}

} // namespace parameter_exports

extern "C" int KaLoSetParamStruct_str(char* Target, char* Item, char* Var)
{
    return parameter_exports::setText(QN_EXPORT_WHERE, "Set_str", &qorin::IfParamCore::InternalSetParamStruct_str,
                                      Target, Item, Var);
}

extern "C" int KaLoSetParamXML_str(char* Target, char* Item, char* Var)
{
    return parameter_exports::setText(QN_EXPORT_WHERE, "Set_XMLstr", &qorin::IfParamCore::InternalSetParamXML_str,
                                      Target, Item, Var);
}

extern "C" int KaLoGetParamStruct_str(const char* Target, const char* Item, char* Var, uint32_t num)
{
    return parameter_exports::getText(
        QN_EXPORT_WHERE, "Get_str", &qorin::IfParamCore::InternalGetParamStruct_str,
        parameter_exports::IncomingText::upToZero,
        " const char* Target = {}, const char* Item = {}, char* Var = {},, size_t num = {},", Target, Item, Var, num);
}

extern "C" int KaLoGetParamXML_str(char* Target, char* Item, char* Var, uint32_t num)
{
    return parameter_exports::getText(QN_EXPORT_WHERE, "Get_XMLstr", &qorin::IfParamCore::InternalGetParamXML_str,
                                      parameter_exports::IncomingText::shownCleared,
                                      " char* Target = {}, char* Item = {}, char* Var = {},, uint32 num = {},", Target,
                                      Item, Var, num);
}

extern "C" int KaLoGetParamStructEx_str(const char* target, const char* command, const char* arg, char* val,
                                        uint32_t val_size)
{
    ResultLine line("Get_str", 0);
    try {
        const qorin::frame::TextApiLock api;
        const ClientXPathRequest xpathRequest;
        QORIN_TRACE_SCOPE(3,
                          " const char* target = {}, const char* command = {}, const char* arg = {}, char* val = "
                          "{},, size_t val_size = {},",
                          QuotedText{target}, QuotedText{command}, QuotedText{arg}, Address{val}, val_size);
        QORIN_LOG_API_CALL();
        line.start();
        const bool hasBuffer = val != nullptr && val_size != 0;
        parameter_exports::KeptAnswer answer;
        std::string& value = answer.text();
        if (hasBuffer)
            value.assign(val, ::strnlen(val, val_size - 1));
        const std::string argText = textArgument(arg);
        const std::string commandText = textArgument(command);
        const std::string targetText = textArgument(target);
        int result = paramCore().InternalGetParamStructEx_str(targetText, commandText, argText, value);
        if (hasBuffer)
            result = parameter_exports::copyResultText(value, val, val_size, result);
        return line.writeText(result, target, command, arg);
    } catch (...) {
        return line.writeText(ERR_INTERNAL_EXCEPTION, target, command, arg);
    }
}

extern "C" int KaLoGetParamStruct_strLEN(const char* Target, const char* Item, int* Len)
{
    ResultLine line("Get_strLen", 0);
    try {
        const qorin::frame::TextApiLock api;
        QORIN_TRACE_SCOPE(3, " const char* Target = {}, const char* Item = {}, int* Len = {},", QuotedText{Target},
                          QuotedText{Item}, pointee(Len));
        QORIN_LOG_API_CALL();
        line.start();
        const std::string item = textArgument(Item);
        const std::string target = textArgument(Target);
        const int result = paramCore().InternalGetParamStruct_strLEN(target, item, Len);
        return line.writeText(result, Target, Item, parameter_exports::lengthText(Len).c_str());
    } catch (...) {
        // No result line here, unlike every other text export.
        return ERR_INTERNAL_EXCEPTION;
    }
}

extern "C" int KaLoGetParamXML_strLEN(const char* Target, const char* Item, int* Len)
{
    ResultLine line("Get_XMLstr", 0);
    try {
        const qorin::frame::TextApiLock api(qorin::frame::DocumentUse::reads);
        QORIN_TRACE_SCOPE(3, " const char* Target = {}, const char* Item = {}, int* Len = {},,", QuotedText{Target},
                          QuotedText{Item}, Address{Len});
        QORIN_LOG_API_CALL();
        line.start();
        const std::string item = textArgument(Item);
        const std::string target = textArgument(Target);
        const int result = paramCore().InternalGetParamXML_strLEN(target, item, Len);
        return line.writeText(result, Target, Item, parameter_exports::lengthText(Len).c_str());
    } catch (...) {
        return line.writeText(ERR_INTERNAL_EXCEPTION, Target, Item, "");
    }
}

// Retired: no trace, no lock, no log line, no argument read.

extern "C" int KaLoGetChannelPropCAN(void)
{
    return ERR_FUNCTION_DEPRECATED;
}

extern "C" int KaLoSetChannelPropCAN(void)
{
    return ERR_FUNCTION_DEPRECATED;
}

extern "C" int KaLoGetChannelPropDmaUart(void)
{
    return ERR_FUNCTION_DEPRECATED;
}

extern "C" int KaLoSetChannelPropDmaUart(void)
{
    return ERR_FUNCTION_DEPRECATED;
}

int KaLoSetSigRouteProp(int, int, tagBOARD_SIG_ROUTE_PROP)
{
    return ERR_FUNCTION_DEPRECATED;
}

int KaLoSetIntSigProp(int, int, tagBOARD_INT_SIG_PROP)
{
    return ERR_FUNCTION_DEPRECATED;
}
