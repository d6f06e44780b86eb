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

// Not rows: each joins several members of the version record in a text of its own.
int32_t GetVersionEx_Str(int32_t nBoardNo, int32_t nChannelNo, std::string& sval);
int32_t GetVersionRevision_Str(int32_t nBoardNo, int32_t nChannelNo, std::string& sval);
// Not a row: the version is the kernel driver's, asked through the first open board.
int32_t GetSysVersion_Str(int32_t nBoardNo, int32_t nChannelNo, std::string& sval);
// Not rows: counts of the device table and the enclosure manager, neither a setting nor a
// member of the version record; the enclosure count answers ERR_INTERNAL_ERROR without a manager.
int32_t GetBoardCount_Str(int32_t nBoardNo, int32_t nChannelNo, std::string& sval);
int32_t GetEnclosureCount_Str(int32_t nBoardNo, int32_t nChannelNo, std::string& sval);

// The tables of target types 23, 24 and 25, made of the rows of api_info_descriptors.cpp: the
// version record's members and the log settings (api_info_frame.h). A log word is applied at
// once and stored under the setting's configuration key ("log/level", "log/type",
// "log/write_mode"); a rotation size is a whole unsigned 64-bit decimal number; a log file is a
// plain file name placed in the log directory, empty for the generated name.
PropHandlerTable apiInfoPropTable();
PropHandlerTable driverSysPropTable();
PropHandlerTable systemCountPropTable();
