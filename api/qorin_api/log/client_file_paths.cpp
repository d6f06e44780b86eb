#include "qorin_api/log/client_file_paths.h"

#include "qorin_api/model/result_codes/api_error_code.h"
#include "uni/file_functions.h"
#include "uni/safe_file_writer.h"

#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <climits>
#include <optional>
#include <system_error>

namespace fs = std::filesystem;

namespace uni {
namespace {

using FolderOf = int32_t (*)(std::string&);

constexpr std::array<FolderOf, 4> kDataFolders {&getLogDirectory, &getSystemXmlDirectory, &getHwTestDirectory,
                                                &getBackupDirectory};

fs::path withoutTrailingSeparator(const fs::path& path)
{
    return path.has_filename() ? path : path.parent_path();
}

// The components of `path` below `base`; none when it does not lie below it.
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

// The directory as configured and with its links resolved: its own place is the
// administrator's, so a path may name it either way.
std::array<fs::path, 2> formsOf(const std::string& directory)
{
    std::error_code error;
    const fs::path written = withoutTrailingSeparator(fs::absolute(directory, error).lexically_normal());
    const fs::path resolved = withoutTrailingSeparator(fs::weakly_canonical(directory, error));
    return {written, resolved};
}

bool liesBelow(const fs::path& path, const std::string& directory)
{
    if (directory.empty())
        return false;
    for (const fs::path& base : formsOf(directory))
        if (!base.empty() && below(path, base))
            return true;
    return false;
}

// True when `path` (absolute, normalised) lies below `directory` and no component below it is
// a link.
bool insideWithoutLinks(const fs::path& path, const std::string& directory)
{
    if (directory.empty())
        return false;
    for (const fs::path& base : formsOf(directory)) {
        const std::optional<fs::path> rest = base.empty() ? std::nullopt : below(path, base);
        if (!rest)
            continue;
        fs::path walked = base;
        std::error_code error;
        for (const fs::path& part : *rest) {
            walked /= part;
            if (fs::is_symlink(fs::symlink_status(walked, error)))
                return false;
        }
        return true;
    }
    return false;
}

std::string folderOf(FolderOf get)
{
    std::string folder;
    return get(folder) == 0 ? folder : std::string();
}

// The client folder when it is a folder that nobody but this user (or root) can change, the
// rule of every directory the library trusts with what it reads; made for a write only.
std::optional<std::string> clientFolder(bool make)
{
    std::string folder;
    if ((make ? getClientFileDirectory(folder) : findClientFileDirectory(folder)) != ERR_NONE)
        return std::nullopt;
    struct stat status {};
    if (folder.empty() || ::lstat(folder.c_str(), &status) != 0 || !S_ISDIR(status.st_mode))
        return std::nullopt;
    if (!isTrustedStatus(status))
        return std::nullopt;
    return folder;
}

const char* extensionOf(ClientFileKind kind)
{
    switch (kind) {
    case ClientFileKind::bin:
        return ".bin";
    case ClientFileKind::zip:
        return ".zip";
    default:
        return ".xml";
    }
}

// A named path made absolute and normalised; empty when the working directory cannot be told.
fs::path absoluteNormal(const std::string& name)
{
    std::error_code error;
    const fs::path full = fs::absolute(name, error);
    return error ? fs::path() : full.lexically_normal();
}

bool hasEntry(const fs::path& path)
{
    std::error_code unknown;
    return fs::symlink_status(path, unknown).type() != fs::file_type::not_found;
}

// A plain file name a client may write: one component, whatever system wrote it.
bool isPlainName(const std::string& name)
{
    return !name.empty() && name != "." && name != ".." && name.find_first_of("/\\") == std::string::npos;
}

// The file name of a write: the plain name, or the last part of an absolute path that lies
// directly in the client folder; empty for any other.
std::string writtenName(const std::string& name, const std::string& folder)
{
    if (!fs::path(name).is_absolute())
        return isPlainName(name) ? name : std::string();
    const fs::path full = absoluteNormal(name);
    const std::string last = full.filename().string();
    for (const fs::path& base : formsOf(folder))
        if (!base.empty() && full.parent_path() == base && isPlainName(last))
            return last;
    return {};
}

// The node's folders where a plain load looks first (ClientReadRule::nodeFolder).
constexpr std::array<FolderOf, 2> kPlainLoadFolders {&getLogDirectory, &getSystemXmlDirectory};

bool nodeFolderHolds(const std::string& name)
{
    for (const FolderOf get : kPlainLoadFolders) {
        const std::string folder = folderOf(get);
        if (!folder.empty() && hasEntry(fs::path(folder) / name))
            return true;
    }
    return false;
}

// Where a relative name lies below the folder: absolute, normalised, and no link below it; empty
// when it leaves the folder or passes a link.
fs::path relativeBelow(const std::string& folder, const fs::path& name)
{
    if (folder.empty())
        return {};
    const fs::path full = absoluteNormal((fs::path(folder) / name).string());
    return !full.empty() && insideWithoutLinks(full, folder) ? full : fs::path();
}

} // namespace

fs::path withExtension(fs::path path, const char* extension)
{
    if (::strcasecmp(path.extension().c_str(), extension) != 0)
        path.replace_extension(extension);
    return path;
}

int32_t clientWritePath(const std::string& name, ClientFileKind kind, std::string& path)
{
    if (name.empty())
        return ERR_PARAM_INVALID;
    const std::optional<std::string> folder = clientFolder(true);
    if (!folder)
        return ERROR_COULD_NOT_DETERMINE_COMPONENT_PATH;
    const std::string plain = writtenName(name, *folder);
    if (plain.empty())
        return ERR_PARAM_INVALID;
    const std::string file = withExtension(plain, extensionOf(kind)).string();
    if (file.size() > NAME_MAX || nodeFolderHolds(plain) || nodeFolderHolds(file))
        return ERR_PARAM_INVALID;
    const fs::path full = absoluteNormal((fs::path(*folder) / file).string());
    if (full.empty() || !insideWithoutLinks(full, *folder))
        return ERR_PARAM_INVALID;
    // A data directory an administrator placed inside the client folder stays the library's.
    for (const FolderOf data : kDataFolders)
        if (liesBelow(full, folderOf(data)))
            return ERR_PARAM_INVALID;
    path = full.string();
    return ERR_NONE;
}

int32_t clientReadPath(const std::string& name, std::string& path, const ClientReadRule& rule)
{
    if (name.empty())
        return ERR_PARAM_INVALID;
    const std::string client = clientFolder(false).value_or(std::string());
    const fs::path given(name);
    if (!given.is_absolute()) {
        // The node's file of the name first: a client's file of the same name never stands in.
        const std::string node = folderOf(rule.nodeFolder);
        const fs::path inNode = node.empty() ? fs::path() : absoluteNormal((fs::path(node) / given).string());
        const fs::path clientName = rule.extension != nullptr ? withExtension(given, rule.extension) : given;
        const fs::path inClient =
            client.empty() ? fs::path() : absoluteNormal((fs::path(client) / clientName).string());
        const bool clients = (inNode.empty() || !hasEntry(inNode)) && !inClient.empty() && hasEntry(inClient);
        const fs::path full = clients ? relativeBelow(client, clientName) : relativeBelow(node, given);
        if (full.empty())
            return ERR_PARAM_INVALID;
        path = full.string();
        return ERR_NONE;
    }
    const fs::path full = absoluteNormal(name);
    bool inside = !client.empty() && insideWithoutLinks(full, client);
    for (size_t at = 0; rule.inDataFolders && !inside && at < kDataFolders.size(); ++at)
        inside = insideWithoutLinks(full, folderOf(kDataFolders[at]));
    if (!inside)
        return ERR_PARAM_INVALID;
    path = full.string();
    return ERR_NONE;
}

int32_t writeClientFile(const std::string& path, std::string_view content)
{
    const std::optional<std::string> folder = clientFolder(true);
    if (!folder)
        return ERROR_COULD_NOT_DETERMINE_COMPONENT_PATH;
    ClientFolderRoom room;
    if (const int32_t refused = planClientFolderRoom(*folder, path, content.size(), room); refused != ERR_NONE)
        return refused;
    if (writeFileSafely(path, content, kSharedFileMode))
        return ERR_INTERNAL_ERROR;
    stampWriteTime(path);
    giveWayInClientFolder(room);
    return ERR_NONE;
}

} // namespace uni
