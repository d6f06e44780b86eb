/*
 * Builds an XML document describing the running library and hands it to saveXmlDocument. Control
 * runs from writeVersionManifest through buildManifest, which gathers build data, library
 * directory, driver version and settings, and adds elements through appendText. The whole document
 * is built in memory before the save, so an exception while gathering skips the save.
 */
#include "qorin_api/api/qorin_main/version_manifest.h"

#include "qorin_api/model/config/qorin_config.h"
#include "qorin_api/log/api_trace.h"
#include "qorin_api/log/data_directories.h"
#include "qorin_api/top_level_api/parameters/api_props/api_info_props.h"
#include "qorin_api/top_level_api/parameters/api_props/api_property_names.h"
#include "qorin_api/top_level_api/parameters/param_text/param_struct_str.h"
#include "qorin_api/top_level_api/src/xml_support.h"
#include "qorin_api/version_info/build_info.h"

#include <fmt/format.h>
#include <pugixml.hpp>

#include <array>
#include <cstdio>
#include <memory>
#include <string>

namespace version_manifest_detail {

// "YYYY-MM-DD" as "Mon dd yyyy", the day padded with a blank; the text itself otherwise.
std::string manifestBuildDate(const std::string& date)
{
    static constexpr std::array<const char*, 12> months {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                         "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    int year = 0;
    int month = 0;
    int day = 0;
    // The month must be 1 to 12 because it indexes the table below. Text that does not parse as
    // three numbers comes back unchanged, an empty string included.
    if (std::sscanf(date.c_str(), "%4d-%2d-%2d", &year, &month, &day) != 3 || month < 1 || month > 12)
        return date;
    // "2024-03-07" gives month index 2 and "Mar  7 2024", with two blanks because the day fills a
    // width of two.
    return fmt::format("{} {:>2} {:04}", months[static_cast<size_t>(month - 1)], day, year);
}

// Empty text still leaves an empty element, so a reader finds the name even when there is no
// value.
void appendText(pugi::xml_node parent, const char* name, const std::string& text)
{
    pugi::xml_node child = parent.append_child(name);
    if (child && !text.empty())
        child.text().set(text.c_str());
}

std::string driverApiText(const char* item)
{
    std::string value;
    // The call's result is not examined: if value stays empty, the setting shows up as an empty
    // element.
    InternalGetParamStruct_str("Driver/Api", item, value);
    return value;
}

void buildManifest(pugi::xml_document& document)
{
    const version_info::BuildInfo& build = version_info::buildInfo();
    pugi::xml_node root = document.append_child("Manifest");
    appendText(root, "VersionFullVersion", build.version);
    appendText(root, "VersionSVNRevision", build.revision);
    appendText(root, "VersionSVNDate", build.revisionDate);
    appendText(root, "VersionIsClean", "");
    appendText(root, "VersionBuildDate", manifestBuildDate(build.buildDate));
    appendText(root, "VersionBuildTime", build.buildTime);
    appendText(root, "VersionConfig", build.configuration);
    appendText(root, "VersionBuildPC", build.buildHost);
    appendText(root, "VersionBuildUser", build.buildUser);

    char library[260] = {};
    // On a null result DllPath is left out altogether, unlike the entries that stay as empty
    // elements.
    if (uni::getApiLibraryDirectory(library, sizeof library) != nullptr)
        appendText(root, "DllPath", library);
    appendText(root, "AttachedProcess", "");
    std::string system;
    GetSysVersion_Str(0, 0, system);
    appendText(root, "SysDriverVersion", system);

    pugi::xml_node configuration = root.append_child("DllConfiguration");
    appendText(configuration, "LogLevel", driverApiText(apiprop::loglevel));
    appendText(configuration, "LogAppend", driverApiText(apiprop::logappend));
    appendText(configuration, "LogFile", driverApiText(apiprop::logfilelocation));
    appendText(configuration, "CmdLogFile", driverApiText(apiprop::cmdlogfilelocation));
    appendText(configuration, "LogType", driverApiText(apiprop::logtype));
    // This one setting is read from QorinConfig, not from the "Driver/Api" parameters used for the
    // log entries.
    appendText(configuration, "SimulatedMode", QorinConfig::instance().getString("simulation/mode"));
}

} // namespace version_manifest_detail

void writeVersionManifest()
{
    // Held in a named variable so that the scope lasts until the function returns.
    auto qorinTraceScope = uni::log::makeItemTraceScope(3, 0, {__FILE__, __LINE__, "VersionManifest"});
    try {
        auto document = std::make_shared<pugi::xml_document>();
        version_manifest_detail::buildManifest(*document);
        saveXmlDocument(document, "API.DLL.Manifest.XML");
    } catch (...) {
        QORIN_LOG_ERROR("Unknown Error");
    }
}
