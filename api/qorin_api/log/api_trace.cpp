#include "qorin_api/log/api_trace.h"

#include "qorin_api/model/result_codes/api_error_code.h"

#include <atomic>
#include <chrono>
#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace uni {
namespace {

int realSteadyMs()
{
    const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(
        std::chrono::steady_clock::now().time_since_epoch());
    return static_cast<int>(static_cast<int64_t>(ns.count() / 1000000));
}

std::atomic<SteadyMsSource> steadySource{&realSteadyMs};

} // namespace

int steadyMs()
{
    return steadySource.load(std::memory_order_relaxed)();
}

SteadyMsSource setSteadyMsSource(SteadyMsSource source)
{
    return steadySource.exchange(source != nullptr ? source : &realSteadyMs);
}

} // namespace uni

namespace uni::log {
namespace {

// Index 0 is the trace scopes' own: their lines are trace records, never critical ones, so a
// function that wrote an error is told once, by its error.
constexpr int sinkLevels[8] = {0, 1, 0, 2, 2, 3, 4, 5};
constexpr size_t commandLineSize = 2048;
constexpr int valueTextLimit = 512;

// How much of a value text a result line shows: up to its first line break, unless it has
// none or begins with one, and never more than 512 characters.
int shownValueLength(const char* text)
{
    if (text == nullptr)
        return 0;
    const size_t length = std::strlen(text);
    const size_t lineEnd = std::strcspn(text, "\r\n");
    const size_t shown = (lineEnd == 0 || lineEnd == length) ? length : lineEnd;
    return static_cast<int>(std::min<size_t>(shown, valueTextLimit));
}

const char* orEmpty(const char* text)
{
    return text != nullptr ? text : "";
}

// The target and the item of a result line within `room` bytes, so that what follows them (the
// value text, the result name and code) ends the line: both whole when they fit, else the longer
// ones cut with their full length said, the shorter one whole when it takes no more than half.
struct ShownPair {
    uni::LoggedText first;
    uni::LoggedText second;
};

ShownPair fitPair(std::string_view first, std::string_view second, size_t room)
{
    if (first.size() + second.size() <= room)
        return {uni::loggedText(first, first.size()), uni::loggedText(second, second.size())};
    const auto within = [](std::string_view text, size_t bytes) { return uni::loggedTextWithin(text, bytes); };
    const size_t half = room / 2;
    if (first.size() <= half)
        return {uni::loggedText(first, first.size()), within(second, room - first.size())};
    if (second.size() <= half)
        return {within(first, room - second.size()), uni::loggedText(second, second.size())};
    return {within(first, half), within(second, room - half)};
}

} // namespace

int LogLevelToSinkLevel(int levelIndex)
{
    return levelIndex >= 0 && levelIndex < 8 ? sinkLevels[levelIndex] : 4;
}

void TraceText::append(std::string_view part)
{
    const size_t n = std::min(part.size(), room());
    if (n != 0)
        std::memcpy(data_ + length_, part.data(), n);
    length_ += n;
    data_[length_] = '\0';
}

void TraceText::appendFormat(const char* format, ...)
{
    std::va_list args;
    va_start(args, format);
    // Limited to what is left including the NUL; the length grows by no more than the room.
    const int needed = std::vsnprintf(data_ + length_, capacity - length_, format, args);
    va_end(args);
    if (needed > 0)
        length_ += std::min(static_cast<size_t>(needed), room());
    data_[length_] = '\0';
}

std::string TraceScopeBase::decorate(std::string_view message)
{
    if (entered_)
        return std::string(message);
    compose(message);
    return std::string(text_.view());
}

void TraceScopeBase::compose(std::string_view message)
{
    text_.clear();
    text_.append("Entering ");
    text_.append(where_.function);
    text_.append("(");
    writeArguments_(*this, text_);
    text_.append(") : ");
    text_.append(message);
    entered_ = true;
}

void TraceScopeBase::writeEntryIfDue()
{
    const int level = apiLogLevel.load(std::memory_order_relaxed);
    const bool due = (level == LogKernelCalls && (traceLevel_ == 2 || traceLevel_ == 3)) ||
                     (level == LogFuncCalls && traceLevel_ == 3);
    if (due && devLogger()->isBound()) {
        compose("");
        devLogger()->write(static_cast<RecordLevel>(LogLevelToSinkLevel(levelIndex_)), where_, text_.view());
    }
}

void TraceScopeBase::writeExit() noexcept
{
    if (!devLogger()->isBound())
        return;
    text_.clear();
    text_.append("... exiting ");
    text_.append(where_.function);
    text_.append(".");
    devLogger()->write(static_cast<RecordLevel>(LogLevelToSinkLevel(levelIndex_)), where_, text_.view());
}

bool isCommandResultLogged(int result)
{
    switch (apiLogLevel.load(std::memory_order_relaxed)) {
    case LogKernelCalls:
    case LogFuncCalls:
    case LogDeveloperDebug:
    case LogCommand:
    case LogNotice: return true;
    case LogOnWarning: return result != 0;
    case LogOnError: return result > 0;
    default: return false;
    }
}

bool isAnyCommandResultLogged()
{
    const int level = apiLogLevel.load(std::memory_order_relaxed);
    return (level >= LogKernelCalls && level <= LogOnError) || level == LogNotice;
}

void LogCommandResult(int result, int startMs, const char* label, int boardNo, int commandId, int value,
                      const char* target, const char* item, const char* valueText)
{
    if (!isCommandResultLogged(result))
        return;
    const char outcome = result > 0 ? 'E' : (result < 0 ? 'W' : '-');
    const int duration = static_cast<int>(static_cast<uint32_t>(steadyMs()) - static_cast<uint32_t>(startMs));
    const char* resultName = LookupErrorConstantText(result);
    if (resultName == nullptr || *resultName == '\0')
        resultName = "ERR_NONE (0)";
    label = orEmpty(label);

    // Formatted in one pass, cut at 2047 characters like every trace text.
    TraceText line;
    line.add(" (d: {: 5}ms), {}, {:>16}, ", duration, outcome, label);
    if (commandId != 0) {
        line.add("BoardId{:02}, {}, {} (0x{:08x}), {}", boardNo, CommandIdName{commandId}, value,
                 static_cast<unsigned>(value), resultName);
    } else if (target != nullptr) {
        const std::string_view text = orEmpty(valueText);
        const std::string_view shownValue = text.substr(0, static_cast<size_t>(shownValueLength(valueText)));
        // What the line holds besides the target and the item: the lead, three ", " and the rest.
        const size_t fixed = line.size() + 6 + shownValue.size() + std::strlen(resultName);
        const size_t room = fixed < commandLineSize - 1 ? commandLineSize - 1 - fixed : 0;
        const ShownPair shown = fitPair(target, orEmpty(item), room);
        line.add("{}, {}, {}, {}", shown.first, shown.second, shownValue, resultName);
    } else {
        line.add("BoardId{:02}, {}\r\n", boardNo, resultName);
    }

    LoggerHandle* handle = traceLogger();
    if (loggingEnabled.load(std::memory_order_relaxed) && handle->isBound())
        handle->write(RecordLevel::info, QORIN_SOURCE_LOCATION, line.view());
}

} // namespace uni::log
