#include "qorin_api/log/client_file_paths.h"

#include "qorin_api/model/result_codes/api_error_code.h"
#include "uni/file_functions.h"
#include "uni/safe_file_writer.h"

#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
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
// rule of every directory the library trusts with what it reads.
std::optional<std::string> clientFolder()
{
    const std::string folder = folderOf(&getClientFileDirectory);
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

// Every entry the client folder holds and the bytes of its regular files, leaving out the
// entry `skip` (the file about to be rewritten); counting stops once past the bound.
struct FolderLoad {
    size_t entries = 0;
    uintmax_t bytes = 0;
    bool counted = true;
};

FolderLoad loadOf(const std::string& folder, const struct stat* skip)
{
    FolderLoad load;
    std::error_code error;
    fs::recursive_directory_iterator entry(folder, fs::directory_options::none, error);
    for (; !error && entry != fs::recursive_directory_iterator(); entry.increment(error)) {
        struct stat status {};
        if (::lstat(entry->path().c_str(), &status) != 0)
            continue; // gone since it was listed
        if (skip != nullptr && status.st_dev == skip->st_dev && status.st_ino == skip->st_ino)
            continue;
        if (S_ISREG(status.st_mode))
            load.bytes += static_cast<uintmax_t>(status.st_size);
        if (++load.entries > kMaxClientFiles)
            return load;
    }
    load.counted = !error;
    return load;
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
    const std::optional<std::string> folder = clientFolder();
    if (!folder)
        return ERROR_COULD_NOT_DETERMINE_COMPONENT_PATH;
    const fs::path given(name);
    const fs::path named = absoluteNormal(given.is_absolute() ? name : (fs::path(*folder) / given).string());
    if (!named.has_filename())
        return ERR_PARAM_INVALID;
    const fs::path full = withExtension(named, extensionOf(kind));
    if (!insideWithoutLinks(full, *folder))
        return ERR_PARAM_INVALID;
    // A data directory an administrator placed inside the client folder stays the library's.
    for (const FolderOf data : kDataFolders)
        if (liesBelow(full, folderOf(data)))
            return ERR_PARAM_INVALID;
    path = full.string();
    return ERR_NONE;
}

int32_t clientReadPath(const std::string& name, std::string& path, int32_t (*plainFolder)(std::string&))
{
    if (name.empty())
        return ERR_PARAM_INVALID;
    const std::string client = clientFolder().value_or(std::string());
    const fs::path given(name);
    if (!given.is_absolute()) {
        std::error_code error;
        const fs::path inClient = client.empty() ? fs::path() : absoluteNormal((fs::path(client) / given).string());
        const bool inClientFolder =
            !inClient.empty() && fs::symlink_status(inClient, error).type() != fs::file_type::not_found;
        const std::string folder = inClientFolder ? client : folderOf(plainFolder);
        const fs::path full = inClientFolder ? inClient : absoluteNormal((fs::path(folder) / given).string());
        if (folder.empty() || !insideWithoutLinks(full, folder))
            return ERR_PARAM_INVALID;
        path = full.string();
        return ERR_NONE;
    }
    const fs::path full = absoluteNormal(name);
    bool inside = !client.empty() && insideWithoutLinks(full, client);
    for (size_t at = 0; !inside && at < kDataFolders.size(); ++at)
        inside = insideWithoutLinks(full, folderOf(kDataFolders[at]));
    if (!inside)
        return ERR_PARAM_INVALID;
    path = full.string();
    return ERR_NONE;
}

int32_t writeClientFile(const std::string& path, std::string_view content)
{
    const std::optional<std::string> folder = clientFolder();
    if (!folder)
        return ERROR_COULD_NOT_DETERMINE_COMPONENT_PATH;
    struct stat existing {};
    const bool rewrite = ::lstat(path.c_str(), &existing) == 0;
    const FolderLoad load = loadOf(*folder, rewrite ? &existing : nullptr);
    if (!load.counted)
        return ERR_INTERNAL_ERROR;
    if (load.entries + 1 > kMaxClientFiles || load.bytes + content.size() > kMaxClientFileBytes)
        return ERROR_COULD_NOT_WRITE_COMPONENT_PATH;
    return writeFileSafely(path, content, kSharedFileMode) ? ERR_INTERNAL_ERROR : ERR_NONE;
}

} // namespace uni
