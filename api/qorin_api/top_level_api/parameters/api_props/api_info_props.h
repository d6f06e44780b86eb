#pragma once

// The library's own information properties: targets "driver/api" (versions, the versions
// document, log settings), "driver/sys" (the kernel driver's version) and "System" (board and
// enclosure counts). Handlers of form 1: (board, item, text), both numbers ignored.

#include "qorin_api/top_level_api/parameters/param_text/prop_handler.h"
#include "qorin_api/units/unit_table.h"

#include <cstdint>
#include <string>

// Names of the log settings: kind 0x10000 log level, 0x20000 log type, 0x30000 write mode in
// the upper 16 bits, the value in the lower; ended by the not-found code 0x7ffff800.
extern const SymbolTableRow LogSettingNameTable[13];

// The build's version texts in the forms the properties answer.
struct VersionInfo {
    std::string version;        // "1.2.3"
    std::string revision;       // decimal revision number
    std::string revisionLetter; // one letter
    std::string buildDate;      // "YYYY-MM-DD HH:MM"
    std::string buildType;
    std::string hash;
    std::string comment;        // "Revision: <n>\nHash: <hash>\n"
};
const VersionInfo& versionInfo();

int32_t GetVersion_Str(int32_t nBoardNo, int32_t nChannelNo, std::string& sval);
int32_t GetVersionEx_Str(int32_t nBoardNo, int32_t nChannelNo, std::string& sval);
int32_t GetVersionRevision_Str(int32_t nBoardNo, int32_t nChannelNo, std::string& sval);
int32_t GetComment_Str(int32_t nBoardNo, int32_t nChannelNo, std::string& sval);
int32_t GetBuildType_Str(int32_t nBoardNo, int32_t nChannelNo, std::string& sval);
int32_t GetBuildDate_Str(int32_t nBoardNo, int32_t nChannelNo, std::string& sval);
int32_t GetLogLevel_Str(int32_t nBoardNo, int32_t nChannelNo, std::string& sval);
int32_t GetLogLocation_Str(int32_t nBoardNo, int32_t nChannelNo, std::string& sval);
int32_t GetCmdLogLocation_Str(int32_t nBoardNo, int32_t nChannelNo, std::string& sval);
int32_t GetLogType_Str(int32_t nBoardNo, int32_t nChannelNo, std::string& sval);
int32_t GetLogAppend_Str(int32_t nBoardNo, int32_t nChannelNo, std::string& sval);
int32_t GetSysVersion_Str(int32_t nBoardNo, int32_t nChannelNo, std::string& sval);
int32_t GetBoardCount_Str(int32_t nBoardNo, int32_t nChannelNo, std::string& sval);
int32_t GetEnclosureCount_Str(int32_t nBoardNo, int32_t nChannelNo, std::string& sval);

// The log setters. A word of the setting's kind is applied at once and stored under the
// setting's configuration key ("log/level", "log/type", "log/write_mode"); ERR_PARAM_INVALID
// for any other word, ERROR_API_CONFIG_KEY_NOT_FOUND when the key is missing.
int32_t SetLogLevel_Str(int32_t nBoardNo, int32_t nChannelNo, const std::string& sval);
int32_t SetLogType_Str(int32_t nBoardNo, int32_t nChannelNo, const std::string& sval);
int32_t SetLogAppend_Str(int32_t nBoardNo, int32_t nChannelNo, const std::string& sval);
// Rotation sizes: a whole unsigned 64-bit decimal number, else ERR_PARAM_INVALID.
int32_t SetLogFileRotationSize_Str(int32_t nBoardNo, int32_t nChannelNo, const std::string& sval);
int32_t SetCmdLogFileRotationSize_Str(int32_t nBoardNo, int32_t nChannelNo, const std::string& sval);
int32_t GetLogFileRotationSize_Str(int32_t nBoardNo, int32_t nChannelNo, std::string& sval);
int32_t GetCmdLogFileRotationSize_Str(int32_t nBoardNo, int32_t nChannelNo, std::string& sval);
// Log file locations: a plain file name placed in the log directory, empty for the generated
// name; ERR_PARAM_INVALID (logs unchanged) for anything with a directory part, "." or "..".
int32_t SetLogLocation_Str(int32_t nBoardNo, int32_t nChannelNo, const std::string& sval);
int32_t SetCmdLogLocation_Str(int32_t nBoardNo, int32_t nChannelNo, const std::string& sval);

// The tables of target types 23, 24 and 25.
PropHandlerTable apiInfoPropTable();
PropHandlerTable driverSysPropTable();
PropHandlerTable systemCountPropTable();
