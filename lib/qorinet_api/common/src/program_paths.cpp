#include "qorinet_api/common/src/program_paths.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <map>

namespace qorinet_api {

namespace {

constexpr char kCommonDocuments[] = "%COMMON_DOCUMENTS%";
constexpr mode_t kDirectoryMode = 0755;

void replaceAll(std::string& text, const std::string& from, const std::string& to)
{
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
}

// A directory of our own that nobody else may write: safe to put our files in.
bool isTrustedDirectory(const struct stat& status)
{
    return S_ISDIR(status.st_mode) && status.st_uid == ::geteuid() && (status.st_mode & S_IWOTH) == 0;
}

} // namespace

std::optional<std::string> processEnvironment(const char* name)
{
    const char* value = std::getenv(name);
    if (value == nullptr)
        return std::nullopt;
    return std::string(value);
}

std::string programPathTemplate(int kind, const std::string& programName)
{
    switch (kind) {
    case LOCK_DIRECTORY:
        return "/run/lock/Zorvatek/" + programName;
    case LOG_DIRECTORY:
        return std::string(kCommonDocuments) + "/" + programName + "/log";
    default:
        return {};
    }
}

std::filesystem::path resolvePathPlaceholders(int kind, const ProgramPathContext& context)
{
    std::string base;
    if (const std::optional<std::string> home = context.environment("ZORVATEK_HOME"))
        base = *home;
    else if (const std::optional<std::string> userHome = context.environment("HOME"))
        base = (std::filesystem::path(*userHome) / "Zorvatek").string();

    std::map<std::string, std::string> placeholders;
    if (!base.empty())
        placeholders[kCommonDocuments] = base;

    std::string path = programPathTemplate(kind, context.programName);
    if (kind == LOCK_DIRECTORY)
        path = context.root + path;
    for (const auto& [placeholder, replacement] : placeholders)
        replaceAll(path, placeholder, replacement);

    std::error_code error;
    const std::filesystem::path absolute =
        path.empty() ? std::filesystem::current_path(error) : std::filesystem::absolute(path, error);
    return error ? std::filesystem::path(path) : absolute;
}

bool ensureDirectory(const std::filesystem::path& path)
{
    if (path.empty())
        return false;
    struct stat status {};
    if (::lstat(path.c_str(), &status) == 0)
        return isTrustedDirectory(status);
    if (errno != ENOENT)
        return false;

    std::error_code error;
    if (path.has_parent_path() && path.parent_path() != path) {
        const std::filesystem::path parent = path.parent_path();
        if (!std::filesystem::exists(parent, error)) {
            if (error || !ensureDirectory(parent))
                return false;
        } else if (!std::filesystem::is_directory(parent, error)) {
            return false;
        }
    }
    if (::mkdir(path.c_str(), kDirectoryMode) != 0 && errno != EEXIST)
        return false;
    // The creation mask may have taken bits away; a racing creator must still pass the checks.
    if (::lstat(path.c_str(), &status) != 0 || !isTrustedDirectory(status))
        return false;
    return ::chmod(path.c_str(), kDirectoryMode) == 0;
}

} // namespace qorinet_api
