#include "qorin_api/top_level_api/parameters/api_props/api_info_props.h"

#include "qorin_api/model/config/qorin_config.h"
#include "qorin_api/log/log_settings.h"
#include "qorin_api/low_level_api/device_functions.h"
#include "qorin_api/low_level_api/device_table.h"
#include "qorin_api/low_level_api/enclosure_mgr/qorin_enclosure_mgr.h"
#include "qorin_api/top_level_api/parameters/api_props/system_versions.h"
#include "qorin_api/top_level_api/parameters/api_props/plain_file_name.h"
#include "qorin_api/model/result_codes/api_error_code.h"
#include "qorin_api/version_info/build_info.h"
#include "uni/gcc12_false_positive.h"

#include <fmt/format.h>

#include <algorithm>
#include <cctype>
#include <limits>

const SymbolTableRow LogSettingNameTable[13] = {
    {0x10100, "LogOff"},
    {0x10003, "LogFuncCalls"},
    {0x10002, "LogKernelCalls"},
    {0x10004, "LogDeveloperDebug"},
    {0x10005, "LogCommand"},
    {0x10006, "LogOnWarning"},
    {0x10007, "LogOnError"},
    {0x20000, "normal"},
    {0x20001, "failsafe"},
    {0x20002, "crashsafe"},
    {0x30000, "append"},
    {0x30001, "overwrite"},
    {0x7ffff800, ""},
};

namespace {

constexpr int32_t kLevelKind = 0x10000;
constexpr int32_t kTypeKind = 0x20000;
constexpr int32_t kWriteModeKind = 0x30000;
constexpr int32_t kAnyKind = static_cast<int32_t>(0xffff0000u);
constexpr int32_t kNotFound = 0x7ffff800;

VersionInfo makeVersionInfo()
{
    const version_info::BuildInfo& build = version_info::buildInfo();
    VersionInfo info;
    info.version = build.version;
    info.revision = *build.revision != '\0' ? build.revision : "0";
    // The letter tells the build configuration: "D" for a debug build, "R" otherwise.
    const std::string configuration = build.configuration;
    QN_GCC12_FALSE_POSITIVE("-Wrestrict") // a literal assigned cannot overlap the string
    info.revisionLetter = configuration.rfind("Debug", 0) == 0 ? "D" : "R";
    QN_GCC12_FALSE_POSITIVE_END
    info.buildDate = fmt::format("{} {}", build.buildDate, std::string_view(build.buildTime).substr(0, 5));
    info.buildType = configuration;
    info.hash = build.changeset;
    info.comment = fmt::format("Revision: {}\nHash: {}\n", info.revision, info.hash);
    return info;
}

// The code of the word among the rows of the kind; kNotFound when it is none of them.
int32_t settingCode(const std::string& word, int32_t kind)
{
    return lookupUnitCode(word.c_str(), kind, LogSettingNameTable);
}

int32_t storeSetting(const char* key, const std::string& word)
{
    return QorinConfig::instance().setValue(key, word) != 0 ? 0 : ERROR_API_CONFIG_KEY_NOT_FOUND;
}

// Digits only, no sign or blanks, at most 2^64 - 1.
bool parseUInt64(const std::string& text, uint64_t& out)
{
    if (text.empty())
        return false;
    uint64_t value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9')
            return false;
        const auto digit = static_cast<uint64_t>(c - '0');
        if (value > (std::numeric_limits<uint64_t>::max() - digit) / 10)
            return false;
        value = value * 10 + digit;
    }
    out = value;
    return true;
}

int32_t setRotationSize(const std::string& text, void (*apply)(uint64_t))
{
    uint64_t limit = 0;
    if (!parseUInt64(text, limit))
        return ERR_PARAM_INVALID;
    apply(limit);
    return 0;
}

PropHandlerSlot getter(PropGetter1 handler)
{
    return {1, kListRefused, nullptr, kListRefused, nullptr, handler};
}

PropHandlerSlot setter(PropSetter1 handler)
{
    return {1, kListRefused, nullptr, kListRefused, nullptr, handler};
}

const PropHandlerEntry kApiInfoRows[] = {
    {{}, getter(&GetVersion_Str), "version"},
    {{}, getter(&GetVersionEx_Str), "versionex"},
    {{}, getter(&GetVersionRevision_Str), "versionrevision"},
    {{}, getter(&GetComment_Str), "comment"},
    {{}, getter(&GetBuildType_Str), "buildtype"},
    {{}, getter(&GetBuildDate_Str), "builddate"},
    {{}, getter(&GetSystemVersions_Str), "SystemVersions"},
    {setter(&SetLogLevel_Str), getter(&GetLogLevel_Str), "loglevel"},
    {setter(&SetLogLocation_Str), getter(&GetLogLocation_Str), "logfilelocation"},
    {setter(&SetCmdLogLocation_Str), getter(&GetCmdLogLocation_Str), "cmdlogfilelocation"},
    {setter(&SetLogType_Str), getter(&GetLogType_Str), "logtype"},
    {setter(&SetLogAppend_Str), getter(&GetLogAppend_Str), "logappend"},
    {setter(&SetCmdLogFileRotationSize_Str), getter(&GetCmdLogFileRotationSize_Str), "cmdlogfilerotationsize"},
    {setter(&SetLogFileRotationSize_Str), getter(&GetLogFileRotationSize_Str), "logfilerotationsize"},
};

const PropHandlerEntry kDriverSysRows[] = {{{}, getter(&GetSysVersion_Str), "version"}};

const PropHandlerEntry kSystemCountRows[] = {
    {{}, getter(&GetBoardCount_Str), "BoardCount"},
    {{}, getter(&GetEnclosureCount_Str), "EnclosureCount"},
};

} // namespace

const VersionInfo& versionInfo()
{
    static const VersionInfo info = makeVersionInfo();
    return info;
}

int32_t GetVersion_Str(int32_t, int32_t, std::string& sval)
{
    sval = versionInfo().version;
    return 0;
}

int32_t GetVersionEx_Str(int32_t, int32_t, std::string& sval)
{
    const VersionInfo& info = versionInfo();
    sval = fmt::format("{} ({} [{}]) -{}", info.version, info.revision, info.revisionLetter, info.buildDate);
    return 0;
}

int32_t GetVersionRevision_Str(int32_t, int32_t, std::string& sval)
{
    sval = fmt::format("{} [{}]", versionInfo().revision, versionInfo().revisionLetter);
    return 0;
}

int32_t GetComment_Str(int32_t, int32_t, std::string& sval)
{
    sval = versionInfo().comment;
    std::replace(sval.begin(), sval.end(), '\r', ' ');
    std::replace(sval.begin(), sval.end(), '\n', ' ');
    return 0;
}

int32_t GetBuildType_Str(int32_t, int32_t, std::string& sval)
{
    sval = versionInfo().buildType;
    return 0;
}

int32_t GetBuildDate_Str(int32_t, int32_t, std::string& sval)
{
    sval = versionInfo().buildDate;
    return 0;
}

int32_t GetLogLevel_Str(int32_t, int32_t, std::string& sval)
{
    sval = lookupUnitName(uni::log::logLevel(), kLevelKind, LogSettingNameTable);
    return 0;
}

int32_t GetLogLocation_Str(int32_t, int32_t, std::string& sval)
{
    sval = uni::log::devLogFilePath();
    return 0;
}

int32_t GetCmdLogLocation_Str(int32_t, int32_t, std::string& sval)
{
    sval = uni::log::cmdLogFilePath();
    return 0;
}

int32_t GetLogType_Str(int32_t, int32_t, std::string& sval)
{
    sval = lookupUnitName(uni::log::logType(), kTypeKind, LogSettingNameTable);
    return 0;
}

int32_t GetLogAppend_Str(int32_t, int32_t, std::string& sval)
{
    sval = lookupUnitName(uni::log_internal::logAppend() ? 0 : 1, kWriteModeKind, LogSettingNameTable);
    return 0;
}

int32_t GetSysVersion_Str(int32_t, int32_t, std::string& sval)
{
    const QorinDeviceTable& table = deviceTable();
    if (table.count > 0 && table.records[0].m_opened != 0) {
        std::string version;
        DevGetDriverVersion(table.records[0].DrvHandle, version);
        sval = version;
    }
    return 0;
}

int32_t GetBoardCount_Str(int32_t, int32_t, std::string& sval)
{
    sval = std::to_string(deviceTable().count);
    return 0;
}

int32_t GetEnclosureCount_Str(int32_t, int32_t, std::string& sval)
{
    if (!QorinEnclosureMgr::hasInstance()) {
        sval.clear();
        return ERR_INTERNAL_ERROR;
    }
    sval = std::to_string(QorinEnclosureMgr::instance()->getEnclosureCount());
    return 0;
}

int32_t SetLogLevel_Str(int32_t, int32_t, const std::string& sval)
{
    const int32_t code = settingCode(sval, kAnyKind);
    if (code == kNotFound)
        return ERR_PARAM_INVALID;
    uni::log::setLogLevel(code & 0xffff);
    return storeSetting("log/level", sval);
}

int32_t SetLogType_Str(int32_t, int32_t, const std::string& sval)
{
    const int32_t code = settingCode(sval, kTypeKind);
    if (code == kNotFound)
        return ERR_PARAM_INVALID;
    uni::log::setLogType(code & 0xffff);
    return storeSetting("log/type", sval);
}

int32_t SetLogAppend_Str(int32_t, int32_t, const std::string& sval)
{
    const int32_t code = settingCode(sval, kWriteModeKind);
    if (code == kNotFound)
        return ERR_PARAM_INVALID;
    uni::log::setLogAppend(code == kWriteModeKind);
    return storeSetting("log/write_mode", sval);
}

int32_t SetLogFileRotationSize_Str(int32_t, int32_t, const std::string& sval)
{
    return setRotationSize(sval, &uni::log::setDevLogLimit);
}

int32_t SetCmdLogFileRotationSize_Str(int32_t, int32_t, const std::string& sval)
{
    return setRotationSize(sval, &uni::log::setCmdLogLimit);
}

int32_t GetLogFileRotationSize_Str(int32_t, int32_t, std::string& sval)
{
    sval = std::to_string(uni::log::devLogLimit());
    return 0;
}

int32_t GetCmdLogFileRotationSize_Str(int32_t, int32_t, std::string& sval)
{
    sval = std::to_string(uni::log::cmdLogLimit());
    return 0;
}

int32_t SetLogLocation_Str(int32_t, int32_t, const std::string& sval)
{
    if (!isPlainFileName(sval))
        return ERR_PARAM_INVALID;
    uni::log::setDevLogFile(sval);
    return 0;
}

int32_t SetCmdLogLocation_Str(int32_t, int32_t, const std::string& sval)
{
    if (!isPlainFileName(sval))
        return ERR_PARAM_INVALID;
    uni::log::setCmdLogFile(sval);
    return 0;
}

PropHandlerTable apiInfoPropTable()
{
    return kApiInfoRows;
}

PropHandlerTable driverSysPropTable()
{
    return kDriverSysRows;
}

PropHandlerTable systemCountPropTable()
{
    return kSystemCountRows;
}
