#include "qorin_api/top_level_api/services/board_config/client_files.h"

#include "qorin_api/log/data_directories.h"
#include "qorin_api/model/result_codes/api_error_code.h"
#include "qorin_api/top_level_api/src/xml_support.h"
#include "uni/safe_file_writer.h"

#include <array>
#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace client_files_detail {

// The components of `path` below `base`; empty when it does not lie below it.
std::optional<fs::path> below(const fs::path& path, const fs::path& base)
{
    auto at = path.begin();
    for (auto part = base.begin(); part != base.end(); ++part, ++at) {
        if (at == path.end() || *at != *part)
            return std::nullopt;
    }
    fs::path rest;
    for (; at != path.end(); ++at)
        rest /= *at;
    return rest.empty() ? std::nullopt : std::optional<fs::path>(rest);
}

// True when `path` (absolute, normalised) lies below `directory`, written as configured or
// with its links resolved (the directory's own place is the administrator's), and no
// component below it is a link.
bool insideWithoutLinks(const fs::path& path, const std::string& directory)
{
    std::error_code error;
    const auto withoutTrailingSeparator = [](fs::path p) { return p.has_filename() ? p : p.parent_path(); };
    const fs::path written = withoutTrailingSeparator(fs::absolute(directory, error).lexically_normal());
    const fs::path resolved = withoutTrailingSeparator(fs::weakly_canonical(directory, error));
    if (error || written.empty())
        return false;
    for (const fs::path& base : {written, resolved}) {
        const std::optional<fs::path> rest = below(path, base);
        if (!rest)
            continue;
        fs::path walked = base;
        for (const fs::path& part : *rest) {
            walked /= part;
            if (fs::is_symlink(fs::symlink_status(walked, error)))
                return false;
        }
        return true;
    }
    return false;
}

} // namespace client_files_detail

std::optional<std::string> clientFilePath(const std::string& name, bool xmlFile)
{
    if (name.empty())
        return std::nullopt;
    const fs::path given(name);
    if (!given.has_parent_path()) {
        std::string logDirectory;
        uni::getLogDirectory(logDirectory);
        const fs::path full = xmlFile ? fs::path(toXmlFilePath(name)) : fs::path(logDirectory) / given;
        if (client_files_detail::insideWithoutLinks(fs::absolute(full).lexically_normal(), logDirectory))
            return full.string();
        return std::nullopt;
    }
    const fs::path full = fs::absolute(xmlFile ? fs::path(toXmlFilePath(name)) : given).lexically_normal();
    std::array<std::string, 4> directories;
    uni::getLogDirectory(directories[0]);
    uni::getSystemXmlDirectory(directories[1]);
    uni::getHwTestDirectory(directories[2]);
    uni::getBackupDirectory(directories[3]);
    for (const std::string& directory : directories) {
        if (client_files_detail::insideWithoutLinks(full, directory))
            return full.string();
    }
    return std::nullopt;
}

std::optional<std::string> clientFileBelow(const std::string& name, const std::string& directory, bool xmlFile)
{
    const fs::path relative(name);
    if (name.empty() || relative.is_absolute() || directory.empty())
        return std::nullopt;
    const fs::path joined = fs::absolute(fs::path(directory) / relative);
    const fs::path full = fs::path(xmlFile ? toXmlFilePath(joined.string()) : joined.string()).lexically_normal();
    if (!client_files_detail::insideWithoutLinks(full, directory))
        return std::nullopt;
    return full.string();
}

int writeClientXmlFile(const pugi::xml_node& node, const std::string& name)
{
    const auto path = clientFilePath(name, true);
    if (!path)
        return ERR_PARAM_INVALID;
    return saveXmlFile(node, *path, false) ? ERR_NONE : ERR_INTERNAL_ERROR;
}

bool loadConfigFile(const std::string& path, pugi::xml_document& document)
{
    std::string content;
    if (uni::readFileSafely(path, kMaxBoardXmlFileBytes, content))
        return false;
    return bool(document.load_buffer(content.data(), content.size()));
}
