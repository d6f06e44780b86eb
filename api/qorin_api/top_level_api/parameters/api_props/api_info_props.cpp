#include "qorin_api/top_level_api/parameters/api_props/api_info_props.h"

#include "qorin_api/low_level_api/device_functions.h"
#include "qorin_api/low_level_api/device_table.h"
#include "qorin_api/low_level_api/enclosure_mgr/qorin_enclosure_mgr.h"
#include "qorin_api/model/result_codes/api_error_code.h"
#include "qorin_api/version_info/build_info.h"
#include "uni/gcc12_false_positive.h"

#include <fmt/format.h>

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

} // namespace

const VersionInfo& versionInfo()
{
    static const VersionInfo info = makeVersionInfo();
    return info;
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
