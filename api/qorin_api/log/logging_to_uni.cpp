#include "qorin_api/log/logging_to_uni.h"

#include "qorin_api/log/log_file_sink.h"
#include "qorin_api/log/log_line_formatter.h"
#include "qorin_api/log/log_settings.h"
#include "uni/channel_logger.h"
#include "uni/immortal_object.h"
#include "uni/log_text.h"

#include <spdlog/async.h>
#include <spdlog/spdlog.h>

#include <algorithm>
#include <iostream>
#include <map>
#include <mutex>
#include <new>
#include <shared_mutex>
#include <system_error>
#include <utility>

namespace uni::log_internal {
namespace {

struct RegistryState {
    std::vector<log::LoggerHandle*> handles;
    // What is bound now, so that a handle registered later binds at once.
    std::vector<std::pair<std::string, std::shared_ptr<spdlog::logger>>> bound;
    bool released = false;
};

// Guarded by the handle lock.
RegistryState& registryState()
{
    static uni::ImmortalObject<RegistryState> state;
    return *state;
}

constinit HandleLock handleLock;

} // namespace
} // namespace uni::log_internal

namespace uni::log {

std::atomic<int> apiLogLevel{0};
std::atomic<bool> loggingEnabled{false};

namespace {

std::atomic<bool> loggersInitialized{false};
// Set by the first set-up: from then on spdlog holds loggers and sinks of this library.
std::atomic<bool> spdlogInUse{false};

// The flush level the next set-up keeps in Normal mode.
std::atomic<spdlog::level::level_enum> flushLevel{spdlog::level::warn};

constexpr size_t failSafeQueueSize = 32768;

spdlog::level::level_enum toSpdlog(RecordLevel level)
{
    return static_cast<spdlog::level::level_enum>(level);
}

// Channel records of the support library ("UNI_THREAD", ...) go to the handle of their
// channel's name; the library leaves such handles unbound, so the records are dropped.
class RegistryLogBackend : public IfLogBackend {
public:
    void install() { setLogBackend(this); }

    // Uninstalls the back end and drops its handles; records arriving later are dropped.
    void release()
    {
        if (logBackend() == this)
            setLogBackend(nullptr);
        std::lock_guard lock(mutex_);
        released_ = true;
        handles_.clear();
    }

    bool isEnabled(const ChannelLogger& logger, UniLogSeverityLevel::T level) const override
    {
        if (!passesGate(statementLevel(level)))
            return false;
        const LoggerHandle* handle = handleFor(logger.channel());
        return handle != nullptr && handle->isBound();
    }

    void write(const ChannelLogger& logger, UniLogSeverityLevel::T level, std::string_view message) override
    {
        if (const LoggerHandle* handle = handleFor(logger.channel()))
            handle->write(recordLevel(level), SourceLocation{}, message);
    }

private:
    static int statementLevel(UniLogSeverityLevel::T level)
    {
        if (level >= UniLogSeverityLevel::ERROR)
            return LogOnError;
        return level == UniLogSeverityLevel::WARNING ? LogOnWarning : LogDeveloperDebug;
    }

    static RecordLevel recordLevel(UniLogSeverityLevel::T level)
    {
        switch (level) {
        case UniLogSeverityLevel::DEBUG: return RecordLevel::debug;
        case UniLogSeverityLevel::INFO: return RecordLevel::info;
        case UniLogSeverityLevel::WARNING: return RecordLevel::warn;
        case UniLogSeverityLevel::ERROR: return RecordLevel::err;
        case UniLogSeverityLevel::ASSERT:
        case UniLogSeverityLevel::FATAL: return RecordLevel::critical;
        default: return RecordLevel::trace;
        }
    }

    // Null once released.
    const LoggerHandle* handleFor(const std::string& channel) const
    {
        std::lock_guard lock(mutex_);
        if (released_)
            return nullptr;
        auto& handle = handles_[channel];
        if (!handle)
            handle = std::make_unique<LoggerHandle>(channel);
        return handle.get();
    }

    mutable std::mutex mutex_;
    mutable std::map<std::string, std::unique_ptr<LoggerHandle>> handles_;
    bool released_ = false; // guarded by mutex_
};

RegistryLogBackend& registryLogBackend()
{
    static uni::ImmortalObject<RegistryLogBackend> backend;
    return *backend;
}

// Built while the library loads, before anything can log; destroyed when it is unloaded (or
// the process ends), after every static object built later, it releases what the log layer
// holds. Handles, back end and lock themselves are never destroyed: a log call from a static
// destructor that runs afterwards finds unbound handles and writes nothing.
class LogLayerLifetime {
public:
    LogLayerLifetime()
    {
        // Built first, so that at exit spdlog's registry still exists when this is destroyed.
        spdlog::details::registry::instance();
        traceLogger();
        devLogger();
        aliasLogger();
        registryLogBackend().install();
    }
    ~LogLayerLifetime()
    {
        loggingEnabled.store(false);
        registryLogBackend().release();
        log_internal::UniSpdLogRegistry::release();
        // spdlog may outlive this library; it must not keep sinks whose code goes with it.
        if (spdlogInUse.exchange(false))
            spdlog::shutdown();
        loggersInitialized.store(false);
    }
    LogLayerLifetime(const LogLayerLifetime&) = delete;
    LogLayerLifetime& operator=(const LogLayerLifetime&) = delete;
};

const LogLayerLifetime logLayerLifetime;

spdlog::sink_ptr makeFileSink(const std::string& path, uint64_t limit, bool truncate)
{
    try {
        // Limit 0: no limit; else a record that would pass the limit starts the file again.
        auto sink = std::make_shared<log_internal::LogFileSink>(path, limit, truncate);
        sink->set_level(spdlog::level::trace);
        return sink;
    } catch (const std::exception& e) {
        std::cerr << "spdlog err: " << e.what() << std::endl;
        return nullptr;
    }
}

std::shared_ptr<spdlog::logger> makeLogger(const std::string& name, const std::vector<spdlog::sink_ptr>& sinks,
                                           const std::shared_ptr<spdlog::details::thread_pool>& pool)
{
    std::shared_ptr<spdlog::logger> logger;
    if (pool)
        logger = std::make_shared<spdlog::async_logger>(name, sinks.begin(), sinks.end(), pool,
                                                        spdlog::async_overflow_policy::block);
    else
        logger = std::make_shared<spdlog::logger>(name, sinks.begin(), sinks.end());
    logger->set_level(spdlog::level::trace);
    spdlog::initialize_logger(logger);
    return logger;
}

} // namespace

LoggerHandle::LoggerHandle(std::string name) : name_(std::move(name)), keepsLineEnd_(name_ == "T")
{
    log_internal::UniSpdLogRegistry::registerHandle(this);
}

LoggerHandle::~LoggerHandle()
{
    log_internal::UniSpdLogRegistry::unregisterHandle(this);
}

void LoggerHandle::write(RecordLevel level, const SourceLocation& where, std::string_view message) const
{
    std::shared_lock lock(log_internal::UniSpdLogRegistry::lock());
    if (!logger_)
        return;
    std::string escaped;
    const std::string_view line = uni::loggedMessage(message, escaped, keepsLineEnd_);
    logger_->log(spdlog::source_loc{where.file, where.line, where.function}, toSpdlog(level),
                 spdlog::string_view_t(line.data(), line.size()));
}

LoggerHandle* traceLogger()
{
    static uni::ImmortalObject<LoggerHandle> handle("T");
    return &*handle;
}

LoggerHandle* devLogger()
{
    static uni::ImmortalObject<LoggerHandle> handle("D");
    return &*handle;
}

LoggerHandle* aliasLogger()
{
    static uni::ImmortalObject<LoggerHandle> handle("A");
    return &*handle;
}

void setupLoggers(const std::string& cmdLogPath, uint64_t cmdLogLimit, const std::string& devLogPath,
                  uint64_t devLogLimit)
{
    const int type = logType();
    // Overwrite empties the files this set-up opens; nothing is deleted by path.
    const bool truncate = !log_internal::logAppend();

    log_internal::UniSpdLogRegistry::clearHandles();
    spdlog::shutdown();
    spdlogInUse.store(true);

    std::shared_ptr<spdlog::details::thread_pool> pool;
    if (type == FailSafe) {
        spdlog::init_thread_pool(failSafeQueueSize, 1);
        pool = spdlog::thread_pool();
    }

    std::vector<spdlog::sink_ptr> cmdSinks;
    if (!cmdLogPath.empty()) {
        log_internal::storeCmdLog(cmdLogPath, cmdLogLimit);
        if (auto sink = makeFileSink(cmdLogPath, cmdLogLimit, truncate))
            cmdSinks.push_back(std::move(sink));
    }
    std::vector<spdlog::sink_ptr> devSinks;
    if (!devLogPath.empty()) {
        log_internal::storeDevLog(devLogPath, devLogLimit);
        if (auto sink = makeFileSink(devLogPath, devLogLimit, truncate))
            devSinks.push_back(std::move(sink));
    }
    std::vector<spdlog::sink_ptr> bothSinks = cmdSinks;
    bothSinks.insert(bothSinks.end(), devSinks.begin(), devSinks.end());

    const auto command = makeLogger("T", cmdSinks, pool);
    const auto both = makeLogger("A", bothSinks, pool);
    const auto developer = makeLogger("D", devSinks, pool);

    // spdlog filters nothing: the gate alone decides.
    spdlog::set_level(spdlog::level::trace);
    // Whatever the type, a warning or worse is on disk at once and the rest within a second, so
    // a process that is killed loses at most its last second. CrashSafe flushes every record;
    // Normal keeps the flush level of an earlier set-up.
    if (type == CrashSafe)
        flushLevel = spdlog::level::trace;
    else if (type == FailSafe)
        flushLevel = spdlog::level::warn;
    spdlog::flush_on(flushLevel.load());
    spdlog::flush_every(std::chrono::seconds(1));
    // On the library's own loggers only: spdlog's registry, which may outlive the library, keeps
    // the formatter of spdlog::set_formatter, and would destroy it when its code is unloaded.
    for (const auto& logger : {command, both, developer})
        logger->set_formatter(std::make_unique<log_internal::LogLineFormatter>());

    // Bound last, so that no line is written before the loggers are complete.
    log_internal::UniSpdLogRegistry::bindHandles("T", command);
    log_internal::UniSpdLogRegistry::bindHandles("A", both);
    log_internal::UniSpdLogRegistry::bindHandles("D", developer);
}

bool shutdown()
{
    flush();
    log_internal::UniSpdLogRegistry::clearHandles();
    spdlog::shutdown();
    loggersInitialized.store(false);
    return true;
}

void flush()
{
    spdlog::apply_all([](const std::shared_ptr<spdlog::logger>& logger) { logger->flush(); });
}

void resetFlushLevel()
{
    flushLevel = spdlog::level::warn;
    spdlog::flush_on(spdlog::level::warn);
}

void markInitialized()
{
    loggersInitialized.store(true);
}

bool isInitialized()
{
    return loggersInitialized.load();
}

} // namespace uni::log

namespace uni::log_internal {

void HandleLock::lock()
{
    if (const int error = pthread_rwlock_wrlock(&lock_))
        throw std::system_error(error, std::generic_category(), "handle lock");
}

void HandleLock::unlock()
{
    pthread_rwlock_unlock(&lock_);
}

void HandleLock::lock_shared()
{
    if (const int error = pthread_rwlock_rdlock(&lock_))
        throw std::system_error(error, std::generic_category(), "handle lock");
}

void HandleLock::unlock_shared()
{
    pthread_rwlock_unlock(&lock_);
}

HandleLock& UniSpdLogRegistry::lock()
{
    return handleLock;
}

void UniSpdLogRegistry::registerHandle(log::LoggerHandle* handle)
{
    std::unique_lock guard(lock());
    RegistryState& registry = registryState();
    if (registry.released)
        return;
    registry.handles.push_back(handle);
    for (const auto& [name, logger] : registry.bound)
        if (name == handle->name_) {
            handle->logger_ = logger;
            handle->bound_.store(true, std::memory_order_release);
        }
}

void UniSpdLogRegistry::unregisterHandle(log::LoggerHandle* handle)
{
    std::unique_lock guard(lock());
    auto& handles = registryState().handles;
    handles.erase(std::remove(handles.begin(), handles.end(), handle), handles.end());
}

void UniSpdLogRegistry::bindHandles(const std::string& name, const std::shared_ptr<spdlog::logger>& logger)
{
    std::unique_lock guard(lock());
    RegistryState& registry = registryState();
    if (registry.released)
        return;
    registry.bound.emplace_back(name, logger);
    for (log::LoggerHandle* handle : registry.handles)
        if (handle->name_ == name && !handle->logger_) {
            handle->logger_ = logger;
            handle->bound_.store(true, std::memory_order_release);
        }
}

void UniSpdLogRegistry::clearHandles()
{
    std::unique_lock guard(lock());
    RegistryState& registry = registryState();
    registry.bound.clear();
    for (log::LoggerHandle* handle : registry.handles) {
        handle->bound_.store(false, std::memory_order_release);
        handle->logger_.reset();
    }
}

void UniSpdLogRegistry::release()
{
    clearHandles();
    std::unique_lock guard(lock());
    RegistryState& registry = registryState();
    registry.released = true;
    std::vector<log::LoggerHandle*>().swap(registry.handles);
    decltype(registry.bound)().swap(registry.bound);
}

} // namespace uni::log_internal
