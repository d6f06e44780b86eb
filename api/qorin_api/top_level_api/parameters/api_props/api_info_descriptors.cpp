#include "qorin_api/top_level_api/parameters/api_props/api_info_props.h"

#include "qorin_api/log/log_settings.h"
#include "qorin_api/top_level_api/parameters/api_props/api_info_frame.h"
#include "qorin_api/top_level_api/parameters/api_props/api_property_names.h"
#include "qorin_api/top_level_api/parameters/api_props/system_versions.h"
#include "qorin_api/top_level_api/parameters/param_text/prop_frame.h"

#include <array>

namespace api_info_descriptors {

using Store = ApiInfoFamily::Store;
using Show = ApiInfoFamily::Show;
using V = VersionInfo;

// The kinds of LogSettingNameTable's words.
constexpr int32_t kLevelKind = 0x10000;
constexpr int32_t kTypeKind = 0x20000;
constexpr int32_t kWriteModeKind = 0x30000;

// Every direction takes the numbers as they come, group numbers refused.
constexpr prop::Direction kSingle {.lists = prop::Lists::Single};

constexpr prop::Direction single(PropGetter1 handler)
{
    return {.handler = handler, .lists = prop::Lists::Single};
}

// A member of the build's version record, read only.
constexpr ApiInfoRow versionText(const char* name, std::string V::*member, Show show = Show::Text)
{
    return {.name = name, .member = member, .show = show, .get = kSingle};
}

constexpr ApiInfoRow readOnly(const char* name, PropGetter1 handler)
{
    return {.name = name, .get = single(handler)};
}

// A log setting named by a word of its kind.
constexpr ApiInfoRow logWord(const char* name, LogSetting<int> setting, int32_t kind, Store store = Store::Word)
{
    return {.name = name,
            .member = setting,
            .kind = prop::Kind::Word,
            .words = kind,
            .store = store,
            .show = Show::Word,
            .set = kSingle,
            .get = kSingle};
}

constexpr ApiInfoRow rotationSize(const char* name, LogSetting<uint64_t> setting)
{
    return {.name = name,
            .member = setting,
            .kind = prop::Kind::Integer,
            .store = Store::Size,
            .show = Show::Decimal,
            .set = kSingle,
            .get = kSingle};
}

constexpr ApiInfoRow logFile(const char* name, LogSetting<std::string, const std::string&> setting)
{
    return {.name = name,
            .member = setting,
            .kind = prop::Kind::Text,
            .store = Store::FileName,
            .show = Show::Text,
            .set = kSingle,
            .get = kSingle};
}

// The write mode's first word ("append") is the value 0.
constexpr LogSetting<int> kWriteMode {[] { return uni::log_internal::logAppend() ? 0 : 1; },
                                      [](int mode) { uni::log::setLogAppend(mode == 0); }, "log/write_mode"};

constexpr std::array<ApiInfoRow, 14> kApiRows {{
    versionText(apiprop::version, &V::version),
    readOnly(apiprop::versionex, &GetVersionEx_Str),
    readOnly(apiprop::versionrevision, &GetVersionRevision_Str),
    versionText(apiprop::comment, &V::comment, Show::OneLine),
    versionText(apiprop::buildtype, &V::buildType),
    versionText(apiprop::builddate, &V::buildDate),
    readOnly(apiprop::SystemVersions, &GetSystemVersions_Str),
    logWord(apiprop::loglevel, {&uni::log::logLevel, &uni::log::setLogLevel, "log/level"}, kLevelKind,
            Store::AnyWord),
    logFile(apiprop::logfilelocation, {&uni::log::devLogFilePath, &uni::log::setDevLogFile}),
    logFile(apiprop::cmdlogfilelocation, {&uni::log::cmdLogFilePath, &uni::log::setCmdLogFile}),
    logWord(apiprop::logtype, {&uni::log::logType, &uni::log::setLogType, "log/type"}, kTypeKind),
    logWord(apiprop::logappend, kWriteMode, kWriteModeKind),
    rotationSize(apiprop::cmdlogfilerotationsize, {&uni::log::cmdLogLimit, &uni::log::setCmdLogLimit}),
    rotationSize(apiprop::logfilerotationsize, {&uni::log::devLogLimit, &uni::log::setDevLogLimit}),
}};

constexpr std::array<ApiInfoRow, 1> kDriverSysRows {{readOnly(apiprop::version, &GetSysVersion_Str)}};

constexpr std::array<ApiInfoRow, 2> kSystemCountRows {{
    readOnly(apiprop::BoardCount, &GetBoardCount_Str),
    readOnly(apiprop::EnclosureCount, &GetEnclosureCount_Str),
}};

constinit const auto kApiTable = prop::handlerEntries<ApiInfoFamily, kApiRows>();
constinit const auto kDriverSysTable = prop::handlerEntries<ApiInfoFamily, kDriverSysRows>();
constinit const auto kSystemCountTable = prop::handlerEntries<ApiInfoFamily, kSystemCountRows>();

} // namespace api_info_descriptors

PropHandlerTable apiInfoPropTable()
{
    return api_info_descriptors::kApiTable;
}

PropHandlerTable driverSysPropTable()
{
    return api_info_descriptors::kDriverSysTable;
}

PropHandlerTable systemCountPropTable()
{
    return api_info_descriptors::kSystemCountTable;
}
