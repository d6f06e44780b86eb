#pragma once

#include "qorin_api/log/logging_to_uni.h"
#include "uni/log_text.h"

#include <fmt/format.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>

namespace uni {

// The steady clock in milliseconds, cut to 32 bits; durations are taken as differences.
int steadyMs();
// Replaces the clock behind steadyMs (nullptr: the real one); returns the previous one.
using SteadyMsSource = int (*)();
SteadyMsSource setSteadyMsSource(SteadyMsSource source);

} // namespace uni

namespace uni::log {

// Record level of a level index: {0, 1, 0, 2, 2, 3, 4, 5}, 4 outside 0..7. The trace scopes
// take index 0.
int LogLevelToSinkLevel(int levelIndex);

// The text a trace scope builds in: 2048 characters, of which 2047 hold text.
class TraceText {
public:
    static constexpr size_t capacity = 2048;

    // Only the first byte is written: a scope that writes nothing costs no buffer fill.
    TraceText() { data_[0] = '\0'; }

    void clear()
    {
        length_ = 0;
        data_[0] = '\0';
    }
    void append(std::string_view part);
    void append(const char* text) { append(std::string_view(text != nullptr ? text : "")); }
    void append(const char* text, size_t length) { append(std::string_view(text, length)); }
    // printf-style, cut to the room left like every append.
    void appendFormat(const char* format, ...);
    template <class... Args>
    void add(fmt::format_string<Args...> pattern, Args&&... args)
    {
        format(pattern, fmt::make_format_args(args...));
    }
    void format(fmt::string_view pattern, fmt::format_args args)
    {
        const auto result = fmt::vformat_to_n(data_ + length_, room(), pattern, args);
        length_ += std::min(result.size, room());
        data_[length_] = '\0';
    }
    std::string_view view() const { return {data_, length_}; }
    const char* c_str() const { return data_; }
    size_t size() const { return length_; }

private:
    size_t room() const { return capacity - 1 - length_; }

    char data_[capacity];
    size_t length_ = 0;
};

// Entry-trace items written the C library's way: a printf literal such as " int nBoardNo = %d,"
// and the value it prints. Values are taken when the traced function starts; C strings are
// read only when the entry text is composed.
template <class T>
struct FormatItem {
    const char* literal;
    T value;
    void appendTo(TraceText& text) const { text.appendFormat(literal, value); }
};

// A record or container: the literal ends in "{...}" and prints no value.
struct RecordItem {
    const char* literal;
    void appendTo(TraceText& text) const { text.append(literal); }
};

// A caller's text as an entry text shows it: a long one cut, with its full length said.
class ShownCString {
public:
    explicit ShownCString(std::string_view text)
    {
        const uni::LoggedText shown = uni::loggedText(text);
        if (shown.cut())
            uni::appendLoggedText(cut_, shown);
        else
            whole_ = text.data();
    }
    // Valid while this lives.
    const char* c_str() const { return whole_ != nullptr ? whole_ : cut_.c_str(); }

private:
    const char* whole_ = nullptr; // zero-terminated where it is whole
    std::string cut_;
};

// A C string: the quoted literal (text and pointer) for a text, the unquoted one with "*NA*"
// and a null pointer for none.
struct CStringItem {
    const char* quoted;
    const char* unquoted;
    const char* value;
    void appendTo(TraceText& text) const
    {
        if (value != nullptr)
            text.appendFormat(quoted, ShownCString(value).c_str(), static_cast<const void*>(value));
        else
            text.appendFormat(unquoted, "*NA*", static_cast<const void*>(nullptr));
    }
};

// An int*: the literal with the value it points to, read when the entry text is composed, and
// the pointer; the unquoted literal with "*NA*" and a null pointer for none.
struct IntPointerItem {
    const char* withValue;
    const char* unquoted;
    const int* value;
    void appendTo(TraceText& text) const
    {
        if (value != nullptr)
            text.appendFormat(withValue, *value, static_cast<const void*>(value));
        else
            text.appendFormat(unquoted, "*NA*", static_cast<const void*>(nullptr));
    }
};

// A std::string, copied when the call starts.
struct TextItem {
    const char* literal;
    std::string value;
    void appendTo(TraceText& text) const { text.appendFormat(literal, ShownCString(value).c_str()); }
};

inline FormatItem<int> intItem(const char* literal, int value)
{
    return {literal, value};
}
// Unsigned numbers print as signed ones, like "%d" does.
inline FormatItem<int> uintItem(const char* literal, uint32_t value)
{
    return {literal, static_cast<int>(value)};
}
inline FormatItem<unsigned> hexItem(const char* literal, uint32_t value)
{
    return {literal, value};
}
inline FormatItem<const void*> pointerItem(const char* literal, const void* value)
{
    return {literal, value};
}

// An argument as an entry text shows it: a text cut, with its full length said, where it is
// longer than the line should hold; any other value as it is.
inline uni::LoggedText shownArgument(const std::string& text)
{
    return uni::loggedText(text);
}
inline uni::LoggedText shownArgument(std::string_view text)
{
    return uni::loggedText(text);
}
// A null one shows as an empty text.
inline uni::LoggedText shownArgument(const char* text)
{
    return uni::loggedText(text);
}
inline uni::LoggedText shownArgument(char* text)
{
    return uni::loggedText(text);
}
template <class T>
const T& shownArgument(const T& value)
{
    return value;
}

// Whether a call's entry line may be written as it enters (the two trace levels), showing its
// arguments as they came; at any other level an argument shows only as it is when the call first
// logs.
inline bool entryLinesMayBeDue()
{
    const int level = apiLogLevel.load(std::memory_order_relaxed);
    return level == LogKernelCalls || level == LogFuncCalls;
}

// The entry and exit trace of one call in the developer log ("D"). Costs a compare and a
// branch unless a line is due: the entry line ("Entering f( <arguments>) : ") is written at
// once only at log level 2 (trace levels 2 and 3) or 3 (trace level 3); otherwise the entry
// text prefixes the first message the function writes. "... exiting f." follows only when
// the entry text was built.
class TraceScopeBase : NonCopyable {
public:
    std::string decorate(std::string_view message);
    bool entered() const { return entered_; }
    const SourceLocation& where() const { return where_; }

protected:
    using ArgumentWriter = void (*)(const TraceScopeBase& scope, TraceText& text);

    TraceScopeBase(int traceLevel, int levelIndex, const SourceLocation& where, ArgumentWriter writeArguments)
        : traceLevel_(traceLevel), levelIndex_(levelIndex), where_(where), writeArguments_(writeArguments)
    {
    }

    ~TraceScopeBase()
    {
        if (entered_) [[unlikely]]
            writeExit();
    }

    void enter()
    {
        if (entryLinesMayBeDue()) [[unlikely]]
            writeEntryIfDue();
    }

private:
    void writeEntryIfDue();
    void writeExit() noexcept;
    // The entry text followed by the message, in the scope's own text.
    void compose(std::string_view message);

    int traceLevel_;
    int levelIndex_;
    SourceLocation where_;
    ArgumentWriter writeArguments_;
    bool entered_ = false;
    TraceText text_;
};

struct TraceItemsTag {};

template <class... Args>
class ApiTraceScope : public TraceScopeBase {
public:
    template <class... Given>
    ApiTraceScope(int traceLevel, int levelIndex, const SourceLocation& where, fmt::format_string<const Args&...> pattern,
                  Given&&... args)
        : TraceScopeBase(traceLevel, levelIndex, where, &ApiTraceScope::writeArguments),
          pattern_(static_cast<fmt::string_view>(pattern)), args_(std::forward<Given>(args)...)
    {
        enter();
    }

    // Items form: each argument is an item (FormatItem, CStringItem ...) that appends its own
    // text; a function without items shows "void".
    template <class... Given>
    ApiTraceScope(int traceLevel, int levelIndex, const SourceLocation& where, TraceItemsTag, Given&&... items)
        : TraceScopeBase(traceLevel, levelIndex, where, &ApiTraceScope::writeItems),
          args_(std::forward<Given>(items)...)
    {
        enter();
    }

private:
    static void writeArguments(const TraceScopeBase& scope, TraceText& text)
    {
        const auto& self = static_cast<const ApiTraceScope&>(scope);
        std::apply(
            [&](const auto&... values) { text.format(self.pattern_, fmt::make_format_args(shownArgument(values)...)); },
            self.args_);
    }

    static void writeItems(const TraceScopeBase& scope, TraceText& text)
    {
        const auto& self = static_cast<const ApiTraceScope&>(scope);
        if constexpr (sizeof...(Args) == 0)
            text.append("void");
        else
            std::apply([&](const auto&... items) { (items.appendTo(text), ...); }, self.args_);
    }

    fmt::string_view pattern_;
    std::tuple<Args...> args_;
};

template <class... Items>
ApiTraceScope<std::decay_t<Items>...> makeItemTraceScope(int traceLevel, int levelIndex, const SourceLocation& where,
                                                         Items&&... items)
{
    return {traceLevel, levelIndex, where, TraceItemsTag {}, std::forward<Items>(items)...};
}

// Arguments are kept as the traced function got them: named values by reference (they live
// as long as the call), temporaries and small trivially copyable values by copy.
template <class T>
using TracedArgument = std::conditional_t<std::is_lvalue_reference_v<T> &&
                                              !(std::is_trivially_copyable_v<std::decay_t<T>> &&
                                                sizeof(std::decay_t<T>) <= 16),
                                          const std::decay_t<T>&, std::decay_t<T>>;

template <class... Given>
ApiTraceScope<TracedArgument<Given>...> makeTraceScope(int traceLevel, int levelIndex, const SourceLocation& where,
                                                       fmt::format_string<const TracedArgument<Given>&...> pattern,
                                                       Given&&... args)
{
    return {traceLevel, levelIndex, where, pattern, std::forward<Given>(args)...};
}

// A pointer argument: the value it points to and the pointer, "*NA*" for a null pointer.
template <class T>
struct Pointee {
    const T* pointer;
};

template <class T>
Pointee<T> pointee(const T* pointer)
{
    return {pointer};
}

// The result line of an exported call in the command log ("T"), written when the log level
// asks for it: integer calls give board, command and value, text calls target, item and
// value text, other calls only the board.
void LogCommandResult(int result, int startMs, const char* label, int boardNo, int commandId, int value,
                      const char* target, const char* item, const char* valueText);
bool isCommandResultLogged(int result);
// Whether the log level writes the result line of any result at all.
bool isAnyCommandResultLogged();

// "CMD_..." name of a command code, or "UNKNOWN COMMAND (0x%08x)".
std::string commandIdToName(unsigned commandId);

struct CommandNameEntry {
    unsigned code;
    const char* name;
};
// The 133 named command codes, ordered by code.
std::span<const CommandNameEntry> commandNameTable();

// Trace argument: the command's name, looked up only when the entry text is built.
struct CommandIdName {
    int id;
};

} // namespace uni::log

template <>
struct fmt::formatter<uni::log::CommandIdName> : fmt::formatter<std::string_view> {
    auto format(const uni::log::CommandIdName& name, format_context& ctx) const
    {
        return fmt::formatter<std::string_view>::format(uni::log::commandIdToName(static_cast<unsigned>(name.id)), ctx);
    }
};

template <class T>
struct fmt::formatter<uni::log::Pointee<T>> {
    constexpr auto parse(format_parse_context& ctx) { return ctx.begin(); }
    template <class Context>
    auto format(const uni::log::Pointee<T>& p, Context& ctx) const
    {
        if (p.pointer == nullptr)
            return fmt::format_to(ctx.out(), "*NA* (0x0)");
        return fmt::format_to(ctx.out(), "{} (0x{:x})", *p.pointer, reinterpret_cast<std::uintptr_t>(p.pointer));
    }
};

// Traces the enclosing function; its message statements carry the entry text. The pattern
// holds one part per argument, " <type> <name> = {},", for example " int nBoardNo = {},".
#define QORIN_TRACE_SCOPE(traceLevel, ...)                                                               \
    auto qorinTraceScope = ::uni::log::makeTraceScope(traceLevel, 0, QORIN_SOURCE_LOCATION, __VA_ARGS__)

// The same with entry-trace items (uni::log::intItem ...) in place of an fmt pattern.
#define QORIN_TRACE_ITEMS(traceLevel, ...)                                                               \
    auto qorinTraceScope = ::uni::log::makeItemTraceScope(traceLevel, 0, QORIN_SOURCE_LOCATION __VA_OPT__(, ) __VA_ARGS__)

// A message statement of a traced function made of a fixed text and one item, composed in a
// trace text of its own (cut at 2047 characters) only when the gate opens. The line carries
// the scope's source location, also when a helper of the function writes it.
#define QORIN_LOG_ITEM(statementLevel, recordLevel, fixedText, item)                                     \
    do {                                                                                                  \
        if (::uni::log::passesGate(statementLevel)) {                                                     \
            ::uni::log::TraceText qorinMessage;                                                           \
            qorinMessage.append(fixedText);                                                               \
            (item).appendTo(qorinMessage);                                                                \
            ::uni::log::devLogger()->write(recordLevel, qorinTraceScope.where(),                          \
                                           qorinTraceScope.decorate(qorinMessage.view()));                \
        }                                                                                                 \
    } while (false)
