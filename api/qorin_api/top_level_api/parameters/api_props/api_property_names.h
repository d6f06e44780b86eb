#pragma once

// Names of the library's own properties: the items of "driver/api", "driver/sys" and
// "System". The rows (api_info_descriptors.cpp), the versions document and every other reader
// take them from here, so that each is spelled once; spellings stay as clients write them. The
// items the node's server asks too are the public header's.

#include "qorin_api/api/hxcor_api.h"

namespace apiprop {

// The build's version record ("driver/api"; "version" of "driver/sys" too).
inline constexpr char version[] = "version";
inline constexpr char versionex[] = "versionex";
inline constexpr char versionrevision[] = "versionrevision";
inline constexpr char comment[] = "comment";
inline constexpr char buildtype[] = "buildtype";
inline constexpr char builddate[] = "builddate";
inline constexpr const auto& SystemVersions = hxcor_item::SystemVersions;

// The log settings.
inline constexpr char loglevel[] = "loglevel";
inline constexpr const auto& logfilelocation = hxcor_item::LogFileLocation;
inline constexpr const auto& cmdlogfilelocation = hxcor_item::CmdLogFileLocation;
inline constexpr char logtype[] = "logtype";
inline constexpr char logappend[] = "logappend";
inline constexpr char cmdlogfilerotationsize[] = "cmdlogfilerotationsize";
inline constexpr char logfilerotationsize[] = "logfilerotationsize";

// The system's counts ("System").
inline constexpr char BoardCount[] = "BoardCount";
inline constexpr const auto& EnclosureCount = hxcor_item::EnclosureCount;

} // namespace apiprop
