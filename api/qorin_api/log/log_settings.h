#pragma once

#include <cstdint>
#include <string>

namespace uni::log {

// Values of the LogType setting.
enum LogType : int {
    Normal = 0,    // synchronous writes, flush level unchanged
    FailSafe = 1,  // one background writer thread, flushed every second
    CrashSafe = 2, // synchronous, every record flushed at once
};

// The settings that drive the loggers. They take no lock and belong to the thread that
// applies the API configuration. A change that affects the files re-creates the loggers
// when they are set up.
void setLogType(int type); // other values are stored as Normal
int logType();
void setLogLevel(int level); // 0, 2..7 and 255 kept; anything else becomes LogOff (256)
int logLevel();
void setLogAppend(bool append); // false: Overwrite, each set-up empties the files it opens
void setCmdLogLimit(uint64_t bytes); // 0: no limit, else the file starts again at this size
uint64_t cmdLogLimit();
void setDevLogLimit(uint64_t bytes);
uint64_t devLogLimit();
// Take the setting text, resolved with generateFilename; may throw when a directory cannot
// be created or the program's own path cannot be read, leaving the stored path unchanged.
void setCmdLogFile(const std::string& setting);
std::string cmdLogFilePath();
void setDevLogFile(const std::string& setting);
std::string devLogFilePath();

// The folder in which a log file setting without a folder lies: the log directory, the
// temporary directory when it cannot be found.
std::string logFileFolder();
// The full path of a log file setting: relative settings lie below logFileFolder(); a setting
// without a file name gets an automatic one, "<loggerFileName>(<program>)_<yyyymmdd>_<hhmm>.LOG".
// Creates the directory.
// An empty logger file name gives an empty path.
std::string generateFilename(const std::string& setting, const std::string& loggerFileName);

// Sets the loggers up from the default file names on first use, then writes the build texts
// to both files.
void logPreamble();
void shutdownLogging();

} // namespace uni::log

namespace uni::log_internal {

bool logAppend();
// The paths and limits that setupLoggers puts in force.
void storeCmdLog(const std::string& path, uint64_t limit);
void storeDevLog(const std::string& path, uint64_t limit);

} // namespace uni::log_internal
