#pragma once

#include "uni/non_copyable.h"

#include <fmt/core.h>

#include <pthread.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace spdlog {
class logger;
}

namespace uni::log_internal {
class UniSpdLogRegistry;
}

namespace uni::log {

// Values of the library's log level (the LogLevel setting). A message statement of level N
// is written when the log level is at most N; 255 is written at every level but LogOff.
enum ApiLogLevel : int {
    LogKernelCalls = 2,
    LogFuncCalls = 3,
    LogDeveloperDebug = 4,
    LogCommand = 5,
    LogOnWarning = 6,
    LogOnError = 7,
    LogNotice = 255,
    LogOff = 256,
};

// Record levels as the log files print them: T, D, I, W, E, C.
enum class RecordLevel : int { trace = 0, debug = 1, info = 2, warn = 3, err = 4, critical = 5 };

struct SourceLocation {
    const char* file = nullptr;
    int line = 0;
    const char* function = nullptr;
};

// The level gate. Read without a lock on every statement.
extern std::atomic<int> apiLogLevel;
extern std::atomic<bool> loggingEnabled;

inline bool passesGate(int statementLevel)
{
    return apiLogLevel.load(std::memory_order_relaxed) <= statementLevel &&
           loggingEnabled.load(std::memory_order_relaxed);
}

// A logger by name. The registry binds it to the logger of that name while the loggers are
// set up; an unbound handle writes nothing. Only "T", "D" and "A" are ever bound.
class LoggerHandle : NonCopyable {
public:
    explicit LoggerHandle(std::string name);
    ~LoggerHandle();

    const std::string& name() const { return name_; }
    bool isBound() const { return bound_.load(std::memory_order_acquire); }
    // A write never overlaps a tear-down: it either completes on a live logger or writes nothing.
    // The message is written as one line (uni::loggedMessage): what could end the line or pass
    // for an escape is shown escaped, a message of megabytes cut. The command log's messages
    // keep a CR LF that ends them, which its board-only result line has.
    void write(RecordLevel level, const SourceLocation& where, std::string_view message) const;

private:
    friend class log_internal::UniSpdLogRegistry;
    const std::string name_;
    const bool keepsLineEnd_;
    std::shared_ptr<spdlog::logger> logger_; // guarded by the registry's lock
    std::atomic<bool> bound_{false};
};

LoggerHandle* traceLogger(); // "T": the command log
LoggerHandle* devLogger();   // "D": the developer log
LoggerHandle* aliasLogger(); // "A": both logs

// (Re)creates the sinks and the loggers "T", "A" and "D" and binds the handles, in the
// LogType and LogAppend modes in force. A path that is empty or cannot be opened costs only
// that file (reported on standard error). Callers clear loggingEnabled before and set it after.
void setupLoggers(const std::string& cmdLogPath, uint64_t cmdLogLimit, const std::string& devLogPath,
                  uint64_t devLogLimit);
// Flushes and tears every logger down. Returns true.
bool shutdown();
void flush();
// Back to the flush level of a process that has set up no CrashSafe loggers; for tests.
void resetFlushLevel();
void markInitialized();
bool isInitialized();

// Stands in for the trace scope outside traced functions: messages pass unchanged.
struct NoTraceScope {
    static std::string decorate(std::string message) { return message; }
};

} // namespace uni::log

namespace uni::log_internal {

// A reader-writer lock that lets a waiting writer in before new readers, so that a set-up
// gets its turn while other threads log without pause. Readers must not nest. Statically
// initialised and never destroyed, so that a log call from any static destructor finds it.
class HandleLock : NonCopyable {
public:
    constexpr HandleLock() = default;
    void lock();
    void unlock();
    void lock_shared();
    void unlock_shared();

private:
    pthread_rwlock_t lock_ = PTHREAD_RWLOCK_WRITER_NONRECURSIVE_INITIALIZER_NP;
};

// Every handle of the process, so that set-up and tear-down can bind and unbind them.
// Owns neither handles nor loggers.
class UniSpdLogRegistry {
public:
    static void registerHandle(log::LoggerHandle* handle);
    static void unregisterHandle(log::LoggerHandle* handle);
    // Binds every unbound handle of that name; bound ones are left alone.
    static void bindHandles(const std::string& name, const std::shared_ptr<spdlog::logger>& logger);
    static void clearHandles();
    // Unbinds every handle and frees the lists for good: run when the library is unloaded.
    // Handles registered or bound afterwards stay unbound and cost nothing.
    static void release();
    // Shared by every write, exclusive for binding and clearing.
    static HandleLock& lock();
};

} // namespace uni::log_internal

// Outside a traced function this is the scope that message statements decorate with; inside
// one, the function's own scope of the same name (QORIN_TRACE_SCOPE) hides it.
inline constexpr uni::log::NoTraceScope qorinTraceScope{};

#define QORIN_SOURCE_LOCATION (::uni::log::SourceLocation{__FILE__, __LINE__, __func__})

// A message statement of level N (fmt-style text). Nothing is formatted unless the gate opens.
#define QORIN_LOG(statementLevel, recordLevel, ...)                                                      \
    do {                                                                                                  \
        if (::uni::log::passesGate(statementLevel))                                                       \
            ::uni::log::devLogger()->write(recordLevel, QORIN_SOURCE_LOCATION,                            \
                                           qorinTraceScope.decorate(::fmt::format(__VA_ARGS__)));         \
    } while (false)

#define QORIN_LOG_ERROR(...) QORIN_LOG(7, ::uni::log::RecordLevel::err, __VA_ARGS__)
#define QORIN_LOG_WARNING(...) QORIN_LOG(6, ::uni::log::RecordLevel::warn, __VA_ARGS__)
// The "Call" line of an exported function.
#define QORIN_LOG_API_CALL() QORIN_LOG(5, ::uni::log::RecordLevel::trace, "Call")
#define QORIN_LOG_DEBUG(...) QORIN_LOG(4, ::uni::log::RecordLevel::debug, __VA_ARGS__)
// The "Call" line of an internal traced function.
#define QORIN_LOG_FUNC_CALL() QORIN_LOG(3, ::uni::log::RecordLevel::trace, "Call")
#define QORIN_LOG_KERNEL(...) QORIN_LOG(2, ::uni::log::RecordLevel::critical, __VA_ARGS__)
#define QORIN_LOG_NOTICE(...) QORIN_LOG(255, ::uni::log::RecordLevel::critical, __VA_ARGS__)
