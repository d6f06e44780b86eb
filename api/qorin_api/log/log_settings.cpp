/*
 * Keeps the log settings in one process-wide object and rebuilds the loggers when a setting that
 * affects the files changes. Setters go through change, which stores the value and, once the
 * loggers are set up, tears them down and sets them up again. setupLoggers reads the type and
 * append mode back from here and stores the paths and limits it uses. The log level needs no
 * rebuild, since the gate reads it at each statement.
 */
#include "qorin_api/log/log_settings.h"

#include "qorin_api/log/api_trace.h"
#include "qorin_api/log/data_directories.h"
#include "qorin_api/log/logging_to_uni.h"
#include "qorin_api/version_info/build_info.h"

#include <boost/dll/runtime_symbol_info.hpp>

#include <unistd.h>

#include <ctime>
#include <filesystem>
#include <utility>

namespace fs = std::filesystem;

namespace uni::log {
namespace {

struct Settings {
    int type = Normal;
    bool append = true;
    uint64_t cmdLimit = 0;
    uint64_t devLimit = 0;
    std::string cmdPath = "KaLoQorin.log";
    std::string devPath = "KaLoQorin_Dev.log";
};

Settings& settings()
{
    static Settings values;
    return values;
}

void recreateLoggers()
{
    // The gate closes first, so that statements stop before the tear-down. shutdown clears the
    // initialized flag, so markInitialized has to come after it.
    loggingEnabled = false;
    shutdown();
    markInitialized();
    const Settings& s = settings();
    setupLoggers(s.cmdPath, s.cmdLimit, s.devPath, s.devLimit);
    loggingEnabled = true;
}

template <class T>
void change(T& stored, T value)
{
    // An equal value must not cause a rebuild: in overwrite mode that would empty the open files.
    if (stored == value)
        return;
    // Stored before the rebuild, which reads the new value from the settings.
    stored = std::move(value);
    if (isInitialized())
        recreateLoggers();
}

std::string localStamp()
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%d_%H%M", &local);
    return text;
}

// Tests loggingEnabled but not the log level, so the preamble is written even at LogOff.
void writePreambleLine(RecordLevel level, const std::string& text)
{
    if (loggingEnabled && aliasLogger()->isBound())
        aliasLogger()->write(level, QORIN_SOURCE_LOCATION, text);
}

} // namespace

void setLogType(int type)
{
    change(settings().type, type == FailSafe || type == CrashSafe ? type : static_cast<int>(Normal));
}

int logType()
{
    return settings().type;
}

void setLogLevel(int level)
{
    // 1 and 8, for example, become 256, which lies above the highest statement level, 255, and so
    // keeps the gate closed.
    const bool accepted = level == 0 || (level >= LogKernelCalls && level <= LogOnError) || level == LogNotice;
    apiLogLevel = accepted ? level : static_cast<int>(LogOff);
}

int logLevel()
{
    return apiLogLevel;
}

void setLogAppend(bool append)
{
    change(settings().append, append);
}

void setCmdLogLimit(uint64_t bytes)
{
    change(settings().cmdLimit, bytes);
}

uint64_t cmdLogLimit()
{
    return settings().cmdLimit;
}

void setDevLogLimit(uint64_t bytes)
{
    change(settings().devLimit, bytes);
}

uint64_t devLogLimit()
{
    return settings().devLimit;
}

void setCmdLogFile(const std::string& setting)
{
    change(settings().cmdPath, generateFilename(setting, "Api"));
}

std::string cmdLogFilePath()
{
    return settings().cmdPath;
}

void setDevLogFile(const std::string& setting)
{
    change(settings().devPath, generateFilename(setting, "ApiDev"));
}

std::string devLogFilePath()
{
    return settings().devPath;
}

std::string logFileFolder()
{
    std::string logDirectory;
    if (getLogDirectory(logDirectory) != 0)
        logDirectory = getTempDirectoryPath();
    return logDirectory;
}

std::string generateFilename(const std::string& setting, const std::string& loggerFileName)
{
    QORIN_TRACE_SCOPE(4, " std::string fn = '{}', std::string loggername = '{}',", setting, loggerFileName);
    if (loggerFileName.empty())
        return {};

    const std::string logDirectory = logFileFolder();
    const fs::path path(setting);
    fs::path parent = path.parent_path();
    fs::path name = path.filename();
    // With the log folder "/x", "a.log" gives "/x/a.log" and "sub/a.log" gives "/x/sub/a.log";
    // "/y/a.log" keeps its own folder.
    if (!parent.has_root_directory())
        parent = parent.empty() ? fs::path(logDirectory) : fs::path(logDirectory) / parent;
    if (!parent.empty()) {
        if (const std::error_code error = createDataDirectories(parent))
            throw fs::filesystem_error("cannot create the log directory", parent, error);
    }
    // A setting such as "sub/" has no file name. The stamp resolves to minutes, so repeated calls
    // within one minute give the same name.
    if (name.empty() || name == ".") {
        const std::string program = boost::dll::program_location().filename().string();
        name = loggerFileName + "(" + program + ")_" + localStamp() + ".LOG";
    }
    return (parent / name).string();
}

void logPreamble()
{
    if (!isInitialized()) {
        markInitialized();
        const std::string cmdPath = generateFilename("KaLoQorin.log", "Api");
        const std::string devPath = generateFilename("KaLoQorin_Dev.log", "ApiDev");
        // Also records these paths and zero limits in the settings, where a later rebuild finds
        // them.
        setupLoggers(cmdPath, 0, devPath, 0);
        loggingEnabled = true;
    }

    // readlink adds no terminator; the zeroed buffer and the byte held back supply it. Longer
    // paths are cut at 255 bytes.
    char program[256] = {};
    if (::readlink("/proc/self/exe", program, sizeof program - 1) < 0)
        writePreambleLine(RecordLevel::err, "readlink failed\n");

    const version_info::BuildInfo& build = version_info::buildInfo();
    const std::string rule(51, '=');
    const std::pair<const char*, const char*> lines[] = {
        {"Version:        ", build.version},   {"BuildDate:      ", build.buildDate},
        {"BuildTime:      ", build.buildTime}, {"Configuration:  ", build.configuration},
        {"Revision:       ", build.revision},  {"Process:        ", program},
        {"Changeset:      ", build.changeset},
    };
    writePreambleLine(RecordLevel::info, rule);
    for (const auto& [label, value] : lines)
        writePreambleLine(RecordLevel::info, std::string(label) + value);
    writePreambleLine(RecordLevel::info, rule);
}

void shutdownLogging()
{
    if (!isInitialized())
        return;
    loggingEnabled = false;
    shutdown();
}

} // namespace uni::log

namespace uni::log_internal {

bool logAppend()
{
    return log::settings().append;
}

void storeCmdLog(const std::string& path, uint64_t limit)
{
    // Assigned directly, not through change, which could start another rebuild in the middle of
    // setupLoggers. During a rebuild path is the stored string itself, and the self-assignment
    // leaves it intact.
    log::settings().cmdPath = path;
    log::settings().cmdLimit = limit;
}

void storeDevLog(const std::string& path, uint64_t limit)
{
    log::settings().devPath = path;
    log::settings().devLimit = limit;
}

} // namespace uni::log_internal
