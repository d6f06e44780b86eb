/*
 * Turns a file name given by a client into a path within the library's data directories, and reads
 * or writes XML files with size and error checks. Writing goes through clientFilePath first, and a
 * refused name ends the call before any file is touched. loadConfigFile applies no directory
 * check, so its caller must pass a path that is already resolved.
 */
#include "qorin_api/top_level_api/board_config/client_files.h"

#include "qorin_api/log/data_directories.h"
#include "qorin_api/top_level_api/result_codes/api_error_code.h"
#include "qorin_api/top_level_api/src/xml_support.h"

#include <array>
#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace client_files_detail {

// True when `path` lies below `directory` and no component below it is a link.
bool insideWithoutLinks(const fs::path& path, const std::string& directory)
{
    std::error_code error;
    const fs::path base = fs::weakly_canonical(directory, error);
    if (error || base.empty())
        return false;
    auto at = path.begin();
    // Comparing whole components keeps "/data/logs2/x" from counting as inside "/data/logs", which
    // a plain string prefix test would accept.
    for (auto part = base.begin(); part != base.end(); ++part, ++at) {
        if (at == path.end() || *at != *part)
            return false;
    }
    // The directory itself is no valid target; at least one component must follow it.
    if (at == path.end())
        return false;
    fs::path walked = base;
    for (; at != path.end(); ++at) {
        walked /= *at;
        // symlink_status looks at the link, not its target. A component that does not exist yet is
        // no link, so the name of a new file passes.
        if (fs::is_symlink(fs::symlink_status(walked, error)))
            return false;
    }
    return true;
}

} // namespace client_files_detail

std::optional<std::string> clientFilePath(const std::string& name, bool xmlFile)
{
    if (name.empty())
        return std::nullopt;
    const fs::path given(name);
    if (!given.has_parent_path()) {
        if (xmlFile)
            return toXmlFilePath(name);
        std::string logDirectory;
        uni::getLogDirectory(logDirectory);
        return (fs::path(logDirectory) / given).string();
    }
    // The extension is added and ".." folded before the check, so "/logs/../etc/x" is compared as
    // "/etc/x" and does not match "/logs".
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

int writeClientXmlFile(const pugi::xml_node& node, const std::string& name)
{
    const auto path = clientFilePath(name, true);
    if (!path)
        return ERR_PARAM_INVALID;
    return saveXmlFile(node, *path, false) ? ERR_NONE : ERR_INTERNAL_ERROR;
}

bool loadConfigFile(const std::string& path, pugi::xml_document& document)
{
    std::error_code error;
    // The size is asked only of a regular file. If that query fails, it yields the largest
    // uintmax_t, which also exceeds the bound; a file of exactly 8 MiB is accepted.
    if (!fs::is_regular_file(path, error) || fs::file_size(path, error) > kMaxBoardXmlFileBytes || error)
        return false;
    return bool(document.load_file(path.c_str()));
}
